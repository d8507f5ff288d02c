/*
 * QuelmCore's checksum getters go through its block cache and ask only for the figure returned;
 * KeepBlockChecksums stores figures.
 */
#include "rom/quelm_core.h"

namespace quelm {

uint32_t QuelmCore::Crc32() const {
  return checksums_.Compute(Image(), BlockChecksums::kCrc).crc32;
}

uint16_t QuelmCore::Checksum16() const {
  return checksums_.Compute(Image(), BlockChecksums::kSum).checksum16;
}

ImageChecksums QuelmCore::Checksums() const {
  return checksums_.Compute(Image());
}

void QuelmCore::KeepBlockChecksums() {
  checksums_.Update(Image());
}

}  // namespace quelm
