// The system calls behind tk::FileSystem on POSIX systems, as a table, so a
// test can make one of them fail.
#pragma once

#include <sys/types.h>

#include "toolkit/file_system.h"

namespace tk {

struct SystemCalls {
  ssize_t (*read)(int fd, void* data, size_t size);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

// ::write, ::fchmod and the rest.
extern const SystemCalls kPosixCalls;

}  // namespace tk
