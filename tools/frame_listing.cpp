// What danse-frames does: reads its arguments and the stream, lists the dance's
// rectangles, and refuses bad input with one line and status 2.
#include "tools/frame_listing.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "dance/choreography.h"

namespace {

constexpr std::size_t DrawsPerDance = TChoreography::DrawsPerDance;

constexpr const char* Usage =
    "usage: danse-frames [--constant R]\n"
    "Prints the 400 rectangles of one dance, one 'Left Top Right Bottom' line per frame.\n"
    "  --constant R  every random draw yields R (0 <= R < 1)\n"
    "Without --constant, reads exactly 800 random values from standard input,\n"
    "one decimal real per line, in the order the dance draws them.\n";

// Carries one refusal from the parsing helpers up to RunFrameListing, which adds the program name
// and the line end.
struct TBadInput {
  std::string message;
};

// Stripping '\r' lets input with CRLF line ends through; text of blanks alone becomes empty, which
// ParseDraw refuses.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A real in [0, 1), or a message saying what is wrong with the text.
double ParseDraw(const std::string& raw, const std::string& where) {
  const std::string text = Trim(raw);
  double value = 0;
  // from_chars ignores the locale and stops at the first character it can't use, so "0.5x" parses
  // as 0.5 and only the comparison of end rejects it. It also accepts "inf" and "nan", hence the
  // isfinite test.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    throw TBadInput{where + "'" + text + "' is not a number"};
  if (!(value >= 0.0 && value < 1.0)) throw TBadInput{where + text + " is outside 0 <= r < 1"};
  return value;
}

std::vector<double> ReadStream(std::istream& in) {
  std::vector<double> draws;
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    // Tested before parsing, so any line after the 800th value is refused as surplus, even a blank
    // one.
    if (draws.size() == DrawsPerDance) throw TBadInput{where + "more than " + std::to_string(DrawsPerDance) + " values"};
    draws.push_back(ParseDraw(line, where));
  }
  if (draws.size() < DrawsPerDance)
    throw TBadInput{"line " + std::to_string(number + 1) + ": input ends after " + std::to_string(draws.size()) +
                   " values, " + std::to_string(DrawsPerDance) + " needed"};
  return draws;
}

std::string List(const std::vector<double>& draws) {
  std::size_t next = 0;
  // next lives outside the lambda, so each frame goes on in the stream where the previous one
  // stopped.
  auto source = [&] { return draws.at(next++); };
  TChoreography choreography;
  std::ostringstream listing;
  for (int frame = 0; frame < TChoreography::FrameCount; ++frame) {
    const TRect r = choreography.NextFrame(source);
    listing << r.Left << ' ' << r.Top << ' ' << r.Right << ' ' << r.Bottom << '\n';
  }
  return listing.str();
}

}  // namespace

int RunFrameListing(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
  try {
    std::optional<double> constant;
    for (std::size_t i = 0; i < args.size(); ++i) {
      // Arguments are handled left to right: help ends the run before later ones are checked, but
      // an earlier bad one is refused first.
      if (args[i] == "--help" || args[i] == "-h") {
        out << Usage;
        return ListingOk;
      }
      if (args[i] == "--constant") {
        if (constant) throw TBadInput{"--constant given twice"};
        if (i + 1 == args.size()) throw TBadInput{"--constant needs a value"};
        constant = ParseDraw(args[++i], "--constant: ");
        continue;
      }
      throw TBadInput{"unknown argument '" + args[i] + "' (see --help)"};
    }
    // The test is for presence, not value, so a constant of 0 counts and leaves the input unread.
    // The parentheses matter: braces would make a vector of two elements.
    const std::vector<double> draws = constant ? std::vector<double>(DrawsPerDance, *constant) : ReadStream(in);
    out << List(draws);
    return ListingOk;
  } catch (const TBadInput& bad) {
    err << "danse-frames: " << bad.message << '\n';
    return ListingBadInput;
  }
}
