#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "platform/directory_reader.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "platform/posix_path.h"
#include "platform/stop_request.h"
#include "platform/threads.h"

namespace yarrowin::platform {

// The game reads the list file's bytes as the file system's names are: as they are.
std::optional<std::string> GameSpelling(std::string_view text) { return std::string(text); }

bool GameCanSpell(std::string_view) { return true; }

unsigned AnsiCodePage() { return 0; }

namespace {

// The run-time code of a system error that has one of the run-time's texts; 0 for the rest.
int ListedCode(int system_error) {
  switch (system_error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      // EIO's number is the code of "File access denied"; report the system's I/O device
      // error code instead.
      return kIoDeviceError;
    default:
      return 0;
  }
}

}  // namespace

int RunTimeCode(int system_error) {
  const int code = ListedCode(system_error);
  return code != 0 ? code : system_error;
}

IoError SystemError(int system_error) {
  const int code = ListedCode(system_error);
  if (code != 0) return IoError(code);
  // Many errno numbers equal a run-time code (ENETUNREACH is 101, "Disk full"): an error
  // without a code of its own is shown by its own number.
  return IoError(system_error, "I/O error " + std::to_string(system_error));
}

namespace {

// Set by a signal handler on whichever thread the signal lands, read by the run's thread.
std::atomic<int> stop_reason{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

void OnStopSignal(int signal_number) { stop_reason.store(signal_number); }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read or write returns early, so the stop is seen soon.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored from the start stays ignored: nohup, or a shell's background job,
    // asked for the run to go on.
    struct sigaction before {};
    if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
  // A file size limit (ulimit -f) would kill the program without a word; ignored, it makes
  // the write fail with EFBIG, which ends the run as a full disk does.
  ::signal(SIGXFSZ, SIG_IGN);
}

void EndAsStopped(int reason) {
  std::fflush(nullptr);
  // The signal's own action, so the parent sees the process end by it: a shell reports 128
  // plus its number and leaves a loop on Ctrl+C.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  if (::sigaction(reason, &action, nullptr) == 0) {
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, reason);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(reason);
  }
  // A reason that is no signal, or one that does not end the process.
  std::_Exit(128 + reason);
}

void RequestStop(int reason) noexcept { stop_reason.store(reason); }

namespace {

// A signal that nothing else in the program uses and whose default is to be ignored: sent
// to one thread, its handler does nothing, and the system call the thread waits in fails
// with EINTR (no SA_RESTART).
constexpr int kWakeSignal = SIGURG;

void OnWakeSignal(int) {}

}  // namespace

static_assert(sizeof(pthread_t) == sizeof(unsigned long), "a thread is kept as a number");

ThreadWaker::ThreadWaker() : thread_(::pthread_self()) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = OnWakeSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(kWakeSignal, &action, nullptr);
  });
}

void ThreadWaker::Wake() const noexcept { ::pthread_kill(thread_, kWakeSignal); }

bool IsShortage(const IoError& error) {
  return error.code() == kTooManyOpenFiles || error.code() == ENOMEM;
}

int StopRequested() noexcept { return stop_reason.load(); }

namespace {

// A call that a stop's signal interrupted ends the run as stopped.
[[noreturn]] void ThrowErrno() {
  if (errno == EINTR) {
    if (const int reason = StopRequested()) throw RunStopped(reason);
  }
  throw SystemError(errno);
}

bool StatPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

namespace {

// The working directory as the shell names it: $PWD keeps the links it was reached through,
// so it is taken where it names the same directory as the system's answer.
std::string WorkingDirectory() {
  const char* pwd = std::getenv("PWD");
  struct stat named {};
  struct stat real {};
  if (pwd != nullptr && pwd[0] == '/' && ::stat(pwd, &named) == 0 && ::stat(".", &real) == 0 &&
      named.st_dev == real.st_dev && named.st_ino == real.st_ino) {
    return pwd;
  }
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string();
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The path a shell found a bare program name at: the first folder of PATH (an empty entry is
// the working directory) holding an executable file of that name. Empty when none does.
std::string FoundThroughPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  const std::string_view folders = path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string_view folder = folders.substr(start, end - start);
    std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
    candidate += '/';
    candidate += name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return AbsolutePosixPath(candidate, WorkingDirectory());
    }
    if (end == folders.size()) return {};
    start = end + 1;
  }
}

}  // namespace

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  std::string resolved =
      n > 0 && static_cast<std::size_t>(n) < sizeof buffer ? std::string(buffer, n) : "";
  // The path the program was started by names the folder a player put it (or a link to it)
  // in; the system's answer has every link resolved. A name without a folder was found
  // through PATH, where it is looked up again as the shell did; a path that leads elsewhere
  // was made up by whoever started us.
  if (argv0 != nullptr && *argv0 != '\0') {
    std::string started = std::strchr(argv0, '/') != nullptr
                              ? AbsolutePosixPath(argv0, WorkingDirectory())
                              : FoundThroughPath(argv0);
    if (!started.empty() && (resolved.empty() || SameFile(started, resolved))) return started;
  }
  if (!resolved.empty()) return resolved;
  if (argv0 == nullptr) return {};
  if (char* full = ::realpath(argv0, nullptr)) {
    std::string path(full);
    std::free(full);
    return path;
  }
  return argv0;
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void MakeStandardOutputBinary() {}

bool OutputMetClosedPipe(int error) { return error == EPIPE; }

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

int WriteStandardOutput(std::string_view bytes) noexcept {
  errno = 0;
  if (std::fflush(stdout) != 0) return errno != 0 ? errno : EIO;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A signal that comes while some bytes went makes the write return them, not fail: the
    // stop is looked for before every write.
    if (StopRequested() != 0) return EINTR;
    const ssize_t n = ::write(STDOUT_FILENO, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

void ForgetCachedPages(const std::string& path) noexcept {
  // Never waits on a pipe and never opens a device, even one put there meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat st {};
  // Pages under writing or not yet written stay; the rest go.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

namespace {

// One listing of a directory; false when a system call of it was interrupted (a signal),
// so that the caller begins again or stops.
bool ListDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) {
    if (errno == EINTR) return false;
    ThrowErrno();
  }
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(dir.get());
    if (item == nullptr) {
      if (errno == EINTR) return false;
      if (errno != 0) ThrowErrno();
      return true;
    }
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry{std::string(name), false, name[0] == '.', false};
    if (item->d_type == DT_DIR) {
      entry.is_directory = true;
    } else if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
      // Links count as what they point to; a broken one is no entry at all.
      struct stat st {};
      std::string full = path;
      full += '/';
      full += name;
      if (!StatPath(full, st)) continue;
      entry.is_directory = S_ISDIR(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
}

}  // namespace

std::vector<DirEntry> ReadDirectory(const std::string& path) {
  std::vector<DirEntry> entries;
  // A folder on a network or user-space file system can keep its reader waiting; a stop
  // asked for meanwhile interrupts the read where the file system lets it.
  while (!ListDirectory(path, entries)) {
    if (const int reason = StopRequested()) throw RunStopped(reason);
    entries.clear();
  }
  return entries;
}

// The narrow text is UTF-8 already.
void Utf8ToNarrow(TextBuffer&) {}

std::string Utf16ToNarrow(std::string_view units, bool big_endian) {
  const auto unit_at = [&](std::size_t i) {
    const auto high = static_cast<unsigned char>(units[big_endian ? i : i + 1]);
    const auto low = static_cast<unsigned char>(units[big_endian ? i + 1 : i]);
    return static_cast<char32_t>(high << 8 | low);
  };
  std::string text;
  text.reserve(units.size() / 2 * 3);
  const std::size_t count = units.size() / 2 * 2;
  for (std::size_t i = 0; i < count; i += 2) {
    char32_t c = unit_at(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < count) {
      const char32_t next = unit_at(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        i += 2;
      }
    }
    // A surrogate left without its other half has no spelling in UTF-8.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | c >> 6);
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | c >> 12);
      text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | c >> 18);
      text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

TextBuffer ReadText(const std::string& path) {
  const std::string cannot_open = "Cannot open file " + path;
  // O_NONBLOCK keeps a FIFO of that name from blocking the program for ever.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw IoError(RunTimeCode(errno), cannot_open);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw IoError(RunTimeCode(errno), cannot_open);
  if (!S_ISREG(st.st_mode)) throw IoError(kFileAccessDenied, cannot_open);

  // Only the bytes the file had when it was opened: a file that grows meanwhile (another
  // program appending to it) would otherwise be read without end.
  const auto file_size = static_cast<std::size_t>(st.st_size);
  TextUpToNul text(file_size);
  char chunk[TextUpToNul::kPieceSize];
  for (std::size_t left = file_size; left > 0;) {
    // A long read stops soon after a stop is asked for, not once the file is read.
    if (const int reason = StopRequested()) throw RunStopped(reason);
    const ssize_t n = ::read(fd.get(), chunk, std::min(sizeof chunk, left));
    if (n < 0) {
      if (errno != EINTR) ThrowErrno();
      continue;
    }
    if (n == 0 || !text.Add({chunk, static_cast<std::size_t>(n)})) break;
    left -= static_cast<std::size_t>(n);
  }
  return std::move(text).Finish();
}

namespace {

constexpr std::size_t kFlushSize = 1 << 20;
// Pieces from this size on are written as they come: copying them costs more than the call.
constexpr std::size_t kDirectSize = 64 << 10;
// The most a new file reserves ahead of its writes.
constexpr std::size_t kReserveAhead = 16 << 20;
// The longest file name the usual file systems take, in bytes.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kSuffixLength = 6;

void WriteAll(int fd, std::string_view bytes);

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a file could not be made for want of the right to write the folder.
bool NoRoomBeside(int error) { return error == EACCES || error == EPERM; }

bool IsSuffixChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether `name` is one this program gives its new files: the stem, six letters or digits,
// and kNewFileEnd.
bool IsNewFileName(std::string_view name, std::string_view stem) {
  if (name.size() != stem.size() + kSuffixLength + kNewFileEnd.size()) return false;
  const std::string_view suffix = name.substr(stem.size(), kSuffixLength);
  return name.substr(0, stem.size()) == stem &&
         std::all_of(suffix.begin(), suffix.end(), IsSuffixChar) &&
         name.substr(stem.size() + kSuffixLength) == kNewFileEnd;
}

// The names of the new files that are still to be renamed or removed. A process ended by
// exit() (Qt's X11 connection does that when the X server goes) runs no destructors of the
// stack, so these are removed at exit.
std::mutex& LiveMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::string>& LivePaths() {
  // Never destroyed: the exit handlers may run after static objects are gone.
  static auto* paths = new std::vector<std::string>();
  return *paths;
}

// The process whose files the list names: a child made with fork() that exits must not take
// its parent's files.
pid_t live_owner = 0;

void RemoveLiveFiles() {
  const std::lock_guard<std::mutex> lock(LiveMutex());
  if (::getpid() != live_owner) return;
  for (const std::string& path : LivePaths()) ::unlink(path.c_str());
  LivePaths().clear();
}

void AddLive(const std::string& path) {
  static const bool registered = [] {
    // Without the handlers a program that exits from deep inside keeps its new file.
    return std::atexit(RemoveLiveFiles) == 0 && std::at_quick_exit(RemoveLiveFiles) == 0;
  }();
  (void)registered;
  const std::lock_guard<std::mutex> lock(LiveMutex());
  if (::getpid() != live_owner) LivePaths().clear();
  live_owner = ::getpid();
  LivePaths().push_back(path);
}

void DropLive(const std::string& path) noexcept {
  const std::lock_guard<std::mutex> lock(LiveMutex());
  auto& paths = LivePaths();
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

// Removes the new files of earlier writers that are gone: a live writer holds its file
// locked, and the lock goes with the writer, however it ended. Only what this program makes
// goes: a regular file of its own kind of name, owned by this user and held by nobody.
// Whatever cannot be looked at is left alone.
void RemoveLeftovers(const std::string& dir, const std::string& stem) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
  if (!listing) return;
  const int dir_fd = ::dirfd(listing.get());
  while (const dirent* item = ::readdir(listing.get())) {
    if (!IsNewFileName(item->d_name, stem)) continue;
    Fd file(
        ::openat(dir_fd, item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held {};
    if (file.get() < 0 || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        held.st_uid != ::geteuid()) {
      continue;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Only the file that was locked goes, not one that took its name meanwhile.
    struct stat named {};
    if (::fstatat(dir_fd, item->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, named)) {
      ::unlinkat(dir_fd, item->d_name, 0);
    }
  }
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static std::mt19937 engine(std::random_device{}());
  std::uniform_int_distribution<int> pick(0, 61);
  std::string suffix(kSuffixLength, '0');
  for (char& c : suffix) c = kChars[pick(engine)];
  return suffix;
}

}  // namespace

std::string NewFileStem(const std::string& base) {
  // A dot before and after the name, the suffix and the end.
  const std::size_t room = kNameMax - 2 - kSuffixLength - kNewFileEnd.size();
  std::string stem = ".";
  stem.append(base, 0, room);
  stem += '.';
  return stem;
}

ReplacementFile::ReplacementFile(const std::string& target, NewFile kind) : target_(target) {
  // A link keeps pointing at the user's file: the file it names is the one replaced.
  struct stat link {};
  if (::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* full = ::realpath(target_.c_str(), nullptr)) {
      target_ = full;
      std::free(full);
    }
  }

  struct stat existing {};
  const bool exists = StatPath(target_, existing);
  start_write_back_ = exists;
  if (exists) {
    // Only a regular file is replaced: renaming over a device, a pipe or a socket would put
    // a plain file where the system expects that node (as root even over /dev/null).
    // Replacing must be refused too where overwriting would be: a file this user may not
    // write.
    if (!S_ISREG(existing.st_mode)) throw IoError(kFileAccessDenied);
    Fd probe(::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (probe.get() < 0) ThrowErrno();
  }

  const std::string dir = DirectoryOf(target_);
  const std::string stem = NewFileStem(
      target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1));
  RemoveLeftovers(dir, stem);

  // Where no file can be made beside an existing list (a folder this user may not write) but
  // the list itself can be written, the list is written in place, as it always was before
  // replacing came: only the all-or-nothing of the replacement is lost.
  // The unnamed file is linked in through /proc when committed.
  if (kind == NewFile::kUnnamedWhereSupported && ::access("/proc/self/fd", X_OK) == 0) {
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      // Older kernels say EISDIR, file systems without it EOPNOTSUPP: take a named file.
      if (errno == ENOENT) throw IoError(kInvalidFilename);
      if (exists && NoRoomBeside(errno)) {
        in_place_ = true;
      } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        ThrowErrno();
      }
    } else {
      // Locked before it has a name, so no other run ever sees it unlocked.
      ::flock(fd_, LOCK_EX);
      stem_ = dir + "/" + stem;
    }
  }
  try {
    if (fd_ < 0 && !in_place_) in_place_ = !CreateNamed(dir, stem, exists);
    if (in_place_) OpenInPlace();
    buffer_.reserve(kFlushSize);
  } catch (...) {
    Discard();
    throw;
  }

  // The list written in place keeps its own mode and owner.
  if (in_place_) return;
  if (exists) {
    ::fchmod(fd_, existing.st_mode & 07777);
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
      // Only root can give a file away; anyone else keeps the file as their own.
    }
  } else {
    ::fchmod(fd_, 0666 & ~CurrentUmask());
  }
}

void ReplacementFile::OpenInPlace() {
  // Opened as it is: the earlier lines stay until the first block of new ones is ready, so a
  // run that fails or is stopped before that leaves the list whole.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) ThrowErrno();
  // Two runs writing one file from its start would mix their lines: the second is refused.
  // Runs of this program are the only ones that ask for the lock.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw IoError(kFileAccessDenied, std::string(kWrittenByAnotherRun));
    ThrowErrno();
  }
}

void ReplacementFile::CutInPlace() {
  if (::ftruncate(fd_, 0) != 0) ThrowErrno();
  target_cut_ = true;
}

void ReplacementFile::WriteOut(std::string_view bytes) {
  if (in_place_ && !target_cut_) CutInPlace();
  Reserve(bytes.size());
  try {
    WriteAll(fd_, bytes);
  } catch (...) {
    // Written in place, the list keeps only whole pieces: the one cut short goes.
    if (in_place_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
      // The piece stays cut short; the failure that is reported is the write's.
    }
    throw;
  }
  StartWriteBack(bytes.size());
}

bool ReplacementFile::CreateNamed(const std::string& dir, const std::string& stem,
                                  bool may_write_in_place) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string pattern = dir;
    pattern += '/';
    pattern += stem;
    pattern.append(kSuffixLength, 'X');
    pattern += kNewFileEnd;
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(kNewFileEnd.size()), O_CLOEXEC);
    if (fd < 0) {
      // A missing directory is a path that was not found, as on the home platform.
      if (errno == ENOENT) throw IoError(kInvalidFilename);
      if (may_write_in_place && NoRoomBeside(errno)) return false;
      ThrowErrno();
    }
    // Between its creation and the lock another run may have taken the file for a leftover:
    // then it is that run's to remove, and another name is taken.
    struct stat held {};
    struct stat named {};
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (locked && ::fstat(fd, &held) == 0 && ::lstat(pattern.c_str(), &named) == 0 &&
        SameFile(held, named)) {
      fd_ = fd;
      temp_path_ = pattern;
      AddLive(temp_path_);
      return true;
    }
    ::close(fd);
  }
  throw IoError(kFileAccessDenied);
}

void ReplacementFile::GiveName() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = stem_ + RandomSuffix() + std::string(kNewFileEnd);
    // Linking by the descriptor itself (AT_EMPTY_PATH) would need CAP_DAC_READ_SEARCH.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_path_ = candidate;
      AddLive(temp_path_);
      return;
    }
    if (errno != EEXIST) ThrowErrno();
  }
  throw IoError(kFileAccessDenied);
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Write(std::string_view bytes) {
  // Large pieces skip the buffer: one copy less for a caller that buffers itself.
  if (buffer_.empty() && bytes.size() >= kDirectSize) {
    WriteOut(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) Flush();
}

void ReplacementFile::Flush() {
  if (buffer_.empty()) return;
  WriteOut(buffer_);
  buffer_.clear();
}

void ReplacementFile::Reserve(std::size_t size) {
#ifdef __linux__
  // The blocks of a large write are taken before it: the file system would otherwise set
  // each block aside as its page is written, which costs the writing of a new file about a
  // third more. A new file asks for as much again as it holds, up to kReserveAhead, as each
  // call costs about as much as writing a tenth of a megabyte; what it does not fill is
  // given back at the commit. A list written in place asks for exactly the bytes to come, so
  // that a run that ends partway leaves nothing to give back. Only a saving: where the
  // system refuses, the writes go on as they would have, and report a full disk themselves.
  if (!reserving_ || size < kDirectSize || written_ + size <= reserved_) return;
  const std::size_t ahead = in_place_ ? 0 : std::min(written_, kReserveAhead);
  const std::size_t from = std::max(written_, reserved_);
  const std::size_t to = written_ + std::max(size, ahead);
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                  static_cast<off_t>(to - from)) != 0) {
    reserving_ = false;
    return;
  }
  reserved_ = to;
#else
  (void)size;
#endif
}

void ReplacementFile::StartWriteBack(std::size_t size) {
#ifdef __linux__
  // The disk gets the bytes while the rest is made: otherwise the file system writes them
  // all at the rename that replaces the earlier file. Only a start: nothing waits here, and
  // a failure shows later in the close or the rename like any other. A new file's rename
  // waits for nothing, and starting the writing of each block on the writing thread would
  // only slow it.
  if (start_write_back_ && size > 0)
    ::sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#endif
  written_ += size;
}

namespace {

void WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno != EINTR) ThrowErrno();
      // A stop asked for while a write waits (a slow or hung disk) is seen at once.
      if (const int reason = StopRequested()) throw RunStopped(reason);
      continue;
    }
    if (n == 0) throw IoError(kDiskFull);
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void ReplacementFile::Commit() {
  Flush();
  if (in_place_) {
    // A run of no lines empties the list too.
    if (!target_cut_) CutInPlace();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
    return;
  }
#ifdef __linux__
  // The blocks reserved ahead and not filled go back to the file system. Only a saving: where
  // that fails, the file holds its bytes all the same.
  if (reserved_ > written_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
    // Nothing to do: the blocks stay with the file until it is removed.
  }
#endif
  if (temp_path_.empty()) GiveName();
  // The lock belongs to the open file, so a second descriptor keeps it while the first is
  // closed (where some file systems report a failed write) and until the rename is done.
  Fd keeps_lock(::dup(fd_));
  if (keeps_lock.get() < 0) ThrowErrno();
  const int fd = fd_;
  fd_ = -1;
  // Linux closes the descriptor even when close reports EINTR; nothing was lost then.
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) ThrowErrno();
  DropLive(temp_path_);
  temp_path_.clear();
}

void ReplacementFile::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    DropLive(temp_path_);
  }
  temp_path_.clear();
  buffer_.clear();
}

}  // namespace yarrowin::platform
