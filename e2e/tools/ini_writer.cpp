// A writer of one INI file through the toolkit's IniFile, built for both
// platforms, so that writers of the Linux and the Windows build can share
// one file in a test:
//   e2e_ini_writer write FILE SECTION COUNT   writes key0..key<COUNT-1> = v<i>,
//                                             one save each, in order
//   e2e_ini_writer check FILE SECTION COUNT   prints how many of them are
//                                             missing or wrong
// Exit 0, or 1 with the error on stderr when a save was refused.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/ini_file.h"
#include "toolkit/types.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s write|check FILE SECTION COUNT\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1], section = argv[3];
  const int count = std::atoi(argv[4]);
  tk::IniFile ini(argv[2]);
  if (mode == "check") {
    int missing = 0;
    for (int i = 0; i < count; ++i)
      if (ini.ReadString(section, "key" + std::to_string(i), "") != "v" + std::to_string(i)) ++missing;
    std::printf("%d\n", missing);
    return 0;
  }
  try {
    for (int i = 0; i < count; ++i) ini.WriteString(section, "key" + std::to_string(i), "v" + std::to_string(i));
  } catch (const tk::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
