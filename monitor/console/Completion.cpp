#include "monitor/console/Completion.h"

#include <set>
#include <utility>

#include <CLI/CLI.hpp>

namespace console {
namespace {

// What follows an option that takes a value, or what a positional argument is.
enum class Value { kNone, kFile, kFolder };

Value ValueKind(const std::string& name) {
  if (name.find("DIR") != std::string::npos) return Value::kFolder;
  if (name.find("FILE") != std::string::npos) return Value::kFile;
  return Value::kNone;
}

struct Command {
  std::string path;                // "" for the program, "dma read" for a command of a group
  std::vector<std::string> words;  // its commands, options and argument words
  bool files = false;              // a positional argument is a file
};

struct Walk {
  std::vector<Command> commands;
  std::vector<std::pair<std::string, Value>> values;  // options that take a value, by name
  std::set<std::string> seen;
};

bool Hidden(const CLI::Option* option) { return option->get_group().empty(); }

void Visit(const CLI::App& app, const std::string& path, const PositionalWords& words, Walk& walk) {
  Command command{path, {}, false};
  for (const CLI::App* sub : app.get_subcommands({})) command.words.push_back(sub->get_name());
  for (const CLI::Option* option : app.get_options({})) {
    if (Hidden(option)) continue;
    if (option->get_positional()) {
      // The positional's own name, as the help shows it ("FILE", "NAME").
      command.files = command.files || ValueKind(option->get_name()) == Value::kFile;
      continue;
    }
    std::vector<std::string> names;
    for (const std::string& s : option->get_snames()) names.push_back("-" + s);
    for (const std::string& l : option->get_lnames()) names.push_back("--" + l);
    for (const std::string& name : names) {
      command.words.push_back(name);
      if (option->get_expected_min() > 0 && walk.seen.insert(name).second)
        walk.values.emplace_back(name, ValueKind(option->get_type_name()));
    }
  }
  if (const auto it = words.find(path); it != words.end())
    command.words.insert(command.words.end(), it->second.begin(), it->second.end());
  walk.commands.push_back(command);
  for (const CLI::App* sub : app.get_subcommands({}))
    Visit(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), words, walk);
}

std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// bash's "case" pattern of the words before the current one that choose the
// command: the path so far, a bar, the next word.
std::string PathPattern(const std::string& path) {
  const size_t blank = path.rfind(' ');
  const std::string parent = blank == std::string::npos ? "" : path.substr(0, blank);
  const std::string word = blank == std::string::npos ? path : path.substr(blank + 1);
  return "\"" + parent + "|" + word + "\"";
}

// The script; @NAME@, @PATHS@, @VALUES@ and @WORDS@ are filled in from the walk.
constexpr char kScript[] = R"(# bash completion for @NAME@, written by `@NAME@ --bash-completion` from its command line.
_@NAME@() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} path='' word i
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case "$path|$word" in
      @PATHS@) path=${path:+$path }$word ;;
    esac
  done
  case "$prev" in
@VALUES@  esac
  local words='' files=''
  case "$path" in
@WORDS@  esac
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
  if [ -n "$files" ]; then
    compopt -o filenames
    mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -F _@NAME@ @NAME@
)";

constexpr char kFolderReply[] = "compopt -o filenames; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")";
constexpr char kFileReply[] = "compopt -o filenames; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
constexpr char kNoReply[] = "COMPREPLY=()";

void Fill(std::string& text, const std::string& mark, const std::string& value) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
}

}  // namespace

std::string BashCompletion(const CLI::App& app, const PositionalWords& words) {
  Walk walk;
  Visit(app, "", words, walk);
  std::string paths;
  std::string commands;
  for (const Command& c : walk.commands) {
    if (!c.path.empty()) paths += (paths.empty() ? "" : "|") + PathPattern(c.path);
    commands += "    \"" + c.path + "\") words='" + Join(c.words) + "'" + (c.files ? "; files=1" : "") + " ;;\n";
  }
  std::string values;
  for (const auto& [name, kind] : walk.values) {
    const char* reply = kind == Value::kFolder ? kFolderReply : kind == Value::kFile ? kFileReply : kNoReply;
    values += "    " + name + ") " + reply + "; return ;;\n";
  }
  std::string script = kScript;
  Fill(script, "@PATHS@", paths);
  Fill(script, "@VALUES@", values);
  Fill(script, "@WORDS@", commands);
  Fill(script, "@NAME@", app.get_name());
  return script;
}

}  // namespace console
