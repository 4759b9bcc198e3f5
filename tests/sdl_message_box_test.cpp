// The backend's message box answers like a dialog's OK button: the release of
// Return, Enter, Space or Escape pressed while it is up, or a click that
// starts and ends on the button; a key held from before the box (the Return
// that led to it) does not close it. Shown through SDL's dummy video driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "toolkit/sdl/sdl_message_box.h"
#include "toolkit/sdl/sdl_text.h"

namespace {

struct Step {
  Uint32 type;            // SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP
  SDL_Scancode key;       // for keys
  bool onButton = false;  // for clicks: on the OK button or beside it
};

struct AnswerCase {
  const char* what;
  std::vector<Step> steps;
  bool answered;
};

class Answers : public ::testing::TestWithParam<AnswerCase> {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_P(Answers, OnlyAChosenOkClosesTheBox) {
  const AnswerCase& c = GetParam();
  tk::SdlTextRenderer text;
  tk::Result<std::unique_ptr<tk::SdlMessageBox>> opened =
      tk::SdlMessageBox::open(text, "ampelwache", "Farbtiefe muss mindestens 24 Bit betragen", nullptr);
  ASSERT_TRUE(opened) << opened.error().what();
  tk::SdlMessageBox& box = *opened.value();
  SDL_Window* window = box.window();
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  for (const Step& s : c.steps) {
    SDL_Event e{};
    e.type = s.type;
    if (s.type == SDL_KEYDOWN || s.type == SDL_KEYUP) {
      e.key.windowID = SDL_GetWindowID(window);
      e.key.keysym.scancode = s.key;
    } else {
      e.button.windowID = SDL_GetWindowID(window);
      e.button.button = SDL_BUTTON_LEFT;
      // The button sits in the middle of the bottom strip.
      e.button.x = s.onButton ? w / 2 : 4;
      e.button.y = s.onButton ? h - 25 : 4;
    }
    EXPECT_TRUE(box.take(e)) << c.what;
  }
  EXPECT_EQ(box.answered(), c.answered) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(
        AnswerCase{"Return pressed and released", {{SDL_KEYDOWN, SDL_SCANCODE_RETURN}, {SDL_KEYUP, SDL_SCANCODE_RETURN}}, true},
        AnswerCase{"keypad Enter", {{SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER}, {SDL_KEYUP, SDL_SCANCODE_KP_ENTER}}, true},
        AnswerCase{"Space", {{SDL_KEYDOWN, SDL_SCANCODE_SPACE}, {SDL_KEYUP, SDL_SCANCODE_SPACE}}, true},
        AnswerCase{"Escape", {{SDL_KEYDOWN, SDL_SCANCODE_ESCAPE}, {SDL_KEYUP, SDL_SCANCODE_ESCAPE}}, true},
        AnswerCase{"Return pressed, not yet released", {{SDL_KEYDOWN, SDL_SCANCODE_RETURN}}, false},
        AnswerCase{"the release of a Return held from before", {{SDL_KEYUP, SDL_SCANCODE_RETURN}}, false},
        AnswerCase{"Return pressed, Space released", {{SDL_KEYDOWN, SDL_SCANCODE_RETURN}, {SDL_KEYUP, SDL_SCANCODE_SPACE}}, false},
        AnswerCase{"a letter", {{SDL_KEYDOWN, SDL_SCANCODE_A}, {SDL_KEYUP, SDL_SCANCODE_A}}, false},
        AnswerCase{"a click on OK", {{SDL_MOUSEBUTTONDOWN, {}, true}, {SDL_MOUSEBUTTONUP, {}, true}}, true},
        AnswerCase{"a click beside OK", {{SDL_MOUSEBUTTONDOWN, {}, false}, {SDL_MOUSEBUTTONUP, {}, false}}, false},
        AnswerCase{"pressed on OK, released beside it", {{SDL_MOUSEBUTTONDOWN, {}, true}, {SDL_MOUSEBUTTONUP, {}, false}}, false}),
    [](const auto& info) { return CaseName(info.param.what); });

// Without SDL's video there is no window for the box: it says so, so that
// the backend falls back to SDL's own box.
TEST(BoxWithoutVideo, SaysItsWindowCannotBeOpened) {
  // A driver SDL does not have, so its window cannot start the video itself.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
  tk::SdlTextRenderer text;
  tk::Result<std::unique_ptr<tk::SdlMessageBox>> opened = tk::SdlMessageBox::open(text, "ampelwache", "Text", nullptr);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  ASSERT_FALSE(opened);
  const std::string why = opened.error().what();
  EXPECT_EQ(why.rfind("das Meldungsfenster lässt sich nicht öffnen (SDL: ", 0), 0u) << why;
}

}  // namespace
