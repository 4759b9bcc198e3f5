// The system calls behind tk::FileSystem on POSIX systems, as a table, so a
// test can make one of them fail.
#pragma once

#include <fcntl.h>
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
  // fcntl with a struct flock: F_OFD_SETLKW for the writers' lock.
  int (*lock)(int fd, int command, struct flock* range);
};

// ::write, ::fchmod and the rest.
extern const SystemCalls kPosixCalls;

}  // namespace tk
