// The texts a user types: randomization codes and seed texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "randomizer/code.h"
#include "randomizer/seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto seed = quelm::ParseSeedText(text);
  const auto indication = quelm::SeedIndication(text);
  // "OK" exactly when the clock will be used for an empty text or the text is a seed.
  if ((indication == "OK") != (text.empty() || seed.has_value())) std::abort();
  const uint32_t fromClock = quelm::ReadSeed(text, [] { return uint64_t{0x1234567890}; });
  if (seed && fromClock != *seed) std::abort();
  if (!seed && fromClock != 0x34567890u) std::abort();

  if (const auto code = quelm::ParseCode(text)) {
    // An accepted code builds back to a code that is accepted with the same values.
    const auto seedValue = quelm::ParseSeedText(code->seedText);
    if (seedValue) {
      const std::string rebuilt =
          quelm::BuildCode(*seedValue, code->difficultyIndex, code->randomModeIndex, code->checks);
      const auto again = quelm::ParseCode(rebuilt);
      if (!again || again->checks != code->checks ||
          again->difficultyIndex != code->difficultyIndex ||
          again->randomModeIndex != code->randomModeIndex)
        std::abort();
    }
  }
  return 0;
}
