# Shell helpers for running Windows programs under wine on a virtual X server, sourced by the
# Windows end-to-end tests, the Windows screenshots and the Windows start-up benchmark, after
# x_session.sh where X is wanted. The sourcing script owns its clean-up and calls
# end_wine_session there.

# Wine's settings for every program here: no debug output, no Mono or Gecko (nothing needs
# them, and wine would offer to download them), no desktop menu entries in the user's home,
# and a UTF-8 locale so that names beyond ASCII survive (code page 1252).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8

# new_prefix <template> <dir>: a prefix of its own, copied from the template, as WINEPREFIX.
# The files are hard links (the template's system32 alone is some 600 MB), except the
# registry, the only files wine rewrites in place.
new_prefix() {
  # Hard links need one file system; a template elsewhere is copied whole.
  cp -al "$1" "$2" 2>/dev/null || { rm -rf "$2" && cp -a "$1" "$2"; }
  local reg
  for reg in "$1"/*.reg; do cp --remove-destination "$reg" "$2/"; done
  export WINEPREFIX
  WINEPREFIX=$(cd "$2" && pwd)
}

# end_wine_session: stops the prefix's server and every wine process of it, and waits for them.
end_wine_session() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  wineserver -k >/dev/null 2>&1 || true
  timeout 10 wineserver -w >/dev/null 2>&1 || true
}

# windows_path <posix path>: the path as wine shows it to programs (drive Z: is the root).
windows_path() {
  local p=$1
  printf 'Z:%s' "${p//\//\\}"
}
