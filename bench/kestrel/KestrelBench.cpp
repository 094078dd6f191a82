// The console program as a whole process, as a script or a production line
// starts it: program start, libraries bound, machine booted, board set up, the
// command's reply, exit. The goal for `kestrel info` is 150 ms; for
// `kestrel test all` the pauses its steps prescribe (16.44 s) plus 3 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs kestrel with args, its output thrown away; false unless it exits 0.
bool RunKestrel(const std::vector<std::string>& args) {
  const std::string program = std::string(KESTREL_BIN_FOLDER) + "/kestrel";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_KestrelInfo(benchmark::State& state) {
  for (auto _ : state)
    if (!RunKestrel({"info"})) state.SkipWithError("kestrel info failed");
}
BENCHMARK(BM_KestrelInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

// A command that does not need the board: what the process costs by itself.
void BM_KestrelHelp(benchmark::State& state) {
  for (auto _ : state)
    if (!RunKestrel({"--help"})) state.SkipWithError("kestrel --help failed");
}
BENCHMARK(BM_KestrelHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full test run on the sound model, one run an iteration.
void BM_KestrelTestAll(benchmark::State& state) {
  for (auto _ : state)
    if (!RunKestrel({"test", "all"})) state.SkipWithError("kestrel test all failed");
  state.counters["prescribed_waits_s"] = 16.44;
}
BENCHMARK(BM_KestrelTestAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
