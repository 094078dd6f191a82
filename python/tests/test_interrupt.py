"""Ctrl-C stops a running test the way the page's Stop does, then raises
KeyboardInterrupt; the board goes on working."""
import os
import signal
import threading

import pytest

# Real time: the full run's prescribed pauses (about 17 s) keep it running
# well past the interrupt.
SIM = "clock=real"


def test_ctrl_c_stops_the_full_run_and_raises(board):
    timer = threading.Timer(1.0, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt) as caught:
        board.test("all")
    timer.join()
    result = caught.value.result
    assert result["stopped"] and not result["passed"]
    steps = result["tests"]
    assert len(steps) == 8 and steps[-1]["stopped"]
    # The board is free again, and the next test runs to its end.
    assert board.test("fpga1")["passed"]


def test_ctrl_c_ends_a_wait(board):
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        board.wait(600000)
    timer.join()
    assert board.info()["board"] == 0
