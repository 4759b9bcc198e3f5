// Where the single-instance lock lives: in the user's runtime directory, or
// in the temp directory under a name of the user's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "toolkit/process.h"

namespace {

namespace fs = std::filesystem;

// Sets XDG_RUNTIME_DIR for one test and puts the old value back.
class RuntimeDirEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) saved_ = v;
    dir_ = fs::temp_directory_path() / ("aw-lockpath-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(dir_);
  }
  std::string userTempLock() const {
    return fs::temp_directory_path().string() + "/n-" + std::to_string(getuid()) + ".lock";
  }
  fs::path dir_;
  std::optional<std::string> saved_;
};

TEST_F(RuntimeDirEnv, LockIsInTheRuntimeDirectoryWhenThereIsOne) {
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  EXPECT_EQ(tk::InstanceGuard::lockPath("n"), dir_.string() + "/n.lock");
}

TEST_F(RuntimeDirEnv, WithoutAUsableRuntimeDirectoryTheLockNameCarriesTheUser) {
  const fs::path file = dir_ / "not-a-directory";
  std::ofstream(file) << "x";
  for (const char* value : {"", file.c_str(), "/no/such/directory"}) {
    setenv("XDG_RUNTIME_DIR", value, 1);
    EXPECT_EQ(tk::InstanceGuard::lockPath("n"), userTempLock()) << "XDG_RUNTIME_DIR=" << value;
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(tk::InstanceGuard::lockPath("n"), userTempLock()) << "unset";
}

}  // namespace
