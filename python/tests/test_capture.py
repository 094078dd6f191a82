"""Captures as arrays with their axes: the default simulated signals where
the pages show them."""
import kestrel
import numpy as np
import pytest

from conftest import console

ADC_CLOCK = 80e6


def peak(capture, channel):
    return capture.axis[int(np.argmax(capture.values[channel]))]


def test_adc_samples_with_their_time_axis(board):
    c = board.capture("adc")
    assert (c.kind, c.spectrum, c.unit, c.names) == ("adc", False, "s", ["A", "B", "C", "D"])
    assert c.values.shape == (4, 2048) and c.values.dtype == np.int16
    assert c.axis.shape == (2048,) and c.axis[1] == pytest.approx(1 / ADC_CLOCK)
    # Every input carries its tones: the samples swing well off zero.
    assert np.all(c.values.max(axis=1) > 1000)


def test_adc_spectrum_peaks_at_each_inputs_main_tone(board):
    c = board.capture("adc", spectrum=True)
    assert c.values.shape == (4, 1024) and c.unit == "Hz"
    assert c.axis[-1] == pytest.approx(ADC_CLOCK / 2 * 1023 / 1024)
    bin_width = ADC_CLOCK / 2 / 1024
    for channel, tone in enumerate([5e6, 13e6, 21e6, 29e6]):
        assert abs(peak(c, channel) - tone) <= bin_width, c.names[channel]


def test_ddc_outputs_of_configuration_211(board):
    board.module_load(211)
    samples = board.capture("ddc")
    assert samples.values.shape == (16, 1024) and samples.names[0] == "1" and samples.names[15] == "16"
    assert samples.axis[1] == pytest.approx(1 / 50e3)
    spectrum = board.capture("ddc", spectrum=True)
    assert spectrum.values.shape == (16, 1024)
    assert spectrum.axis[0] == pytest.approx(-25e3) and spectrum.axis[512] == 0
    # Each channel's band holds the 140 MHz pair: a peak well above its floor.
    assert np.all(spectrum.values.max(axis=1) - np.median(spectrum.values, axis=1) > 2000)


def test_capture_leaves_the_dsp_as_the_console_does(board, machine):
    board.capture("adc")
    # The console's capture holds the DSP in reset; so the DMA page's
    # program is loaded again for the next transfer, and reads are plain.
    assert board.info() == console(machine, "info")[1]
