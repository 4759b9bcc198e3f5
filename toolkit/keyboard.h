// Key translation: the character a key typed under the layout and modifiers
// in force when it was pressed.
#pragma once

#include <string>

namespace tk {

// The Windows-1252 bytes the key types (one or two); the single byte 0xA0 when
// it types none or a character outside the code page.
std::string KeyToChar(int vk);

}  // namespace tk
