/*
 * Runs the kestrel console. Run parses the whole argument list into a Line, with every argument
 * checked and the command's action already built, and only then opens a Session on the chosen
 * board, runs the action and prints text or one JSON line. RunOn serves another front end on a
 * session that is already open, returning the JSON and warnings instead of printing them. The
 * script command parses every line of a file with the same parser before any of them runs, runs
 * them on one shared session, and stops at the first line that fails. Failures are ConsoleErrors
 * carrying an exit status, printed on standard error, and also as JSON under --json.
 */
#include "monitor/console/Console.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "monitor/console/Command.h"
#include "monitor/console/Commands.h"
#include "monitor/console/Completion.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleTests.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/ScriptLines.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/ProgramLanguage.h"

#include <CLI/CLI.hpp>

namespace console {
namespace {

// The highest number --board accepts, since boards are numbered from 0.
constexpr uint32_t kMaxBoard = monitor::CBoardDevice::kBoards - 1;

// The words `test` takes, for the shell's completion.
std::vector<std::string> TestNames() {
  std::vector<std::string> names;
  for (const ConsoleTest& test : ConsoleTests()) names.emplace_back(test.name);
  return names;
}

// The value of --lang L or --lang=L, if given and a language's name.
std::optional<std::string> LanguageOption(const std::vector<std::string>& args) {
  // This scans the raw arguments before parsing, so that the help and parse errors are already in
  // the chosen language. Names that are not languages are skipped: "--lang xx --lang ru" picks ru.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--lang" && i + 1 < args.size()) {
      value = args[i + 1];
    } else if (args[i].starts_with("--lang=")) {
      value = args[i].substr(7);
    } else {
      continue;
    }
    if (os::LanguageFromTag(value)) return value;
  }
  return std::nullopt;
}

// One parsed command line, every argument checked.
struct Line {
  bool json = false;
  std::optional<int32_t> board;
  std::string command;
  Action action;
  std::string help;     // not empty: --help was asked for
  std::string version;  // not empty: --version was asked for
  std::string script;   // not empty: --bash-completion, the script to print as it is
};

class Console {
 public:
  explicit Console(const ConsoleIo& io) : io_(io) {}

  int Run(const std::vector<std::string>& args) {
    // A plain search, not the parser, so that even a failed parse can be reported as JSON.
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    // The language comes first: the help and every message are in it. A bad
    // name is told by the parser below, in the locale's language.
    if (const std::optional<std::string> language = LanguageOption(args)) monitor::UseLanguage(*language);
    Line line;
    try {
      line = Parse(args, true);
    } catch (const ConsoleError& e) {
      // A parse failure has no command yet, so the command and the location are both empty.
      return Fail(json, "", "", e);
    }
    if (!line.help.empty()) {
      Print(json ? JsonLine({{"command", "help"}, {"help", line.help}}) : line.help);
      return kExitOk;
    }
    if (!line.version.empty()) {
      Print(json ? JsonLine({{"command", "version"}, {"version", line.version}}) : "kestrel " + line.version + "\n");
      return kExitOk;
    }
    if (!line.script.empty()) {
      Print(line.script);
      return kExitOk;
    }
    // The session opens only here, after help, version and the completion script have returned, so
    // those never touch the board. Without --board the session uses board 0.
    Session session(line.board.value_or(0), io_.libraries, *io_.stop, io_.progress);
    return Execute(line, session, "");
  }

  CommandResult RunOn(const std::vector<std::string>& args, Session& session) {
    const Line line = Parse(args, false);
    if (!line.help.empty()) throw UsageError(Text(kMsgHelpInScript));
    if (line.board && *line.board != session.Board())
      throw UsageError(Format(kMsgOtherBoard, *line.board, session.Board()));
    CommandResult result;
    Reply reply;
    // json is true so that commands build their JSON objects, but streamed objects and text are
    // dropped because the result carries the reply's JSON; streamed warnings are collected into
    // the result.
    reply.stream.json = true;
    reply.stream.object = [](const nlohmann::json&) {};
    reply.stream.text = [](const std::string&) {};
    reply.stream.warning = [&result](const std::string& warning) { result.warnings.push_back(warning); };
    try {
      line.action(session, reply);
    } catch (const ConsoleError&) {
      throw;
    } catch (const std::exception& e) {
      // Any other exception is wrapped: the status is failed if the board was opened, usage
      // otherwise.
      throw ConsoleError(session.Opened() ? kExitFailed : kExitUsage, Format(kMsgInternalError, e.what()));
    }
    result.warnings.insert(result.warnings.end(), reply.warnings.begin(), reply.warnings.end());
    reply.json["command"] = line.command;
    result.json = std::move(reply.json);
    result.status = reply.status;
    return result;
  }

 private:
  // A fresh CLI::App is built on each call, so every script line starts from empty option values
  // and new builder state.
  Line Parse(const std::vector<std::string>& args, bool allowScript) {
    CLI::App app(Text(kHelpProgram), "kestrel");
    Labels(app);
    app.set_help_flag("-h,--help", Text(kArgHelp));
    app.set_version_flag("--version", KESTREL_VERSION, Text(kArgVersion));
    // Lets global options such as --json come after the command's name.
    app.fallthrough();
    app.footer(Text(kProgramFooter));
    std::string board;
    bool json = false;
    std::string language;
    app.add_option("--board", board, Text(kArgBoard))->type_name("N");
    app.add_flag("--json", json, Text(kArgJson));
    app.add_option("--lang", language, Text(kArgLang))->type_name("en|ru");
    CommandSet set(app);
    AddBoardCommands(set);
    AddMemoryCommands(set);
    AddDmaCommands(set);
    AddMezzanineCommands(set);
    AddCaptureCommand(set);
    AddTestCommand(set);
    AddScript(set);

    Line line;
    // For the build, which installs the output as the shell's completion. It is
    // no option of the parser, so the help stays as it was without it.
    if (allowScript && args == std::vector<std::string>{"--bash-completion"}) {
      line.script = BashCompletion(app, {{"test", TestNames()}});
      return line;
    }
    try {
      // CLI11's vector overload takes the arguments in reverse order.
      std::vector<std::string> reversed(args.rbegin(), args.rend());
      app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
      line.help = app.help();
      return line;
    } catch (const CLI::CallForVersion& e) {
      line.version = e.what();
      return line;
    } catch (const CLI::ExtrasError& e) {
      const std::string what = e.what();
      // Only the text after the last ": ", the unexpected arguments themselves, goes into the
      // console's message.
      const size_t colon = what.rfind(": ");
      throw UsageError(Format(kMsgUnknownArgument, colon == std::string::npos ? what.c_str() : what.c_str() + colon + 2));
    } catch (const CLI::ParseError& e) {
      throw UsageError(Format(kMsgBadCommandLine, e.what()));
    }
    line.json = json;
    if (!language.empty() && !os::LanguageFromTag(language)) throw UsageError(Format(kMsgBadLanguage, language.c_str()));
    // A script runs in the language the program started with.
    if (!language.empty() && !allowScript) throw UsageError(Text(kMsgLanguageInScript));
    if (!board.empty()) line.board = static_cast<int32_t>(NumberArgument("--board", board, 0, kMaxBoard));
    auto [command, build] = set.Chosen();
    if (command.empty()) throw UsageError(Text(kMsgNoCommand));
    if (command == "script" && !allowScript) throw UsageError(Text(kMsgNestedScript));
    line.command = command;
    // The builder runs here, inside parsing, so its argument checks and UsageErrors come before
    // any board access.
    line.action = build();
    return line;
  }

  // The formatter's own words in the user's language.
  static void Labels(CLI::App& app) {
    auto formatter = app.get_formatter();
    const std::pair<const char*, uint32_t> labels[] = {
        {"Usage", kLabelUsage},       {"OPTIONS", kLabelOptionsShort}, {"SUBCOMMAND", kLabelCommand},
        {"SUBCOMMANDS", kLabelCommandsShort}, {"Positionals", kLabelPositionals}, {"Options", kLabelOptions},
        {"Subcommands", kLabelCommands}, {"REQUIRED", kLabelRequired}};
    for (const auto& [key, id] : labels) formatter->label(key, Text(id));
    app.option_defaults()->group(Text(kLabelOptions));
  }

  void AddScript(CommandSet& set) {
    auto file = std::make_shared<std::string>();
    // The action captures this Console, so a script uses the same streams and the same json_.
    CLI::App* c = set.Add("script", kHelpScript, kExampleScript, [this, file]() -> Action {
      const std::string path = Required("FILE", *file);
      return [this, path](Session& session, Reply& reply) { RunScript(path, session, reply); };
    });
    c->add_option("FILE", *file, Text(kArgScript))->type_name("");
  }

  // Every line is parsed before the first runs: a bad one stops the script
  // with the board untouched.
  void RunScript(const std::string& path, Session& session, Reply& reply) {
    std::vector<ScriptLine> lines = ReadScript(path, io_.in);
    std::vector<std::pair<std::string, Line>> parsed;
    for (const ScriptLine& s : lines) {
      const std::string where = path + ":" + std::to_string(s.number) + ": ";
      try {
        Line line = Parse(s.words, false);
        // Version and completion requests are refused in a script line with the same message as
        // help.
        if (!line.help.empty() || !line.version.empty() || !line.script.empty())
          throw UsageError(Text(kMsgHelpInScript));
        if (line.board && *line.board != session.Board()) throw UsageError(Format(kMsgOtherBoard, *line.board, session.Board()));
        // A script line prints JSON if it asked for --json itself or if the script command ran
        // under it; Execute set json_ just before calling the script's action.
        line.json = line.json || json_;
        parsed.emplace_back(where, std::move(line));
      } catch (const ConsoleError& e) {
        // Every refusal is raised again as a UsageError prefixed with "file:line: ", before any
        // line has run.
        throw UsageError(where + e.what());
      }
    }
    if (parsed.empty()) {
      // Nothing ran, and the caller is told so: a script that reads as empty
      // is more often a wrong file than an intended one.
      reply.json["file"] = path;
      reply.json["commands"] = 0;
      reply.warnings.push_back(Format(kMsgScriptEmpty, path.c_str()));
      return;
    }
    // Each line has printed its own reply, so the script command prints nothing of its own and
    // passes on only its status.
    reply.silent = true;
    for (const auto& [where, line] : parsed) {
      // The stop request is checked only between lines, not while a line runs.
      if (session.StopRequested()) throw BoardError(where + Text(kMsgInterrupted));
      const int status = Execute(line, session, where);
      // The first line that does not succeed ends the script; its status becomes the script's, and
      // later lines do not run.
      if (status != kExitOk) {
        reply.status = status;
        return;
      }
    }
  }

  int Execute(const Line& line, Session& session, const std::string& where) {
    Reply reply;
    // Recorded before the action runs, because RunScript reads json_ for the lines it parses.
    json_ = line.json;
    reply.stream = Stream(line, where);
    try {
      line.action(session, reply);
    } catch (const ConsoleError& e) {
      return Fail(line.json, line.command, where, e);
    } catch (const std::exception& e) {
      // Whatever else goes wrong is still told, and told as JSON under --json.
      const int status = session.Opened() ? kExitFailed : kExitUsage;
      return Fail(line.json, line.command, where, ConsoleError(status, Format(kMsgInternalError, e.what())));
    }
    // Warnings reach standard error, prefixed with the script location, even when the reply is
    // silent.
    for (const std::string& warning : reply.warnings) reply.stream.warning(warning);
    if (reply.silent) return reply.status;
    if (line.json) {
      reply.json["command"] = line.command;
      Print(JsonLine(reply.json));
    } else {
      Print(reply.text);
    }
    return reply.status;
  }

  // What a command prints while it runs.
  ReplyStream Stream(const Line& line, const std::string& where) {
    ReplyStream stream;
    stream.json = line.json;
    stream.object = [this, command = line.command](nlohmann::json object) {
      object["command"] = command;
      Print(JsonLine(object));
    };
    stream.text = [this](const std::string& text) { Print(text); };
    stream.warning = [this, where](const std::string& warning) {
      std::fprintf(io_.err, "kestrel: %s%s\n", where.c_str(), warning.c_str());
      std::fflush(io_.err);
    };
    return stream;
  }

  void Print(const std::string& text) {
    std::fputs(text.c_str(), io_.out);
    std::fflush(io_.out);
  }

  int Fail(bool json, const std::string& command, const std::string& where, const ConsoleError& e) {
    std::fprintf(io_.err, "kestrel: %s%s\n", where.c_str(), e.what());
    std::fflush(io_.err);
    // Under --json the error also goes to standard output as a JSON line; the command is empty
    // when parsing failed.
    if (json) Print(JsonLine({{"command", command}, {"error", where + e.what()}, {"status", e.Status()}}));
    return e.Status();
  }

  const ConsoleIo& io_;
  bool json_ = false;
};

}  // namespace

int RunConsole(const std::vector<std::string>& args, const ConsoleIo& io) {
  // Gives the session a stop flag that is never set when the caller passes none, since Run
  // dereferences io_.stop.
  static const std::atomic<bool> kNeverStop{false};
  ConsoleIo withStop = io;
  if (!withStop.stop) withStop.stop = &kNeverStop;
  return Console(withStop).Run(args);
}

CommandResult RunCommand(const std::vector<std::string>& args, Session& session) {
  // No standard streams: the caller is told everything through the result.
  static const ConsoleIo kNoIo{nullptr, nullptr, nullptr, nullptr, nullptr, {}};
  return Console(kNoIo).RunOn(args, session);
}

}  // namespace console
