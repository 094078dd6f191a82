/*
 * Routes each DSP bus access by address to a peripheral register block, internal memory or SDRAM,
 * the 16-bit EMIFB devices, or an all-ones fill. Read and Write first align the address down to
 * the access width, then try in order the register space, RAM through Ram (the whole access must
 * fit, and SDRAM must be ready), unready SDRAM, and the EMIFB windows. On EMIFB, a word access
 * becomes two half-word transfers, low half first, and each transfer passes through DataLines.
 * Block transfers go straight to RAM when the range fits and is not fixed; otherwise they become
 * word accesses followed by byte accesses.
 */
#include "sim/AddressDecoder.h"

namespace sim {

namespace {
uint32_t AllOnes(bus::Width width) {
  // Word is special-cased because shifting 1u by 32 is undefined; Half gives (1 << 16) - 1 =
  // 0xFFFF and Byte gives 0xFF.
  return width == bus::Width::Word ? 0xFFFFFFFFu : (1u << (8 * static_cast<unsigned>(width))) - 1;
}
// What an SDRAM that has not been set up returns: noise that depends on the address.
uint32_t Meaningless(uint32_t address) {
  uint32_t x = address * 0x9E3779B1u;
  return x ^ (x >> 15) ^ 0xA5A5A5A5u;
}
}  // namespace

// RAM that holds the whole range and answers now, or nullptr.
RamRegion* AddressDecoder::Ram(uint32_t address, size_t length) const {
  for (RamRegion* ram : {parts_.internal, parts_.sdram}) {
    // The whole access must fit inside one region: a 4-byte access at the last two bytes of
    // internal memory is skipped here.
    if (!ram || !ram->Contains(address) || address - ram->Base() + length > ram->Size()) continue;
    // SDRAM that is not ready yields nullptr at once, so Read answers with noise and Write drops
    // the value.
    if (ram == parts_.sdram && !parts_.emifA->SdramReady()) return nullptr;
    return ram;
  }
  return nullptr;
}

uint16_t AddressDecoder::DataLines(uint16_t value) const {
  if (!parts_.stuckLine) return value;
  // A stuck line forces one bit to its level: bit 3 stuck low turns 0x00FF into 0x00F7.
  const uint16_t bit = static_cast<uint16_t>(1u << parts_.stuckLine->bit);
  return parts_.stuckLine->level ? (value | bit) : (value & ~bit);
}

uint16_t AddressDecoder::EmifbRead(uint32_t address) {
  // Addresses from kFpga2End up to kFifoBase match no branch and read 0xFFFF.
  uint32_t value = 0xFFFF;  // nobody drives the bus
  if (address >= kFifoBase) {
    // Each read pops one FIFO entry, so a word read pops two; before configuration nothing is
    // popped.
    if (parts_.configurator->Configured()) value = parts_.fifo->Pop();
  } else if (address < kFpga2Base) {
    if (!parts_.fpga1->Read(address - kFpga1Base, bus::Width::Half, &value)) value = 0xFFFF;
  } else if (address < kFpga2End) {
    if (!parts_.mezzanine->Read(address - kFpga2Base, bus::Width::Half, &value)) value = 0xFFFF;
  }
  return DataLines(static_cast<uint16_t>(value));
}

void AddressDecoder::EmifbWrite(uint32_t address, bus::Width width, uint32_t value) {
  // An odd byte address rides the upper eight data lines: byte 0x12 at an odd address becomes
  // 0x1200 before DataLines and is shifted back afterwards.
  const uint32_t lane = (address & 1) * 8;
  const uint32_t onLines = static_cast<uint32_t>(DataLines(static_cast<uint16_t>(value << lane))) >> lane;
  if (address >= kFifoBase) return;  // the read port takes no writes
  if (address < kFpga2Base)
    parts_.fpga1->Write(address - kFpga1Base, width, onLines);
  else if (address < kFpga2End)
    parts_.mezzanine->Write(address - kFpga2Base, width, onLines);
}

// Registers first: they carry the hot paths (pin control, FIFO polling). The
// buses ignore the address bits below the access width.
uint32_t AddressDecoder::Read(uint32_t address, bus::Width width) {
  address &= ~(static_cast<uint32_t>(width) - 1);
  // Unsigned wrap-around lets one compare test both bounds: addresses below kRegistersBase become
  // huge offsets.
  if (address - kRegistersBase < kRegistersEnd - kRegistersBase) {
    const uint32_t offset = address - kRegistersBase;
    // Each 256 KB block has one slot; the offset is below 0x800000, so the index stays under 32.
    Peripheral* p = parts_.peripherals[offset >> kPeripheralShift];
    uint32_t value = 0;
    if (p && p->Read(offset & ((1u << kPeripheralShift) - 1), width, &value)) return value;
    return AllOnes(width);
  }
  if (RamRegion* ram = Ram(address, static_cast<size_t>(width))) return ram->Read(address - ram->Base(), width);
  // SDRAM that is in range but not ready reads as address-dependent noise, cut to the access
  // width.
  if (parts_.sdram && parts_.sdram->Contains(address)) return Meaningless(address) & AllOnes(width);
  if (address >= kFpga1Base && address < kCe1End) {
    // The low half comes from address and the high half from address + 2, read in that order.
    if (width == bus::Width::Word) return EmifbRead(address) | uint32_t(EmifbRead(address + 2)) << 16;
    const uint16_t half = EmifbRead(address & ~1u);
    // A byte read fetches the aligned half and takes its upper byte when the address is odd.
    return width == bus::Width::Half ? half : (half >> ((address & 1) * 8)) & 0xFF;
  }
  return AllOnes(width);
}

void AddressDecoder::Write(uint32_t address, bus::Width width, uint32_t value) {
  address &= ~(static_cast<uint32_t>(width) - 1);
  if (address - kRegistersBase < kRegistersEnd - kRegistersBase) return WriteRegister(address - kRegistersBase, width, value);
  // A write to SDRAM that is not ready falls through every branch and is dropped.
  if (RamRegion* ram = Ram(address, static_cast<size_t>(width))) return ram->Write(address - ram->Base(), width, value);
  if (address >= kFpga1Base && address < kCe1End) {
    if (width == bus::Width::Word) {
      EmifbWrite(address, bus::Width::Half, value & 0xFFFF);
      EmifbWrite(address + 2, bus::Width::Half, value >> 16);
    } else {
      EmifbWrite(address, width, value);
    }
  }
}

void AddressDecoder::ReadBlock(uint32_t address, void* destination, size_t length, bool fixed) {
  auto* out = static_cast<unsigned char*>(destination);
  // A fixed access hits the same address every time, as for a FIFO port, so it never takes the RAM
  // fast path.
  if (RamRegion* ram = Ram(address, length); ram && !fixed) return ram->ReadBlock(address - ram->Base(), out, length);
  size_t done = 0;
  for (; done + 4 <= length; done += 4) {
    const uint32_t word = Read(fixed ? address : address + static_cast<uint32_t>(done), bus::Width::Word);
    // Bytes are stored little-endian: the low byte of each word goes first.
    for (int i = 0; i < 4; ++i) out[done + i] = static_cast<unsigned char>(word >> (8 * i));
  }
  // The trailing one to three bytes go as byte accesses.
  for (; done < length; ++done)
    out[done] = static_cast<unsigned char>(Read(fixed ? address : address + static_cast<uint32_t>(done), bus::Width::Byte));
}

void AddressDecoder::WriteBlock(uint32_t address, const void* source, size_t length, bool fixed) {
  const auto* in = static_cast<const unsigned char*>(source);
  if (RamRegion* ram = Ram(address, length); ram && !fixed) return ram->WriteBlock(address - ram->Base(), in, length);
  size_t done = 0;
  for (; done + 4 <= length; done += 4) {
    // The top byte is widened before the 24-bit shift so it cannot move into int's sign bit.
    const uint32_t word = in[done] | in[done + 1] << 8 | in[done + 2] << 16 | uint32_t(in[done + 3]) << 24;
    Write(fixed ? address : address + static_cast<uint32_t>(done), bus::Width::Word, word);
  }
  for (; done < length; ++done)
    Write(fixed ? address : address + static_cast<uint32_t>(done), bus::Width::Byte, in[done]);
}

}  // namespace sim
