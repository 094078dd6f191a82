#!/usr/bin/env python3
"""The Python module against the same calls in C++ (bench_console_calls), on
the release build: a 16 MiB dma_read into numpy (goal: within 1.1x), the
overhead of read(address, 1) (goal: at most 2 us over), a capture of 16 DDC
blocks against the console's capture command without process start-up
(goal: within 1.2x), and the import time over the interpreter's own start-up
(goal: under 100 ms). Each figure is the fastest of several runs.

    python3 bench/python_bench.py [BIN_DIR]     # default build/release/bin
"""
import json
import os
import subprocess
import sys
import time

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/bin")
sys.path.insert(0, BIN)


def best(call, repeats, inner=1):
    """The fastest of repeats timings of inner calls, per call, in seconds."""
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        for _ in range(inner):
            call()
        times.append((time.perf_counter() - start) / inner)
    return min(times)


def cpp_figures(repetitions=7):
    """The fastest repetition of each C++ benchmark, in seconds: on a shared
    machine the model's threads wait for a core now and then, and the
    fastest run is the one that did not."""
    run = subprocess.run([os.path.join(BIN, "bench_console_calls"), "--benchmark_format=json",
                          f"--benchmark_repetitions={repetitions}"], capture_output=True, check=True)
    figures = {}
    for b in json.loads(run.stdout)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        name = b["name"].split("/")[0]
        figures[name] = min(figures.get(name, float("inf")), b["real_time"] * scale)
    return figures


def import_time(repeats=15):
    """The interpreter's own start-up, and what importing the module adds to
    it (its cumulative time in -X importtime, the fastest of repeats)."""
    env = dict(os.environ, PYTHONPATH=BIN)
    bare = best(lambda: subprocess.run([sys.executable, "-c", "pass"], env=env, check=True), repeats)
    added = float("inf")
    for _ in range(repeats):
        run = subprocess.run([sys.executable, "-X", "importtime", "-c", "import kestrel"], env=env,
                             capture_output=True, check=True)
        for line in run.stderr.decode().splitlines():
            fields = [f.strip() for f in line.split("|")]
            if len(fields) == 3 and fields[2] == "kestrel":
                added = min(added, int(fields[1]) * 1e-6)
    return bare, added


def main():
    import kestrel
    cpp = cpp_figures()
    with kestrel.Board(0) as board:
        board.read(0x00030000, 1)
        read = best(lambda: board.read(0x00030000, 1), 7, 20000)
        board.dma_read(0x80000000, 16 << 20)
        dma = best(lambda: board.dma_read(0x80000000, 16 << 20), 7)
        board.module_load(211)
        board.capture("ddc")
        capture = best(lambda: board.capture("ddc"), 15)
    bare, added = import_time()
    rows = [
        ("read(address, 1)", read * 1e6, cpp["BM_ReadOneWord"] * 1e6, "us",
         f"+{(read - cpp['BM_ReadOneWord']) * 1e6:.2f} us (goal <= 2 us)"),
        ("dma_read 16 MiB", dma * 1e3, cpp["BM_DmaRead16MiB"] * 1e3, "ms",
         f"{dma / cpp['BM_DmaRead16MiB']:.3f}x (goal <= 1.1x)"),
        ("capture ddc (16 blocks)", capture * 1e3, cpp["BM_CaptureDdcCommand"] * 1e3, "ms",
         f"{capture / cpp['BM_CaptureDdcCommand']:.3f}x (goal <= 1.2x)"),
        ("import kestrel", added * 1e3, bare * 1e3, "ms",
         f"+{added * 1e3:.1f} ms over the interpreter's start-up (goal < 100 ms)"),
    ]
    print(f"{'call':26} {'Python':>10} {'C++/bare':>10}  result")
    for name, py, c, unit, verdict in rows:
        print(f"{name:26} {py:8.3f}{unit:>2} {c:8.3f}{unit:>2}  {verdict}")


if __name__ == "__main__":
    main()
