// How tk::IniFile reads: quoted values as the platform's reader gives them,
// the parsed text kept while the file stays the same, and a file too large
// to read taken as missing and never replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/store_fs_helpers.h"
#include "toolkit/platform/file_system_posix.h"
#include "toolkit/ini_file.h"
#include "toolkit/ini_text.h"
#include "toolkit/types.h"

namespace {

using namespace std::string_literals;
using store_test::Entries;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

class IniReadTest : public testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.file("Ampelwache.ini");
};

// One pair of quotes around the value goes, the same at both ends; what is
// inside stays as it is.
struct QuoteCase {
  const char* stored;  // the line of key k
  const char* read;
};

const QuoteCase kQuotes[] = {
    {"k=\"123\"", "123"},          {"k=\"a \"b\" c\"", "a \"b\" c"}, {"k=\"\"", ""},
    {"k= \"1 2\" ", "1 2"},        {"k='abc'", "abc"},               {"k=\"'abc'\"", "'abc'"},
    {"k=\"\"x\"\"", "\"x\""},      {"k=\"abc", "\"abc"},             {"k=abc\"", "abc\""},
    {"k=\"", "\""},                {"k=\"abc'", "\"abc'"},           {"k=a\"b\"c", "a\"b\"c"},
};

TEST_F(IniReadTest, OnePairOfQuotesIsDropped) {
  for (const QuoteCase& c : kQuotes) {
    const std::string text = "[s]\r\n"s + c.stored + "\r\n";
    WriteBytes(path, text);
    EXPECT_EQ(tk::IniFile(path).ReadString("s", "k", "d"), c.read) << c.stored;
    EXPECT_EQ(tk::ini_text::find(text, "s", "k"), c.read) << c.stored;
  }
}

// Counts the reads of the file, so a test can see whether a read parsed
// the file again.
int g_reads = 0;

tk::SystemCalls CountingReads() {
  tk::SystemCalls calls = tk::kPosixCalls;
  calls.read = [](int fd, void* data, size_t size) {
    ++g_reads;
    return ::read(fd, data, size);
  };
  return calls;
}

TEST_F(IniReadTest, ReadsAreLookupsUntilTheFileChanges) {
  std::string text = "[s]\r\n";
  for (int i = 0; i < 500; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  WriteBytes(path, text);
  const tk::SystemCalls calls = CountingReads();
  tk::IniFile ini(path, tk::FileSystem(calls));
  g_reads = 0;
  EXPECT_EQ(ini.ReadString("s", "k0", "d"), "0");
  const int once = g_reads;
  EXPECT_GT(once, 0);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(ini.ReadString("s", "k" + std::to_string(i), "d"), std::to_string(i));
  EXPECT_EQ(ini.ReadString("s", "none", "d"), "d");
  EXPECT_EQ(g_reads, once) << "the file was read again although it did not change";

  // Another writer replaces the file: the next read sees it.
  tk::IniFile(path).WriteString("s", "k7", "seven");
  EXPECT_EQ(ini.ReadString("s", "k7", "d"), "seven");
  // A program that edits in place, to the same size: seen too.
  std::string edited = *ReadBytes(path);
  edited.replace(edited.find("k9=9"), 4, "k9=X");
  WriteBytes(path, edited);
  EXPECT_EQ(ini.ReadString("s", "k9", "d"), "X");
  // Its own write needs no read afterwards.
  ini.WriteString("s", "k1", "one");
  const int afterWrite = g_reads;
  EXPECT_EQ(ini.ReadString("s", "k1", "d"), "one");
  EXPECT_EQ(ini.ReadString("s", "k9", "d"), "X");
  EXPECT_EQ(g_reads, afterWrite);
  // Gone: the defaults again.
  std::filesystem::remove(path);
  EXPECT_EQ(ini.ReadString("s", "k1", "d"), "d");
}

// A sparse file of the given size whose first bytes are a good profile.
void MakeSparse(const std::string& path, off_t size) {
  WriteBytes(path, "[s]\r\nk=1\r\n");
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st;
}

// Reads as missing and refuses the write with the message: the file is left
// exactly as it was (same file, size and time).
void ExpectUnreadAndKept(const std::string& path) {
  const struct stat before = StatOf(path);
  tk::IniFile ini(path);
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
  std::string message;
  try {
    ini.WriteString("s", "k", "2");
  } catch (const tk::Error& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "nach " + path + " kann nicht geschrieben werden");
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(IniReadTest, FileAboveTheLimitReadsAsMissingAndIsKept) {
  MakeSparse(path, static_cast<off_t>(tk::IniFile::kMaxFileSize) + 1);
  ExpectUnreadAndKept(path);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
}

TEST_F(IniReadTest, FileAtTheLimitIsRead) {
  // The limit itself is allowed: a file of exactly that size still reads.
  MakeSparse(path, static_cast<off_t>(tk::IniFile::kMaxFileSize));
  EXPECT_EQ(tk::IniFile(path).ReadString("s", "k", "d"), "1");
}

// An 8 GiB file (sparse, so it takes no room) with the address space limited
// to 3 GiB, as on a small 32-bit-sized machine: reading it whole would run
// out of memory and abort. Run in a child, which the limit is set for.
TEST_F(IniReadTest, HugeFileWithLittleMemoryDoesNotAbort) {
  MakeSparse(path, off_t{8} << 30);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer maps far more than that for itself; there the file
    // is only read without the limit.
    struct rlimit limit {rlim_t{3} << 30, rlim_t{3} << 30};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
#endif
    tk::IniFile ini(path);
    if (ini.ReadString("s", "k", "d") != "d") ::_exit(1);
    try {
      ini.WriteString("s", "k", "2");
      ::_exit(1);
    } catch (const tk::Error&) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "the reader died, signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(StatOf(path).st_size, off_t{8} << 30);
  std::ifstream in(path, std::ios::binary);
  std::string head(10, '\0');
  in.read(head.data(), 10);
  EXPECT_EQ(head, "[s]\r\nk=1\r\n");
}

// Permission bits mean nothing to root, so this runs as nobody under root:
// a file that can be written but not read is never replaced.
TEST_F(IniReadTest, UnreadableFileIsKept) {
  const std::string before = "[s]\r\nk=1\r\n";
  WriteBytes(path, before);
  ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  std::optional<std::string> result = store_test::RunUnprivileged([&] {
    if (FILE* f = std::fopen(path.c_str(), "r")) {
      std::fclose(f);
      return std::string("readable");
    }
    tk::IniFile ini(path);
    std::string read = ini.ReadString("s", "k", "d");
    try {
      ini.WriteString("s", "k", "2");
    } catch (const tk::Error& e) {
      return read + "|" + e.what();
    }
    return read + "|written";
  });
  ::chmod(dir.path().c_str(), 0700);
  ::chmod(path.c_str(), 0600);
  if (!result || *result == "readable") GTEST_SKIP() << "cannot take the right to read away here";
  EXPECT_EQ(*result, "d|nach " + path + " kann nicht geschrieben werden");
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"Ampelwache.ini"});
}

}  // namespace
