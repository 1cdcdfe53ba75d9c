#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <random>
#include <utility>

#include "platform/ansi_text.h"
#include "platform/device_name.h"
#include "platform/directory_reader.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "platform/threads.h"

namespace yarrowin::platform {

int RunTimeCode(int system_error) {
  switch (system_error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskFull;
    case ERROR_WRITE_PROTECT:
      return kFileAccessDenied;
    default:
      // The system's own numbers for not found, path not found, too many open files and
      // access denied are the run-time's codes already; the rest keep the system's number.
      return system_error;
  }
}

IoError SystemError(int system_error) { return IoError(RunTimeCode(system_error)); }

bool IsShortage(const IoError& error) {
  switch (error.code()) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return true;
    default:
      return false;
  }
}

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) throw IoError(kInvalidFilename);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text, bool* exact) {
  if (exact != nullptr) *exact = true;
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // Strict first, so that a lone half of a pair is noticed; then as well as it goes.
  int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0,
                                     nullptr, nullptr);
  DWORD flags = WC_ERR_INVALID_CHARS;
  if (length <= 0) {
    if (exact != nullptr) *exact = false;
    flags = 0;
    length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
  }
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, flags, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

unsigned AnsiCodePage() { return ::GetACP(); }

std::optional<std::string> GameSpelling(std::string_view text) {
  if (text.empty() || ::GetACP() == CP_UTF8) return std::string(text);
  std::wstring wide;
  try {
    wide = Widen(text);
  } catch (const IoError&) {
    return std::nullopt;
  }
  const int size = static_cast<int>(wide.size());
  // No best fit: "é" written as "e" under a code page without it names another folder.
  BOOL defaulted = FALSE;
  const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                           0, nullptr, &defaulted);
  if (length <= 0 || defaulted) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length,
                        nullptr, &defaulted);
  if (defaulted) return std::nullopt;
  return bytes;
}

bool GameCanSpell(std::string_view text) { return GameSpelling(text).has_value(); }

namespace {

[[noreturn]] void ThrowLastError() {
  const DWORD error = ::GetLastError();
  // A call that a stop cancelled (ThreadWaker, or the console's stop) ends the run as stopped.
  if (error == ERROR_OPERATION_ABORTED) {
    if (const int reason = StopRequested()) throw RunStopped(reason);
  }
  throw IoError(RunTimeCode(static_cast<int>(error)));
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The attributes of what a link or junction points to, none when it points nowhere.
std::optional<DWORD> TargetAttributes(const std::wstring& path) {
  Handle handle(::CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  return info.dwFileAttributes;
}

// The attributes of a path with links followed; none when nothing is there.
std::optional<DWORD> Attributes(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return TargetAttributes(path);
  return attributes;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

namespace {

volatile LONG stop_reason = 0;
// The thread that caught the stop signals, which runs the command line's run.
HANDLE run_thread = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      // The numbers of the POSIX signals of the same meaning, so callers see one set.
      RequestStop(event == CTRL_CLOSE_EVENT ? 1 : 2);
      // The handler runs on a thread of its own; the run's thread may wait in a write to a
      // pipe nobody reads, which only a cancellation ends. One that comes before the write
      // has begun is lost, so it is sent a few times.
      if (run_thread != nullptr) {
        for (int i = 0; i < 20; ++i) {
          ::CancelSynchronousIo(run_thread);
          ::Sleep(50);
        }
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// A console whose Ctrl+C is ignored (a process started with it turned off) calls no handler
// for it, so an ignored Ctrl+C stays ignored here as well.
void CatchStopSignals() {
  if (run_thread == nullptr) {
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                      &run_thread, THREAD_TERMINATE, FALSE, 0);
  }
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void EndAsStopped(int) {
  std::fflush(nullptr);
  // What the system's own handler ends a console program with on Ctrl+C, Ctrl+Break and the
  // console's close; cmd then asks whether to end the batch job.
  ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

void RequestStop(int reason) noexcept { ::InterlockedExchange(&stop_reason, reason); }

int StopRequested() noexcept {
  return static_cast<int>(::InterlockedCompareExchange(&stop_reason, 0, 0));
}

ThreadWaker::ThreadWaker() {
  HANDLE own = nullptr;
  // GetCurrentThread is a stand-in that means the caller wherever it is used; the real handle
  // is what another thread needs.
  if (::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &own,
                        THREAD_TERMINATE, FALSE, 0)) {
    thread_ = own;
  }
}

ThreadWaker::~ThreadWaker() {
  if (thread_ != nullptr) ::CloseHandle(static_cast<HANDLE>(thread_));
}

void ThreadWaker::Wake() const noexcept {
  if (thread_ != nullptr) ::CancelSynchronousIo(static_cast<HANDLE>(thread_));
}

std::string ExecutablePath(const char* argv0) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) break;
    // A path that fills the buffer may have been cut short.
    if (length < size) return Narrow({buffer.data(), length});
    if (buffer.size() >= 32768) break;
    buffer.resize(buffer.size() * 2);
  }
  return argv0 == nullptr ? std::string() : std::string(argv0);
}

bool StandardErrorIsTerminal() {
  // Only a console has a console mode; a pipe or a file does not.
  DWORD mode = 0;
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  return err != nullptr && err != INVALID_HANDLE_VALUE && ::GetConsoleMode(err, &mode) != 0;
}

void MakeStandardOutputBinary() {
  std::fflush(stdout);
  ::_setmode(::_fileno(stdout), _O_BINARY);
}

int WriteStandardOutput(std::string_view bytes) noexcept {
  // A stop asked for while the blocks before went out ends the run before this one, as the
  // console handler's cancel may come before this write has begun.
  if (StopRequested() != 0) return EINTR;
  errno = 0;
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  if (written == bytes.size()) return 0;
  return errno != 0 ? errno : EIO;
}

bool OutputMetClosedPipe(int error) {
  if (error == EPIPE) return true;
  // The C library turns the system's "pipe is being closed" into EINVAL, and its last error
  // is gone by then; a pipe refuses a write only when its reader is gone, so a failed write
  // to one is taken for that.
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  return out != nullptr && out != INVALID_HANDLE_VALUE && ::GetFileType(out) == FILE_TYPE_PIPE;
}

bool FileExists(const std::string& path) {
  const auto attributes = Attributes(Widen(path));
  return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows has no advice to forget a file's cached pages.
void ForgetCachedPages(const std::string&) noexcept {}

bool DirectoryExists(const std::string& path) {
  const auto attributes = Attributes(Widen(path));
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<DirEntry> ReadDirectory(const std::string& path) {
  const std::wstring wide = Widen(path);
  // FindFirstFile reports a missing directory as a missing path (3); the directory is looked
  // at first so that it gives "File not found" as everywhere else.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      throw IoError(kFileNotFound);
    }
    throw IoError(RunTimeCode(static_cast<int>(error)));
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) throw IoError(kInvalidFilename);

  std::wstring pattern = wide;
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
      pattern.back() != L':') {
    pattern += L'\\';
  }
  pattern += L'*';

  WIN32_FIND_DATAW data{};
  HANDLE found = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                    nullptr, FIND_FIRST_EX_LARGE_FETCH);
  std::vector<DirEntry> entries;
  if (found == INVALID_HANDLE_VALUE) {
    // Only the root of a drive can be empty: every other directory holds "." and "..".
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
    ThrowLastError();
  }
  struct FindCloser {
    HANDLE handle;
    ~FindCloser() { ::FindClose(handle); }
  } closer{found};

  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    DWORD kind = data.dwFileAttributes;
    if (kind & FILE_ATTRIBUTE_REPARSE_POINT) {
      // Links count as what they point to; a broken one is no entry at all.
      const auto target = TargetAttributes(pattern.substr(0, pattern.size() - 1) + name);
      if (!target) continue;
      kind = *target;
    }
    DirEntry entry;
    bool exact = true;
    entry.name = Narrow(name, &exact);
    // A name with half a pair of UTF-16 units has no UTF-8 spelling and could not be entered.
    if (!exact) continue;
    entry.is_directory = (kind & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.system = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(found, &data));
  if (::GetLastError() != ERROR_NO_MORE_FILES) ThrowLastError();
  return entries;
}

namespace {

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The ANSI code page's spelling of `wide`, appended to `out`. No flags and no default
// character of our own: a character the code page cannot spell becomes the code page's
// default character, as everywhere else in the system. The system would give a character of
// two units (an emoji) two of them; it gets one, as every other character does.
void AppendAnsi(std::wstring_view wide, std::string& out) {
  const auto convert = [&out](std::wstring_view part) {
    if (part.empty()) return;
    if (part.size() > static_cast<std::size_t>(INT_MAX)) throw std::bad_alloc();
    const int length = static_cast<int>(part.size());
    const int size =
        ::WideCharToMultiByte(CP_ACP, 0, part.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) ThrowLastError();
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_ACP, 0, part.data(), length, out.data() + at, size, nullptr, nullptr);
  };
  // A code page of UTF-8 spells every character.
  if (::GetACP() == CP_UTF8) {
    convert(wide);
    return;
  }
  CPINFO info{};
  const std::string fallback = ::GetCPInfo(CP_ACP, &info) && info.DefaultChar[0] != 0
                                   ? std::string(reinterpret_cast<const char*>(info.DefaultChar))
                                   : std::string("?");
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
    if (!IsHighSurrogate(wide[i]) || !IsLowSurrogate(wide[i + 1])) continue;
    // No ANSI code page but UTF-8 spells a character beyond the first 65,536.
    convert(wide.substr(start, i - start));
    out += fallback;
    start = ++i + 1;
  }
  convert(wide.substr(start));
}

// Where a text of UTF-8 may be cut before `end` so that no character is split: `end`, or the
// start of the character that `end` would cut.
std::size_t CharacterEnd(std::string_view text, std::size_t end) {
  if (end >= text.size()) return text.size();
  std::size_t lead = end;
  while (lead > 0 && end - lead < 3 &&
         (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
    --lead;
  }
  if (lead == 0) return end;
  const auto first = static_cast<unsigned char>(text[lead - 1]);
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  return end - (lead - 1) < length ? lead - 1 : end;
}

}  // namespace

std::string Utf16ToNarrow(std::string_view units, bool big_endian) {
  std::wstring wide(units.size() / 2, L'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto first = static_cast<unsigned char>(units[2 * i]);
    const auto second = static_cast<unsigned char>(units[2 * i + 1]);
    wide[i] = static_cast<wchar_t>(big_endian ? first << 8 | second : second << 8 | first);
  }
  std::string text;
  AppendAnsi(wide, text);
  return text;
}

void Utf8ToNarrow(TextBuffer& text) {
  // In pieces, so that the text is held in UTF-16 a piece at a time only.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::string_view bytes = text.view();
  TextBuffer narrow;
  narrow.Reserve(bytes.size());
  std::wstring wide;
  std::string piece_text;
  for (std::size_t start = 0; start < bytes.size();) {
    // A long text stops soon after a stop is asked for, as its reading does.
    if (const int reason = StopRequested()) throw RunStopped(reason);
    const std::size_t end = std::max(CharacterEnd(bytes, start + kPiece), start + 1);
    const std::string_view piece = bytes.substr(start, end - start);
    const int size = static_cast<int>(piece.size());
    // Without MB_ERR_INVALID_CHARS a byte that starts no character becomes U+FFFD, which the
    // code page then gives as its default character.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), size, nullptr, 0);
    if (length <= 0) ThrowLastError();
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), size, wide.data(), length);
    piece_text.clear();
    AppendAnsi(wide, piece_text);
    narrow.Append(piece_text);
    start = end;
  }
  text = std::move(narrow);
}

TextBuffer ReadText(const std::string& path) {
  const std::string cannot_open = "Cannot open file " + path;
  // Other programs may keep reading or writing the names file meanwhile; one that holds it
  // without sharing makes the open fail.
  Handle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) throw IoError(RunTimeCode(static_cast<int>(::GetLastError())), cannot_open);
  // A device name such as CON opens too, and reading the console would wait for ever.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw IoError(kFileAccessDenied, cannot_open);

  LARGE_INTEGER size{};
  std::size_t file_size = 0;
  if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    file_size = static_cast<std::size_t>(size.QuadPart);
  }
  // Only the bytes the file had when it was opened: a file that grows meanwhile (another
  // program appending to it) would otherwise be read without end.
  TextUpToNul text(file_size);
  char chunk[TextUpToNul::kPieceSize];
  for (std::size_t left = file_size; left > 0;) {
    // A long read stops soon after a stop is asked for, not once the file is read.
    if (const int reason = StopRequested()) throw RunStopped(reason);
    DWORD read = 0;
    const auto want = static_cast<DWORD>(std::min(sizeof chunk, left));
    if (!::ReadFile(file.get(), chunk, want, &read, nullptr)) ThrowLastError();
    if (read == 0 || !text.Add({chunk, read})) break;
    left -= read;
  }
  return std::move(text).Finish();
}

namespace {

constexpr std::size_t kFlushSize = 1 << 20;
// Pieces from this size on are written as they come: copying them costs more than the call.
constexpr std::size_t kDirectSize = 64 << 10;

// Attributes the list file keeps when it is replaced, as it would when overwritten.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

constexpr std::size_t kSuffixLength = 6;
// The longest file name the system takes, in UTF-16 units.
constexpr std::size_t kNameMax = 255;

std::string RandomSuffix(std::mt19937& engine) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<int> pick(0, 35);
  std::string suffix(kSuffixLength, '0');
  for (char& c : suffix) c = kDigits[pick(engine)];
  return suffix;
}

bool IsSuffixChar(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z'); }

// Whether `name` is one this program gives its new files: the stem, six small letters or
// digits, and kNewFileEnd, in exactly these letters.
bool IsNewFileName(std::wstring_view name, std::wstring_view stem) {
  static const std::wstring end(kNewFileEnd.begin(), kNewFileEnd.end());
  if (name.size() != stem.size() + kSuffixLength + end.size()) return false;
  const std::wstring_view suffix = name.substr(stem.size(), kSuffixLength);
  return name.substr(0, stem.size()) == stem &&
         std::all_of(suffix.begin(), suffix.end(), IsSuffixChar) &&
         name.substr(stem.size() + kSuffixLength) == end;
}

// Removes the new files of earlier writers that are gone. A live writer holds its file open
// and shares no deletion, so only a file whose writer is gone can be opened for deletion
// without sharing; the system removes it when that handle closes. Only what this program
// makes goes: a plain file of its own kind of name. Whatever cannot be looked at is left
// alone.
void RemoveLeftovers(const std::wstring& dir, const std::wstring& stem) {
  WIN32_FIND_DATAW data{};
  const std::wstring pattern = dir + stem + L"*";
  HANDLE found = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                    nullptr, 0);
  if (found == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    // The search ignores case and may match short names; the name itself decides.
    if (!IsNewFileName(name, stem) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      continue;
    }
    Handle leftover(::CreateFileW((dir + name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
  } while (::FindNextFileW(found, &data));
  ::FindClose(found);
}

// Another program may hold the list file for a moment (a virus scanner or an indexer looking
// at a file that changed, an editor): what it keeps from this program is tried again for
// about a second, as editors do, before the failure counts. `attempt` gives false with the
// system's error set; a denial of access counts as held only where `denied_is_held` says
// (renaming over a file held without shared deletion is denied). The last error stays set
// when it gives up.
template <typename Attempt>
bool RetryWhileHeld(bool denied_is_held, Attempt attempt) {
  constexpr int kRetries = 20;
  constexpr DWORD kPauseMs = 50;
  for (int retry = 0;; ++retry) {
    if (attempt()) return true;
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      (denied_is_held && error == ERROR_ACCESS_DENIED);
    if (!held || retry == kRetries) {
      ::SetLastError(error);
      return false;
    }
    if (const int reason = StopRequested()) throw RunStopped(reason);
    ::Sleep(kPauseMs);
  }
}

// The directory part of a path (with its separator) and the name after it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  std::size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1]) && path[cut - 1] != ':') --cut;
  return {path.substr(0, cut), path.substr(cut)};
}

std::wstring WideStem(const std::string& base) {
  std::wstring wide = Widen(base);
  // A dot before and after the name, the suffix and the end.
  const std::size_t room = kNameMax - 2 - kSuffixLength - kNewFileEnd.size();
  if (wide.size() > room) wide.resize(room);
  // A character made of two units is not cut in half.
  if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  return L"." + wide + L".";
}

}  // namespace

std::string NewFileStem(const std::string& base) {
  const std::wstring stem = WideStem(base);
  return Narrow(stem);
}

ReplacementFile::ReplacementFile(const std::string& target, NewFile /*kind*/) : target_(target) {
  const auto [dir, base] = SplitPath(target_);
  // Renaming over a device name would write to the device, or fail with a text that means
  // nothing to the player.
  if (IsWindowsDeviceName(base)) throw IoError(kFileAccessDenied);

  const std::wstring wide_target = Widen(target_);
  const auto existing = Attributes(wide_target);
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (existing) {
    // Replacing must be refused where overwriting would be: a directory, a read-only file,
    // or a file another program holds open without letting it be changed or removed.
    // The read-only mark is checked here as well: a process with the privilege to ignore
    // file permissions (wine run as root) would otherwise replace a read-only file.
    if (*existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
      throw IoError(kFileAccessDenied);
    }
    HANDLE opened = INVALID_HANDLE_VALUE;
    RetryWhileHeld(false, [&] {
      opened = ::CreateFileW(wide_target.c_str(), GENERIC_WRITE | DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      return opened != INVALID_HANDLE_VALUE;
    });
    Handle probe(opened);
    if (!probe.valid()) ThrowLastError();
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK) throw IoError(kFileAccessDenied);
    if (*existing & kKeptAttributes) attributes = *existing & kKeptAttributes;
  }

  // The new file goes beside the target, so that the rename stays on one volume.
  const std::wstring wide_dir = Widen(dir);
  const std::wstring stem = WideStem(base);
  RemoveLeftovers(wide_dir, stem);

  std::random_device seed;
  std::mt19937 engine(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate =
        wide_dir + stem + Widen(RandomSuffix(engine)) + Widen(kNewFileEnd);
    // Shared for reading only: no other run can delete it while this one writes.
    HANDLE handle = ::CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                  nullptr, CREATE_NEW, attributes, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = handle;
      temp_path_ = Narrow(candidate);
      wide_temp_path_ = candidate;
      buffer_.reserve(kFlushSize);
      return;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      throw IoError(RunTimeCode(static_cast<int>(error)));
    }
  }
  throw IoError(RunTimeCode(ERROR_FILE_EXISTS));
}

ReplacementFile::~ReplacementFile() { Discard(); }

namespace {

void WriteAll(HANDLE file, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr)) {
      // A write that a stop woke (ThreadWaker) was cancelled; one cancelled without a stop
      // goes on after the bytes that went.
      if (::GetLastError() != ERROR_OPERATION_ABORTED || StopRequested() != 0) ThrowLastError();
      data += written;
      left -= written;
      continue;
    }
    if (written == 0) throw IoError(kDiskFull);
    data += written;
    left -= written;
  }
}

}  // namespace

void ReplacementFile::Write(std::string_view bytes) {
  // Large pieces skip the buffer: one copy less for a caller that buffers itself.
  if (buffer_.empty() && bytes.size() >= kDirectSize) {
    WriteAll(static_cast<HANDLE>(handle_), bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) Flush();
}

void ReplacementFile::Flush() {
  WriteAll(static_cast<HANDLE>(handle_), buffer_);
  buffer_.clear();
}

namespace {

// Renames an open file over `target`, so that the file is never without its writer's handle
// (another run could take it for a leftover then); false where the system cannot.
bool RenameOpenFile(HANDLE file, const std::wstring& target) {
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
  std::vector<unsigned char> storage(bytes, 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), info->FileName);
  return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

}  // namespace

void ReplacementFile::Commit() {
  Flush();
  HANDLE handle = static_cast<HANDLE>(handle_);
  const std::wstring wide_target = Widen(target_);
  if (RetryWhileHeld(true, [&] { return RenameOpenFile(handle, wide_target); })) {
    handle_ = nullptr;
    temp_path_.clear();
    if (!::CloseHandle(handle)) ThrowLastError();
    return;
  }
  const DWORD rename_error = ::GetLastError();
  // Where renaming an open file is not offered, the file is closed and moved.
  if (rename_error != ERROR_INVALID_PARAMETER && rename_error != ERROR_NOT_SUPPORTED &&
      rename_error != ERROR_CALL_NOT_IMPLEMENTED && rename_error != ERROR_INVALID_FUNCTION) {
    throw IoError(RunTimeCode(static_cast<int>(rename_error)));
  }
  handle_ = nullptr;
  MoveNewFileOver(handle, wide_temp_path_, wide_target);
  temp_path_.clear();
}

void MoveNewFileOver(void* writer, const std::wstring& path, const std::wstring& target) {
  // The file is never without a handle of its own: another run sweeping for leftovers could
  // take an unheld one for a killed writer's and remove it. This handle reads, which the
  // sweep's open (sharing nothing) cannot get past, and shares deletion, which the move
  // needs; it is taken before the writer's goes.
  Handle keeper(::CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const DWORD keep_error = ::GetLastError();
  const BOOL closed = ::CloseHandle(static_cast<HANDLE>(writer));
  if (!keeper.valid()) throw IoError(RunTimeCode(static_cast<int>(keep_error)));
  if (!closed) ThrowLastError();
  if (!RetryWhileHeld(true, [&] {
        return ::MoveFileExW(path.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    ThrowLastError();
  }
}

void ReplacementFile::Discard() noexcept {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  if (!temp_path_.empty()) ::DeleteFileW(wide_temp_path_.c_str());
  temp_path_.clear();
  buffer_.clear();
}

}  // namespace yarrowin::platform
