// The cross-fade control through the headless backend: properties, the
// buffers it renders, every step it puts on the screen, and the reverse passes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/lumo_fade.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"

namespace {

using tk::Bitmap;
using tk::Rect;

// Keeps a copy of the control's area of every present of exactly that area:
// one picture per fade step.
class StepCamera : public tk::HeadlessBackend {
 public:
  StepCamera() : tk::HeadlessBackend({320, 240, 32}) {}
  void present(const Bitmap& frame, Rect area) override {
    // The base class goes first so its own screen still receives the frame; screenPixel is read
    // from there later.
    tk::HeadlessBackend::present(frame, area);
    // A present of a larger or different area, such as the whole form, is no fade step and must
    // not be counted.
    if (!watching || area != watch) return;
    Bitmap shot(area.Width(), area.Height());
    shot.canvas().CopyRect(Rect{0, 0, area.Width(), area.Height()}, frame, area);
    shots.push_back(std::move(shot));
    // Runs in the middle of the fade, while the control is still presenting, so a test can look at
    // state that is gone once the fade returns.
    if (onShot) onShot();
  }
  bool watching = false;
  Rect watch;
  std::vector<Bitmap> shots;
  std::function<void()> onShot;
};

// The control is a member of its form, so a reference to it is valid only as long as the form
// lives.
struct FadeForm : tk::Form {
  explicit FadeForm(tk::Application& a) : tk::Form(a), fade(*this) {}
  TLumoFade fade;
};

Bitmap solid(int w, int h, uint32_t colour) {
  Bitmap b(w, h);
  b.fill(colour);
  return b;
}

// The same seed gives the same picture, so a test can build the expected one again instead of
// keeping it. The seed's multiplier is odd, so two different small seeds differ at every pixel. A
// size of 0 x 0 skips the loops.
Bitmap pattern(int w, int h, uint32_t seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, (seed * 2654435761u + 40503u * (x + 1) + 9973u * (y + 1)) & 0xFFFFFF);
  return b;
}

// Pictures cannot be copied or moved: a fresh one each time.
std::unique_ptr<tk::Picture> picture(Bitmap b) {
  auto p = std::make_unique<tk::Picture>();
  p->setBitmap(std::move(b));
  return p;
}

// Sizes are compared first, so memcmp never reads past the shorter buffer. It then compares the
// raw storage, not just the colours pixel() returns.
bool sameBytes(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.byteSize() == b.byteSize() &&
         std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

int countColour(const Bitmap& b, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.pixel(x, y) == colour;
  return n;
}

// Gives each test a fresh application on a camera backend, with one form that covers the 320 x 240
// screen. Tests that need no pictures from the screen call the control directly; the others go
// through runWithWindow.
class LumoFadeTest : public ::testing::Test {
 protected:
  LumoFadeTest() : app(backend), form(app.CreateForm<FadeForm>()), fade(form.fade) {
    form.setBounds(0, 0, 320, 240);
  }

  // Runs body inside the application's loop, with the window open, so every
  // Repaint reaches the screen; the camera records the control's area. Run
  // destroys the forms when it ends: the control is gone after this.
  void runWithWindow(const std::function<void()>& body) {
    // The action is queued before Run and fires inside its loop. The watched area is read once,
    // here, so a body that resizes or moves the control has to set backend.watch again or its
    // steps are not recorded.
    backend.actionAt(1, [&] {
      backend.watch = fade.BoundsRect();
      backend.watching = true;
      body();
      // Switched off before Terminate, so whatever is presented while the loop closes adds no
      // picture.
      backend.watching = false;
      app.Terminate();
    });
    // ASSERT in a helper returns from the helper alone; the calling test carries on after a
    // failure here.
    ASSERT_TRUE(app.Run());
  }

  // Declaration order matters: app is built on backend, and form is created by app. Members are
  // destroyed in reverse, so backend outlives app.
  StepCamera backend;
  tk::Application app;
  FadeForm& form;
  TLumoFade& fade;
};

TEST_F(LumoFadeTest, StartsWithItsDefaults) {
  EXPECT_EQ(fade.ColorFrom(), tk::clBlack);
  EXPECT_EQ(fade.ColorTo(), tk::clWhite);
  EXPECT_EQ(fade.DisolvRate(), 125);
  EXPECT_EQ(fade.BlendRate(), 32);
  EXPECT_TRUE(fade.StretchToFit());
  EXPECT_TRUE(fade.SavedStretchToFit());
  EXPECT_FALSE(fade.ProcessMsgs());
  EXPECT_FALSE(fade.AutoReverse());
  EXPECT_TRUE(fade.SwapOnReverse());
  EXPECT_FALSE(fade.Swapped());
  EXPECT_EQ(fade.SwapDelay(), 1);
  EXPECT_EQ(fade.Width(), 75);
  EXPECT_EQ(fade.Height(), 75);
  EXPECT_TRUE(fade.ShowBitmap().samePixels(solid(75, 75, 0x000000)));
  EXPECT_TRUE(fade.ToBitmap().samePixels(solid(75, 75, 0xFFFFFF)));
  // FromBitmap is checked for its size alone; its contents are not pinned down here.
  EXPECT_EQ(fade.FromBitmap().Width(), 75);
  EXPECT_EQ(fade.FromBitmap().Height(), 75);
}

TEST_F(LumoFadeTest, RateSettersClampSilently) {
  struct Case {
    int written, blend;
  };
  // The blend rate is held to 1..255, and the value read back is the limited one: 256 reads as 255
  // and -7 as 1.
  for (const Case& k : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{100, 100}, Case{255, 255}, Case{256, 255}}) {
    fade.setBlendRate(k.written);
    EXPECT_EQ(fade.BlendRate(), k.blend) << k.written;
  }
  fade.setBounds(0, 0, 10, 7);
  struct DCase {
    int written, dissolve;
  };
  // The upper limit is the pixel count, 10 * 7 = 70, so 71 and 1000000 both read back as 70.
  for (const DCase& k : {DCase{0, 1}, DCase{-3, 1}, DCase{5, 5}, DCase{70, 70}, DCase{71, 70}, DCase{1000000, 70}}) {
    fade.setDisolvRate(k.written);
    EXPECT_EQ(fade.DisolvRate(), k.dissolve) << k.written;
  }
  // Limited when written, not when the control shrinks later; no area leaves 0.
  fade.setBounds(0, 0, 2, 2);
  EXPECT_EQ(fade.DisolvRate(), 70);
  fade.setBounds(0, 0, 0, 5);
  // With no pixels the upper limit is 0, and it wins over the lower limit of 1.
  fade.setDisolvRate(5);
  EXPECT_EQ(fade.DisolvRate(), 0);
}

TEST_F(LumoFadeTest, EveryBlendStepGoesToTheScreenWithItsWeight) {
  struct Case {
    int rate;
    std::vector<int> weights;
  };
  const Bitmap a = pattern(9, 5, 1), b = pattern(9, 5, 2);
  fade.setBounds(30, 20, 9, 5);
  // The picture is a temporary that dies at the end of the statement. That works because the
  // control keeps its own copy.
  fade.setPicFrom(*picture(a));
  fade.setPicTo(*picture(b));
  // Rate n makes n + 1 steps, and step s has weight 32 * s / n, truncated. At rate 3 that is 0, 10
  // (10.67), 21 (21.33) and 32. Both ends are included, so each fade starts on pure PicFrom and
  // ends on pure PicTo.
  const Case cases[] = {{1, {0, 32}}, {3, {0, 10, 21, 32}}, {5, {0, 6, 12, 19, 25, 32}}};
  runWithWindow([&] {
    for (const Case& k : cases) {
      // The rates share one window, so the pictures of the rate before are dropped first. The next
      // Blend must start from PicFrom again although the last one ended on PicTo.
      backend.shots.clear();
      fade.setBlendRate(k.rate);
      fade.Blend();
      // Stops before shots is indexed by step. ASSERT leaves only this lambda, so runWithWindow
      // still terminates the loop.
      ASSERT_EQ(backend.shots.size(), k.weights.size()) << "rate " << k.rate;
      for (size_t s = 0; s < k.weights.size(); ++s) {
        const int w = k.weights[s];
        for (int y = 0; y < 5; ++y)
          for (int x = 0; x < 9; ++x) {
            const uint32_t f = a.pixel(x, y), t = b.pixel(x, y);
            uint32_t want = 0;
            // Each channel is blended on its own; a sum over the packed value would carry from one
            // byte into the next.
            for (int sh = 0; sh < 24; sh += 8) {
              const uint32_t fc = (f >> sh) & 0xFF, tc = (t >> sh) & 0xFF;
              want |= ((fc * (32 - w) + tc * w) / 32) << sh;
            }
            ASSERT_EQ(backend.shots[s].pixel(x, y), want) << "rate " << k.rate << " step " << s;
          }
      }
      EXPECT_TRUE(sameBytes(fade.ShowBitmap(), fade.ToBitmap()));
      EXPECT_TRUE(backend.shots.back().samePixels(b));
    }
  });
}

// Each change must throw away the finished blend, even one that does not alter what PicFrom looks
// like, such as a new ColorTo behind a picture. All pictures are 12 x 8, the size of the control,
// so turning stretching off does not resize it and one expected picture serves every case.
TEST_F(LumoFadeTest, AfterABlendAnyChangeShowsPicFromAgain) {
  struct Case {
    const char* change;
    std::function<void(TLumoFade&)> apply;
  };
  const Case cases[] = {
      {"bounds", [](TLumoFade& f) { f.setLeft(3); }},
      {"PicFrom", [](TLumoFade& f) { f.setPicFrom(*picture(pattern(12, 8, 1))); }},
      {"PicTo", [](TLumoFade& f) { f.setPicTo(*picture(pattern(12, 8, 3))); }},
      {"ColorFrom", [](TLumoFade& f) { f.setColorFrom(0x010203); }},
      {"ColorTo", [](TLumoFade& f) { f.setColorTo(0x010203); }},
      {"StretchToFit", [](TLumoFade& f) { f.setStretchToFit(false); }},
  };
  for (const Case& k : cases) {
    fade.setStretchToFit(true);
    fade.setBounds(0, 0, 12, 8);
    fade.setPicFrom(*picture(pattern(12, 8, 1)));
    fade.setPicTo(*picture(pattern(12, 8, 2)));
    fade.Blend();
    // Confirms that the control shows PicTo before the change; otherwise the check for PicFrom
    // afterwards would prove nothing.
    ASSERT_TRUE(sameBytes(fade.ShowBitmap(), fade.ToBitmap())) << k.change;
    int resets = 0;
    fade.setOnReset([&](TLumoFade* sender) {
      EXPECT_EQ(sender, &fade);
      ++resets;
    });
    k.apply(fade);
    // At least one, since how many Resets a setter runs is not part of this test.
    EXPECT_GE(resets, 1) << k.change;
    EXPECT_TRUE(fade.ShowBitmap().samePixels(pattern(12, 8, 1))) << k.change;
    // The handler refers to this round's counter, so it is removed before the counter goes out of
    // scope and before the next round's setters run.
    fade.setOnReset(nullptr);
  }
}

TEST_F(LumoFadeTest, BothPicturesEmptyBlendFromBlackToWhite) {
  fade.setBounds(5, 5, 6, 4);
  runWithWindow([&] { fade.Blend(); });
  // The default rate of 32 gives 33 steps, each one weight apart. Step 16 has weight 16: 255 * 16
  // / 32 = 127, which is 0x7F. The control is already destroyed here, so only the camera's copies
  // are read.
  ASSERT_EQ(backend.shots.size(), 33u);
  EXPECT_TRUE(backend.shots.front().samePixels(solid(6, 4, 0x000000)));
  EXPECT_TRUE(backend.shots[16].samePixels(solid(6, 4, 0x7F7F7F)));
  EXPECT_TRUE(backend.shots.back().samePixels(solid(6, 4, 0xFFFFFF)));
}

TEST_F(LumoFadeTest, WritingTheSameColourRunsNoReset) {
  struct Case {
    bool from;
    tk::TColor value;
    int resets;
  };
  int resets = 0;
  fade.setOnReset([&](TLumoFade*) { ++resets; });
  // The rows build on each other: the fourth writes the colour that the third has just set, so it
  // expects no Reset.
  for (const Case& k : {Case{true, tk::clBlack, 0}, Case{false, tk::clWhite, 0}, Case{true, 0x112233, 1},
                        Case{true, 0x112233, 0}, Case{false, 0x445566, 1}}) {
    resets = 0;
    if (k.from)
      fade.setColorFrom(k.value);
    else
      fade.setColorTo(k.value);
    EXPECT_EQ(resets, k.resets) << std::hex << k.value;
  }
  EXPECT_TRUE(fade.ShowBitmap().samePixels(solid(75, 75, 0x112233)));
  EXPECT_TRUE(fade.ToBitmap().samePixels(solid(75, 75, 0x445566)));
}

// Both reverse passes: what they start from and end with, and what they restore.
struct ReverseCase {
  const char* name;
  void (*op)(TLumoFade&);
  int steps;          // pictures put on the screen for a 10 x 6 control
  bool firstIsPicTo;  // a blend's first step (weight 0) still shows PicTo's rendering
};

// Adds the parameter to the fixture, so both passes run through the same body with the same window
// and camera.
class LumoFadeReverse : public LumoFadeTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(LumoFadeReverse, RunsBackAndRestoresEverything) {
  const ReverseCase& k = GetParam();
  // Neither picture has the control's size: a is doubled from 5 x 3 and b is halved from 20 x 12.
  // A pass that put back a 10 x 6 rendering instead of the original picture would fail the
  // graphic() checks.
  const Bitmap a = pattern(5, 3, 7), b = pattern(20, 12, 8);
  fade.setBounds(40, 30, 10, 6);
  fade.setPicFrom(*picture(a));
  fade.setPicTo(*picture(b));
  // Pictures cover both colours, yet the colours are set to unusual values so that a pair left
  // swapped is noticed.
  fade.setColorFrom(0x0A0B0C);
  fade.setColorTo(0x0D0E0F);
  // Written after setBounds because the limit comes from the area at the time of writing.
  fade.setDisolvRate(4);  // 15 pixels a step: 4 full steps and a last one
  Bitmap fromRendering(10, 6), toRendering(10, 6);
  fromRendering.canvas().StretchDraw(Rect{0, 0, 10, 6}, a);
  toRendering.canvas().StretchDraw(Rect{0, 0, 10, 6}, b);

  int resets = 0;
  // Installed after the setup, so the Resets of the setters above are not counted.
  fade.setOnReset([&](TLumoFade*) { ++resets; });
  bool begun = false, ended = false;
  fade.setOnBegin([&](TLumoFade*) { begun = true; });
  fade.setOnEnd([&](TLumoFade*) { ended = true; });
  bool swappedDuringSteps = true;
  // Stays true only if Swapped holds at each picture; one step that ran after the swap was undone
  // turns it false for good.
  backend.onShot = [&] { swappedDuringSteps = swappedDuringSteps && fade.Swapped(); };
  // Run ends by destroying the forms: everything is checked inside.
  runWithWindow([&] {
    k.op(fade);
    EXPECT_EQ(resets, 4) << "two picture copies, the Reset before the steps, the closing Reset";
    EXPECT_FALSE(begun);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(swappedDuringSteps);
    ASSERT_EQ(static_cast<int>(backend.shots.size()), k.steps);
    // A blend opens at weight 0, PicTo untouched. A dissolve has already copied its first 15
    // pixels when its first picture appears, so that one must differ.
    EXPECT_EQ(backend.shots.front().samePixels(toRendering), k.firstIsPicTo);
    EXPECT_TRUE(backend.shots.back().samePixels(fromRendering));
    EXPECT_FALSE(fade.Swapped());
    EXPECT_TRUE(fade.PicFrom().graphic().samePixels(a));
    EXPECT_TRUE(fade.PicTo().graphic().samePixels(b));
    EXPECT_EQ(fade.ColorFrom(), 0x0A0B0C);
    EXPECT_EQ(fade.ColorTo(), 0x0D0E0F);
    EXPECT_TRUE(fade.StretchToFit());
    EXPECT_TRUE(fade.ShowBitmap().samePixels(fromRendering));
    EXPECT_TRUE(fade.ToBitmap().samePixels(toRendering));
    EXPECT_TRUE(fade.PixelOrder().empty());
  });
}

// BlendReverse makes 33 pictures from the default rate of 32. DissolveReverse makes 60 / 15 = 4
// full steps, and the closing step is presented even though no pixel is left.
INSTANTIATE_TEST_SUITE_P(BothWays, LumoFadeReverse,
                         ::testing::Values(ReverseCase{"BlendReverse", [](TLumoFade& f) { f.BlendReverse(); }, 33, true},
                                           ReverseCase{"DissolveReverse", [](TLumoFade& f) { f.DissolveReverse(); }, 5,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LumoFadeTest, ReverseWithoutStretchWorksAtTheCurrentSizeAndRestoresIt) {
  fade.setStretchToFit(false);
  const Bitmap a = pattern(8, 5, 3);
  fade.setPicFrom(*picture(a));  // only PicFrom: the control takes its size
  ASSERT_EQ(fade.Width(), 8);
  ASSERT_EQ(fade.Height(), 5);
  // PicTo is empty, so during the pass the swapped control has no PicFrom to take a size from.
  // Size, stretching and both renderings must still come out as before.
  fade.BlendReverse();
  EXPECT_FALSE(fade.StretchToFit());
  EXPECT_EQ(fade.Width(), 8);
  EXPECT_EQ(fade.Height(), 5);
  EXPECT_TRUE(fade.ShowBitmap().samePixels(a));
  EXPECT_TRUE(fade.ToBitmap().samePixels(solid(8, 5, 0xFFFFFF)));
}

TEST_F(LumoFadeTest, WithoutStretchTheControlTakesThePictureSizes) {
  struct Case {
    const char* name;
    int fromW, fromH, toW, toH;  // 0: no picture
    int width, height;           // of the control afterwards
  };
  const Case cases[] = {
      {"only PicTo", 0, 0, 6, 4, 6, 4},
      {"only PicFrom", 5, 3, 0, 0, 5, 3},
      {"both: PicTo scaled to PicFrom", 4, 2, 8, 4, 4, 2},
      {"neither: the size stays", 0, 0, 0, 0, 75, 75},
  };
  for (const Case& k : cases) {
    // A new form for each case, since the size and pictures of one case would otherwise carry over
    // into the next.
    FadeForm& f = app.CreateForm<FadeForm>();
    TLumoFade& c = f.fade;
    c.setColorFrom(0x111111);
    c.setColorTo(0x222222);
    c.setStretchToFit(false);
    // A side of 0 gives an empty bitmap that is never handed to the control.
    const Bitmap from = pattern(k.fromW, k.fromH, 1), to = pattern(k.toW, k.toH, 2);
    if (k.fromW) c.setPicFrom(*picture(from));
    if (k.toW) c.setPicTo(*picture(to));
    EXPECT_EQ(c.Width(), k.width) << k.name;
    EXPECT_EQ(c.Height(), k.height) << k.name;
    // PicFrom sets the size whenever it is present, so it shows unscaled, while an 8 x 4 PicTo
    // shrinks to 4 x 2. A missing picture is replaced by its colour over the whole control.
    Bitmap wantShow = k.fromW ? from : solid(k.width, k.height, 0x111111);
    Bitmap wantTo = solid(k.width, k.height, 0x222222);
    if (k.toW) {
      wantTo = Bitmap(k.width, k.height);
      wantTo.canvas().StretchDraw(Rect{0, 0, k.width, k.height}, to);
    }
    EXPECT_TRUE(c.ShowBitmap().samePixels(wantShow)) << k.name;
    EXPECT_TRUE(c.ToBitmap().samePixels(wantTo)) << k.name;
    EXPECT_EQ(c.FromBitmap().Width(), k.width) << k.name;
  }
}

TEST_F(LumoFadeTest, IconsAndMetafilesShowTheirColourThroughTheKey) {
  // 2 x 2, key colour (bottom-left) in three pixels, one solid pixel top-right.
  Bitmap g = solid(2, 2, 0x00FF00);
  g.setPixel(1, 0, 0x0000FF);
  fade.setBounds(0, 0, 4, 4);
  fade.setColorFrom(0x303030);
  for (bool icon : {true, false}) {
    tk::Picture p;
    if (icon)
      p.setIcon(g);
    else
      p.setMetafile(g);
    fade.setPicFrom(p);
    Bitmap want = solid(4, 4, 0x303030);
    // Each source pixel covers 2 x 2 here, so the solid one at (1, 0) lands on x 2..3, y 0..1.
    // Elsewhere the key colour is left out and ColorFrom shows.
    for (int y = 0; y < 2; ++y)
      for (int x = 2; x < 4; ++x) want.setPixel(x, y, 0x0000FF);
    EXPECT_TRUE(fade.ShowBitmap().samePixels(want)) << (icon ? "icon" : "metafile");
  }
}

TEST_F(LumoFadeTest, PicturesAreCopiedIn) {
  auto mine = picture(solid(4, 4, 0x123456));
  fade.setPicTo(*mine);
  // The caller's picture is repainted and then emptied; neither may reach the control.
  mine->bitmap().fill(0x654321);
  mine->changed();
  mine->clear();
  fade.setColorTo(0x000001);  // any Reset renders from the control's own copy
  EXPECT_TRUE(fade.ToBitmap().samePixels(solid(75, 75, 0x123456)));
}

TEST_F(LumoFadeTest, AutoReverseBlendsWaitsDissolvesThenEnds) {
  for (bool dissolve : {true, false}) {
    SCOPED_TRACE(dissolve ? "dissolve back" : "blend back");
    FadeForm& f = app.CreateForm<FadeForm>();
    TLumoFade& c = f.fade;
    c.setBounds(0, 0, 10, 6);
    c.setPicTo(*picture(pattern(10, 6, 5)));
    c.setAutoReverse(true);
    // SwapOnReverse picks the way back: true dissolves, false blends.
    c.setSwapOnReverse(dissolve);
    c.setDisolvRate(3);  // 20 pixels a step: 3 full steps and a last one
    std::vector<std::string> log;
    c.setOnBegin([&](TLumoFade*) { log.push_back("begin"); });
    c.setOnEnd([&](TLumoFade*) { log.push_back("end"); });
    c.setOnReset([&](TLumoFade*) { log.push_back("reset"); });
    const double start = backend.nowMs();
    // Runs only if the control gives the thread away for its delay.
    backend.actionAt(start + 500, [&] { log.push_back("waiting"); });
    c.Blend();
    // The forward Reset; the wait; the reverse pass's four; then the end.
    const std::vector<std::string> want{"begin", "waiting", "reset", "reset", "reset", "reset", "end"};
    std::vector<std::string> got(log.begin() + 1, log.end());  // after the Reset that starts Blend
    // The Reset comes before OnBegin, so a handler for OnBegin already finds the fade prepared.
    EXPECT_EQ(log.front(), "reset");
    EXPECT_EQ(got, want);
    EXPECT_TRUE(c.ShowBitmap().samePixels(solid(10, 6, 0x000000)));
    EXPECT_FALSE(c.Swapped());
  }
}

TEST_F(LumoFadeTest, AutoReverseStepsReachTheScreenInOrder) {
  fade.setBounds(0, 0, 10, 6);
  const Bitmap to = pattern(10, 6, 9);
  fade.setPicTo(*picture(to));
  fade.setAutoReverse(true);
  fade.setDisolvRate(3);
  // Lists rather than single numbers, so a handler called twice shows up as an extra entry.
  std::vector<size_t> atBegin, atEnd;
  size_t atWait = 0;
  fade.setOnBegin([&](TLumoFade*) { atBegin.push_back(backend.shots.size()); });
  fade.setOnEnd([&](TLumoFade*) { atEnd.push_back(backend.shots.size()); });
  runWithWindow([&] {
    backend.actionAt(backend.nowMs() + 500, [&] { atWait = backend.shots.size(); });
    fade.Blend();
  });
  EXPECT_EQ(atBegin, (std::vector<size_t>{0}));
  EXPECT_EQ(atWait, 33u) << "the wait comes after the 33 forward steps";
  // 60 pixels at rate 3 make steps of 20: three full ones and a closing one, so OnEnd comes after
  // picture 37.
  EXPECT_EQ(atEnd, (std::vector<size_t>{33 + 4}));
  ASSERT_EQ(backend.shots.size(), 37u);
  EXPECT_TRUE(backend.shots[32].samePixels(to));
  // The first picture after the wait has exactly one step of 20 pixels turned back to black; the
  // rest still shows PicTo.
  EXPECT_EQ(countColour(backend.shots[33], 0x000000), 20);
  EXPECT_TRUE(backend.shots.back().samePixels(solid(10, 6, 0x000000)));
}

TEST_F(LumoFadeTest, DissolveCopiesEveryPixelExactlyOnce) {
  struct Case {
    int width, height, rate;  // rate written at 10 x 7, before the resize
    std::vector<int> copied;  // pixels of PicFrom's colour on the screen after each step
  };
  // The step is pixels / rate, truncated, and at least 1. At rate 4, 70 / 4 = 17, so four steps
  // reach 68 and the closing one copies the last 2. When the division is exact the closing step
  // copies nothing, which is why the last count is repeated.
  const Case cases[] = {
      {10, 7, 4, {17, 34, 51, 68, 70}},
      {10, 7, 70, [] { std::vector<int> v; for (int i = 1; i <= 70; ++i) v.push_back(i); v.push_back(70); return v; }()},
      {10, 7, 0, {70, 70}},                               // below 1: one step
      {5, 2, 70, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}},  // above the pixel count: one pixel a step
  };
  runWithWindow([&] {
    for (const Case& k : cases) {
      // Back to 10 x 7 before the rate is written, so the rate is limited at 70 and not at the
      // pixel count of the case before.
      fade.setBounds(0, 0, 10, 7);
      fade.setDisolvRate(k.rate);
      fade.setBounds(0, 0, k.width, k.height);
      // The resize changed the control's area, so the camera has to be aimed again or it would
      // skip these steps.
      backend.watch = fade.BoundsRect();
      backend.shots.clear();
      fade.DissolveReverse();  // from ColorTo (white) back to ColorFrom (black)
      std::vector<int> copied;
      for (const Bitmap& s : backend.shots) {
        copied.push_back(countColour(s, 0x000000));
        // Each pixel is either old or new in every step: a dissolve never mixes colours.
        EXPECT_EQ(countColour(s, 0x000000) + countColour(s, 0xFFFFFF), k.width * k.height);
      }
      EXPECT_EQ(copied, k.copied) << k.width << "x" << k.height << " rate " << k.rate;
    }
  });
}

TEST_F(LumoFadeTest, ShuffleIsAPermutationOfAllPixels) {
  fade.setBounds(0, 0, 13, 9);
  fade.ShufflePixels();
  EXPECT_EQ(fade.PixelCount(), 117);
  ASSERT_EQ(fade.PixelOrder().size(), 117u);
  std::vector<int> seen(117, 0);
  bool moved = false;
  for (size_t i = 0; i < fade.PixelOrder().size(); ++i) {
    const auto p = fade.PixelOrder()[i];
    ASSERT_TRUE(p.row >= 0 && p.row < 9 && p.column >= 0 && p.column < 13);
    // Row and column fold into one index from 0 to 116. 117 entries that each hit a different
    // index make a permutation, and the range check above keeps the index inside seen.
    ++seen[p.row * 13 + p.column];
    // Compares with plain reading order, so a list that was filled but never shuffled fails.
    moved = moved || static_cast<size_t>(p.row * 13 + p.column) != i;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 117);
  EXPECT_TRUE(moved);
}

TEST_F(LumoFadeTest, DissolveOnAControlWithoutAreaDoesNothing) {
  // With no pixels there is nothing to divide into steps. The pass must still return, with Swapped
  // back to false.
  fade.setBounds(0, 0, 0, 0);
  fade.DissolveReverse();
  EXPECT_EQ(fade.PixelCount(), 0);
  EXPECT_TRUE(fade.ShowBitmap().empty());
  EXPECT_FALSE(fade.Swapped());
}

TEST_F(LumoFadeTest, MessagesWaitUnlessProcessMsgsIsSet) {
  for (bool process : {false, true}) {
    int handledDuringFade = 0;
    bool fading = false;
    app.OnMessage = [&](tk::Msg& msg, bool&) {
      // The flag separates a key handled inside Blend from the same key handled by the
      // ProcessMessages call below.
      if (msg.message == tk::WM_KEYDOWN && fading) ++handledDuringFade;
    };
    backend.keyDownAt(backend.nowMs(), 'A', "a");
    fade.setProcessMsgs(process);
    fading = true;
    fade.Blend();
    fading = false;
    EXPECT_EQ(handledDuringFade, process ? 1 : 0) << "ProcessMsgs " << process;
    // Takes the key out of the queue in the round where Blend left it there, so it cannot be
    // counted in the next round.
    app.ProcessMessages();  // the key was pending all along
  }
}

TEST_F(LumoFadeTest, PaintDrawsShowBitmapOnTheForm) {
  fade.setBounds(100, 50, 8, 6);
  fade.setPicFrom(*picture(pattern(8, 6, 4)));
  // No fade runs here: ordinary painting alone has to bring ShowBitmap to the screen. The pixels
  // are read from the backend afterwards, which outlives the form.
  runWithWindow([&] { app.ProcessMessages(); });
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(backend.screenPixel(100 + x, 50 + y), pattern(8, 6, 4).pixel(x, y));
}

}  // namespace
