// The Win32 file and process calls: the INI file's atomic replace, its
// refusals with the file left as it was, both line ends; the real-time
// priority; the named semaphore as single-instance guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "toolkit/ini_file.h"
#include "toolkit/process.h"
#include "toolkit/types.h"
#include "toolkit/platform/file_system_win32.h"

namespace {

namespace fs = std::filesystem;

class Dir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("aw-win32-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "Ampelwache.ini").string();
  }
  void TearDown() override {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir);
  }
  std::string read() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void write(const std::string& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The folder's files but the writers' hidden lock file.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "Ampelwache.ini.lock") n.push_back(e.path().filename().string());
    return n;
  }
  fs::path dir;
  std::string path;
};

TEST_F(Dir, WritesReplaceTheFileAndLeaveNoTemporary) {
  tk::IniFile ini(path);
  EXPECT_EQ(ini.ReadString("registry", "1", "none"), "none");
  ini.WriteString("registry", "012", "345");
  ini.WriteString("list", "0", "");
  EXPECT_EQ(ini.ReadString("registry", "012", "none"), "345");
  EXPECT_EQ(ini.ReadString("list", "0", "none"), "");
  EXPECT_EQ(names(), std::vector<std::string>{"Ampelwache.ini"});
  DWORD lock = GetFileAttributesA((path + ".lock").c_str());
  ASSERT_NE(lock, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(lock & FILE_ATTRIBUTE_HIDDEN);
}

// The lock file made by the Linux build (or anyone else) is not hidden: a
// save of this build hides it.
TEST_F(Dir, ALockFileFoundUnhiddenIsHidden) {
  const std::string lock = path + ".lock";
  std::ofstream(lock).close();
  ASSERT_FALSE(GetFileAttributesA(lock.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  tk::IniFile(path).WriteString("a", "x", "1");
  DWORD attributes = GetFileAttributesA(lock.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(read(), "[a]\r\nx=1\r\n");
}

TEST_F(Dir, ReadsCrLfAndLfFilesAndKeepsTheirOtherBytes) {
  write("[a]\r\nx=1\r\n; note\r\n[b]\ny=2\n");
  tk::IniFile ini(path);
  EXPECT_EQ(ini.ReadString("a", "x", ""), "1");
  EXPECT_EQ(ini.ReadString("b", "y", ""), "2");
  ini.WriteString("b", "y", "3");
  EXPECT_EQ(ini.ReadString("b", "y", ""), "3");
  EXPECT_NE(read().find("[a]\r\nx=1\r\n; note\r\n"), std::string::npos) << read();
}

TEST_F(Dir, AReadOnlyFileIsRefusedAndStaysAsItWas) {
  write("[a]\r\nx=1\r\n");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  tk::IniFile ini(path);
  try {
    ini.WriteString("a", "x", "2");
    FAIL() << "the write went through";
  } catch (const tk::Error& e) {
    std::string message = e.what();
    EXPECT_EQ(message.rfind("nach ", 0), 0u) << message;
    EXPECT_NE(message.find(":\\"), std::string::npos) << "not the full path: " << message;
    EXPECT_NE(message.find("Ampelwache.ini kann nicht geschrieben werden"), std::string::npos) << message;
  }
  EXPECT_EQ(read(), "[a]\r\nx=1\r\n");
  EXPECT_EQ(names().size(), 1u);
}

TEST_F(Dir, AFileHeldOpenByAnotherIsRefusedAndStaysAsItWas) {
  write("[a]\r\nx=1\r\n");
  // Open as an editor would: others may read, but not replace it.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  tk::IniFile ini(path);
  EXPECT_THROW(ini.WriteString("a", "x", "2"), tk::Error);
  CloseHandle(held);
  EXPECT_EQ(read(), "[a]\r\nx=1\r\n");
  EXPECT_EQ(names().size(), 1u) << "a temporary was left";
}

TEST_F(Dir, ADirectoryThatIsMissingIsRefused) {
  tk::IniFile ini((dir / "missing" / "Ampelwache.ini").string());
  EXPECT_THROW(ini.WriteString("a", "x", "1"), tk::Error);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(Dir, AnEditByAnotherProgramIsSeenAtTheNextRead) {
  write("[a]\r\nx=1\r\n");
  tk::IniFile ini(path);
  EXPECT_EQ(ini.ReadString("a", "x", ""), "1");
  write("[a]\r\nx=2\r\n");  // the same size, in place
  EXPECT_EQ(ini.ReadString("a", "x", ""), "2");
}

// Each call of the table failing in turn: the write is refused with the
// platform's error, the file keeps its bytes and no temporary is left.
struct FailingCall {
  const char* name;
  tk::SystemCalls calls;
};

BOOL WINAPI FailFlush(HANDLE) { return FALSE; }
BOOL WINAPI FailMove(LPCSTR, LPCSTR, DWORD) { return FALSE; }
BOOL WINAPI FailLock(HANDLE, DWORD, DWORD, DWORD, DWORD, LPOVERLAPPED) { return FALSE; }
BOOL WINAPI FailWrite(HANDLE, LPCVOID, DWORD, LPDWORD done, LPOVERLAPPED) {
  *done = 0;
  return FALSE;
}
BOOL WINAPI WriteNothing(HANDLE, LPCVOID, DWORD, LPDWORD done, LPOVERLAPPED) {
  *done = 0;
  return TRUE;
}
BOOL WINAPI FailRead(HANDLE, LPVOID, DWORD, LPDWORD done, LPOVERLAPPED) {
  *done = 0;
  return FALSE;
}

class FailingCalls : public Dir, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(FailingCalls, RefuseTheWriteAndLeaveTheFileAsItWas) {
  write("[a]\r\nx=1\r\n");
  const tk::SystemCalls calls = GetParam().calls;
  tk::IniFile ini(path, tk::FileSystem(calls));
  EXPECT_THROW(ini.WriteString("a", "x", "2"), tk::Error);
  EXPECT_EQ(read(), "[a]\r\nx=1\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"Ampelwache.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingCalls,
    ::testing::Values(
        FailingCall{"Flush", {::ReadFile, ::WriteFile, &FailFlush, ::MoveFileExA, ::LockFileEx}},
        FailingCall{"Move", {::ReadFile, ::WriteFile, ::FlushFileBuffers, &FailMove, ::LockFileEx}},
        FailingCall{"Lock", {::ReadFile, ::WriteFile, ::FlushFileBuffers, ::MoveFileExA, &FailLock}},
        FailingCall{"Write", {::ReadFile, &FailWrite, ::FlushFileBuffers, ::MoveFileExA, ::LockFileEx}},
        FailingCall{"WriteOfNoBytes", {::ReadFile, &WriteNothing, ::FlushFileBuffers, ::MoveFileExA, ::LockFileEx}},
        FailingCall{"ReadOfTheOldFile", {&FailRead, ::WriteFile, ::FlushFileBuffers, ::MoveFileExA, ::LockFileEx}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dir, AFileThatCannotBeReadReadsAsMissing) {
  write("[a]\r\nx=1\r\n");
  const tk::SystemCalls calls{&FailRead, ::WriteFile, ::FlushFileBuffers, ::MoveFileExA, ::LockFileEx};
  tk::IniFile ini(path, tk::FileSystem(calls));
  EXPECT_EQ(ini.ReadString("a", "x", "none"), "none");
}

// A writer killed in its save leaves its named temporary: the next save
// removes it, and no other file of a name like it.
TEST_F(Dir, TheNextSaveRemovesAKilledWritersTemporaryAndNothingElse) {
  write("[a]\r\nx=1\r\n");
  const std::vector<std::string> foreign = {"Ampelwache.ini.A1b2C3", "Ampelwache.ini.save-ABCDEFG.tmp",
                                            "Ampelwache.ini.save-ABCDEFGH.tmp.bak", "Other.ini.save-ABCDEFGH.tmp"};
  for (const std::string& name : foreign) std::ofstream(dir / name) << name;
  std::ofstream(dir / "Ampelwache.ini.save-Zz09Yy87.tmp") << "[a]\r\nx=0\r\n";
  tk::IniFile ini(path);
  ini.WriteString("a", "x", "2");
  std::vector<std::string> left = names(), expected = foreign;
  expected.push_back("Ampelwache.ini");
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(read(), "[a]\r\nx=2\r\n");
}

TEST_F(Dir, AWriterWaitsForTheOneHoldingTheLock) {
  tk::FileSystem fs;
  tk::Result<tk::FileSystem::WriteLock> held = fs.LockForWriting(path);
  ASSERT_TRUE(held);
  std::atomic<bool> done{false};
  std::thread other([&] {
    tk::IniFile ini(path);
    ini.WriteString("a", "x", "from the other");
    done = true;
  });
  Sleep(300);
  EXPECT_FALSE(done) << "the write went past a held lock";
  EXPECT_FALSE(fs::exists(path));
  held->file.Close();
  other.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(tk::IniFile(path).ReadString("a", "x", ""), "from the other");
}

TEST(Priority, RealTimeClassAndATimeCriticalThread) {
  tk::raiseToRealtimePriority();
  DWORD cls = GetPriorityClass(GetCurrentProcess());
  // Without the right to the real-time class Windows grants the high one.
  EXPECT_TRUE(cls == REALTIME_PRIORITY_CLASS || cls == HIGH_PRIORITY_CLASS) << cls;
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
}

constexpr const char* kGuardName = "aw_win32_test_guard";
constexpr const char* kHeldEvent = "aw_win32_test_guard_held";

TEST(InstanceGuard, OneHolderAtATimeAndTheClaimGoesBack) {
  tk::Result<tk::InstanceGuard> first = tk::InstanceGuard::claim(kGuardName);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->acquired());
  {
    tk::Result<tk::InstanceGuard> second = tk::InstanceGuard::claim(kGuardName);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->acquired());
  }
  // The second gave nothing back it did not hold: the first still holds.
  tk::Result<tk::InstanceGuard> third = tk::InstanceGuard::claim(kGuardName);
  EXPECT_FALSE(third->acquired());
  first->release();
  tk::Result<tk::InstanceGuard> fourth = tk::InstanceGuard::claim(kGuardName);
  EXPECT_TRUE(fourth->acquired());
}

// Run as a child by the test below: holds the guard until killed.
TEST(InstanceGuardChild, HoldsUntilKilled) {
  if (!GetEnvironmentVariableA("AW_HOLD_GUARD", nullptr, 0)) GTEST_SKIP() << "only as the child of the next test";
  tk::Result<tk::InstanceGuard> held = tk::InstanceGuard::claim(kGuardName);
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, kHeldEvent);
  if (held->acquired() && ready) SetEvent(ready);
  Sleep(INFINITE);
}

TEST(InstanceGuard, ACopyKilledOutrightNeverBlocksTheNextStart) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, kHeldEvent);
  ASSERT_TRUE(ready);
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = std::string("\"") + exe + "\" --gtest_filter=InstanceGuardChild.HoldsUntilKilled";
  SetEnvironmentVariableA("AW_HOLD_GUARD", "1");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA("AW_HOLD_GUARD", nullptr);
  ASSERT_TRUE(started);
  ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0) << "the child did not take the guard";
  {
    tk::Result<tk::InstanceGuard> whileHeld = tk::InstanceGuard::claim(kGuardName);
    EXPECT_FALSE(whileHeld->acquired());
  }
  TerminateProcess(pi.hProcess, 9);
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(ready);
  tk::Result<tk::InstanceGuard> next = tk::InstanceGuard::claim(kGuardName);
  EXPECT_TRUE(next->acquired());
}

}  // namespace
