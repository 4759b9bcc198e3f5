#include "toolkit/win32/win32_backend.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "toolkit/bitmap.h"
#include "toolkit/platform/wide_text_win32.h"
#include "toolkit/system.h"

namespace tk {

namespace {

constexpr const char* kWindowClass = "AmpelwacheWindow";

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// The executable's file name without directory and extension: the name the
// platform gives a program before it sets a title of its own.
std::string ProgramName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// A top-down 32-bit DIB header, with the channel masks of 10 bits a
// channel where asked.
struct DibInfo {
  BITMAPINFOHEADER header;
  DWORD masks[3];
  const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

DibInfo TopDown32(int w, int h, bool tenBits) {
  DibInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = w;
  info.header.biHeight = -h;  // negative: the first row is the top one
  info.header.biPlanes = 1;
  info.header.biBitCount = 32;
  info.header.biCompression = tenBits ? BI_BITFIELDS : BI_RGB;
  if (tenBits) {
    info.masks[0] = 0x3FF00000;
    info.masks[1] = 0x000FFC00;
    info.masks[2] = 0x000003FF;
  }
  return info;
}

// A pixel of the frame (blue, green, red bytes) in the DIB's layout. Ten
// bits are the eight shifted up, as Wine widens an 8-bit DIB for a 30-bit
// visual itself, so the screen gets the same values either way.
uint32_t DibPixel(const uint8_t* bgr, bool tenBits) {
  if (tenBits) return (uint32_t(bgr[0]) << 2) | (uint32_t(bgr[1]) << 12) | (uint32_t(bgr[2]) << 22);
  return uint32_t(bgr[0]) | (uint32_t(bgr[1]) << 8) | (uint32_t(bgr[2]) << 16);
}

}  // namespace

Win32Backend::Win32Backend() {
  LARGE_INTEGER f{};
  if (::QueryPerformanceFrequency(&f)) frequency_ = f.QuadPart;
  // The high-resolution kind wakes within a fraction of a millisecond on
  // Windows 10 (1803) and later; older systems have only the plain one.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  highResolutionTimer_ = timer_ != nullptr;
  if (!timer_) timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

Win32Backend::~Win32Backend() {
  if (window_) DestroyWindow(window_);
  if (timer_) CloseHandle(timer_);
}

int64_t Win32Backend::counter() {
  LARGE_INTEGER c{};
  ::QueryPerformanceCounter(&c);
  return c.QuadPart;
}

int64_t Win32Backend::counterFrequency() { return frequency_; }

ScreenInfo Win32Backend::screen() {
  ScreenInfo s;
  s.width = GetSystemMetrics(SM_CXSCREEN);
  s.height = GetSystemMetrics(SM_CYSCREEN);
  HWND active = GetActiveWindow();
  HDC dc = GetDC(active);
  if (dc) {
    s.bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(active, dc);
  }
  return s;
}

VersionInfo Win32Backend::version() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;  // 148
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return {};
#pragma GCC diagnostic pop
  return {true, info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

Result<void> Win32Backend::openWindow(std::string_view title) {
  if (window_) return {};
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32Backend::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = nullptr;  // no pointer over the board (WM_SETCURSOR decides)
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return Error("die Fensterklasse lässt sich nicht anmelden (Fehler " + std::to_string(GetLastError()) + ")");
  int w = GetSystemMetrics(SM_CXSCREEN);
  int h = GetSystemMetrics(SM_CYSCREEN);
  copy_.assign(static_cast<size_t>(w) * h, 0u);
  copyW_ = w;
  copyH_ = h;
  std::string name(title);
  cursorShown_ = false;
  window_ = CreateWindowExA(WS_EX_TOPMOST, kWindowClass, name.c_str(), WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                            instance, this);
  if (!window_) return Error("das Fenster lässt sich nicht öffnen (Fehler " + std::to_string(GetLastError()) + ")");
  ShowWindow(window_, SW_SHOW);
  dwm_ = std::make_unique<DwmClock>();
  SetForegroundWindow(window_);
  SetFocus(window_);
  UpdateWindow(window_);
  tenBitDib_ = tenBitDibIsFaster();
  return {};
}

bool Win32Backend::tenBitDibIsFaster() {
  // GDI reports a 30-bit X screen under Wine as 8 bits a channel like any
  // other, and Wine then widens every 8-bit DIB in software (four times the
  // time of the put); only the time of a put tells. A black square in each
  // layout, the fastest of a few: black is the same pixel in both, and the
  // first frame covers it.
  constexpr int kSide = 256, kRounds = 4;
  std::vector<uint32_t> black(static_cast<size_t>(kSide) * kSide, 0u);
  HDC dc = GetDC(window_);
  if (!dc) return false;
  int64_t fastest[2] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
  for (int round = 0; round < kRounds; ++round) {
    for (int tenBits = 0; tenBits < 2; ++tenBits) {
      DibInfo info = TopDown32(kSide, kSide, tenBits != 0);
      int64_t t0 = counter();
      SetDIBitsToDevice(dc, 0, 0, kSide, kSide, 0, 0, 0, kSide, black.data(), info.get(), DIB_RGB_COLORS);
      GdiFlush();
      MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
      fastest[tenBits] = std::min(fastest[tenBits], counter() - t0);
    }
  }
  ReleaseDC(window_, dc);
  // Clearly faster only: where both are alike (a real Windows screen, or a
  // noisy moment) the 8-bit layout GDI reports stays.
  return 2 * fastest[1] < fastest[0];
}

void Win32Backend::setTenBitDib(bool on) {
  if (on == tenBitDib_) return;
  tenBitDib_ = on;
  // What was presented, in the other layout.
  for (uint32_t& p : copy_) {
    uint8_t bgr[3];
    if (on) {
      bgr[0] = p & 0xFF, bgr[1] = (p >> 8) & 0xFF, bgr[2] = (p >> 16) & 0xFF;
    } else {
      bgr[0] = (p >> 2) & 0xFF, bgr[1] = (p >> 12) & 0xFF, bgr[2] = (p >> 22) & 0xFF;
    }
    p = DibPixel(bgr, on);
  }
}

namespace {

// The size of sizes nearest wanted pixels, as an icon handle (null when
// Windows refuses it). The bytes are those of an icon file's entry, which
// CreateIconFromResourceEx reads as it reads a resource.
HICON IconNearest(const std::vector<IconImage>& sizes, int wanted) {
  const IconImage* best = &sizes.front();
  for (const IconImage& image : sizes)
    if (std::abs(image.width - wanted) < std::abs(best->width - wanted)) best = &image;
  std::vector<uint8_t> bytes = saveIconImage(*best);
  return CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, best->width,
                                  best->height, LR_DEFAULTCOLOR);
}

}  // namespace

void Win32Backend::setWindowIcon(const std::vector<IconImage>& sizes) {
  if (!window_ || sizes.empty()) return;
  bigIcon_.reset(IconNearest(sizes, GetSystemMetrics(SM_CXICON)));
  smallIcon_.reset(IconNearest(sizes, GetSystemMetrics(SM_CXSMICON)));
  if (bigIcon_) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
  if (smallIcon_) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

void Win32Backend::raiseWindow() {
  if (!window_) return;
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window_);
}

LRESULT CALLBACK Win32Backend::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self || self->window_ != hwnd) {
    // Messages of the creation itself, before window_ is set.
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
      SetCursor(nullptr);
      return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return self->handleWindowMessage(message, wParam, lParam);
}

LRESULT Win32Backend::handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // A request the program answers, as on Linux; the window stays.
      events_.push_back(InputEvent{InputEvent::CloseRequest, 0, false, {}});
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(cursorShown_ ? LoadCursor(nullptr, IDC_ARROW) : nullptr);
        return TRUE;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the copy covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window_, &ps);
      paintFromCopy(ps.rcPaint);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_SETFOCUS:
      seenKeys_.forgetReleased([](int vk) { return (::GetAsyncKeyState(vk) & 0x8000) != 0; });
      events_.push_back(InputEvent{InputEvent::FocusGained, 0, false, {}});
      break;
    case WM_ACTIVATEAPP:
    case WM_KILLFOCUS:
      // Keys released while another window has the keyboard send no key-up;
      // nor does the program make one up: the pedals are read from the key
      // state when the next message is handled, as on Linux.
      break;
    default:
      break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

void Win32Backend::paintFromCopy(const RECT& r) {
  if (copy_.empty()) return;
  RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, copyW_),
         std::min<LONG>(r.bottom, copyH_)};
  if (c.right <= c.left || c.bottom <= c.top) return;
  HDC dc = GetDC(window_);
  // The DIB handed over starts at the area's first row: how GDI counts a
  // source row of a top-down DIB then does not matter (implementations
  // differ there), only the column.
  int rows = c.bottom - c.top;
  DibInfo info = TopDown32(copyW_, rows, tenBitDib_);
  SetDIBitsToDevice(dc, c.left, c.top, c.right - c.left, rows, c.left, 0, 0, rows,
                    copy_.data() + static_cast<size_t>(c.top) * copyW_, info.get(), DIB_RGB_COLORS);
  ReleaseDC(window_, dc);
}

void Win32Backend::present(const Bitmap& frame, Rect area) {
  if (!window_) return;
  Rect r = area.intersect(Rect{0, 0, frame.Width(), frame.Height()}).intersect(Rect{0, 0, copyW_, copyH_});
  if (r.empty()) return;
  // 24 to 32 bits here: GDI hands a 32-bit DIB to a true-colour display as
  // it is, where a 24-bit one is converted on the way (twice the time).
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* src = frame.scanLine(y) + 3 * r.Left;
    uint32_t* dst = copy_.data() + static_cast<size_t>(y) * copyW_ + r.Left;
    if (tenBitDib_) {
      for (int x = r.Left; x < r.Right; ++x, src += 3) *dst++ = DibPixel(src, true);
    } else {
      for (int x = r.Left; x < r.Right; ++x, src += 3) *dst++ = DibPixel(src, false);
    }
  }
  RECT rect{r.Left, r.Top, r.Right, r.Bottom};
  paintFromCopy(rect);
  ValidateRect(window_, &rect);
  GdiFlush();
  // Under Wine the drawing leaves for the X server at the next message wait.
  MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
  presentedAt_ = counter();
  ++frames_;
  if (dwm_ && dwm_->on()) dwm_->handedOver(frames_, presentedAt_);
}

std::optional<FrameShown> Win32Backend::frameShown(uint64_t frame) {
  // Without DWM's times: the counter once the frame was flushed, as before.
  if (!dwm_ || !dwm_->on() || frame == 0) return FrameShown{counter(), FrameTiming::Unsynced};
  return dwm_->shownAt(frame);
}

int64_t Win32Backend::nextFrameReport() {
  // The worker's answer is not a message: look again soon while one is due.
  if (!dwm_ || !dwm_->on() || !dwm_->pending()) return INT64_MAX;
  return counter() + frequency_ / 5000;
}

void Win32Backend::beep() { ::MessageBeep(0); }

void Win32Backend::messageBox(std::string_view text) {
  // A box must show even where the path cannot be read: then without a title.
  Result<std::string> path = executablePath();
  std::string title = path ? ProgramName(path.value()) : std::string();
  // Owned by the board's window when there is one, so it shows above that
  // top-most window; centred either way. Enter closes it.
  UINT flags = MB_OK | MB_SETFOREGROUND | MB_TOPMOST;
  // The text is Windows-1252, the title (a file name) UTF-8; in UTF-16 both
  // show the same on every code page.
  MessageBoxW(window_, Cp1252ToWide(text).c_str(), Utf8ToWide(title).c_str(), flags);
}

void Win32Backend::showCursor(bool shown) {
  cursorShown_ = shown;
  SetCursor(shown ? LoadCursor(nullptr, IDC_ARROW) : nullptr);
}

Result<std::string> Win32Backend::executablePath() {
  // Wide, in UTF-8: the narrow call gives the path in the ANSI code page,
  // with "?" for every letter outside it.
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return Error("GetModuleFileNameW ist mit Fehler " + std::to_string(GetLastError()) + " gescheitert");
    if (n < buf.size()) {
      std::optional<std::string> path = WideToUtf8Path(std::wstring_view(buf.data(), n));
      if (!path) return Error("GetModuleFileNameW ist mit Fehler " + std::to_string(GetLastError()) + " gescheitert");
      return *path;
    }
    buf.resize(buf.size() * 2);
  }
}

void Win32Backend::drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text,
                            Alignment align, Layout layout) {
  text_.drawText(target, box, clip, font, text, align, layout);
}

Point Win32Backend::textExtent(const Font& font, std::string_view text) { return text_.textExtent(font, text); }

}  // namespace tk
