// The main block: priority, single-instance guard, machine checks, the two
// forms and the message loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/backend.h"

// Ticks a second of the high-resolution counter, stored once before any form
// exists; the reaction time divides by it.
extern int64_t CounterFrequency;

constexpr const char* kInstanceName = "30_03_05_ZEM_Ampelwache";

// The checks in their order (counter, colour depth, screen size, version);
// the message of the first that fails, or nothing when the machine can run
// the test. Stores CounterFrequency.
std::optional<std::string> CheckMachine(tk::Backend& backend);

// Runs the program on a backend, from the first message processing to the
// end of the loop: returns the process's exit code. The caller raises the
// priority first.
int RunProgram(tk::Backend& backend);
