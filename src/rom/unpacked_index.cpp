// The index of unpacked blocks: which stage finds which destination's raw bytes where in an
// expanded image. Rebuilt from the load lists themselves, so an expanded image read back from a
// file gets the same index as the expansion that wrote it.
#include <unordered_map>
#include <vector>

#include "rom/decompress.h"
#include "rom/expand_internal.h"
#include "rom/quelm_core.h"

namespace quelm {
namespace {

constexpr uint32_t kScratchSize = 0x10000;  // 64 KB
constexpr uint8_t kRawCopyCommand = 0x80;
constexpr uint32_t kSingleEntryKindByte = 2;  // lists of this kind byte are indexed by one entry
// Decoding work the rebuild may spend in all, counted as packed plus unpacked bytes. An expanded
// image holds raw blocks, measured without decoding; a damaged or hostile one can name a large
// packed block from thousands of list entries, which would keep a run busy for hours. Past this
// no further packed block is indexed. Fuzz builds take a sixty-fourth, so that inputs which reach
// the limit (the same paths, sooner) do not hold the fuzzer at a few executions a second.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr uint64_t kDecodeBudget = uint64_t{1} << 20;
#else
constexpr uint64_t kDecodeBudget = uint64_t{64} << 20;
#endif

// What one rebuild needs while it walks the lists. The image does not change during a rebuild, so
// a packed block named by several entries is decoded once; each naming still counts its decoding
// work against the budget, so the index is the same as if every entry decoded its block.
struct RebuildState {
  std::vector<uint8_t> scratch = std::vector<uint8_t>(kScratchSize);
  uint64_t decodeWork = 0;
  // By the image offsets of the length word and of the first command.
  std::unordered_map<uint64_t, DecompressResult> decoded;
};

// Unpacked size of the block whose length word is at SNES address `source`; false when the block
// is damaged. A block of one raw-copy command (as the expansion writes them) is measured without
// copying its bytes: it unpacks to exactly its length less 3.
bool MeasureBlock(const QuelmCore& core, SnesAddress source, RebuildState& state,
                  uint32_t& produced) {
  const uint32_t lengthAt = LoRomToOffset(source);
  if (!core.InImage(lengthAt, 2)) return false;
  const uint16_t n = core.Read16(lengthAt);
  const uint32_t start = LoRomToOffset(source + 2);
  if (n >= 4 && core.InImage(start, n - 2u) && core.Read8(start) == kRawCopyCommand) {
    produced = n - 3u;
    return true;
  }
  if (state.decodeWork >= kDecodeBudget) return false;
  auto [known, isNew] = state.decoded.try_emplace(uint64_t{start} << 32 | lengthAt);
  if (isNew) {
    const std::span<const uint8_t> image(core.ImageData(), core.ImageCapacity());
    known->second = Decompress(image, state.scratch, start, n);
  }
  const DecompressResult result = known->second;
  state.decodeWork += n + uint64_t{result.produced};
  produced = result.produced;
  return result.ok;
}

void IndexList(const QuelmCore& core, uint32_t key, SnesAddress address, UnpackedIndex& index,
               RebuildState& state) {
  if (address.low16() == 0xFFFF) return;
  const uint32_t at = LoRomToOffset(address);
  if (!core.InImage(at, 2)) return;
  const uint16_t header = core.Read16(at);
  if (header == expand::kListEnd) return;
  const uint32_t kind = header & 0xFFu;
  const bool shortDest = kind == 0 || kind == 2 || kind == 3;
  const uint32_t destSize = shortDest ? 2 : 3;

  uint32_t e = at + 2;
  for (uint32_t count = 0; count < expand::kMaxListEntries; ++count) {
    if (!core.InImage(e, destSize + 3) || core.Read16(e) == expand::kListEnd) return;
    const uint32_t destination = shortDest ? core.Read16(e) : core.Read24(e);
    const SnesAddress source(core.Read24(e + destSize));
    uint32_t produced = 0;
    // A damaged block is left out of the index; an empty one (the merged blocks) too.
    if (MeasureBlock(core, source, state, produced) && produced > 0) {
      // +1 skips the raw-copy command in front of the raw bytes.
      index[key][destination] = {LoRomToOffset(source + 2) + 1, produced};
    }
    if (kind == kSingleEntryKindByte) return;
    e += destSize + 3;
  }
}

}  // namespace

void QuelmCore::RebuildUnpackedIndex() {
  unpackedIndex_.clear();
  // Only the main game's list addresses are known.
  if (!HasImage() || variant_ != 0) return;
  RebuildState state;
  for (uint32_t s = 0; s < stageCount_; ++s) {
    for (SnesAddress address : expand::StageListAddresses(*this, s)) {
      IndexList(*this, s, address, unpackedIndex_, state);
    }
  }
  // The shared list goes under the key one past the last stage.
  const SnesAddress shared =
      isJapanese_ ? expand::kIndexedSharedListJapanese : expand::kIndexedSharedList;
  IndexList(*this, stageCount_, shared, unpackedIndex_, state);
}

}  // namespace quelm
