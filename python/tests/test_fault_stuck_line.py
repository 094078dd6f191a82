"""A stuck EMIFB data line fails the FPGA bus tests in exactly the words that
differ in that bit, with the page's report."""
SIM = "clock=fast;faults=emifb_stuck_line:3:1"


def test_a_stuck_line_fails_32768_words(board, tmp_path):
    for name in ("fpga1", "fpga2"):
        entry = board.test(name, reports=tmp_path)["tests"][0]
        assert (entry["errors"], entry["words"]) == (32768, 65536), name
        with open(entry["report"], "rb") as report:
            assert b"<html" in report.read().lower()
