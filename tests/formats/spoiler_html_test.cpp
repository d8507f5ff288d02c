// The HTML spoiler: a page that fetches nothing, shows the stages in the order and the groups the
// run made, keeps every section folded, and writes the report's own texts safely.
#include "formats/spoiler_html.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/message_sink.h"
#include "run/run.h"
#include "sample_rom/sample_rom.h"

namespace quelm::test {
namespace {

class NullSink final : public MessageSink {
 public:
  void Show(MessageKind, const std::string&, const std::string&) override {}
};

std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

// The chains of the text report's "Stage order" section, e.g. "46 > 39 (reversed) > 7".
std::vector<std::string> TextChains(const SpoilerReport& report) {
  for (const SpoilerSection& s : report.Sections()) {
    if (s.title != "Stage order") continue;
    std::vector<std::string> chains;
    const std::regex chain(R"re(^\d+( \(reversed\))?( > \d+( \(reversed\))?)*$)re");
    for (const std::string& line : s.lines) {
      if (std::regex_match(line, chain)) chains.push_back(line);
    }
    return chains;
  }
  return {};
}

struct PageRun {
  const char* seed;
  int mode;  // 0 Dynamic, 1 Static
  uint8_t reverse;
  bool allOn;
};

RunResult RunOf(const std::vector<uint8_t>& rom, const PageRun& run) {
  RunOptions options = DefaultRunOptions();
  options.seedText = run.seed;
  options.randomModeIndex = run.mode;
  if (run.allOn) options.checks.fill(1);
  options.checks[kLevelReverse] = run.reverse;
  NullSink sink;
  return RandomizeImage(rom, options, sink);
}

TEST(SpoilerHtml, RealReportsDrawTheRunsStageOrderAndFetchNothing) {
  const std::vector<uint8_t> rom = sample::BuildSampleRom({});
  const PageRun kRuns[] = {
      {"1a2b", 0, 1, true}, {"2b", 1, 2, true}, {"ffffffff", 0, 0, false}, {"abc", 1, 1, false}};
  for (const PageRun& run : kRuns) {
    const RunResult result = RunOf(rom, run);
    ASSERT_TRUE(result.produced) << run.seed;
    const std::string html = SpoilerHtmlText(result.spoiler);
    EXPECT_EQ(html, SpoilerHtmlText(result.spoiler)) << run.seed;  // no hidden state
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u) << run.seed;
    EXPECT_TRUE(html.ends_with("</html>\n")) << run.seed;

    // Nothing that names a place outside the page: no address, no source, no import.
    for (const char* outside : {"http:", "https:", "src=", "url(", "@import", "//"}) {
      const size_t at = html.find(outside);
      EXPECT_EQ(at, std::string::npos)
          << run.seed << ": " << outside << " in "
          << html.substr(at == std::string::npos ? 0 : (at < 40 ? 0 : at - 40), 80);
    }

    // Every section of the text report has its fold, closed; the run's own section is the header.
    const std::vector<std::string> summaries =
        AllMatches(html, R"re(<summary>([^<]*)</summary>)re");
    const std::set<std::string> titles(summaries.begin(), summaries.end());
    for (const SpoilerSection& s : result.spoiler.Sections()) {
      if (s.title == "Run") continue;
      EXPECT_TRUE(titles.count(s.title)) << run.seed << ": " << s.title;
    }
    EXPECT_EQ(html.find("<details open"), std::string::npos) << run.seed;
    EXPECT_NE(html.find("<dd>" + result.code + "</dd>"), std::string::npos) << run.seed;

    // The nodes are the stages in play order, each marked as the text report marks it, and the
    // chains are the text report's groups.
    std::vector<std::string> expectedStages, expectedKinds;
    for (const SpoilerRecord& r : result.spoiler.Records()) {
      if (r.kind != "stage") continue;
      expectedStages.push_back(std::to_string(std::get<int64_t>(r.fields[0].value)));
      const bool reversed = std::get<bool>(r.fields[1].value);
      const bool layout = std::get<bool>(r.fields[2].value);
      expectedKinds.push_back(reversed ? "stage reversed" : layout ? "stage layout" : "stage");
    }
    EXPECT_EQ(AllMatches(html, R"re(data-stage="(\d+)")re"), expectedStages) << run.seed;
    EXPECT_EQ(AllMatches(html, R"re(<g class="([a-z ]+)" data-t="s)re"), expectedKinds) << run.seed;
    std::vector<std::string> chains;
    for (const std::string& label :
         AllMatches(html, R"re(<svg class="chain"[^>]*aria-label="([^"]*)")re"))
      chains.push_back(std::regex_replace(label, std::regex("&gt;"), ">"));
    // The page also names stage 21's reversed layout, which the text says on a line of its own.
    std::vector<std::string> pageChains;
    for (const std::string& c : chains)
      pageChains.push_back(
          std::regex_replace(c, std::regex(R"re( \(reversed layout, played forward\))re"), ""));
    EXPECT_EQ(pageChains, TextChains(result.spoiler)) << run.seed;

    // Each tick names one thing: a stage's place or a row.
    const std::vector<std::string> ticks = AllMatches(html, R"re(data-t="([a-z]\d+)")re");
    EXPECT_EQ(std::set<std::string>(ticks.begin(), ticks.end()).size(), ticks.size()) << run.seed;
  }
}

TEST(SpoilerHtml, TheReportsTextsAreWrittenAsText) {
  SpoilerReport report;
  report.Section("Run");
  report.Line("Code: 1<2&\"3\"");
  report.Record("run", {{"code", std::string("1<2&\"3\"")}, {"seed", int64_t{1}}});
  report.Section("Notes </details><script>alert(1)</script>");
  report.Line("<img src=x onerror=alert(1)> & 'quoted'");
  const std::string html = SpoilerHtmlText(report);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("alert(1)</script>"), std::string::npos);
  EXPECT_NE(html.find("<dd>1&lt;2&amp;&quot;3&quot;</dd>"), std::string::npos);
  EXPECT_NE(html.find("<title>Spoiler 1&lt;2&amp;&quot;3&quot; - QuelmRandomizer</title>"),
            std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt; &amp; &#39;quoted&#39;"),
            std::string::npos);
  // Only the page's own script is there.
  EXPECT_EQ(AllMatches(html, "(<script>)").size(), 1u);
}

TEST(SpoilerHtml, ARunWithoutStageOrderDrawsNoRoute) {
  const std::vector<uint8_t> rom = sample::BuildSampleRom({});
  RunOptions options = DefaultRunOptions();
  options.seedText = "77";
  options.checks.fill(0);
  NullSink sink;
  const RunResult result = RandomizeImage(rom, options, sink);
  ASSERT_TRUE(result.produced);
  const std::string html = SpoilerHtmlText(result.spoiler);
  EXPECT_EQ(html.find("class=\"route\""), std::string::npos);
  EXPECT_EQ(html.find("Stage order"), std::string::npos);
  // The options all read "off" in the header.
  EXPECT_EQ(AllMatches(html, R"re(<li class="off"><span>[^<]*</span><b>(off)</b>)re").size(),
            kSettingCount);
}

}  // namespace
}  // namespace quelm::test
