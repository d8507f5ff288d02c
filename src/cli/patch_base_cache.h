#pragma once
// The base every patch of a run is made from costs several runs' time to build, and a run of the
// command line is one process: the base is kept in the user's cache folder, one file per source,
// and read back by later runs while it still fits the source and this version. The cache is a
// convenience only: a missing, damaged or unwritable one costs time, never a patch.
#include "formats/bps_base.h"
#include "run/expanded_source.h"

namespace quelm::cli {

// The base of `source`'s run patches: read from the cache folder when a kept one fits, else built
// and kept there for the next run. The folder is $XDG_CACHE_HOME/quelm-randomizer, else
// $HOME/.cache/quelm-randomizer (%LOCALAPPDATA%\QuelmRandomizer\Cache on Windows); when the
// environment names no such place, the base is built and not kept.
BpsBase CachedRunPatchBase(const ExpandedSource& source);

}  // namespace quelm::cli
