// danse-frames: the listing for constant and recorded streams, and bad input.
#include "tools/frame_listing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dance/choreography.h"

namespace {

// Runs the listing tool inside the test, with string streams in place of the standard ones, and
// keeps its status and both outputs. Good streams are checked in two ways: a few lines written out
// by hand, and the whole listing against TChoreography fed with the same draws. The second check
// alone would miss an error in the choreography, since the expected lines come from it too. Bad
// input must give status 2, one line of error and no listing.
struct TListingRun {
  int status;
  std::string out;
  std::string err;
};

TListingRun List(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunFrameListing(args, in, out, err);
  return {status, out.str(), err.str()};
}

// A line break at the end of the text adds no empty line, so 400 printed lines count as 400.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Draw n (from 0) of a stream whose 800 values all differ and lie far apart.
double Marked(int n) { return ((269 * n) % 800 + 0.5) / 800; }

// The marked stream as a file: 17 digits each, so every value reads back
// exactly, with CRLF line ends and blanks around some values.
std::string MarkedInput() {
  // 269 and 800 share no factor, so the remainders run through all 800 values once; draw 1 is
  // 269.5 / 800. A value skipped or read twice therefore shifts all later draws and shows in the
  // listing.
  std::ostringstream input;
  input.precision(17);
  for (int n = 0; n < 800; ++n) input << (n % 3 == 0 ? " " : "") << Marked(n) << (n % 2 ? "\t\r\n" : "\n");
  return input.str();
}

// The listing the tool must print when the dance sees draw(n) as draw n.
std::vector<std::string> ExpectedLines(double (*draw)(int)) {
  // Counts draws, not frames: the first 200 frames take one draw each and the last 200 take three,
  // 800 in all.
  int n = 0;
  auto source = [&] { return draw(n++); };
  TChoreography choreography;
  std::vector<std::string> lines;
  for (int frame = 1; frame <= 400; ++frame) {
    // Each rectangle depends on the frames before it, so a single choreography has to step through
    // them in order.
    const TRect r = choreography.NextFrame(source);
    lines.push_back(std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
                    std::to_string(r.Bottom));
  }
  return lines;
}

TEST(FrameListing, ListsTheRectanglesOfTheGivenStream) {
  struct TCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    double (*draw)(int n);
    std::vector<std::pair<int, std::string>> lines;  // frame number, line as printed
  };
  // The constants cover the middle and both ends of the range. Right less left shows the effect on
  // the width: 650 for 0, 675 for 0.5 and 700 just below 1. In the marked rows the corner is still
  // at 100 100 in frame 200 and has moved in frame 201, where the frames begin to take three
  // draws.
  const TCase cases[] = {
      {"--constant 0.5", {"--constant", "0.5"}, "", [](int) { return 0.5; },
       {{1, "100 100 775 600"}, {300, "-33 91 642 591"}, {400, "133 202 808 702"}}},
      {"--constant 0", {"--constant", "0"}, "", [](int) { return 0.0; },
       {{1, "100 100 750 600"}, {400, "-2367 -2297 -1717 -1797"}}},
      {"--constant 1 - 2^-32", {"--constant", "0.99999999976716936"}, "", [](int) { return 1.0 - 0x1p-32; },
       {{1, "100 100 800 600"}, {400, "2630 2700 3330 3200"}}},
      {"marked stream on standard input", {}, MarkedInput(), Marked,
       {{1, "100 100 750 600"}, {200, "100 100 796 600"}, {201, "120 200 816 700"}, {400, "391 240 1074 740"}}},
  };
  for (const auto& c : cases) {
    const TListingRun run = List(c.args, c.input);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    const auto lines = Lines(run.out);
    // Stops here on a wrong count, since the lookups below index the list unchecked.
    ASSERT_EQ(lines.size(), 400u) << c.name;
    // Frames are numbered from 1 and the list from 0.
    for (const auto& [frame, line] : c.lines) EXPECT_EQ(lines[frame - 1], line) << c.name << ", frame " << frame;
    EXPECT_EQ(lines, ExpectedLines(c.draw)) << c.name;
  }
}

std::string Stream(int count, const std::string& at500 = "0.25") {
  std::string text;
  // Value 500 sits well inside the stream, so the tests can tell that the reported line number is
  // counted. An empty at500 leaves a blank line, which is an error and is not skipped.
  for (int i = 1; i <= count; ++i) text += (i == 500 ? at500 : "0.5") + "\n";
  return text;
}

TEST(FrameListing, RejectsBadInputWithOneLineNamingItAndNoListing) {
  struct TCase {
    std::vector<std::string> args;
    std::string input;
    std::string errorContains;
  };
  const TCase cases[] = {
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
    const TListingRun run = List(c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.errorContains;
    EXPECT_EQ(run.out, "") << c.errorContains;
    EXPECT_NE(run.err.find(c.errorContains), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

TEST(FrameListing, HelpExplainsUsage) {
  // Help succeeds with no input at all and writes to standard output, not to the error stream.
  const TListingRun run = List({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: danse-frames [--constant R]"), std::string::npos);
}

}  // namespace
