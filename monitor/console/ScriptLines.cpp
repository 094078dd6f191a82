#include "monitor/console/ScriptLines.h"

#include <sstream>

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/InputFile.h"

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

// The longest line a command can need: `write` with its 262144 values of up
// to eleven characters each.
constexpr size_t kMaxLineBytes = 4 << 20;
// A script of that many lines' worth is no script; held to this before it is
// read whole, so a device or an endless input cannot fill the memory.
constexpr uint64_t kMaxScriptBytes = 16 << 20;

std::string ReadStandardInput(std::FILE* in) {
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, n);
    if (text.size() > kMaxScriptBytes)
      throw UsageError(Format(kMsgFileTooLarge, "-", static_cast<unsigned long long>(kMaxScriptBytes)));
  }
  // A closed or unreadable input is no empty script.
  if (std::ferror(in)) throw UsageError(Format(kMsgFileNotRead, "-"));
  return text;
}

}  // namespace

std::vector<ScriptLine> ReadScript(const std::string& path, std::FILE* in) {
  std::istringstream text(path == "-" ? ReadStandardInput(in) : ReadInputFile(path, kMaxScriptBytes));
  std::vector<ScriptLine> lines;
  std::string line;
  for (size_t number = 1; std::getline(text, line); ++number) {
    try {
      if (line.size() > kMaxLineBytes) throw UsageError(Format(kMsgLineTooLong, static_cast<unsigned>(kMaxLineBytes)));
      std::vector<std::string> words = SplitWords(line);
      if (!words.empty()) lines.push_back({number, std::move(words)});
    } catch (const ConsoleError& e) {
      throw UsageError(path + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  return lines;
}

}  // namespace console
