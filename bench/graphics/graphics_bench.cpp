// Speed of the blend step against its floor, memcpy and pixman; the gradient
// of a full-HD backdrop; a whole 33-step fade with its repaints.
//
// After the Google Benchmark tables, the paired ratios: each round times
// every contender once on the same buffers, the ratios are taken within the
// round, and the medians over the rounds are printed as the last line.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/graphics/floor_loop.h"
#include "graphics/blend_step.h"
#include "graphics/lumo_fade.h"
#include "graphics/painting.h"
#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"

namespace {

constexpr int kW = 701, kH = 385;

// Three buffers of the board's fade: stride x height bytes each.
struct Buffers {
  Buffers() : bytes(static_cast<size_t>(tk::Bitmap::strideFor(kW)) * kH), from(bytes), to(bytes), show(bytes) {
    for (size_t i = 0; i < bytes; ++i) {
      from[i] = static_cast<uint8_t>(i * 31 + 7);
      to[i] = static_cast<uint8_t>(i * 17 + 100);
    }
  }
  size_t bytes;
  std::vector<uint8_t> from, to, show;
};

Buffers& buffers() {
  static Buffers b;
  return b;
}

// pixman's OVER of the To picture through a solid mask onto the show buffer:
// the library way to blend, at 24 and 32 bits a pixel.
class PixmanBlend {
 public:
  explicit PixmanBlend(int bpp) {
    const bool deep = bpp == 32;
    const pixman_format_code_t srcFormat = deep ? PIXMAN_a8r8g8b8 : PIXMAN_r8g8b8;
    const pixman_format_code_t dstFormat = deep ? PIXMAN_x8r8g8b8 : PIXMAN_r8g8b8;
    stride_ = deep ? 4 * kW : tk::Bitmap::strideFor(kW);
    src_.assign(static_cast<size_t>(stride_) * kH, 0xFF);
    dst_.assign(static_cast<size_t>(stride_) * kH, 0x40);
    for (size_t i = 0; i < src_.size(); ++i)
      if (!deep || i % 4 != 3) src_[i] = static_cast<uint8_t>(i * 17 + 100);
    src = pixman_image_create_bits(srcFormat, kW, kH, reinterpret_cast<uint32_t*>(src_.data()), stride_);
    dst = pixman_image_create_bits(dstFormat, kW, kH, reinterpret_cast<uint32_t*>(dst_.data()), stride_);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const pixman_color_t alpha{0, 0, 0, 0x8000};
    mask = pixman_image_create_solid_fill(&alpha);
  }
  ~PixmanBlend() {
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
  }
  PixmanBlend(const PixmanBlend&) = delete;
  PixmanBlend& operator=(const PixmanBlend&) = delete;
  void run() { pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH); }

 private:
  int stride_ = 0;
  std::vector<uint8_t> src_, dst_;
  pixman_image_t* src = nullptr;
  pixman_image_t* dst = nullptr;
  pixman_image_t* mask = nullptr;
};

void runPath(BlendStepFn fn) {
  Buffers& b = buffers();
  fn(b.show.data(), b.from.data(), b.to.data(), b.bytes, 13);
  benchmark::DoNotOptimize(b.show.data());
  benchmark::ClobberMemory();
}

void runFloor() {
  Buffers& b = buffers();
  FloorLoop(b.show.data(), b.from.data(), b.to.data(), b.bytes);
  benchmark::DoNotOptimize(b.show.data());
  benchmark::ClobberMemory();
}

void runMemcpy() {
  Buffers& b = buffers();
  std::memcpy(b.show.data(), b.from.data(), b.bytes);
  benchmark::DoNotOptimize(b.show.data());
  benchmark::ClobberMemory();
}

void BM_BlendStep(benchmark::State& state, BlendStepFn fn) {
  for (auto _ : state) runPath(fn);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffers().bytes));
}

void BM_Floor(benchmark::State& state) {
  for (auto _ : state) runFloor();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffers().bytes));
}

void BM_Memcpy(benchmark::State& state) {
  for (auto _ : state) runMemcpy();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffers().bytes));
}

void BM_PixmanOver(benchmark::State& state) {
  PixmanBlend p(static_cast<int>(state.range(0)));
  for (auto _ : state) p.run();
}
BENCHMARK(BM_PixmanOver)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_FillGradientFullHd(benchmark::State& state) {
  tk::Bitmap backdrop(1920, 1080);
  const std::array<tk::TColor, 2> stops{0xC0A0A0, 0x200000};
  for (auto _ : state) {
    FillGradient(backdrop.canvas(), tk::Rect{0, 0, 1920, 1080}, false, stops);
    benchmark::DoNotOptimize(backdrop.data());
  }
}
BENCHMARK(BM_FillGradientFullHd)->Unit(benchmark::kMicrosecond);

struct FadeForm : tk::Form {
  explicit FadeForm(tk::Application& a) : tk::Form(a), fade(*this) {}
  TLumoFade fade;
};

// The board's fade: 701 x 385 at the board's place on a full-HD screen, 33
// steps, each painted and presented through the headless backend.
void BM_WholeFade(benchmark::State& state) {
  tk::HeadlessBackend backend({1920, 1080, 32});
  tk::Application app(backend);
  FadeForm& form = app.CreateForm<FadeForm>();
  form.setBounds(0, 0, 1920, 1080);
  tk::Picture from, to;
  from.setBitmap(tk::Bitmap(kW, kH));
  to.setBitmap(tk::Bitmap(kW, kH));
  from.bitmap().fill(0x805030);
  to.bitmap().fill(0x2060C0);
  form.fade.setBounds(609, 347, kW, kH);
  form.fade.setPicFrom(from);
  form.fade.setPicTo(to);
  backend.actionAt(1, [&] {
    for (auto _ : state) form.fade.Blend();
    app.Terminate();
  });
  if (tk::Result<void> ran = app.Run(); !ran) state.SkipWithError(ran.error().what());
}
BENCHMARK(BM_WholeFade)->Unit(benchmark::kMillisecond);

double secondsOf(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto paths = BlendStepPaths();
  for (const BlendStepPath& p : paths) {
    benchmark::RegisterBenchmark((std::string("BM_BlendStep/") + p.name).c_str(), BM_BlendStep, p.fn)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("BM_Floor", BM_Floor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Paired rounds: the same buffers, one call of each contender a round
  // (after a warm-up call), the ratios within the round.
  const BlendStepFn vector = paths.back().fn;
  PixmanBlend pixman32(32);
  constexpr int kRounds = 301;
  std::vector<double> vectorFloor, portableFloor, pixmanVector;
  for (int r = 0; r < kRounds; ++r) {
    runFloor();
    const double floorS = secondsOf(runFloor);
    runPath(vector);
    const double vectorS = secondsOf([&] { runPath(vector); });
    const double portableS = secondsOf([] { runPath(&BlendStepPortable); });
    pixman32.run();
    const double pixmanS = secondsOf([&] { pixman32.run(); });
    vectorFloor.push_back(vectorS / floorS);
    portableFloor.push_back(portableS / floorS);
    pixmanVector.push_back(pixmanS / vectorS);
  }
  std::printf("vector path: %s, %d paired rounds of %d x %d x 3 bytes\n", paths.back().name, kRounds, kW, kH);
  std::printf("BlendStep vector/floor: %.2f portable/floor: %.2f pixman32/vector: %.2f\n", median(vectorFloor),
              median(portableFloor), median(pixmanVector));
  return 0;
}
