// tk::Error, the reason a failure carries. Header only and on nothing else,
// so that code apart from the toolkit (the report, the record's format) fails
// in the same way.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace tk {

// The toolkit's one way to fail: an error the platform raises (an INI file
// that cannot be written, a picture that cannot be read, ...). It carries the
// system's own message where there is one (errno), and reaches the
// application's default error display when it escapes a handler.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what) : std::runtime_error(what) {}
  // what, then the system's message for errno value systemError.
  Error(const std::string& what, int systemError)
      : std::runtime_error(what + ": " + std::generic_category().message(systemError)), system_(systemError) {}
  // The errno value the system gave, 0 when the toolkit found the fault itself.
  int systemError() const { return system_; }

 private:
  int system_ = 0;
};

}  // namespace tk
