#include "toolkit/icon_resource.h"

namespace tk {

// ELF programs carry no resources: the icon is an embedded asset there.
std::vector<uint8_t> ExecutableIconFile() { return {}; }

}  // namespace tk
