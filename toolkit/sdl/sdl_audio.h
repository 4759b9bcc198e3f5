// The beep of the SDL backend: a short tone through SDL audio. With no sound
// device there is no tone, and nothing waits for one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tk {

// The tone: frequency, length and loudness, with short ramps so it starts
// and stops without a click.
struct ToneShape {
  int frequencyHz = 800;
  int lengthMs = 120;
  int rampMs = 5;
  double amplitude = 0.3;  // of full scale
};

// Signed 16-bit mono samples of the tone at the given rate.
std::vector<int16_t> ToneSamples(const ToneShape& tone, int sampleRate);

class Beeper {
 public:
  Beeper() = default;
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  // Opens the audio device once; later calls do nothing. Finding that there
  // is no device takes a few milliseconds, so the backend does it before the
  // first beep is due.
  void prepare();
  // Starts the tone (again from its beginning) and returns at once.
  void beep();

  bool hasDevice() const { return device_ != 0; }
  // Bytes still waiting to be played.
  uint32_t queuedBytes() const;

 private:
  bool prepared_ = false;
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<int16_t> tone_;
};

}  // namespace tk
