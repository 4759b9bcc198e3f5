#include "toolkit/sdl/x11_keys.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include "toolkit/system.h"

namespace tk {

namespace {

std::string Utf8Of(uint32_t u) {
  std::string s;
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

}  // namespace

std::optional<ServerKey> ServerKeyOf(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != KeyPress && x.type != KeyRelease) return std::nullopt;
  ServerKey key;
  key.press = x.type == KeyPress;
  // The event's state is the modifiers, locks and layout group just before
  // the event: for a release, the state at the moment of the release.
  unsigned int consumed = 0;
  KeySym sym = NoSymbol;
  if (XkbLookupKeySym(x.xkey.display, static_cast<KeyCode>(x.xkey.keycode), x.xkey.state, &consumed, &sym))
    key.keysym = static_cast<uint32_t>(sym);
  key.control = (x.xkey.state & ControlMask) != 0 && (consumed & ControlMask) == 0;
  return key;
}

std::string KeysymText(uint32_t keysym, bool control) {
  // Dead keys have no character of their own here, so they type nothing and
  // leave nothing pending for the next key.
  uint32_t u = xkb_keysym_to_utf32(keysym);
  if (u == 0) return {};
  if (control) {
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) return std::string(1, static_cast<char>(u & 0x1F));
    return u == ' ' ? " " : "";
  }
  return utf8ToCp1252(Utf8Of(u)).value_or(std::string());
}

std::optional<bool> KeysymIsKeypadDigit(uint32_t keysym) {
  if ((keysym >= XK_KP_0 && keysym <= XK_KP_9) || keysym == XK_KP_Decimal || keysym == XK_KP_Separator ||
      (keysym >= XK_0 && keysym <= XK_9) || keysym == XK_period || keysym == XK_comma)
    return true;
  if (keysym >= XK_KP_Home && keysym <= XK_KP_Delete) return false;
  return std::nullopt;
}

}  // namespace tk
