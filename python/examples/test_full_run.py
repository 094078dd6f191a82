"""The production line's check as a pytest test: the full test run of
"Тестирование" on board 0, every step passed, the HTML reports of a failing
run kept in a folder of the run.

    PYTHONPATH=build/release/bin KESTREL_SIM="clock=fast" python3 -m pytest python/examples/test_full_run.py
"""
import kestrel
import pytest


@pytest.fixture(scope="module")
def board():
    with kestrel.Board(0) as b:
        yield b


def test_board_identity(board):
    info = board.info()
    assert info["fpga"] and info["mezzanine"] and info["chips"] == 4


def test_full_run(board, tmp_path):
    result = board.test("all", reports=tmp_path)
    failed = [f"{t['name']}: {t['errors']} errors{' (timeout)' if t['timeout'] else ''}"
              for t in result["tests"] if t["errors"] or t["timeout"] or t["skipped"]]
    assert result["passed"], "; ".join(failed)
