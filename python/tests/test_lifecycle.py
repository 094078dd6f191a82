"""A board's life in the process: closed, it refuses; opened again, it works."""
import kestrel
import pytest

SIM = "clock=fast"


def test_a_closed_board_refuses_and_the_board_opens_again():
    with kestrel.Board(0, sim=SIM) as board:
        board.write(0x00030000, [0x1234])
    assert board.closed
    with pytest.raises(kestrel.UsageError):
        board.read(0x00030000)
    board.close()  # a second close is harmless
    with kestrel.Board(0, sim=SIM) as again:
        # The machine lives as long as the process: what was written stays.
        assert again.read(0x00030000)[0] == 0x1234


def test_a_machine_the_model_refuses_is_told_in_a_fresh_process(tmp_path):
    import subprocess
    import sys
    run = subprocess.run([sys.executable, "-c", "import kestrel; kestrel.Board(0, sim='boards=x')"],
                         capture_output=True, check=False)
    assert run.returncode != 0
    assert b"StartupError" in run.stderr and b"boards" in run.stderr
