// How tk::IniFile replaces the file: several writing processes lose nothing,
// the writers' lock is the one the Windows build honours, a folder that
// cannot be listed still saves, a file system without locks still saves,
// foreign files beside it stay, owner, group, mode and links stay, and every
// failing system call is a reported write error that leaves the file.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/store_fs_helpers.h"
#include "toolkit/platform/file_system_posix.h"
#include "toolkit/ini_file.h"
#include "toolkit/types.h"

namespace {

using store_test::Entries;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

class IniReplaceTest : public testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.file("Ampelwache.ini");
};

std::string Message(const std::string& fullPath) { return "nach " + fullPath + " kann nicht geschrieben werden"; }

// Three processes write 150 keys each, one write at a time, into a file of
// 2000 entries: every write reads, changes and replaces the whole file, so
// only a lock around all three steps keeps the others' entries.
TEST_F(IniReplaceTest, WritersInSeveralProcessesLoseNothing) {
  constexpr int kOld = 2000, kWriters = 3, kKeys = 150;
  std::string start = "[old]\r\n";
  for (int i = 0; i < kOld; ++i) start += "k" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
  WriteBytes(path, start);
  const std::string foreign = dir.file("Ampelwache.ini.tmp");
  WriteBytes(foreign, "another program's file");
  struct stat foreignBefore {};
  ASSERT_EQ(::stat(foreign.c_str(), &foreignBefore), 0);

  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) ::_exit(3);  // all start when the pipe closes
      try {
        tk::IniFile ini(path);
        for (int k = 0; k < kKeys; ++k) ini.WriteString("w" + std::to_string(w), "key" + std::to_string(k), "v");
      } catch (const tk::Error&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write was refused, status " << status;
  }

  tk::IniFile ini(path);
  int missingOld = 0, missingNew = 0;
  for (int i = 0; i < kOld; ++i)
    if (ini.ReadString("old", "k" + std::to_string(i), "-") != std::to_string(i * 7)) ++missingOld;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      if (ini.ReadString("w" + std::to_string(w), "key" + std::to_string(k), "-") != "v") ++missingNew;
  EXPECT_EQ(missingOld, 0);
  EXPECT_EQ(missingNew, 0);

  struct stat foreignAfter {};
  ASSERT_EQ(::stat(foreign.c_str(), &foreignAfter), 0);
  EXPECT_EQ(foreignAfter.st_ino, foreignBefore.st_ino);
  EXPECT_EQ(ReadBytes(foreign), "another program's file");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"Ampelwache.ini", "Ampelwache.ini.tmp"}));
}

// Another process holds a classic record lock on byte 0 of the lock file,
// as Wine does for the Windows build's LockFileEx: a save waits for it.
TEST_F(IniReplaceTest, ASaveWaitsForTheWindowsBuildsLock) {
  WriteBytes(path, "[s]\r\nk=1\r\n");
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(held[0]);
    ::close(release[1]);
    int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &range) != 0) ::_exit(3);
    if (::write(held[1], "x", 1) != 1) ::_exit(4);
    char c;
    (void)::read(release[0], &c, 1);  // until the parent closes its end
    ::_exit(0);
  }
  ::close(held[1]);
  ::close(release[0]);
  char c;
  ASSERT_EQ(::read(held[0], &c, 1), 1) << "the child took no lock";
  std::atomic<bool> done{false};
  std::thread writer([&] {
    tk::IniFile(path).WriteString("s", "k", "2");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done) << "the save went past the other build's lock";
  EXPECT_EQ(ReadBytes(path), "[s]\r\nk=1\r\n");
  ::close(release[1]);
  writer.join();
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(done);
  EXPECT_EQ(ReadBytes(path), "[s]\r\nk=2\r\n");
  ::close(held[0]);
}

// A folder its user may write and enter but not list (mode 0311) saves:
// neither the lock nor the replacement needs to read the folder. As nobody
// under root, since root reads every folder.
TEST_F(IniReplaceTest, AFolderThatCannotBeListedSaves) {
  WriteBytes(path, "[s]\r\nk=1\r\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.path().c_str(), store_test::kNobody, store_test::kNobody), 0);
    ASSERT_EQ(::chown(path.c_str(), store_test::kNobody, store_test::kNobody), 0);
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0311), 0);
  std::optional<std::string> result = store_test::RunUnprivileged([&] {
    if (DIR* listing = ::opendir(dir.path().c_str())) {
      ::closedir(listing);
      return std::string("listable");
    }
    try {
      tk::IniFile ini(path);
      ini.WriteString("s", "k", "2");
      ini.WriteString("t", "new", "3");
      return tk::IniFile(path).ReadString("s", "k", "-") + tk::IniFile(path).ReadString("t", "new", "-");
    } catch (const tk::Error& e) {
      return std::string(e.what());
    }
  });
  ::chmod(dir.path().c_str(), 0700);
  if (!result || *result == "listable") GTEST_SKIP() << "cannot take the right to list away here";
  EXPECT_EQ(*result, "23");
  EXPECT_EQ(ReadBytes(path), "[s]\r\nk=2\r\n[t]\r\nnew=3\r\n");
}

// The lock cannot be taken. A file system that keeps no locks (NFS without
// its lock service, some FUSE ones) says so with one of these errors: the
// save goes on unlocked, as without a lock before, and leaves temporaries
// beside the file alone, since another writer may be using its own. Any
// other failure refuses the save.
struct LockFault {
  const char* name;
  int error;
  bool saves;
};

const LockFault kLockFaults[] = {
    {"no locks", ENOLCK, true},
    {"not supported", EOPNOTSUPP, true},
    {"not for this file", EINVAL, true},
    {"input output error", EIO, false},
};

int g_lockError = 0;

class IniLockFaultTest : public IniReplaceTest, public testing::WithParamInterface<LockFault> {};

TEST_P(IniLockFaultTest, SavesUnlockedOnlyWhereTheFileSystemHasNoLocks) {
  const LockFault& c = GetParam();
  const std::string before = "[s]\r\nk=1\r\n";
  WriteBytes(path, before);
  const std::string other = dir.file("Ampelwache.ini.save-AbCd1234.tmp");
  WriteBytes(other, "another writer's save");
  tk::SystemCalls calls = tk::kPosixCalls;
  g_lockError = c.error;
  calls.lock = [](int, int, struct flock*) {
    errno = g_lockError;
    return -1;
  };
  tk::IniFile ini(path, tk::FileSystem(calls));
  std::string message;
  try {
    ini.WriteString("s", "k", "2");
  } catch (const tk::Error& e) {
    message = e.what();
  }
  EXPECT_EQ(message, c.saves ? "" : Message(path));
  EXPECT_EQ(ReadBytes(path), c.saves ? "[s]\r\nk=2\r\n" : before);
  EXPECT_EQ(ReadBytes(other), "another writer's save");
}

INSTANTIATE_TEST_SUITE_P(Table, IniLockFaultTest, testing::ValuesIn(kLockFaults), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST_F(IniReplaceTest, KeepsModeOwnerAndGroup) {
  for (mode_t mode : {0600, 0640, 0664, 0604}) {
    WriteBytes(path, "[s]\nk=1\n");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    // Root may give the file to anyone; the save must give it back.
    const bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    tk::IniFile(path).WriteString("s", "k", "2");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(after.st_uid, before.st_uid) << std::oct << mode;
    EXPECT_EQ(after.st_gid, before.st_gid) << std::oct << mode;
    EXPECT_EQ(ReadBytes(path), "[s]\nk=2\n");
  }
}

// The profile is a link (or a chain of them, relative or absolute, to a file
// that may not exist yet): the link stays and the file it names is written.
struct LinkCase {
  const char* name;
  const char* profile;                                       // the name given, under dir
  std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds ('@' = dir), in order
  const char* target;                                        // the file written, under dir
  bool targetExists;
};

const LinkCase kLinks[] = {
    {"absolute", "Ampelwache.ini", {{"Ampelwache.ini", "@/data/real.ini"}}, "data/real.ini", true},
    {"relative into another folder", "Ampelwache.ini", {{"Ampelwache.ini", "data/real.ini"}}, "data/real.ini", true},
    {"relative upwards", "up/Ampelwache.ini", {{"up/Ampelwache.ini", "../data/real.ini"}}, "data/real.ini", true},
    {"chain of two", "Ampelwache.ini", {{"data/mid.ini", "real.ini"}, {"Ampelwache.ini", "data/mid.ini"}},
     "data/real.ini", true},
    {"to a file not made yet", "Ampelwache.ini", {{"Ampelwache.ini", "data/new.ini"}}, "data/new.ini", false},
};

class IniLinkTest : public IniReplaceTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(IniLinkTest, WritesThroughTheLink) {
  const LinkCase& c = GetParam();
  std::filesystem::create_directory(dir.file("data"));
  std::filesystem::create_directory(dir.file("up"));
  const std::string profile = dir.file(c.profile), target = dir.file(c.target);
  if (c.targetExists) WriteBytes(target, "[s]\r\nk=1\r\nm=3\r\n");
  for (const auto& [link, to] : c.links) {
    std::string held = to.starts_with('@') ? dir.path().string() + to.substr(1) : to;
    std::filesystem::create_symlink(held, dir.file(link));
  }
  tk::IniFile(profile).WriteString("s", "k", "2");
  for (const auto& link : c.links) EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link.first))) << link.first;
  EXPECT_EQ(ReadBytes(target), c.targetExists ? "[s]\r\nk=2\r\nm=3\r\n" : "[s]\r\nk=2\r\n");
  EXPECT_EQ(tk::IniFile(profile).ReadString("s", "k", "d"), "2");
}

INSTANTIATE_TEST_SUITE_P(Table, IniLinkTest, testing::ValuesIn(kLinks), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// One system call fails as a disk, a full disk or a file system can make it
// fail: the write is refused with the message, the file and its folder stay
// as they were, and nothing waits for ever.
int g_writeCalls = 0;  // calls of the failing write, this test only

struct CallFault {
  const char* name;
  void (*apply)(tk::SystemCalls&);
};

const CallFault kFaults[] = {
    {"write writes nothing",
     [](tk::SystemCalls& c) {
       c.write = [](int, const void*, size_t) -> ssize_t {
         // A write that kept trying would come back here for ever; stop it
         // after a while so the test reports instead of hanging.
         if (++g_writeCalls > 1000) {
           errno = EIO;
           return -1;
         }
         return 0;
       };
     }},
    {"write fails, disk full",
     [](tk::SystemCalls& c) {
       c.write = [](int, const void*, size_t) -> ssize_t {
         ++g_writeCalls;
         errno = ENOSPC;
         return -1;
       };
     }},
    {"fchmod fails",
     [](tk::SystemCalls& c) {
       c.fchmod = [](int, mode_t) {
         errno = EPERM;
         return -1;
       };
     }},
    {"fsync fails",
     [](tk::SystemCalls& c) {
       c.fsync = [](int) {
         errno = EIO;
         return -1;
       };
     }},
    {"rename fails",
     [](tk::SystemCalls& c) {
       c.rename = [](const char*, const char*) {
         errno = EXDEV;
         return -1;
       };
     }},
};

class IniCallFaultTest : public IniReplaceTest, public testing::WithParamInterface<CallFault> {};

TEST_P(IniCallFaultTest, IsAWriteErrorThatLeavesTheFile) {
  const std::string before = "[s]\r\nk=1\r\n";
  WriteBytes(path, before);
  tk::SystemCalls calls = tk::kPosixCalls;
  GetParam().apply(calls);
  g_writeCalls = 0;
  tk::IniFile ini(path, tk::FileSystem(calls));
  std::string message;
  try {
    ini.WriteString("s", "k", "2");
  } catch (const tk::Error& e) {
    message = e.what();
  }
  EXPECT_EQ(message, Message(path));
  EXPECT_LE(g_writeCalls, 2) << "the write kept trying";
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "1");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
}

INSTANTIATE_TEST_SUITE_P(Table, IniCallFaultTest, testing::ValuesIn(kFaults), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

}  // namespace
