// The X server's own reading of a key event. SDL tells the text of a press
// only, and only through its text input; what a key types at its release, and
// whether a keypad key is its digit or its cursor key, is read here from the
// X key event itself (its keycode and the modifier, lock and group state of
// that moment), under whatever layout the server has.
//
// Index:
//   ServerKey            - one X key event, read
//   ServerKeyOf          - the X key event inside an SDL window-system event
//   KeysymText           - a keysym's text in the code page, as the platform's
//                          key translation gives it
//   KeysymIsKeypadDigit  - keypad keysyms: the digit face or the cursor face
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tk {

struct ServerKey {
  bool press = false;    // KeyPress (true) or KeyRelease
  uint32_t keysym = 0;   // what the key gives with the event's state (0: none)
  bool control = false;  // Ctrl held, and not used by the layout to choose keysym
};

// The key event in an SDL_SYSWMEVENT from the X11 driver; nothing for any other.
std::optional<ServerKey> ServerKeyOf(const SDL_Event& event);

// The Windows-1252 text of a keysym: the character, or "" when it types none
// (dead keys, function and cursor keys, characters outside the code page).
// With Ctrl, letters give their control byte (Ctrl+A is 0x01) and other keys
// nothing but Space, which stays a blank.
std::string KeysymText(uint32_t keysym, bool control);

// For the keysyms of the keypad's digit and decimal keys: true for the digit
// face (KP_4, KP_Decimal, a plain digit), false for the cursor face (KP_Left,
// KP_Delete, ...); nothing for any other keysym.
std::optional<bool> KeysymIsKeypadDigit(uint32_t keysym);

}  // namespace tk
