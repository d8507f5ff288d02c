#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/batch_manifest.h"
#include "run/expanded_source.h"
#include "run/run.h"

namespace quelm::cli {

// What a batch makes, decided by the command from its arguments.
struct BatchPlan {
  std::string folder;
  std::vector<uint32_t> seeds;
  RunOptions options;  // the seed text is each seed's in turn
  unsigned jobs = 1;
  bool patch = false;     // <code>.bps instead of <code>.smc
  bool spoiler = false;   // <code>.spoiler.txt and <code>.spoiler.json as well
  bool json = false;      // one JSON line per finished run on stdout
  bool force = false;     // existing files may be replaced
  bool progress = false;  // draw the progress line on stderr (a terminal)
  // Runs of an earlier batch in the folder that stay listed (with --force): their files exist and
  // no run of this batch replaces them. Listed first, in their order.
  std::vector<BatchEntry> earlier;
};

// The files one run writes, relative to the batch's folder; empty names are not written.
struct BatchFileNames {
  std::string file;
  std::string spoiler;
  std::string spoilerJson;
};
BatchFileNames FileNamesFor(const std::string& code, bool patch, bool spoiler);

// The options of the run of `seed` within a batch.
RunOptions BatchRunOptions(const RunOptions& options, uint32_t seed);

struct BatchOutcome {
  size_t written = 0;         // runs of this batch whose files all exist and are listed
  size_t errors = 0;          // of those, runs with status "Error"
  bool interrupted = false;   // stopped by SIGINT or SIGTERM
  bool failed = false;        // stopped by a file that could not be written
  bool listenerGone = false;  // stopped because standard output's reader went away (--json)
  // The index could not be saved at the end: `written` runs are listed by the index saved before
  // (whose state still says "running"), or by none when `noIndex`. Files of runs that no saved
  // index lists were removed.
  bool indexStale = false;
  bool noIndex = false;
  size_t removed = 0;  // runs whose files were removed because no saved index could list them
};

// Runs every seed of the plan on `plan.jobs` threads, each writing its own files (all of a run's
// files or none), while this thread keeps the manifest and the progress line up to date. A signal
// or a failed write starts no further run; runs under way finish. The manifest is written last and
// lists exactly the runs whose files were written; a run's files are kept only once an index that
// lists them is saved (they are removed when none can be).
BatchOutcome RunBatch(const ExpandedSource& source, const BatchPlan& plan, std::ostream& out,
                      std::ostream& err);

}  // namespace quelm::cli
