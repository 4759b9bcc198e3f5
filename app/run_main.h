// The program's main, one for both builds: the options, the record, the
// priority, the backend and then the program. Each build's main only reads
// its command line and says how its backend starts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/backend.h"

// Starts the build's backend, or says why it does not start.
using BackendStart = std::function<tk::Result<std::unique_ptr<tk::Backend>>()>;

// arguments: the command line after the program's name, UTF-8. Returns the
// process's exit code: 2 for refused options or a record that cannot be
// written, 1 for a start that failed, else what the program gives.
int RunMain(const std::vector<std::string>& arguments, const BackendStart& startBackend);
