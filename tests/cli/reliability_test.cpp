// What the program does when its surroundings fail: closed or full standard output, a reader that
// goes away, a disk that fills during a batch, a batch into an earlier batch's folder, and the
// temporary files a killed save leaves behind.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "hostile_fixture.h"
#include "platform/file_io.h"

namespace quelm::hostile {
namespace {

using Bytes = std::vector<uint8_t>;

class ReliabilityTest : public HardeningTest {
 protected:
  // Runs `shell` (a command line in which $Q is the program) in the test's folder; returns the
  // exit status of the whole line and fills `err` with what the program's stderr held.
  int Shell(const std::string& shell, std::string* err = nullptr) {
    const std::string errPath = (io_ / "stderr.txt").string();
    const std::string command = "cd " + Quote(dir_.string()) + " && export Q=" + Quote(Binary()) +
                                " && timeout -k 5 120 bash -c " + Quote(shell) + " 2>" +
                                Quote(errPath) + " </dev/null";
    const int status = std::system(command.c_str());
    if (err) *err = ReadText(errPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The names index.json lists, with the index files themselves; the same runs in index.csv.
  static std::set<std::string> Listed(const fs::path& folder, nlohmann::json& index) {
    index = nlohmann::json::parse(ReadText(folder / "index.json"));
    std::set<std::string> names = {"index.json", "index.csv"};
    EXPECT_EQ(Lines(ReadText(folder / "index.csv")).size(), index.at("runs").size() + 1);
    for (const auto& run : index.at("runs")) {
      for (const char* key : {"file", "spoiler", "spoilerJson"}) {
        if (!run.at(key).is_null()) names.insert(run.at(key).get<std::string>());
      }
    }
    return names;
  }
};

// A randomized image is 4 MB (and a copier header): no byte of anything the program printed.
void ExpectWholeImages(const fs::path& folder) {
  size_t images = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".smc") continue;
    ++images;
    const Bytes bytes = ReadBytes(entry.path());
    EXPECT_EQ(bytes.size(), 0x400000u) << entry.path();
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("{\"seed\""), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("\"checksumLine\""), std::string::npos) << entry.path();
  }
  EXPECT_GT(images, 0u);
}

TEST_F(ReliabilityTest, ClosedStandardOutputIsAFailureAndNeverLandsInAFile) {
  std::string err;
  EXPECT_EQ(Shell("$Q randomize clean.smc --seed 5 -o out.smc >&-", &err), 1);
  EXPECT_EQ(err,
            "QuelmRandomizer: the results could not be written to standard output (it is "
            "closed). Written nonetheless: out.smc (info shows the randomization code an image "
            "holds).\n");
  EXPECT_EQ(ReadBytes(dir_ / "out.smc").size(), 0x400000u);

  // Each save's file would take descriptor 1 while the lines are printed.
  EXPECT_EQ(Shell("$Q batch clean.smc --count 20 --first-seed 1 --out-dir out --json >&-", &err),
            1);
  EXPECT_NE(err.find("(it is closed). Written nonetheless: out/index.json"), std::string::npos)
      << err;
  ExpectWholeImages(dir_ / "out");
  nlohmann::json index;
  EXPECT_EQ(Listing(dir_ / "out"), Listed(dir_ / "out", index));
  EXPECT_EQ(index.at("state"), "complete");

  // Closed standard input and error: the ROM read and the saves still go to their own files.
  EXPECT_EQ(Shell("$Q randomize clean.smc --seed 6 -o six.smc <&- 2>&- >/dev/null"), 0);
  EXPECT_EQ(ReadBytes(dir_ / "six.smc").size(), 0x400000u);
}

TEST_F(ReliabilityTest, FullStandardOutputIsAFailureThatNamesTheImage) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::string err;
  EXPECT_EQ(Shell("$Q randomize clean.smc --seed 5 -o out.smc >/dev/full", &err), 1);
  EXPECT_EQ(err,
            "QuelmRandomizer: the results could not be written to standard output (No space left "
            "on device). Written nonetheless: out.smc (info shows the randomization code an image "
            "holds).\n");
  EXPECT_TRUE(fs::exists(dir_ / "out.smc"));
  EXPECT_EQ(Shell("$Q info clean.smc --json >/dev/full", &err), 1);
  EXPECT_NE(err.find("No file was written."), std::string::npos) << err;
}

TEST_F(ReliabilityTest, ReaderThatGoesAwayStopsTheBatchWithAnExactIndex) {
  std::string err;
  const int status = Shell(
      "$Q batch clean.smc --count 400 --first-seed 1 --patch --jobs 1 --json --out-dir out | "
      "head -n 1 >/dev/null; exit ${PIPESTATUS[0]}",
      &err);
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("Stopped: standard output was closed by its reader; "), std::string::npos)
      << err;
  nlohmann::json index;
  EXPECT_EQ(Listing(dir_ / "out"), Listed(dir_ / "out", index));
  EXPECT_EQ(index.at("state"), "stopped");
  EXPECT_LT(index.at("runs").size(), 400u);
  EXPECT_EQ(index.at("written"), index.at("runs").size());
}

TEST_F(ReliabilityTest, SeedsFromAPipeAreRead) {
  std::string err;
  EXPECT_EQ(Shell("$Q batch clean.smc --seeds <(printf '1\\n2\\n') --out-dir a >/dev/null", &err),
            0)
      << err;
  EXPECT_EQ(
      Shell("printf '3\\n' | $Q batch clean.smc --seeds /dev/stdin --out-dir b >/dev/null", &err),
      0)
      << err;
  nlohmann::json index;
  Listed(dir_ / "a", index);
  EXPECT_EQ(index.at("runs").size(), 2u);
  Listed(dir_ / "b", index);
  EXPECT_EQ(index.at("runs").size(), 1u);
}

// A small file system that fills during the batch: every image left in the folder is listed, and
// the message says what is there.
TEST_F(ReliabilityTest, FullDiskDuringABatchKeepsOnlyListedImages) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  sample::SampleRomOptions headered;
  headered.copierHeader = true;
  Put("headered.smc", sample::BuildSampleRom(headered));
  for (const char* size : {"8208k", "4100k", "12300k"}) {
    SCOPED_TRACE(size);
    const fs::path mount = dir_ / (std::string("fs") + size);
    fs::create_directories(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
      GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    std::string err;
    const int status = Shell("$Q batch headered.smc --count 3 --first-seed 1 --jobs 1 --out-dir " +
                                 mount.filename().string() + "/out",
                             &err);
    const fs::path out = mount / "out";
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("Stopped: "), std::string::npos) << err;
    if (fs::exists(out / "index.json")) {
      nlohmann::json index;
      EXPECT_EQ(Listing(out), Listed(out, index)) << err;
      const std::string written = std::to_string(index.at("runs").size()) + " of 3 seeds written";
      EXPECT_NE(err.find(written), std::string::npos) << err;
      if (index.at("state") == "running") {
        EXPECT_NE(err.find("still says \"running\""), std::string::npos) << err;
      } else {
        EXPECT_EQ(index.at("state"), "stopped");
      }
    } else {
      // No index could be saved: none of the batch's files may stay.
      EXPECT_TRUE(!fs::exists(out) || Listing(out).empty()) << Join(Listing(out));
      EXPECT_NE(err.find("no index could be saved"), std::string::npos) << err;
    }
    ::umount2(mount.c_str(), MNT_DETACH);
  }
}

TEST_F(ReliabilityTest, ForcedBatchIntoAnEarlierFolderListsEveryRunFileThere) {
  ASSERT_EQ(Run({"batch", "clean.smc", "--count", "4", "--first-seed", "1", "--out-dir", "out",
                 "--spoiler"})
                .exitCode,
            0);
  nlohmann::json first;
  Listed(dir_ / "out", first);
  // One run of the earlier batch is gone meanwhile; one comes again in the new batch.
  fs::remove(dir_ / "out" / first.at("runs").at(0).at("file").get<std::string>());
  const Outcome o = Run({"batch", "clean.smc", "--count", "2", "--first-seed", "4", "--out-dir",
                         "out", "--spoiler", "--force"});
  ASSERT_EQ(o.exitCode, 0) << Describe(o);
  nlohmann::json index;
  std::set<std::string> listed = Listed(dir_ / "out", index);
  // The run whose image was removed keeps its reports in the folder but is no longer listed.
  for (const char* key : {"spoiler", "spoilerJson"})
    listed.insert(first.at("runs").at(0).at(key).get<std::string>());
  EXPECT_EQ(Listing(dir_ / "out"), listed);
  std::vector<std::string> seeds;
  for (const auto& run : index.at("runs")) seeds.push_back(run.at("seed"));
  EXPECT_EQ(seeds, (std::vector<std::string>{"00000002", "00000003", "00000004", "00000005"}));
  EXPECT_EQ(index.at("written"), 4);
}

// A save killed between naming its complete file and renaming it leaves that file: the next save
// into the folder removes it once it is old and its process is gone, and only then.
TEST_F(ReliabilityTest, LeftoverTemporaryFilesOfKilledSavesAreRemoved) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a process id that no process has now
  const std::string stem(kTemporaryStem);
  const std::string stale = stem + std::to_string(child) + "-abcdef";
  const std::string fresh = stem + std::to_string(child) + "-ghijkl";
  const std::string alive = stem + std::to_string(::getpid()) + "-mnopqr";
  const std::string foreign = stem + "notmine";
  for (const std::string& name : {stale, fresh, alive, foreign}) Put(name, {1, 2, 3});
  const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const std::string& name : {stale, alive, foreign}) fs::last_write_time(dir_ / name, past);
  Put("out.smc", {0});

  const Outcome o = Run({"randomize", "clean.smc", "--seed", "5", "-o", "out.smc"});
  EXPECT_EQ(o.exitCode, 0) << Describe(o);
  EXPECT_FALSE(fs::exists(dir_ / stale));
  for (const std::string& name : {fresh, alive, foreign}) EXPECT_TRUE(fs::exists(dir_ / name));
  for (const std::string& name : Listing(dir_)) {
    if (name.rfind(stem, 0) == 0) {
      EXPECT_TRUE(name == fresh || name == alive || name == foreign) << name;
    }
  }
}

}  // namespace
}  // namespace quelm::hostile
