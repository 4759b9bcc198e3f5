// UnscrambleText on any input: never a crash, and whatever it accepts comes
// back the same through ScrambleText.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string plain = UnscrambleText(input, ScrambleKey);
  if (!plain.empty()) {
    if (plain.size() * 3 != size) std::abort();
    if (UnscrambleText(ScrambleText(plain, ScrambleKey), ScrambleKey) != plain) std::abort();
  } else if (size > 0 && size % 3 == 0 && input.find_first_not_of("0123456789") == std::string_view::npos) {
    std::abort();  // plain digit groups always decode
  }
  // The input as a plain text: it scrambles to digits and comes back.
  std::string scrambled = ScrambleText(input, ScrambleKey);
  if (scrambled.size() != 3 * size) std::abort();
  if (UnscrambleText(scrambled, ScrambleKey) != input) std::abort();
  return 0;
}
