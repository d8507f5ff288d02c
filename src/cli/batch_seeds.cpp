/*
 * Builds the seeds a batch runs, either as a consecutive range or from a seeds file. ParseSeedList
 * walks the file line by line, trims each line, checks it with CheckSeedText, and remembers the
 * line where each seed first appeared so that a repeat can name both lines. It stops at the first
 * line it refuses.
 */
#include "cli/batch_seeds.h"

#include <ostream>
#include <string>
#include <unordered_map>

#include "cli/cli_texts.h"
#include "cli/escaped_text.h"
#include "randomizer/seed.h"

namespace quelm::cli {
namespace {

std::string_view Trimmed(std::string_view text) {
  // Newline is left out because lines are already split on it; the '\r' at the end of a CRLF line
  // is trimmed here.
  constexpr std::string_view kSpace = " \t\r\v\f";
  const size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

// How much of a refused line a message shows: enough to find it, never a flood.
constexpr size_t kShownCharacters = 60;

}  // namespace

std::vector<uint32_t> ConsecutiveSeeds(uint32_t first, size_t count) {
  std::vector<uint32_t> seeds(count);
  // The cast wraps modulo 2^32: first fffffffe with count 3 gives fffffffe, ffffffff, 0.
  for (size_t i = 0; i < count; ++i) seeds[i] = first + static_cast<uint32_t>(i);
  return seeds;
}

std::optional<std::vector<uint32_t>> ParseSeedList(std::string_view text, std::ostream& err) {
  std::vector<uint32_t> seeds;
  std::unordered_map<uint32_t, size_t> lineOf;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  size_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may lack a newline; npos then empties the text and ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before any skipping, so blank and comment lines keep the line numbers the file
    // shows.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const SeedTextCheck check = CheckSeedText(line);
    if (!check.seed) {
      err << "Seeds file, line " << lineNumber << ": \"" << EscapedText(line, kShownCharacters)
          << "\" is not a seed (" << SeedProblemText(check.problem) << "); a seed is " << kSeedRule
          << ".\n";
      return std::nullopt;
    }
    const std::optional<uint32_t> seed = check.seed;
    const auto [at, added] = lineOf.emplace(*seed, lineNumber);
    if (!added) {
      err << "Seeds file, line " << lineNumber << ": the seed of line " << at->second
          << " again; each seed names its own files.\n";
      return std::nullopt;
    }
    seeds.push_back(*seed);
  }
  return seeds;
}

}  // namespace quelm::cli
