/*
 * Sends Ctrl keys with SendInput and compares single screen pixels with pure white or black. A
 * Win32Screen keeps one device context for the whole screen from open() until its destructor
 * releases it, and pixelIs reads through it.
 */
#include "check/win32_probes.h"

#include <algorithm>

#include "toolkit/platform/windows_api.h"

namespace check {

void Win32Keys::sendKey(Key key, bool down) {
  const WORD vk = key == Key::LeftCtrl ? VK_LCONTROL : VK_RCONTROL;
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (key == Key::RightCtrl ? KEYEVENTF_EXTENDEDKEY : 0);
  // A key refused (another desktop has the input) never reaches the hook:
  // the run counts it as lost.
  SendInput(1, &in, sizeof in);
}

tk::Result<std::unique_ptr<Win32Screen>> Win32Screen::open() {
  HDC dc = GetDC(nullptr);
  if (!dc)
    return tk::Error("the screen's device context cannot be had (GetDC failed with error " +
                     std::to_string(GetLastError()) + ")");
  // The constructor is protected, out of make_unique's reach; this local class opens it up and
  // adds no state.
  struct Opened : Win32Screen {
    Opened(HDC dc, int width, int height) : Win32Screen(dc, width, height) {}
  };
  return std::unique_ptr<Win32Screen>(
      std::make_unique<Opened>(dc, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
}

Win32Screen::~Win32Screen() { ReleaseDC(nullptr, static_cast<HDC>(dc_)); }

bool Win32Screen::pixelIs(int x, int y, bool white) {
  // The inner max keeps clamp's upper end from falling below 0 if the width is 0.
  x = std::clamp(x, 0, std::max(0, width_ - 1));
  y = std::clamp(y, 0, std::max(0, height_ - 1));
  const COLORREF c = GetPixel(static_cast<HDC>(dc_), x, y);
  // Must come before the mask: CLR_INVALID is 0xFFFFFFFF and would pass as white.
  if (c == CLR_INVALID) return false;
  return (c & 0xFFFFFF) == (white ? 0xFFFFFFu : 0u);
}

std::string Win32Screen::name() {
  MONITORINFOEXA info{};
  info.cbSize = sizeof info;
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!primary || !GetMonitorInfoA(primary, &info)) return "";
  return info.szDevice;
}

}  // namespace check
