#include <cstring>

#include "toolkit/icon_resource.h"
#include "toolkit/little_endian.h"
#include "toolkit/platform/windows_api.h"

namespace tk {

namespace {

// A resource of this executable, as it lies in the file.
std::pair<const uint8_t*, size_t> OwnResource(LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found) return {nullptr, 0};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {nullptr, 0};
  return {static_cast<const uint8_t*>(bytes), SizeofResource(nullptr, found)};
}

}  // namespace

std::vector<uint8_t> ExecutableIconFile() {
  // The group: the .ico file's header, with each entry's file offset
  // replaced by the number of its RT_ICON resource (a GRPICONDIRENTRY is 14
  // bytes where the file's ICONDIRENTRY is 16).
  auto [group, groupSize] = OwnResource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  if (!group || groupSize < 6) return {};
  const size_t count = group[4] | group[5] << 8;
  if (groupSize < 6 + 14 * count) return {};
  const size_t headerSize = 6 + 16 * count;
  std::vector<uint8_t> file(headerSize);
  std::memcpy(file.data(), group, 6);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = group + 6 + 14 * i;
    const uint16_t id = static_cast<uint16_t>(entry[12] | entry[13] << 8);
    auto [image, imageSize] = OwnResource(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
    if (!image) return {};
    const size_t at = 6 + 16 * i;
    std::memcpy(file.data() + at, entry, 8);  // size, colours, planes, bits
    Put32(file, at + 8, static_cast<uint32_t>(imageSize));
    Put32(file, at + 12, static_cast<uint32_t>(file.size()));
    file.insert(file.end(), image, image + imageSize);
  }
  return file;
}

}  // namespace tk
