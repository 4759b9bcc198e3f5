// The SDL backend's start where SDL's video cannot start: no backend, and
// the reason, with the display DISPLAY names where X was asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/sdl/sdl_backend.h"

namespace {

// Sets an environment variable for one test and gives the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlBackendStart, AnAbsentXDisplayIsNamedInTheReason) {
  // No X server answers on a display of this number.
  ScopedEnv display("DISPLAY", ":64999");
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  tk::Result<std::unique_ptr<tk::SdlBackend>> backend = tk::SdlBackend::start();
  ASSERT_FALSE(backend);
  const std::string why = backend.error().what();
  const std::string named = "; der X-Bildschirm \":64999\" aus DISPLAY lässt sich nicht öffnen";
  ASSERT_GT(why.size(), named.size()) << why;  // SDL's own reason comes first
  EXPECT_EQ(why.substr(why.size() - named.size()), named);
}

TEST(SdlBackendStart, AnUnknownDriverGivesSdlsReasonAlone) {
  ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
  tk::Result<std::unique_ptr<tk::SdlBackend>> backend = tk::SdlBackend::start();
  ASSERT_FALSE(backend);
  const std::string why = backend.error().what();
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(why.find("DISPLAY"), std::string::npos) << why;
}

}  // namespace
