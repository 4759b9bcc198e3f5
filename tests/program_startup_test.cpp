// The start-up: the version code, the machine checks with their messages and
// their order, and the single-instance guard.
#include <gtest/gtest.h>

#include <ostream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/startup.h"
#include "app/windows_version.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/process.h"

namespace {

// Two tables of made-up machines check WindowsVersionCode and CheckMachine, and the RuntimeDir
// tests then run RunProgram as a whole on a headless backend. CheckMachine yields either the
// counter frequency or the text of one refusal; RunProgram shows that text in a message box and
// still returns 0. The RuntimeDir tests share the DISPLAY variable, which the fixture replaces
// before a claim is made and restores afterwards. Two of them fork, since a killed claim holder
// and a process without descriptors cannot be played inside the test process itself.
struct VersionCase {
  uint32_t platform, major, minor, build;
  int code;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.platform << "." << c.major << "." << c.minor; }

class VersionTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, GivesTheCode) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(WindowsVersionCode(tk::VersionInfo{true, c.platform, c.major, c.minor, c.build}), c.code);
}

// For platform 1 the high word of build decides, not the minor field: two rows both say 4.90, yet
// 0x0459 (4 and 89) gives 2 and 0x045A (4 and 90) gives 3. For platform 2 from major 5 on, minor 0
// gives 5 and minor 1 gives 6.
INSTANTIATE_TEST_SUITE_P(
    AllFamilies, VersionTable,
    ::testing::Values(VersionCase{0, 3, 1, 0, 0},              // Win32s
                      VersionCase{1, 4, 0, 0x04000000, 1},     // 95
                      VersionCase{1, 4, 0, 0x04090000, 1},     // minor 9
                      VersionCase{1, 4, 10, 0x040A0000, 2},    // 98
                      VersionCase{1, 4, 90, 0x04590000, 2},    // minor 89
                      VersionCase{1, 4, 90, 0x045A0000, 3},    // Me: minor 90
                      VersionCase{1, 5, 0, 0x05000000, 3},     // major above 4
                      VersionCase{2, 3, 51, 0, 4},             // NT 3.51
                      VersionCase{2, 4, 0, 0, 4},              // NT 4
                      VersionCase{2, 5, 0, 0, 5},              // 2000
                      VersionCase{2, 5, 1, 0, 6},              // XP
                      VersionCase{2, 10, 0, 0, 5},             // x.0 later on
                      VersionCase{2, 6, 1, 0, 6},              // the kernel of this machine, say
                      VersionCase{3, 5, 0, 0, -1}));           // an unknown platform

// The same 2, 6, 1 gives 6 in the table above, so the false flag alone has to bring about the -1.
TEST(VersionCode, UnreadableVersionIsMinusOne) {
  EXPECT_EQ(WindowsVersionCode(tk::VersionInfo{false, 2, 6, 1, 0}), -1);
}

const std::string kCounter = "Hardware-Voraussetzung ist nicht gegeben";
const std::string kDepth = "Farbtiefe muss mindestens 24 Bit betragen";
// The texts are compared byte for byte, with one byte for each umlaut. The literal is split after
// \xDF because a hex escape swallows every hex digit that follows, and the next letter is an e.
const std::string kScreen = "Bildschirg\xF6\xDF" "e muss mindestens 800x600 Pixel sein";
const std::string kVersion = "Das Programm l\xE4uft erst ab Windows NT 4";

// The name becomes part of the test's name, so it must be unique and made of letters and digits. A
// frequency of 0 stands for a machine without a usable counter.
struct MachineCase {
  const char* name;
  int64_t frequency;
  tk::ScreenInfo screen;
  tk::VersionInfo version;
  std::string message;  // "" = passes
};
void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.name; }

class MachineChecks : public ::testing::TestWithParam<MachineCase> {};

TEST_P(MachineChecks, FirstFailingCheckDecidesTheOnlyMessage) {
  const MachineCase& c = GetParam();
  tk::HeadlessBackend backend(c.screen);
  backend.setCounterFrequency(c.frequency);
  backend.setVersion(c.version);
  const tk::Result<int64_t> CounterFrequency = CheckMachine(backend);
  if (c.message.empty()) {
    // The assertion leaves the test here on a refusal, so value() below is not read from a result
    // that holds an error.
    ASSERT_TRUE(CounterFrequency) << CounterFrequency.error().what();
    EXPECT_EQ(CounterFrequency.value(), c.frequency);
  } else {
    ASSERT_FALSE(CounterFrequency);
    EXPECT_EQ(CounterFrequency.error().what(), c.message);
  }
}

// kNt is the 6.1 row of the version table (code 6), which passes; kMe is its 4.90 row (code 3),
// which is refused.
const tk::VersionInfo kNt{true, 2, 6, 1, 0};
const tk::VersionInfo kMe{true, 1, 4, 90, 0x045A0000};

// The single failures sit right at the limits: 800x600 at 24 bits passes, one column or one row
// less does not. The last three cases fail several checks at once and so fix the order counter,
// depth, screen, version: 640x480 at 16 bits on kMe reports the depth, and at 24 bits the screen.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MachineChecks,
    ::testing::Values(
        MachineCase{"Passes800x600", 1000000000, {800, 600, 24}, kNt, ""},
        MachineCase{"Passes32Bit", 1000000000, {1920, 1080, 32}, kNt, ""},
        MachineCase{"Fails800x599", 1000000000, {800, 599, 24}, kNt, kScreen},
        MachineCase{"Fails799x600", 1000000000, {799, 600, 32}, kNt, kScreen},
        MachineCase{"Fails16BitOnLargeScreen", 1000000000, {2560, 1440, 16}, kNt, kDepth},
        MachineCase{"FailsWindowsMe", 1000000000, {1024, 768, 32}, kMe, kVersion},
        MachineCase{"FailsNoCounter", 0, {1024, 768, 32}, kNt, kCounter},
        MachineCase{"CounterBeforeAllOthers", 0, {640, 480, 16}, kMe, kCounter},
        MachineCase{"DepthBeforeScreenAndVersion", 1000000000, {640, 480, 16}, kMe, kDepth},
        MachineCase{"ScreenBeforeVersion", 1000000000, {640, 480, 24}, kMe, kScreen}),
    [](const auto& info) { return std::string(info.param.name); });

// A display of the test's own, so the single-instance claims of the test meet
// neither a program running on the machine nor another test run.
class RuntimeDir : public ::testing::Test {
 protected:
  // The process id keeps parallel test runs apart and the counter keeps the tests of one process
  // apart, as in 4711-0 and 4711-1.
  RuntimeDir() {
    static int counter = 0;
    std::string id = std::to_string(getpid()) + "-" + std::to_string(counter++);
    dir = std::filesystem::temp_directory_path() / ("aw-startup-" + id);
    std::filesystem::create_directories(dir);
    // The value is copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* d = std::getenv("DISPLAY")) savedDisplay = d;
    setenv("DISPLAY", (":aw-startup-test-" + id).c_str(), 1);
  }
  ~RuntimeDir() override {
    // An empty optional means DISPLAY was not set at all, which differs from set but empty, so it
    // is removed again rather than set to "".
    if (savedDisplay)
      setenv("DISPLAY", savedDisplay->c_str(), 1);
    else
      unsetenv("DISPLAY");
    std::filesystem::remove_all(dir);
  }
  // Tests place the executable path in here, so a profile file beside the program would land in a
  // folder that the destructor removes.
  std::filesystem::path dir;
  std::optional<std::string> savedDisplay;
};

TEST_F(RuntimeDir, RefusedMachineShowsItsMessageOnceAndExitsZero) {
  tk::HeadlessBackend backend({1024, 768, 16});
  EXPECT_EQ(RunProgram(backend), 0);
  // The count is asserted, not just expected, because the next line indexes the first box.
  ASSERT_EQ(backend.messageBoxes().size(), 1u);
  EXPECT_EQ(backend.messageBoxes()[0], kDepth);
  EXPECT_FALSE(backend.windowOpen());
  // The claim was given back: the next start may run.
  tk::Result<tk::InstanceGuard> next = tk::InstanceGuard::claim(kInstanceName);
  EXPECT_TRUE(next->acquired());
}

TEST_F(RuntimeDir, SecondCopyEndsSilentlyWhileTheFirstHoldsTheClaim) {
  tk::Result<tk::InstanceGuard> first = tk::InstanceGuard::claim(kInstanceName);
  ASSERT_TRUE(first->acquired());
  // Sixteen bits would bring up the depth message if the machine were checked, so an empty list of
  // boxes shows that the claim is settled first.
  tk::HeadlessBackend backend({1024, 768, 16});
  EXPECT_EQ(RunProgram(backend), 0);
  EXPECT_TRUE(backend.messageBoxes().empty());  // not even the refusal it would have shown
  EXPECT_TRUE(first->acquired());
}

TEST_F(RuntimeDir, PassingMachineHoldsTheClaimWhileRunningAndGivesItBackAtTheEnd) {
  tk::HeadlessBackend backend({1024, 768, 32});
  backend.setExecutablePath((dir / "ampelwache").string());
  // A limit on the backend's clock, far behind the Escape at 1500 ms, so that a run which missed
  // the key would still come to an end.
  backend.setStopAt(60 * 1000.0);
  bool heldWhileRunning = false;
  // RunProgram returns only at the end of the run, so the look at the claim is scheduled inside
  // it, between the start and the Escape.
  backend.actionAt(500, [&] {
    tk::Result<tk::InstanceGuard> another = tk::InstanceGuard::claim(kInstanceName);
    // A claim has three results: an error, acquired, or taken by another. Only the last counts
    // here, so an error does not pass for a held claim.
    heldWhileRunning = another && !another->acquired();
  });
  backend.tapAt(1500, tk::VK_ESCAPE);
  EXPECT_EQ(RunProgram(backend), 0);
  EXPECT_TRUE(heldWhileRunning) << "a copy started meanwhile must find the claim taken";
  EXPECT_TRUE(backend.messageBoxes().empty());
  EXPECT_FALSE(backend.presents().empty()) << "the board was shown";
  tk::Result<tk::InstanceGuard> next = tk::InstanceGuard::claim(kInstanceName);
  EXPECT_TRUE(next->acquired()) << "after a normal end the next start may run";
}

TEST_F(RuntimeDir, TheWindowCarriesTheProgramIcon) {
  tk::HeadlessBackend backend({1024, 768, 32});
  backend.setExecutablePath((dir / "ampelwache").string());
  backend.setStopAt(60 * 1000.0);
  backend.tapAt(1500, tk::VK_ESCAPE);
  EXPECT_EQ(RunProgram(backend), 0);
  std::vector<int> sizes;
  for (const tk::IconImage& image : backend.windowIcon()) sizes.push_back(image.width);
  // The comparison covers the order as well: the images have to come from the smallest to the
  // largest.
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256})) << "every size, for the backend to choose from";
}

TEST_F(RuntimeDir, ClaimOfAKilledProcessDoesNotBlockTheNextStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    tk::Result<tk::InstanceGuard> held = tk::InstanceGuard::claim(kInstanceName);
    // The byte tells the parent that the claim has been tried and whether it succeeded. The parent
    // blocks in read until then, so its own attempt cannot run ahead of the child's.
    char ok = held->acquired() ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    pause();  // killed while holding the claim
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  {
    // The inner block destroys this result before the child is killed, so it plays no part in the
    // last claim.
    tk::Result<tk::InstanceGuard> whileHeld = tk::InstanceGuard::claim(kInstanceName);
    EXPECT_FALSE(whileHeld->acquired());
  }
  // SIGKILL cannot be caught and runs no destructor, so the claim has to lapse with the process
  // itself.
  kill(child, SIGKILL);
  int status = 0;
  // Waiting makes sure the child is gone before the next claim; kill alone returns without waiting
  // for that.
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  tk::Result<tk::InstanceGuard> next = tk::InstanceGuard::claim(kInstanceName);
  EXPECT_TRUE(next->acquired());
}

TEST_F(RuntimeDir, ClaimThatCannotBeTakenIsRefusedWithAMessage) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer build checks every virtual call with a pipe of its own,
  // which a process without descriptors cannot make.
  GTEST_SKIP() << "needs a build without the sanitizers";
#endif
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // This has to precede the limit: with no descriptors allowed, dup2 would fail. Descriptors
    // already open keep working under the limit, so the message still gets through.
    dup2(err[1], 2);
    tk::HeadlessBackend backend({1024, 768, 32});
    backend.setExecutablePath((dir / "ampelwache").string());
    backend.setStopAt(5000);
    rlimit none{0, 0};
    setrlimit(RLIMIT_NOFILE, &none);  // no descriptor left for the claim
    // _exit hands RunProgram's result to the parent as the exit status and keeps the child from
    // running on into the remaining tests.
    _exit(RunProgram(backend));
  }
  // As long as the parent holds a write end, read would not report the end of the stream and the
  // loop below would hang.
  close(err[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  // The pipe is drained first, so a child with much to write cannot block on a full pipe while the
  // parent waits for it.
  waitpid(child, &status, 0);
  // This tells an exit from a death by signal; the exit status has a meaning only for the former.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0) << "a start without the claim must not look like a normal end";
  // rfind with position 0 tests for a prefix. The reason in the parentheses comes after it and is
  // left open.
  EXPECT_EQ(text.rfind("Ampelwache: die Sperre gegen eine zweite laufende Kopie kann nicht gesetzt werden (", 0), 0u)
      << "stderr: " << text;
  EXPECT_FALSE(std::filesystem::exists(dir / "Ampelwache.ini"));
}

TEST_F(RuntimeDir, UnreadableOwnPathIsRefusedWithAMessage) {
  tk::HeadlessBackend backend({1024, 768, 32});
  backend.setExecutablePathFails("GetModuleFileNameA ist mit Fehler 5 gescheitert");
  backend.setStopAt(5000);
  testing::internal::CaptureStderr();
  int rc = RunProgram(backend);
  std::string text = testing::internal::GetCapturedStderr();
  EXPECT_NE(rc, 0);
  // The backend's reason reaches the message, whatever was asked before.
  EXPECT_EQ(text,
            "Ampelwache: der eigene Pfad des Programms ist nicht lesbar, daher ist seine Profildatei nicht zu finden "
            "(GetModuleFileNameA ist mit Fehler 5 gescheitert)\n");
  EXPECT_FALSE(backend.windowOpen());
  EXPECT_TRUE(backend.messageBoxes().empty());
  // The relative path points to the working folder, where a profile would turn up if the program
  // went on without knowing its own path.
  EXPECT_FALSE(std::filesystem::exists("Ampelwache.ini")) << "a profile in the working folder";
  // The claim was given back.
  tk::Result<tk::InstanceGuard> next = tk::InstanceGuard::claim(kInstanceName);
  EXPECT_TRUE(next->acquired());
}

}  // namespace
