// The Win32 file and process calls: the INI file's atomic replace, its
// refusals with the file left as it was, both line ends, in a folder whose
// name the machine's code page cannot spell; the executable's own path; the
// real-time priority; the named semaphore as single-instance guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "toolkit/append_file.h"
#include "toolkit/ini_file.h"
#include "toolkit/process.h"
#include "toolkit/system.h"
#include "toolkit/types.h"
#include "toolkit/platform/file_system_win32.h"
#include "toolkit/platform/wide_text_win32.h"
#include "toolkit/win32/win32_backend.h"

namespace {

namespace fs = std::filesystem;

// The program's paths are UTF-8; fs::path holds UTF-16 on Windows.
std::string Utf8(const fs::path& p) {
  std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

class Dir : public ::testing::Test {
 protected:
  Dir() = default;
  explicit Dir(std::u8string folder) : folder_(std::move(folder)) {}
  void SetUp() override {
    dir = fs::temp_directory_path() / (folder_ + fs::path(std::to_string(GetCurrentProcessId())).u8string());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "Ampelwache.ini";
    path = Utf8(file);
  }
  void TearDown() override {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir);
  }
  std::string read() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void write(const std::string& bytes) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The folder's files but the writers' hidden lock file.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "Ampelwache.ini.lock") n.push_back(Utf8(e.path().filename()));
    return n;
  }
  fs::path dir, file;
  std::string path;  // file in UTF-8, as the program holds it

 private:
  std::u8string folder_ = u8"aw-win32-";
};

TEST_F(Dir, WritesReplaceTheFileAndLeaveNoTemporary) {
  tk::IniFile ini(path);
  EXPECT_EQ(ini.ReadString("registry", "1", "none"), "none");
  ini.WriteString("registry", "012", "345");
  ini.WriteString("list", "0", "");
  EXPECT_EQ(ini.ReadString("registry", "012", "none"), "345");
  EXPECT_EQ(ini.ReadString("list", "0", "none"), "");
  EXPECT_EQ(names(), std::vector<std::string>{"Ampelwache.ini"});
  DWORD lock = GetFileAttributesW((dir / "Ampelwache.ini.lock").c_str());
  ASSERT_NE(lock, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(lock & FILE_ATTRIBUTE_HIDDEN);
}

// The lock file made by the Linux build (or anyone else) is not hidden: a
// save of this build hides it.
TEST_F(Dir, ALockFileFoundUnhiddenIsHidden) {
  const fs::path lock = dir / "Ampelwache.ini.lock";
  std::ofstream(lock).close();
  ASSERT_FALSE(GetFileAttributesW(lock.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  tk::IniFile(path).WriteString("a", "x", "1");
  DWORD attributes = GetFileAttributesW(lock.c_str());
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
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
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
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  tk::IniFile ini(path);
  EXPECT_THROW(ini.WriteString("a", "x", "2"), tk::Error);
  CloseHandle(held);
  EXPECT_EQ(read(), "[a]\r\nx=1\r\n");
  EXPECT_EQ(names().size(), 1u) << "a temporary was left";
}

TEST_F(Dir, ADirectoryThatIsMissingIsRefused) {
  tk::IniFile ini(Utf8(dir / "missing" / "Ampelwache.ini"));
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

// Cyrillic, Greek and a German letter: no ANSI code page holds all three,
// so a narrow file call would name another folder.
constexpr const char8_t* kForeignFolder = u8"Прüfung-Ωμέγα-";

class ForeignDir : public Dir {
 protected:
  ForeignDir() : Dir(kForeignFolder) {}
};

TEST_F(ForeignDir, SavesReadsBackHidesTheLockAndRemovesTemporaries) {
  std::ofstream(dir / "Ampelwache.ini.save-Zz09Yy87.tmp") << "[a]\r\nx=0\r\n";
  tk::IniFile ini(path);
  ini.WriteString("a", "x", "1");
  ini.WriteString("a", "y", "2");
  EXPECT_EQ(tk::IniFile(path).ReadString("a", "x", "none"), "1");
  EXPECT_EQ(read(), "[a]\r\nx=1\r\ny=2\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"Ampelwache.ini"});
  DWORD lock = GetFileAttributesW((dir / "Ampelwache.ini.lock").c_str());
  ASSERT_NE(lock, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(lock & FILE_ATTRIBUTE_HIDDEN);
  // Read-only there too: the refusal looks at the right file.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    ini.WriteString("a", "x", "3");
    FAIL() << "the write went through";
  } catch (const tk::Error& e) {
    // The message names the folder as it is called.
    EXPECT_NE(std::string(e.what()).find(Utf8(dir)), std::string::npos) << e.what();
  }
  EXPECT_EQ(read(), "[a]\r\nx=1\r\ny=2\r\n");
}

// Bytes that are no UTF-8 name no file: the write is refused with the
// usual error and nothing is made; the read finds no file.
TEST_F(Dir, APathThatIsNotUtf8IsRefused) {
  const std::string bad = Utf8(dir) + "\\Ampelwache\xFF.ini";
  tk::IniFile ini(bad);
  EXPECT_EQ(ini.ReadString("a", "x", "none"), "none");
  try {
    ini.WriteString("a", "x", "1");
    FAIL() << "the write went through";
  } catch (const tk::Error& e) {
    EXPECT_EQ(std::string(e.what()), "nach " + bad + " kann nicht geschrieben werden");
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

// The record's append file: made in the folder its name says, and refused
// (with the system's message) for a name that is not UTF-8.
TEST_F(ForeignDir, TheAppendFileIsMadeWhereItsNameSays) {
  const fs::path record = dir / u8"Aufzeichnung-Ωμέγα.csv";
  std::string head;
  {
    auto file = tk::AppendFile::open(Utf8(record), 16, head);
    ASSERT_TRUE(file) << file.error().what();
    auto appended = file.value()->append("a,b\n");
    ASSERT_TRUE(appended) << appended.error().what();
  }
  std::ifstream in(record, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "a,b\n");
  in.close();
  fs::remove(record);
  auto refused = tk::AppendFile::open(Utf8(dir) + "\\record\xFF.csv", 16, head);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().systemError(), EILSEQ);
  EXPECT_TRUE(fs::is_empty(dir));
}

// Run as a child by the test below, from a copy of this program in the
// foreign folder: its own path names that folder, and the profile beside it
// is read and written.
TEST(ExecutablePathChild, FindsTheProfileBesideIt) {
  wchar_t expected[MAX_PATH * 4];
  DWORD n = GetEnvironmentVariableW(L"AW_EXE_FOLDER", expected, MAX_PATH * 4);
  if (n == 0 || n >= MAX_PATH * 4) GTEST_SKIP() << "only as the child of the next test";
  tk::Result<std::unique_ptr<tk::Win32Backend>> backend = tk::Win32Backend::start();
  ASSERT_TRUE(backend) << backend.error().what();
  const tk::Result<std::string> path = backend.value()->executablePath();
  ASSERT_TRUE(path) << path.error().what();
  const std::string folder = tk::ExtractFilePath(path.value());
  EXPECT_EQ(folder, tk::WideToUtf8(std::wstring_view(expected, n)));
  tk::IniFile ini(folder + "Ampelwache.ini");
  EXPECT_EQ(ini.ReadString("a", "x", "none"), "1");
  ini.WriteString("a", "y", "2");
}

TEST_F(ForeignDir, TheExecutablePathNamesItsFolder) {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  ASSERT_FALSE(self.empty());
  const fs::path copy = dir / "Ampelwache.exe";
  fs::copy_file(self, copy);
  write("[a]\r\nx=1\r\n");
  std::wstring command = L"\"" + copy.wstring() + L"\" --gtest_filter=ExecutablePathChild.FindsTheProfileBesideIt";
  SetEnvironmentVariableW(L"AW_EXE_FOLDER", (dir.wstring() + L"\\").c_str());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(L"AW_EXE_FOLDER", nullptr);
  ASSERT_TRUE(started) << GetLastError();
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 0u) << "the child's checks failed";
  EXPECT_EQ(read(), "[a]\r\nx=1\r\ny=2\r\n");
}

// Each call of the table failing in turn: the write is refused with the
// platform's error, the file keeps its bytes and no temporary is left.
struct FailingCall {
  const char* name;
  tk::SystemCalls calls;
};

BOOL WINAPI FailFlush(HANDLE) { return FALSE; }
BOOL WINAPI FailMove(LPCWSTR, LPCWSTR, DWORD) { return FALSE; }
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
        FailingCall{"Flush", {::ReadFile, ::WriteFile, &FailFlush, ::MoveFileExW, ::LockFileEx}},
        FailingCall{"Move", {::ReadFile, ::WriteFile, ::FlushFileBuffers, &FailMove, ::LockFileEx}},
        FailingCall{"Lock", {::ReadFile, ::WriteFile, ::FlushFileBuffers, ::MoveFileExW, &FailLock}},
        FailingCall{"Write", {::ReadFile, &FailWrite, ::FlushFileBuffers, ::MoveFileExW, ::LockFileEx}},
        FailingCall{"WriteOfNoBytes", {::ReadFile, &WriteNothing, ::FlushFileBuffers, ::MoveFileExW, ::LockFileEx}},
        FailingCall{"ReadOfTheOldFile", {&FailRead, ::WriteFile, ::FlushFileBuffers, ::MoveFileExW, ::LockFileEx}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dir, AFileThatCannotBeReadReadsAsMissing) {
  write("[a]\r\nx=1\r\n");
  const tk::SystemCalls calls{&FailRead, ::WriteFile, ::FlushFileBuffers, ::MoveFileExW, ::LockFileEx};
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
