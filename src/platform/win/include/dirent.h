#pragma once

// Directory streams over the Windows host (platform/win/posix.h): an entry
// carries its type and its file index, as a POSIX readdir's does.

#include <stdint.h>

#define DT_UNKNOWN 0
#define DT_DIR 4
#define DT_REG 8
#define DT_LNK 10

struct dirent {
  uint64_t d_ino;
  unsigned char d_type;
  // A Windows name is at most 255 UTF-16 units, 3 bytes each in UTF-8.
  char d_name[768];
};

typedef struct VornDirectoryStream DIR;

DIR* opendir(const char* path);
DIR* fdopendir(int fd);
struct dirent* readdir(DIR* dir);
int closedir(DIR* dir);
