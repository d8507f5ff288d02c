// Saves that fail or are cut short, and files this user may not read or write, through the built
// quelm-randomizer: the previous target is kept and no temporary file is left behind, even when
// the program is killed while it writes.
#include <signal.h>
#include <sys/stat.h>

#include "hostile_fixture.h"

namespace quelm::hostile {
namespace {

class WriteFailureTest : public HardeningTest {
 protected:
  // Runs one save that must fail: the message, exit 1, nothing on stdout, the previous target
  // (if any) untouched, and no new file in the folder.
  void CheckFailedSave(const std::string& target, const std::string& err, const RunAs& as = {}) {
    const std::set<std::string> before = Listing(dir_);
    const Outcome o = Run({"randomize", source_.string(), "--seed", "77", "-o", target}, as);
    EXPECT_EQ(o.exitCode, 1) << Describe(o);
    EXPECT_EQ(o.err, err) << Describe(o);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
  }

  // A target that holds an earlier image, watched so that every run must leave it as it is.
  fs::path PreviousTarget(const std::string& name) {
    std::vector<uint8_t> previous(0x400000, 0x5A);
    const fs::path p = Put(name, previous);
    Watch(p);
    return p;
  }
};

TEST_F(WriteFailureTest, WriteThatFailsHalfwayKeepsThePreviousTarget) {
  // A file size limit (in blocks of 512 or 1024 bytes, depending on the shell) far below 4 MB:
  // the write fails part way through the temporary file. SIGXFSZ is ignored, so the program sees
  // the failing write instead of being killed.
  const fs::path target = PreviousTarget("out.smc");
  CheckFailedSave(target.filename().string(), kWriteError,
                  AfterShell("trap '' XFSZ; ulimit -f 2048; "));
}

TEST_F(WriteFailureTest, ProgramKilledWhileSavingLeavesNoFileBehind) {
  // The same limit without ignoring SIGXFSZ: the system kills the program in the middle of the
  // save, as a kill -9 would. The bytes went to an unnamed file, which the system removes.
#ifndef __linux__
  GTEST_SKIP() << "unnamed temporary files are a Linux feature; elsewhere a named one remains";
#endif
  const fs::path target = PreviousTarget("out.smc");
  const std::set<std::string> before = Listing(dir_);
  const Outcome o = Run({"randomize", source_.string(), "--seed", "77", "-o", "out.smc"},
                        AfterShell("trap - XFSZ; ulimit -f 2048; "));
  EXPECT_EQ(o.exitCode, 128 + SIGXFSZ) << Describe(o);
  EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
}

TEST_F(WriteFailureTest, ReadOnlyTargetAsUnprivilegedUser) {
  if (auto reason = UnprivilegedUnavailable()) GTEST_SKIP() << *reason;
  // The folder is writable by everyone, so only the file's own mode protects it.
  const fs::path target = dir_ / "readonly.smc";
  WriteBytes(target, std::vector<uint8_t>(0x400000, 0x5A));
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Watch(target);
  CheckFailedSave("readonly.smc", kAccessDenied, Unprivileged());
}

TEST_F(WriteFailureTest, UnreadableRomAsUnprivilegedUser) {
  if (auto reason = UnprivilegedUnavailable()) GTEST_SKIP() << *reason;
  const fs::path rom = Put("locked.smc", CleanImage());
  fs::permissions(rom, fs::perms::none);
  Watch(rom);
  const std::set<std::string> before = Listing(dir_);
  const Outcome o =
      Run({"randomize", rom.string(), "--seed", "1", "-o", "out.smc"}, Unprivileged());
  EXPECT_EQ(o.exitCode, 1) << Describe(o);
  EXPECT_EQ(o.err, kAccessDenied) << Describe(o);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(Listing(dir_), before) << "left behind: " << Join(Listing(dir_));
}

}  // namespace
}  // namespace quelm::hostile
