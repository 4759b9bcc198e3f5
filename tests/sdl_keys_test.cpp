// Key translation of the SDL backend: virtual-key codes, the text a key typed,
// repeats, keys SDL invents at focus loss, text that came without a key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "tests/case_name.h"
#include "toolkit/sdl/sdl_keys.h"
#include "toolkit/sdl/x11_keys.h"
#include "toolkit/types.h"

namespace {

using tk::InputEvent;

// The keycode depends on the layout and the scancode on the position, and neither alone settles
// the result. On a German board the keycode decides ('Z' from the US Y position), on AZERTY's
// digit row the scancode does ('1' although the key types &).
struct KeyCase {
  // Shown when a check fails, and also turned into the test's name by CaseName. gtest wants names
  // unique within one table, so two rows must not share this text.
  const char* what;
  // For character keys SDL uses the Unicode code point as keycode, so letters without an SDLK name
  // stand as numbers: 0xF6 is ö, 0x0444 the Cyrillic ф.
  SDL_Keycode key;
  SDL_Scancode scancode;
  // A plain int, so that a row can give a character ('A'), a tk constant or the bare Windows code.
  int vk;
};

class VirtualKeys : public ::testing::TestWithParam<KeyCase> {};

// The NumLock argument is left to its default here. The keypad rows fix what that default means:
// keypad 7 has to come out as 0x67, its digit face, and not as VK_HOME.
TEST_P(VirtualKeys, MapToThePlatformCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(tk::VkForKey(c.key, c.scancode), c.vk) << c.what;
}

// A Latin letter in the keycode wins over the position; without one the position decides.
// Punctuation goes by position: SDLK_SEMICOLON and 0xF6 on the same scancode both give 0xBA. Left
// and right modifiers fold into one code. Two rows guard against plain offset arithmetic: SDL
// numbers the 0 key after 9, while '0' comes before '1', and its scancodes jump between F12 and
// F13, while the expected codes run on from 0x7B to 0x7C.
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

// The keypad's digit and decimal keys: their typing code when they type, else
// the cursor key printed beneath the digit.
struct KeypadCase {
  SDL_Scancode scancode;
  SDL_Keycode key;
  // Expected with NumLock on. For the digits it is 0x60 plus the digit, so keypad 4 is 0x64.
  int digitVk;
  // Expected with NumLock off. A key with a single face repeats digitVk here.
  int cursorVk;
};

class KeypadFaces : public ::testing::TestWithParam<KeypadCase> {};

// Both answers come from the same keycode and scancode; only the third argument changes. SDL
// reports SDLK_KP_4 whatever the NumLock state, so the keycode cannot tell the faces apart.
TEST_P(KeypadFaces, DigitWithNumLockCursorKeyWithout) {
  const KeypadCase& c = GetParam();
  EXPECT_EQ(tk::VkForKey(c.key, c.scancode, true), c.digitVk);
  EXPECT_EQ(tk::VkForKey(c.key, c.scancode, false), c.cursorVk);
}

// Keypad 5 has no arrow beneath it and gives VK_CLEAR. The last two rows are keys outside the
// keypad: the real Left arrow and the 4 of the digit row must not react to NumLock, although they
// share a code or a digit with keypad 4.
INSTANTIATE_TEST_SUITE_P(
    Table, KeypadFaces,
    ::testing::Values(KeypadCase{SDL_SCANCODE_KP_4, SDLK_KP_4, 0x64, tk::VK_LEFT},
                      KeypadCase{SDL_SCANCODE_KP_6, SDLK_KP_6, 0x66, tk::VK_RIGHT},
                      KeypadCase{SDL_SCANCODE_KP_8, SDLK_KP_8, 0x68, tk::VK_UP},
                      KeypadCase{SDL_SCANCODE_KP_2, SDLK_KP_2, 0x62, tk::VK_DOWN},
                      KeypadCase{SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67, tk::VK_HOME},
                      KeypadCase{SDL_SCANCODE_KP_9, SDLK_KP_9, 0x69, tk::VK_PRIOR},
                      KeypadCase{SDL_SCANCODE_KP_1, SDLK_KP_1, 0x61, tk::VK_END},
                      KeypadCase{SDL_SCANCODE_KP_3, SDLK_KP_3, 0x63, tk::VK_NEXT},
                      KeypadCase{SDL_SCANCODE_KP_5, SDLK_KP_5, 0x65, tk::VK_CLEAR},
                      KeypadCase{SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60, tk::VK_INSERT},
                      KeypadCase{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x6E, tk::VK_DELETE},
                      // Keys without a second face keep their code either way.
                      KeypadCase{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0x6B, 0x6B},
                      KeypadCase{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13, 13},
                      KeypadCase{SDL_SCANCODE_LEFT, SDLK_LEFT, tk::VK_LEFT, tk::VK_LEFT},
                      KeypadCase{SDL_SCANCODE_4, SDLK_4, '4', '4'}),
    [](const auto& info) {
      // These cases carry no text of their own, so SDL's name for the scancode serves. The number
      // after it keeps the test names distinct whatever CaseName makes of signs like the + in
      // "Keypad +"; no scancode occurs twice in the table.
      return CaseName(std::string(SDL_GetScancodeName(info.param.scancode)) + " " +
                      std::to_string(info.param.scancode));
    });

// What a keysym types, as the platform's key translation gives it.
struct KeysymCase {
  const char* what;
  // An X11 keysym. For Latin-1 characters its value is the character code (XK_adiaeresis is 0xE4),
  // for others it is not (XK_scaron is 0x1B9), so the value cannot simply be cut down to a byte. 0
  // is X's "no symbol".
  uint32_t keysym;
  bool control;
  // Windows-1252 bytes, not UTF-8: ä is the single byte E4. An empty string means that the key
  // types nothing.
  std::string text;
};

class KeysymTexts : public ::testing::TestWithParam<KeysymCase> {};

TEST_P(KeysymTexts, AreTheCodePageBytes) {
  const KeysymCase& c = GetParam();
  EXPECT_EQ(tk::KeysymText(c.keysym, c.control), c.text) << c.what;
}

// With Ctrl a Latin letter gives its low five bits, the same for small and capital: 'a' is 0x61
// and gives 0x01, 'Z' is 0x5A and gives 0x1A. Ctrl with a digit or an umlaut gives nothing, while
// space stays a space. Without Ctrl, keysyms that name no character (arrows, Shift, F1, dead keys)
// give an empty text, and so does a character the code page lacks.
INSTANTIATE_TEST_SUITE_P(
    Table, KeysymTexts,
    ::testing::Values(KeysymCase{"small letter", XK_a, false, "a"}, KeysymCase{"capital letter", XK_A, false, "A"},
                      KeysymCase{"digit", XK_1, false, "1"}, KeysymCase{"exclamation mark", XK_exclam, false, "!"},
                      KeysymCase{"at sign", XK_at, false, "@"},
                      KeysymCase{"a with diaeresis", XK_adiaeresis, false, "\xE4"},
                      KeysymCase{"capital o with diaeresis", XK_Odiaeresis, false, "\xD6"},
                      KeysymCase{"sharp s", XK_ssharp, false, "\xDF"},
                      KeysymCase{"euro sign", XK_EuroSign, false, "\x80"},
                      KeysymCase{"s with caron", XK_scaron, false, "\x9A"},
                      KeysymCase{"middle dot", XK_periodcentered, false, "\xB7"},
                      KeysymCase{"space", XK_space, false, " "},
                      KeysymCase{"keypad digit", XK_KP_4, false, "4"},
                      KeysymCase{"keypad decimal", XK_KP_Decimal, false, "."},
                      KeysymCase{"keypad separator", XK_KP_Separator, false, ","},
                      KeysymCase{"keypad left", XK_KP_Left, false, ""}, KeysymCase{"left", XK_Left, false, ""},
                      KeysymCase{"shift", XK_Shift_L, false, ""}, KeysymCase{"F1", XK_F1, false, ""},
                      KeysymCase{"dead circumflex", XK_dead_circumflex, false, ""},
                      KeysymCase{"dead acute", XK_dead_acute, false, ""},
                      KeysymCase{"outside the code page", XK_Cyrillic_de, false, ""},
                      KeysymCase{"no symbol", 0, false, ""},
                      KeysymCase{"ctrl and a letter", XK_a, true, "\x01"},
                      KeysymCase{"ctrl and a capital", XK_Z, true, "\x1A"},
                      KeysymCase{"ctrl and a digit", XK_1, true, ""},
                      KeysymCase{"ctrl and an umlaut", XK_adiaeresis, true, ""},
                      KeysymCase{"ctrl and space", XK_space, true, " "}),
    [](const auto& info) { return CaseName(info.param.what); });

struct KeypadKeysymCase {
  uint32_t keysym;
  // Three answers: true for the digit or decimal face, false for the cursor face, and nullopt when
  // the keysym says nothing about a keypad face. A caller must not read nullopt as false, or a
  // letter would count as a cursor key.
  std::optional<bool> digit;
};

class KeypadKeysyms : public ::testing::TestWithParam<KeypadKeysymCase> {};

// Compares the optionals themselves, so an empty answer and false are a mismatch.
TEST_P(KeypadKeysyms, TellTheDigitFaceFromTheCursorFace) {
  EXPECT_EQ(tk::KeysymIsKeypadDigit(GetParam().keysym), GetParam().digit);
}

// X has separate keysyms for the two Left keys: XK_KP_Left is the cursor face of keypad 4, XK_Left
// the arrow key, which has no faces. The plain digit XK_4 still counts as a digit face. The cases
// are named by the keysym's number, so XK_4 (0x34) becomes 52.
INSTANTIATE_TEST_SUITE_P(
    Table, KeypadKeysyms,
    ::testing::Values(KeypadKeysymCase{XK_KP_0, true}, KeypadKeysymCase{XK_KP_9, true},
                      KeypadKeysymCase{XK_KP_Decimal, true}, KeypadKeysymCase{XK_KP_Separator, true},
                      KeypadKeysymCase{XK_4, true}, KeypadKeysymCase{XK_KP_Left, false},
                      KeypadKeysymCase{XK_KP_Home, false}, KeypadKeysymCase{XK_KP_Begin, false},
                      KeypadKeysymCase{XK_KP_Insert, false}, KeypadKeysymCase{XK_KP_Delete, false},
                      KeypadKeysymCase{XK_Left, std::nullopt}, KeypadKeysymCase{XK_a, std::nullopt}),
    [](const auto& info) { return CaseName(std::to_string(info.param.keysym)); });

// The reverse question to VkForKey: whether a held key counts as the code a caller asks about.
// Here left and right matter, which VkForKey folds together.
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

// One scancode can answer to two codes: the right Ctrl counts as VK_RCONTROL and as VK_CONTROL,
// but not as VK_LCONTROL. A comparison with VkForKey's single result would miss the sided codes.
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

SDL_Event Key(Uint32 type, SDL_Scancode s, SDL_Keycode k, bool repeat = false, Uint16 mod = KMOD_NONE) {
  SDL_Event e;
  // SDL_Event is a union, so the whole of it is cleared, not just the key part. Fields not set
  // below, such as the timestamp and the window, are then 0 and the same in each run.
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.key.keysym.scancode = s;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
// Carries no modifiers, so by SDL's flag NumLock is off. Where a sequence feeds a keypad key this
// way and still expects its digit, the server's reading must have overruled the flag.
SDL_Event Down(SDL_Scancode s, SDL_Keycode k, bool repeat = false) { return Key(SDL_KEYDOWN, s, k, repeat); }
SDL_Event Up(SDL_Scancode s, SDL_Keycode k) { return Key(SDL_KEYUP, s, k); }
// SDL's own modifier state on the event (its NumLock flag).
SDL_Event DownMod(SDL_Scancode s, SDL_Keycode k, Uint16 mod) { return Key(SDL_KEYDOWN, s, k, false, mod); }
SDL_Event UpMod(SDL_Scancode s, SDL_Keycode k, Uint16 mod) { return Key(SDL_KEYUP, s, k, false, mod); }
// Stands in the sequences for the X server's reading of the key event that
// follows (fed to the translator as such, not as an SDL event).
SDL_Event Server(bool press, uint32_t keysym, bool control = false) {
  // A user event serves as a plain container: code holds the keysym, windowID the press flag and
  // timestamp the Ctrl flag. Feed unpacks the same three fields, so both must change together.
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_USEREVENT;
  // The field is signed; Feed casts back to uint32_t, which restores the keysym unchanged.
  e.user.code = static_cast<Sint32>(keysym);
  e.user.windowID = press ? 1 : 0;
  e.user.timestamp = control ? 1 : 0;
  return e;
}
SDL_Event Press(uint32_t keysym, bool control = false) { return Server(true, keysym, control); }
SDL_Event Release(uint32_t keysym, bool control = false) { return Server(false, keysym, control); }
// Keeps the order the translator relies on: first the server's reading, then keyQueued, which ties
// the reading to the key event, then feed, which uses it. Each key event is queued and delivered
// at once here, so a queued event that never arrives needs the separate ServerReadings test.
void Feed(tk::KeyEventTranslator& t, const SDL_Event& e) {
  if (e.type == SDL_USEREVENT) {
    t.serverKey(tk::ServerKey{e.user.windowID != 0, static_cast<uint32_t>(e.user.code), e.user.timestamp != 0});
    return;
  }
  // SDL queues its key event as it takes it in, then it is delivered.
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) t.keyQueued(e.key);
  t.feed(e);
}
SDL_Event Text(const char* utf8) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the buffer holds. As the event was cleared before, a
  // terminating zero is left even when the text fills the rest; longer text is cut off.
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
  // The text sits on the key-up because that is where the translator hands it out. For a key-down
  // the tables expect it empty, even when SDL delivered the text right after the press.
  std::string typed;
};

struct SequenceCase {
  const char* what;
  // SDL events mixed with server readings from Press and Release. A reading must stand directly
  // before the key event it describes, because Feed hands them over in list order.
  std::vector<SDL_Event> in;
  // Need not be as long as the input. Text for a held key and server readings add no event of
  // their own, while a text without a key adds two, a VK_PACKET down and up.
  std::vector<Out> out;
};

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, TranslateAsThePlatformWould) {
  const SequenceCase& c = GetParam();
  // A new translator for each case, since it remembers held keys, their text and pending readings
  // between events.
  tk::KeyEventTranslator t;
  // The whole input goes in before anything is taken out, so the translator has to store its
  // results in order.
  for (const SDL_Event& e : c.in) Feed(t, e);
  std::vector<InputEvent> got;
  while (auto e = t.take()) got.push_back(*e);
  // Must stop the test on a mismatch: the loop below indexes the expected list with the size of
  // the actual one and would run past its end.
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

// The key-up's text comes from the server's reading of the release if there is one, else from the
// text that followed the press. With Shift let go early, the press of 1 brought "!", but the
// release reads XK_1, so "1" goes out. With readings for the release of A only, A gives "a" and B,
// which had no text, gives "". A reading counts only for its own direction: a Press before a
// key-up is ignored and the press's text "1" stands. Three repeated texts "x" still give a single
// "x".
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
        // With the server's reading of each key event: the key-up types what
        // the key gives with the modifiers of the release.
        SequenceCase{"shift let go before the key: the release types the unshifted character",
                     {Press(XK_Shift_L), Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Press(XK_exclam),
                      Down(SDL_SCANCODE_1, SDLK_1), Text("!"), Release(XK_Shift_L), Up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT),
                      Release(XK_1), Up(SDL_SCANCODE_1, SDLK_1)},
                     {{D, tk::VK_SHIFT, false, ""}, {D, '1', false, ""}, {U, tk::VK_SHIFT, false, ""},
                      {U, '1', false, "1"}}},
        SequenceCase{"shift pressed after the key: the release types the shifted character",
                     {Press(XK_1), Down(SDL_SCANCODE_1, SDLK_1), Text("1"), Press(XK_Shift_L),
                      Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Release(XK_exclam), Up(SDL_SCANCODE_1, SDLK_1)},
                     {{D, '1', false, ""}, {D, tk::VK_SHIFT, false, ""}, {U, '1', false, "!"}}},
        SequenceCase{"ctrl held at the release: a letter gives its control byte",
                     {Press(XK_a), Down(SDL_SCANCODE_A, SDLK_a), Text("a"), Release(XK_a, true),
                      Up(SDL_SCANCODE_A, SDLK_a)},
                     {{D, 'A', false, ""}, {U, 'A', false, "\x01"}}},
        SequenceCase{"a dead key's release types nothing; the next key types itself",
                     {Press(XK_dead_circumflex), Down(SDL_SCANCODE_GRAVE, SDLK_CARET), Release(XK_dead_circumflex),
                      Up(SDL_SCANCODE_GRAVE, SDLK_CARET), Press(XK_a), Down(SDL_SCANCODE_A, SDLK_a), Text("\xC3\xA2"),
                      Release(XK_a), Up(SDL_SCANCODE_A, SDLK_a)},
                     {{D, 0xC0, false, ""}, {U, 0xC0, false, ""}, {D, 'A', false, ""}, {U, 'A', false, "a"}}},
        SequenceCase{"keypad 4 giving its cursor keysym is the Left arrow and types nothing",
                     {Press(XK_KP_Left), Down(SDL_SCANCODE_KP_4, SDLK_KP_4), Release(XK_KP_Left),
                      Up(SDL_SCANCODE_KP_4, SDLK_KP_4)},
                     {{D, tk::VK_LEFT, false, ""}, {U, tk::VK_LEFT, false, ""}}},
        SequenceCase{"keypad 4 giving its digit keysym types the digit",
                     {Press(XK_KP_4), Down(SDL_SCANCODE_KP_4, SDLK_KP_4), Text("4"), Release(XK_KP_4),
                      Up(SDL_SCANCODE_KP_4, SDLK_KP_4)},
                     {{D, 0x64, false, ""}, {U, 0x64, false, "4"}}},
        SequenceCase{"keypad 8 and 2 with NumLock off are Up and Down",
                     {Press(XK_KP_Up), Down(SDL_SCANCODE_KP_8, SDLK_KP_8), Release(XK_KP_Up),
                      Up(SDL_SCANCODE_KP_8, SDLK_KP_8), Press(XK_KP_Down), Down(SDL_SCANCODE_KP_2, SDLK_KP_2),
                      Release(XK_KP_Down), Up(SDL_SCANCODE_KP_2, SDLK_KP_2)},
                     {{D, tk::VK_UP, false, ""}, {U, tk::VK_UP, false, ""}, {D, tk::VK_DOWN, false, ""},
                      {U, tk::VK_DOWN, false, ""}}},
        // Without the server's reading: SDL's NumLock flag, and the press's text.
        SequenceCase{"keypad without the server's reading, NumLock off: the Left arrow",
                     {DownMod(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE), UpMod(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE)},
                     {{D, tk::VK_LEFT, false, ""}, {U, tk::VK_LEFT, false, ""}}},
        SequenceCase{"keypad without the server's reading, NumLock on: the digit",
                     {DownMod(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM), Text("4"),
                      UpMod(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM)},
                     {{D, 0x64, false, ""}, {U, 0x64, false, "4"}}},
        SequenceCase{"a reading of the press is not taken for a release",
                     {Press(XK_exclam), Down(SDL_SCANCODE_1, SDLK_1), Text("1"), Press(XK_exclam),
                      Up(SDL_SCANCODE_1, SDLK_1)},
                     {{D, '1', false, ""}, {U, '1', false, "1"}}},
        SequenceCase{"a reading serves one key event only",
                     {Down(SDL_SCANCODE_A, SDLK_a), Down(SDL_SCANCODE_B, SDLK_b), Release(XK_a),
                      Up(SDL_SCANCODE_A, SDLK_a), Up(SDL_SCANCODE_B, SDLK_b)},
                     {{D, 'A', false, ""}, {D, 'B', false, ""}, {U, 'A', false, "a"}, {U, 'B', false, ""}}},
        SequenceCase{"a key-up without its key-down",
                     {Up(SDL_SCANCODE_RETURN, SDLK_RETURN)},
                     {{U, 13, false, ""}}}),
    [](const auto& info) { return CaseName(info.param.what); });

// Three events are expected from two presses and two releases: down, down, up. The release flagged
// as made up yields no event, but it must still clear the key's stored text.
TEST(FocusLoss, MadeUpKeyUpsAreDroppedAndForgotten) {
  tk::KeyEventTranslator t;
  t.feed(Down(SDL_SCANCODE_A, SDLK_a));
  t.feed(Text("a"));
  // The flag is the caller's verdict; the translator does not look ahead by itself.
  // IsFocusLossRelease, tested below, gives that verdict from the events that follow.
  t.feed(Up(SDL_SCANCODE_A, SDLK_a), /*focusLossRelease=*/true);
  // The next press of the same key must not find the old text.
  t.feed(Down(SDL_SCANCODE_A, SDLK_a));
  // No text was fed after the second press, and no server reading either, so anything typed here
  // could only be the "a" left over from the first press.
  t.feed(Up(SDL_SCANCODE_A, SDLK_a));
  std::vector<InputEvent> got;
  while (auto e = t.take()) got.push_back(*e);
  // The checks below index the first three entries, so a shorter list has to end the test here.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, D);
  // The second press arrives as a key-down of its own; no key-up stands between the two.
  EXPECT_EQ(got[1].kind, D);
  EXPECT_EQ(got[2].kind, U);
  EXPECT_EQ(got[2].typed, "");
}

TEST(ServerReadings, OfEventsNeverDeliveredArePassedOver) {
  // SDL queued a key-up that never reached the translator (the queue was
  // full, or it was flushed): its reading must not go to the next key event.
  tk::KeyEventTranslator t;
  SDL_Event lost = Up(SDL_SCANCODE_A, SDLK_a);
  // The two events differ in timestamp as well as in key, as two separate events from SDL would.
  lost.key.timestamp = 5;
  SDL_Event one = Up(SDL_SCANCODE_1, SDLK_1);
  one.key.timestamp = 6;
  t.serverKey(tk::ServerKey{false, XK_a, false});
  // Queued but never passed to feed: this is the lost event. The calls are made by hand because
  // Feed would deliver it straight away.
  t.keyQueued(lost.key);
  t.serverKey(tk::ServerKey{false, XK_exclam, false});
  t.keyQueued(one.key);
  // Two readings are pending now. Handing them out simply in order of arrival would give this key
  // the lost event's XK_a and type "a"; the translator has to skip to the reading tied to this
  // event.
  t.feed(one);
  auto e = t.take();
  // Reading through an empty optional is undefined, so the test must end here if nothing came out.
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->vk, '1');
  // This key never had a key-down, so there is no press text to fall back on: the "!" can only
  // come from its own reading, XK_exclam.
  EXPECT_EQ(e->typed, "!");
}

TEST(FocusLoss, PostedEventsKeepTheirPlaceInTheQueue) {
  tk::KeyEventTranslator t;
  t.feed(Down(SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  // A posted event does not come from SDL and is not translated, yet it goes into the same queue
  // as the key events. If it went ahead of them, a Terminate could overtake keys pressed before
  // it.
  t.post(InputEvent{InputEvent::Terminate, 0, false, {}});
  t.feed(Up(SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  std::vector<InputEvent::Kind> kinds;
  while (auto e = t.take()) kinds.push_back(e->kind);
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the commas inside the braces.
  EXPECT_EQ(kinds, (std::vector<InputEvent::Kind>{D, InputEvent::Terminate, U}));
}

struct FollowingCase {
  const char* what;
  // What stands in the queue after the key-up in question, oldest first. The key-up itself is not
  // in the list.
  std::vector<SDL_Event> following;
  bool madeUp;
};

class FocusLossReleases : public ::testing::TestWithParam<FollowingCase> {};

// SDL releases the held keys itself when a window loses focus and reports the loss after that.
// Such key-ups look like real ones, so only what follows them can give them away.
TEST_P(FocusLossReleases, AreTheKeyUpsRightBeforeFocusLost) {
  const FollowingCase& c = GetParam();
  EXPECT_EQ(tk::IsFocusLossRelease(c.following), c.madeUp) << c.what;
}

// Further key-ups are skipped, and the first event of another kind decides: focus lost means made
// up, anything else means a real release. Up, Up, FOCUS_LOST gives true; EXPOSED, FOCUS_LOST gives
// false, because the exposure comes first. With nothing queued behind it, a key-up counts as real.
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
