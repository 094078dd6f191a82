"""The KESTREL-1 board, its VORNEX mezzanine and its hardware tests from Python.

The same core as the console program `kestrel`: the same start-up checks and
messages, address, count and file rules, JSON entries (as dicts), test engine
and reports. One simulated machine a process; one Board a board.
"""
import os
from typing import Any, NamedTuple, Optional, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, "os.PathLike[str]"]

TESTS: tuple[str, ...]
"""The hardware tests by the console's names; "all" is the full test run."""


def set_language(language: str) -> None:
    """The language of messages, tests' texts and reports: 'en' or 'ru'; '' the locale's (as at import)."""


class Error(Exception):
    """A failure with the program's message; status is the console's exit status."""
    status: int


class BoardError(Error):
    """The board did not do what was asked (status 1)."""


class UsageError(Error, ValueError):
    """A refused argument or input file (status 2), raised before the board is touched."""


class StartupError(Error):
    """The board cannot be set up (the monitor's start-up message), or the machine refused its description."""


class Capture(NamedTuple):
    """One block of every channel: values (int16, channels x points), axis (float64 per point)."""
    kind: str
    spectrum: bool
    values: npt.NDArray[np.int16]
    axis: npt.NDArray[np.float64]
    unit: str
    names: list[str]


class Board:
    """One board, opened the way the console opens it; a context manager."""

    def __init__(self, index: int = 0, sim: Optional[str] = None) -> None:
        """index 0-15; sim: the simulated machine (KESTREL_SIM syntax) instead of the variable."""
    @property
    def index(self) -> int: ...
    @property
    def closed(self) -> bool: ...
    def close(self) -> None:
        """Leaves and frees the board."""
    def __enter__(self) -> "Board": ...
    def __exit__(self, *args: Any) -> None: ...

    def info(self) -> dict[str, Any]:
        """The console's info entry: boards, board, configuration, fpga, mezzanine, moduleId, chips, chipIds."""
    def read(self, address: int, count: int = 1) -> Union[npt.NDArray[np.uint16], npt.NDArray[np.uint32]]:
        """count words by address class: uint16 on the external bus (0x6xxxxxxx), else uint32."""
    def write(self, address: int, values: Union[int, "npt.ArrayLike"]) -> int:
        """Writes integers from address (16-bit on the external bus); returns how many."""
    def load(self, program: Union[int, _Path], start: bool = False) -> dict[str, Any]:
        """A program file through the monitor's loader, or a built-in program by id."""
    def reset(self) -> dict[str, Any]:
        """Holds the DSP in reset."""
    def start(self) -> dict[str, Any]:
        """Sends the host interrupt."""
    def wait(self, ms: int) -> dict[str, Any]:
        """Pauses for ms milliseconds of machine time; Ctrl-C ends it."""

    def dma_read(self, address: int, nbytes: int) -> Union[npt.NDArray[np.uint16], npt.NDArray[np.uint32]]:
        """Bus-master DMA into a numpy array that owns the transfer's buffer (no copy)."""
    def dma_write(self, address: int, data: Any) -> int:
        """Bus-master DMA of a contiguous buffer from 0x00020000 up; returns the units written."""

    def chip_read(self, chip: int, register: int) -> int:
        """An ISL5216 register."""
    def chip_write(self, chip: int, register: int, value: int) -> dict[str, Any]:
        """Writes an ISL5216 register."""
    def chip_load(self, chip: int, file: _Path, channel: Optional[int] = None) -> dict[str, Any]:
        """A chip record (.isl), wr216 script (.bat) or channel record (.flt, with channel)."""
    def chip_save(self, chip: int, file: _Path, channel: Optional[int] = None) -> dict[str, Any]:
        """Saves a chip record (.isl) or channel record (.flt, with channel)."""
    def module_load(self, configuration: Union[int, _Path]) -> dict[str, Any]:
        """A module record (.vornex) or a built-in configuration by id (211), then the chips synchronised."""
    def module_save(self, file: _Path) -> dict[str, Any]:
        """Saves the module record (.vornex)."""

    def capture(self, kind: str, spectrum: bool = False) -> Capture:
        """kind "adc" or "ddc": one block of every channel, values or the page's spectrum values (0.01 dB)."""
    def test(self, *names: str, reports: Optional[_Path] = None) -> dict[str, Any]:
        """Hardware tests by name; the console's test entry. Ctrl-C stops the running one, then raises
        KeyboardInterrupt with the entry as its result."""
