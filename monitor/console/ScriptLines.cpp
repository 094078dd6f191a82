#include "monitor/console/ScriptLines.h"

#include <fstream>
#include <sstream>

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"

namespace console {

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      if (c == quote) quote = 0;
      else word += c;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '#' && !inWord) {
      break;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote) throw UsageError(Text(kMsgUnclosedQuote));
  if (inWord) words.push_back(word);
  return words;
}

namespace {

std::string ReadAll(const std::string& path, std::FILE* in) {
  if (path != "-") {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw UsageError(Format(kMsgFileNotOpened, path.c_str()));
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  }
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
  return text;
}

}  // namespace

std::vector<ScriptLine> ReadScript(const std::string& path, std::FILE* in) {
  std::istringstream text(ReadAll(path, in));
  std::vector<ScriptLine> lines;
  std::string line;
  for (size_t number = 1; std::getline(text, line); ++number) {
    try {
      std::vector<std::string> words = SplitWords(line);
      if (!words.empty()) lines.push_back({number, std::move(words)});
    } catch (const ConsoleError& e) {
      throw UsageError(path + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  return lines;
}

}  // namespace console
