/*
 * Gives the program a set of free functions over the application's backend, plus text, number and
 * date helpers that need no application. The machine services look the backend up again at each
 * call, so an Application has to be there first; Randomize alone checks for one and otherwise
 * takes the standard clock. Two values live on between calls, the random generator and the cursor
 * count, and neither has a lock. The two code page conversions share one table, read by index in
 * one direction and searched in the other.
 */
#include "toolkit/system.h"

#include <chrono>
#include <ctime>
#include <random>

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace tk {

namespace {

Backend& backend() { return Application::instance().backend(); }

// The run-time library's generator and the system's cursor count: process-wide
// state of the platform, kept here as the platform keeps it.
std::mt19937& generator() {
  // Built at first use with a fixed seed, so Random repeats the same sequence in each run until
  // Randomize or RandSeed is called.
  static std::mt19937 gen{0x5EED};
  return gen;
}
// Zero or more means shown. Hides add up: after two ShowCursor(false) calls the count is -2, and
// two ShowCursor(true) calls are needed to bring it back to 0.
int cursorCount = 0;

// Windows-1252 bytes 0x80..0x9F and their Unicode code points (0 = unused).
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, enough for code points up to 0xFFFF, which covers the table above
// and U+FFFD. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

int16_t GetAsyncKeyState(int vk) {
  // As a signed 16-bit value this is -32768, so a caller may test the top bit or simply test for
  // less than zero.
  return backend().keyDown(vk) ? static_cast<int16_t>(0x8000) : 0;
}

bool QueryPerformanceCounter(int64_t& value) {
  value = backend().counter();
  return true;
}

bool queryFrameShownCounter(int64_t& value, FrameTiming& timing) {
  FrameShown shown = Application::instance().waitFrameShown();
  value = shown.counter;
  timing = shown.timing;
  return true;
}

bool QueryPerformanceFrequency(int64_t& value) {
  value = backend().counterFrequency();
  return value != 0;
}

uint32_t GetTickCount() {
  Backend& b = backend();
  int64_t f = b.counterFrequency();
  int64_t c = b.counter();
  // Divides by the ticks per millisecond instead of multiplying the counter by 1000, which could
  // overflow. At 1,000,000,000 ticks a second the divisor is 1,000,000, and a counter of
  // 2,500,000,000 gives 2500. The inner test keeps the divisor from becoming 0 when the frequency
  // is below 1000.
  return static_cast<uint32_t>(f > 0 ? c / (f / 1000 > 0 ? f / 1000 : 1) : c);
}

void Sleep(uint32_t ms) {
  Application& app = Application::instance();
  app.waitUntil(app.now() + app.msToTicks(ms));
}

void MessageBeep(unsigned /*type*/) { backend().beep(); }

int ShowCursor(bool show) {
  cursorCount += show ? 1 : -1;
  // The count decides only where the window itself lets a pointer show: over
  // a main form without a cursor (the full-screen board) there is none, even
  // when the count is back at 0.
  Form* main = Application::instance().MainForm();
  backend().showCursor(cursorCount >= 0 && !(main && main->CursorHidden));
  return cursorCount;
}

void ShowMessage(std::string_view text) { backend().messageBox(text); }

ScreenInfo Screen() { return backend().screen(); }

void SetActiveWindow(Form& /*form*/) {
  // One window: it is the active one whenever the program has the keyboard.
}

void setWindowTopMost(Form& form) {
  ScreenInfo s = backend().screen();
  form.setBounds(0, 0, s.width, s.height);
  backend().raiseWindow();
  form.Show();
}

void Randomize() {
  // Seeded from the program's clock: on the machine the counter is the time
  // since boot in nanoseconds; under the test backend it is the virtual clock,
  // which makes a scripted run repeat exactly.
  int64_t t = Application::exists() ? backend().counter()
                                    : std::chrono::steady_clock::now().time_since_epoch().count();
  // Folds the upper half into the lower, so both affect the 32-bit seed: 0x100000005 gives 5 ^ 1 =
  // 4.
  generator().seed(static_cast<uint32_t>(t ^ (t >> 32)));
}

void RandSeed(uint32_t seed) { generator().seed(seed); }

uint32_t Random(uint32_t range) {
  // Without this, range - 1 would wrap to 0xFFFFFFFF and the draw would cover all 32 bits.
  if (range == 0) return 0;
  std::uniform_int_distribution<uint32_t> d(0, range - 1);
  return d(generator());
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string UIntToStr(uint64_t v) { return std::to_string(v); }

std::string formatZeros(std::string_view format, int64_t v) {
  size_t zeros = 0;
  for (char c : format)
    if (c == '0') ++zeros;
  bool negative = v < 0;
  // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating it
  // signed would overflow.
  std::string digits = std::to_string(negative ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
  // The sign is not counted in the width: "000" with -7 gives "-007".
  if (digits.size() < zeros) digits.insert(0, zeros - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string formatDateToday(std::string_view format) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  std::string out;
  for (size_t i = 0; i < format.size();) {
    // Near the end of the format substr returns fewer characters, so a cut-off token compares
    // unequal and is copied literally.
    auto starts = [&](std::string_view token) { return format.substr(i, token.size()) == token; };
    char buf[16];
    if (starts("yyyy")) {
      std::snprintf(buf, sizeof buf, "%04d", local.tm_year + 1900);
      out += buf;
      i += 4;
    } else if (starts("dd")) {
      std::snprintf(buf, sizeof buf, "%02d", local.tm_mday);
      out += buf;
      i += 2;
    } else if (starts("mm")) {
      std::snprintf(buf, sizeof buf, "%02d", local.tm_mon + 1);
      out += buf;
      i += 2;
    } else {
      out += format[i++];
    }
  }
  return out;
}

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    auto c = static_cast<unsigned char>(ch);
    // Works on single Windows-1252 bytes, so UTF-8 text must be converted first. 0xE4 becomes
    // 0xC4, while 0xF7, the division sign, sits among the letters and is left alone.
    if (c >= 'a' && c <= 'z')
      c = static_cast<unsigned char>(c - 0x20);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
      c = static_cast<unsigned char>(c - 0x20);
    else if (c == 0x9A || c == 0x9C || c == 0x9E)
      c = static_cast<unsigned char>(c - 0x10);  // š œ ž
    else if (c == 0xFF)
      c = 0x9F;  // ÿ
    ch = static_cast<char>(c);
  }
  return out;
}

std::string ExtractFilePath(const std::string& path) {
#ifdef _WIN32
  auto pos = path.find_last_of("\\/:");  // Windows takes both slashes, and a drive's colon ends its part
#else
  auto pos = path.find_last_of('/');
#endif
  // A path without a separator gives an empty string; "a/b.txt" gives "a/".
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    uint32_t cp = c;
    // The unused bytes become U+FFFD, which utf8ToCp1252 rejects, so text containing them does not
    // convert back.
    if (c >= 0x80 && c <= 0x9F) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
    appendUtf8(out, cp);
  }
  return out;
}

// All or nothing: one malformed sequence or unmappable character discards the whole result. E2 82
// AC is gathered as 0x2, 0x82, 0x20AC, found in slot 0 of the table and written as byte 0x80.
std::optional<std::string> utf8ToCp1252(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      return std::nullopt;
    }
    // Must come before the loop below, which reads len - 1 bytes past the lead byte.
    if (i + len > text.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    // These code points equal their byte values. 0x80 to 0x9F are left to the table search, which
    // holds none of them, so they are refused.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    bool found = false;
    for (int k = 0; k < 32; ++k) {
      if (kHigh[k] != 0 && kHigh[k] == cp) {
        out += static_cast<char>(0x80 + k);
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return out;
}

}  // namespace tk
