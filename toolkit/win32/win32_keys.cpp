#include "toolkit/win32/win32_keys.h"

#include "toolkit/types.h"

namespace tk {

namespace {

constexpr LPARAM kExtendedBit = LPARAM(1) << 24;
constexpr LPARAM kPreviousStateBit = LPARAM(1) << 30;  // the key was already down: a repeat
constexpr UINT kRightShiftScan = 0x36;

// One number a physical key: the code, the extended flag (the right Ctrl and
// Alt, the keypad's Enter) and, for Shift, which of the two it is.
size_t KeyIdentity(WPARAM wParam, LPARAM lParam) {
  size_t vk = wParam & 0xFF;
  size_t extended = (lParam & kExtendedBit) ? 1 : 0;
  size_t rightShift = (vk == VK_SHIFT && ((lParam >> 16) & 0xFF) == kRightShiftScan) ? 1 : 0;
  return vk | (extended << 8) | (rightShift << 9);
}

}  // namespace

std::string TypeKey(int vk, const BYTE* keyState) {
  UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
  WORD out[2] = {0, 0};
  int n = ToAscii(static_cast<UINT>(vk), scan, keyState, out, 0);
  // A dead key (n < 0) types nothing itself; the layout keeps its accent for
  // the next key, which then types the accented letter.
  if (n < 0) return {};
  std::string typed;
  for (int i = 0; i < n && i < 2; ++i) typed += static_cast<char>(out[i] & 0xFF);
  return typed;
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool NeedsKeyState(UINT message, WPARAM wParam) {
  if (message != WM_KEYUP && message != WM_SYSKEYUP) return false;
  switch (wParam & 0xFF) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU:
    case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
      return false;
    default:
      return true;
  }
}

int SidedVk(WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_CONTROL) return static_cast<int>(wParam);
  return (lParam & kExtendedBit) ? VK_RCONTROL : VK_LCONTROL;
}

void SeenKeys::forgetReleased(bool (*isDown)(int vk)) {
  for (size_t key = 0; key < down_.size(); ++key) {
    if (!down_.test(key)) continue;
    const int vk = static_cast<int>(key & 0xFF);
    const bool extended = (key >> 8) & 1, rightShift = (key >> 9) & 1;
    int sided = vk;
    if (vk == VK_CONTROL) sided = extended ? VK_RCONTROL : VK_LCONTROL;
    if (vk == VK_MENU) sided = extended ? VK_RMENU : VK_LMENU;
    if (vk == VK_SHIFT) sided = rightShift ? VK_RSHIFT : VK_LSHIFT;
    if (!isDown(sided)) down_.reset(key);
  }
}

bool SeenKeys::admit(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsKeyMessage(message)) return true;
  size_t key = KeyIdentity(wParam, lParam);
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    down_.set(key);
    return true;
  }
  bool seen = down_.test(key);
  down_.reset(key);
  return seen;
}

std::optional<InputEvent> TranslateKeyMessage(UINT message, WPARAM wParam, LPARAM lParam, const BYTE* keyState,
                                              TypeKeyFn type) {
  if (!IsKeyMessage(message)) return std::nullopt;
  InputEvent e;
  e.vk = static_cast<int>(wParam & 0xFF);
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    e.kind = InputEvent::KeyDown;
    e.repeat = (lParam & kPreviousStateBit) != 0;
  } else {
    e.kind = InputEvent::KeyUp;
    e.typed = type(e.vk, keyState);
  }
  return e;
}

}  // namespace tk
