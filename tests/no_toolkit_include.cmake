# Fails when a source under DIR (but the file named EXCEPT) includes a window toolkit: Qt,
# or the Windows API (<windows.h> and the headers that come with it).
file(GLOB_RECURSE sources "${DIR}/*.h" "${DIR}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no sources found in ${DIR}")
endif()
if(EXCEPT)
  list(FILTER sources EXCLUDE REGEX "/${EXCEPT}$")
endif()
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([Qq][A-Za-z]|qt|[Ww]indows\\.h|[Ww]indef\\.h|[Ww]inuser\\.h|[Cc]ommctrl\\.h)")
  if(includes)
    message(FATAL_ERROR "${source} includes a window toolkit: ${includes}")
  endif()
endforeach()
