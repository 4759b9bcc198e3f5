// The names of the temporaries a save of a file writes beside it:
// "<file>.save-XXXXXXXX.tmp", the file's own name, a mark and eight random
// letters, so that no other program's file is taken for one. Only the holder
// of the file's writers' lock makes them, so one found by the next holder
// was left by a writer killed in its save.
#pragma once

#include <string>
#include <string_view>

namespace tk {

// A fresh name of that form beside path (the file's path).
std::string SaveTemporaryName(const std::string& path);

// Whether name, an entry of the file's folder, has that form for the file
// named fileName (names only, no folder).
bool IsSaveTemporaryOf(std::string_view name, std::string_view fileName);

// The name of path without its folder ('/' and, on Windows, '\\' end one).
std::string_view FileNameOf(std::string_view path);

}  // namespace tk
