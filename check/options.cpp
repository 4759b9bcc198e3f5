/*
 * Reads the arguments once from left to right and stops at the first help flag or the first fault,
 * so whichever comes first decides the result.
 */
#include "check/options.h"

#include <charconv>

namespace check {

namespace {

bool ParseTrials(const std::string& text, int& out) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and stops at the first foreign character: "20x" leaves ptr before
  // end, and a number too big for int sets ec.
  if (text.empty() || ec != std::errc() || ptr != end) return false;
  if (value < 1 || value > kMostTrials) return false;
  out = value;
  return true;
}

}  // namespace

tk::Result<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  bool trialsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.action = Options::Help;
      return o;
    }
    std::string value;
    if (a == "--trials") {
      if (i + 1 >= args.size()) return tk::Error("--trials braucht eine Zahl");
      value = args[++i];
    } else if (a.rfind("--trials=", 0) == 0) {
      // 9 is the length of "--trials=", so nothing after the sign gives an empty value, which
      // ParseTrials refuses.
      value = a.substr(9);
    } else {
      return tk::Error("unbekannte Option: " + a);
    }
    // Two counts on one line are a slip; neither is the one meant for sure.
    if (trialsGiven) return tk::Error("--trials doppelt angegeben");
    trialsGiven = true;
    if (!ParseTrials(value, o.trials))
      return tk::Error("--trials braucht eine ganze Zahl von 1 bis " + std::to_string(kMostTrials) + ", nicht \"" +
                       value + "\"");
  }
  return o;
}

}  // namespace check
