// The board form: its controls, how they show the model, and the screen and
// its phases (the full-screen gradient, the title, the fades, the test board).
#include <algorithm>
#include <array>

#include "assets/picture_control.h"
#include "board/board_form.h"
#include "graphics/lumo_fade.h"
#include "graphics/painting.h"
#include "toolkit/centred_label.h"
#include "toolkit/system.h"

namespace {

constexpr int kBoardWidth = 701;
constexpr int kBoardHeight = 385;
constexpr uint32_t kHoldMs = 1333;

// Hidden until the phases show them.
std::unique_ptr<tk::Image> PictureControl(tk::Form& form, const char* file, bool transparent) {
  return assets::PictureControl(form, file, transparent, std::nullopt, false);
}

std::unique_ptr<tk::Label> FixedLabel(tk::Form& form, int width, int height, const char* caption,
                                      const char* fontName, int fontHeight, tk::TColor color) {
  return tk::CentredLabel(form, tk::Bounds(0, 0, width, height), false, tk::BoldFont(fontName, fontHeight, color),
                          caption, false);
}

// The part of the backdrop under the board area.
tk::Rect BoardArea(const BoardState& s) { return tk::Bounds(s.BoardLeft, s.BoardTop, kBoardWidth, kBoardHeight); }

// The backdrop's rows are one colour each, so it is kept one tile wide and
// repeated across: a screen-wide copy would be one more full-screen buffer to
// fill at start.
constexpr int kBackdropTileWidth = 64;

// The backdrop under area (screen coordinates) into picture at (0, 0), as a
// copy out of a screen-sized backdrop gives it: what lies off the screen is
// left as it was.
void CopyBackdrop(tk::Bitmap& picture, const tk::Bitmap& backdrop, tk::Rect area, tk::Rect screen) {
  tk::Canvas& c = picture.canvas();
  const tk::Point origin = c.origin();
  const tk::Brush brush = c.brush;
  c.setOrigin({-area.Left, -area.Top});
  c.brush.Pattern = &backdrop;
  c.FillRect(area.intersect(screen));
  c.brush = brush;
  c.setOrigin(origin);
}

}  // namespace

TForm1::TForm1(tk::Application& app, int64_t CounterFrequency) : Form(app), CounterFrequency(CounterFrequency) {
  Caption = "Ampelwache";
  KeyPreview = true;
  CreateControls();
}

TForm1::~TForm1() = default;

// The controls as the form is designed: created in this order, so a later one
// paints over an earlier one (the shadows beneath nam and kenn, every lamp and
// label above the fade control).
void TForm1::CreateControls() {
  LumoFade1 = std::make_unique<TLumoFade>(*this);
  rotd = PictureControl(*this, "rotd.bmp", false);
  gruen = PictureControl(*this, "gruen.bmp", false);
  gelb1 = PictureControl(*this, "gelb1.bmp", false);
  gelb2 = PictureControl(*this, "gelb2.bmp", false);
  gelb3 = PictureControl(*this, "gelb3.bmp", false);
  Label1 = FixedLabel(*this, 69, 21, "999", "Arial", -15, 0x0333A3);
  Label2 = FixedLabel(*this, 69, 21, "999", "Arial", -17, 0x033CC0);
  Image1 = PictureControl(*this, "board.bmp", true);
  nik = PictureControl(*this, "nik.bmp", true);
  zeich = PictureControl(*this, "zeich.bmp", true);
  schild = PictureControl(*this, "schild.bmp", true);
  nams = FixedLabel(*this, 113, 32, EmptyField, "Times New Roman", -21, 0x00005B);
  kenns = FixedLabel(*this, 113, 32, EmptyField, "Times New Roman", -21, 0x00005B);
  nam = FixedLabel(*this, 113, 32, EmptyField, "Times New Roman", -21, 0x5847F5);
  kenn = FixedLabel(*this, 113, 32, EmptyField, "Times New Roman", -21, 0x5847F5);
  exis = PictureControl(*this, "exis.bmp", true);
  Timer1 = std::make_unique<tk::Timer>(application());
  Timer1->OnTimer = [this](tk::Timer* t) { Timer1Timer(t); };
  Timer2 = std::make_unique<tk::Timer>(application());
  Timer2->OnTimer = [this](tk::Timer* t) { Timer2Timer(t); };
}

void TForm1::FormCreate() {
  // The trial controller sees every message first.
  application().OnMessage = [this](tk::Msg& m, bool& handled) { PedalMessage(m, handled); };
  // A termination request from outside ends the program the way Escape does,
  // so the run's average still reaches the best list.
  application().OnTerminateRequest = [this] { EscapeProgram(); };
  // The controls show the model whenever anything is painted: no handler
  // shows it by hand.
  application().OnBeforePaint = [this] { ShowState(); };

  tk::ScreenInfo screen = tk::Screen();
  setBounds(0, 0, screen.width, screen.height);
  CursorHidden = true;
  tk::Randomize();
  // The start refuses before the forms where the path cannot be read.
  tk::Result<std::string> ownPath = application().backend().executablePath();
  if (!ownPath) throw ownPath.error();
  std::string dir = tk::ExtractFilePath(ownPath.value());
  // The window offers no close command: the application ignores the window
  // manager's close request, and Escape is the way out.
  Backdrop = std::make_unique<tk::Bitmap>();
  ProfileIni = std::make_unique<tk::IniFile>(dir + "Ampelwache.ini");
  ScenePicture = std::make_unique<tk::Picture>();
  ScenePicture->bitmap().setSize(kBoardWidth, kBoardHeight);

  Backdrop->setSize(std::min(kBackdropTileWidth, Width()), Height());
  const std::array<tk::TColor, 2> stops{0xC0A0A0, 0x200000};
  FillGradient(Backdrop->canvas(), tk::Rect{0, 0, Backdrop->Width(), Height()}, false, stops);

  PlainPicture = std::make_unique<tk::Picture>();
  PlainPicture->bitmap().setSize(kBoardWidth, kBoardHeight);
  brush.Pattern = Backdrop.get();
  DoubleBuffered = true;
  PlainPicture->bitmap().setPixelFormat24();
  ScenePicture->bitmap().setPixelFormat24();
  state.BoardTop = (Height() - ScenePicture->Height()) / 2;
  state.BoardLeft = (Width() - ScenePicture->Width()) / 2;

  ComposeTitle();

  CopyBackdrop(PlainPicture->bitmap(), *Backdrop, BoardArea(state), tk::Rect{0, 0, Width(), Height()});
  PlainPicture->changed();

  LumoFade1->setLeft(state.BoardLeft);
  LumoFade1->setTop(state.BoardTop);
  LumoFade1->setWidth(PlainPicture->Width());
  LumoFade1->setHeight(PlainPicture->Height());
  LumoFade1->setPicFrom(*PlainPicture);
  LumoFade1->setPicTo(*ScenePicture);

  rotd->setLeft(state.BoardLeft + 150);
  rotd->setTop(state.BoardTop + 3);
  gruen->setLeft(state.BoardLeft + 474);
  gruen->setTop(state.BoardTop + 3);
  gelb1->setLeft(state.BoardLeft + 103);
  gelb1->setTop(state.BoardTop + 108);
  gelb2->setLeft(state.BoardLeft + 305);
  gelb2->setTop(state.BoardTop + 106);
  gelb3->setLeft(state.BoardLeft + 513);
  gelb3->setTop(state.BoardTop + 110);
  Label1->setLeft((ClientWidth() - 69) / 2 + 2);
  Label1->setTop(state.BoardTop + 285);
  Label2->setLeft((ClientWidth() - 69) / 2 + 2);
  Label2->setTop(state.BoardTop + 305);

  nam->setLeft((Width() - 113) / 2 + 2);
  nam->setTop(state.BoardTop + 157);
  kenn->setTop(nam->Top() + 40);
  kenn->setLeft(nam->Left());
  kenns->setLeft(kenn->Left() + 1);
  nams->setLeft(nam->Left() + 1);
  kenns->setTop(kenn->Top() - 1);
  nams->setTop(nam->Top() - 1);

  exis->setLeft((Width() - exis->Width()) / 2);
  exis->setTop(100);

  Timer1->setInterval(1000);
}

// The title on a copy of the backdrop: the sign plate centred, the prompt
// above it and the hint below, each drawn without its key colour and freed
// once it is used.
void TForm1::ComposeTitle() {
  tk::Canvas& scene = ScenePicture->bitmap().canvas();
  CopyBackdrop(ScenePicture->bitmap(), *Backdrop, BoardArea(state), tk::Rect{0, 0, Width(), Height()});
  const tk::Bitmap& plate = schild->picture().graphic();
  scene.Draw((kBoardWidth - plate.Width()) / 2, (kBoardHeight - plate.Height()) / 2, plate);
  schild.reset();
  const tk::Bitmap& prompt = nik->picture().graphic();
  scene.Draw((kBoardWidth - prompt.Width()) / 2, 55, prompt);
  nik.reset();
  const tk::Bitmap& hint = zeich->picture().graphic();
  scene.Draw((kBoardWidth - hint.Width()) / 2, 315, hint);
  zeich.reset();
  ScenePicture->changed();
}

void TForm1::ShowState() {
  rotd->setVisible(!state.RedLit);
  gruen->setVisible(state.GreenLit);
  gelb1->setVisible(state.YellowLit[0]);
  gelb2->setVisible(state.YellowLit[1]);
  gelb3->setVisible(state.YellowLit[2]);
  Label1->setCaption(state.Display);
  Label1->setVisible(state.DisplayShown);
  Label2->setCaption(tk::UIntToStr(state.CurrentAverage));
  Label2->setVisible(state.AverageShown);
  nam->setCaption(state.Nickname);
  kenn->setCaption(state.Code);
  nams->setCaption(state.Nickname);
  kenns->setCaption(state.Code);
  for (tk::Label* field : {nam.get(), kenn.get(), nams.get(), kenns.get()}) field->setVisible(state.EntryShown);
  exis->setVisible(state.NameTaken);
}

void TForm1::FormShow() { tk::setWindowTopMost(*this); }

void TForm1::FormPaint() {
  if (state.Phase == 2 && ScenePicture) canvas().Draw(state.BoardLeft, state.BoardTop, ScenePicture->bitmap());
}

void TForm1::FormDestroy() {
  application().OnBeforePaint = nullptr;
  brush.Pattern = nullptr;
  ProfileIni.reset();
  ScenePicture.reset();
  Backdrop.reset();
  // In phase 2 the phase-1 steps have freed it already; the owner makes a
  // second free impossible either way.
  if (state.Phase == 0) PlainPicture.reset();
}

void TForm1::Timer1Timer(tk::Timer*) {
  Timer1->setInterval(0);
  if (state.Phase == 0) {
    LumoFade1->Blend();
    state.BoardFlags.EntryOpen = true;
    state.EntryShown = true;
    return;
  }
  // The phase-1 steps run once: after them the fade control and the plain
  // picture no longer exist.
  if (state.Phase != 1 || !LumoFade1) return;
  RunPhaseOneSteps();
}

void TForm1::RunPhaseOneSteps() {
  LumoFade1->BlendReverse();

  tk::Canvas& scene = ScenePicture->bitmap().canvas();
  CopyBackdrop(ScenePicture->bitmap(), *Backdrop, BoardArea(state), tk::Rect{0, 0, Width(), Height()});
  scene.Draw(0, 0, Image1->picture().graphic());
  ScenePicture->changed();
  Image1.reset();
  LumoFade1->setPicTo(*ScenePicture);
  application().ProcessMessages();
  LumoFade1->Blend();
  state.Phase = 2;
  PlainPicture.reset();
  LumoFade1.reset();

  HoldBoard();
  if (application().Terminated()) return;
  AwaitPedalsUp();
  state.AverageShown = true;
  Timer1->OnTimer = [this](tk::Timer* t) { LampOnset(t); };
  state.BoardReady = true;
}

// Ends the program: Escape, and a termination request from outside, come here.
void TForm1::EscapeProgram() {
  Hide();
  application().ProcessMessages();
  application().Terminate();
}

// Holds the fresh board for more than 1333 ms, processing messages; returns at
// once when the program is ending.
void TForm1::HoldBoard() {
  tk::Application& app = application();
  uint32_t deadline = tk::GetTickCount() + kHoldMs;
  for (;;) {
    app.ProcessMessages();
    if (app.Terminated()) return;
    // Compared as a signed difference, so a tick count that wraps around
    // during the hold neither ends it early nor makes it last for weeks.
    if (static_cast<int32_t>(tk::GetTickCount() - deadline) > 0) return;
    app.waitForWork(1);
  }
}
