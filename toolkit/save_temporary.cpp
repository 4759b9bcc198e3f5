/*
 * Builds the names of save temporaries and recognises them again, both from the same mark, ending,
 * alphabet and letter count, so a change to one of these constants changes both sides together.
 */
#include "toolkit/save_temporary.h"

#include <algorithm>
#include <random>

namespace tk {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kMark = ".save-", kEnd = ".tmp";
constexpr size_t kRandomLetters = 8;

}  // namespace

std::string SaveTemporaryName(const std::string& path) {
  std::random_device random;
  // Both bounds are inclusive, hence the minus one.
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  std::string name = path;
  name += kMark;
  for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[pick(random)];
  name += kEnd;
  return name;
}

bool IsSaveTemporaryOf(std::string_view name, std::string_view fileName) {
  // For "a.ini" the length must be 5 + 6 + 8 + 4 = 23. Checked first, it keeps the prefix removal
  // and the substr below within the name.
  if (name.size() != fileName.size() + kMark.size() + kRandomLetters + kEnd.size()) return false;
  if (!name.starts_with(fileName) || !name.ends_with(kEnd)) return false;
  name.remove_prefix(fileName.size());
  if (!name.starts_with(kMark)) return false;
  name = name.substr(kMark.size(), kRandomLetters);
  return std::all_of(name.begin(), name.end(), [](char c) { return kLetters.find(c) != std::string_view::npos; });
}

std::string_view FileNameOf(std::string_view path) {
#ifdef _WIN32
  size_t slash = path.find_last_of("/\\");
#else
  size_t slash = path.rfind('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace tk
