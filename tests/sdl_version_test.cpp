// The version the start-up reads, from the kernel's release text.
#include <gtest/gtest.h>

#include <ostream>

#include "toolkit/sdl/os_version.h"

namespace {

struct ReleaseCase {
  const char* release;
  bool ok;
  // Compared only where ok is true; the zeros in the refused rows are fillers.
  uint32_t major, minor, build;
};

// Shown as the release text, so a failing case names itself.
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << '"' << c.release << '"'; }

class Releases : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Releases, ReadMajorMinorAndBuild) {
  const ReleaseCase& c = GetParam();
  tk::VersionInfo v = tk::VersionFromRelease(c.release);
  EXPECT_EQ(v.ok, c.ok) << c.release;
  // A refused text promises nothing about the numbers, so they are not looked at.
  if (!c.ok) return;
  // 2 is the platform number Windows gives its NT family, expected here for a kernel release as
  // well.
  EXPECT_EQ(v.platformId, 2u) << c.release;
  EXPECT_EQ(v.majorVersion, c.major) << c.release;
  EXPECT_EQ(v.minorVersion, c.minor) << c.release;
  EXPECT_EQ(v.buildNumber, c.build) << c.release;
}

// Whatever follows the third number is dropped, so 5.10.209-1 gives build 209, and a missing third
// number counts as 0, as in 4.19. Major and minor must both be there, with the text starting on a
// digit: 3.x, 6 and linux-6.1 are refused.
INSTANTIATE_TEST_SUITE_P(Table, Releases,
                         ::testing::Values(ReleaseCase{"6.1.0-18-amd64", true, 6, 1, 0},
                                           ReleaseCase{"5.10.209-1", true, 5, 10, 209},
                                           ReleaseCase{"4.19", true, 4, 19, 0},
                                           ReleaseCase{"6.5.0+rt", true, 6, 5, 0},
                                           ReleaseCase{"3.x", false, 0, 0, 0},
                                           ReleaseCase{"6", false, 0, 0, 0},
                                           ReleaseCase{"", false, 0, 0, 0},
                                           ReleaseCase{"linux-6.1", false, 0, 0, 0}));

TEST(RunningVersion, IsReadableAndOfTheNtFamily) {
  tk::VersionInfo v = tk::RunningVersion();
  EXPECT_TRUE(v.ok);
  EXPECT_EQ(v.platformId, 2u);
  // Only a lower bound, as the numbers depend on the machine that runs the test.
  EXPECT_GE(v.majorVersion, 2u);
}

}  // namespace
