#include "toolkit/sdl/x_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <xcb/composite.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/sdl/clock_map.h"
#include "toolkit/sdl/pixmap_upload.h"
#include "toolkit/sdl/present_format.h"
#include "toolkit/sdl/sdl_surface.h"

namespace tk {

namespace {

// A pixmap the server has not given back within this long will not be: the
// frame goes to the other one rather than stalling the program.
constexpr int kIdleWaitLimitMs = 100;

struct ConnectionClose {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == id) return v.data;
  return nullptr;
}

int BitsPerPixelFor(const xcb_setup_t* setup, uint8_t depth) {
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) return f.data->bits_per_pixel;
  return 0;
}

// Fills what of whole lies outside inner with the GC's foreground.
void FillAround(xcb_connection_t* c, xcb_drawable_t d, xcb_gcontext_t gc, Rect whole, Rect inner) {
  inner = inner.intersect(whole);
  std::vector<xcb_rectangle_t> parts;
  auto add = [&](Rect r) {
    if (!r.empty())
      parts.push_back({static_cast<int16_t>(r.Left), static_cast<int16_t>(r.Top), static_cast<uint16_t>(r.Width()),
                       static_cast<uint16_t>(r.Height())});
  };
  if (inner.empty()) {
    add(whole);
  } else {
    add(Rect{whole.Left, whole.Top, whole.Right, inner.Top});
    add(Rect{whole.Left, inner.Bottom, whole.Right, whole.Bottom});
    add(Rect{whole.Left, inner.Top, inner.Left, inner.Bottom});
    add(Rect{inner.Right, inner.Top, whole.Right, inner.Bottom});
  }
  if (!parts.empty()) xcb_poly_fill_rectangle(c, d, gc, static_cast<uint32_t>(parts.size()), parts.data());
}

class XPresentPresenter : public Presenter {
 public:
  XPresentPresenter(int width, int height) : width_(width), height_(height) {}
  ~XPresentPresenter() override {
    if (!conn_) return;
    for (auto& u : uploads_) u.reset();
    if (special_) xcb_unregister_for_special_event(conn_.get(), special_);
    for (xcb_pixmap_t p : pixmaps_)
      if (p) xcb_free_pixmap(conn_.get(), p);
    if (gc_) xcb_free_gc(conn_.get(), gc_);
    xcb_flush(conn_.get());
  }

  Result<void> open(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return Error("kein X-Fenster");
    window_ = static_cast<xcb_window_t>(info.info.x11.window);
    int screenNumber = 0;
    conn_.reset(xcb_connect(DisplayString(info.info.x11.display), &screenNumber));
    if (!conn_ || xcb_connection_has_error(conn_.get())) return Error("keine zweite Verbindung zum X-Server");
    xcb_connection_t* c = conn_.get();
    // The display's times go onto the counter in nanoseconds (clock_map.h).
    if (SDL_GetPerformanceFrequency() != 1000000000u) return Error("der Zähler zählt nicht in Nanosekunden");
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_present_id);
    if (!ext || !ext->present) return Error("der X-Server hat die Present-Erweiterung nicht");
    Reply<xcb_present_query_version_reply_t> version(
        xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 2), nullptr));
    if (!version) return Error("die Present-Erweiterung antwortet nicht");
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window_), nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window_), nullptr));
    if (!attributes || !geometry) return Error("das Fenster ist nicht lesbar");
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_visualtype_t* visual = FindVisual(setup, attributes->visual);
    depth_ = geometry->depth;
    WindowVisual described{visual && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                      visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR),
                           depth_,
                           BitsPerPixelFor(setup, depth_),
                           visual ? visual->red_mask : 0,
                           visual ? visual->green_mask : 0,
                           visual ? visual->blue_mask : 0,
                           setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST};
    Result<PixelLayout> layout = PresentLayoutFor(described);
    if (!layout) return layout.error();
    layout_ = layout.value();
    root_ = geometry->root;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s), --screenNumber)
      if (s.data->root == root_) break;
    screenNumber_ = std::max(screenNumber, 0);
    std::string cm = "_NET_WM_CM_S" + std::to_string(screenNumber_);
    compositorSelection_ = InternAtom(c, cm.c_str());

    // Compositors that honour it show the window unredirected.
    xcb_atom_t bypass = InternAtom(c, "_NET_WM_BYPASS_COMPOSITOR");
    uint32_t one = 1;
    if (bypass != XCB_ATOM_NONE)
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, bypass, XCB_ATOM_CARDINAL, 32, 1, &one);

    for (xcb_pixmap_t& p : pixmaps_) {
      p = xcb_generate_id(c);
      xcb_create_pixmap(c, depth_, p, window_, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_));
    }
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, pixmaps_[0], 0, nullptr);
    uint32_t eventId = xcb_generate_id(c);
    special_ = xcb_register_for_special_xge(c, &xcb_present_id, eventId, nullptr);
    xcb_void_cookie_t selected = xcb_present_select_input_checked(
        c, eventId, window_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY | XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY);
    if (Reply<xcb_generic_error_t> error{xcb_request_check(c, selected)})
      return Error("die Present-Ereignisse des Fensters sind nicht wählbar");
    // The program paints the frame in bands of about half a megabyte, each put
    // into the pixmap as it comes: no screen-sized copy on this side.
    bandRows_ = std::clamp(kBandBytes / (width_ * 3), 16, std::max(height_, 16));
    bandRows_ = std::min(bandRows_, height_);
    // Two, taken in turn: the next band is painted while the server still
    // copies the last one.
    for (auto& u : uploads_) u = std::make_unique<PixmapUpload>(c, width_, bandRows_);
    // Black for what the first frame leaves out, as the screen before it.
    // The copies between the pixmaps ask for no exposure events, which
    // nobody reads.
    uint32_t gcValues[] = {0, 0};
    xcb_change_gc(c, gc_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gcValues);
    stale_ = {Rect{}, Rect{}};
    offset_ = MeasureMonotonicMinusCounter();
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(c, &xcb_composite_id);
    if (composite && composite->present) {
      Reply<xcb_composite_query_version_reply_t> v(
          xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
      composite_ = v && (v->major_version > 0 || v->minor_version >= 2);
    }
    compositorOwned_ = compositorRunning();
    compositorAskedAt_ = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return {};
  }

  // A whole frame goes the way of the bands, a band's rows at a time.
  void present(const Bitmap& frame, Rect area) override {
    area = area.intersect(Rect{0, 0, width_, height_}).intersect(Rect{0, 0, frame.Width(), frame.Height()});
    if (area.empty() || broken()) return;
    if (band_.Width() != width_ || band_.Height() != bandRows_) band_.setSize(width_, bandRows_);
    for (int top = area.Top; top < area.Bottom; top += bandRows_) {
      Rect part{area.Left, top, area.Right, std::min(area.Bottom, top + bandRows_)};
      band_.canvas().CopyRect(part.offset(0, -top), frame, part);
      takeBand(band_, top, part);
    }
    presentTaken(area);
  }

  int bandRows() const override { return bandRows_; }

  void takeBand(const Bitmap& band, int top, Rect area) override {
    if (broken()) return;
    if (!drawing_) beginFrame();
    // The server may still be reading the last band out of shared memory.
    PixmapUpload& upload = *uploads_[nextUpload_];
    nextUpload_ = 1 - nextUpload_;
    upload.awaitRead();
    Rect r = CopyToPixels(band, area.offset(0, -top), upload.pixels(), upload.pitch(), width_,
                          std::min(bandRows_, height_ - top), layout_);
    if (r.empty()) return;
    upload.put(pixmaps_[*drawing_], gc_, depth_, r, top);
    r = r.offset(0, top);
    taken_ = taken_.empty() ? r : taken_.unite(r);
  }

  void presentTaken(Rect area) override {
    (void)area;
    if (!drawing_) return;
    size_t i = *drawing_;
    drawing_.reset();
    Rect r = taken_;
    taken_ = Rect{};
    if (broken()) return;
    if (blackAroundFirst_) {
      blackAroundFirst_ = false;
      FillAround(conn_.get(), pixmaps_[i], gc_, Rect{0, 0, width_, height_}, r);
    }
    // The other pixmap lacks what this frame changed.
    stale_[1 - i] = stale_[1 - i].empty() ? r : stale_[1 - i].unite(r);
    send(i);
  }

  void refresh() override {
    if (broken()) return;
    // The pixmap about to be shown is brought up to the last frame and
    // shown again.
    if (!drawing_) beginFrame();
    size_t i = *drawing_;
    drawing_.reset();
    taken_ = Rect{};
    if (blackAroundFirst_) {
      blackAroundFirst_ = false;
      FillAround(conn_.get(), pixmaps_[i], gc_, Rect{0, 0, width_, height_}, Rect{});
    }
    send(i);
  }

  const char* name() const override { return "X Present"; }

  std::string untied() const override {
    if (!compositorOwned_) return {};
    return "ein Compositor besitzt _NET_WM_CM_S" + std::to_string(screenNumber_) +
           " und leitet das Fenster um: das Bild wird in ein Fenster kopiert, das er später zeigt";
  }

  uint64_t lastFrame() override { return ledger_.lastRequested(); }

  std::optional<FrameShown> frameShown(uint64_t frame) override {
    takeEvents();
    auto shown = ledger_.shownAt(frame);
    // A connection gone (the X server ended) reports nothing more.
    if (!shown && broken()) return FrameShown{static_cast<int64_t>(SDL_GetPerformanceCounter()), FrameTiming::Unsynced};
    return shown;
  }

  int64_t nextFrameReport() override {
    // The report comes over the presenter's own connection, which a wait on
    // SDL's queue does not watch: look again soon while a frame is on its way.
    if (!ledger_.pending()) return INT64_MAX;
    return static_cast<int64_t>(SDL_GetPerformanceCounter()) + 200000;
  }

  const FrameLedger* ledger() const override { return &ledger_; }

 private:
  bool broken() const { return !conn_ || xcb_connection_has_error(conn_.get()); }

  // Whether a compositor shows the window from a copy: one owns the
  // screen's _NET_WM_CM_Sn selection and keeps the window's top-level
  // (the window, or the frame a window manager put it in) redirected. One
  // that honours _NET_WM_BYPASS_COMPOSITOR unredirects it: Composite then
  // has no pixmap to name for it.
  bool compositorRunning() {
    if (compositorSelection_ == XCB_ATOM_NONE) return false;
    xcb_connection_t* c = conn_.get();
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, compositorSelection_), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return false;
    if (!composite_) return true;
    xcb_window_t top = window_;
    for (int depth = 0; depth < 16; ++depth) {
      Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
      if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) break;
      top = tree->parent;
    }
    xcb_pixmap_t named = xcb_generate_id(c);
    Reply<xcb_generic_error_t> error{xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, named))};
    if (error) return false;
    xcb_free_pixmap(c, named);
    return true;
  }

  // Takes every Present event that has arrived, without waiting.
  void takeEvents() {
    if (broken()) return;
    xcb_flush(conn_.get());
    while (xcb_generic_event_t* e = xcb_poll_for_special_event(conn_.get(), special_)) {
      handle(reinterpret_cast<xcb_present_generic_event_t*>(e));
      std::free(e);
    }
  }

  void handle(const xcb_present_generic_event_t* e) {
    if (e->evtype == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
      auto* idle = reinterpret_cast<const xcb_present_idle_notify_event_t*>(e);
      for (size_t i = 0; i < pixmaps_.size(); ++i)
        if (pixmaps_[i] == idle->pixmap) busy_[i] = false;
      return;
    }
    if (e->evtype != XCB_PRESENT_EVENT_COMPLETE_NOTIFY) return;
    auto* done = reinterpret_cast<const xcb_present_complete_notify_event_t*>(e);
    if (done->kind != XCB_PRESENT_COMPLETE_KIND_PIXMAP) return;
    if (done->mode == XCB_PRESENT_COMPLETE_MODE_SKIP) {
      ledger_.skipped(done->serial, done->msc);
      return;
    }
    // The mapping is taken afresh at each report: the two clocks drift apart
    // by up to half a millisecond a second while time is being slewed.
    offset_ = MeasureMonotonicMinusCounter();
    FrameTiming timing = FrameTiming::Flip;
    if (done->mode != XCB_PRESENT_COMPLETE_MODE_FLIP && compositorOwned_) timing = FrameTiming::Copy;
    ledger_.shown(done->serial, FrameShown{UstToCounter(done->ust, offset_), timing}, done->msc);
  }

  // Waits until pixmap i is idle, taking events meanwhile; false when the
  // server does not give it back in time.
  bool awaitIdle(size_t i) {
    takeEvents();
    int waited = 0;
    while (busy_[i] && !broken() && waited < kIdleWaitLimitMs) {
      pollfd fd{xcb_get_file_descriptor(conn_.get()), POLLIN, 0};
      poll(&fd, 1, 1);
      ++waited;
      takeEvents();
    }
    return !busy_[i];
  }

  // Chooses the pixmap the next frame is drawn into and brings it up to
  // the frame shown last: what changed since it was shown is copied inside
  // the server out of the other one, which the last present left whole.
  void beginFrame() {
    size_t i = next_;
    if (!awaitIdle(i)) {
      // Given up on: the other pixmap, if it is free, or this one anyway.
      if (!busy_[1 - i]) i = 1 - i;
    }
    Rect& s = stale_[i];
    // A pixmap not drawn into yet holds nothing: it is brought up to the
    // whole of the other one, or, for the very first frame, black is put
    // around what that frame draws (filling the whole would write its
    // pixels twice).
    if (!drawn_[i]) {
      drawn_[i] = true;
      if (drawn_[1 - i])
        s = Rect{0, 0, width_, height_};
      else
        blackAroundFirst_ = true;
    }
    if (!s.empty())
      xcb_copy_area(conn_.get(), pixmaps_[1 - i], pixmaps_[i], gc_, static_cast<int16_t>(s.Left),
                    static_cast<int16_t>(s.Top), static_cast<int16_t>(s.Left), static_cast<int16_t>(s.Top),
                    static_cast<uint16_t>(s.Width()), static_cast<uint16_t>(s.Height()));
    s = Rect{};
    drawing_ = i;
  }

  void send(size_t i) {
    xcb_connection_t* c = conn_.get();
    next_ = 1 - i;
    uint64_t frame = ledger_.request();
    // Next MSC: no earlier target, and a divisor of 1 shows it at the first
    // vertical blank after the request.
    xcb_present_pixmap(c, window_, pixmaps_[i], static_cast<uint32_t>(frame), XCB_NONE, XCB_NONE, 0, 0, XCB_NONE,
                       XCB_NONE, XCB_NONE, XCB_PRESENT_OPTION_NONE, 0, 1, 0, 0, nullptr);
    busy_[i] = true;
    xcb_flush(c);
    // A compositor may start or end while the program runs; asking costs a
    // round trip, so not at every frame of a fade.
    int64_t now = static_cast<int64_t>(SDL_GetPerformanceCounter());
    if (now - compositorAskedAt_ > kCompositorAskNs) {
      compositorOwned_ = compositorRunning();
      compositorAskedAt_ = now;
    }
  }

  int width_, height_;
  std::unique_ptr<xcb_connection_t, ConnectionClose> conn_;
  xcb_window_t window_ = 0;
  xcb_window_t root_ = 0;
  uint8_t depth_ = 0;
  PixelLayout layout_;
  xcb_special_event_t* special_ = nullptr;
  std::array<xcb_pixmap_t, 2> pixmaps_{};
  std::array<bool, 2> busy_{};
  std::array<Rect, 2> stale_{};  // where each pixmap differs from the frame shown last
  size_t next_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::array<std::unique_ptr<PixmapUpload>, 2> uploads_;  // a band each, in the window's format
  size_t nextUpload_ = 0;
  int bandRows_ = 16;
  std::optional<size_t> drawing_;  // the pixmap the bands of this frame go into
  std::array<bool, 2> drawn_{};    // a frame has gone into the pixmap
  bool blackAroundFirst_ = false;
  Rect taken_{};                   // what the bands taken so far changed
  Bitmap band_;                    // a band of a whole frame handed to present
  static constexpr int kBandBytes = 1 << 19;
  xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
  bool compositorOwned_ = false;
  bool composite_ = false;  // the server's Composite can name a window's pixmap
  int screenNumber_ = 0;
  static constexpr int64_t kCompositorAskNs = 250000000;
  int64_t compositorAskedAt_ = 0;
  int64_t offset_ = 0;
  FrameLedger ledger_;
};

}  // namespace

Result<std::unique_ptr<Presenter>> MakeXPresentPresenter(SDL_Window* window, int width, int height) {
  auto presenter = std::make_unique<XPresentPresenter>(width, height);
  if (Result<void> opened = presenter->open(window); !opened) return opened.error();
  return std::unique_ptr<Presenter>(std::move(presenter));
}

}  // namespace tk
