// The fields of one CSV line (RFC 4180 quoting). A record's fields never hold
// a line break, so a line is split on its own: one damaged line cannot swallow
// the lines after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

// Splits a line given without its line end. On a quoting fault returns false
// with the reason in `error`.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields, std::string& error);

// True if `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

}  // namespace report
