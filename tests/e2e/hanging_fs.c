// A user-space file system for the end-to-end tests: a read-only view of a folder in which the
// folders of one name cannot be opened until the test lets them go, as a folder on a dead
// network mount behaves. An open that is interrupted (the process that waits gets a signal)
// fails with EINTR, as an interruptible network file system does, so that the process can end.
//
//   hanging_fs <source folder> <mount point> <folder name> <release file> [fuse options]
//
// The folders named <folder name> hang while <release file> does not exist; every open that
// begins to wait appends a line to <release file>.waits, so that a test knows the program is in
// it. Runs in the foreground; `fusermount3 -u <mount point>` (or umount) ends it.

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* source;
static const char* hanging_name;
static const char* release_file;

static void SourcePath(char* out, const char* path) {
  snprintf(out, PATH_MAX, "%s%s", source, path);
}

static int Hangs(const char* path) {
  const char* last = strrchr(path, '/');
  return last != NULL && strcmp(last + 1, hanging_name) == 0;
}

static void NoteWait(void) {
  char name[PATH_MAX];
  snprintf(name, sizeof name, "%s.waits", release_file);
  FILE* note = fopen(name, "a");
  if (note != NULL) {
    fputs("wait\n", note);
    fclose(note);
  }
}

static void* Init(struct fuse_conn_info* conn, struct fuse_config* config) {
  (void)conn;
  // The kernel's interrupt of a request reaches the thread serving it (fuse_interrupted),
  // through the signal below.
  config->intr = 1;
  config->intr_signal = SIGUSR1;
  config->kernel_cache = 0;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  return NULL;
}

static int GetAttr(const char* path, struct stat* st, struct fuse_file_info* info) {
  (void)info;
  char full[PATH_MAX];
  SourcePath(full, path);
  return lstat(full, st) == 0 ? 0 : -errno;
}

static int OpenDir(const char* path, struct fuse_file_info* info) {
  (void)info;
  if (Hangs(path)) {
    NoteWait();
    const struct timespec pause = {0, 10 * 1000 * 1000};
    while (access(release_file, F_OK) != 0) {
      if (fuse_interrupted()) return -EINTR;
      nanosleep(&pause, NULL);
    }
  }
  char full[PATH_MAX];
  SourcePath(full, path);
  DIR* dir = opendir(full);
  if (dir == NULL) return -errno;
  closedir(dir);
  return 0;
}

static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* info, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)info;
  (void)flags;
  char full[PATH_MAX];
  SourcePath(full, path);
  DIR* dir = opendir(full);
  if (dir == NULL) return -errno;
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    struct stat st;
    memset(&st, 0, sizeof st);
    st.st_ino = entry->d_ino;
    st.st_mode = (mode_t)(entry->d_type << 12);
    if (fill(buffer, entry->d_name, &st, 0, 0) != 0) break;
  }
  closedir(dir);
  return 0;
}

static int Open(const char* path, struct fuse_file_info* info) {
  if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  char full[PATH_MAX];
  SourcePath(full, path);
  const int fd = open(full, O_RDONLY);
  if (fd < 0) return -errno;
  info->fh = (uint64_t)fd;
  return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset,
                struct fuse_file_info* info) {
  (void)path;
  const ssize_t n = pread((int)info->fh, buffer, size, offset);
  return n < 0 ? -errno : (int)n;
}

static int Release(const char* path, struct fuse_file_info* info) {
  (void)path;
  close((int)info->fh);
  return 0;
}

// The library sends the interrupt signal to a thread only to cut its sleep short; set in the
// init callback, the library installs no handler of its own.
static void OnInterrupt(int signal_number) { (void)signal_number; }

int main(int argc, char* argv[]) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s <source> <mount point> <folder name> <release file> [options]\n",
            argv[0]);
    return 2;
  }
  static char source_path[PATH_MAX];
  if (realpath(argv[1], source_path) == NULL) {
    perror(argv[1]);
    return 2;
  }
  source = source_path;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, NULL);
  hanging_name = argv[3];
  release_file = argv[4];
  static const struct fuse_operations operations = {
      .init = Init,
      .getattr = GetAttr,
      .opendir = OpenDir,
      .readdir = ReadDir,
      .open = Open,
      .read = Read,
      .release = Release,
  };
  // fuse_main's own arguments: the program, the mount point, the foreground, and the rest.
  char* fuse_argv[32];
  int fuse_argc = 0;
  fuse_argv[fuse_argc++] = argv[0];
  fuse_argv[fuse_argc++] = argv[2];
  fuse_argv[fuse_argc++] = "-f";
  for (int i = 5; i < argc && fuse_argc < 31; ++i) fuse_argv[fuse_argc++] = argv[i];
  fuse_argv[fuse_argc] = NULL;
  return fuse_main(fuse_argc, fuse_argv, &operations, NULL);
}
