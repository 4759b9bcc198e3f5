// One CSV line of a record, both ways (RFC 4180 quoting). A record's fields
// never hold a line break, so a line is split on its own: one damaged line
// cannot swallow the lines after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/result/result.h"

namespace record_format {

// One field, quoted where RFC 4180 asks for it (a comma, a quote, CR or LF).
std::string CsvField(std::string_view text);
// The fields joined by commas, each quoted where needed; no line end.
std::string CsvLine(const std::vector<std::string>& fields);

// Splits a line given without its line end into `fields`; fails on a quoting
// fault with the reason (German, for the report's messages).
tk::Result<void> SplitCsvLine(std::string_view line, std::vector<std::string>& fields);

// True if `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

}  // namespace record_format
