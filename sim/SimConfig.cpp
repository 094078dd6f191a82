/*
 * Parses the KESTREL_SIM text into a MachineConfig and supplies each board's default ADC signals.
 * ParseMachineConfig splits the text on ';', trims each item, cuts it at its first '=' and passes
 * key and value to a Parser. The Parser's Pair rejects repeated or unknown keys and dispatches to
 * a handler that checks the value and writes it into the parser's config. The first failure stops
 * parsing and returns the parser's message. Only after every item has passed is the no_mezzanine
 * fault applied and the config copied out.
 */
#include "sim/SimConfig.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include "sim/Board.h"

namespace sim {

// Something on every signal page, over a noise floor near -80 dB: a tone of
// its own per channel in the ADC page's 0-40 MHz; two tones by 140 MHz that
// fold to 20.005 and 20.025 MHz at 80 MHz, so they show on the 140 MHz ADC
// page and in the +-25 kHz band of every DDC channel of the built-in mezzanine
// configuration (carriers 20.00-20.03 MHz); on B-D a tone by 70 MHz for the
// 92 MHz clock's page. Together they stay inside the ADC oscilloscope's
// +-10,000 (0.305 of full scale): at most 0.28 plus the noise's peaks.
std::array<ChannelSignal, 4> BoardConfig::DefaultSignals() {
  constexpr Tone kNear140a{139.995e6, 0.05}, kNear140b{139.975e6, 0.05};
  // Peak() adds three deviations of this, 0.003, on top of the tones.
  constexpr double kNoise = 0.001;
  return {ChannelSignal{{{5.0e6, 0.15}, kNear140a, kNear140b}, kNoise},
          ChannelSignal{{{13.0e6, 0.15}, kNear140a, kNear140b, {70.5e6, 0.03}}, kNoise},
          ChannelSignal{{{21.0e6, 0.15}, kNear140a, kNear140b, {71.0e6, 0.03}}, kNoise},
          ChannelSignal{{{29.0e6, 0.15}, kNear140a, kNear140b, {71.5e6, 0.03}}, kNoise}};
}

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The <= lets a trailing separator give a final empty part, and empty text gives one empty part:
  // "a,,b," gives a, empty, b, empty. Each caller decides what an empty part means.
  while (start <= text.size()) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Only spaces and tabs are stripped.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Decimal, or hexadecimal with 0x; the whole text must be the number.
bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t* out) {
  int base = 10;
  // The prefix counts only when something follows it, so "0x" alone is read as decimal and fails
  // on the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars rejects a sign for an unsigned type and reports overflow through ec. The end check
  // rejects trailing text such as "12abc".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) return false;
  *out = value;
  return true;
}

// A plain decimal number (no hex floats, no inf or nan) from 0 to max.
bool ParseDouble(std::string_view text, double max, double* out) {
  double value = 0;
  // The general format accepts both fixed and exponent forms, such as 139.995e6. inf and nan parse
  // but fail the finiteness test.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0 ||
      value > max)
    return false;
  *out = value;
  return true;
}

// Tones up to 1 GHz (the ADC's input folds anything above its clock back),
// amplitudes and noise as fractions of full scale.
constexpr double kMaxToneHz = 1.0e9;
constexpr double kFullScale = 1.0;

// Holds the config being built, the first error, and every key met so far.
struct Parser {
  MachineConfig config;
  std::string error;
  std::set<std::string> seen;

  // Returns false so a handler can simply return Fail(...).
  bool Fail(std::string_view key, std::string_view value, std::string_view expected) {
    error = "KESTREL_SIM: bad value '" + std::string(value) + "' for key '" + std::string(key) + "' (expected " +
            std::string(expected) + ")";
    return false;
  }

  template <typename T>
  bool Number(std::string_view key, std::string_view value, uint64_t min, uint64_t max, T* out,
              std::string_view expected) {
    uint64_t v = 0;
    // min and max are inclusive and are checked before the narrowing cast, so T only has to hold
    // max: vendor's 0xFFFF fits uint16_t.
    if (!ParseUnsigned(value, max, &v) || v < min) return Fail(key, value, expected);
    *out = static_cast<T>(v);
    return true;
  }

  bool Chips(std::string_view value) {
    BoardConfig& b = config.board;
    // "none" removes the mezzanine, while a number keeps it, so chips=0 means a mezzanine with no
    // chips.
    if (value == "none") {
      b.mezzanine = false;
      b.chips = 0;
      return true;
    }
    b.mezzanine = true;
    return Number("chips", value, 0, 4, &b.chips, "0-4 or none");
  }

  bool Fpga(std::string_view value) {
    // Only the exact lowercase words are accepted.
    if (value != "blank" && value != "loaded") return Fail("fpga", value, "blank or loaded");
    config.board.fpgaLoaded = value == "loaded";
    return true;
  }

  bool Clock(std::string_view value) {
    if (value != "real" && value != "fast") return Fail("clock", value, "real or fast");
    config.fastClock = value == "fast";
    return true;
  }

  // memory: base and size of the memory the fault names.
  bool BadWordFault(std::string_view value, const std::vector<std::string_view>& args,
                    std::pair<uint64_t, uint64_t> memory, std::vector<BadWord>* list) {
    BadWord word;
    uint64_t v = 0;
    // args[0] is the fault name, so there are two or three parts: name, address and an optional
    // mask.
    if (args.size() < 2 || args.size() > 3 || !ParseUnsigned(args[1], 0xFFFFFFFF, &v) || (v & 3))
      return Fail("faults", value, "name:address[:mask] with a word-aligned address");
    // The address is checked as an offset from the base, so base + size is never formed; valid
    // addresses run from base to base + size - 1.
    if (v < memory.first || v - memory.first >= memory.second)
      return Fail("faults", value, "an address inside the memory the fault names");
    word.address = static_cast<uint32_t>(v);
    if (args.size() == 3) {
      // Without a mask, BadWord's default xorMask stays. Each occurrence appends another word.
      if (!ParseUnsigned(args[2], 0xFFFFFFFF, &v) || v == 0) return Fail("faults", value, "a nonzero mask");
      word.xorMask = static_cast<uint32_t>(v);
    }
    list->push_back(word);
    return true;
  }

  bool DroppedBitFault(std::string_view value, const std::vector<std::string_view>& args,
                       std::vector<DroppedBit>* list) {
    uint64_t chip = 0, address = 0, bit = 0;
    // Exactly four parts are needed; ParseUnsigned's max bounds the chip, register address and
    // bit.
    if (args.size() != 4 || !ParseUnsigned(args[1], 3, &chip) || !ParseUnsigned(args[2], 0xFFFF, &address) ||
        !ParseUnsigned(args[3], 31, &bit))
      return Fail("faults", value, "isl_register_drop:<chip 0-3>:<register>:<bit 0-31>");
    list->push_back(DroppedBit{static_cast<unsigned>(chip), static_cast<uint32_t>(address), static_cast<unsigned>(bit)});
    return true;
  }

  bool CountFault(std::string_view value, const std::vector<std::string_view>& args,
                  std::optional<uint32_t>* out) {
    uint64_t v = 0;
    // A count of 0 is accepted.
    if (args.size() != 2 || !ParseUnsigned(args[1], 0xFFFFFFFF, &v)) return Fail("faults", value, "name:count");
    *out = static_cast<uint32_t>(v);
    return true;
  }

  bool Flag(std::string_view value, const std::vector<std::string_view>& args, bool* out) {
    // Only the bare fault name is allowed; any argument fails.
    if (args.size() != 1) return Fail("faults", value, "no argument");
    *out = true;
    return true;
  }

  bool Fault(std::string_view value) {
    // Split always returns at least one part, so args[0] exists even for an empty value.
    const auto args = Split(value, ':');
    Faults& f = config.board.faults;
    const std::string_view name = args[0];
    if (name == "emifb_stuck_line") {
      uint64_t bit = 0, level = 0;
      if (args.size() != 3 || !ParseUnsigned(args[1], 15, &bit) || !ParseUnsigned(args[2], 1, &level))
        return Fail("faults", value, "emifb_stuck_line:<line 0-15>:<0|1>");
      // A single-valued fault given twice keeps the later value, while the list faults accumulate.
      f.emifbStuckLine = StuckLine{static_cast<unsigned>(bit), level != 0};
      return true;
    }
    if (name == "iram_bad_word") return BadWordFault(value, args, {0, Board::kInternalMemorySize}, &f.internalBadWords);
    if (name == "sdram_bad_word")
      return BadWordFault(value, args, {Board::kSdramBase, Board::kSdramSize}, &f.sdramBadWords);
    if (name == "isl_register_drop") return DroppedBitFault(value, args, &f.chipDroppedBits);
    if (name == "fifo_drop") return CountFault(value, args, &f.fifoDropAfter);
    if (name == "fifo_repeat") return CountFault(value, args, &f.fifoRepeatAfter);
    if (name == "fifo_never_ready") return Flag(value, args, &f.fifoNeverReady);
    if (name == "fpga_done_stuck_high") return Flag(value, args, &f.fpgaDoneStuckHigh);
    if (name == "fpga_status_never_rises") return Flag(value, args, &f.fpgaStatusNeverRises);
    if (name == "dsp_no_host_interrupt") return Flag(value, args, &f.dspNoHostInterrupt);
    if (name == "no_mezzanine") return Flag(value, args, &f.noMezzanine);
    if (name == "ddc_fifo_drop") return CountFault(value, args, &f.ddcFifoDropAfter);
    if (name == "ddc_channel_late") {
      uint64_t channel = 0, samples = 0;
      if (args.size() != 3 || !ParseUnsigned(args[1], 15, &channel) || !ParseUnsigned(args[2], 0xFFFF, &samples) ||
          samples == 0)
        return Fail("faults", value, "ddc_channel_late:<channel 0-15>:<samples 1-65535>");
      f.ddcChannelLate = LateChannel{static_cast<unsigned>(channel), static_cast<uint32_t>(samples)};
      return true;
    }
    if (name == "edma_never_completes") {
      uint64_t channel = 0;
      if (args.size() != 2 || !ParseUnsigned(args[1], 63, &channel))
        return Fail("faults", value, "edma_never_completes:<channel 0-63>");
      f.edmaNeverCompletes = static_cast<unsigned>(channel);
      return true;
    }
    if (name == "dsp_program_stall") {
      uint64_t program = 0, command = 0;
      // Any 16-bit program number parses, but only 200 and 206 pass; the command may be any 32-bit
      // value.
      if (args.size() < 2 || args.size() > 3 || !ParseUnsigned(args[1], 0xFFFF, &program) ||
          (program != 200 && program != 206) || (args.size() == 3 && !ParseUnsigned(args[2], 0xFFFFFFFF, &command)))
        return Fail("faults", value, "dsp_program_stall:<200|206>[:<command>]");
      // The stall is set without a command first and the command added when given, so
      // dsp_program_stall:200 stalls every run.
      f.programStall = ProgramStall{static_cast<uint32_t>(program), std::nullopt};
      if (args.size() == 3) f.programStall->command = static_cast<uint32_t>(command);
      return true;
    }
    if (name == "signal_program_error") return Flag(value, args, &f.signalProgramError);
    if (name == "ddc_stuck") {
      uint64_t chip = 0, channel = 0;
      if (args.size() != 3 || !ParseUnsigned(args[1], 3, &chip) || !ParseUnsigned(args[2], 3, &channel))
        return Fail("faults", value, "ddc_stuck:<chip 0-3>:<channel 0-3>");
      f.ddcStuck = DdcChannelRef{static_cast<unsigned>(chip), static_cast<unsigned>(channel)};
      return true;
    }
    return Fail("faults", value, "a known fault name");
  }

  bool FaultList(std::string_view value) {
    for (std::string_view item : Split(value, ',')) {
      item = Trim(item);
      // A failing Fault has already set its own message. Only an empty item, as in "a,,b", leaves
      // error empty and gets the generic message.
      if (item.empty() || !Fault(item)) return error.empty() ? Fail("faults", value, "a fault list") : false;
    }
    return true;
  }

  // channel:tone:frequency:amplitude or channel:noise:deviation, comma separated
  bool Signal(std::string_view value) {
    auto& signals = config.board.signals;
    std::array<bool, 4> cleared{};
    for (std::string_view item : Split(value, ',')) {
      const auto args = Split(Trim(item), ':');
      // An empty item trims to one empty part and fails here.
      if (args.empty() || args[0].size() != 1 || args[0][0] < 'A' || args[0][0] > 'D')
        return Fail("signal", item, "a channel A-D");
      const size_t ch = static_cast<size_t>(args[0][0] - 'A');
      // The first item naming a channel empties that channel's default signal, so a named channel
      // replaces its defaults while the others keep theirs. For example,
      // "A:tone:1e6:0.5,A:noise:0.01" leaves A with one tone and that noise, and B-D unchanged.
      if (!cleared[ch]) signals[ch] = ChannelSignal{};
      cleared[ch] = true;
      double a = 0, b = 0;
      if (args.size() == 4 && args[1] == "tone" && ParseDouble(args[2], kMaxToneHz, &a) &&
          ParseDouble(args[3], kFullScale, &b)) {
        signals[ch].tones.push_back(Tone{a, b});
      } else if (args.size() == 3 && args[1] == "noise" && ParseDouble(args[2], kFullScale, &a)) {
        // A second noise item for the same channel overwrites the first.
        signals[ch].noise = a;
      } else {
        return Fail("signal", item,
                    "<A-D>:tone:<Hz 0-1e9>:<amplitude 0-1> or <A-D>:noise:<deviation 0-1>, plain decimal numbers");
      }
    }
    return true;
  }

  bool Pair(std::string_view key, std::string_view value) {
    BoardConfig& b = config.board;
    // A key given twice would leave the reader guessing which one holds.
    if (!seen.insert(std::string(key)).second) {
      error = "KESTREL_SIM: key '" + std::string(key) + "' given twice";
      return false;
    }
    if (key == "boards") return Number(key, value, 1, 16, &config.boards, "1-16");
    if (key == "config") return Number(key, value, 1, 2, &b.configuration, "1 or 2");
    if (key == "chips") return Chips(value);
    if (key == "vendor") return Number(key, value, 0, 0xFFFF, &b.vendor, "a 16-bit number");
    if (key == "device") return Number(key, value, 0, 0xFFFF, &b.device, "a 16-bit number");
    if (key == "fpga") return Fpga(value);
    // An empty value means no faults.
    if (key == "faults") return value.empty() || FaultList(value);
    if (key == "signal") return Signal(value);
    if (key == "clock") return Clock(value);
    error = "KESTREL_SIM: unknown key '" + std::string(key) +
            "' (known: boards, config, chips, vendor, device, fpga, faults, signal, clock)";
    return false;
  }
};

}  // namespace

bool ParseMachineConfig(std::string_view text, MachineConfig* out, std::string* error) {
  Parser parser;
  for (std::string_view item : Split(text, ';')) {
    item = Trim(item);
    // Empty items, as from ";;" or a trailing ';', are skipped.
    if (item.empty()) continue;
    // The item is cut at its first '=', so any further '=' stays in the value, where no handler
    // accepts it. An item starting with '=' gives an empty key, which is reported as unknown.
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      *error = "KESTREL_SIM: '" + std::string(item) + "' is not key=value";
      return false;
    }
    if (!parser.Pair(Trim(item.substr(0, eq)), Trim(item.substr(eq + 1)))) {
      *error = parser.error;
      return false;
    }
  }
  // This is applied after every pair, so it holds whatever the order of chips and faults; the chip
  // count is left as parsed.
  if (parser.config.board.faults.noMezzanine) parser.config.board.mezzanine = false;
  *out = parser.config;
  return true;
}

}  // namespace sim
