#include "cli/run_patch.h"

#include "cli/cli_texts.h"
#include "formats/bps.h"
#include "platform/product_version.h"
#include "rom/quelm_core.h"

namespace quelm::cli {

std::string RunPatchMetadata(std::string_view code) {
  return std::string(code) + "\n" + std::string(kAppTitle) + " " +
         GetProductVersion().value_or("???") + "\n";
}

std::vector<uint8_t> RunPatch(std::span<const uint8_t> sourceImage, const RunResult& result) {
  // A file 512 bytes longer than kExpandedImageSize gives a header of 512; a file of that size or
  // shorter gives 0.
  const size_t header =
      result.file.size() > kExpandedImageSize ? result.file.size() - kExpandedImageSize : 0;
  const std::span<const uint8_t> target = std::span<const uint8_t>(result.file).subspan(header);
  return EncodeBps(sourceImage, target, RunPatchMetadata(result.code));
}

}  // namespace quelm::cli
