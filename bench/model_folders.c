/* The yardstick of a run over many models (scripts/bench-models.sh): makes an installation's
 * model folders, or reads them once, each with one plain opendir/readdir pass on one thread,
 * which is what reading a model's skin list cannot do without.
 *
 *   yarrowin_model_folders make <players folder> <models>   (20 skins and 20 icons each)
 *   yarrowin_model_folders read <players folder> <models>
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void Fail(const char* what, const char* path) {
  perror(path);
  fprintf(stderr, "yarrowin_model_folders: cannot %s\n", what);
  exit(1);
}

int main(int argc, char** argv) {
  if (argc != 4 || (strcmp(argv[1], "make") != 0 && strcmp(argv[1], "read") != 0)) {
    fprintf(stderr, "usage: %s make|read <players folder> <models>\n", argv[0]);
    return 2;
  }
  const int make = strcmp(argv[1], "make") == 0;
  const int models = atoi(argv[3]);
  char path[4096];
  long entries = 0;
  if (make && mkdir(argv[2], 0755) != 0) Fail("make the players folder", argv[2]);
  for (int m = 0; m < models; ++m) {
    snprintf(path, sizeof path, "%s/model%05d", argv[2], m);
    if (make) {
      if (mkdir(path, 0755) != 0) Fail("make a model folder", path);
      for (int s = 0; s < 40; ++s) {
        char file[4200];
        snprintf(file, sizeof file, "%s/skin%d%s.pcx", path, 100 + s / 2, s % 2 ? "_i" : "");
        const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, "PCX", 3) != 3 || close(fd) != 0) Fail("write a skin", file);
      }
      continue;
    }
    DIR* dir = opendir(path);
    if (dir == NULL) Fail("read a model folder", path);
    while (readdir(dir) != NULL) ++entries;
    closedir(dir);
  }
  if (!make) printf("%ld entries\n", entries);
  return 0;
}
