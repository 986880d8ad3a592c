// One picture of every puzzle: each is started on a fresh data folder, left to grow in, and its
// frame shrunk into a grid, so all of them can be looked at side by side.
#pragma once

#include <iosfwd>

#include "app/Options.h"

namespace mindlark {

// Writes options.sheet; returns the exit code (2 when a puzzle cannot be started or the file
// cannot be written).
int renderContactSheet(const Options& options, std::ostream& err);

}  // namespace mindlark
