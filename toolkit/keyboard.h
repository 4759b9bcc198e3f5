// Key translation: the character a key typed under the layout, modifiers and
// locks in force when it was released; and the keypad's two faces.
#pragma once

#include <string>

namespace tk {

// The Windows-1252 bytes the key types (one or two); the single byte 0xA0 when
// it types none or a character outside the code page.
std::string KeyToChar(int vk);

// The keypad's digit keys and its decimal key are cursor keys when they do not
// type (NumLock off): keypad 4 is VK_LEFT, 6 VK_RIGHT, 8 VK_UP, 2 VK_DOWN,
// 7 VK_HOME, 9 VK_PRIOR, 1 VK_END, 3 VK_NEXT, 5 VK_CLEAR, 0 VK_INSERT and the
// decimal key VK_DELETE. numpadVk is the key's typing code (VK_NUMPAD0 ..
// VK_NUMPAD9, VK_DECIMAL); any other code is given back as it is.
int KeypadVk(int numpadVk, bool typesDigit);

}  // namespace tk
