#pragma once

// The few system calls the program needs, with a POSIX source and a Windows source. Every
// failure comes out as IoError with the run-time code mapped from the system's error.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_error.h"
#include "platform/stop_request.h"
#include "platform/text_buffer.h"

namespace yarrowin::platform {

/// The full path of the running executable as it was started, links kept: `argv0` made
/// absolute, or for a bare name the first match in PATH as the shell found it, where that
/// names the running executable; otherwise the system's answer, links resolved.
std::string ExecutablePath(const char* argv0);

/// `text` as the game reads it from the list file: on Windows the game opens its models through
/// the ANSI calls, so `text` (UTF-8) in the system's ANSI code page, byte for byte, and none
/// when that code page has no spelling for one of its characters; elsewhere `text` as it is.
std::optional<std::string> GameSpelling(std::string_view text);
/// Whether GameSpelling(text) has a spelling, without making it (where `text` always has one,
/// at no cost).
bool GameCanSpell(std::string_view text);

/// The system's ANSI code page (GetACP) on Windows; 0 elsewhere.
unsigned AnsiCodePage();

/// Whether the process's standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();
/// Makes standard output pass bytes unchanged (on Windows it would turn LF into CR LF), for
/// a list file written there; does nothing on POSIX.
void MakeStandardOutputBinary();
/// Writes `bytes` to standard output, after what its C stream holds. On POSIX the system's
/// writes are made here, one after the other, so that a stop asked for while one waits (a
/// pipe nobody reads) ends the writing even where the signal cut a write short; on Windows
/// through the C stream. The errno of a failure (EINTR where a stop ended it), 0 when every
/// byte went.
int WriteStandardOutput(std::string_view bytes) noexcept;
/// Whether the write to standard output that has just failed with the errno `error` met a
/// pipe whose reader is gone (on Windows the C library gives no errno of its own for that).
bool OutputMetClosedPipe(int error);

/// The end of the hidden name of every new file: with it the name is one that no person would
/// choose, so that the clean-up after a killed run never takes a file of the user's.
inline constexpr std::string_view kNewFileEnd = ".yarrowin-tmp";

/// The start of the hidden names of the new files of a list file named `base` (no
/// directory): a dot, the name (cut so that the whole stays within 255 characters), a dot;
/// six letters or digits and kNewFileEnd follow.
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
/// Whether a failure is the system's refusal of a resource (a descriptor, memory) rather than
/// something about the file: a read that a helper thread could not make for that reason is
/// made again by the run itself.
bool IsShortage(const IoError& error);
/// The failure for a system error number: the run-time's text where the error has a
/// run-time code of its own, else "I/O error <number>". On Windows the system's numbers are
/// the run-time's codes; on POSIX an errno that merely equals a code keeps its own number.
IoError SystemError(int system_error);

/// The text of a file: its bytes up to the first NUL or up to the size the file had when it
/// was opened, read in pieces so that the rest of the file is never read. Throws IoError with
/// the text "Cannot open file <path>" when it cannot be opened (or is no regular file),
/// IoError with the run-time text when reading fails, std::bad_alloc when the text does not
/// fit in memory, and RunStopped as soon as a stop is asked for while it reads.
TextBuffer ReadText(const std::string& path);

/// UTF-16 code units (two bytes each, little or big endian; an odd last byte is dropped) as
/// the system's narrow text: UTF-8 on Linux, the ANSI code page on Windows. A character with
/// no spelling there becomes the code page's default character, one for each character, also
/// for one of two units (on Linux an unpaired surrogate becomes U+FFFD). Throws
/// std::bad_alloc.
std::string Utf16ToNarrow(std::string_view units, bool big_endian);
/// UTF-8 `text` as the system's narrow text, in place: as it is on Linux; on Windows in the
/// ANSI code page, a character with no spelling there (and a byte that starts no UTF-8
/// character) becoming the code page's default character, one for each. Throws
/// std::bad_alloc.
void Utf8ToNarrow(TextBuffer& text);

/// How a ReplacementFile makes its new file.
enum class NewFile {
  /// Without a name until it is committed where the system can (Linux), so that nothing is
  /// left behind even when the process is killed; else as kNamed.
  kUnnamedWhereSupported,
  /// Under a hidden name beside the target from the start.
  kNamed,
};

/// The text of the failure of a run whose list file, written in place, another run is
/// writing.
inline constexpr std::string_view kWrittenByAnotherRun =
    "Another run is writing this list file; try again once it has ended";

/// A new file beside `target` that takes the target's place in one rename when committed,
/// so a failed run leaves the earlier file as it was. Writes are buffered and checked. While
/// it has a name, its writer holds it (a lock on POSIX, a handle that shares no deletion on
/// Windows), so that a run elsewhere tells a live new file from one whose writer is gone; the
/// hidden name stays within 255 characters whatever the target's name. On POSIX, where no
/// file may be made in the target's directory but the existing target may be written, the
/// target is written in place instead, held locked against other writers of this kind: it is
/// left as it was until the first bytes go out (at the first flush, or the commit), then
/// emptied and written; from then on what is written stays, also when the run fails, in
/// whole pieces as they were given to Write (a write that fails takes its piece away again).
class ReplacementFile {
 public:
  /// Removes the new files that earlier writers of `target` left behind and that no live
  /// writer holds, then creates the new file in the target's directory. Throws IoError: the
  /// target cannot be written, the directory does not exist, or the target is no regular
  /// file (a device, a pipe, a socket, a directory, or on Windows a device name such as NUL)
  /// with kFileAccessDenied; a target to be written in place that another ReplacementFile
  /// writes in place with kFileAccessDenied and the text kWrittenByAnotherRun.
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
  /// Whether the target itself is written, as no new file could be made beside it: a run that
  /// stops or fails partway leaves what was written; never on Windows.
  bool in_place() const noexcept {
#ifdef _WIN32
    return false;
#else
    return in_place_;
#endif
  }
  /// Whether the target is written in place and has already lost its earlier content, so a
  /// run that ends now leaves the target holding what was written; never on Windows.
  bool target_cut() const noexcept {
#ifdef _WIN32
    return false;
#else
    return target_cut_;
#endif
  }

 private:
  void Flush();
#ifndef _WIN32
  // Makes the named new file; false, with nothing made, when the folder may not be written
  // and `may_write_in_place` says the target can be written instead.
  bool CreateNamed(const std::string& dir, const std::string& stem, bool may_write_in_place);
  // Opens the target to be written in place, and locks it; nothing of it changes yet.
  void OpenInPlace();
  // Empties the target written in place, before its first bytes.
  void CutInPlace();
  // Writes `bytes` to the file (in place: after emptying it, the first time).
  void WriteOut(std::string_view bytes);
  void GiveName();
  void StartWriteBack(std::size_t size);
  void Reserve(std::size_t size);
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
  // Whether the blocks of each large write are still asked for before it: not after the
  // system refused once.
  bool reserving_ = true;
  // Where the blocks reserved so far end.
  std::size_t reserved_ = 0;
  // Whether the disk gets each block as soon as it is written: only when an earlier file is
  // replaced, whose rename would otherwise wait for all of them.
  bool start_write_back_ = false;
  bool in_place_ = false;    // the target itself is written: no file could be made beside it
  bool target_cut_ = false;  // written in place, the target's earlier content is gone
#endif
};

#ifdef _WIN32
/// What ReplacementFile::Commit does where the system cannot rename an open file: closes
/// `writer`, the writer's handle of the new file at `path`, and moves the file over `target`,
/// tried again for about a second while another program holds the target. All the while the
/// file is held by a handle that lets it be moved but keeps a run elsewhere from taking it
/// for a leftover. Throws IoError.
void MoveNewFileOver(void* writer, const std::wstring& path, const std::wstring& target);
#endif

}  // namespace yarrowin::platform
