// Hostile input for apply-patch, verify and batch, one table per command (randomize and info have
// theirs in hostile_cases_test.cpp): each row a prepared input, the exit status, the whole of
// stderr, and stdout or further checks where they matter.
#include <zlib.h>

#include <nlohmann/json.hpp>

#include "formats/bps.h"
#include "formats/bps_number.h"
#include "hostile_fixture.h"

namespace quelm::hostile {
namespace {

using Bytes = std::vector<uint8_t>;

// BPS numbers as the format's own writer spells them.
using bps_internal::PutNumber;

// Appends the CRC low byte first, as BPS stores its three trailing CRCs: 0x11223344 goes out as 44
// 33 22 11.
void PutCrc(Bytes& out, uint32_t crc) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

uint32_t Crc(const Bytes& bytes) {
  // zlib's crc32 started from 0 gives the plain CRC-32 of the bytes; the cast to uInt bounds the
  // length one call can take.
  return static_cast<uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// A well-formed patch for `source` that claims a target of `targetSize` bytes and holds no action:
// every check but the size's would pass it until its target's CRC.
Bytes ClaimingPatch(const Bytes& source, uint64_t targetSize) {
  // The patch is the magic, then source size, target size and metadata size as BPS numbers, then
  // the source CRC, target CRC and patch CRC, with no action between them.
  Bytes patch = {'B', 'P', 'S', '1'};
  PutNumber(patch, source.size());
  PutNumber(patch, targetSize);
  PutNumber(patch, 0);
  PutCrc(patch, Crc(source));
  // A target CRC of zero is claimed as is, so only the size check or the final CRC comparison can
  // reject this patch.
  PutCrc(patch, 0);
  // The patch CRC covers every byte written so far, so it must be computed last; anything appended
  // before it would change the value it must match.
  PutCrc(patch, Crc(patch));
  return patch;
}

// Adds a helper that builds a randomized image through the program's own randomize command, for
// verify's tables.
class HostileCommandsTest : public HostileCasesTest {
 protected:
  // A randomized image of the clean stand-in, made once per test by the program itself.
  Bytes Randomized() {
    // A fixed seed makes the image the same in every run, so the offsets the verify cases flip and
    // expect stay valid.
    const Outcome o = Run({"randomize", "clean.smc", "--seed", "1a2b3c4d", "-o", "made.smc"});
    EXPECT_EQ(o.exitCode, 0) << Describe(o);
    Bytes bytes = ReadBytes(dir_ / "made.smc");
    // Removing the made image leaves the folder as SetUp made it before the cases take their
    // listing.
    fs::remove(dir_ / "made.smc");
    return bytes;
  }
};

TEST_F(HostileCommandsTest, ApplyPatch) {
  const Bytes clean = CleanImage();
  Bytes changed = clean;
  // XOR with 0x5A changes the byte whatever its value, so the patch has at least one real
  // difference.
  changed[0x1234] ^= 0x5A;
  const std::string spoofing =
      "note\nPatched: elsewhere.smc\x1b[31m\xc2\x9b"
      "2J\xe2\x80\xae"
      "cba";
  const auto apply = [](const std::string& patch) {
    return std::vector<std::string>{"apply-patch", "clean.smc", patch, "-o", "out.smc"};
  };
  // Each row gives, in order: name, files to make, arguments, exit status, whole stderr, created
  // files and stdout, plus an optional check.
  Check({
      {"target size of zero",
       File("zero.bps", [&] { return ClaimingPatch(clean, 0); }),
       apply("zero.bps"),
       1,
       "apply-patch: zero.bps makes an image of 0 bytes; the program takes images of 32768 to "
       "16777216 bytes.\nNothing was written.\n",
       {},
       ""},
      {"target larger than any image the program reads",
       File("huge.bps", [&] { return ClaimingPatch(clean, uint64_t{64} << 20); }),
       apply("huge.bps"),
       1,
       "apply-patch: huge.bps makes an image of 67108864 bytes; the program takes images of "
       "32768 to 16777216 bytes.\nNothing was written.\n",
       {},
       ""},
      {"metadata that would draw its own lines",
       File("meta.bps", [&] { return EncodeBps(clean, changed, spoofing); }),
       apply("meta.bps"),
       0,
       "",
       {"out.smc"},
       "Patched: out.smc\nMetadata: note\\nPatched: "
       "elsewhere.smc\\x1b[31m\\u{009b}2J\\u{202e}cba\n",
       [&](HardeningTest& t, const Outcome&) {
         // The patched image must equal the changed bytes, even though the metadata held bytes
         // that stdout shows escaped on one line.
         EXPECT_TRUE(ReadBytes(t.dir_ / "out.smc") == changed);
       }},
      {"metadata bytes that are not UTF-8",
       File("bytes.bps", [&] { return EncodeBps(clean, changed, "a\xff\xc0\x80z"); }),
       apply("bytes.bps"),
       0,
       "",
       {"out.smc"},
       "Patched: out.smc\nMetadata: a\\xff\\xc0\\x80z\n"},
      {"patch over itself",
       File("self.bps", [&] { return EncodeBps(clean, changed, ""); }),
       {"apply-patch", "clean.smc", "self.bps", "-o", "self.bps"},
       2,
       "Refusing to write the patched image over its ROM or patch; choose another output path "
       "with -o.\n",
       {},
       ""},
      {"missing patch", {}, apply("missing.bps"), 1, kFileNotFound, {}, ""},
  });
}

TEST_F(HostileCommandsTest, Verify) {
  const Bytes image = Randomized();
  Bytes flipped = image;
  // Flipping the low bit changes exactly one byte, so verify must report a single one-byte range.
  flipped[0x7FDE] ^= 0x01;  // one byte of the header's checksum pair
  // 512 zero bytes in front of the image act as a copier header.
  Bytes headered(512 + image.size(), 0);
  std::copy(image.begin(), image.end(), headered.begin() + 512);
  // The flip sits 512 bytes in, yet the expected offset is 0x007FDE, so verify must report
  // positions with the header taken off.
  headered[512 + 0x7FDE] ^= 0x01;
  Bytes longer = image;
  // The 16 extra bytes sit at offsets 0x400000 to 0x40000F, which the expected output shows with
  // image offsets instead of SNES addresses.
  longer.resize(image.size() + 16, 0xAA);  // bytes past the 4 MB no address reaches
  // The first path is the clean ROM and the second the image under test; extra flags follow them.
  const auto verify = [](const std::string& file, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"verify", "clean.smc", file};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Returns a check that passes when stdout holds the text anywhere, for cases where the rest of
  // the report does not matter.
  const auto contains = [](std::string text) {
    return [text](HardeningTest&, const Outcome& o) {
      EXPECT_NE(o.out.find(text), std::string::npos) << o.out;
    };
  };
  Check({
      {"identical image",
       File("same.smc", [&] { return image; }),
       verify("same.smc"),
       0,
       "",
       {},
       {},
       contains("\nidentical\n")},
      {"one checksum byte flipped",
       File("flipped.smc", [&] { return flipped; }),
       verify("flipped.smc"),
       1,
       "",
       {},
       {},
       contains("differs: 1 bytes in 1 ranges\n  offset 0x007FDE-0x007FDE  $80:FFDE-$80:FFDE  "
                "1 bytes\n")},
      {"one checksum byte flipped behind a copier header",
       File("flipped-h.smc", [&] { return headered; }),
       verify("flipped-h.smc"),
       1,
       "",
       {},
       {},
       contains("  offset 0x007FDE-0x007FDE  $80:FFDE-$80:FFDE  1 bytes\n")},
      {"bytes past the mapped image",
       File("longer.smc", [&] { return longer; }),
       verify("longer.smc"),
       1,
       "",
       {},
       {},
       contains("  offset 0x400000-0x40000F  image offset 0x400000-image offset 0x40000F  "
                "16 bytes\n")},
      {"bytes past the mapped image, JSON",
       File("longer.smc", [&] { return longer; }),
       verify("longer.smc", {"--json"}),
       1,
       "",
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         const nlohmann::json j = nlohmann::json::parse(o.out);
         // The JSON form gives the same out-of-map range its numeric offset.
         EXPECT_EQ(j.at("ranges").at(0).at("offset"), 0x400000);
         // Its SNES address is null because no address maps there.
         EXPECT_TRUE(j.at("ranges").at(0).at("snesAddress").is_null());
         EXPECT_EQ(j.at("exitStatus"), 1);
       }},
      {"clean image: no code, JSON",
       {},
       verify("clean.smc", {"--json"}),
       2,
       "verify: clean.smc holds no randomization code.\n",
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         const nlohmann::json j = nlohmann::json::parse(o.out);
         EXPECT_EQ(j.at("exitStatus"), 2);
         // No comparison was made, so identical is null rather than false.
         EXPECT_TRUE(j.at("identical").is_null());
         // The refusal goes to stderr and also into the JSON's messages array, without the
         // trailing newline.
         EXPECT_EQ(j.at("messages"),
                   nlohmann::json::array({"verify: clean.smc holds no randomization code."}));
       }},
      {"missing image, JSON",
       {},
       verify("missing.smc", {"--json"}),
       2,
       kFileNotFound,
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         const nlohmann::json j = nlohmann::json::parse(o.out);
         EXPECT_EQ(j.at("exitStatus"), 2);
         EXPECT_EQ(j.at("messages"), nlohmann::json::array({"Error: File not found."}));
       }},
      {"missing argument, JSON",
       {},
       {"verify", "--json", "clean.smc"},
       2,
       "IMAGE is required\nRun with --help for more information.\n",
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         // Even an argument error stops with JSON on stdout, since --json came before the missing
         // argument was found.
         const nlohmann::json j = nlohmann::json::parse(o.out);
         EXPECT_EQ(j.at("exitStatus"), 2);
       }},
  });
}

TEST_F(HostileCommandsTest, Batch) {
  const auto batch = [](std::vector<std::string> more) {
    // One job and a fixed output folder keep each run's index in one place, where runs() reads it.
    std::vector<std::string> args = {"batch", "clean.smc", "--out-dir", "out", "--jobs", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Wraps a string as a file generator; callers build the string with an explicit length where it
  // holds a NUL byte.
  const auto text = [](std::string content) {
    return [content] { return Bytes(content.begin(), content.end()); };
  };
  // Every seed refusal ends with this rule after its reason.
  const std::string rule =
      "a seed is 1 to 8 characters: hexadecimal digits, after an optional sign and an optional "
      "\"0x\".\n";
  const auto runs = [](size_t count) {
    return [count](HardeningTest& t, const Outcome&) {
      // Counts the runs index.json lists, so each accepted seed form must produce exactly one run.
      const nlohmann::json index = nlohmann::json::parse(ReadText(t.dir_ / "out" / "index.json"));
      EXPECT_EQ(index.at("runs").size(), count);
    };
  };
  // The first row's 16-byte content keeps its NUL, which stderr must show as \x00; the long line
  // must be cut to 60 characters plus an ellipsis; the FIFO with no writer reads as empty;
  // /dev/zero must be refused before any read.
  Check({
      {"control bytes in a bad line are escaped",
       File("seeds.txt", text(std::string("12\n\x1b]0;owned\x07\0x\n", 16))),
       batch({"--seeds", "seeds.txt"}),
       2,
       "Seeds file, line 2: \"\\x1b]0;owned\\x07\\x00x\" is not a seed (more than 8 characters); " +
           rule,
       {},
       ""},
      {"a long bad line is cut short",
       File("seeds.txt", text(std::string(100000, 'g') + "\n")),
       batch({"--seeds", "seeds.txt"}),
       2,
       "Seeds file, line 1: \"" + std::string(60, 'g') +
           "...\" is not a seed (more than 8 characters); " + rule,
       {},
       ""},
      {"a letter that is no digit",
       File("seeds.txt", text("zz\n")),
       batch({"--seeds", "seeds.txt"}),
       2,
       "Seeds file, line 1: \"zz\" is not a seed (a character that is not a hexadecimal digit); " +
           rule,
       {},
       ""},
      {"a refusal before the first run, JSON",
       File("seeds.txt", text("zz\n")),
       batch({"--seeds", "seeds.txt", "--json"}),
       2,
       "Seeds file, line 1: \"zz\" is not a seed (a character that is not a hexadecimal digit); " +
           rule,
       {},
       {},
       [](HardeningTest&, const Outcome& o) {
         const nlohmann::json j = nlohmann::json::parse(o.out);
         EXPECT_EQ(j.at("exitStatus"), 2);
         // A refusal before any run leaves exactly one message in the JSON, the one also printed
         // on stderr.
         EXPECT_EQ(j.at("messages").size(), 1u);
       }},
      {"a byte-order mark before the first seed",
       File("seeds.txt", text("\xEF\xBB\xBF"
                              "1a\n2b\n")),
       batch({"--seeds", "seeds.txt"}),
       0,
       "",
       {"out"},
       {},
       runs(2)},
      {"the seed forms the rule names",
       File("seeds.txt", text("0x1a\n-1\n+7\n")),
       batch({"--seeds", "seeds.txt"}),
       0,
       "",
       {"out"},
       {},
       runs(3)},
      {"a named pipe nobody writes to",
       Fifo("seeds.txt"),
       batch({"--seeds", "seeds.txt"}),
       2,
       "The seeds file seeds.txt lists no seed.\n",
       {},
       ""},
      {"a device",
       {},
       batch({"--seeds", "/dev/zero"}),
       2,
       "The seeds file /dev/zero is a device or socket, not a file; give a regular file (or a "
       "pipe).\n",
       {},
       ""},
      {"first seed that is no seed",
       {},
       batch({"--count", "2", "--first-seed", "\x1b[2J"}),
       2,
       "--first-seed \"\\x1b[2J\" is not a seed (a character that is not a hexadecimal digit); " +
           rule,
       {},
       ""},
  });
}

}  // namespace
}  // namespace quelm::hostile
