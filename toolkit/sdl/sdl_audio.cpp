/*
 * Computes a faded sine tone once and replays it through SDL's audio queue. beep() calls prepare()
 * itself, so device and samples are ready before queueing. While device_ is 0, beep() queues
 * nothing.
 */
#include "toolkit/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tk {

std::vector<int16_t> ToneSamples(const ToneShape& tone, int sampleRate) {
  // The default 120 ms at 48000 Hz give 5760 samples; a negative length gives none.
  size_t n = static_cast<size_t>(sampleRate) * static_cast<size_t>(std::max(0, tone.lengthMs)) / 1000;
  size_t ramp = static_cast<size_t>(sampleRate) * static_cast<size_t>(std::max(0, tone.rampMs)) / 1000;
  // At most half the tone each, so rise and fall never overlap.
  ramp = std::min(ramp, n / 2);
  std::vector<int16_t> samples(n);
  double step = 2.0 * std::numbers::pi * tone.frequencyHz / sampleRate;
  for (size_t i = 0; i < n; ++i) {
    double gain = tone.amplitude;
    if (ramp > 0 && i < ramp) gain *= static_cast<double>(i) / static_cast<double>(ramp);
    if (ramp > 0 && n - 1 - i < ramp) gain *= static_cast<double>(n - 1 - i) / static_cast<double>(ramp);
    samples[i] = static_cast<int16_t>(std::lround(32767.0 * gain * std::sin(step * static_cast<double>(i))));
  }
  return samples;
}

Beeper::~Beeper() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Beeper::prepare() {
  if (prepared_) return;
  // Set before the attempt, so a failed open is not retried at every beep.
  prepared_ = true;
  subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!subsystem_) return;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // samples are queued
  SDL_AudioSpec have{};
  // SDL converts to whatever the device takes, so the format is always ours.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return;
  tone_ = ToneSamples(ToneShape{}, want.freq);
  // SDL opens devices paused; queued samples would not play without this.
  SDL_PauseAudioDevice(device_, 0);
}

void Beeper::beep() {
  prepare();
  if (device_ == 0) return;
  // Drops what is left of an earlier tone, so quick beeps don't pile up.
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(int16_t)));
}

uint32_t Beeper::queuedBytes() const { return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0; }

}  // namespace tk
