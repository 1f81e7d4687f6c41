// danse-frames: the listing for constant and recorded streams, and bad input.
#include "tools/frame_listing.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "dance/choreography.h"

namespace {

struct ListingRun {
  int status;
  std::string out;
  std::string err;
};

ListingRun List(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunFrameListing(args, in, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FrameListing, ConstantHalfListsTheBowl) {
  const ListingRun run = List({"--constant", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 400u);
  EXPECT_EQ(lines[0], "100 100 775 600");
  EXPECT_EQ(lines[299], "-33 91 642 591");
  EXPECT_EQ(lines[399], "133 202 808 702");
}

TEST(FrameListing, RecordedStreamListsWhatTheChoreographyComputes) {
  std::mt19937 gen(9);
  std::uniform_int_distribution<std::uint32_t> word;
  std::vector<double> values;
  std::ostringstream input;
  input.precision(17);
  for (int i = 0; i < 800; ++i) {
    values.push_back(word(gen) / 4294967296.0);
    input << values.back() << (i % 2 ? "\r\n" : "\n");  // CRLF files too
  }
  const ListingRun run = List({}, input.str());
  ASSERT_EQ(run.status, 0) << run.err;

  std::size_t next = 0;
  auto replay = [&] { return values.at(next++); };
  TChoreography choreography;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 400u);
  for (const auto& line : lines) {
    const TRect r = choreography.NextFrame(replay);
    EXPECT_EQ(line, std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
                        std::to_string(r.Bottom));
  }
}

std::string Stream(int count, const std::string& at500 = "0.25") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i == 500 ? at500 : "0.5") + "\n";
  return text;
}

TEST(FrameListing, RejectsBadInputWithOneLineNamingItAndNoListing) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string errorContains;
  };
  const Case cases[] = {
      {{}, Stream(800, "abc"), "line 500: 'abc' is not a number"},
      {{}, Stream(800, "0.5x"), "line 500: '0.5x' is not a number"},
      {{}, Stream(800, ""), "line 500: '' is not a number"},
      {{}, Stream(800, "nan"), "line 500: 'nan' is not a number"},
      {{}, Stream(800, "1"), "line 500: 1 is outside 0 <= r < 1"},
      {{}, Stream(800, "-0.1"), "line 500: -0.1 is outside 0 <= r < 1"},
      {{}, Stream(799), "line 800: input ends after 799 values"},
      {{}, "", "line 1: input ends after 0 values"},
      {{}, Stream(801), "line 801: more than 800 values"},
      {{"--constant"}, "", "--constant needs a value"},
      {{"--constant", "1.5"}, "", "--constant: 1.5 is outside 0 <= r < 1"},
      {{"--constant", "deux"}, "", "'deux' is not a number"},
      {{"--constant", "0.1", "--constant", "0.2"}, "", "--constant given twice"},
      {{"--verbose"}, Stream(800), "unknown argument '--verbose'"},
  };
  for (const auto& c : cases) {
    const ListingRun run = List(c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.errorContains;
    EXPECT_EQ(run.out, "") << c.errorContains;
    EXPECT_NE(run.err.find(c.errorContains), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

TEST(FrameListing, HelpExplainsUsage) {
  const ListingRun run = List({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: danse-frames [--constant R]"), std::string::npos);
}

}  // namespace
