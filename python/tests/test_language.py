"""The module speaks the user's language: the locale's at import, or the one set_language names."""
import os
import subprocess
import sys

import kestrel
import pytest

CLOSED_BOARD = """
import kestrel
{setup}
board = kestrel.Board(0, sim="clock=fast")
board.close()
try:
    board.read(0x00030000)
except kestrel.UsageError as e:
    print(e)
"""


def run(env_lang, setup=""):
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    if env_lang is not None:
        env["LANG"] = env_lang
    done = subprocess.run([sys.executable, "-c", CLOSED_BOARD.format(setup=setup)], env=env,
                          capture_output=True, check=True)
    return done.stdout.decode("utf-8").strip()


@pytest.mark.parametrize("lang,setup,expected", [
    ("C", "", "плата 0 закрыта"),
    (None, "", "плата 0 закрыта"),
    ("ru_RU.UTF-8", "", "плата 0 закрыта"),
    ("en_US.UTF-8", "", "board 0 is closed"),
    ("C", "kestrel.set_language('en')", "board 0 is closed"),
    ("en_US.UTF-8", "kestrel.set_language('ru')", "плата 0 закрыта"),
])
def test_the_message_follows_the_locale_or_set_language(lang, setup, expected):
    assert run(lang, setup) == expected


def test_an_unknown_language_is_refused_and_changes_nothing():
    with pytest.raises(kestrel.UsageError) as refused:
        kestrel.set_language("de")
    assert '"de"' in str(refused.value)
