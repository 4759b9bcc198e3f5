#include "toolkit/keyboard.h"

#include "toolkit/application.h"

namespace tk {

std::string KeyToChar(int vk) {
  std::string typed = Application::instance().typedText(vk);
  // More than two characters cannot come from one key on the original
  // platform; the first two are what it would have reported.
  if (typed.size() > 2) typed.resize(2);
  return typed.empty() ? std::string("\xA0") : typed;
}

}  // namespace tk
