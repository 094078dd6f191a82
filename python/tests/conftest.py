"""Shared rig of the module's tests: the console program beside the module, to
hold the module's replies and messages to the console's own."""
import json
import os
import subprocess

import kestrel
import pytest

BIN = os.path.dirname(os.path.abspath(kestrel.__file__))


def console(sim, *args):
    """Runs `kestrel --json ARGS` on a machine of its own described by sim;
    returns (exit status, the JSON object it printed)."""
    env = dict(os.environ, KESTREL_SIM=sim)
    run = subprocess.run([os.path.join(BIN, "kestrel"), "--json", *args], env=env,
                         capture_output=True, check=False)
    lines = run.stdout.decode("utf-8").splitlines()
    return run.returncode, json.loads(lines[-1])


@pytest.fixture(scope="module")
def machine(request):
    """The description of the simulated machine a test file runs on (its
    module-level SIM, default the fast clock)."""
    return getattr(request.module, "SIM", "clock=fast")


@pytest.fixture(scope="module")
def board(machine):
    """Board 0 of the file's machine, open for the whole file (one machine a
    process, one session a board)."""
    with kestrel.Board(0, sim=machine) as b:
        yield b
