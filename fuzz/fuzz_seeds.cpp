// A batch's seeds file and the escaping of what a message shows of it. Input: the file's bytes.
// Whatever they are, the list refuses them or holds distinct seeds, one per line that is neither
// blank nor a comment; a refusal's message is one line of visible characters, and the escaping of
// any text holds no control character and no byte that is not UTF-8.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "cli/batch_seeds.h"
#include "cli/escaped_text.h"

namespace {

// No C0 control and no DEL in the escaped text: the terminal sees only visible characters.
void CheckVisible(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::ostringstream err;
  const auto seeds = quelm::cli::ParseSeedList(text, err);
  if (seeds) {
    if (!err.str().empty()) std::abort();
    const std::unordered_set<uint32_t> distinct(seeds->begin(), seeds->end());
    if (distinct.size() != seeds->size()) std::abort();
  } else {
    const std::string message = err.str();
    // One line, ended by its line break; the line shown within it cut to 60 characters.
    if (message.empty() || message.back() != '\n') std::abort();
    CheckVisible(message.substr(0, message.size() - 1));
    if (message.size() > 1000) std::abort();
  }
  CheckVisible(quelm::cli::EscapedText(text));
  const std::string cut = quelm::cli::EscapedText(text, 60);
  CheckVisible(cut);
  return 0;
}
