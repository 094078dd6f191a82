#pragma once
// The bash completion script of kestrel, written from the program's own
// command line (its commands, their options and the words their arguments
// take), so that it cannot fall behind the program. The build writes it with
// `kestrel --bash-completion`.

#include <map>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace console {

// Words a command's positional arguments take, by command path ("test").
using PositionalWords = std::map<std::string, std::vector<std::string>>;

// The script for the parsed-ready command line app: hidden options (an empty
// group) are left out; an argument or option whose type name mentions FILE
// completes file names, DIR folder names.
std::string BashCompletion(const CLI::App& app, const PositionalWords& words);

}  // namespace console
