/*
 * Reads the build's generated product version string, giving nothing when it is empty.
 */
#include "platform/product_version.h"

#include "quelm_version_config.h"  // generated: QUELM_PRODUCT_VERSION

namespace quelm {

std::optional<std::string> GetProductVersion() {
  std::string version = QUELM_PRODUCT_VERSION;
  if (version.empty()) return std::nullopt;
  return version;
}

}  // namespace quelm
