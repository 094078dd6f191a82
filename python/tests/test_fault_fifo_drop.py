"""A dropped ADC FIFO word fails one word, as the console and the page say."""
import os

SIM = "clock=fast;faults=fifo_drop:100"


def test_a_dropped_fifo_word_fails_one_word_with_its_report(board, tmp_path):
    result = board.test("adc-pci", reports=tmp_path)
    entry = result["tests"][0]
    assert not result["passed"] and entry["errors"] == 1 and not entry["timeout"]
    assert os.path.dirname(entry["report"]) == str(tmp_path) and os.path.isfile(entry["report"])


def test_the_full_run_fails_its_adc_step_only(board):
    steps = {t["name"]: t for t in board.test("all")["tests"]}
    assert steps["run-adc"]["errors"] > 0
    assert all(t["errors"] == 0 and not t["timeout"] for name, t in steps.items() if name != "run-adc")
