#pragma once

// The few system calls the program needs, with a POSIX source and a Windows source. Every
// failure comes out as IoError with the run-time code mapped from the system's error.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stop_request.h"
#include "platform/text_buffer.h"

namespace yarrowin::platform {

/// The full path of the running executable as the system reports it; `argv0` is used only
/// where the system cannot tell.
std::string ExecutablePath(const char* argv0);

/// Whether the process's standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

/// The start of the hidden names of the new files of a list file named `base` (no
/// directory): a dot, the name (cut so that the whole stays within 255 characters), a dot;
/// six letters or digits follow.
std::string NewFileStem(const std::string& base);

/// Whether `path` names an existing file that is not a directory.
bool FileExists(const std::string& path);
/// Lets the system forget the cached pages of the regular file at `path`, if there is one;
/// its bytes stay as they are. Freeing a large file's pages takes a while, and a file about to
/// be replaced can have that done on the side. Does nothing where the system has no such
/// advice.
void ForgetCachedPages(const std::string& path) noexcept;

/// The run-time code for a system error number: errno on POSIX, GetLastError on Windows.
int RunTimeCode(int system_error);

/// The text of a file: its bytes up to the first NUL or the end, read in pieces so that the
/// rest of the file is never read. Throws IoError with the text "Cannot open file <path>" when
/// it cannot be opened (or is no regular file), IoError with the run-time text when reading
/// fails, std::bad_alloc when the text does not fit in memory, and RunStopped when a stop is
/// asked for while a read waits.
TextBuffer ReadText(const std::string& path);

/// UTF-16 code units (two bytes each, little or big endian; an odd last byte is dropped) as
/// the system's narrow text: UTF-8 on Linux, the ANSI code page on Windows. A character with
/// no spelling there becomes the code page's default character (on Linux an unpaired
/// surrogate becomes U+FFFD). Throws std::bad_alloc.
std::string Utf16ToNarrow(std::string_view units, bool big_endian);

/// How a ReplacementFile makes its new file.
enum class NewFile {
  /// Without a name until it is committed where the system can (Linux), so that nothing is
  /// left behind even when the process is killed; else as kNamed.
  kUnnamedWhereSupported,
  /// Under a hidden name beside the target from the start.
  kNamed,
};

/// A new file beside `target` that takes the target's place in one rename when committed,
/// so a failed run leaves the earlier file as it was. Writes are buffered and checked. While
/// it has a name, its writer holds it (a lock on POSIX, a handle that shares no deletion on
/// Windows), so that a run elsewhere tells a live new file from one whose writer is gone; the
/// hidden name stays within 255 characters whatever the target's name.
class ReplacementFile {
 public:
  /// Removes the new files that earlier writers of `target` left behind and that no live
  /// writer holds, then creates the new file in the target's directory. Throws IoError: the
  /// target cannot be written, the directory does not exist, or the target is no regular
  /// file (a device, a pipe, a socket, a directory, or on Windows a device name such as NUL)
  /// with kFileAccessDenied.
  explicit ReplacementFile(const std::string& target,
                           NewFile kind = NewFile::kUnnamedWhereSupported);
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
  /// The new file's path while it has a name; empty while it has none or after the end.
  const std::string& temp_path() const noexcept { return temp_path_; }

 private:
  void Flush();
#ifndef _WIN32
  void CreateNamed(const std::string& dir, const std::string& stem);
  void GiveName();
  void StartWriteBack(std::size_t size);
#endif

  std::string target_;
  std::string temp_path_;
#ifndef _WIN32
  std::string stem_;  // where an unnamed new file gets its name: directory and stem
#endif
  std::string buffer_;
#ifdef _WIN32
  std::wstring wide_temp_path_;
  void* handle_ = nullptr;
#else
  int fd_ = -1;
  std::size_t written_ = 0;
#endif
};

}  // namespace yarrowin::platform
