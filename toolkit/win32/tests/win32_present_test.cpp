// Presenting: the frame's pixels reach the window exactly, only the area
// asked for changes, and a repaint shows the last frame again.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "toolkit/bitmap.h"
#include "toolkit/win32/tests/win32_test_support.h"

namespace {

// The window's pixels as 0x00BBGGRR, read back through its device context.
std::vector<uint32_t> ReadWindow(HWND window, int w, int h) {
  HDC dc = GetDC(window);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  const auto* px = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t p = px[i];  // 0x00RRGGBB in a DIB
    out[i] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(window, dc);
  return out;
}

// Every pixel a different colour in every row and column.
tk::Bitmap Pattern(int w, int h) {
  tk::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) | ((x & 0xFF) << 8) | ((y & 0xFF) << 16));
  return b;
}

int Differences(const std::vector<uint32_t>& seen, const tk::Bitmap& expected, tk::Rect within) {
  int n = 0;
  for (int y = within.Top; y < within.Bottom; ++y)
    for (int x = within.Left; x < within.Right; ++x)
      if (seen[static_cast<size_t>(y) * expected.Width() + x] != expected.pixel(x, y)) ++n;
  return n;
}

// In both layouts of the DIB the frames can go out in (the one a 30-bit
// screen under Wine takes without converting, and GDI's own), and after a
// change of layout the repaint from what was presented.
TEST(Present, TheWholeFrameArrivesPixelForPixelInEitherLayout) {
  win32_test::OpenWindow w;
  const tk::Result<void> opened = w.open();
  ASSERT_TRUE(opened) << opened.error().what();
  tk::ScreenInfo s = w.backend.screen();
  tk::Rect all{0, 0, s.width, s.height};
  tk::Bitmap frame = Pattern(s.width, s.height);
  for (bool tenBits : {false, true}) {
    w.backend.setTenBitDib(tenBits);
    w.backend.present(frame, all);
    EXPECT_EQ(Differences(ReadWindow(w.backend.window(), s.width, s.height), frame, all), 0) << tenBits;
  }
  for (bool tenBits : {false, true}) {
    w.backend.setTenBitDib(tenBits);
    InvalidateRect(w.backend.window(), nullptr, TRUE);
    UpdateWindow(w.backend.window());
    EXPECT_EQ(Differences(ReadWindow(w.backend.window(), s.width, s.height), frame, all), 0) << tenBits;
  }
}

TEST(Present, OnlyTheAreaChangesAndARepaintShowsTheLastFrame) {
  win32_test::OpenWindow w;
  const tk::Result<void> opened = w.open();
  ASSERT_TRUE(opened) << opened.error().what();
  tk::ScreenInfo s = w.backend.screen();
  tk::Rect all{0, 0, s.width, s.height};
  tk::Bitmap first = Pattern(s.width, s.height);
  w.backend.present(first, all);
  tk::Bitmap second(s.width, s.height);
  second.fill(0x3366CC);
  // An area off the origin, odd in size, as a lamp's picture is.
  tk::Rect area{161, 193, 161 + 701, 193 + 385};
  w.backend.present(second, area);
  tk::Bitmap expected = first;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) expected.setPixel(x, y, 0x3366CC);
  EXPECT_EQ(Differences(ReadWindow(w.backend.window(), s.width, s.height), expected, all), 0);

  // Drawn over (as a box closed over it leaves it) and shown again: the
  // window paints itself from what was presented.
  HDC dc = GetDC(w.backend.window());
  PatBlt(dc, 0, 0, s.width, s.height, BLACKNESS);
  ReleaseDC(w.backend.window(), dc);
  GdiFlush();
  ASSERT_GT(Differences(ReadWindow(w.backend.window(), s.width, s.height), expected, all), 0);
  InvalidateRect(w.backend.window(), nullptr, TRUE);
  UpdateWindow(w.backend.window());
  EXPECT_EQ(Differences(ReadWindow(w.backend.window(), s.width, s.height), expected, all), 0);
}

}  // namespace

namespace {

// The frame's time: DWM's display time where it gives one (composed), else
// the counter once the frame was flushed (unsynced), never a time before the
// frame was handed over or after the answer came. What DWM's calls returned
// is printed: under Wine it reports no composition times.
TEST(Present, EachFrameGetsATimeOfItsOwnKind) {
  win32_test::OpenWindow w;
  const tk::Result<void> opened = w.open();
  ASSERT_TRUE(opened) << opened.error().what();
  std::printf("DWM: %s; frame times %s\n", w.backend.dwmProbe().c_str(),
              w.backend.dwmTimes() ? "composed" : "unsynced");
  EXPECT_FALSE(w.backend.dwmProbe().empty());
  // The check's display row: a reason exactly where the frames are not DWM's.
  EXPECT_EQ(w.backend.untied().empty(), w.backend.dwmTimes()) << w.backend.untied();
  tk::ScreenInfo s = w.backend.screen();
  tk::Bitmap frame = Pattern(s.width, s.height);
  for (int i = 0; i < 5; ++i) {
    int64_t before = w.backend.counter();
    w.backend.present(frame, tk::Rect{0, 0, 64, 64});
    uint64_t number = w.backend.lastFrame();
    EXPECT_EQ(number, static_cast<uint64_t>(i + 1));
    std::optional<tk::FrameShown> shown;
    int64_t giveUp = w.backend.counter() + w.backend.counterFrequency();
    while (!(shown = w.backend.frameShown(number)) && w.backend.counter() < giveUp) ::Sleep(1);
    ASSERT_TRUE(shown.has_value()) << "frame " << number << " never reported";
    EXPECT_EQ(shown->timing, w.backend.dwmTimes() ? tk::FrameTiming::Composed : tk::FrameTiming::Unsynced);
    EXPECT_GE(shown->counter, before);
    EXPECT_LE(shown->counter, w.backend.counter() + 2 * w.backend.counterFrequency() / 50);
  }
}

}  // namespace
