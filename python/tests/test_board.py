"""The board: opening, info, words by address class, programs, the module's
errors against the console's."""
import os

import kestrel
import numpy as np
import pytest

from conftest import BIN, console

INTERNAL = 0x00080000      # internal memory past what a program load writes, through the 32-bit window
FPGA2_TEST = 0x60100080    # FPGA2's test register, on the 16-bit external bus
EMIF_GBLCTL = 0x01800000   # a DSP register, through the register view


def test_info_is_the_consoles_entry(board, machine):
    status, expected = console(machine, "info")
    assert status == 0
    assert board.info() == expected
    assert set(expected) == {"command", "boards", "board", "configuration", "fpga", "mezzanine", "moduleId",
                             "chips", "chipIds"}


@pytest.mark.parametrize("address, dtype", [(INTERNAL, np.uint32), (FPGA2_TEST, np.uint16),
                                            (EMIF_GBLCTL, np.uint32)])
def test_read_takes_the_width_of_the_address_class(board, address, dtype):
    values = board.read(address, 2)
    assert values.dtype == dtype and values.shape == (2,)


def test_written_words_read_back_in_their_width(board):
    assert board.write(INTERNAL, np.array([0xDEADBEEF, 1, 2, 0xFFFFFFFF], dtype=np.uint64)) == 4
    assert board.read(INTERNAL, 4).tolist() == [0xDEADBEEF, 1, 2, 0xFFFFFFFF]
    board.write(FPGA2_TEST, [0xA5C3])
    assert board.read(FPGA2_TEST)[0] == 0xA5C3
    board.write(INTERNAL + 16, 7)
    assert board.read(INTERNAL + 16)[0] == 7


# Refused before the board is touched: the words there stay as they were.
BAD_ARGUMENTS = [
    ("count zero", lambda b: b.read(INTERNAL, 0)),
    ("count too large", lambda b: b.read(INTERNAL, 0x40001)),
    ("negative address", lambda b: b.read(-4, 1)),
    ("address past 32 bits", lambda b: b.read(1 << 32, 1)),
    ("block wraps", lambda b: b.read(0xFFFFFFFC, 2)),
    ("block runs into the external bus", lambda b: b.write(0x5FFFFFFC, [1, 2])),
    ("16-bit value too large", lambda b: b.write(FPGA2_TEST, [0x10000])),
    ("negative value", lambda b: b.write(INTERNAL, [1, -1])),
    ("value past 32 bits", lambda b: b.write(INTERNAL, np.array([1, 1 << 40], dtype=np.uint64))),
    ("no values", lambda b: b.write(INTERNAL, [])),
    ("dma odd byte count", lambda b: b.dma_read(INTERNAL, 6)),
    ("dma no bytes", lambda b: b.dma_read(INTERNAL, 0)),
    ("dma write below the program", lambda b: b.dma_write(0x100, np.zeros(4, np.uint32))),
    ("dma write of half a word", lambda b: b.dma_write(INTERNAL, b"\x01\x02")),
    ("built-in program id too large", lambda b: b.load(0x10000)),
    ("unknown capture", lambda b: b.capture("dac")),
    ("unknown test", lambda b: b.test("fpga3")),
    ("test name as an option", lambda b: b.test("--loop")),
]


@pytest.mark.parametrize("case", BAD_ARGUMENTS, ids=[c[0] for c in BAD_ARGUMENTS])
def test_bad_arguments_raise_value_errors_and_touch_nothing(board, case):
    board.write(INTERNAL, [0x11111111, 0x22222222])
    with pytest.raises(ValueError) as caught:
        case[1](board)
    assert isinstance(caught.value, kestrel.UsageError) and caught.value.status == 2
    assert str(caught.value)
    assert board.read(INTERNAL, 2).tolist() == [0x11111111, 0x22222222]


BAD_TYPES = [
    ("float values", lambda b: b.write(INTERNAL, np.array([1.5]))),
    ("text values", lambda b: b.write(INTERNAL, ["1"])),
    ("two-dimensional values", lambda b: b.write(INTERNAL, np.zeros((2, 2), np.uint32))),
    ("address as text", lambda b: b.read("0x30000", 1)),
    ("strided dma data", lambda b: b.dma_write(INTERNAL, np.zeros(8, np.uint32)[::2])),
]


@pytest.mark.parametrize("case", BAD_TYPES, ids=[c[0] for c in BAD_TYPES])
def test_bad_types_raise_type_errors(board, case):
    with pytest.raises(TypeError):
        case[1](board)


def test_a_refusal_carries_the_consoles_message(board, machine):
    status, expected = console(machine, "read", "0x5FFFFFFE", "4")
    assert status == 2
    with pytest.raises(kestrel.UsageError) as caught:
        board.read(0x5FFFFFFE, 4)
    # The console names its arguments as typed; the message is the same text.
    assert str(caught.value) == expected["error"]


def test_dma_read_hands_its_own_buffer_to_numpy(board):
    pattern = np.arange(0x1000, dtype=np.uint32) * 0x01010101
    board.write(INTERNAL, pattern)
    data = board.dma_read(INTERNAL, pattern.nbytes)
    assert data.dtype == np.uint32 and not data.flags.owndata
    assert type(data.base).__name__ == "PyCapsule"
    assert np.array_equal(data, pattern)


def test_dma_write_lands_where_read_finds_it(board):
    block = np.arange(256, dtype=np.uint32) ^ 0x5A5A5A5A
    assert board.dma_write(INTERNAL + 0x1000, block) == 256
    assert np.array_equal(board.read(INTERNAL + 0x1000, 256), block)


def test_a_program_file_runs_and_counts(board):
    reply = board.load(os.path.join(BIN, "sample2.a0"), start=True)
    assert reply == {"command": "load", "file": os.path.join(BIN, "sample2.a0"), "started": True}
    board.wait(500)
    counted, raised, received, period = board.read(0x00010000, 4).tolist()
    assert counted >= 500 and raised >= 4 and received == 0 and period == 100
    board.reset()


def test_a_built_in_program_loads_by_id_and_an_unknown_one_is_named(board):
    assert board.load(203) == {"command": "load", "program": 203, "started": False}
    with pytest.raises(kestrel.BoardError) as caught:
        board.load(4242)
    assert "4242" in str(caught.value) and caught.value.status == 1


def test_a_file_that_is_no_program_is_refused_as_the_console_refuses_it(board, machine, tmp_path):
    bad = tmp_path / "bad.a0"
    bad.write_text("not a program\n")
    status, expected = console(machine, "load", str(bad))
    with pytest.raises(kestrel.UsageError) as caught:
        board.load(bad)
    assert status == 2 and str(caught.value) == expected["error"]


def test_one_session_a_board_and_a_closed_board_refuses(machine):
    with pytest.raises(kestrel.UsageError):
        kestrel.Board(0, sim=machine)
    with pytest.raises(kestrel.UsageError):
        kestrel.Board(0, sim="boards=2")
    with pytest.raises(kestrel.UsageError):
        kestrel.Board(16)


def test_a_board_that_is_not_there_raises_the_start_up_message(machine):
    status, expected = console(machine, "--board", "3", "info")
    with pytest.raises(kestrel.StartupError) as caught:
        kestrel.Board(3)
    assert status == 2 and str(caught.value) == expected["error"]
