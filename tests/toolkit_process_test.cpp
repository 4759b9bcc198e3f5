// The process services: the single-instance claim (its key, its
// independence from XDG_RUNTIME_DIR, its failure) and the reading of the
// executable's own path.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "toolkit/process.h"

namespace {

namespace fs = std::filesystem;

// A claim name no other test run on this machine uses at the same time.
std::string OwnName(const char* what) {
  return std::string("aw-test-") + what + "-" + std::to_string(getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct DisplayPair {
  const char* a;
  const char* b;
  bool same;
};

TEST(InstanceKey, OneDisplayIsOneKeyWhateverTheScreen) {
  const DisplayPair pairs[] = {
      {":0", ":0.0", true},       {":0", ":0.1", true},       {":0", "unix:0", true},
      {":0", "unix:0.0", true},   {":0", ":1", false},        {":0", ":10", false},
      {":0", "host:0", false},    {"host:0", "host:0.0", true}, {"a:0", "b:0", false},
      {":0", "", false},
  };
  for (const DisplayPair& p : pairs) {
    std::string ka = tk::InstanceGuard::key("n", 1000, p.a);
    std::string kb = tk::InstanceGuard::key("n", 1000, p.b);
    EXPECT_EQ(ka == kb, p.same) << "'" << p.a << "' against '" << p.b << "': " << ka << " / " << kb;
  }
}

TEST(InstanceKey, CarriesNameAndUserAndFitsASocketName) {
  EXPECT_NE(tk::InstanceGuard::key("n", 1000, ":0"), tk::InstanceGuard::key("n", 1001, ":0"));
  EXPECT_NE(tk::InstanceGuard::key("n", 1000, ":0"), tk::InstanceGuard::key("m", 1000, ":0"));
  // Displays too long for a socket name are hashed, and still told apart.
  std::string longA = std::string(300, 'a') + ":0", longB = std::string(300, 'b') + ":0";
  std::string ka = tk::InstanceGuard::key("30_03_05_ZEM_Ampelwache", 1000, longA);
  std::string kb = tk::InstanceGuard::key("30_03_05_ZEM_Ampelwache", 1000, longB);
  EXPECT_LE(ka.size(), 107u);
  EXPECT_NE(ka, kb);
  EXPECT_EQ(ka, tk::InstanceGuard::key("30_03_05_ZEM_Ampelwache", 1000, longA + ".0"));
}

// Sets XDG_RUNTIME_DIR for one test and puts the old value back.
class RuntimeDirEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) saved_ = v;
    dir_ = fs::temp_directory_path() / OwnName("rundir");
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::optional<std::string> saved_;
};

TEST_F(RuntimeDirEnv, TwoRuntimeFoldersOnOneDisplayAreOneClaim) {
  const std::string name = OwnName("two-rundirs"), display = ":42";
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  setenv("XDG_RUNTIME_DIR", (dir_ / "a").c_str(), 1);
  tk::Result<tk::InstanceGuard> first = tk::InstanceGuard::claim(name, display);
  ASSERT_TRUE(first && first->acquired());
  setenv("XDG_RUNTIME_DIR", (dir_ / "b").c_str(), 1);
  tk::Result<tk::InstanceGuard> second = tk::InstanceGuard::claim(name, display);
  ASSERT_TRUE(second) << second.error().what();
  EXPECT_FALSE(second->acquired()) << "a second copy under another runtime folder was let run";
  // Another display is another claim.
  tk::Result<tk::InstanceGuard> elsewhere = tk::InstanceGuard::claim(name, ":43");
  EXPECT_TRUE(elsewhere && elsewhere->acquired());
  first->release();
  tk::Result<tk::InstanceGuard> after = tk::InstanceGuard::claim(name, display);
  EXPECT_TRUE(after->acquired()) << "the claim was not given back";
}

TEST_F(RuntimeDirEnv, AnUnwritableOrMissingRuntimeFolderDoesNotMatter) {
  fs::create_directories(dir_ / "locked");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // /proc takes no new file, not even from root.
  for (std::string value :
       {(dir_ / "locked").string(), std::string("/proc"), std::string("/no/such/directory"), std::string()}) {
    setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
    tk::Result<tk::InstanceGuard> guard = tk::InstanceGuard::claim(OwnName("rundir-value"), ":42");
    ASSERT_TRUE(guard) << "XDG_RUNTIME_DIR=" << value << ": " << guard.error().what();
    EXPECT_TRUE(guard->acquired()) << "XDG_RUNTIME_DIR=" << value;
  }
}

TEST(InstanceGuard, WithoutAFileDescriptorLeftItSaysWhyItFailed) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A sanitizer build checks an object's vtable the first time through a
    // pipe, which cannot be made without descriptors: one error made and read
    // first lets the check find the type in its cache.
    const tk::Result<tk::InstanceGuard> warm = tk::Error("warm", EMFILE);
    (void)!std::string(warm.error().what()).empty();
    rlimit none{0, 0};
    setrlimit(RLIMIT_NOFILE, &none);  // no new descriptor, so no socket
    tk::Result<tk::InstanceGuard> guard = tk::InstanceGuard::claim(OwnName("no-fd"), ":42");
    std::string report = guard ? std::string("created:") : "failed:" + std::string(guard.error().what());
    (void)!write(out[1], report.data(), report.size());
    _exit(0);
  }
  close(out[1]);
  std::string report;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(report.rfind("failed:", 0), 0u) << report;
  EXPECT_NE(report.find(std::strerror(EMFILE)), std::string::npos) << report;
}

// --- the executable's path, through a readlink that behaves as the kernel's:
// it copies as much as fits, without a terminating NUL, and says how much.
struct LinkCase {
  const char* name;
  std::string target;  // what the link holds
  int error;           // readlink fails with this errno instead (0: it works)
  bool namesRunningFile;
  std::string path;      // expected path ("" for a refusal)
  const char* errorHas;  // a part of the expected error
};

class ExecutableLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ExecutableLink, ReadsTheWholePathOrSaysWhyNot) {
  const LinkCase& c = GetParam();
  size_t calls = 0;
  auto readLink = [&](char* buf, size_t size) -> ssize_t {
    ++calls;
    if (c.error != 0) {
      errno = c.error;
      return -1;
    }
    size_t n = std::min(size, c.target.size());
    std::memcpy(buf, c.target.data(), n);
    return static_cast<ssize_t>(n);
  };
  tk::Result<std::string> got =
      tk::ReadExecutablePath(readLink, [&](const std::string&) { return c.namesRunningFile; });
  if (c.path.empty()) {
    ASSERT_FALSE(got) << got.value();
    EXPECT_NE(std::string(got.error().what()).find(c.errorHas), std::string::npos) << got.error().what();
  } else {
    ASSERT_TRUE(got) << got.error().what();
    EXPECT_EQ(got.value(), c.path);
  }
  EXPECT_LT(calls, 20u);
}

std::string LongPath(size_t n) {
  std::string p = "/";
  while (p.size() < n) p += "verzeichnis/";
  p.resize(n - 11);
  return p + "/ampelwache";
}

INSTANTIATE_TEST_SUITE_P(
    Links, ExecutableLink,
    ::testing::Values(LinkCase{"Short", "/opt/aw/ampelwache", 0, true, "/opt/aw/ampelwache", ""},
                      LinkCase{"ExactlyABufferLong", LongPath(256), 0, true, LongPath(256), ""},
                      LinkCase{"LongerThanAnyFixedBuffer", LongPath(9000), 0, true, LongPath(9000), ""},
                      LinkCase{"Deleted", "/opt/aw/ampelwache (deleted)", 0, false, "", "gelöscht"},
                      LinkCase{"TrulyNamedSo", "/opt/aw/ampelwache (deleted)", 0, true,
                               "/opt/aw/ampelwache (deleted)", ""},
                      LinkCase{"Unreadable", "", EACCES, true, "", "Permission denied"},
                      LinkCase{"Empty", "", 0, true, "", "leer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExecutableLink, ThisProcessNamesItsOwnFile) {
  tk::Result<std::string> got = tk::ReadExecutablePath();
  ASSERT_TRUE(got) << got.error().what();
  struct stat named{}, running{};
  ASSERT_EQ(stat(got->c_str(), &named), 0) << got.value();
  ASSERT_EQ(stat("/proc/self/exe", &running), 0);
  EXPECT_EQ(named.st_ino, running.st_ino);
  EXPECT_EQ(named.st_dev, running.st_dev);
}

}  // namespace
