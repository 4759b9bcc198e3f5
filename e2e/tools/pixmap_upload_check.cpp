// Puts pixels into a pixmap of the display through tk::PixmapUpload and reads
// them back: says which way the upload took (shared memory or the socket),
// fails when that is not the way expected on this server, or when any pixel
// in the pixmap differs from what was put there (or was changed outside the
// areas put).
//
//   e2e_pixmap_upload_check shared|socket
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/sdl/pixmap_upload.h"

namespace {

constexpr int kWidth = 301, kHeight = 117;  // odd sizes: no row happens to line up
constexpr uint32_t kBackground = 0x00345678;

uint32_t Pattern(int x, int y, int round) {
  return static_cast<uint32_t>((x * 7 + round * 40) & 0xff) << 16 | static_cast<uint32_t>((y * 5) & 0xff) << 8 |
         static_cast<uint32_t>((x ^ y) & 0xff);
}

void Fill(tk::PixmapUpload& upload, int round) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint32_t v = Pattern(x, y, round);
      std::memcpy(upload.pixels() + static_cast<size_t>(y) * upload.pitch() + 4 * x, &v, 4);
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "shared") != 0 && std::strcmp(argv[1], "socket") != 0)) {
    std::fprintf(stderr, "usage: e2e_pixmap_upload_check shared|socket\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen->root_depth != 24) {
    std::fprintf(stderr, "the screen has depth %d, not 24\n", screen->root_depth);
    return 2;
  }
  xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, 24, pixmap, screen->root, kWidth, kHeight);
  xcb_gcontext_t gc = xcb_generate_id(c);
  uint32_t foreground = kBackground;
  xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &foreground);
  xcb_rectangle_t all{0, 0, kWidth, kHeight};
  xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);

  std::string way;
  std::vector<uint32_t> expected(static_cast<size_t>(kWidth) * kHeight, kBackground);
  {
    tk::PixmapUpload upload(c, kWidth, kHeight);
    way = upload.way() == tk::PixmapUpload::Way::Shared ? "shared" : "socket";
    // Puts of different areas with the pixels rewritten between them: a
    // later one must not reach into what an earlier one put. The last puts
    // the pixels' rows 10.. as a band 80 rows lower.
    struct Put {
      tk::Rect area;
      int top;
    };
    const Put puts[] = {{tk::Rect{3, 5, 120, 60}, 0}, {tk::Rect{100, 40, kWidth, 70}, 0}, {tk::Rect{50, 10, 200, 37}, 80}};
    for (int round = 0; round < 3; ++round) {
      upload.awaitRead();
      Fill(upload, round);
      const Put& p = puts[round];
      upload.put(pixmap, gc, 24, p.area, p.top);
      const tk::Rect& a = p.area;
      for (int y = a.Top; y < a.Bottom; ++y)
        for (int x = a.Left; x < a.Right; ++x)
          expected[static_cast<size_t>(y + p.top) * kWidth + x] = Pattern(x, y, round);
    }
    // The pixels are written once more before the server is asked: a put
    // still being read would show it.
    upload.awaitRead();
    Fill(upload, 3);
  }
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, kWidth, kHeight, 0xffffffff), nullptr);
  if (!image || xcb_get_image_data_length(image) < kWidth * kHeight * 4) {
    std::fprintf(stderr, "the pixmap cannot be read back\n");
    return 1;
  }
  const uint8_t* got = xcb_get_image_data(image);
  int wrong = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    uint32_t v;
    std::memcpy(&v, got + 4 * i, 4);
    if ((v & 0xffffff) != expected[i] && wrong++ < 3)
      std::fprintf(stderr, "pixel (%d, %d): %06x, expected %06x\n", i % kWidth, i / kWidth, v & 0xffffff,
                   expected[i]);
  }
  std::free(image);
  xcb_disconnect(c);
  std::printf("upload way: %s; %d of %d pixels wrong\n", way.c_str(), wrong, kWidth * kHeight);
  if (way != argv[1]) {
    std::fprintf(stderr, "the upload went through the %s, expected the %s\n", way.c_str(), argv[1]);
    return 1;
  }
  return wrong == 0 ? 0 : 1;
}
