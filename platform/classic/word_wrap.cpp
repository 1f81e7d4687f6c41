// Greedy wrapping: each line takes as many words as fit.
#include "platform/classic/word_wrap.h"

#include <sstream>

// Splits the text at line breaks, then refills each paragraph word by word, measuring the whole
// candidate line every time; runs of spaces shrink to one.
std::vector<std::string> WrapText(const std::string& text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> lines;
  std::istringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph)) {
    std::istringstream words(paragraph);
    std::string word;
    std::string line;
    while (words >> word) {
      const std::string longer = line.empty() ? word : line + " " + word;
      if (line.empty() || measure(longer) <= maxWidth) {
        line = longer;
      } else {
        lines.push_back(line);
        line = word;
      }
    }
    // Runs for a blank paragraph too, which keeps its empty line; empty text gives no lines.
    lines.push_back(line);
  }
  return lines;
}
