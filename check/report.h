// The printed table: a header, one row a path with its median, 90th and 99th
// percentile in milliseconds, columns lined up also for labels with umlauts.
#pragma once

#include <string>

#include "check/verdict.h"

namespace check {

std::string HeaderRow();
// The label, then three figures with the path's decimals ("-" each when the
// path has no sample).
std::string Row(const PathResult& path);

}  // namespace check
