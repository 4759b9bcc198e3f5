// The way a frame goes to the screen where X Present cannot serve the
// window: the window surface, its frames unsynced, and the reason the
// machine check prints for it. Shown through SDL's dummy video driver, which
// gives a window no X window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/case_name.h"
#include "toolkit/sdl/sdl_present.h"

namespace {

struct PathCase {
  const char* name;
  tk::PresentPath path;
  const char* untied;
};

class PresenterChoice : public ::testing::TestWithParam<PathCase> {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_P(PresenterChoice, WithoutAnXWindowTheFramesGoUnsyncedToTheSurface) {
  const PathCase& c = GetParam();
  std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window(SDL_CreateWindow("p", 0, 0, 64, 32, 0),
                                                             &SDL_DestroyWindow);
  ASSERT_TRUE(window) << SDL_GetError();
  tk::Result<std::unique_ptr<tk::Presenter>> made = tk::MakePresenter(window.get(), 64, 32, c.path);
  ASSERT_TRUE(made.ok()) << made.error().what();
  tk::Presenter& presenter = *made.value();
  EXPECT_STREQ(presenter.name(), "window surface");
  EXPECT_EQ(presenter.untied(), c.untied);
  tk::Bitmap frame(64, 32);
  presenter.present(frame, tk::Rect{0, 0, 64, 32});
  std::optional<tk::FrameShown> shown = presenter.frameShown(presenter.lastFrame());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->timing, tk::FrameTiming::Unsynced);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PresenterChoice,
    ::testing::Values(PathCase{"best offered", tk::PresentPath::Automatic, "kein X Present: kein X-Fenster"},
                      PathCase{"window surface asked for", tk::PresentPath::WindowSurface,
                               "nur das Fenster, ohne Zeit des Bildwechsels"}),
    [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
