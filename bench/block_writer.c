/* The yardstick of the whole --create process: a small C program that writes as many bytes
 * of bot lines in blocks of a megabyte into a new file beside the target and renames it over
 * the target, as the program does with its list file. The bytes' values cost nothing extra;
 * their number, the blocks and the file operations are what the program cannot do without.
 *
 *   yarrowin_block_writer <bytes> <target>
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 1 << 20 };

static char block[kBlock];

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <bytes> <target>\n", argv[0]);
    return 64;
  }
  char* end = NULL;
  unsigned long long left = strtoull(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0') {
    fprintf(stderr, "%s: not a byte count: %s\n", argv[0], argv[1]);
    return 64;
  }
  static const char kLine[] =
      "\"gladiator.dll\" \"Sir Karovex\" \"model123/skin107\" \"bots/chardemo.c\" "
      "\"spartacus\"\r\n";
  const size_t line = sizeof kLine - 1;
  for (size_t at = 0; at < kBlock; at += line) {
    memcpy(block + at, kLine, at + line <= kBlock ? line : kBlock - at);
  }

  const size_t target_length = strlen(argv[2]);
  char* temp = malloc(target_length + 5);
  if (temp == NULL) return 2;
  memcpy(temp, argv[2], target_length);
  memcpy(temp + target_length, ".new", 5);
  int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    perror(temp);
    return 2;
  }
  while (left > 0) {
    const size_t size = left < kBlock ? (size_t)left : (size_t)kBlock;
    const ssize_t written = write(fd, block, size);
    if (written <= 0) {
      perror(temp);
      return 2;
    }
    left -= (unsigned long long)written;
  }
  if (close(fd) != 0 || rename(temp, argv[2]) != 0) {
    perror(argv[2]);
    return 2;
  }
  free(temp);
  return 0;
}
