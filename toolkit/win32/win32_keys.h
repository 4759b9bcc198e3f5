// Keyboard translation for the Win32 backend: the window's key messages
// become the toolkit's input events.
//
// Windows already speaks in virtual-key codes: both Ctrl keys arrive as
// VK_CONTROL (lParam bit 24 set for the right one), both Shift keys as
// VK_SHIFT, both Alt keys as VK_MENU; an auto-repeated key-down has lParam
// bit 30 set. WM_SYSKEYDOWN and WM_SYSKEYUP (keys with Alt held, F10) are key
// messages like the others here: the board has no menu to open.
#pragma once

#include "toolkit/platform/windows_api.h"

#include <bitset>
#include <optional>
#include <string>

#include "toolkit/backend.h"

namespace tk {

// What a key types under a keyboard state (256 bytes as GetKeyboardState
// gives them), in Windows-1252; "" when it types nothing.
using TypeKeyFn = std::string (*)(int vk, const BYTE* keyState);

// ToAscii with the key's own (key-down) scan code from MapVirtualKeyA, so a
// key being released translates as the press it was; a dead key types nothing
// itself and leaves its accent to the next key.
std::string TypeKey(int vk, const BYTE* keyState);

// Whether the message is one of the four key messages.
bool IsKeyMessage(UINT message);

// Whether translating the message needs the keyboard state: only a key-up
// types, and Ctrl, Shift and Alt type nothing under any state. Reading the
// state is a trip to the window server (under Wine, to wineserver) that the
// pedals' own messages can do without.
bool NeedsKeyState(UINT message, WPARAM wParam);

// The input event of a key message (nothing for any other message). A key-up
// carries what the key types under keyState, the state at the moment of the
// release, as the board reads it then.
std::optional<InputEvent> TranslateKeyMessage(UINT message, WPARAM wParam, LPARAM lParam, const BYTE* keyState,
                                              TypeKeyFn type = &TypeKey);

// Which Ctrl key a VK_CONTROL message is for: VK_RCONTROL with lParam bit 24
// (the extended-key flag), else VK_LCONTROL; any other key's code unchanged.
int SidedVk(WPARAM wParam, LPARAM lParam);

// The keys whose press the window saw. A box the board opens takes a key's
// press and closes on it; the release then comes to the board, which must not
// act on a key it never saw go down (X drops such a release by itself). The
// two keys of a pair (Ctrl, Shift, Alt, Enter) are told apart.
class SeenKeys {
 public:
  // Whether the key message goes on to the program: every key-down does (and
  // is noted), a key-up only for a key noted down.
  bool admit(UINT message, WPARAM wParam, LPARAM lParam);
  // The window has the keyboard back: a key noted down that is up now went
  // up elsewhere, and a new press of it there is not one the window saw.
  // isDown reads a key's state by its sided code (VK_LCONTROL, VK_RSHIFT, ...).
  void forgetReleased(bool (*isDown)(int vk));

 private:
  std::bitset<1024> down_;
};

}  // namespace tk
