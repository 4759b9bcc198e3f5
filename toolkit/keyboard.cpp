#include "toolkit/keyboard.h"

#include "toolkit/application.h"
#include "toolkit/types.h"

namespace tk {

std::string KeyToChar(int vk) {
  std::string typed = Application::instance().typedText(vk);
  // More than two characters cannot come from one key on the original
  // platform; the first two are what it would have reported.
  if (typed.size() > 2) typed.resize(2);
  return typed.empty() ? std::string("\xA0") : typed;
}

int KeypadVk(int numpadVk, bool typesDigit) {
  if (typesDigit) return numpadVk;
  // Keypad 0 .. 9 in order, as the keys are labelled beneath their digits.
  constexpr int kCursorKeys[10] = {VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT,
                                   VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
  if (numpadVk >= VK_NUMPAD0 && numpadVk <= VK_NUMPAD0 + 9) return kCursorKeys[numpadVk - VK_NUMPAD0];
  if (numpadVk == VK_DECIMAL) return VK_DELETE;
  return numpadVk;
}

}  // namespace tk
