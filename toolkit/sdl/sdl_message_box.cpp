/*
 * Measures the text, draws the whole picture once into a bitmap and hands that to a presenter;
 * from then on the picture stays the same and only the answer state changes. open() does this in a
 * fixed order, since paint() needs the frame's size and the button's place, and the first present
 * needs the painted frame. Events then go through take(), which notes presses in armed_ and
 * clicked_ and sets answered_ on a release or a close request. An answer does not close the
 * window: it stays until the object is destroyed.
 */
#include "toolkit/sdl/sdl_message_box.h"

#include <algorithm>
#include <vector>

#include "toolkit/canvas.h"

namespace tk {

namespace {

// Black text on white, the button light grey with a grey border: colours that
// a 16-bit screen shows within a step of what a 24-bit one shows.
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr uint32_t kFooter = 0xF0F0F0;
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonBorder = 0x707070;
constexpr int kMargin = 24;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kFooterHeight = kButtonHeight + 2 * 12;
constexpr int kMinWidth = 200;

// open() measures with this font and paint() draws with it, so the window's width fits the text as
// drawn.
Font BoxFont() {
  Font font;
  font.Name = "Arial";
  font.Height = -14;
  font.Color = clBlack;
  return font;
}

// The lines are views into text, which must outlive them. There is at least one: empty text gives
// one empty line, and "a\r\nb\n" gives "a", "b" and "", so a trailing line feed adds a row of
// height.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// Scancodes name key positions, so the keyboard layout does not matter here.
bool AnswersBox(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER || key == SDL_SCANCODE_SPACE ||
         key == SDL_SCANCODE_ESCAPE;
}

}  // namespace

Result<std::unique_ptr<SdlMessageBox>> SdlMessageBox::open(SdlTextRenderer& renderer, const std::string& title,
                                                           std::string_view text, SDL_Window* owner) {
  Font font = BoxFont();
  int textWidth = 0;
  int lineHeight = std::max(renderer.textExtent(font, "Ag").y, font.pixelSize());
  std::vector<std::string_view> lines = Lines(text);
  for (std::string_view line : lines) textWidth = std::max(textWidth, renderer.textExtent(font, line).x);
  SDL_Rect screen{0, 0, 0, 0};
  SDL_GetDisplayBounds(0, &screen);
  // A 300 pixel line gives 348; a 100 pixel line would give 148 and is raised to 200. The cap
  // below is skipped when the screen's bounds could not be read and stay 0.
  int width = std::max(kMinWidth, textWidth + 2 * kMargin);
  if (screen.w > 0) width = std::min(width, screen.w);
  // Three lines of 16 pixels give 24 + 48 + 24 + 50 = 146.
  int height = kMargin + lineHeight * static_cast<int>(lines.size()) + kMargin + kFooterHeight;

  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR;
  // Over the board, which is itself kept on top.
  if (owner) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  struct Opened : SdlMessageBox {};
  std::unique_ptr<SdlMessageBox> box = std::make_unique<Opened>();
  box->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                      SDL_WINDOWPOS_CENTERED_DISPLAY(0), width, height, flags));
  if (!box->window_) return Error(std::string("das Meldungsfenster lässt sich nicht öffnen (SDL: ") + SDL_GetError() + ")");
  // Set while the window is still hidden, so it is tied to its owner before it first appears.
  if (owner) SDL_SetWindowModalFor(box->window_.get(), owner);
  SDL_ShowWindow(box->window_.get());
  box->frame_.setSize(width, height);
  box->button_ = Bounds((width - kButtonWidth) / 2, height - kFooterHeight + (kFooterHeight - kButtonHeight) / 2,
                        kButtonWidth, kButtonHeight);
  box->paint(renderer, text, lineHeight);
  Result<std::unique_ptr<Presenter>> presenter =
      MakePresenter(box->window_.get(), width, height, PresentPath::WindowSurface);
  if (!presenter) return presenter.error();
  box->presenter_ = std::move(presenter).value();
  box->presenter_->present(box->frame_, Rect{0, 0, width, height});
  SDL_RaiseWindow(box->window_.get());
  return box;
}

SdlMessageBox::~SdlMessageBox() {
  // The presenter works on the window through a bare pointer, so it has to go first.
  presenter_.reset();
  window_.reset();
}

void SdlMessageBox::paint(SdlTextRenderer& renderer, std::string_view text, int lineHeight) {
  Canvas& c = frame_.canvas();
  const int w = frame_.Width(), h = frame_.Height();
  c.brush.Color = static_cast<TColor>(kBackground);
  c.FillRect(Rect{0, 0, w, h - kFooterHeight});
  c.brush.Color = static_cast<TColor>(kFooter);
  c.FillRect(Rect{0, h - kFooterHeight, w, h});
  c.brush.Color = static_cast<TColor>(kButtonBorder);
  // The border is what remains of this fill once the face, one pixel smaller on each side, covers
  // it.
  c.FillRect(button_);
  c.brush.Color = static_cast<TColor>(kButtonFace);
  c.FillRect(Rect{button_.Left + 1, button_.Top + 1, button_.Right - 1, button_.Bottom - 1});

  Font font = BoxFont();
  Rect all{0, 0, w, h};
  int y = kMargin;
  for (std::string_view line : Lines(text)) {
    renderer.drawText(frame_, Rect{kMargin, y, w - kMargin, y + lineHeight}, all, font, line, Alignment::Left,
                      Layout::Top);
    y += lineHeight;
  }
  renderer.drawText(frame_, button_, button_, font, "OK", Alignment::Center, Layout::Center);

  // A frame line, so the box stands out where no window manager draws one.
  c.pen.Color = static_cast<TColor>(kButtonBorder);
  c.MoveTo(0, 0);
  c.LineTo(w - 1, 0);
  c.LineTo(w - 1, h - 1);
  c.LineTo(0, h - 1);
  c.LineTo(0, 0);
}

bool SdlMessageBox::take(const SDL_Event& event) {
  Uint32 id = window_ ? SDL_GetWindowID(window_.get()) : 0;
  switch (event.type) {
    case SDL_KEYDOWN:
      // A key held from before the box (its repeats) does not answer it.
      if (!event.key.repeat && AnswersBox(event.key.keysym.scancode)) armed_ = event.key.keysym.scancode;
      return true;
    case SDL_KEYUP:
      // On the release, so the key's release does not reach the window below.
      if (event.key.keysym.scancode == armed_) answered_ = true;
      return true;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID != id) return false;
      if (event.button.button == SDL_BUTTON_LEFT) {
        bool onButton = button_.contains(event.button.x, event.button.y);
        // Press and release must both fall on the button; dragging off it before letting go does
        // not answer.
        if (event.type == SDL_MOUSEBUTTONDOWN) clicked_ = onButton;
        else if (clicked_ && onButton) answered_ = true;
      }
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != id) return false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) answered_ = true;
      // Sends the last picture again without repainting, as the content never changes.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED && presenter_) presenter_->refresh();
      return true;
    default:
      return false;
  }
}

}  // namespace tk
