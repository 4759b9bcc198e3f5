#include "assets/pictures.h"

#include <string>

#include "assets/assets.h"
#include "toolkit/types.h"

namespace assets {

tk::Bitmap LoadPicture(std::string_view fileName) {
  const std::span<const unsigned char> bytes = Find(fileName);
  if (bytes.empty()) throw tk::Error("Bild fehlt: " + std::string(fileName));
  return tk::loadBmp(bytes.data(), bytes.size());
}

std::vector<tk::IconImage> ProgramIcon() {
  const std::span<const unsigned char> bytes = Find("ampelwache.ico");
  if (bytes.empty()) throw tk::Error("Icon fehlt: ampelwache.ico");
  return tk::loadIco(bytes.data(), bytes.size());
}

}  // namespace assets
