#include <algorithm>
#include <new>

#include "toolkit/file_system.h"

namespace tk {

namespace {

Error TooLarge(uint64_t limit) { return Error("the file is larger than " + std::to_string(limit) + " bytes"); }

}  // namespace

Result<void> ReadWithin(uint64_t sizeHint, uint64_t limit, std::string& out,
                        const std::function<int64_t(char* buffer, size_t count)>& readSome) {
  out.clear();
  if (sizeHint > limit) return TooLarge(limit);
  try {
    out.resize(static_cast<size_t>(sizeHint) + 1);
    size_t have = 0;
    for (;;) {
      // One byte more than the size: a file that grows meanwhile is seen.
      if (have == out.size()) {
        if (out.size() > limit) {
          out.clear();
          return TooLarge(limit);
        }
        out.resize(static_cast<size_t>(std::min<uint64_t>(limit + 1, out.size() * 2)));
      }
      int64_t n = readSome(out.data() + have, out.size() - have);
      if (n == 0) break;
      if (n < 0) {
        out.clear();
        return Error("the file cannot be read");
      }
      have += static_cast<size_t>(n);
    }
    if (have > limit) {
      out.clear();
      return TooLarge(limit);
    }
    out.resize(have);
  } catch (const std::bad_alloc&) {
    // Less memory than the limit allows for: the file cannot be read here.
    out = std::string();
    return Error("too little memory for the file");
  }
  return {};
}

}  // namespace tk
