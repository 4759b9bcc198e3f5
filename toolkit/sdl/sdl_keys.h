// Keyboard translation for the SDL backend: SDL's key events become the
// platform's key events (virtual-key codes, repeats, the text a key typed).
//
// Index:
//   VK_* constants     - the codes this backend produces beyond toolkit/types.h
//   VkForKey           - layout keycode + position (scancode) to a virtual-key code
//   ScancodeIsVk       - does a held scancode count as that virtual key (key state)
//   IsFocusLossRelease - a key-up that SDL made up because the window lost focus
//   KeyEventTranslator - SDL events in, toolkit input events out
#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "toolkit/backend.h"
#include "toolkit/sdl/x11_keys.h"

namespace tk {

// Virtual-key codes the program does not name itself; the numbers are the
// platform's, so a key reads the same to any code that compares them.
constexpr int VK_TAB = 0x09;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_OEM_1 = 0xBA;       // ;:  (US positions)
constexpr int VK_OEM_PLUS = 0xBB;    // =+
constexpr int VK_OEM_COMMA = 0xBC;   // ,<
constexpr int VK_OEM_MINUS = 0xBD;   // -_
constexpr int VK_OEM_PERIOD = 0xBE;  // .>
constexpr int VK_OEM_2 = 0xBF;       // /?
constexpr int VK_OEM_3 = 0xC0;       // `~
constexpr int VK_OEM_4 = 0xDB;       // [{
constexpr int VK_OEM_5 = 0xDC;       // backslash
constexpr int VK_OEM_6 = 0xDD;       // ]}
constexpr int VK_OEM_7 = 0xDE;       // '"
constexpr int VK_OEM_102 = 0xE2;     // the extra key beside left Shift (<> on German boards)
// The platform's code for a character that came without a key of its own
// (typed by an input method or a tool), carried in the event's text.
constexpr int VK_PACKET = 0xE7;
// Any key the table does not know.
constexpr int VK_OEM_CLEAR_UNKNOWN = 0xFE;

// Letters follow the layout (the keycode: Z on a German board is where Y is
// on a US one); digits, function keys and punctuation follow the position.
// Both Ctrl keys give VK_CONTROL, both Shift keys VK_SHIFT, both Alt keys
// VK_MENU: which one it was is read from the key state. The keypad's digit
// and decimal keys give their typing codes (VK_NUMPAD0 .., VK_DECIMAL) when
// keypadTypesDigit, else their cursor keys (keypad 4 is VK_LEFT).
int VkForKey(SDL_Keycode key, SDL_Scancode scancode, bool keypadTypesDigit = true);

// Whether a held key counts as vk for the key state: VK_LCONTROL only the left
// Ctrl key, VK_CONTROL either, and so on for Shift and Alt; a keypad key by
// the face it has with the present NumLock state.
bool ScancodeIsVk(SDL_Scancode scancode, int vk);

// SDL releases every held key when the window loses the keyboard, and queues
// those key-ups right before the focus-lost window event. No key message
// reaches a window that lost focus, so such a key-up is not a key event.
// following: the events queued after the key-up, oldest first.
bool IsFocusLossRelease(std::span<const SDL_Event> following);

// Turns SDL's events into input events. A key-up carries what the key types
// with the modifiers and locks of the release (Shift let go before the 1:
// "1"), as the display server reads that event; the key-down's and key-up's
// code of a keypad key follow the face the server gives it (NumLock). Where
// the server's reading is missing (another video driver, an event an input
// method swallowed), the keypad follows SDL's NumLock state and the key-up
// carries the text of its press: SDL's TEXTINPUT after its KEYDOWN. A
// TEXTINPUT with no key of its own becomes a VK_PACKET down and up carrying
// the text.
class KeyEventTranslator {
 public:
  KeyEventTranslator() = default;
  KeyEventTranslator(const KeyEventTranslator&) = delete;
  KeyEventTranslator& operator=(const KeyEventTranslator&) = delete;
  ~KeyEventTranslator();

  // From now on reads the X server's key events as SDL takes them in (once
  // SDL's video runs; again is a no-op). They are caught on their way into
  // SDL's queue, by SDL's event filter, and never queued themselves, so they
  // wake no wait. Setting the filter drops every event queued until then:
  // call it before the window is made. The filter goes with the translator.
  void listenToServer();

  // focusLossRelease: the event is a key-up made up at focus loss (dropped).
  void feed(const SDL_Event& event, bool focusLossRelease = false);
  // How the server's readings meet SDL's key events: the reading of a server
  // key event, then SDL queueing its own KEYDOWN or KEYUP for it, which takes
  // that reading along; feed() finds it again by the event.
  void serverKey(const ServerKey& key) { serverKey_ = key; }
  void keyQueued(const SDL_KeyboardEvent& k);
  // The next translated event, oldest first.
  std::optional<InputEvent> take();
  bool pending() const { return !out_.empty(); }
  // Queues an event that is not a key's (close, terminate) in arrival order.
  void post(InputEvent event) { out_.push_back(std::move(event)); }

 private:
  struct Reading {
    Uint32 type;
    Uint32 timestamp;
    SDL_Scancode scancode;
    std::optional<ServerKey> server;
  };
  static int Filter(void* self, SDL_Event* event);
  std::optional<ServerKey> readingFor(const SDL_KeyboardEvent& k);
  void keyDown(const SDL_KeyboardEvent& k);
  void keyUp(const SDL_KeyboardEvent& k, bool focusLossRelease);
  void text(const char* utf8);

  std::deque<InputEvent> out_;
  std::map<SDL_Scancode, std::string> typed_;  // held keys and what they typed so far
  // The key whose press the next TEXTINPUT belongs to, until it has its text
  // or is released.
  std::optional<SDL_Scancode> awaitingText_;
  std::optional<ServerKey> serverKey_;  // read, its SDL key event not yet queued
  std::deque<Reading> readings_;        // SDL key events queued, not yet fed
  bool listening_ = false;
};

}  // namespace tk
