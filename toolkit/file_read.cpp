#include <algorithm>
#include <memory>
#include <new>

#include "toolkit/file_system.h"

namespace tk {

namespace {

Error TooLarge(uint64_t limit) { return Error("the file is larger than " + std::to_string(limit) + " bytes"); }

// A piece of the file at a time, small enough to stay in the processor's
// cache: the bytes then reach the text in one pass over memory, where a
// string sized first would be written twice (zeroed, then read into).
constexpr size_t kPiece = size_t{256} << 10;

}  // namespace

Result<void> ReadWithin(uint64_t sizeHint, uint64_t limit, std::string& out,
                        const std::function<int64_t(char* buffer, size_t count)>& readSome) {
  out.clear();
  if (sizeHint > limit) return TooLarge(limit);
  try {
    // Room for the file as it was opened, and a byte more: a file that grows
    // meanwhile is read on to its end and to the limit.
    out.reserve(static_cast<size_t>(sizeHint) + 1);
    auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    for (;;) {
      int64_t n = readSome(piece.get(), kPiece);
      if (n == 0) break;
      if (n < 0) {
        out = std::string();
        return Error("the file cannot be read");
      }
      if (out.size() + static_cast<uint64_t>(n) > limit) {
        out = std::string();
        return TooLarge(limit);
      }
      out.append(piece.get(), static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    // Less memory than the limit allows for: the file cannot be read here.
    out = std::string();
    return Error("too little memory for the file");
  }
  return {};
}

}  // namespace tk
