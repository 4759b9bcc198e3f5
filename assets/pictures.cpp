#include "assets/pictures.h"

#include <string>

#include "assets/assets.h"
#include "toolkit/icon_resource.h"
#include "toolkit/types.h"

namespace assets {

tk::Bitmap LoadPicture(std::string_view fileName) {
  const std::span<const unsigned char> bytes = Find(fileName);
  if (bytes.empty()) throw tk::Error("Bild fehlt: " + std::string(fileName));
  return tk::loadBmp(bytes.data(), bytes.size());
}

std::vector<tk::IconImage> ProgramIcon() {
  // Where the executable carries the icon for the shell (Windows), that one
  // copy; elsewhere the embedded file.
  const std::vector<uint8_t> resource = tk::ExecutableIconFile();
  const std::span<const unsigned char> bytes = resource.empty() ? Find("ampelwache.ico") : std::span(resource);
  if (bytes.empty()) throw tk::Error("Icon fehlt: ampelwache.ico");
  return tk::loadIco(bytes.data(), bytes.size());
}

}  // namespace assets
