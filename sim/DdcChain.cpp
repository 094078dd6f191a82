/*
 * Works out a DDC channel's signal path from the chip's registers without running it. The routing
 * word picks which channel's CIC feeds the channel, which other channels' filter programs run
 * before its own, and which channel's NCO sets its carrier. BuildDdcChain decodes that CIC, then
 * walks each filter program in order, turning each instruction into a stage whose output rate
 * feeds the next, and adds gain, output width and noise gain. Response multiplies the CIC response
 * by each stage's response at the frequency folded to that stage's input rate. A decoding failure
 * returns early with valid left false.
 */
#include "sim/DdcChain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/HalfBandMemory.h"

namespace sim {

namespace {
constexpr unsigned kInstructionSlots = 32, kMaxFilterInstructions = 11;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Routing bits of 0xF801.
constexpr uint32_t Bit(unsigned n) { return 1u << n; }

// Where a channel's filter takes its input: the CIC of channel `cic`, then the
// filter programs of the channels in `before`, in order.
struct Front {
  unsigned cic = 0;
  std::vector<unsigned> before;
};

// Copies the front and appends the channel, giving the path that ends after that channel's filter
// program.
Front OutputOf(const Front& front, unsigned channel) {
  Front f = front;
  f.before.push_back(channel);
  return f;
}

// Bit 10 joins channel 1 to channel 0's path, and bit 12 then feeds it channel 0's filter output
// rather than CIC 0. Bit 9 joins channel 2, with bit 13 putting channel 1's program first. Bit 8
// joins channel 3, trying bits 14, 15 and 13 in that order. For example, bits 9, 10 and 13 set
// with 12 clear give channel 2 {cic 0, before {1}}.
Front FilterInput(uint32_t routing, unsigned c) {
  const Front own{c, {}};
  const Front cic0{0, {}};
  const Front out0{0, {0}};
  auto ch1Fed = [&] { return routing & Bit(12) ? out0 : cic0; };
  auto ch1 = [&] { return routing & Bit(10) ? ch1Fed() : Front{1, {}}; };
  auto ch2 = [&] {
    if (!(routing & Bit(9))) return Front{2, {}};
    return routing & Bit(13) ? OutputOf(ch1(), 1) : ch1Fed();
  };
  switch (c) {
    case 1: return ch1();
    case 2: return ch2();
    case 3:
      if (!(routing & Bit(8))) return own;
      if (routing & Bit(14)) return OutputOf(ch2(), 2);
      if (routing & Bit(15)) return Front{2, {}};
      if (routing & Bit(13)) return OutputOf(ch1(), 1);
      return ch1Fed();
    default: return own;
  }
}

// The channel whose NCO the channel's carrier comes from.
unsigned NcoSource(uint32_t routing, unsigned c) {
  // Mirrors FilterInput but follows only the carrier, so bit 12 plays no part: taking another
  // channel's filter output still mixes with that channel's NCO.
  const unsigned one = routing & Bit(10) ? 0 : 1;
  const unsigned two = !(routing & Bit(9)) ? 2 : (routing & Bit(13) ? one : 0);
  switch (c) {
    case 1: return one;
    case 2: return two;
    case 3:
      if (!(routing & Bit(8))) return 3;
      if (routing & Bit(14)) return two;
      if (routing & Bit(15)) return 2;
      if (routing & Bit(13)) return one;
      return 0;
    default: return 0;
  }
}

// CIC order from register 0x04 bits 9-13; -1 for a code the chip does not know.
int CicOrder(uint32_t reg04) {
  // Each set low bit of the field lowers the order by one: code 7 (three ones) gives order 2, and
  // all five ones turn the CIC off.
  switch ((reg04 >> 9) & 0x1F) {
    case 0: return 5;
    case 1: return 4;
    case 3: return 3;
    case 7: return 2;
    case 15: return 1;
    case 31: return 0;
    default: return -1;
  }
}

// Stage kind length by the taps field (HBF 1-5); another count is taken as it is.
unsigned KindLength(unsigned taps) {
  // A taps field of 13 gives length 15, while an unlisted 10 becomes the odd length 11.
  static constexpr unsigned kTaps[] = {6, 9, 13, 18, 24}, kLength[] = {7, 11, 15, 19, 21};
  for (unsigned k = 0; k < 5; ++k)
    if (kTaps[k] == taps) return kLength[k];
  return taps | 1;
}

unsigned BufferWords(uint32_t w1) {
  const unsigned code = (w1 >> 10) & 7;
  return code == 0 ? 8 : 8u << code;
}

// A decimating low-pass of the kind's length stretched over the decimation:
// windowed sinc with its edge at the output's Nyquist frequency, unit gain at 0 Hz.
std::vector<double> LowpassTaps(unsigned length, unsigned decimation) {
  // Length 7 at decimation 2 gives half 3 (7 taps in all), and length 11 at decimation 4 gives
  // half 10 (21 taps). Only the centre and one side are kept.
  const unsigned half = (length - 1) * decimation / 4;  // taps each side of the centre
  const double cutoff = 0.5 / decimation;
  std::vector<double> taps(half + 1);
  double sum = 0;
  for (unsigned k = 0; k <= half; ++k) {
    const double x = k == 0 ? 2 * cutoff : std::sin(kTwoPi * cutoff * k) / (std::numbers::pi * k);
    const double window = 0.54 + 0.46 * std::cos(std::numbers::pi * k / (half + 1));
    taps[k] = x * window;
    // Off-centre taps count twice because each stands for both sides, so dividing by the sum sets
    // the 0 Hz gain to exactly 1.
    sum += k == 0 ? taps[k] : 2 * taps[k];
  }
  for (double& t : taps) t /= sum;
  return taps;
}

// Folds f into [-rate/2, rate/2): f = 70 at rate 100 gives -30.
double Wrap(double f, double rate) { return f - rate * std::floor(f / rate + 0.5); }

double CicResponse(double f, double clock, unsigned order, unsigned r) {
  // Order 0 means no CIC. Otherwise this is the r-sample moving sum normalised to 1 at 0 Hz, where
  // the guard takes the limit, and raised to the order; growth is carried by cicGain.
  if (order == 0) return 1.0;
  const double x = std::numbers::pi * Wrap(f, clock) / clock;
  const double s = std::sin(x);
  const double h = std::abs(s) < 1e-12 ? 1.0 : std::sin(x * r) / (r * s);
  return std::pow(h, order);
}

double StageResponse(const DdcChain::Stage& stage, double f) {
  switch (stage.kind) {
    case DdcChain::Stage::Kind::Lowpass: {
      double h = stage.taps[0];
      const double w = kTwoPi * f / stage.inRate;
      for (size_t k = 1; k < stage.taps.size(); ++k) h += 2 * stage.taps[k] * std::cos(w * static_cast<double>(k));
      return h;
    }
    case DdcChain::Stage::Kind::Resampler:
      // The resampler passes everything up to half the lower of its two rates. Interpolator and
      // PassThrough stages pass unchanged.
      return std::abs(Wrap(f, stage.inRate)) < 0.5 * std::min(stage.inRate, stage.outRate) ? 1.0 : 0.0;
    default:
      return 1.0;
  }
}

// Appends the stages of a channel's filter program, starting at `rate`;
// false when the program is one the chip cannot run.
bool AppendProgram(const uint32_t* control, const uint32_t* words, double* rate, std::vector<DdcChain::Stage>* out) {
  unsigned filters = 0, halfBandBuffers = 0;
  // Scans 31 of the 32 slots, four words each; running out of slots without an end instruction
  // fails.
  for (unsigned slot = 0; slot < kInstructionSlots - 1; ++slot) {
    const uint32_t w0 = words[4 * slot], w1 = words[4 * slot + 1];
    const uint32_t kind = w0 & 0x1FF;
    // Bit 8 marks a control instruction and bit 7 a filter instruction; 0x080 alone is the end,
    // valid only while the rate is positive.
    if (kind & 0x100) continue;        // control instruction
    if (!(kind & 0x80)) continue;      // no instruction
    if (kind == 0x080) return *rate > 0;  // the end
    if (++filters > kMaxFilterInstructions) return false;
    DdcChain::Stage stage;
    stage.inRate = *rate;
    const unsigned opcode = (w0 >> 9) & 0x3F;
    if (opcode >= 1 && opcode <= 4) {
      // Buffer words add up across this one program, and the running total must still fit the
      // half-band memory.
      halfBandBuffers += BufferWords(w1);
      if (!HalfBandBuffersFit(halfBandBuffers)) return false;
      const unsigned decimation = (w1 >> 13) & 0xFF;
      if (decimation == 0) return false;
      stage.kind = DdcChain::Stage::Kind::Lowpass;
      stage.taps = LowpassTaps(KindLength((w1 >> 21) & 0x3FF), decimation);
      *rate /= decimation;
    } else if (opcode == 8) {
      // T joins register 0x07 with the top 24 bits of 0x08. The new rate is T times the old over
      // 2^56, truncated, so T = 2^56 keeps the rate.
      const uint64_t t = (uint64_t{control[0x07]} << 24) | (control[0x08] >> 8);
      stage.kind = DdcChain::Stage::Kind::Resampler;
      *rate = std::trunc(static_cast<double>(t) * *rate / 0x1p56);
      if (*rate <= 0) return false;
    } else if (opcode == 9) {
      stage.kind = DdcChain::Stage::Kind::Interpolator;
      *rate *= 2;
    }
    // Any other opcode leaves a PassThrough stage at an unchanged rate.
    stage.outRate = *rate;
    out->push_back(std::move(stage));
  }
  return false;  // no end before the last slot
}

// Width of the I1 word on serial output 1 (registers 0x15, 0x16); the full
// 16 bits when no I1 word is set up.
unsigned OutputBits(const uint32_t* control) {
  // Bytes of 0x15 then 0x16 are checked, lowest first. The first byte whose low three bits are 1
  // is the I1 word; its bits 3-6 index the table, capped at 16. Byte 0x31 gives code 6, which is
  // 16 bits.
  static constexpr unsigned kWidth[] = {0, 4, 6, 8, 10, 12, 16, 20, 24, 32, 32, 16, 16, 16, 16, 16};
  for (unsigned i = 0; i < 7; ++i) {
    const uint32_t byte = (control[0x15 + i / 4] >> (8 * (i % 4))) & 0xFF;
    if ((byte & 7) == 1) return std::min(kWidth[(byte >> 3) & 0xF], 16u);
  }
  return 16;
}

double GainWordLinear(uint32_t word) {
  // Bits 0-11 give 1 + m/4096 and bits 12-15 count 6.02 dB steps: 0x2800 is 3.52 dB plus 12.04 dB,
  // about 6.0 linear.
  const double db = 20.0 * std::log10(1.0 + (word & 0xFFF) / 4096.0) + 6.02 * ((word >> 12) & 0xF);
  return std::pow(10.0, db / 20.0);
}

double MeanSquareResponse(const DdcChain& chain) {
  constexpr int kPoints = 2048;
  double sum = 0;
  for (int i = 0; i < kPoints; ++i) {
    // Uses the midpoints of 2048 equal bins spanning -clock/2 to clock/2.
    const double f = chain.clockHz * ((i + 0.5) / kPoints - 0.5);
    const double h = chain.Response(f);
    sum += h * h;
  }
  return sum / kPoints;
}
}  // namespace

double DdcChain::Response(double f) const {
  double h = cicGain * CicResponse(f, clockHz, cicOrder, cicDecimation);
  double rate = clockHz / cicDecimation;
  for (const Stage& stage : stages) {
    // Each stage sees f folded to its own input rate, starting at the CIC output rate. A zero gain
    // ends the product early.
    if (h == 0) break;
    h *= StageResponse(stage, Wrap(f, rate));
    rate = stage.outRate;
  }
  return h;
}

DdcChain BuildDdcChain(const DdcChipRegisters& chip, unsigned channel, double clockHz) {
  DdcChain chain;
  chain.clockHz = clockHz;
  // A disabled channel, an index past 3 or no clock gives the default chain, with valid false.
  if (channel > 3 || clockHz <= 0 || !(chip.routing & Bit(channel))) return chain;  // off
  Front front = FilterInput(chip.routing, channel);
  // The CIC registers are those of the front's CIC channel, which need not be this one.
  const uint32_t* cic = chip.channels[front.cic].control;
  const int order = CicOrder(cic[0x04]);
  if (order < 0) return chain;
  const uint32_t source = (cic[0x00] >> 13) & 7;
  chain.input = source < 4 ? static_cast<int>(source) : -1;
  chain.cicOrder = static_cast<unsigned>(order);
  // The register holds decimation less one, so 0 gives 1 and the range is 1 to 65536.
  chain.cicDecimation = (cic[0x02] & 0xFFFF) + 1;
  const int shift = static_cast<int>((cic[0x04] >> 14) & 0x3F);
  // For example, R 8 and order 5 give growth 2^15, and shift 30 scales that to a gain of 1.
  chain.cicGain = std::pow(static_cast<double>(chain.cicDecimation), order) * std::ldexp(1.0, shift - 45);
  const auto w = static_cast<int32_t>(chip.channels[NcoSource(chip.routing, channel)].control[0x05]);
  // W = 0 gives half the clock, truncated to whole hertz.
  chain.carrierHz = std::floor(w * -clockHz / 0x1p32) + std::trunc(clockHz / 2);

  double rate = clockHz / chain.cicDecimation;
  // The channel's own program runs last, after those of the front.
  front.before.push_back(channel);
  for (unsigned c : front.before)
    if (!AppendProgram(chip.channels[c].control, chip.channels[c].instructions, &rate, &chain.stages)) return chain;
  const uint32_t* own = chip.channels[channel].control;
  chain.outputRate = rate;
  // Gain and output width come from the channel's own registers, even when its CIC and NCO belong
  // to another channel.
  chain.gain = GainWordLinear(own[0x11] & 0xFFFF);
  chain.outputBits = OutputBits(own);
  chain.valid = true;
  // Computed last, because it sums Response over the finished CIC fields and stages.
  chain.noiseGain = MeanSquareResponse(chain);
  return chain;
}

}  // namespace sim
