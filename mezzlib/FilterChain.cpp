/*
 * Turns filtering page settings into a channel's filter program and registers, checks a chain
 * against the chip's limits, and reads settings back from stored words. Encoding first collects
 * the enabled half-band decimations, then writes 0x0C and 0x0A. It then lays out the program
 * through ProgramWriter: start, stages, resampler with an optional hand-over, interpolators, end,
 * and filler up to 32 slots. Each data buffer starts where the previous one ended. Decoding
 * collects the filter instructions and infers the chain from their opcodes in the same order.
 */
#include "mezzlib/FilterChain.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "common/HalfBandMemory.h"
#include "mezzlib/CodeTables.h"
#include "mezzlib/FIRInstruction.h"
#include "mezzlib/OutputCodec.h"
#include "mezzlib/SettingsCatalogue.h"

namespace vornex {
namespace {

struct HalfBandKind {
  uint32_t taps;
  uint32_t length;
};
// Taps and data length of each half-band kind, indexed by stageKind; decoding matches a stored tap
// count back to its index.
constexpr HalfBandKind kHalfBand[5] = {{6, 7}, {9, 11}, {13, 15}, {18, 19}, {24, 21}};
constexpr uint64_t kRatioOne = uint64_t{1} << 56;

// An index outside 0 to 4 falls back to the first kind.
const HalfBandKind& KindOf(int k) { return kHalfBand[k >= 0 && k < 5 ? k : 0]; }

// Decimations of the enabled stages, in order; a stage counts only when every
// stage before it is on.
std::vector<uint32_t> EnabledDecimations(const FilterChainSettings& s) {
  std::vector<uint32_t> d;
  // A stage that is off ends the list, so any later stage that is on is ignored.
  for (int n = 0; n < 3 && s.stageOn[n]; ++n) d.push_back(s.stageDecimation[n]);
  return d;
}

uint32_t ProductFrom(const std::vector<uint32_t>& d, size_t first) {
  uint32_t p = 1;
  for (size_t i = first; i < d.size(); ++i) p *= d[i];
  return p;
}

uint32_t TotalDecimation(const std::vector<uint32_t>& d) {
  // The product is cut to 10 bits, and a result of zero counts as 1. Example: 2 * 4 * 8 gives 64,
  // while 1024 gives 1.
  const uint32_t t = ProductFrom(d, 0) & 0x3FF;
  return t == 0 ? 1 : t;
}

// Rate at the resampler's input: the CIC output rate through the stages.
uint32_t ResamplerInputRate(const ChannelConfig& channel, uint32_t clock, const std::vector<uint32_t>& d) {
  // Zero decimations are skipped rather than divided by.
  uint32_t r = clock / ((channel.control[0x02] & 0xFFFF) + 1);
  for (uint32_t dn : d) {
    if (dn != 0) r /= dn;
  }
  return r;
}

// 2^56 / h, kept inside the 56 bits that registers 0x07 and 0x08 hold: a
// resampler clock equal to its input rate (h = 1) takes the largest ratio.
uint64_t ResamplerRatio(double h) {
  const double t = std::trunc(static_cast<double>(kRatioOne) / h);
  // A negative or NaN quotient gives 0. Example: h = 2 gives 2^55.
  if (!(t >= 0)) return 0;
  return t >= static_cast<double>(kRatioOne) ? kRatioOne - 1 : static_cast<uint64_t>(t);
}

// The category grows with the ratio of input rate to resampler clock, and it sets the resampler's
// buffer size and decimation field.
uint32_t ResamplerCategory(double h) { return h > 3.69 ? 3 : h > 2.46 ? 2 : h > 1.23 ? 1 : 0; }

std::optional<uint32_t> ParseDelay(const std::string& text) {
  uint32_t d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return d;
}

uint32_t InterpolatorFactor(const FilterChainSettings& s) {
  return s.interpolatorOn ? (s.interpolatorKind == 1 ? 4 : 2) : 1;
}

uint32_t FifoDelay(const FilterChainSettings& s, uint32_t clock) {
  // A typed delay that does not parse counts as 1.
  if (s.fifoDelay != kAutoDelayText) return ParseDelay(s.fifoDelay).value_or(1);
  if (!s.resamplerOn) return 1;
  const uint64_t f = static_cast<uint64_t>(s.resamplerClock) * InterpolatorFactor(s);
  // Example: a 96000000 Hz clock, a 1000000 Hz resampler clock and a single interpolator (factor
  // 2) give 192000000 / 6000000 = 32.
  return f == 0 ? 1 : static_cast<uint32_t>((2 * static_cast<uint64_t>(clock)) / (3 * f));
}

// Shift 0 writes nothing. Shifts 1 to 4 set enable bit 14 and store shift - 1 in bits 12 and 13,
// which DecodeFilterChain reverses.
uint32_t ShiftField(int s) { return s <= 0 ? 0 : 0x4000 | ((static_cast<uint32_t>(s - 1) & 3) << 12); }

uint32_t FilterCount(const FilterChainSettings& s) {
  // Counts one instruction per enabled stage, resampler and interpolator filter, plus the
  // hand-over when a resampler feeds an interpolator. An empty chain still has its pass-through
  // instruction.
  uint32_t b = static_cast<uint32_t>(EnabledDecimations(s).size()) + (s.resamplerOn ? 1 : 0);
  if (s.interpolatorOn) b += static_cast<uint32_t>(s.interpolatorKind == 1 ? 2 : 1);
  if (s.resamplerOn && s.interpolatorOn) ++b;
  return b == 0 ? 1 : b;
}

class ProgramWriter {
 public:
  ProgramWriter(ChannelConfig* channel, int filterCount, int path)
      : channel_(channel), filterCount_(filterCount), path_(path) {}

  // slot_ advances on every store. Start bakes the current slot into the instruction, so it must
  // come right before the Put of that same instruction.
  void Put(const CFIRInstruction& in) { in.Store(&channel_->instructions[4 * slot_++]); }
  // The start, hand-over, end and filler instructions go in as they are.
  void PutAsIs(const FIRTemplate& t) {
    CFIRInstruction in;
    in.Load(t.w);
    Put(in);
  }
  CFIRInstruction Start(const FIRTemplate& t) const {
    CFIRInstruction in;
    in.Initialise(t, slot_, filterCount_, path_);
    return in;
  }
  void Finish() {
    // Filler occupies every slot after the end instruction up to 32.
    PutAsIs(fir::kEnd);
    while (slot_ < fir::kSlots) PutAsIs(fir::kFiller);
  }

 private:
  ChannelConfig* channel_;
  int filterCount_;
  int path_;
  int slot_ = 0;
};

}  // namespace

uint32_t FilterBufferSize(uint32_t n) {
  for (uint32_t size = 16; size <= 256; size *= 2) {
    // Example: 15 gives 16, 16 gives 32, 300 gives 512.
    if (size > n) return size;
  }
  return 512;
}

bool CheckFilterChain(const ChipConfig& chip, int channel, uint32_t clock, const FilterChainSettings& s) {
  const ChannelConfig& ch = chip.channels[channel];
  const std::vector<uint32_t> d = EnabledDecimations(s);
  uint32_t memory = 0;
  for (size_t n = 0; n < d.size(); ++n) {
    // Decimations outside the spin range would wrap in the 8-bit field.
    if (!InRange(Setting::kFilterDecimation, d[n])) return false;
    // Each stage buffers the decimation product from that stage onward plus its kind's length.
    memory += FilterBufferSize(ProductFrom(d, n) + KindOf(s.stageKind[n]).length);
  }
  if (!HalfBandBuffersFit(memory)) return false;
  if (s.resamplerOn && s.resamplerClock == 0) return false;
  if (s.fifoDelay != kAutoDelayText) {
    const auto delay = ParseDelay(s.fifoDelay);
    if (delay && !InRange(Setting::kFifoDelay, *delay)) return false;
  }

  const uint32_t n = chip.globals[0x03] & 7;
  // The low three bits n of global 0x03 give a serial clock of clock / 2^(n-1). An n of 0 gives no
  // serial clock, so any nonzero rate fails the check.
  const uint64_t sclk = n >= 1 ? clock >> (n - 1) : 0;
  // The chain's output rate without resampling, doubled when an interpolator is on.
  const uint64_t rate = (clock / ((ch.control[0x02] & 0xFFFF) + 1)) / TotalDecimation(d) * (s.interpolatorOn ? 2 : 1);
  uint32_t widest = 0;
  for (int out = 0; out < 2; ++out) {
    uint32_t bits = 0;
    // Adds up the word widths of the seven list entries of each serial output; the wider output
    // sets the bits per sample.
    for (int i = 0; i < 7; ++i) bits += codes::kSerialWordWidth[SerialWordFromByte(SerialListByte(ch, out, i)).format];
    widest = std::max(widest, bits);
  }
  // Example: a 25000000 Hz serial clock with 32 bits per sample passes for rates up to 781250 Hz.
  return sclk >= rate * (widest <= 1 ? 1 : widest);
}

void EncodeFilterChain(ChannelConfig* channel, uint32_t clock, const FilterChainSettings& s) {
  uint32_t* r = channel->control;
  const std::vector<uint32_t> d = EnabledDecimations(s);
  const uint32_t t = TotalDecimation(d);
  // The total decimation is repeated in three 10-bit fields of 0x0C.
  r[0x0C] = t | (t << 10) | (t << 20);
  const uint32_t delay = FifoDelay(s, clock);
  // Only the low 15 bits change: the shift field, plus a delay of n stored as n - 1, or 0xFFF for
  // a delay of 0.
  r[0x0A] = (r[0x0A] & 0xFFFF8000) | ShiftField(s.resamplerShift) | (delay == 0 ? 0xFFF : (delay - 1) & 0xFFF);

  const int b = static_cast<int>(FilterCount(s));
  ProgramWriter program(channel, b, s.outputPath);
  program.PutAsIs(fir::kStart);
  // With nothing enabled, one pass-through instruction keeps the program from being empty, which
  // matches the minimum of 1 in FilterCount.
  if (d.empty() && !s.resamplerOn && !s.interpolatorOn) program.Put(program.Start(fir::kPassThrough));

  uint32_t base = 0;
  for (size_t n = 0; n < d.size(); ++n) {
    const HalfBandKind& kind = KindOf(s.stageKind[n]);
    CFIRInstruction in = program.Start(fir::kHalfBand);
    in.SetStage(fir::kOpHalfBand, kind.taps, kind.length);
    // g is the decimation product from this stage on. H is set only on the first two stages; it is
    // the product from the next stage on, or 0 on the last stage.
    const uint32_t g = ProductFrom(d, n);
    in.SetG(g);
    const uint32_t size = FilterBufferSize(g + kind.length);
    in.SetBuffer(base, size, d[n]);
    if (n < 2) in.SetH(n + 1 < d.size() ? ProductFrom(d, n + 1) : 0);
    program.Put(in);
    base += size;
  }

  if (s.resamplerOn) {
    // h is the resampler input rate divided by the resampler clock; it picks both the category and
    // the ratio.
    const double h = static_cast<double>(ResamplerInputRate(*channel, clock, d)) / s.resamplerClock;
    const uint32_t category = ResamplerCategory(h);
    const uint32_t size = category <= 1 ? 8 : 16;
    CFIRInstruction in = program.Start(fir::kResampler);
    in.SetBuffer(base, size, category);
    program.Put(in);
    base += size;
    // Without an interpolator the program ends right after the resampler, where
    // its next field points.
    if (s.interpolatorOn) program.PutAsIs(fir::kResamplerHandOver);
    const uint64_t ratio = ResamplerRatio(h);
    // The 56-bit ratio is split into its top 32 bits in 0x07 and its low 24 bits, shifted up 8, in
    // 0x08.
    r[0x07] = static_cast<uint32_t>(ratio >> 24);
    r[0x08] = static_cast<uint32_t>(ratio) << 8;
  }

  if (s.interpolatorOn) {
    for (int i = 0; i <= (s.interpolatorKind == 1 ? 1 : 0); ++i) {
      CFIRInstruction in = program.Start(i == 0 ? fir::kInterpolator1 : fir::kInterpolator2);
      // Each interpolator gets a 16-word buffer and a decimation of 1.
      in.SetBuffer(base, 16, 1);
      program.Put(in);
      base += 16;
    }
  }
  program.Finish();
}

FilterChainSettings DecodeFilterChain(const ChannelConfig& channel, uint32_t clock) {
  const uint32_t* r = channel.control;
  FilterChainSettings s;
  s.resamplerShift = (r[0x0A] >> 14) & 1 ? static_cast<int>((r[0x0A] >> 12) & 3) + 1 : 0;

  std::vector<CFIRInstruction> filters;
  // Gathers at most 11 filter instructions found before an end instruction within slots 0 to 30.
  for (int slot = 0; slot < fir::kSlots - 1 && filters.size() < 11; ++slot) {
    CFIRInstruction in;
    in.Load(&channel.instructions[4 * slot]);
    if (in.GetType() == CFIRInstruction::kEnd) break;
    if (in.GetType() == CFIRInstruction::kFilter) filters.push_back(in);
  }
  // A stored path of 0 reads back as -1.
  if (!filters.empty()) s.outputPath = static_cast<int>(filters.back().OutputPath()) - 1;
  const bool passThrough = filters.size() == 1 && filters[0].Opcode() == fir::kOpPassThrough &&
                           filters[0].Decimation() == 1;
  // An empty program, 11 filters, or a lone pass-through with decimation 1 keep the default
  // settings apart from shift and path.
  if (filters.empty() || filters.size() == 11 || passThrough) return s;

  size_t i = 0;
  for (; i < filters.size() && i < 3 && filters[i].Opcode() == fir::kOpHalfBand; ++i) {
    s.stageOn[i] = true;
    s.stageDecimation[i] = filters[i].Decimation();
    for (int k = 0; k < 5; ++k) {
      // An unmatched tap count leaves kind 0; if several kinds match, the last one wins.
      if (kHalfBand[k].taps == filters[i].Taps()) s.stageKind[i] = k;
    }
  }
  if (i < filters.size() && filters[i].Opcode() == fir::kOpResampler) {
    s.resamplerOn = true;
    ++i;
  }
  int interpolators = 0;
  for (; i < filters.size() && filters[i].Opcode() == fir::kOpInterpolator; ++i) ++interpolators;
  if (interpolators > 0) {
    s.interpolatorOn = true;
    // More than two interpolators read back as "IBF1+IBF2".
    s.interpolatorKind = std::min(interpolators, 2) - 1;
  }
  const uint64_t ratio = (static_cast<uint64_t>(r[0x07]) << 24) | (r[0x08] >> 8);
  const uint32_t rate = ResamplerInputRate(channel, clock, EnabledDecimations(s));
  // Inverts ResamplerRatio as rate * ratio / 2^56 in 128-bit arithmetic. The clock is computed
  // whether or not a resampler was found.
  s.resamplerClock = static_cast<uint32_t>((static_cast<unsigned __int128>(rate) * ratio) >> 56);
  return s;
}

}  // namespace vornex
