// The pictures compiled into the executable, found by their file name.
#pragma once

#include <span>
#include <string_view>

namespace assets {

// The bytes of the embedded file of that name; empty when there is none.
std::span<const unsigned char> Find(std::string_view name);

}  // namespace assets
