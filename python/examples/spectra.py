#!/usr/bin/env python3
"""The ADC and DDC spectra of the simulated board's default signals, as the
signal pages show them, saved as one PNG.

    PYTHONPATH=build/release/bin python3 python/examples/spectra.py spectra.png
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import kestrel  # noqa: E402


def main(path):
    with kestrel.Board(0) as board:
        adc = board.capture("adc", spectrum=True)
        board.module_load(211)  # carriers 20.00-20.03 MHz, 50 kHz out: the 140 MHz pair in every band
        ddc = board.capture("ddc", spectrum=True)
    figure, (top, bottom) = plt.subplots(2, 1, figsize=(10, 8))
    for name, values in zip(adc.names, adc.values):
        top.plot(adc.axis / 1e6, values / 100, label=name, linewidth=0.8)
    top.set(title="ADC inputs", xlabel="MHz", ylabel="dB")
    top.legend(loc="upper right")
    for name, values in list(zip(ddc.names, ddc.values))[:4]:
        bottom.plot(ddc.axis / 1e3, values / 100, label=f"DDC {name}", linewidth=0.8)
    bottom.set(title="DDC outputs 1-4 of configuration 211 (about each carrier)", xlabel="kHz", ylabel="dB")
    bottom.legend(loc="upper right")
    figure.tight_layout()
    figure.savefig(path, dpi=100)
    print(f"{path}: ADC {adc.values.shape}, DDC {ddc.values.shape}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "spectra.png")
