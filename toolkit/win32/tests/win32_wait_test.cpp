// Waiting: a deadline is never cut short, input ends a wait at once, and the
// machine's counter and version are read as the start-up checks them.
#include <gtest/gtest.h>

#include <thread>

#include "toolkit/system.h"
#include "toolkit/win32/tests/win32_test_support.h"

namespace {

class Deadlines : public ::testing::TestWithParam<double> {};

// Across the blocking part and the polled last 2 ms.
TEST_P(Deadlines, AWaitWithoutInputReturnsNoEarlierThanItsDeadline) {
  win32_test::OpenWindow w;
  const tk::Result<void> opened = w.open();
  ASSERT_TRUE(opened) << opened.error().what();
  for (int round = 0; round < 5; ++round) {
    int64_t deadline = w.backend.counter() + static_cast<int64_t>(GetParam() * w.backend.counterFrequency() / 1000);
    EXPECT_FALSE(w.backend.waitInput(deadline).has_value());
    EXPECT_GE(w.backend.counter(), deadline);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Deadlines, ::testing::Values(0.3, 1.9, 2.5, 7.0, 40.0), [](const auto& info) {
  return "Ms" + std::to_string(static_cast<int>(info.param * 10)) + "Tenths";
});

TEST(Waits, AKeyEndsAWaitForAFarDeadline) {
  win32_test::OpenWindow w;
  const tk::Result<void> opened = w.open();
  ASSERT_TRUE(opened) << opened.error().what();
  PostMessageA(w.backend.window(), WM_KEYDOWN, VK_SPACE, 1);
  int64_t distant = w.backend.counter() + 60 * w.backend.counterFrequency();
  std::optional<tk::InputEvent> e = w.backend.waitInput(distant);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->vk, VK_SPACE);
  EXPECT_LT(w.backend.counter(), distant);
}

// A wait ended by a key leaves its timer armed; the tick that comes later,
// while nobody waits, must not end the next wait before its deadline (nor
// leave one that never returns: the test would not end).
TEST(Waits, AStaleTickDoesNotCutTheNextWaitShort) {
  win32_test::OpenWindow w;
  const tk::Result<void> opened = w.open();
  ASSERT_TRUE(opened) << opened.error().what();
  const int64_t ms = w.backend.counterFrequency() / 1000;
  HWND window = w.backend.window();
  for (int64_t nextWaitMs : {1, 5, 30}) {
    // The key comes while the backend blocks on its timer for 40 ms.
    std::thread key([window] {
      Sleep(5);
      PostMessageA(window, WM_KEYDOWN, VK_SPACE, 1);
    });
    std::optional<tk::InputEvent> e = w.backend.waitInput(w.backend.counter() + 40 * ms);
    key.join();
    ASSERT_TRUE(e.has_value());
    Sleep(60);  // the timer armed for that wait fires now, unwaited for
    int64_t deadline = w.backend.counter() + nextWaitMs * ms;
    EXPECT_FALSE(w.backend.waitInput(deadline).has_value()) << nextWaitMs;
    EXPECT_GE(w.backend.counter(), deadline) << nextWaitMs;
  }
}

TEST(Waits, TheHighResolutionTimerIsUsedWhereTheSystemHasOne) {
  std::unique_ptr<tk::Win32Backend> started = win32_test::StartedBackend();
  tk::Win32Backend& backend = *started;
  EXPECT_TRUE(backend.highResolutionTimer());
}

TEST(Machine, CounterScreenVersionAndPathAsTheChecksReadThem) {
  std::unique_ptr<tk::Win32Backend> started = win32_test::StartedBackend();
  tk::Win32Backend& backend = *started;
  EXPECT_GT(backend.counterFrequency(), 0);
  int64_t a = backend.counter();
  EXPECT_GE(backend.counter(), a);
  tk::ScreenInfo s = backend.screen();
  EXPECT_EQ(s.width, 1024);
  EXPECT_EQ(s.height, 768);
  EXPECT_GE(s.bitsPerPixel, 24);
  tk::VersionInfo v = backend.version();
  EXPECT_TRUE(v.ok);
  EXPECT_EQ(v.platformId, 2u);  // the NT family
  tk::Result<std::string> own = backend.executablePath();
  ASSERT_TRUE(own) << own.error().what();
  std::string path = own.value();
  EXPECT_NE(path.find(":\\"), std::string::npos) << path;
  EXPECT_EQ(path.substr(path.size() - 15), "win32_tests.exe");
  std::string dir = tk::ExtractFilePath(path);
  EXPECT_EQ(dir, path.substr(0, path.size() - 15));
}

}  // namespace
