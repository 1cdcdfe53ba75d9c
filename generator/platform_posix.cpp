#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "generator/install_paths.h"
#include "generator/io_error.h"
#include "generator/platform.h"

namespace yarrowin::platform {

int RunTimeCode(int system_error) {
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
      return system_error;
  }
}

namespace {

volatile std::sig_atomic_t stop_reason = 0;

void OnStopSignal(int signal_number) { stop_reason = signal_number; }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read or write returns early, so the stop is seen soon.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
}

void RequestStop(int reason) noexcept { stop_reason = reason; }

int StopRequested() noexcept { return stop_reason; }

namespace {

[[noreturn]] void ThrowErrno() { throw IoError(RunTimeCode(errno)); }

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

}  // namespace

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  std::string resolved =
      n > 0 && static_cast<std::size_t>(n) < sizeof buffer ? std::string(buffer, n) : "";
  // The path the program was started by names the folder a player put it (or a link to it)
  // in; the system's answer has every link resolved. A name without a folder was found
  // through PATH, and a path that leads elsewhere was made up by whoever started us.
  if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
    std::string started = AbsolutePosixPath(argv0, WorkingDirectory());
    if (resolved.empty() || SameFile(started, resolved)) return started;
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

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

std::vector<DirEntry> ReadDirectory(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) ThrowErrno();
  std::vector<DirEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(dir.get());
    if (item == nullptr) {
      if (errno != 0) ThrowErrno();
      break;
    }
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry{name, false, name[0] == '.', false};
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
  return entries;
}

std::string ReadWholeFile(const std::string& path) {
  const std::string cannot_open = "Cannot open file " + path;
  // O_NONBLOCK keeps a FIFO of that name from blocking the program for ever.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw IoError(RunTimeCode(errno), cannot_open);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw IoError(RunTimeCode(errno), cannot_open);
  if (!S_ISREG(st.st_mode)) throw IoError(kFileAccessDenied, cannot_open);

  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (n == 0) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  return content;
}

namespace {

constexpr std::size_t kFlushSize = 1 << 20;

void WriteAll(int fd, std::string_view bytes);

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) : target_(target) {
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
  if (exists) {
    // Replacing must be refused where overwriting would be: a directory, or a file this
    // user may not write.
    if (S_ISDIR(existing.st_mode)) throw IoError(kFileAccessDenied);
    Fd probe(::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (probe.get() < 0) ThrowErrno();
  }

  const std::string dir = DirectoryOf(target_);
  std::string base =
      target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1);
  std::string pattern = dir + "/." + base + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    // A missing directory is a path that was not found, as on the home platform.
    if (errno == ENOENT) throw IoError(kInvalidFilename);
    ThrowErrno();
  }
  temp_path_ = pattern;

  if (exists) {
    ::fchmod(fd_, existing.st_mode & 07777);
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
      // Only root can give a file away; anyone else keeps the file as their own.
    }
  } else {
    ::fchmod(fd_, 0666 & ~CurrentUmask());
  }
  buffer_.reserve(kFlushSize);
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Write(std::string_view bytes) {
  // Large pieces skip the buffer: one copy less for a caller that buffers itself.
  if (buffer_.empty() && bytes.size() >= kFlushSize) {
    WriteAll(fd_, bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) Flush();
}

void ReplacementFile::Flush() {
  WriteAll(fd_, buffer_);
  buffer_.clear();
}

namespace {

void WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (n == 0) throw IoError(kDiskFull);
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void ReplacementFile::Commit() {
  Flush();
  const int fd = fd_;
  fd_ = -1;
  // Linux closes the descriptor even when close reports EINTR; nothing was lost then.
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) ThrowErrno();
  temp_path_.clear();
}

void ReplacementFile::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  buffer_.clear();
}

}  // namespace yarrowin::platform
