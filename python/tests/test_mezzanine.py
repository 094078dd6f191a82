"""The mezzanine: configurations, chip registers, chip, channel and module
files by the console's file rules."""
import os

import kestrel
import pytest

from conftest import console


def test_built_in_configuration_then_chip_registers(board):
    assert board.module_load(211) == {"command": "module load-resource", "resource": 211}
    board.chip_write(1, 0x0001, 0x5)
    assert board.chip_read(1, 0x0001) == 0x5


def test_chip_and_channel_records_round_trip(board, tmp_path):
    board.module_load(211)
    chip = tmp_path / "chip0.isl"
    channel = tmp_path / "ch2.flt"
    assert board.chip_save(0, chip)["file"] == str(chip)
    assert board.chip_save(0, channel, channel=2) == {"command": "chip save", "chip": 0, "file": str(channel),
                                                      "channel": 2}
    before = chip.read_bytes()
    assert board.chip_load(3, chip)["chip"] == 3
    board.chip_load(3, channel, channel=1)
    again = tmp_path / "again.isl"
    board.chip_save(0, again)
    assert again.read_bytes() == before


def test_module_record_round_trip(board, tmp_path):
    record = tmp_path / "module.vornex"
    board.module_load(211)
    board.module_save(record)
    assert board.module_load(str(record)) == {"command": "module load", "file": str(record)}


def file_cases(tmp_path):
    folder = tmp_path / "folder.isl"
    folder.mkdir()
    short = tmp_path / "short.isl"
    short.write_bytes(b"\0" * 16)
    link = tmp_path / "link.isl"
    os.symlink(short, link)
    script = tmp_path / "regs.bat"
    script.write_text("wr216 0 1 2\n")
    return [
        ("folder", ["chip", "load", "0", str(folder)], lambda b: b.chip_load(0, folder)),
        ("short record", ["chip", "load", "0", str(short)], lambda b: b.chip_load(0, short)),
        ("missing", ["module", "load", str(tmp_path / "none.vornex")],
         lambda b: b.module_load(tmp_path / "none.vornex")),
        ("save through a link", ["chip", "save", "0", str(link)], lambda b: b.chip_save(0, link)),
        ("script saved", ["chip", "save", "0", str(script)], lambda b: b.chip_save(0, script)),
        ("channel file without channel", ["chip", "load", "0", str(tmp_path / "c.flt")],
         lambda b: b.chip_load(0, tmp_path / "c.flt")),
        ("channel on a chip record", ["chip", "load", "0", str(short), "--channel", "1"],
         lambda b: b.chip_load(0, short, channel=1)),
        ("chip out of range", ["chip", "read", "4", "1"], lambda b: b.chip_read(4, 1)),
        ("configuration id out of range", ["module", "load-resource", "70000"], lambda b: b.module_load(70000)),
    ]


def test_file_rules_are_the_consoles(board, machine, tmp_path):
    for label, args, call in file_cases(tmp_path):
        status, expected = console(machine, *args)
        with pytest.raises(kestrel.Error) as caught:
            call(board)
        assert caught.value.status == status == expected["status"], label
        assert str(caught.value) == expected["error"], label
        assert isinstance(caught.value, ValueError) == (status == 2), label
