// The window's icon: WM_SETICON with the sizes nearest the system's large
// and small icon, each showing the pixels it was given.
#include <gtest/gtest.h>

#include "toolkit/icon_file.h"
#include "toolkit/win32/tests/win32_test_support.h"

namespace {

// A square of one colour a size, so a wrong size shows as a wrong colour.
tk::IconImage Square(int size, uint32_t argb) {
  // The cast comes before the multiplication, so the pixel count is worked out in size_t: size 256
  // gives 65536 pixels.
  return {size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, argb)};
}

// Stays all zero when there is no icon to read, so the caller's size checks fail instead of the
// read crashing.
struct IconRead {
  int width = 0, height = 0;
  uint32_t centre = 0;  // 0xAARRGGBB
};

IconRead Read(HICON icon) {
  IconRead r;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return r;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  r.width = bitmap.bmWidth;
  r.height = bitmap.bmHeight;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = r.width;
  // A negative height asks for the rows top-down, so row 0 of the vector is the top row.
  bi.bmiHeader.biHeight = -r.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(static_cast<size_t>(r.width) * r.height);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(r.height), pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // For a 32 by 32 icon this is index 16 * 32 + 16 = 528.
  r.centre = pixels[static_cast<size_t>(r.height / 2) * r.width + r.width / 2];
  // GetIconInfo creates both bitmaps for its caller, who has to delete them; the icon itself stays
  // with the window.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return r;
}

TEST(WindowIcon, LargeAndSmallComeFromTheNearestSizes) {
  win32_test::OpenWindow w;
  const tk::Result<void> opened = w.open();
  ASSERT_TRUE(opened) << opened.error().what();
  EXPECT_EQ(SendMessageW(w.backend.window(), WM_GETICON, ICON_BIG, 0), 0) << "an icon before one was given";
  w.backend.setWindowIcon(
      {Square(16, 0xFFFF0000), Square(32, 0xFF00FF00), Square(48, 0xFF0000FF), Square(256, 0xFFFFFFFF)});
  const int big = GetSystemMetrics(SM_CXICON), small = GetSystemMetrics(SM_CXSMICON);
  // Stops the test on a display with other metrics, where another square could be the nearest one
  // and the expected colours below would not hold.
  ASSERT_EQ(big, 32) << "the table below assumes the usual sizes";
  ASSERT_EQ(small, 16);
  IconRead b = Read(reinterpret_cast<HICON>(SendMessageW(w.backend.window(), WM_GETICON, ICON_BIG, 0)));
  IconRead s = Read(reinterpret_cast<HICON>(SendMessageW(w.backend.window(), WM_GETICON, ICON_SMALL, 0)));
  EXPECT_EQ(b.width, 32);
  EXPECT_EQ(b.height, 32);
  // The mask drops the alpha byte and compares the colour alone: green is the 32 square, red the
  // 16 one.
  EXPECT_EQ(b.centre & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(s.width, 16);
  EXPECT_EQ(s.height, 16);
  EXPECT_EQ(s.centre & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
