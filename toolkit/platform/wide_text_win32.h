// UTF-8 and UTF-16 apart: Windows' wide calls take UTF-16, while the
// program's paths and messages outside the board are UTF-8 on both builds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tk {

// Invalid sequences become U+FFFD rather than ending the text: a name that
// cannot be written exactly is still shown.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Exact, for paths: a path that is not valid UTF-8 (or UTF-16) names no file,
// and a replacement character would name another. nullopt then, with the
// last error ERROR_NO_UNICODE_TRANSLATION, as the file call would fail.
std::optional<std::wstring> Utf8ToWidePath(std::string_view path);
std::optional<std::string> WideToUtf8Path(std::wstring_view path);

}  // namespace tk
