// UTF-8 and UTF-16 apart: Windows' wide calls take UTF-16, while the
// program's paths and messages outside the board are UTF-8 on both builds.
#pragma once

#include <string>
#include <string_view>

namespace tk {

// Invalid sequences become U+FFFD rather than ending the text: a name that
// cannot be written exactly is still shown.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace tk
