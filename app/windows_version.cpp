#include "app/windows_version.h"

int WindowsVersionCode(const tk::VersionInfo& v) {
  if (!v.ok) return -1;
  switch (v.platformId) {
    case 0:
      return 0;
    case 1: {
      // The 95 family keeps its version in the build number's top bytes.
      uint32_t major = (v.buildNumber >> 24) & 0xFF;
      uint32_t minor = (v.buildNumber >> 16) & 0xFF;
      if (major > 4 || minor > 89) return 3;
      if (minor >= 10) return 2;
      return 1;
    }
    case 2:
      if (v.majorVersion < 5) return 4;
      return v.minorVersion == 0 ? 5 : 6;
    default:
      return -1;
  }
}
