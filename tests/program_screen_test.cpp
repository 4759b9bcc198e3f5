// The board screen and its phases on the headless backend: geometry, the
// title, the fades, the composed board, the end in any phase.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "assets/pictures.h"
#include "graphics/lumo_fade.h"
#include "graphics/painting.h"
#include "tests/program_run_support.h"

namespace {

using testrun::Board;
using testrun::List;
using testrun::ProgramRun;
using testrun::State;

struct Geometry {
  int width, height;
  int boardLeft, boardTop;
  tk::Point rotd, gruen, gelb1, gelb2, gelb3, label1, label2, nam, kenn, nams, kenns, exis;
};
void PrintTo(const Geometry& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ScreenGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(ScreenGeometry, ControlsArePlacedFromTheScreenSize) {
  const Geometry& g = GetParam();
  ProgramRun run({g.width, g.height, 32});
  run.create();
  EXPECT_EQ(State().BoardLeft, g.boardLeft);
  EXPECT_EQ(State().BoardTop, g.boardTop);
  auto at = [](const tk::Control& c) { return tk::Point{c.Left(), c.Top()}; };
  EXPECT_EQ(at(*Board().rotd), g.rotd);
  EXPECT_EQ(at(*Board().gruen), g.gruen);
  EXPECT_EQ(at(*Board().gelb1), g.gelb1);
  EXPECT_EQ(at(*Board().gelb2), g.gelb2);
  EXPECT_EQ(at(*Board().gelb3), g.gelb3);
  EXPECT_EQ(at(*Board().Label1), g.label1);
  EXPECT_EQ(at(*Board().Label2), g.label2);
  EXPECT_EQ(at(*Board().nam), g.nam);
  EXPECT_EQ(at(*Board().kenn), g.kenn);
  EXPECT_EQ(at(*Board().nams), g.nams);
  EXPECT_EQ(at(*Board().kenns), g.kenns);
  EXPECT_EQ(at(*Board().exis), g.exis);
  EXPECT_EQ(Board().BoundsRect(), (tk::Rect{0, 0, g.width, g.height}));
  // The lamps are their pictures' sizes.
  EXPECT_EQ(Board().rotd->Width(), 82);
  EXPECT_EQ(Board().gelb2->Height(), 128);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenGeometry,
    ::testing::Values(Geometry{800, 600, 49, 107, {199, 110}, {523, 110}, {152, 215}, {354, 213}, {562, 217},
                               {367, 392}, {367, 412}, {345, 264}, {345, 304}, {346, 263}, {346, 303}, {142, 100}},
                      Geometry{1024, 768, 161, 191, {311, 194}, {635, 194}, {264, 299}, {466, 297}, {674, 301},
                               {479, 476}, {479, 496}, {457, 348}, {457, 388}, {458, 347}, {458, 387}, {254, 100}},
                      Geometry{1280, 1024, 289, 319, {439, 322}, {763, 322}, {392, 427}, {594, 425}, {802, 429},
                               {607, 604}, {607, 624}, {585, 476}, {585, 516}, {586, 475}, {586, 515}, {382, 100}}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// The backdrop as the screen should show it, and the board composed on it.
tk::Bitmap ExpectedBackdrop(int w, int h) {
  tk::Bitmap b(w, h);
  const std::array<tk::TColor, 2> stops{0xC0A0A0, 0x200000};
  FillGradient(b.canvas(), tk::Rect{0, 0, w, h}, false, stops);
  return b;
}

bool AreaEquals(const tk::HeadlessBackend& backend, const tk::Bitmap& expected, int left, int top,
                const tk::Rect& area, std::string& where) {
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (backend.screenPixel(left + x, top + y) != expected.pixel(x, y)) {
        where = std::to_string(x) + "," + std::to_string(y);
        return false;
      }
  return true;
}

TEST(ScreenSequence, GradientThenTitleThenBoardWithTheRedLampLit) {
  ProgramRun run;
  const int W = 1024, H = 768;
  tk::Bitmap backdrop = ExpectedBackdrop(W, H);
  std::string where;
  run.start();
  // Before the first tick: the gradient alone, the entry closed.
  run.advanceTo(500);
  EXPECT_TRUE(AreaEquals(run.backend, backdrop, 0, 0, tk::Rect{0, 0, W, H}, where)) << where;
  EXPECT_FALSE(State().BoardFlags.EntryOpen);
  EXPECT_FALSE(Board().nam->Visible());
  // After it: the title has faded in and the entry is open.
  run.advanceTo(1050);
  EXPECT_TRUE(State().BoardFlags.EntryOpen);
  EXPECT_TRUE(Board().nam->Visible() && Board().kenn->Visible());
  // The sign plate's middle is no longer the backdrop.
  const int plateX = State().BoardLeft + 350, plateY = State().BoardTop + 140;
  EXPECT_NE(run.backend.screenPixel(plateX, plateY), backdrop.pixel(plateX, plateY));

  // The board during the hold: the board picture on the backdrop, red lamp lit.
  tk::Bitmap composed(701, 385);
  composed.canvas().CopyRect(tk::Rect{0, 0, 701, 385}, backdrop, tk::Bounds(161, 191, 701, 385));
  tk::Bitmap board = assets::LoadPicture("board.bmp");
  board.setTransparent(true);
  composed.canvas().Draw(0, 0, board);
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ABCDE", "12345");
  const double end = run.now();
  run.advanceTo(end + 700);
  EXPECT_TRUE(AreaEquals(run.backend, composed, State().BoardLeft, State().BoardTop, tk::Rect{0, 0, 701, 385}, where))
      << where;
  EXPECT_FALSE(Board().rotd->Visible());
  EXPECT_EQ(State().Phase, 2);
  EXPECT_FALSE(Board().LumoFade1);
  // After the hold, with the pedals up, the red lamp is dark.
  run.advanceTo(end + 1500);
  tk::Bitmap rotd = assets::LoadPicture("rotd.bmp");
  EXPECT_TRUE(Board().rotd->Visible());
  EXPECT_TRUE(AreaEquals(run.backend, rotd, State().BoardLeft + 150, State().BoardTop + 3,
                         tk::Rect{0, 0, rotd.Width(), rotd.Height()}, where))
      << where;
  run.backend.terminateAt(run.now());
  run.finish();
}

// The screen at each step of the start-up and the first board, painted in
// bands of rows (0: whole frames).
std::vector<tk::Bitmap> ScreensOfTheStart(int bandRows, int& bandsTaken) {
  ProgramRun run;
  run.backend.setBandRows(bandRows);
  std::vector<tk::Bitmap> screens;
  auto shot = [&] {
    const tk::Bitmap& s = run.backend.screenPixels();
    tk::Bitmap copy(s.Width(), s.Height());
    copy.canvas().CopyRect(tk::Rect{0, 0, s.Width(), s.Height()}, s, tk::Rect{0, 0, s.Width(), s.Height()});
    screens.push_back(std::move(copy));
  };
  run.start();
  for (double at : {500.0, 700.0, 850.0, 1050.0}) {
    run.advanceTo(at);
    shot();
  }
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ABCDE", "12345");
  const double end = run.now();
  for (double after : {50.0, 150.0, 700.0, 1500.0}) {
    run.advanceTo(end + after);
    shot();
  }
  run.backend.terminateAt(run.now());
  run.finish();
  bandsTaken = run.backend.bandsTaken();
  return screens;
}

// Painting a frame a band at a time (odd band heights cut through the
// texts, the lamps and the fades' steps) shows what whole frames show.
TEST(ScreenSequence, BandsShowTheSamePicturesAsWholeFrames) {
  int wholeBands = 0;
  std::vector<tk::Bitmap> whole = ScreensOfTheStart(0, wholeBands);
  EXPECT_EQ(wholeBands, 0);
  for (int rows : {7, 64}) {
    int bands = 0;
    std::vector<tk::Bitmap> banded = ScreensOfTheStart(rows, bands);
    EXPECT_GT(bands, 768 / rows) << rows;
    ASSERT_EQ(banded.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(banded[i].Width(), whole[i].Width());
      ASSERT_EQ(banded[i].Height(), whole[i].Height());
      std::string where;
      for (int y = 0; y < whole[i].Height() && where.empty(); ++y)
        for (int x = 0; x < whole[i].Width() && where.empty(); ++x)
          if (banded[i].pixel(x, y) != whole[i].pixel(x, y)) where = std::to_string(x) + "," + std::to_string(y);
      EXPECT_TRUE(where.empty()) << "bands of " << rows << " rows, screen " << i << " differs at " << where;
    }
  }
}

// The board area of the screen as a picture of its own.
tk::Bitmap ScreenBoardArea(const tk::HeadlessBackend& backend) {
  tk::Bitmap area(701, 385);
  area.canvas().CopyRect(tk::Rect{0, 0, 701, 385}, backend.screenPixels(), tk::Bounds(State().BoardLeft, State().BoardTop, 701, 385));
  return area;
}

std::string FirstDifference(const tk::Bitmap& shown, const tk::Bitmap& expected) {
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (shown.pixel(x, y) != expected.pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return {};
}

TEST(ScreenSequence, EveryFadeRunsBetweenTheComposedPictures) {
  const int W = 1024, H = 768, L = 161, T = 191;
  tk::Bitmap backdrop = ExpectedBackdrop(W, H);
  // The screen runs from a light greyish blue at the top to a very dark blue
  // at the bottom.
  EXPECT_EQ(backdrop.pixel(0, 0), 0xC0A0A0u);
  EXPECT_EQ(backdrop.pixel(W - 1, H - 1), 0x200000u);
  auto keyed = [](const char* file) {
    tk::Bitmap b = assets::LoadPicture(file);
    b.setTransparent(true);
    return b;
  };
  tk::Bitmap plain(701, 385);
  plain.canvas().CopyRect(tk::Rect{0, 0, 701, 385}, backdrop, tk::Bounds(L, T, 701, 385));
  // The title: plate centred, prompt above, hint below, each without its key colour.
  tk::Bitmap title = plain;
  title.canvas().Draw(200, 116, keyed("schild.bmp"));
  title.canvas().Draw(200, 55, keyed("nik.bmp"));
  title.canvas().Draw(277, 315, keyed("zeich.bmp"));
  tk::Bitmap board = plain;
  board.canvas().Draw(0, 0, keyed("board.bmp"));

  ProgramRun run;
  std::vector<std::pair<std::string, tk::Bitmap>> shots;
  run.backend.actionAt(500, [&] {
    Board().LumoFade1->setOnBegin([&](TLumoFade*) { shots.emplace_back("begin", ScreenBoardArea(run.backend)); });
    Board().LumoFade1->setOnEnd([&](TLumoFade*) { shots.emplace_back("end", ScreenBoardArea(run.backend)); });
  });
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ABCDE", "12345");
  run.backend.setStopAt(run.now() + 2000);
  run.finish();
  // The two forward fades: the title in over the plain backdrop, then, once
  // the title has faded back out, the board in.
  ASSERT_EQ(shots.size(), 4u);
  const std::array<const tk::Bitmap*, 4> expected{&plain, &title, &plain, &board};
  for (size_t i = 0; i < shots.size(); ++i)
    EXPECT_EQ(FirstDifference(shots[i].second, *expected[i]), "") << "fade " << i / 2 + 1 << " " << shots[i].first;
}

TEST(ScreenSequence, KeysBeforeTheFirstTickDoNothingAndKeysDuringTheFadeCount) {
  ProgramRun run;
  run.start();
  run.advanceTo(300);
  run.type("XY");  // the entry is still closed
  // A key pressed and released while the title fades in waits in the queue
  // and is handled after the fade, when the entry is open.
  run.backend.actionAt(900, [&] {
    Board().LumoFade1->setOnBegin([&](TLumoFade*) {
      run.backend.keyDownAt(run.backend.nowMs(), 'Q');
      run.backend.keyUpAt(run.backend.nowMs(), 'Q', "Q");
    });
  });
  run.advanceTo(1200);
  EXPECT_EQ(Board().nam->Caption(), "Q\xA4\xA4\xA4\xA4");
  run.backend.setStopAt(1500);
  run.finish();
}

TEST(ScreenSequence, EscapeDuringTheHoldEndsWithoutWaitingForThePedals) {
  ProgramRun run;
  run.backend.keyDownAt(900, tk::VK_LCONTROL);  // held, and never released
  run.backend.keyDownAt(901, tk::VK_RCONTROL);
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ABCDE", "12345");
  const double end = run.now();
  run.backend.setStopAt(end + 60000);
  run.advanceTo(end + 500);
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  EXPECT_LT(run.backend.nowMs(), end + 2000);
  EXPECT_EQ(State().Phase, 2);
  EXPECT_FALSE(State().BoardReady);
  EXPECT_FALSE(run.end.PlainPicture);
  EXPECT_FALSE(run.end.ScenePicture);
  EXPECT_FALSE(run.end.ProfileIni);
}

TEST(ScreenSequence, TheFreshBoardIsHeldMoreThan1333MsThenTheRedLampGoesDarkWithTheAverage) {
  ProgramRun run;
  double boardFaded = -1, redDark = -1;
  bool averageWithLamp = false;
  run.backend.actionAt(500, [&] {
    Board().LumoFade1->setOnEnd([&](TLumoFade*) {
      if (State().Phase != 0) boardFaded = run.backend.nowMs();
    });
  });
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enter("ABCDE", "12345");
  const double end = run.now();
  run.backend.setStopAt(end + 3500);
  if (run.advanceUntil([&] { return Board().rotd->Visible(); }, end + 3000)) {
    redDark = run.backend.nowMs();
    averageWithLamp = Board().Label2->Visible() && Board().Label2->Caption() == "999";
  }
  run.finish();
  ASSERT_GE(boardFaded, 0);
  ASSERT_GE(redDark, 0);
  // With both pedals up the hold alone decides: just over 1333 ms on the
  // virtual clock, not less and not a round longer.
  EXPECT_GT(redDark - boardFaded, 1333);
  EXPECT_LT(redDark - boardFaded, 1333 + 20);
  EXPECT_TRUE(averageWithLamp);
}

TEST(ScreenSequence, EscapeHandledBeforeTheBoardFadesInSkipsTheHold) {
  ProgramRun run;
  bool hiddenBeforeBoardFade = false;
  run.backend.actionAt(500, [&] {
    Board().LumoFade1->setOnBegin([&](TLumoFade*) {
      if (State().Phase != 0) hiddenBeforeBoardFade = !Board().Visible();
    });
  });
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.type("ABCDE12345");
  const double ms = run.now();
  // Escape released together with Enter: the message processing before the
  // board's fade meets it.
  run.backend.keyDownAt(ms, tk::VK_RETURN);
  run.backend.keyDownAt(ms + 5, tk::VK_ESCAPE);
  run.backend.keyUpAt(ms + 20, tk::VK_RETURN);
  run.backend.keyUpAt(ms + 20, tk::VK_ESCAPE);
  run.backend.setStopAt(ms + 60000);
  run.finish();
  EXPECT_TRUE(hiddenBeforeBoardFade);
  EXPECT_LT(run.backend.nowMs(), ms + 500);
  EXPECT_EQ(State().Phase, 2);
  EXPECT_FALSE(State().BoardReady);
  EXPECT_FALSE(run.end.PlainPicture);
  EXPECT_FALSE(run.end.Backdrop);
}

TEST(ScreenSequence, EndingInTheTitlePhaseFreesItsPictures) {
  ProgramRun run;
  run.start();
  run.advanceTo(1500);
  run.tapKey(tk::VK_ESCAPE);
  run.finish();
  EXPECT_EQ(State().Phase, 0);
  EXPECT_FALSE(run.end.PlainPicture);
  EXPECT_FALSE(run.end.Backdrop);
}

TEST(ScreenSequence, CloseRequestIsIgnoredAndATerminationSignalEndsLikeEscape) {
  ProgramRun run;
  run.start();
  run.advanceTo(ProgramRun::kEntryStart);
  run.enterAndReachTestNow();
  run.backend.closeRequestAt(run.now());
  run.advanceBy(100);
  EXPECT_FALSE(run.app->Terminated());
  EXPECT_TRUE(Board().Visible());
  run.backend.terminateAt(run.now());
  run.advanceBy(1000);
  EXPECT_TRUE(run.backend.programEnded());
  run.finish();
  // The run's average reached the profile file on the way out.
  EXPECT_NE(run.profileText().find("[173940]"), std::string::npos);
}

}  // namespace
