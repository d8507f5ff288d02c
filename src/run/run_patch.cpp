/*
 * Makes a run's BPS patch from a base built once per expanded source, with the code and the
 * program's name and version as metadata.
 */
#include "run/run_patch.h"

#include <string>

#include "platform/product_version.h"

namespace quelm {
namespace {

std::string Version() {
  return GetProductVersion().value_or("???");
}

}  // namespace

BpsBase RunPatchBase(const ExpandedSource& source) {
  return BpsBase(source.SourceImage(), source.ExpandedImage());
}

std::vector<uint8_t> RunPatch(const BpsBase& base, std::span<const uint8_t> targetImage,
                              std::string_view code) {
  // Two newline-ended lines: the code, then the program name and version.
  const std::string metadata =
      std::string(code) + "\n" + std::string(kProductName) + " " + Version() + "\n";
  return base.Encode(targetImage, metadata);
}

}  // namespace quelm
