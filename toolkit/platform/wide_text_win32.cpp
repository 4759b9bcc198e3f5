/*
 * Converts text between UTF-8 and UTF-16 with two calls of the same Windows function: the first,
 * given no buffer, returns the length needed, and the second fills a string of that length.
 */
#include "toolkit/platform/wide_text_win32.h"

#include "toolkit/platform/windows_api.h"

namespace tk {

std::wstring Utf8ToWide(std::string_view text) {
  // The Windows call rejects a length of zero, so empty text returns early.
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace tk
