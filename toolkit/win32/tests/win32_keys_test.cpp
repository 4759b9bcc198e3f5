// Key messages into input events: the table of what each message becomes,
// then real keys through the system's input queue (SendInput) into the open
// window, read back through waitInput and the key state.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <vector>

#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_keys.h"
#include "toolkit/win32/tests/win32_test_support.h"

namespace {

using tk::InputEvent;

// lParam of a key message: repeat count 1, the scan code, the extended flag
// (bit 24) and the previous-state flag (bit 30).
LPARAM KeyParam(UINT scan, bool extended, bool wasDown) {
  // The casts widen each part before it is shifted. The right Ctrl going down, KeyParam(0x1D,
  // true, false), is 0x00000001 | 0x001D0000 | 0x01000000 = 0x011D0001; wasDown would add
  // 0x40000000.
  return LPARAM(1) | (LPARAM(scan) << 16) | (extended ? LPARAM(1) << 24 : 0) | (wasDown ? LPARAM(1) << 30 : 0);
}

// A stand-in for ToAscii that says which key and Shift state it was asked about.
std::string Echo(int vk, const BYTE* state) {
  // Bit 0x80 of a state byte means the key is held. 'A' with Shift held gives "A+shift", and
  // VK_MENU, which is 0x12, gives the one character "\x12" that the table expects for it.
  return std::string(1, static_cast<char>(vk)) + ((state[VK_SHIFT] & 0x80) ? "+shift" : "");
}

// The first group of fields builds the message and the keyboard state, and kind, repeat and typed
// are what must come out. An empty typed means that the event carries no text, as for the
// key-downs in the table.
struct MessageCase {
  const char* name;
  UINT message;
  WPARAM vk;
  LPARAM lParam;
  bool shiftHeld;
  InputEvent::Kind kind;
  bool repeat;
  const char* typed;
};

class KeyMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(KeyMessages, BecomeTheirInputEvent) {
  const MessageCase& c = GetParam();
  BYTE state[256] = {};
  if (c.shiftHeld) state[VK_SHIFT] = 0x80;
  // The state and the typing function are both passed in, so the result depends on neither the
  // real keyboard nor its layout.
  std::optional<InputEvent> e = tk::TranslateKeyMessage(c.message, c.vk, c.lParam, state, &Echo);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, c.kind);
  EXPECT_EQ(e->vk, static_cast<int>(c.vk));
  // Windows sets bit 30 on every key-up, so that bit may count as a repeat only on a key-down:
  // RepeatedLetter expects true, while the key-ups with the same bit expect false.
  EXPECT_EQ(e->repeat, c.repeat);
  EXPECT_EQ(e->typed, c.typed);
}

// Both Ctrl rows expect plain VK_CONTROL: the translation keeps the vk of the message, and telling
// the sides apart is left to SidedVk and the key state.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyMessages,
    ::testing::Values(
        MessageCase{"LeftCtrlDown", WM_KEYDOWN, VK_CONTROL, KeyParam(0x1D, false, false), false, InputEvent::KeyDown,
                    false, ""},
        MessageCase{"RightCtrlDownIsVkControlToo", WM_KEYDOWN, VK_CONTROL, KeyParam(0x1D, true, false), false,
                    InputEvent::KeyDown, false, ""},
        MessageCase{"RepeatedLetter", WM_KEYDOWN, 'A', KeyParam(0x1E, false, true), false, InputEvent::KeyDown, true,
                    ""},
        MessageCase{"AltHeldKeyIsAKeyDown", WM_SYSKEYDOWN, 'B', KeyParam(0x30, false, false), false,
                    InputEvent::KeyDown, false, ""},
        MessageCase{"KeyUpTypesUnderTheStateOfTheRelease", WM_KEYUP, 'A', KeyParam(0x1E, false, true), true,
                    InputEvent::KeyUp, false, "A+shift"},
        MessageCase{"KeyUpWithoutShift", WM_KEYUP, 'A', KeyParam(0x1E, false, true), false, InputEvent::KeyUp, false,
                    "A"},
        MessageCase{"SystemKeyUp", WM_SYSKEYUP, VK_MENU, KeyParam(0x38, false, true), false, InputEvent::KeyUp, false,
                    "\x12"}),
    [](const auto& info) { return std::string(info.param.name); });

// WM_CHAR carries a character in the place where key messages carry a vk, so taking it for a key
// would report one that was not pressed.
TEST(KeyMessages, OtherMessagesAreNoKeys) {
  BYTE state[256] = {};
  EXPECT_FALSE(tk::TranslateKeyMessage(WM_CHAR, 'a', 0, state, &Echo).has_value());
  EXPECT_FALSE(tk::TranslateKeyMessage(WM_PAINT, 0, 0, state, &Echo).has_value());
}

// Both calls pass the same vk and scan code, so the extended flag alone decides the side. A key
// without a left and right form comes back unchanged even with the flag set, as the 'A' shows.
TEST(KeyMessages, BitTwentyFourTellsTheCtrlKeys) {
  EXPECT_EQ(tk::SidedVk(VK_CONTROL, KeyParam(0x1D, false, false)), VK_LCONTROL);
  EXPECT_EQ(tk::SidedVk(VK_CONTROL, KeyParam(0x1D, true, false)), VK_RCONTROL);
  EXPECT_EQ(tk::SidedVk('A', KeyParam(0x1E, true, false)), 'A');
}

// A key-up goes on only for a key whose press the window saw; the keys of a
// pair are two keys.
struct SeenCase {
  const char* name;
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> before;  // what the window saw first
  UINT message;
  WPARAM vk;
  LPARAM lParam;
  bool admitted;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SeenCase. Failures then name the case instead of dumping the bytes of the struct.
void PrintTo(const SeenCase& c, std::ostream* os) { *os << c.name; }

class SeenKeyUps : public ::testing::TestWithParam<SeenCase> {};

TEST_P(SeenKeyUps, PassOnlyForAKeySeenGoingDown) {
  const SeenCase& c = GetParam();
  // A new record for each case, so no press carries over from one row of the table to the next.
  tk::SeenKeys seen;
  // The answers to the earlier messages are ignored here; they only build up the record that the
  // last message is judged by.
  for (auto [message, vk, lParam] : c.before) seen.admit(message, vk, lParam);
  EXPECT_EQ(seen.admit(c.message, c.vk, c.lParam), c.admitted);
}

// The pairs differ in two ways. The two Ctrl keys and the two Enter keys share a scan code and
// differ in the extended flag, while the Shift keys have no flag and differ in the scan code, 0x2A
// against 0x36. A record kept by vk alone would mix up all three pairs.
const LPARAM kReturn = KeyParam(0x1C, false, false), kLCtrl = KeyParam(0x1D, false, false),
             kRCtrl = KeyParam(0x1D, true, false), kLShift = KeyParam(0x2A, false, false),
             kRShift = KeyParam(0x36, false, false), kPadEnter = KeyParam(0x1C, true, false);

// ASecondKeyUpIsDropped shows that a key-up uses up its press. KeyUpAfterRepeatsPasses shows that
// repeats add nothing that would have to be released separately. SystemKeyDownThenPlainKeyUpPasses
// covers Alt let go before the letter: the press came as WM_SYSKEYDOWN and the release comes as
// WM_KEYUP, yet they are one key.
INSTANTIATE_TEST_SUITE_P(
    Table, SeenKeyUps,
    ::testing::Values(
        SeenCase{"KeyDownAlwaysPasses", {}, WM_KEYDOWN, VK_RETURN, kReturn, true},
        SeenCase{"KeyUpOfAPressNeverSeenIsDropped", {}, WM_KEYUP, VK_RETURN, kReturn, false},
        SeenCase{"KeyUpAfterItsPressPasses", {{WM_KEYDOWN, VK_RETURN, kReturn}}, WM_KEYUP, VK_RETURN, kReturn, true},
        SeenCase{"ASecondKeyUpIsDropped",
                 {{WM_KEYDOWN, VK_RETURN, kReturn}, {WM_KEYUP, VK_RETURN, kReturn}},
                 WM_KEYUP,
                 VK_RETURN,
                 kReturn,
                 false},
        SeenCase{"KeyUpAfterRepeatsPasses",
                 {{WM_KEYDOWN, 'A', KeyParam(0x1E, false, false)}, {WM_KEYDOWN, 'A', KeyParam(0x1E, false, true)}},
                 WM_KEYUP,
                 'A',
                 KeyParam(0x1E, false, true),
                 true},
        SeenCase{"RightCtrlUpAfterOnlyTheLeftWentDownIsDropped", {{WM_KEYDOWN, VK_CONTROL, kLCtrl}}, WM_KEYUP,
                 VK_CONTROL, kRCtrl, false},
        SeenCase{"LeftCtrlUpAfterTheLeftWentDownPasses",
                 {{WM_KEYDOWN, VK_CONTROL, kRCtrl}, {WM_KEYDOWN, VK_CONTROL, kLCtrl}},
                 WM_KEYUP,
                 VK_CONTROL,
                 kLCtrl,
                 true},
        SeenCase{"RightShiftUpAfterOnlyTheLeftWentDownIsDropped", {{WM_KEYDOWN, VK_SHIFT, kLShift}}, WM_KEYUP,
                 VK_SHIFT, kRShift, false},
        SeenCase{"KeypadEnterUpAfterTheMainEnterWentDownIsDropped", {{WM_KEYDOWN, VK_RETURN, kReturn}}, WM_KEYUP,
                 VK_RETURN, kPadEnter, false},
        SeenCase{"SystemKeyDownThenPlainKeyUpPasses", {{WM_SYSKEYDOWN, 'B', KeyParam(0x30, false, false)}},
                 WM_KEYUP, 'B', KeyParam(0x30, false, true), true},
        SeenCase{"OtherMessagesPass", {}, WM_PAINT, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Back from another window, the keys that went up there are forgotten; a
// key still held keeps its press (its release is the board's).
bool OnlyRightCtrlAndLeftShiftDown(int vk) { return vk == VK_RCONTROL || vk == VK_LSHIFT; }

// Five presses are recorded and the predicate reports two keys as still held, so just those two
// releases may pass. The predicate knows only the sided codes VK_RCONTROL and VK_LSHIFT, so the
// record has to ask by side: a question about plain VK_CONTROL would be answered with false and
// the right Ctrl would be lost too.
TEST(SeenKeysAtTheReturn, ForgetTheKeysReleasedElsewhere) {
  tk::SeenKeys seen;
  seen.admit(WM_KEYDOWN, VK_CONTROL, kLCtrl);
  seen.admit(WM_KEYDOWN, VK_CONTROL, kRCtrl);
  seen.admit(WM_KEYDOWN, VK_SHIFT, kLShift);
  seen.admit(WM_KEYDOWN, VK_SHIFT, kRShift);
  seen.admit(WM_KEYDOWN, VK_RETURN, kReturn);
  seen.forgetReleased(&OnlyRightCtrlAndLeftShiftDown);
  EXPECT_FALSE(seen.admit(WM_KEYUP, VK_CONTROL, kLCtrl));
  EXPECT_TRUE(seen.admit(WM_KEYUP, VK_CONTROL, kRCtrl));
  EXPECT_TRUE(seen.admit(WM_KEYUP, VK_SHIFT, kLShift));
  EXPECT_FALSE(seen.admit(WM_KEYUP, VK_SHIFT, kRShift));
  EXPECT_FALSE(seen.admit(WM_KEYUP, VK_RETURN, kReturn));
}

struct TypeCase {
  const char* name;
  int vk;
  bool shift;
  const char* typed;
};

class TypedText : public ::testing::TestWithParam<TypeCase> {};

// The test machine's layout is the US one.
TEST_P(TypedText, ToAsciiUnderTheKeyState) {
  const TypeCase& c = GetParam();
  BYTE state[256] = {};
  // Windows marks a held left Shift in both the general and the sided entry, so the state is
  // filled the same way.
  if (c.shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  EXPECT_EQ(tk::TypeKey(c.vk, state), c.typed);
}

INSTANTIATE_TEST_SUITE_P(Table, TypedText,
                         ::testing::Values(TypeCase{"SmallLetter", 'Z', false, "z"},
                                           TypeCase{"CapitalWithShift", 'Z', true, "Z"},
                                           TypeCase{"Digit", '5', false, "5"},
                                           TypeCase{"ShiftedDigit", '5', true, "%"},
                                           TypeCase{"Space", VK_SPACE, false, " "},
                                           TypeCase{"FunctionKeyTypesNothing", VK_F1, false, ""},
                                           TypeCase{"CtrlTypesNothing", VK_CONTROL, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keyboard state is read only where a key can type under it: what the
// backend skips must be what types nothing under any state.
TEST(KeyState, OnlyKeyUpsOfTypingKeysNeedIt) {
  struct Case {
    UINT message;
    WPARAM vk;
    bool needed;
  };
  const Case cases[] = {
      {WM_KEYDOWN, 'A', false},       {WM_SYSKEYDOWN, 'B', false},  {WM_KEYDOWN, VK_CONTROL, false},
      {WM_KEYUP, 'A', true},          {WM_SYSKEYUP, 'B', true},     {WM_KEYUP, VK_OEM_1, true},
      {WM_KEYUP, VK_NUMPAD4, true},   {WM_KEYUP, VK_CONTROL, false}, {WM_KEYUP, VK_SHIFT, false},
      {WM_SYSKEYUP, VK_MENU, false},  {WM_KEYUP, VK_RCONTROL, false}, {WM_KEYUP, VK_LSHIFT, false},
      {WM_CHAR, 'a', false},
  };
  // VK_OEM_1 and VK_NUMPAD4 are there to show that punctuation and keypad keys count as typing
  // keys, not just letters.
  for (const Case& c : cases)
    EXPECT_EQ(tk::NeedsKeyState(c.message, c.vk), c.needed) << "message " << c.message << " key " << c.vk;

  BYTE state[256] = {};
  // The second half checks the other side of the rule: for each of these nine keys the state is
  // skipped, so TypeKey must give no text under any of the five states tried, 45 combinations in
  // all. If one of them typed something, skipping the state would lose that text.
  const int modifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};
  const int held[] = {0, VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL};
  for (int vk : modifiers) {
    // Keeps the two halves tied together: should a key in this list come to need the state, the
    // test stops here rather than checking a key that is not skipped.
    ASSERT_FALSE(tk::NeedsKeyState(WM_KEYUP, static_cast<WPARAM>(vk)));
    for (int h : held) {
      // Clears the key held in the previous round, so each state has at most one entry set.
      std::fill(std::begin(state), std::end(state), BYTE{0});
      // Caps Lock works through its toggle, the low bit of its entry, whereas the other keys count
      // as held through the high bit.
      if (h == VK_CAPITAL)
        state[h] = 0x01;  // toggled on
      else if (h)
        state[h] = 0x80;
      EXPECT_EQ(tk::TypeKey(vk, state), "") << "key " << vk << " with " << h << " held";
    }
  }
}

// --- real keys into the window ---

class WindowKeys : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below can rely on
  // an open window that has the keyboard.
  void SetUp() override {
    const tk::Result<void> opened = window.open();
    ASSERT_TRUE(opened) << opened.error().what();
  }
  // Made anew for each test, so what the backend has recorded about pressed keys does not pass
  // from one test to the next. The keys themselves are system-wide, which is why each test
  // releases whatever it pressed.
  win32_test::OpenWindow window;
};

TEST_F(WindowKeys, BothCtrlKeysArriveAsVkControlAndTheKeyStateTellsThemApart) {
  win32_test::SendKey(VK_RCONTROL, true);
  std::optional<InputEvent> down = window.nextEvent();
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->kind, InputEvent::KeyDown);
  EXPECT_EQ(down->vk, VK_CONTROL);
  // The event says only VK_CONTROL, so a caller that needs the side has to ask keyDown with the
  // sided code.
  EXPECT_TRUE(window.backend.keyDown(VK_RCONTROL));
  EXPECT_FALSE(window.backend.keyDown(VK_LCONTROL));

  win32_test::SendKey(VK_LCONTROL, true);
  down = window.nextEvent();
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->vk, VK_CONTROL);
  EXPECT_TRUE(window.backend.keyDown(VK_LCONTROL));

  win32_test::SendKey(VK_RCONTROL, false);
  std::optional<InputEvent> up = window.nextEvent();
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->kind, InputEvent::KeyUp);
  EXPECT_EQ(up->vk, VK_CONTROL);
  // The physical state now: right up, left still down.
  EXPECT_FALSE(window.backend.keyDown(VK_RCONTROL));
  // With one Ctrl released and the other held, a state kept under plain VK_CONTROL would get one
  // of these two answers wrong.
  EXPECT_TRUE(window.backend.keyDown(VK_LCONTROL));
  win32_test::SendKey(VK_LCONTROL, false);
  ASSERT_TRUE(window.nextEvent().has_value());
  // The general code reads as up only now that both sides have been released.
  EXPECT_FALSE(window.backend.keyDown(VK_CONTROL));
}

TEST_F(WindowKeys, AKeyUpTypesUnderTheModifiersOfTheRelease) {
  // Shift down, A down, Shift up, A up: the A's key-up types a small a, as
  // the board reads the key when it comes up.
  win32_test::SendKey(VK_LSHIFT, true);
  win32_test::SendKey('A', true);
  win32_test::SendKey(VK_LSHIFT, false);
  win32_test::SendKey('A', false);
  std::vector<InputEvent> events = window.events(4);
  // events() returns fewer than asked for when two seconds pass without one, so the size has to be
  // checked before the indexing below.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].vk, VK_SHIFT);
  EXPECT_EQ(events[1].vk, 'A');
  EXPECT_EQ(events[1].kind, InputEvent::KeyDown);
  EXPECT_EQ(events[2].vk, VK_SHIFT);
  EXPECT_EQ(events[2].kind, InputEvent::KeyUp);
  EXPECT_EQ(events[3].vk, 'A');
  EXPECT_EQ(events[3].kind, InputEvent::KeyUp);
  EXPECT_EQ(events[3].typed, "a");

  // And held through the release, Shift gives the capital.
  win32_test::SendKey(VK_LSHIFT, true);
  win32_test::SendKey('A', true);
  win32_test::SendKey('A', false);
  // By the time the first event is read, Shift has been sent up again. The capital therefore has
  // to come from the key state that belongs to the A's own message, not from the physical keys at
  // the time of reading.
  win32_test::SendKey(VK_LSHIFT, false);
  events = window.events(4);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].vk, 'A');
  EXPECT_EQ(events[2].typed, "A");
}

// While Alt is held Windows sends B as WM_SYSKEYDOWN instead of WM_KEYDOWN, and Alt itself comes
// as a system key too. All four have to arrive as ordinary key events.
TEST_F(WindowKeys, AltKeysAreKeysAndOpenNoMenu) {
  win32_test::SendKey(VK_LMENU, true);
  win32_test::SendKey('B', true);
  win32_test::SendKey('B', false);
  win32_test::SendKey(VK_LMENU, false);
  std::vector<InputEvent> events = window.events(4);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].vk, VK_MENU);
  EXPECT_EQ(events[1].vk, 'B');
  EXPECT_EQ(events[1].kind, InputEvent::KeyDown);
  EXPECT_EQ(events[3].vk, VK_MENU);
  EXPECT_EQ(events[3].kind, InputEvent::KeyUp);
}

TEST_F(WindowKeys, AKeyReleasedWhileAnotherWindowIsActiveSendsNoKeyUp) {
  // The press has to be seen by the window first; otherwise the missing key-up would prove nothing
  // about the change of window.
  win32_test::SendKey(VK_LCONTROL, true);
  std::optional<InputEvent> down = window.nextEvent();
  ASSERT_TRUE(down.has_value());
  ASSERT_EQ(down->kind, InputEvent::KeyDown);

  // Another program's window takes the keyboard; the release goes there.
  HWND other = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(other);
  SetForegroundWindow(other);
  // SetFocus works only on windows of the calling thread, which this one is.
  SetFocus(other);
  // Each event taken starts a new wait, so this ends once a tenth of a second passes with nothing
  // arriving.
  while (window.backend.waitInput(window.backend.counter() + window.backend.counterFrequency() / 10)) {
  }
  win32_test::SendKey(VK_LCONTROL, false);
  // Here the deadline is fixed before the loop, so the watch lasts half a second however many
  // events come in between.
  int64_t until = window.backend.counter() + window.backend.counterFrequency() / 2;
  while (auto e = window.backend.waitInput(until))
    EXPECT_NE(e->kind, InputEvent::KeyUp) << "a key-up reached the window that had lost the keyboard";
  // The pedal reads as up all the same: the key state is the physical one.
  EXPECT_FALSE(window.backend.keyDown(VK_LCONTROL));
  DestroyWindow(other);
}

// A key pressed while another window has the keyboard (a box the board
// opened, which closes on that press) and released once the board has it
// again: the board never saw it go down, so its release is no key event.
TEST_F(WindowKeys, AKeyPressedInAnotherWindowAndReleasedHereSendsNoKeyUp) {
  HWND other = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(other);
  SetForegroundWindow(other);
  SetFocus(other);
  win32_test::SendKey(VK_RETURN, true);
  // Waits while the other window still exists, so the press is handled there before that window
  // goes away.
  while (window.backend.waitInput(window.backend.counter() + window.backend.counterFrequency() / 10)) {
  }
  DestroyWindow(other);
  SetForegroundWindow(window.backend.window());
  SetFocus(window.backend.window());
  while (window.backend.waitInput(window.backend.counter() + window.backend.counterFrequency() / 10)) {
  }
  // Without the focus the release would not come here at all, and the loop below would pass
  // without testing anything.
  ASSERT_EQ(GetFocus(), window.backend.window());
  win32_test::SendKey(VK_RETURN, false);
  int64_t until = window.backend.counter() + window.backend.counterFrequency() / 2;
  while (auto e = window.backend.waitInput(until))
    EXPECT_NE(e->kind, InputEvent::KeyUp) << "the release of a key pressed elsewhere reached the board";
  // The next press and release are the board's.
  win32_test::SendKey(VK_RETURN, true);
  win32_test::SendKey(VK_RETURN, false);
  std::vector<InputEvent> events = window.events(2);
  // Shows that the dropped release left nothing behind: a press seen here lets its own release
  // through again.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputEvent::KeyDown);
  EXPECT_EQ(events[1].kind, InputEvent::KeyUp);
  EXPECT_EQ(events[1].vk, VK_RETURN);
}

TEST_F(WindowKeys, CloseIsARequestAndTheWindowStays) {
  PostMessageA(window.backend.window(), WM_CLOSE, 0, 0);
  std::optional<InputEvent> e = window.nextEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, InputEvent::CloseRequest);
  // DefWindowProc would destroy the window on WM_CLOSE, so this fails if the message is passed on
  // to it.
  EXPECT_TRUE(IsWindow(window.backend.window()));
}

TEST_F(WindowKeys, QuitIsTermination) {
  // WM_QUIT belongs to the thread and not to a window, so no window procedure gets to see it; the
  // event has to come from the message loop. The call must be made on the thread that reads the
  // input.
  PostQuitMessage(0);
  std::optional<InputEvent> e = window.nextEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, InputEvent::Terminate);
}

}  // namespace
