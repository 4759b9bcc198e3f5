#include "toolkit/sdl/present_format.h"

#include <string>

namespace tk {

Result<PixelLayout> PresentLayoutFor(const WindowVisual& v) {
  if (!v.trueColour || (v.depth != 24 && v.depth != 30) || v.bitsPerPixel != 32)
    return Error("das Fenster hat Farbtiefe " + std::to_string(v.depth) +
                 ", Present wird hier nur bei 24 und 30 Bit genutzt");
  // Three separate channels inside the depth's bits: anything else would
  // write pixels the screen reads as other colours.
  const uint32_t depthBits = (uint32_t{1} << v.depth) - 1;
  bool separate = v.red && v.green && v.blue && !(v.red & v.green) && !(v.red & v.blue) && !(v.green & v.blue);
  if (!separate || ((v.red | v.green | v.blue) & ~depthBits))
    return Error("die Farbkanäle des Fensters passen nicht zu seiner Farbtiefe " + std::to_string(v.depth));
  return PixelLayout{4, v.red, v.green, v.blue, 0, v.msbFirst};
}

}  // namespace tk
