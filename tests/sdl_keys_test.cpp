// Key translation of the SDL backend: virtual-key codes, the text a key typed,
// repeats, keys SDL invents at focus loss, text that came without a key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "toolkit/sdl/sdl_keys.h"
#include "toolkit/types.h"

namespace {

using tk::InputEvent;

struct KeyCase {
  const char* what;
  SDL_Keycode key;
  SDL_Scancode scancode;
  int vk;
};

class VirtualKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeys, MapToThePlatformCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(tk::VkForKey(c.key, c.scancode), c.vk) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VirtualKeys,
    ::testing::Values(
        KeyCase{"a", SDLK_a, SDL_SCANCODE_A, 'A'}, KeyCase{"z", SDLK_z, SDL_SCANCODE_Z, 'Z'},
        // A German board: the key in the US Y position types z and is Z.
        KeyCase{"qwertz z", SDLK_z, SDL_SCANCODE_Y, 'Z'}, KeyCase{"qwertz y", SDLK_y, SDL_SCANCODE_Z, 'Y'},
        // A letter key whose layout gives no Latin letter still has its place.
        KeyCase{"letter position", 0x0444, SDL_SCANCODE_A, 'A'},
        KeyCase{"digit 1", SDLK_1, SDL_SCANCODE_1, '1'}, KeyCase{"digit 9", SDLK_9, SDL_SCANCODE_9, '9'},
        KeyCase{"digit 0", SDLK_0, SDL_SCANCODE_0, '0'},
        // AZERTY: the digit row types & but is still the digit.
        KeyCase{"azerty 1", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        KeyCase{"F1", SDLK_F1, SDL_SCANCODE_F1, tk::VK_F1}, KeyCase{"F12", SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        KeyCase{"F13", SDLK_F13, SDL_SCANCODE_F13, 0x7C},
        KeyCase{"left", SDLK_LEFT, SDL_SCANCODE_LEFT, tk::VK_LEFT}, KeyCase{"up", SDLK_UP, SDL_SCANCODE_UP, tk::VK_UP},
        KeyCase{"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, tk::VK_RIGHT},
        KeyCase{"down", SDLK_DOWN, SDL_SCANCODE_DOWN, tk::VK_DOWN},
        KeyCase{"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, KeyCase{"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        KeyCase{"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, KeyCase{"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        KeyCase{"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        KeyCase{"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, tk::VK_CONTROL},
        KeyCase{"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, tk::VK_CONTROL},
        KeyCase{"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, tk::VK_SHIFT},
        KeyCase{"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, tk::VK_SHIFT},
        KeyCase{"alt", SDLK_LALT, SDL_SCANCODE_LALT, tk::VK_MENU}, KeyCase{"alt gr", SDLK_RALT, SDL_SCANCODE_RALT, tk::VK_MENU},
        KeyCase{"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        KeyCase{"german o umlaut", 0xF6, SDL_SCANCODE_SEMICOLON, 0xBA},
        KeyCase{"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0xBB}, KeyCase{"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},
        KeyCase{"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD}, KeyCase{"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0xBE},
        KeyCase{"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, 0xBF}, KeyCase{"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0xC0},
        KeyCase{"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0xDB},
        KeyCase{"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0xDC},
        KeyCase{"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0xDD},
        KeyCase{"apostrophe", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE},
        KeyCase{"less-than key", SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
        KeyCase{"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60}, KeyCase{"keypad 7", SDLK_KP_7, SDL_SCANCODE_KP_7, 0x67},
        KeyCase{"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E},
        KeyCase{"unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, tk::VK_OEM_CLEAR_UNKNOWN}),
    [](const auto& info) { return CaseName(info.param.what); });

struct StateCase {
  const char* what;
  SDL_Scancode held;
  int vk;
  bool counts;
};

class KeyStateNames : public ::testing::TestWithParam<StateCase> {};

TEST_P(KeyStateNames, TellLeftAndRightApart) {
  const StateCase& c = GetParam();
  EXPECT_EQ(tk::ScancodeIsVk(c.held, c.vk), c.counts) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyStateNames,
    ::testing::Values(StateCase{"left ctrl is left", SDL_SCANCODE_LCTRL, tk::VK_LCONTROL, true},
                      StateCase{"right ctrl is not left", SDL_SCANCODE_RCTRL, tk::VK_LCONTROL, false},
                      StateCase{"right ctrl is right", SDL_SCANCODE_RCTRL, tk::VK_RCONTROL, true},
                      StateCase{"left ctrl is not right", SDL_SCANCODE_LCTRL, tk::VK_RCONTROL, false},
                      StateCase{"either ctrl is ctrl", SDL_SCANCODE_RCTRL, tk::VK_CONTROL, true},
                      StateCase{"right shift is not left", SDL_SCANCODE_RSHIFT, tk::VK_LSHIFT, false},
                      StateCase{"right shift is shift", SDL_SCANCODE_RSHIFT, tk::VK_SHIFT, true},
                      StateCase{"escape", SDL_SCANCODE_ESCAPE, tk::VK_ESCAPE, true},
                      StateCase{"escape is not ctrl", SDL_SCANCODE_ESCAPE, tk::VK_CONTROL, false}),
    [](const auto& info) { return CaseName(info.param.what); });

// --- Event sequences ---

SDL_Event Key(Uint32 type, SDL_Scancode s, SDL_Keycode k, bool repeat = false) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.key.keysym.scancode = s;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
SDL_Event Down(SDL_Scancode s, SDL_Keycode k, bool repeat = false) { return Key(SDL_KEYDOWN, s, k, repeat); }
SDL_Event Up(SDL_Scancode s, SDL_Keycode k) { return Key(SDL_KEYUP, s, k); }
SDL_Event Text(const char* utf8) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}
SDL_Event Window(Uint8 what) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// One expected event: kind, code, repeat flag, text (key-ups only).
struct Out {
  InputEvent::Kind kind;
  int vk;
  bool repeat;
  std::string typed;
};

struct SequenceCase {
  const char* what;
  std::vector<SDL_Event> in;
  std::vector<Out> out;
};

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, TranslateAsThePlatformWould) {
  const SequenceCase& c = GetParam();
  tk::KeyEventTranslator t;
  for (const SDL_Event& e : c.in) t.feed(e);
  std::vector<InputEvent> got;
  while (auto e = t.take()) got.push_back(*e);
  ASSERT_EQ(got.size(), c.out.size()) << c.what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, c.out[i].kind) << c.what << " #" << i;
    EXPECT_EQ(got[i].vk, c.out[i].vk) << c.what << " #" << i;
    EXPECT_EQ(got[i].repeat, c.out[i].repeat) << c.what << " #" << i;
    EXPECT_EQ(got[i].typed, c.out[i].typed) << c.what << " #" << i;
  }
}

constexpr auto D = InputEvent::KeyDown;
constexpr auto U = InputEvent::KeyUp;

INSTANTIATE_TEST_SUITE_P(
    Table, Sequences,
    ::testing::Values(
        SequenceCase{"a letter types on its key-up",
                     {Down(SDL_SCANCODE_A, SDLK_a), Text("a"), Up(SDL_SCANCODE_A, SDLK_a)},
                     {{D, 'A', false, ""}, {U, 'A', false, "a"}}},
        SequenceCase{"shifted letter: shift types nothing, the letter its capital",
                     {Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Down(SDL_SCANCODE_A, SDLK_a), Text("A"),
                      Up(SDL_SCANCODE_A, SDLK_a), Up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)},
                     {{D, tk::VK_SHIFT, false, ""}, {D, 'A', false, ""}, {U, 'A', false, "A"},
                      {U, tk::VK_SHIFT, false, ""}}},
        SequenceCase{"umlaut becomes its Windows-1252 byte",
                     {Down(SDL_SCANCODE_APOSTROPHE, 0xE4), Text("\xC3\xA4"), Up(SDL_SCANCODE_APOSTROPHE, 0xE4)},
                     {{D, 0xDE, false, ""}, {U, 0xDE, false, "\xE4"}}},
        SequenceCase{"euro sign is 0x80 in the code page",
                     {Down(SDL_SCANCODE_E, SDLK_e), Text("\xE2\x82\xAC"), Up(SDL_SCANCODE_E, SDLK_e)},
                     {{D, 'E', false, ""}, {U, 'E', false, "\x80"}}},
        SequenceCase{"a character outside the code page types nothing",
                     {Down(SDL_SCANCODE_A, SDLK_a), Text("\xD0\xB4"), Up(SDL_SCANCODE_A, SDLK_a)},
                     {{D, 'A', false, ""}, {U, 'A', false, ""}}},
        SequenceCase{"text without a key of its own is a packet key down and up",
                     {Text("\xC3\xA4")},
                     {{D, tk::VK_PACKET, false, ""}, {U, tk::VK_PACKET, false, "\xE4"}}},
        SequenceCase{"text after a key already released is a packet of its own",
                     {Down(SDL_SCANCODE_B, SDLK_b), Text("b"), Up(SDL_SCANCODE_B, SDLK_b), Text("\xC3\xB6")},
                     {{D, 'B', false, ""}, {U, 'B', false, "b"}, {D, tk::VK_PACKET, false, ""},
                      {U, tk::VK_PACKET, false, "\xF6"}}},
        SequenceCase{"text while only a modifier is held belongs to no key",
                     {Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Text("\xC3\x84"), Up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)},
                     {{D, tk::VK_SHIFT, false, ""}, {D, tk::VK_PACKET, false, ""}, {U, tk::VK_PACKET, false, "\xC4"},
                      {U, tk::VK_SHIFT, false, ""}}},
        SequenceCase{"ctrl keys: both VK_CONTROL, no text",
                     {Down(SDL_SCANCODE_LCTRL, SDLK_LCTRL), Down(SDL_SCANCODE_RCTRL, SDLK_RCTRL),
                      Up(SDL_SCANCODE_LCTRL, SDLK_LCTRL), Up(SDL_SCANCODE_RCTRL, SDLK_RCTRL)},
                     {{D, tk::VK_CONTROL, false, ""}, {D, tk::VK_CONTROL, false, ""}, {U, tk::VK_CONTROL, false, ""},
                      {U, tk::VK_CONTROL, false, ""}}},
        SequenceCase{"repeats are flagged and do not pile up text",
                     {Down(SDL_SCANCODE_X, SDLK_x), Text("x"), Down(SDL_SCANCODE_X, SDLK_x, true), Text("x"),
                      Down(SDL_SCANCODE_X, SDLK_x, true), Text("x"), Up(SDL_SCANCODE_X, SDLK_x)},
                     {{D, 'X', false, ""}, {D, 'X', true, ""}, {D, 'X', true, ""}, {U, 'X', false, "x"}}},
        SequenceCase{"a dead key types nothing and leaves nothing for the next key",
                     {Down(SDL_SCANCODE_GRAVE, SDLK_CARET), Up(SDL_SCANCODE_GRAVE, SDLK_CARET),
                      Down(SDL_SCANCODE_A, SDLK_a), Text("\xC3\xA2"), Up(SDL_SCANCODE_A, SDLK_a),
                      Down(SDL_SCANCODE_S, SDLK_s), Up(SDL_SCANCODE_S, SDLK_s)},
                     {{D, 0xC0, false, ""}, {U, 0xC0, false, ""}, {D, 'A', false, ""}, {U, 'A', false, "\xE2"},
                      {D, 'S', false, ""}, {U, 'S', false, ""}}},
        SequenceCase{"overlapping keys keep their own text",
                     {Down(SDL_SCANCODE_A, SDLK_a), Text("a"), Down(SDL_SCANCODE_S, SDLK_s), Text("s"),
                      Up(SDL_SCANCODE_A, SDLK_a), Up(SDL_SCANCODE_S, SDLK_s)},
                     {{D, 'A', false, ""}, {D, 'S', false, ""}, {U, 'A', false, "a"}, {U, 'S', false, "s"}}},
        SequenceCase{"a new press types afresh",
                     {Down(SDL_SCANCODE_A, SDLK_a), Text("a"), Up(SDL_SCANCODE_A, SDLK_a),
                      Down(SDL_SCANCODE_A, SDLK_a), Up(SDL_SCANCODE_A, SDLK_a)},
                     {{D, 'A', false, ""}, {U, 'A', false, "a"}, {D, 'A', false, ""}, {U, 'A', false, ""}}},
        SequenceCase{"a key-up without its key-down",
                     {Up(SDL_SCANCODE_RETURN, SDLK_RETURN)},
                     {{U, 13, false, ""}}}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(FocusLoss, MadeUpKeyUpsAreDroppedAndForgotten) {
  tk::KeyEventTranslator t;
  t.feed(Down(SDL_SCANCODE_A, SDLK_a));
  t.feed(Text("a"));
  t.feed(Up(SDL_SCANCODE_A, SDLK_a), /*focusLossRelease=*/true);
  // The next press of the same key must not find the old text.
  t.feed(Down(SDL_SCANCODE_A, SDLK_a));
  t.feed(Up(SDL_SCANCODE_A, SDLK_a));
  std::vector<InputEvent> got;
  while (auto e = t.take()) got.push_back(*e);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, D);
  EXPECT_EQ(got[1].kind, D);
  EXPECT_EQ(got[2].kind, U);
  EXPECT_EQ(got[2].typed, "");
}

TEST(FocusLoss, PostedEventsKeepTheirPlaceInTheQueue) {
  tk::KeyEventTranslator t;
  t.feed(Down(SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  t.post(InputEvent{InputEvent::Terminate, 0, false, {}});
  t.feed(Up(SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  std::vector<InputEvent::Kind> kinds;
  while (auto e = t.take()) kinds.push_back(e->kind);
  EXPECT_EQ(kinds, (std::vector<InputEvent::Kind>{D, InputEvent::Terminate, U}));
}

struct FollowingCase {
  const char* what;
  std::vector<SDL_Event> following;
  bool madeUp;
};

class FocusLossReleases : public ::testing::TestWithParam<FollowingCase> {};

TEST_P(FocusLossReleases, AreTheKeyUpsRightBeforeFocusLost) {
  const FollowingCase& c = GetParam();
  EXPECT_EQ(tk::IsFocusLossRelease(c.following), c.madeUp) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FocusLossReleases,
    ::testing::Values(
        FollowingCase{"nothing follows", {}, false},
        FollowingCase{"focus lost next", {Window(SDL_WINDOWEVENT_FOCUS_LOST)}, true},
        FollowingCase{"more made-up key-ups, then focus lost",
                      {Up(SDL_SCANCODE_RCTRL, SDLK_RCTRL), Up(SDL_SCANCODE_A, SDLK_a), Window(SDL_WINDOWEVENT_FOCUS_LOST)},
                      true},
        FollowingCase{"a key-down in between: a real release",
                      {Down(SDL_SCANCODE_A, SDLK_a), Window(SDL_WINDOWEVENT_FOCUS_LOST)}, false},
        FollowingCase{"text in between: a real release", {Text("a"), Window(SDL_WINDOWEVENT_FOCUS_LOST)}, false},
        FollowingCase{"another window event first", {Window(SDL_WINDOWEVENT_EXPOSED), Window(SDL_WINDOWEVENT_FOCUS_LOST)},
                      false},
        FollowingCase{"focus gained is no loss", {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, false}),
    [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
