// The committed pictures are exactly what the drawing program makes: running
// it again gives the same bytes, so the pictures can always be rebuilt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

#ifdef AMPELWACHE_DRAW_PICTURES
// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
#endif

TEST(DrawPictures, RedrawsTheCommittedFilesByteForByte) {
#ifndef AMPELWACHE_DRAW_PICTURES
  GTEST_SKIP() << "the picture drawing program is not built";
#else
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time apart.
  const fs::path out = fs::temp_directory_path() / ("aw_draw_pictures_" + std::to_string(::getpid()));
  // Leftovers under the same name would spoil the file count below.
  fs::remove_all(out);
  fs::create_directories(out);
  // The quotes keep a path with blanks as one argument.
  const std::string command = std::string("\"") + AMPELWACHE_DRAW_PICTURES + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const char* files[] = {"board.bmp", "rotd.bmp",   "gruen.bmp",       "gelb1.bmp", "gelb2.bmp",
                         "gelb3.bmp", "schild.bmp", "nik.bmp",         "zeich.bmp", "exis.bmp",
                         "bestenliste.bmp", "obent.bmp", "untent.bmp", "ampelwache.ico"};
  // Counting the directory catches a picture the program draws but the list above lacks; a new
  // picture needs both the list and the 14 changed.
  int written = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    (void)entry;
    ++written;
  }
  EXPECT_EQ(written, 14);
  const fs::path committed = fs::path(AMPELWACHE_SOURCE_DIR) / "assets";
  for (const char* f : files) {
    const std::vector<char> fresh = ReadAll(out / f);
    // Without this, a file absent on both sides would compare as equal.
    ASSERT_FALSE(fresh.empty()) << f;
    EXPECT_TRUE(fresh == ReadAll(committed / f)) << f << " differs from the committed file";
  }
  // A failed ASSERT returns before this and leaves the drawn files in place.
  fs::remove_all(out);
#endif
}

}  // namespace
