#pragma once
// Frequencies a channel page shows, derived from the stored registers: the CIC
// output rate, the carrier of the NCO that feeds the channel, and the output
// sample rate after the filter program.

#include <cstdint>
#include <optional>

#include "mezzlib/vornex.h"

namespace vornex {

// Where a channel's filter takes its samples from, by the routing register 0xF801.
struct FilterInput {
  enum Kind { kOwnCic, kCicOf, kOutputOf } kind;
  int channel;  // the feeding channel for kCicOf and kOutputOf
};

FilterInput FilterInputOf(uint32_t routing, int channel);
int NcoSourceOf(uint32_t routing, int channel);

uint32_t CicOutputRate(const ChannelConfig& channel, uint32_t clock);
int64_t CarrierFrequency(const ChipConfig& chip, int channel, uint32_t clock);

// Walks the filter program from the given input rate. Empty when the program
// has no end instruction within its first 31 slots.
std::optional<uint32_t> WalkProgramRate(const ChannelConfig& channel, uint32_t inputRate);

// The filter input rate of a channel; outputRates holds the rates already
// derived for the chip's channels (earlier channels feed later ones only).
uint32_t FilterInputRate(const ChipConfig& chip, int channel, uint32_t clock, const uint32_t outputRates[4]);

}  // namespace vornex
