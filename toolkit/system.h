// System services the program calls, in the shape of the platform's: key
// state, counter, ticks, sleep, beep, cursor, message box, random generator,
// and the text, number and date routines of the run-time library.
//
// The services that need the machine go through the current application's
// backend (tk::Application::instance()).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/backend.h"

namespace tk {

class Form;

// Key state now: the most significant bit set (0x8000) while the key is down.
int16_t GetAsyncKeyState(int vk);

bool QueryPerformanceCounter(int64_t& value);
bool QueryPerformanceFrequency(int64_t& value);
// The counter at the moment the frame last painted reached the screen, by the
// display's own report where it gives one; messages are handled until it has
// (see Application::waitFrameShown). timing says how the time was obtained.
bool queryFrameShownCounter(int64_t& value, FrameTiming& timing);
uint32_t GetTickCount();  // milliseconds from the counter, wrapping at 2^32
// Blocks the thread for ms milliseconds; input arriving meanwhile stays queued.
void Sleep(uint32_t ms);
void MessageBeep(unsigned type);
// Raises (true) or lowers (false) the cursor display count; returns the new count.
int ShowCursor(bool show);
void ShowMessage(std::string_view text);
ScreenInfo Screen();
// The window of the form becomes the active window.
void SetActiveWindow(Form& form);
// Places the program's window top-most over the whole screen.
void setWindowTopMost(Form& form);

// The process-wide random generator of the run-time library.
void Randomize();                 // seeds from the clock (the backend's counter)
void RandSeed(uint32_t seed);     // a fixed seed, for tests
uint32_t Random(uint32_t range);  // uniform 0 .. range - 1 (0 for a range of 0)

// Integer conversion as the run-time library does it: leading blanks, an
// optional sign, decimal digits or a hexadecimal prefix "$", "x", "X", "0x",
// "0X"; nothing else (no trailing characters). The value must fit 32 bits.
std::optional<int32_t> TryStrToInt(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t def);
std::string IntToStr(int64_t v);
std::string UIntToStr(uint64_t v);
// Formats v with at least as many digits as the format has zeros ("000" gives 042).
std::string formatZeros(std::string_view format, int64_t v);

// Today's date with a format of dd, mm, yyyy and literal characters.
std::string formatDateToday(std::string_view format);

// Windows-1252 upper case as the system maps it (a-z, the accented small
// letters, š œ ž ÿ); ß has no capital and stays.
std::string AnsiUpperCase(std::string_view text);

// The directory of a path with its trailing separator.
std::string ExtractFilePath(const std::string& path);

// Windows-1252 to UTF-8 and back (back: characters outside the code page
// become std::nullopt).
std::string cp1252ToUtf8(std::string_view text);
std::optional<std::string> utf8ToCp1252(std::string_view text);

}  // namespace tk
