#pragma once
// The lines of a script: one command a line, words as a shell would split
// them (blanks separate, "..." or '...' keep blanks), '#' at the start of a
// word begins a comment; lines without words are skipped.

#include <cstdio>
#include <string>
#include <vector>

namespace console {

struct ScriptLine {
  size_t number;                   // 1-based
  std::vector<std::string> words;
};

// The words of one line; throws UsageError for an unclosed quote.
std::vector<std::string> SplitWords(const std::string& line);
// path "-": standard input (in). Throws UsageError when the file cannot be
// read, naming the line of a bad one.
std::vector<ScriptLine> ReadScript(const std::string& path, std::FILE* in);

}  // namespace console
