// The options form without a display: first start, enablement, the controls' rules, saved
// settings and the Open / Randomize / Save / Enter Code flows with their messages.
#include "form/form_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "form/form_controls.h"
#include "form/form_texts.h"
#include "form_fakes.h"
#include "formats/bps.h"
#include "formats/spoiler_html.h"
#include "formats/spoiler_json.h"
#include "randomizer/code.h"
#include "run/expanded_source.h"
#include "run/run_patch.h"
#include "sample_rom/sample_rom.h"

namespace quelm::form::test {
namespace {

// A fixed clock makes runs with empty seed text repeatable; its value shows up in kDefaultCode as
// the zero-padded seed field "0001e240".
uint64_t FixedClock() {
  return 0x1E240;
}

// Linear search over the settings table; a name that is no setting, such as the difficulty key,
// returns kSettingCount, which callers must check before indexing.
size_t SettingNamed(std::string_view name) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    if (kSettingsTable[k].name == name) return k;
  }
  return kSettingCount;
}

// The code of a run from default controls with seed text "1E240" (or from the fixed clock); the
// seed field is written in lower case and padded to 8 digits, whatever case was typed.
const std::string kDefaultCode = "0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111";

// Each test gets a model over in-memory files holding "game.smc" (the default sample ROM), a
// recording sink, the fixed clock and a recording listener.
class FormModelTest : public ::testing::Test {
 protected:
  FormModelTest() : model_(files_, sink_, FixedClock) {
    files_.files["game.smc"] = sample::BuildSampleRom({});
    model_.SetListener(&listener_);
  }

  // File > Open answered with `name`.
  bool Open(const std::string& name) {
    // BeginOpen comes first, as a file dialog would call it; on its own it already drops the
    // loaded state.
    model_.BeginOpen();
    return model_.OpenFile(name);
  }

  // The four command states move together: all enabled once a ROM is accepted, all disabled
  // otherwise.
  void ExpectCommands(bool enabled) {
    EXPECT_EQ(model_.RomLoaded(), enabled);
    EXPECT_EQ(model_.RandomizeEnabled(), enabled);
    EXPECT_EQ(model_.SaveEnabled(), enabled);
    EXPECT_EQ(model_.EnterCodeEnabled(), enabled);
  }

  MemoryFiles files_;
  RecordingSink sink_;
  FormModel model_;
  RecordingListener listener_{model_};
};

TEST_F(FormModelTest, FirstStartShowsTheDefaults) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    EXPECT_EQ(model_.CheckState(k), kSettingsTable[k].defaultState) << kSettingsTable[k].name;
  }
  // The two Arvek boxes start unchecked, which the table loop above already covers; these lines
  // name them outright.
  EXPECT_EQ(model_.CheckState(kArvekSpeed), 0);
  EXPECT_EQ(model_.CheckState(kArvekAcceleration), 0);
  EXPECT_EQ(model_.Difficulty(), 1);
  EXPECT_EQ(model_.DifficultyLabel(), "Medium");
  EXPECT_EQ(model_.RandomMode(), 0);
  EXPECT_EQ(model_.SeedText(), "");
  EXPECT_EQ(model_.SeedIndication(), "OK");
  EXPECT_EQ(model_.CodeText(), "");
  // Before any run the checksum line has only its label.
  EXPECT_EQ(model_.ChecksumLine(), "Checksum: CRC32:");
  EXPECT_EQ(model_.StatusText(), "Ready");
  EXPECT_EQ(FormModel::VersionLabel(), "Version: 0.0.2.9");
  ExpectCommands(false);
  EXPECT_FALSE(model_.RunProduced());
  EXPECT_EQ(model_.SaveName(), "");
}

// Exactly these five boxes are disabled; BoxEnabled is static, so this holds for every model.
TEST_F(FormModelTest, BoxesWithoutAPassStayDisabled) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    const bool disabled = k == kEnemyDamage || k == kEnemyBehavior || k == kEnemyId ||
                          k == kBossHealth || k == kBossDamage;
    EXPECT_EQ(FormModel::BoxEnabled(k), !disabled) << kSettingsTable[k].name;
  }
}

TEST_F(FormModelTest, OpenEnablesTheCommandsAndEveryNewOpenStartsFromNoRom) {
  EXPECT_TRUE(Open("game.smc"));
  ExpectCommands(true);
  EXPECT_EQ(model_.RomName(), "game.smc");
  EXPECT_TRUE(sink_.shown.empty());
  EXPECT_NE(listener_.All() & kPartCommands, 0u);

  model_.BeginOpen();  // the dialog is then cancelled
  ExpectCommands(false);
  EXPECT_TRUE(sink_.shown.empty());
}

// Each case first opens game.smc, so commands start enabled and a refusal has to turn them off; a
// headered ROM is accepted, and each refusal shows one message of the expected kind.
TEST_F(FormModelTest, OpenRefusesWhatTheAcceptanceDecisionRefuses) {
  sample::SampleRomOptions other;
  other.title = "SOME OTHER CARTRIDGE";
  sample::SampleRomOptions japanese;
  japanese.title = "TORVENNA KAIROS";
  sample::SampleRomOptions headered;
  headered.copierHeader = true;
  files_.files["other.smc"] = sample::BuildSampleRom(other);
  files_.files["jp.smc"] = sample::BuildSampleRom(japanese);
  files_.files["headered.smc"] = sample::BuildSampleRom(headered);
  const struct {
    std::string name;
    bool accepted;
    std::string message;
    MessageKind kind;
  } cases[] = {
      {"headered.smc", true, "", MessageKind::kInformation},
      {"other.smc", false, "Wrong ROM. Please open Quelm (US/JP) ROM.", MessageKind::kInformation},
      {"jp.smc", false, "JP ROM not currently supported", MessageKind::kInformation},
      {"missing.smc", false, "File not found.", MessageKind::kFileError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink_.shown.clear();
    ASSERT_TRUE(Open("game.smc"));
    EXPECT_EQ(Open(c.name), c.accepted);
    ExpectCommands(c.accepted);
    EXPECT_EQ(model_.RomName(), c.name);  // replaced even when refused
    if (c.accepted) {
      EXPECT_TRUE(sink_.shown.empty());
      continue;
    }
    ASSERT_EQ(sink_.shown.size(), 1u);
    EXPECT_EQ(sink_.shown[0].text, c.message);
    EXPECT_EQ(sink_.shown[0].kind, c.kind);
    // Only information messages carry the program's caption; file errors are checked by kind and
    // text alone.
    if (c.kind == MessageKind::kInformation) {
      EXPECT_EQ(sink_.shown[0].caption, "QuelmRandomizer");
    }
  }
}

// Seed text is valid when empty or up to 8 hex digits in either case; leading spaces and a "0x"
// prefix pass, while a trailing space, a ninth digit or non-hex text gives "BAD".
TEST_F(FormModelTest, SeedIndicationFollowsTheText) {
  const struct {
    const char* text;
    const char* indication;
  } cases[] = {{"", "OK"},       {"1a2b3c4d", "OK"}, {"1A2B3C4D", "OK"}, {"1a2b3c4d0", "BAD"},
               {"1a2b ", "BAD"}, {" 1a2b", "OK"},    {"0x1f", "OK"},     {"zz", "BAD"}};
  for (const auto& c : cases) {
    // Starting each case from "zz" with calls cleared shows that setting the same text again sends
    // no notification, and any other text sends exactly kPartSeed.
    model_.SetSeedText("zz");
    listener_.calls.clear();
    model_.SetSeedText(c.text);
    EXPECT_EQ(model_.SeedText(), c.text);  // the indication never changes the text
    EXPECT_EQ(model_.SeedIndication(), c.indication) << '"' << c.text << '"';
    EXPECT_EQ(listener_.All(), std::string(c.text) == "zz" ? 0u : unsigned{kPartSeed});
  }
}

TEST_F(FormModelTest, ReverseCyclesThroughThreeStatesAndOtherBoxesToggle) {
  EXPECT_EQ(model_.CheckState(kLevelReverse), 1);
  // The reverse box cycles 1 → 2 → 0 → 1 → 2 on clicks, while an ordinary box only toggles between
  // 0 and 1.
  for (int expected : {2, 0, 1, 2}) {
    model_.ClickBox(kLevelReverse);
    EXPECT_EQ(model_.CheckState(kLevelReverse), expected);
  }
  for (int expected : {0, 1, 0}) {
    model_.ClickBox(kLevelOrder);
    EXPECT_EQ(model_.CheckState(kLevelOrder), expected);
  }
}

// Out-of-range values are held per box: for reverse 5 and -1 both become 2, and for level order 2
// and -3 both become 1; a disabled box such as boss damage still holds 0.
TEST_F(FormModelTest, StatesAreTakenAsTheBoxesHoldThem) {
  const struct {
    size_t setting;
    int set;
    int held;
  } cases[] = {
      {kLevelReverse, 2, 2}, {kLevelReverse, 5, 2}, {kLevelReverse, -1, 2}, {kLevelReverse, 0, 0},
      {kLevelOrder, 2, 1},   {kLevelOrder, -3, 1},  {kArvekSpeed, 1, 1},    {kBossDamage, 0, 0},
  };
  for (const auto& c : cases) {
    model_.SetCheckState(c.setting, c.set);
    EXPECT_EQ(model_.CheckState(c.setting), c.held)
        << kSettingsTable[c.setting].name << " set to " << c.set;
  }
}

// Difficulty is clamped to 0..3, so 7 becomes 3 (Furious) and -2 becomes 0 (Easy).
TEST_F(FormModelTest, DifficultyIsClampedAndLabelled) {
  const struct {
    int set;
    int held;
    const char* label;
  } cases[] = {
      {0, 0, "Easy"}, {2, 2, "Hard"}, {3, 3, "Furious"}, {7, 3, "Furious"}, {-2, 0, "Easy"}};
  for (const auto& c : cases) {
    model_.SetDifficulty(c.set);
    EXPECT_EQ(model_.Difficulty(), c.held) << c.set;
    EXPECT_EQ(model_.DifficultyLabel(), c.label) << c.set;
  }
}

// After three clicks and new difficulty, mode and seed, saving writes one int per setting plus
// difficulty and mode, and a fresh model that loads them gets the same boxes.
TEST_F(FormModelTest, SettingsRoundTrip) {
  model_.ClickBox(kLevelReverse);  // checked -> third state
  model_.ClickBox(kArvekHealth);
  model_.ClickBox(kArvekSpeed);
  model_.SetDifficulty(3);
  model_.SetRandomMode(1);
  model_.SetSeedText("abcd");
  MemoryStore store;
  model_.SaveSettings(store);
  EXPECT_EQ(store.ints.size(), kSettingCount + 2);  // the seed and the code are not saved
  // No file was opened, so every recent-file entry is stored as empty text.
  EXPECT_EQ(store.texts.size(), kRecentFileCount);  // the recent-file entries, all empty
  for (const auto& [name, text] : store.texts) EXPECT_EQ(text, "") << name;
  EXPECT_EQ(store.ints["IDC_LEVEL_REVERSE"], 2);
  EXPECT_EQ(store.ints["IDC_ARVEK_HEALTH"], 0);
  EXPECT_EQ(store.ints["IDC_ARVEK_SPEED"], 1);
  EXPECT_EQ(store.ints["IDC_ARVEK_ACCELERATION"], 0);
  // Boss damage is saved as 1 even though its box is disabled, so its held state is saved
  // regardless of enablement.
  EXPECT_EQ(store.ints["IDC_BOSS_DAMAGE"], 1);
  EXPECT_EQ(store.ints["IDC_COMMON_DIFFICULTY"], 3);
  EXPECT_EQ(store.ints["IDC_COMMON_RANDTYPE"], 1);
  EXPECT_GE(store.flushes, 1);

  MemoryFiles files;
  FormModel next(files, sink_);
  next.LoadSettings(store);
  EXPECT_EQ(next.Checks(), model_.Checks());
  EXPECT_EQ(next.Difficulty(), 3);
  EXPECT_EQ(next.DifficultyLabel(), "Furious");
  EXPECT_EQ(next.RandomMode(), 1);
  EXPECT_EQ(next.SeedText(), "");
  // Loading settings never enables Randomize, since no ROM is loaded.
  EXPECT_FALSE(next.RandomizeEnabled());  // whatever was saved
}

// Stored ints go through the same rules as the controls: difficulty 7 → 3 and -2 → 0, a mode
// outside 0..1 → 0, level order 2 → 1 and level reverse 5 → 2.
TEST_F(FormModelTest, StoredValuesAreTakenAsTheControlsTakeThem) {
  const struct {
    const char* name;
    int stored;
    int checkShown;  // check state of the box, or -1
    int difficulty;
    int mode;
  } cases[] = {
      {"IDC_COMMON_DIFFICULTY", 7, -1, 3, 0}, {"IDC_COMMON_DIFFICULTY", -2, -1, 0, 0},
      {"IDC_COMMON_RANDTYPE", 5, -1, 1, 0},   {"IDC_COMMON_RANDTYPE", -1, -1, 1, 0},
      {"IDC_COMMON_RANDTYPE", 1, -1, 1, 1},   {"IDC_LEVEL_ORDER", 2, 1, 1, 0},
      {"IDC_LEVEL_REVERSE", 5, 2, 1, 0},      {"IDC_LEVEL_REVERSE", 0, 0, 1, 0},
      {"IDC_ARVEK_ACCELERATION", 1, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.stored));
    MemoryStore store;
    store.ints[c.name] = c.stored;
    MemoryFiles files;
    FormModel model(files, sink_);
    model.LoadSettings(store);
    EXPECT_EQ(model.Difficulty(), c.difficulty);
    EXPECT_EQ(model.RandomMode(), c.mode);
    if (c.checkShown >= 0) {
      const size_t setting = SettingNamed(c.name);
      ASSERT_LT(setting, kSettingCount);
      EXPECT_EQ(model.CheckState(setting), c.checkShown);
    }
  }
}

// Randomize reads the ROM file again instead of reusing the opened bytes, then shows the code,
// checksum and save name; seed text "1E240" gives the same code as the fixed clock.
TEST_F(FormModelTest, RandomizeReadsTheFileAgainAndShowsTheResult) {
  ASSERT_TRUE(Open("game.smc"));
  model_.SetSeedText("1E240");
  listener_.calls.clear();
  listener_.statuses.clear();
  model_.Randomize();
  EXPECT_TRUE(sink_.shown.empty());
  // Reads are counted per name, so 2 here and 3 after the second run show a fresh read for each
  // run.
  EXPECT_EQ(files_.reads["game.smc"], 2);  // once to open, once to run
  EXPECT_EQ(model_.CodeText(), kDefaultCode);
  EXPECT_EQ(model_.ChecksumLine().rfind("Checksum: ", 0), 0u);
  EXPECT_EQ(model_.StatusText(), "Ready");
  EXPECT_EQ(model_.SaveName(), kDefaultCode + ".smc");
  EXPECT_EQ(model_.SeedText(), "1E240");  // never written back
  ASSERT_TRUE(model_.RunProduced());
  EXPECT_EQ(model_.LastRun()->file.size(), 0x400000u);
  EXPECT_EQ(model_.LastRunSource().size(), files_.files["game.smc"].size());
  // "Busy" is shown before the run, the result after it.
  ASSERT_GE(listener_.statuses.size(), 2u);
  EXPECT_EQ(listener_.statuses.front(), "Busy");
  EXPECT_EQ(listener_.statuses.back(), "Ready");
  EXPECT_NE(listener_.calls.back() & kPartCode, 0u);

  // The same form gives the same image; a run is byte-identical to the engine's own run.
  const std::vector<uint8_t> first = model_.LastRun()->file;
  model_.Randomize();
  EXPECT_EQ(files_.reads["game.smc"], 3);
  EXPECT_EQ(model_.LastRun()->file, first);
  NullMessageSink quiet;
  // The engine's RandomizeImage with the gathered options and the same clock must give the form's
  // bytes.
  EXPECT_EQ(
      RandomizeImage(files_.files["game.smc"], model_.GatherRunOptions(), quiet, FixedClock).file,
      first);
}

// Saving over game.smc makes the next run's source an expanded image, which fails; the status
// stays "Busy" and the run is dropped, and a missing file fails the same way.
TEST_F(FormModelTest, FailedRunsLeaveBusyAndNothingToSave) {
  ASSERT_TRUE(Open("game.smc"));
  model_.Randomize();
  ASSERT_TRUE(model_.Save("game.smc"));  // replaces the source with the expanded image
  model_.Randomize();
  EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"Error opening or expanding ROM"});
  EXPECT_EQ(model_.StatusText(), "Busy");
  EXPECT_FALSE(model_.RunProduced());
  EXPECT_TRUE(model_.RomLoaded());  // a failed run does not change the accepted state

  sink_.shown.clear();
  files_.files.erase("game.smc");
  model_.Randomize();
  EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"File not found."});
  EXPECT_EQ(model_.StatusText(), "Busy");

  sink_.shown.clear();
  // With no run held, Save fails with the "Invalid handle." file error and writes nothing.
  EXPECT_FALSE(model_.Save("out.smc"));
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].kind, MessageKind::kFileError);
  EXPECT_EQ(sink_.shown[0].text, "Invalid handle.");
  EXPECT_EQ(files_.files.count("out.smc"), 0u);
}

TEST_F(FormModelTest, SaveWritesTheLastRunsFile) {
  ASSERT_TRUE(Open("game.smc"));
  // Before any run Save has nothing to write and shows "Invalid handle.".
  EXPECT_FALSE(model_.Save("never.smc"));  // no run yet
  EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"Invalid handle."});
  sink_.shown.clear();

  model_.Randomize();
  files_.unwritable["locked.smc"] = true;
  // An unwritable target shows the file error from MemoryFiles and keeps the run, so the next Save
  // can still succeed.
  EXPECT_FALSE(model_.Save("locked.smc"));
  EXPECT_EQ(sink_.Texts(), std::vector<std::string>{FileErrorText(file_error::kAccessDenied)});
  // A further Save may choose another file; saving twice writes the same bytes.
  EXPECT_TRUE(model_.Save("a.smc"));
  EXPECT_TRUE(model_.Save("b.smc"));
  EXPECT_EQ(files_.files["a.smc"], model_.LastRun()->file);
  EXPECT_EQ(files_.files["b.smc"], model_.LastRun()->file);

  // Opening releases the run, accepted or not.
  ASSERT_TRUE(Open("game.smc"));
  EXPECT_FALSE(model_.RunProduced());
}

// Every flow that writes a file says what it wrote and where; a failed write, a new run and a new
// Open leave no such word behind.
TEST_F(FormModelTest, EveryWriteLeavesANoticeUntilTheNextFlow) {
  ASSERT_TRUE(Open("game.smc"));
  model_.Randomize();
  ASSERT_TRUE(model_.RunProduced());
  EXPECT_EQ(model_.Notice(), "");

  using Write = std::function<bool(const std::string&)>;
  // Each of the four writers is tried on a writable path and then on "locked", which stays
  // unwritable for every later iteration.
  const std::vector<std::pair<std::string, Write>> writes{
      {"out/run.smc", [&](const std::string& t) { return model_.Save(t); }},
      {"out/run.bps", [&](const std::string& t) { return model_.ExportPatch(t); }},
      {"out/run.spoiler.txt",
       [&](const std::string& t) {
         return model_.SaveSpoiler(t, FormModel::SpoilerFormat::kText);
       }},
      {"out/run.spoiler.json",
       [&](const std::string& t) {
         return model_.SaveSpoiler(t, FormModel::SpoilerFormat::kJson);
       }},
  };
  for (const auto& [target, write] : writes) {
    SCOPED_TRACE(target);
    listener_.calls.clear();
    // calls is cleared first so All() reflects only this write's notifications.
    ASSERT_TRUE(write(target));
    EXPECT_EQ(model_.Notice(), "Saved " + target);
    EXPECT_NE(listener_.All() & kPartStatus, 0u);  // the view is told to show it
    files_.unwritable["locked"] = true;
    EXPECT_FALSE(write("locked"));
    EXPECT_EQ(model_.Notice(), "");  // a refused write claims nothing
  }

  // The notice from a Save is cleared by the next Randomize, and the one after that by a new Open.
  ASSERT_TRUE(model_.Save("again.smc"));
  model_.Randomize();
  EXPECT_EQ(model_.Notice(), "");
  ASSERT_TRUE(model_.Save("again.smc"));
  ASSERT_TRUE(Open("game.smc"));
  EXPECT_EQ(model_.Notice(), "");
}

// Both reverse states 1 and 2 are run with a clock seed, then every control is changed, and
// entering the code must restore all controls, the checksum and the same image bytes.
TEST_F(FormModelTest, EnteredCodeReproducesTheRun) {
  for (int reverse : {1, 2}) {
    SCOPED_TRACE(reverse);
    ASSERT_TRUE(Open("game.smc"));
    model_.SetSeedText("");  // the clock gives the seed, which only the code records
    model_.SetCheckState(kLevelReverse, reverse);
    model_.SetCheckState(kEnemySpeed, 0);
    model_.SetDifficulty(2);
    model_.SetRandomMode(1);
    model_.Randomize();
    const std::string made = model_.CodeText();
    EXPECT_NE(made.find("-Hard-Static-"), std::string::npos) << made;
    const std::vector<uint8_t> madeFile = model_.LastRun()->file;
    const std::array<uint8_t, kSettingCount> madeChecks = model_.Checks();
    const std::string madeChecksum = model_.ChecksumLine();

    // Each value here differs from the run's, so the checks below prove that EnterCode set them.
    model_.SetSeedText("zz");
    model_.SetCheckState(kLevelReverse, 0);
    model_.SetCheckState(kEnemySpeed, 1);
    model_.SetCheckState(kRandomBehavior, 0);
    model_.SetDifficulty(0);
    model_.SetRandomMode(0);
    sink_.shown.clear();
    EXPECT_TRUE(model_.EnterCode(made));
    EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"Code OK"});
    EXPECT_EQ(sink_.shown[0].caption, "QuelmRandomizer");
    EXPECT_EQ(model_.SeedText(), made.substr(8, 8));
    EXPECT_EQ(model_.SeedIndication(), "OK");
    EXPECT_EQ(model_.DifficultyLabel(), "Hard");
    EXPECT_EQ(model_.RandomMode(), 1);
    EXPECT_EQ(model_.Checks(), madeChecks);
    EXPECT_EQ(model_.CodeText(), made);
    EXPECT_EQ(model_.ChecksumLine(), madeChecksum);
    EXPECT_EQ(model_.LastRun()->file, madeFile);
  }
}

// Each refused code shows exactly one message and sends no notification; EnterCode and PutCode
// both refuse, and seed, boxes, difficulty, mode and code text stay as before.
TEST_F(FormModelTest, RefusedCodeChangesNothing) {
  const std::string failed = "Code FAILED.  Make sure version number matches first string";
  const std::string seedHint = "). The seed field of a code holds 1 to 8 hexadecimal digits.";
  const struct {
    const char* typed;
    std::string message;
  } codes[] = {
      {"", failed},
      {" 0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111", failed},
      {"0.0.2.8-0001e240-Medium-Dynamic-110011111111111111111", failed},
      {"0.0.2.9-0001e240-medium-Dynamic-110011111111111111111", failed},
      {"0.0.2.9-0001e240-Medium-Dynamic-11001111111111111111", failed},
      {"0.0.2.9-0001e240--Medium-Dynamic-110011111111111111111", failed},
      {"hello", failed},
      // A seed the run could not honour: no "Code OK" and then a clock seed.
      {"0.0.2.9-0001e2400-Medium-Dynamic-110011111111111111111",
       failed + "\nSeed \"0001e2400\" in the code: BAD (more than 8 characters" + seedHint},
      {"0.0.2.9--Medium-Dynamic-110011111111111111111",
       failed + "\nSeed \"\" in the code: BAD (empty" + seedHint},
  };
  // Reverse is changed after the run, so the form no longer matches the shown code; a refusal must
  // keep both as they are.
  ASSERT_TRUE(Open("game.smc"));
  model_.SetSeedText("1234");
  model_.Randomize();
  model_.SetCheckState(kLevelReverse, 2);
  const RunOptions before = model_.GatherRunOptions();
  const std::string code = model_.CodeText();
  for (const auto& [typed, message] : codes) {
    SCOPED_TRACE(typed);
    sink_.shown.clear();
    listener_.calls.clear();
    EXPECT_FALSE(model_.EnterCode(typed));
    EXPECT_FALSE(model_.PutCode(typed));
    EXPECT_EQ(sink_.Texts(), std::vector<std::string>{message});
    EXPECT_EQ(sink_.shown[0].caption, "QuelmRandomizer");
    EXPECT_TRUE(listener_.calls.empty());
    const RunOptions after = model_.GatherRunOptions();
    EXPECT_EQ(after.seedText, before.seedText);
    EXPECT_EQ(after.checks, before.checks);
    EXPECT_EQ(after.difficultyIndex, before.difficultyIndex);
    EXPECT_EQ(after.randomModeIndex, before.randomModeIndex);
    EXPECT_EQ(model_.CodeText(), code);
  }
}

// PutCode, for a front end whose runs happen elsewhere: the form takes the code, nothing runs and
// nothing is shown, whether the code is taken or refused.
TEST_F(FormModelTest, PutCodeSetsTheFormWithoutARun) {
  // PutCode sets the controls from a code but runs nothing and shows nothing, refusing a code with
  // another version number just as EnterCode does.
  const std::string code = "0.0.2.9-00abcdef-Furious-Static-111111112011111111111";
  EXPECT_FALSE(model_.PutCode("0.0.2.8-00abcdef-Furious-Static-111111112011111111111"));
  EXPECT_TRUE(listener_.calls.empty());
  EXPECT_TRUE(model_.PutCode(code));  // no ROM open: the form is set all the same
  EXPECT_TRUE(sink_.shown.empty());
  EXPECT_FALSE(model_.RunProduced());
  EXPECT_EQ(model_.CodeText(), code);
  const RunOptions options = model_.GatherRunOptions();
  EXPECT_EQ(options.seedText, "00abcdef");
  // "Furious" maps to difficulty 3 and "Static" to mode 1.
  EXPECT_EQ(options.difficultyIndex, 3);
  EXPECT_EQ(options.randomModeIndex, 1);
  // The digit string holds a single '2' and a single '0', which land on reverse and candle.
  EXPECT_EQ(options.checks[kLevelReverse], 2);
  EXPECT_EQ(options.checks[kLevelCandle], 0);
}

// Stored mode 7 loads as Dynamic (0); the run's code then names Dynamic, and EnterCode accepts it.
TEST_F(FormModelTest, ABadStoredModeLoadsAsDynamicAndItsCodeReproduces) {
  MemoryStore store;
  store.ints["IDC_COMMON_RANDTYPE"] = 7;
  model_.LoadSettings(store);
  EXPECT_EQ(model_.RandomMode(), 0);
  ASSERT_TRUE(Open("game.smc"));
  model_.Randomize();
  const std::string code = model_.CodeText();
  EXPECT_NE(code.find("-Dynamic-"), std::string::npos) << code;
  sink_.shown.clear();
  EXPECT_TRUE(model_.EnterCode(code));
  EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"Code OK"});
}

TEST_F(FormModelTest, RecentFilesListTheLastAcceptedRomsAndSurviveARestart) {
  // Five copies of the sample ROM are accepted; jp.smc is refused.
  for (const char* name : {"a.smc", "b.smc", "c.smc", "d.smc", "e.smc"}) {
    files_.files[name] = files_.files["game.smc"];
  }
  sample::SampleRomOptions japanese;
  japanese.title = "TORVENNA KAIROS";
  files_.files["jp.smc"] = sample::BuildSampleRom(japanese);
  // Opening a, b, jp, c, b, d, e leaves e, d, b, c: b is kept only at its latest place, a falls
  // off the four-entry limit, and jp never enters.
  for (const char* name : {"a.smc", "b.smc", "jp.smc", "c.smc", "b.smc", "d.smc", "e.smc"}) {
    Open(name);
  }
  // Most recent first, each once, four at most; a refused file is not listed.
  const std::vector<std::string> expected{"e.smc", "d.smc", "b.smc", "c.smc"};
  EXPECT_EQ(model_.RecentFiles(), expected);
  EXPECT_NE(listener_.All() & kPartRecentFiles, 0u);

  MemoryStore store;
  model_.SaveSettings(store);
  // RecentFile1 holds the most recent entry, and RecentFile4 the oldest one kept.
  EXPECT_EQ(store.texts["RecentFile1"], "e.smc");
  EXPECT_EQ(store.texts["RecentFile4"], "c.smc");
  FormModel next(files_, sink_);
  next.LoadSettings(store);
  EXPECT_EQ(next.RecentFiles(), expected);

  // A click opens the entry (and moves it to the top); a file gone since shows the usual
  // refusal and leaves the list.
  sink_.shown.clear();
  // The index is zero-based: entry 2 of e, d, b, c is b, which then moves to the top, giving b, e,
  // d, c.
  EXPECT_TRUE(next.OpenRecentFile(2));
  EXPECT_TRUE(next.RomLoaded());
  EXPECT_EQ(next.RomName(), "b.smc");
  EXPECT_EQ(next.RecentFiles().front(), "b.smc");
  files_.files.erase("d.smc");
  // Entry 2 is now d, which was erased; the open fails and d leaves the list.
  EXPECT_FALSE(next.OpenRecentFile(2));
  EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"File not found."});
  EXPECT_FALSE(next.RomLoaded());
  EXPECT_EQ(next.RecentFiles(), (std::vector<std::string>{"b.smc", "e.smc", "c.smc"}));
  // An index past the end of the list returns false.
  EXPECT_FALSE(next.OpenRecentFile(7));
}

// For a bare and a headered ROM, ExportPatch and SaveSpoiler are refused with "Invalid handle."
// until a run exists; after it, names follow the code and each output is checked against its
// format.
TEST_F(FormModelTest, ExportPatchAndSaveSpoilerFollowASuccessfulRun) {
  sample::SampleRomOptions headered;
  headered.copierHeader = true;
  files_.files["headered.smc"] = sample::BuildSampleRom(headered);
  for (const char* rom : {"game.smc", "headered.smc"}) {
    SCOPED_TRACE(rom);
    ASSERT_TRUE(Open(rom));
    EXPECT_FALSE(model_.RunProduced());
    sink_.shown.clear();
    EXPECT_FALSE(model_.ExportPatch("early.bps"));
    EXPECT_FALSE(model_.SaveSpoiler("early.txt", FormModel::SpoilerFormat::kText));
    EXPECT_EQ(sink_.Texts(), (std::vector<std::string>{"Invalid handle.", "Invalid handle."}));
    EXPECT_EQ(files_.files.count("early.bps") + files_.files.count("early.txt"), 0u);

    model_.SetSeedText("1e240");
    model_.Randomize();
    ASSERT_TRUE(model_.RunProduced());
    EXPECT_EQ(model_.PatchName(), model_.CodeText() + ".bps");
    EXPECT_EQ(model_.SpoilerName(FormModel::SpoilerFormat::kText),
              model_.CodeText() + ".spoiler.txt");
    EXPECT_EQ(model_.SpoilerName(FormModel::SpoilerFormat::kJson),
              model_.CodeText() + ".spoiler.json");
    ASSERT_TRUE(model_.Save("saved.smc"));
    ASSERT_TRUE(model_.ExportPatch("run.bps"));
    // As the command line writes it: from the image without copier header to the saved image
    // without it, with the code and the program in the metadata.
    const size_t header = std::string(rom) == "headered.smc" ? kCopierHeaderSize : 0;
    const std::vector<uint8_t>& clean = files_.files[rom];
    const std::vector<uint8_t>& saved = files_.files["saved.smc"];
    std::vector<uint8_t> patched;
    ASSERT_EQ(
        ApplyBps(std::span<const uint8_t>(clean).subspan(header), files_.files["run.bps"], patched),
        BpsError::kNone);
    EXPECT_EQ(patched, std::vector<uint8_t>(saved.begin() + header, saved.end()));
    BpsHeader patchHeader;
    ASSERT_EQ(ReadBpsHeader(files_.files["run.bps"], patchHeader), BpsError::kNone);
    // The metadata is exactly two lines: the code, then the program name and version.
    EXPECT_EQ(patchHeader.metadata, model_.CodeText() + "\nQuelmRandomizer 0.0.2.9\n");

    ASSERT_TRUE(model_.SaveSpoiler("run.txt", FormModel::SpoilerFormat::kText));
    const std::string text(files_.files["run.txt"].begin(), files_.files["run.txt"].end());
    EXPECT_EQ(text, model_.LastRun()->spoiler.ToText());
    ASSERT_TRUE(model_.SaveSpoiler("run.json", FormModel::SpoilerFormat::kJson));
    // The same structured report as the command line's --spoiler-json.
    const std::string jsonText(files_.files["run.json"].begin(), files_.files["run.json"].end());
    EXPECT_EQ(jsonText, SpoilerJsonText(model_.LastRun()->spoiler));
    const nlohmann::json json = nlohmann::json::parse(jsonText);
    EXPECT_EQ(json["version"], kSpoilerJsonVersion);
    EXPECT_EQ(json["code"], model_.CodeText());
    // Seed text "1e240" is stored as the number 0x1e240 and as the padded text "0001e240".
    EXPECT_EQ(json["seed"], 0x1e240);
    EXPECT_EQ(json["seedText"], "0001e240");
    const auto& sections = model_.LastRun()->spoiler.Sections();
    ASSERT_EQ(json["sections"].size(), sections.size());
    EXPECT_EQ(json["sections"][0]["title"], sections[0].title);
    EXPECT_EQ(json["sections"][0]["lines"][1], sections[0].lines[1]);
    ASSERT_EQ(json["settings"].size(), kSettingCount);
    for (size_t k = 0; k < kSettingCount; ++k)
      EXPECT_EQ(json["settings"][k]["state"], model_.CheckState(k)) << k;

    // The page is the command line's --spoiler-html for the same code: the bytes of a run of the
    // code made apart from the form.
    EXPECT_EQ(model_.SpoilerName(FormModel::SpoilerFormat::kHtml),
              model_.CodeText() + ".spoiler.html");
    ASSERT_TRUE(model_.SaveSpoiler("run.html", FormModel::SpoilerFormat::kHtml));
    // The code is parsed and run again from the clean file bytes, with no clock given, to check
    // that the HTML depends only on the code.
    const std::optional<RunOptions> apart = ParseCode(model_.CodeText());
    ASSERT_TRUE(apart);
    RecordingSink apartSink;
    const RunResult again = RandomizeImage(clean, *apart, apartSink);
    ASSERT_TRUE(again.produced);
    const std::string html = SpoilerHtmlText(again.spoiler);
    EXPECT_EQ(std::string(files_.files["run.html"].begin(), files_.files["run.html"].end()), html);
    EXPECT_NE(html.find(model_.CodeText()), std::string::npos);
  }
}

// The open ROM's patch base is kept for the next Export Patch; every patch is still the one a
// fresh base gives, and a ROM file that changed between runs gets a base of its own.
TEST_F(FormModelTest, ExportPatchKeepsTheBaseOfTheRomItWasMadeFrom) {
  // Exports to target and returns the bytes that landed in the memory files.
  const auto patchOf = [&](const std::string& target) {
    EXPECT_TRUE(model_.ExportPatch(target));
    return files_.files[target];
  };
  // Builds the patch from a new base each time through ExpandedSource::Prepare and RunPatchBase,
  // as a reference for the kept one.
  const auto freshPatch = [&](const std::vector<uint8_t>& clean) {
    NullMessageSink quiet;
    const auto source = ExpandedSource::Prepare(clean, quiet);
    return RunPatch(RunPatchBase(*source), model_.LastRun()->file, model_.CodeText());
  };
  ASSERT_TRUE(Open("game.smc"));
  model_.SetSeedText("1");
  model_.Randomize();
  const std::vector<uint8_t> first = patchOf("1.bps");
  EXPECT_EQ(first, freshPatch(files_.files["game.smc"]));
  // A second export from the kept base must give the same bytes as the first.
  EXPECT_EQ(patchOf("1-again.bps"), first);

  model_.SetSeedText("2");
  model_.Randomize();
  // A new run on the same ROM reuses the base, and its patch must still match a fresh one.
  EXPECT_EQ(patchOf("2.bps"), freshPatch(files_.files["game.smc"]));

  sample::SampleRomOptions other;
  other.seed = 2;
  files_.files["game.smc"] = sample::BuildSampleRom(other);  // changed on disk, same name
  // The run reads the changed bytes, so the exported patch must come from a base built from them;
  // the patch applies to the new file and gives the run's image.
  model_.Randomize();
  ASSERT_TRUE(model_.RunProduced());
  const std::vector<uint8_t> changed = patchOf("changed.bps");
  EXPECT_EQ(changed, freshPatch(files_.files["game.smc"]));
  std::vector<uint8_t> patched;
  ASSERT_EQ(ApplyBps(files_.files["game.smc"], changed, patched), BpsError::kNone);
  EXPECT_EQ(patched, model_.LastRun()->file);
}

// Control ids must be unique across settings and other controls; id 0 is skipped. Every setting
// needs a non-empty tooltip that ToolTipOf returns.
TEST(FormControls, EveryControlHasOneIdOneNameAndItsToolTip) {
  std::map<int, std::string_view> ids;
  for (size_t k = 0; k < kSettingCount; ++k) {
    const SettingEntry& e = kSettingsTable[k];
    EXPECT_TRUE(ids.emplace(kSettingControlIds[k], e.name).second) << e.name;
    EXPECT_EQ(ToolTipOf(kSettingControlIds[k]), e.toolTip);
    EXPECT_FALSE(e.toolTip.empty());
  }
  // The count starts at kSettingCount because each setting's tooltip was found non-empty above;
  // controls with a tooltip then bring the total to 25.
  int tips = static_cast<int>(kSettingCount);
  for (const FormControl& c : kFormControls) {
    if (c.controlId != 0) {
      EXPECT_TRUE(ids.emplace(c.controlId, c.name).second) << c.name;
    }
    tips += c.toolTip.empty() ? 0 : 1;
  }
  EXPECT_EQ(tips, 25);
  EXPECT_EQ(ToolTipOf(control::kCode),
            "Code which determines all randomization components.  The same code used in the "
            "same version of the randomizer will produce the result");
  EXPECT_EQ(ToolTipOf(1005), "Randomize Arvek's speed");
  // A control with no tooltip gives the empty string.
  EXPECT_EQ(ToolTipOf(control::kRandomize), "");
}

}  // namespace
}  // namespace quelm::form::test
