#include "toolkit/sdl/sdl_keys.h"

#include "toolkit/keyboard.h"
#include "toolkit/system.h"
#include "toolkit/types.h"

namespace tk {

namespace {

struct PositionKey {
  SDL_Scancode scancode;
  int vk;
};

// Keys read by their position on the board.
constexpr PositionKey kByPosition[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},      {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},       {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},        {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},       {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},           {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},         {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},       {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},        {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},             {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},           {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},         {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},       {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},           {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR},  {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},   {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},     {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},     {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},   {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},         {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},     {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},  {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

int VkByPosition(SDL_Scancode s) {
  // Digit row: SDL numbers 1..9 then 0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return '0';
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return VK_F1 + (s - SDL_SCANCODE_F1);
  if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return VK_F1 + 12 + (s - SDL_SCANCODE_F13);
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1);
  if (s == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
  for (const PositionKey& k : kByPosition)
    if (k.scancode == s) return k.vk;
  return VK_OEM_CLEAR_UNKNOWN;
}

// Keys that never type on their own; text after them belongs to no key.
bool IsModifier(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_MODE:
      return true;
    default:
      return false;
  }
}

// The keypad keys with two faces: digit or cursor key, by NumLock.
bool IsKeypadDigitKey(SDL_Scancode s) {
  return (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_0) || s == SDL_SCANCODE_KP_PERIOD;
}

// Which face a keypad key shows: the server's keysym says; without it, SDL's
// own NumLock state.
bool KeypadTypesDigit(const std::optional<ServerKey>& server, Uint16 mod) {
  if (server)
    if (auto digit = KeysymIsKeypadDigit(server->keysym)) return *digit;
  return (mod & KMOD_NUM) != 0;
}

std::string ToCodePage(const char* utf8) {
  // A character outside the code page types nothing the program can hold.
  return utf8ToCp1252(utf8).value_or(std::string());
}

}  // namespace

int VkForKey(SDL_Keycode key, SDL_Scancode scancode, bool keypadTypesDigit) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  int vk = VkByPosition(scancode);
  return IsKeypadDigitKey(scancode) ? KeypadVk(vk, keypadTypesDigit) : vk;
}

bool ScancodeIsVk(SDL_Scancode s, int vk) {
  switch (vk) {
    case VK_LCONTROL: return s == SDL_SCANCODE_LCTRL;
    case VK_RCONTROL: return s == SDL_SCANCODE_RCTRL;
    case VK_LSHIFT: return s == SDL_SCANCODE_LSHIFT;
    case VK_RSHIFT: return s == SDL_SCANCODE_RSHIFT;
    case VK_LMENU: return s == SDL_SCANCODE_LALT;
    case VK_RMENU: return s == SDL_SCANCODE_RALT;
    default: return VkForKey(SDL_GetKeyFromScancode(s), s, (SDL_GetModState() & KMOD_NUM) != 0) == vk;
  }
}

bool IsFocusLossRelease(std::span<const SDL_Event> following) {
  // The made-up key-ups come as one run, ended by the focus-lost event.
  for (const SDL_Event& e : following) {
    if (e.type == SDL_KEYUP) continue;
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
  }
  return false;
}

KeyEventTranslator::~KeyEventTranslator() {
  if (listening_) SDL_SetEventFilter(nullptr, nullptr);
}

void KeyEventTranslator::listenToServer() {
  if (listening_ || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  listening_ = true;
  SDL_SetEventFilter(&KeyEventTranslator::Filter, this);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

int KeyEventTranslator::Filter(void* self, SDL_Event* event) {
  // Runs inside SDL's event pumping, on the thread that pumps (this one), in
  // the order SDL takes the events in: the server's key event comes right
  // before SDL's own event for it.
  auto* t = static_cast<KeyEventTranslator*>(self);
  if (event->type == SDL_SYSWMEVENT) {
    if (auto key = ServerKeyOf(*event)) t->serverKey(*key);
    return 0;
  }
  if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) t->keyQueued(event->key);
  return 1;
}

void KeyEventTranslator::keyQueued(const SDL_KeyboardEvent& k) {
  std::optional<ServerKey> server;
  if (serverKey_ && serverKey_->press == (k.type == SDL_KEYDOWN)) server = serverKey_;
  serverKey_.reset();
  // Events SDL queued but never delivered must not pile up.
  constexpr size_t kMostHeld = 256;
  if (readings_.size() >= kMostHeld) readings_.pop_front();
  readings_.push_back(Reading{k.type, k.timestamp, k.keysym.scancode, server});
}

std::optional<ServerKey> KeyEventTranslator::readingFor(const SDL_KeyboardEvent& k) {
  // Oldest first; readings of events that never arrived are passed over.
  while (!readings_.empty()) {
    Reading r = readings_.front();
    readings_.pop_front();
    if (r.type == k.type && r.timestamp == k.timestamp && r.scancode == k.keysym.scancode) return r.server;
  }
  return std::nullopt;
}

void KeyEventTranslator::feed(const SDL_Event& event, bool focusLossRelease) {
  switch (event.type) {
    case SDL_KEYDOWN: keyDown(event.key); break;
    case SDL_KEYUP: keyUp(event.key, focusLossRelease); break;
    case SDL_TEXTINPUT: text(event.text.text); break;
    default: break;
  }
}

std::optional<InputEvent> KeyEventTranslator::take() {
  if (out_.empty()) return std::nullopt;
  InputEvent e = std::move(out_.front());
  out_.pop_front();
  return e;
}

void KeyEventTranslator::keyDown(const SDL_KeyboardEvent& k) {
  std::optional<ServerKey> server = readingFor(k);
  SDL_Scancode s = k.keysym.scancode;
  // Each press (a repeat too) types afresh: nothing of an earlier press, and
  // nothing a dead key left pending, carries over to it.
  typed_[s].clear();
  if (IsModifier(s))
    awaitingText_.reset();
  else
    awaitingText_ = s;
  InputEvent e;
  e.kind = InputEvent::KeyDown;
  e.vk = VkForKey(k.keysym.sym, s, KeypadTypesDigit(server, k.keysym.mod));
  e.repeat = k.repeat != 0;
  out_.push_back(std::move(e));
}

void KeyEventTranslator::keyUp(const SDL_KeyboardEvent& k, bool focusLossRelease) {
  std::optional<ServerKey> server = readingFor(k);
  SDL_Scancode s = k.keysym.scancode;
  if (awaitingText_ == s) awaitingText_.reset();
  auto held = typed_.find(s);
  std::string typed;
  if (held != typed_.end()) {
    typed = std::move(held->second);
    typed_.erase(held);
  }
  if (focusLossRelease) return;
  InputEvent e;
  e.kind = InputEvent::KeyUp;
  e.vk = VkForKey(k.keysym.sym, s, KeypadTypesDigit(server, k.keysym.mod));
  // What the key types now, with the modifiers and locks of the release; the
  // press's text only where the server's reading is missing.
  e.typed = server ? KeysymText(server->keysym, server->control) : std::move(typed);
  out_.push_back(std::move(e));
}

void KeyEventTranslator::text(const char* utf8) {
  if (awaitingText_) {
    typed_[*awaitingText_] += ToCodePage(utf8);
    return;
  }
  // Text with no key of its own: a key-down and key-up of the packet key.
  InputEvent down;
  down.kind = InputEvent::KeyDown;
  down.vk = VK_PACKET;
  InputEvent up;
  up.kind = InputEvent::KeyUp;
  up.vk = VK_PACKET;
  up.typed = ToCodePage(utf8);
  out_.push_back(std::move(down));
  out_.push_back(std::move(up));
}

}  // namespace tk
