#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <optional>
#include <random>

#include "generator/ansi_text.h"
#include "generator/io_error.h"
#include "generator/platform.h"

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

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) throw IoError(kInvalidFilename);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text, bool* exact) {
  if (exact != nullptr) *exact = true;
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    if (exact != nullptr) *exact = false;
    return {};
  }
  std::string narrow(static_cast<std::size_t>(length), '\0');
  BOOL defaulted = FALSE;
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), length, nullptr,
                        exact != nullptr ? &defaulted : nullptr);
  if (exact != nullptr) *exact = !defaulted;
  return narrow;
}

namespace {

[[noreturn]] void ThrowLastError() {
  throw IoError(RunTimeCode(static_cast<int>(::GetLastError())));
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

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      // The numbers of the POSIX signals of the same meaning, so callers see one set.
      RequestStop(event == CTRL_CLOSE_EVENT ? 1 : 2);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchStopSignals() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

void RequestStop(int reason) noexcept { ::InterlockedExchange(&stop_reason, reason); }

int StopRequested() noexcept {
  return static_cast<int>(::InterlockedCompareExchange(&stop_reason, 0, 0));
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

bool FileExists(const std::string& path) {
  const auto attributes = Attributes(Widen(path));
  return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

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
    // A name the code page cannot spell could be neither entered nor written to the list.
    if (!exact) continue;
    entry.is_directory = (kind & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.system = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(found, &data));
  if (::GetLastError() != ERROR_NO_MORE_FILES) ThrowLastError();
  return entries;
}

std::string ReadWholeFile(const std::string& path) {
  const std::string cannot_open = "Cannot open file " + path;
  // Other programs may keep reading or writing the names file meanwhile; one that holds it
  // without sharing makes the open fail.
  Handle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) throw IoError(RunTimeCode(static_cast<int>(::GetLastError())), cannot_open);
  // A device name such as CON opens too, and reading the console would wait for ever.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw IoError(kFileAccessDenied, cannot_open);

  std::string content;
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char chunk[1 << 16];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr)) ThrowLastError();
    if (read == 0) break;
    content.append(chunk, read);
  }
  return content;
}

namespace {

constexpr std::size_t kFlushSize = 1 << 20;

// Attributes the list file keeps when it is replaced, as it would when overwritten.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string RandomSuffix(std::mt19937& engine) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<int> pick(0, 35);
  std::string suffix(6, '0');
  for (char& c : suffix) c = kDigits[pick(engine)];
  return suffix;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) : target_(target) {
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
    Handle probe(::CreateFileW(wide_target.c_str(), GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) ThrowLastError();
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK) throw IoError(kFileAccessDenied);
    if (*existing & kKeptAttributes) attributes = *existing & kKeptAttributes;
  }

  // The new file goes beside the target, so that the rename stays on one volume.
  std::size_t cut = target_.size();
  while (cut > 0 && !IsSeparator(target_[cut - 1]) && target_[cut - 1] != ':') --cut;
  const std::string dir = target_.substr(0, cut);
  const std::string base = target_.substr(cut);

  std::random_device seed;
  std::mt19937 engine(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = dir + "." + base + "." + RandomSuffix(engine);
    HANDLE handle = ::CreateFileW(Widen(candidate).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                  nullptr, CREATE_NEW, attributes, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = handle;
      temp_path_ = candidate;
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
    if (!::WriteFile(file, data, chunk, &written, nullptr)) ThrowLastError();
    if (written == 0) throw IoError(kDiskFull);
    data += written;
    left -= written;
  }
}

}  // namespace

void ReplacementFile::Write(std::string_view bytes) {
  // Large pieces skip the buffer: one copy less for a caller that buffers itself.
  if (buffer_.empty() && bytes.size() >= kFlushSize) {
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

void ReplacementFile::Commit() {
  Flush();
  HANDLE handle = static_cast<HANDLE>(handle_);
  handle_ = nullptr;
  if (!::CloseHandle(handle)) ThrowLastError();
  if (!::MoveFileExW(Widen(temp_path_).c_str(), Widen(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowLastError();
  }
  temp_path_.clear();
}

void ReplacementFile::Discard() noexcept {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  if (!temp_path_.empty()) {
    try {
      ::DeleteFileW(Widen(temp_path_).c_str());
    } catch (...) {
      // Only memory can run out here; the new file is then left behind under its own name.
    }
  }
  temp_path_.clear();
  buffer_.clear();
}

}  // namespace yarrowin::platform
