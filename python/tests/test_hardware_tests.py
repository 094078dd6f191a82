"""Every hardware test by the console's names, each returning the console's
entry; the full run by its steps."""
import kestrel
import pytest

from conftest import console

SINGLE = [name for name in kestrel.TESTS if name != "all"]
STEPS = ["run-iram", "run-sdram", "run-fpga1", "run-fpga2", "run-isl", "run-adc", "run-ddc", "run-skew"]


def test_the_names_are_the_consoles():
    assert kestrel.TESTS == ("iram-quick", "iram-full", "sdram-quick", "sdram-full", "fpga1", "fpga2", "isl1",
                             "isl2", "isl3", "isl4", "adc-pci", "adc-edma", "ddc-quick", "ddc-full", "skew",
                             "skew-ddc", "all")


@pytest.mark.parametrize("name", SINGLE)
def test_every_test_passes_on_a_sound_board_with_the_consoles_entry(board, machine, name, tmp_path):
    result = board.test(name, reports=tmp_path)
    status, expected = console(machine, "test", name, "--reports", str(tmp_path))
    assert status == 0 and result == expected
    entry = result["tests"][0]
    assert entry["name"] == name and entry["errors"] == 0 and entry["words"] > 0 and entry["report"] is None


def test_several_tests_in_one_call(board):
    result = board.test("fpga1", "fpga2", "adc-pci")
    assert [t["name"] for t in result["tests"]] == ["fpga1", "fpga2", "adc-pci"] and result["passed"]


def test_the_full_run_by_its_steps(board, machine):
    result = board.test("all")
    assert result == console(machine, "test", "all")[1]
    assert [t["name"] for t in result["tests"]] == STEPS
    assert result["passed"] and all(t["words"] is None and t["errors"] == 0 for t in result["tests"])
