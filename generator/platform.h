#pragma once

// The few system calls the core needs, with a POSIX source and a Windows source. Every
// failure comes out as IoError with the run-time code mapped from the system's error.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "generator/directory_reader.h"

namespace yarrowin::platform {

/// The full path of the running executable as the system reports it; `argv0` is used only
/// where the system cannot tell.
std::string ExecutablePath(const char* argv0);

/// Makes an interrupt, a termination request or a hang-up (SIGINT, SIGTERM, SIGHUP; on Windows
/// the console's Ctrl+C, Ctrl+Break and close) ask for a stop instead of ending the process
/// at once, so a run under way can leave the earlier list file as it was.
void CatchStopSignals();
/// Asks the run under way, and the program, to stop; `reason` is the signal number (or
/// another code above 0). Safe to call from a signal handler or another thread.
void RequestStop(int reason) noexcept;
/// The reason of the stop asked for, 0 while none was.
int StopRequested() noexcept;

/// Whether the process's standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

/// Whether `path` names an existing file that is not a directory.
bool FileExists(const std::string& path);
/// Whether `path` names an existing directory (a link to one counts).
bool DirectoryExists(const std::string& path);

/// The entries of a directory (see DirectoryReader::Entries); throws IoError.
std::vector<DirEntry> ReadDirectory(const std::string& path);

/// The run-time code for a system error number: errno on POSIX, GetLastError on Windows.
int RunTimeCode(int system_error);

/// The whole content of a file; throws IoError with the text "Cannot open file <path>" when
/// it cannot be opened, and IoError with the run-time text when reading fails.
std::string ReadWholeFile(const std::string& path);

/// A new file beside `target` that takes the target's place in one rename when committed,
/// so a failed run leaves the earlier file as it was. Writes are buffered and checked.
class ReplacementFile {
 public:
  /// Creates the new file in the target's directory; throws IoError (the target cannot be
  /// written, or the directory does not exist).
  explicit ReplacementFile(const std::string& target);
  /// Removes the new file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// Appends bytes; throws IoError when the system refuses them.
  void Write(std::string_view bytes);
  /// Flushes, closes and renames the new file over the target; throws IoError.
  void Commit();
  /// Closes and removes the new file; never throws.
  void Discard() noexcept;

 private:
  void Flush();
  void StartWriteBack(std::size_t size);

  std::string target_;
  std::string temp_path_;
  std::string buffer_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
  std::size_t written_ = 0;
#endif
};

}  // namespace yarrowin::platform
