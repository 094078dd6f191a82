#pragma once
// The TMS320C6416 registers the host side touches, as the host sees them: the
// peripheral blocks at their DSP addresses, each register by its offset in its
// block, and the bit fields the host reads or writes. The driver and the board
// library take every register address and bit from here; the board model
// declares the same registers in its own tables, and a test holds the two
// together.

#include <cstdint>

namespace c6416 {

// Peripheral blocks (DSP byte addresses).
inline constexpr uint32_t kEmifABase = 0x01800000, kMcbsp0Base = 0x018C0000, kMcbsp1Base = 0x01900000,
                          kEdmaBase = 0x01A00000, kMcbsp2Base = 0x01A40000, kEmifBBase = 0x01A80000,
                          kGpioBase = 0x01B00000, kPciBase = 0x01C00000;

// The register BAR maps the peripheral space from its first block on.
inline constexpr uint32_t kRegisterSpaceBase = kEmifABase;
constexpr uint32_t RegisterSpaceOffset(uint32_t dspAddress) { return dspAddress - kRegisterSpaceBase; }

// EMIFA and EMIFB control registers (offsets in either block).
namespace emif {
inline constexpr uint32_t kGblctl = 0x00, kCectl1 = 0x04, kCectl0 = 0x08, kCectl2 = 0x10, kCectl3 = 0x14,
                          kSdctl = 0x18, kSdtim = 0x1C, kSdext = 0x20, kCesec1 = 0x44, kCesec0 = 0x48,
                          kCesec2 = 0x50, kCesec3 = 0x54;
}  // namespace emif

// McBSP 0-2 (offsets in each port's block).
namespace mcbsp {
inline constexpr uint32_t kSpcr = 0x08, kXcr = 0x10, kSrgr = 0x14, kPcr = 0x24;
inline constexpr uint32_t kSpcrXrst = 1u << 16;  // transmitter out of reset
inline constexpr uint32_t kPcrXioen = 1u << 13;  // transmit pins as general-purpose I/O
// With the pins general-purpose, these PCR bits drive CLKX, FSX and DX.
inline constexpr uint32_t kPcrClkx = 1u << 1, kPcrFsx = 1u << 3, kPcrDx = 1u << 5;
inline constexpr uint32_t kBases[] = {kMcbsp0Base, kMcbsp1Base, kMcbsp2Base};
}  // namespace mcbsp

// EDMA: the parameter sets from the block's start, the channel registers of
// channels 0-31 near its end.
namespace edma {
inline constexpr uint32_t kParameterSetBytes = 24;
inline constexpr unsigned kParameterSets = 86;
inline constexpr uint32_t kEpr = 0xFFDC, kCipr = 0xFFE4, kCier = 0xFFE8, kCcer = 0xFFEC, kEr = 0xFFF0,
                          kEer = 0xFFF4, kEcr = 0xFFF8, kEsr = 0xFFFC;
}  // namespace edma

// GPIO.
namespace gpio {
inline constexpr uint32_t kGpen = 0x00, kGpdir = 0x04, kGpval = 0x08;
}  // namespace gpio

// The PCI port: interrupt status and the bus master (offsets in its block).
namespace pci {
inline constexpr uint32_t kRstsrc = 0x00, kPciis = 0x08, kPciien = 0x0C, kDspma = 0x10, kPcima = 0x14,
                          kPcimc = 0x18, kHdcrAlias = 0x1FFF4;
inline constexpr uint32_t kRstsrcIntReq = 1u << 3;
inline constexpr uint32_t kPciisMasterAbort = 1u << 3, kPciisMasterOk = 1u << 7;
inline constexpr uint32_t kPciisAll = 0x0000FFFF;  // every source: written back, clears them all
inline constexpr uint32_t kDspmaFixed = 1u << 1;   // DSP address held through the transfer
// PCIMC: the byte count in the upper half, the START code in the lowest bits.
inline constexpr unsigned kPcimcCountShift = 16;
inline constexpr uint32_t kPcimcStartMask = 3;
inline constexpr uint32_t kStartToPci = 1, kStartFromPciPrefetch = 2, kStartFromPci = 3;
constexpr uint32_t Pcimc(uint32_t bytes, uint32_t start) { return bytes << kPcimcCountShift | start; }
}  // namespace pci

// The host port: three registers in the port BAR, HDCR also at a DSP address.
namespace hostport {
inline constexpr uint32_t kHsr = 0x0, kHdcr = 0x4, kDspp = 0x8;
inline constexpr uint32_t kHsrIntSrc = 1u << 0;  // the DSP asks for the host interrupt; write 1 to clear
inline constexpr uint32_t kHdcrWarmReset = 1u << 0, kHdcrDspInt = 1u << 1;
inline constexpr unsigned kDsppPageShift = 22;  // DSPP holds the memory window's 4 MB page
}  // namespace hostport

// Full DSP addresses of the registers the host writes by address.
inline constexpr uint32_t kPciis = kPciBase + pci::kPciis, kPciien = kPciBase + pci::kPciien,
                          kDspma = kPciBase + pci::kDspma, kPcima = kPciBase + pci::kPcima,
                          kPcimc = kPciBase + pci::kPcimc, kHdcr = kPciBase + pci::kHdcrAlias;
inline constexpr uint32_t kGpen = kGpioBase + gpio::kGpen, kGpdir = kGpioBase + gpio::kGpdir,
                          kGpval = kGpioBase + gpio::kGpval;

}  // namespace c6416
