/*
 * Runs RandomizeImage end to end on sample files through the RunTest fixture. Its Run helper
 * records messages in a RecordingSink and keeps the resulting image without the copier header.
 * Tests cover the defaults, reproducing a run from the same seed or from a parsed code, and where
 * the code text lands before kCodeEnd. With every box cleared, only the eight fixed patches and
 * the code may change. One test replays the gated passes by hand in kRunOrder on a freshly
 * expanded core and compares the bytes outside the code. Others cover refused files, copier
 * headers, an out-of-list mode and the spoiler's first section.
 */
#include "run/run.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "randomizer/attribute_passes.h"
#include "randomizer/code.h"
#include "sample_rom/sample_rom.h"
#include "stages/stage_passes.h"

namespace quelm {
namespace {

struct Shown {
  MessageKind kind;
  std::string caption, text;
};

// Keeps every Show call in order, so tests can assert the exact kind, caption and text, or that
// nothing was shown.
class RecordingSink : public MessageSink {
 public:
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override {
    shown.push_back({kind, caption, text});
  }
  std::vector<Shown> shown;
};

// The code text occupies the bytes just before this image offset, and this byte stays 0. A
// 53-character code starts at 0x107FB0 - 53 = 0x107F7B.
constexpr uint32_t kCodeEnd = 0x107FB0;
// The eight fixed patches: image offset and bytes.
struct PatchBytes {
  uint32_t offset;
  std::vector<uint8_t> bytes;
};
// Offsets are image offsets, with no copier header. A multi-byte entry covers consecutive offsets;
// for example {0x100A1, {0x69, 0x00}} sets 0x100A1 and 0x100A2.
const std::vector<PatchBytes> kFixedPatchBytes = {
    {0x14DB, {0x01}},       {0x67D9B, {0x01}},       {0x100A1, {0x69, 0x00}}, {0x3353D, {0x9C}},
    {0x5A80, {0xEA, 0xEA}}, {0x13A8D, {0xEA, 0xEA}}, {0x5F74, {0x80, 0x21}},  {0x4785, {0x1B}},
};

// With an empty seed field, the run takes this value as its seed, which
// EnteredCodeReproducesTheRun checks as 0x5F5E100.
uint64_t FixedClock() {
  return 0x5F5E100;
}

class RunTest : public ::testing::Test {
 protected:
  static std::vector<uint8_t> Rom(const sample::SampleRomOptions& options = {}) {
    return sample::BuildSampleRom(options);
  }

  // Only the seed text differs from DefaultRunOptions. The default text 1a2b3c4d gives seed
  // 0x1A2B3C4D and appears in the expected code.
  static RunOptions Options(const std::string& seed = "1a2b3c4d") {
    RunOptions o = DefaultRunOptions();
    o.seedText = seed;
    return o;
  }

  // One run on the file's bytes; keeps the image (copier header excluded) for ImageBytes().
  RunResult Run(const std::vector<uint8_t>& rom, const RunOptions& o,
                const Clock& clock = FixedClock) {
    RunResult r = RandomizeImage(rom, o, sink_, clock);
    // image_ is replaced on every call, so tests copy ImageBytes() before running again.
    image_.assign(r.Image().begin(), r.Image().end());
    // File length minus image length gives the copier header size: 0 for a plain file and
    // kCopierHeaderSize for a headered one.
    header_ = r.file.size() - image_.size();
    return r;
  }

  const std::vector<uint8_t>& ImageBytes() const { return image_; }

  // The freshly expanded image of a file, as the run has it before its first pass.
  static std::vector<uint8_t> ExpandedImage(const std::vector<uint8_t>& rom) {
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    QuelmCore core;
    core.LoadFromBytes(rom);
    EXPECT_NE(core.Identify(), 0);
    EXPECT_TRUE(core.Expand());
    auto image = core.Image();
    return {image.begin(), image.end()};
  }

  RecordingSink sink_;
  std::vector<uint8_t> image_;
  size_t header_ = 0;
};

// Offsets where two equally long images differ.
std::vector<uint32_t> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<uint32_t> diff;
  // Stops at the shorter length, so bytes past the end of either image are never reported.
  for (uint32_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) diff.push_back(i);
  }
  return diff;
}

TEST_F(RunTest, DefaultsAreTheFormsFirstStart) {
  RunOptions o = DefaultRunOptions();
  EXPECT_EQ(o.difficultyIndex, 1);
  EXPECT_EQ(o.randomModeIndex, 0);
  std::string digits;
  // Each check value becomes one digit, so the 21 default checks spell the string below.
  for (uint8_t c : o.checks) digits += static_cast<char>('0' + c);
  EXPECT_EQ(digits, "110011111111111111111");
  EXPECT_STREQ(RunStatusText(RunStatus::kBusy), "Busy");
  EXPECT_STREQ(RunStatusText(RunStatus::kReady), "Ready");
  EXPECT_STREQ(RunStatusText(RunStatus::kError), "Error");
}

TEST_F(RunTest, SameSeedGivesTheSameImageCodeAndChecksums) {
  const std::vector<uint8_t> rom = Rom();
  RunResult first = Run(rom, Options());
  ASSERT_TRUE(first.produced);
  EXPECT_NE(first.status, RunStatus::kBusy);
  std::vector<uint8_t> image = ImageBytes();
  // The kept image excludes any copier header, so its length is the expanded image size alone.
  ASSERT_EQ(image.size(), 0x400000u);

  // Another run in between must leave no trace.
  RunOptions other = Options("77");
  other.difficultyIndex = 3;
  ASSERT_TRUE(Run(rom, other).produced);

  RunResult second = Run(rom, Options());
  ASSERT_TRUE(second.produced);
  EXPECT_EQ(second.code, first.code);
  EXPECT_EQ(second.checksumLine, first.checksumLine);
  EXPECT_EQ(second.status, first.status);
  EXPECT_TRUE(ImageBytes() == image);
  EXPECT_TRUE(sink_.shown.empty());

  // Version, seed, difficulty name, mode name and check digits are joined by dashes.
  EXPECT_EQ(first.code, "0.0.2.9-1a2b3c4d-Medium-Dynamic-110011111111111111111");
  EXPECT_EQ(first.saveName, first.code + ".smc");
  EXPECT_EQ(first.seed, 0x1A2B3C4Du);
}

TEST_F(RunTest, CodeTextEndsAtItsFixedPlaceAndChecksumsIncludeIt) {
  const std::vector<uint8_t> rom = Rom();
  RunResult r = Run(rom, Options("1e240"));
  ASSERT_TRUE(r.produced);
  // The seed text 1e240 is written zero-padded to eight hex digits, making the code 53 characters.
  ASSERT_EQ(r.code, "0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111");
  ASSERT_EQ(r.code.size(), 53u);
  const std::vector<uint8_t> image = ImageBytes();
  EXPECT_EQ(std::string(image.begin() + 0x107F7B, image.begin() + 0x107FB0), r.code);
  EXPECT_EQ(image[0x107FB0], 0);

  QuelmCore check;
  check.LoadFromBytes(r.file);
  EXPECT_EQ(r.crc32, check.Crc32());
  EXPECT_EQ(r.checksum16, check.Checksum16());
  // Both values are printed in lowercase hex without a 0x prefix, which the find below confirms.
  char expected[64];
  std::snprintf(expected, sizeof expected, "Checksum: %x CRC32: %x", unsigned{r.checksum16},
                r.crc32);
  EXPECT_EQ(r.checksumLine, expected);
  EXPECT_EQ(r.checksumLine.find("0x"), std::string::npos);
}

TEST_F(RunTest, EnteredCodeReproducesTheRun) {
  const std::vector<uint8_t> rom = Rom();
  for (uint8_t reverse : {uint8_t{1}, uint8_t{2}}) {
    // An empty seed field: the clock gives the seed and the code carries it.
    RunOptions o = Options("");
    // Reverse values 1 and 2 must both survive the round trip through ParseCode.
    o.checks[kLevelReverse] = reverse;
    o.randomModeIndex = 1;
    o.difficultyIndex = 2;
    RunResult made = Run(rom, o);
    ASSERT_TRUE(made.produced);
    EXPECT_EQ(made.seed, 0x5F5E100u);
    const std::vector<uint8_t> image = ImageBytes();

    auto parsed = ParseCode(made.code);
    ASSERT_TRUE(parsed.has_value()) << made.code;
    EXPECT_EQ(parsed->checks[kLevelReverse], reverse);
    RunOptions entered;
    entered.seedText = parsed->seedText;
    entered.difficultyIndex = parsed->difficultyIndex;
    entered.randomModeIndex = parsed->randomModeIndex;
    entered.checks = parsed->checks;
    // A different clock value shows that the seed comes from the parsed code and not from the
    // clock.
    RunResult again = Run(rom, entered, [] { return uint64_t{12345}; });
    ASSERT_TRUE(again.produced);
    EXPECT_EQ(again.code, made.code);
    EXPECT_EQ(again.checksumLine, made.checksumLine);
    EXPECT_TRUE(ImageBytes() == image) << "Reverse " << int{reverse};
  }
}

TEST_F(RunTest, NoOptionsChangesOnlyTheFixedPatchesAndTheCode) {
  const std::vector<uint8_t> rom = Rom();
  const std::vector<uint8_t> expanded = ExpandedImage(rom);
  RunOptions o = Options();
  // Every box is cleared, including kRandomBehavior, yet FixedGamePatches is marked to run always
  // in kRunOrder, so the eight patches still appear.
  o.checks.fill(0);
  RunResult r = Run(rom, o);
  ASSERT_TRUE(r.produced);
  EXPECT_EQ(r.status, RunStatus::kReady);
  const std::vector<uint8_t> image = ImageBytes();

  std::set<uint32_t> allowed;
  for (const PatchBytes& p : kFixedPatchBytes) {
    for (size_t i = 0; i < p.bytes.size(); ++i) {
      allowed.insert(p.offset + static_cast<uint32_t>(i));
      EXPECT_EQ(image[p.offset + i], p.bytes[i]) << std::hex << p.offset + i;
    }
  }
  // The allowed range runs from the first code byte through kCodeEnd inclusive, which covers the
  // terminating zero.
  const uint32_t codeStart = kCodeEnd - static_cast<uint32_t>(r.code.size());
  for (uint32_t i = codeStart; i <= kCodeEnd; ++i) allowed.insert(i);
  for (uint32_t offset : Differences(expanded, image)) {
    EXPECT_TRUE(allowed.count(offset)) << "unexpected change at 0x" << std::hex << offset;
  }
}

// The passes in the order the form lists them for a run. Every pass draws from the one source, so
// a run that applied them in any other order (or let an unchecked pass draw) would give other
// bytes.
struct OrderedPass {
  Setting gate;
  PassFunction run;
  // When true, the pass runs even with its box at 0; only FixedGamePatches is marked this way.
  bool always;
};
const OrderedPass kRunOrder[] = {
    {kArvekHealth, PlayerHealthPass, false},
    {kArvekSpeed, PlayerSpeedPass, false},
    {kArvekAcceleration, PlayerGravityPass, false},
    {kArvekWhipDamage, WhipDamagePass, false},
    {kArvekWhipLength, WhipLengthPass, false},
    {kArvekItemDamage, ItemDamagePass, false},
    {kBossBehavior, BossBehaviorPass, false},
    {kBossSpeed, BossSpeedPass, false},
    {kEnemyHealth, EnemyHealthPass, false},
    {kEnemySpeed, EnemySpeedPass, false},
    {kRandomBehavior, FixedGamePatches, true},
    {kLevelCandle, CandlesPass, false},
    {kLevelItemGfx, ItemGfxPass, false},
    {kLevelCrushers, CrushersPass, false},
    {kLevelOrder, StageOrderPass, false},
};

TEST_F(RunTest, PassesRunInTheirFixedOrderAndUncheckedOnesDrawNothing) {
  const std::vector<uint8_t> rom = Rom();
  struct Case {
    const char* name;
    const char* digits;
    int difficulty, mode;
  };
  // Each case changes which passes run. The replica below draws only for checked passes, so any
  // extra draw by a skipped pass would shift every later pass's values.
  const Case cases[] = {
      {"every box", "111111111111111111111", 1, 0},
      {"player health off", "101111111111111111111", 3, 1},
      {"bosses off, Reverse always", "111111112111111111100", 0, 0},
      {"gravity, item damage and enemy speed only", "000101100000000010000", 2, 1},
  };
  for (const Case& c : cases) {
    RunOptions o = Options();
    for (size_t k = 0; k < kSettingCount; ++k)
      o.checks[k] = static_cast<uint8_t>(c.digits[k] - '0');
    o.difficultyIndex = c.difficulty;
    o.randomModeIndex = c.mode;
    RunResult r = Run(rom, o);
    ASSERT_TRUE(r.produced) << c.name;
    const std::vector<uint8_t> image = ImageBytes();

    // The same passes applied by hand to the freshly expanded file, in the form's order.
    QuelmCore expected;
    expected.LoadFromBytes(rom);
    ASSERT_NE(expected.Identify(), 0);
    ASSERT_TRUE(expected.Expand());
    expected.LoadStage(expected.CurrentStage());
    RandomSource rng;
    // This is the seed that the default text 1a2b3c4d parses to.
    rng.Seed(0x1A2B3C4D);
    SpoilerReport spoiler;
    RunContext ctx{expected, rng, spoiler};
    ctx.checks = o.checks;
    ctx.difficultyIndex = c.difficulty;
    // Mode index 0 is Dynamic; any other index runs the static path.
    ctx.dynamicMode = c.mode == 0;
    for (const OrderedPass& pass : kRunOrder) {
      if (pass.always || o.checks[pass.gate] != 0) pass.run(ctx);
    }
    const uint32_t codeStart = kCodeEnd - static_cast<uint32_t>(r.code.size());
    const std::vector<uint8_t> replica(expected.Image().begin(), expected.Image().end());
    std::vector<uint32_t> outsideCode;
    for (uint32_t offset : Differences(image, replica)) {
      // Code bytes are skipped because the replica never writes the code text.
      if (offset < codeStart || offset > kCodeEnd) outsideCode.push_back(offset);
    }
    EXPECT_TRUE(outsideCode.empty())
        << c.name << ": " << outsideCode.size() << " bytes differ, first at 0x" << std::hex
        << (outsideCode.empty() ? 0 : outsideCode[0]);
    // The run's status is kError exactly when the replica's stage order pass sets stageOrderError.
    EXPECT_EQ(r.status == RunStatus::kError, ctx.stageOrderError) << c.name;
  }
}

TEST_F(RunTest, RandomFunctionChangesOnlyTheCodeText) {
  const std::vector<uint8_t> rom = Rom();
  RunOptions o = Options();
  RunResult on = Run(rom, o);
  ASSERT_TRUE(on.produced);
  const std::vector<uint8_t> onImage = ImageBytes();
  // Only the random behaviour box changes, so no pass draws differently and only the code text may
  // differ.
  o.checks[kRandomBehavior] = 0;
  RunResult off = Run(rom, o);
  ASSERT_TRUE(off.produced);
  EXPECT_NE(on.code, off.code);
  EXPECT_NE(on.crc32, off.crc32);
  const std::vector<uint32_t> diff = Differences(onImage, ImageBytes());
  ASSERT_EQ(diff.size(), 1u);  // the first state digit of the code
  // The 21 check digits end at kCodeEnd, so kCodeEnd - 21 is the first of them.
  EXPECT_EQ(diff[0], kCodeEnd - 21);
}

TEST_F(RunTest, ModeOutsideTheListRunsAsStatic) {
  const std::vector<uint8_t> rom = Rom();
  RunOptions o = Options();
  o.randomModeIndex = 1;
  RunResult fixed = Run(rom, o);
  ASSERT_TRUE(fixed.produced);
  const std::vector<uint8_t> staticImage = ImageBytes();
  o.randomModeIndex = 2;
  RunResult none = Run(rom, o);
  ASSERT_TRUE(none.produced);
  // Mode index 2 has no name, so the mode field is empty and the code shrinks by the length of
  // that name.
  EXPECT_EQ(none.code, "0.0.2.9-1a2b3c4d-Medium--110011111111111111111");
  for (uint32_t offset : Differences(staticImage, ImageBytes())) {
    EXPECT_GE(offset, kCodeEnd - fixed.code.size()) << std::hex << offset;
    EXPECT_LT(offset, kCodeEnd) << std::hex << offset;
  }
}

TEST_F(RunTest, RefusedImagesShowTheRunsMessage) {
  const std::vector<uint8_t> rom = Rom();
  sample::SampleRomOptions other;
  other.title = "SOMETHING ELSE";
  // The first case feeds a run's own output back in. Like a file with another title or an empty
  // file, it must be refused.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"an image randomized before", Run(rom, Options()).file},
      {"another title", Rom(other)},
      {"an empty file", {}},
  };
  for (const auto& c : cases) {
    sink_.shown.clear();
    RunResult r = Run(c.file, Options());
    EXPECT_FALSE(r.produced) << c.name;
    // A refused run keeps status kBusy, returns an empty file and shows exactly one information
    // message.
    EXPECT_EQ(r.status, RunStatus::kBusy) << c.name;
    EXPECT_TRUE(r.file.empty()) << c.name;
    ASSERT_EQ(sink_.shown.size(), 1u) << c.name;
    EXPECT_EQ(sink_.shown[0].kind, MessageKind::kInformation);
    EXPECT_EQ(sink_.shown[0].caption, "QuelmRandomizer");
    EXPECT_EQ(sink_.shown[0].text, "Error opening or expanding ROM");
  }
}

TEST_F(RunTest, CopierHeaderDoesNotChangeTheImage) {
  sample::SampleRomOptions withHeader;
  withHeader.copierHeader = true;
  const std::vector<uint8_t> plain = Rom();
  const std::vector<uint8_t> headed = Rom(withHeader);
  RunResult a = Run(plain, Options());
  ASSERT_TRUE(a.produced);
  const std::vector<uint8_t> image = ImageBytes();
  RunResult b = Run(headed, Options());
  ASSERT_TRUE(b.produced);
  EXPECT_EQ(header_, kCopierHeaderSize);
  EXPECT_EQ(ImageBytes().size(), kExpandedImageSize);
  // The output file keeps the input's copier header bytes unchanged in front of the image.
  EXPECT_TRUE(std::equal(headed.begin(), headed.begin() + kCopierHeaderSize, b.file.begin()));
  EXPECT_EQ(a.checksumLine, b.checksumLine);
  EXPECT_TRUE(ImageBytes() == image);
}

TEST_F(RunTest, SpoilerStartsWithTheRunSection) {
  const std::vector<uint8_t> rom = Rom();
  RunResult r = Run(rom, Options());
  ASSERT_TRUE(r.produced);
  const auto& sections = r.spoiler.Sections();
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections[0].title, "Run");
  ASSERT_GE(sections[0].lines.size(), 4u);
  EXPECT_EQ(sections[0].lines[0], "Seed: 1a2b3c4d");
  EXPECT_EQ(sections[0].lines[1], "Code: " + r.code);
  EXPECT_EQ(sections[0].lines[2], "Difficulty: Medium");
  EXPECT_EQ(sections[0].lines[3], "Random mode: Dynamic");
  bool patches = false;
  // The whole section list is searched, because only the first section's title is fixed.
  for (const auto& s : sections) patches = patches || s.title == "Fixed game patches";
  EXPECT_TRUE(patches);
}

}  // namespace
}  // namespace quelm
