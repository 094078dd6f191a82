// The host side's register names (what the driver and the board library write)
// against the board model's own register tables: one map, held together here,
// so that neither side can move a register or a bit alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/C6416Registers.h"
#include "sim/AddressDecoder.h"
#include "sim/EdmaController.h"
#include "sim/Emif.h"
#include "sim/Gpio.h"
#include "sim/HostPort.h"
#include "sim/McbspPort.h"
#include "sim/PciPort.h"
#include "sim/SerialPins.h"

namespace {

// One value seen from both sides: host is the constant the driver and board library use, model is
// the board model's constant. name labels any mismatch in the failure output.
struct Pair {
  const char* name;
  uint32_t host;
  uint32_t model;
};

// Turns a PeripheralBlock enumerator into its number so it can sit in the same uint32_t field as
// the host's base address. The enumerator's value is therefore the block's base address itself,
// and renumbering the enum moves the model's block.
constexpr uint32_t Block(sim::PeripheralBlock b) { return static_cast<uint32_t>(b); }

using sim::PeripheralBlock;

// Block base addresses. The whole register space is checked against the address decoder's base
// rather than an enumerator, because that is where the decoder starts matching.
const Pair kBlocks[] = {
    {"register space", c6416::kRegisterSpaceBase, sim::AddressDecoder::kRegistersBase},
    {"EMIFA", c6416::kEmifABase, Block(PeripheralBlock::kEmifABase)},
    {"McBSP0", c6416::kMcbsp0Base, Block(PeripheralBlock::kMcbsp0Base)},
    {"McBSP1", c6416::kMcbsp1Base, Block(PeripheralBlock::kMcbsp1Base)},
    {"EDMA", c6416::kEdmaBase, Block(PeripheralBlock::kEdmaBase)},
    {"McBSP2", c6416::kMcbsp2Base, Block(PeripheralBlock::kMcbsp2Base)},
    {"EMIFB", c6416::kEmifBBase, Block(PeripheralBlock::kEmifBBase)},
    {"GPIO", c6416::kGpioBase, Block(PeripheralBlock::kGpioBase)},
    {"PCI port", c6416::kPciBase, Block(PeripheralBlock::kPciPortBase)},
};

// Register offsets within their blocks. For EDMA, the host's single name is matched against the
// model's Low register. In the parameter-bytes row, the host derives the size as sets × bytes per
// set while the model stores a total, so changing either factor alone breaks that row.
const Pair kRegisters[] = {
    {"GBLCTL", c6416::emif::kGblctl, sim::Emif::kGblctl},
    {"CECTL0", c6416::emif::kCectl0, sim::Emif::kCectl0},
    {"CECTL1", c6416::emif::kCectl1, sim::Emif::kCectl1},
    {"CECTL2", c6416::emif::kCectl2, sim::Emif::kCectl2},
    {"CECTL3", c6416::emif::kCectl3, sim::Emif::kCectl3},
    {"SDCTL", c6416::emif::kSdctl, sim::Emif::kSdctl},
    {"SDTIM", c6416::emif::kSdtim, sim::Emif::kSdtim},
    {"SDEXT", c6416::emif::kSdext, sim::Emif::kSdext},
    {"CESEC0", c6416::emif::kCesec0, sim::Emif::kCesec0},
    {"CESEC1", c6416::emif::kCesec1, sim::Emif::kCesec1},
    {"CESEC2", c6416::emif::kCesec2, sim::Emif::kCesec2},
    {"CESEC3", c6416::emif::kCesec3, sim::Emif::kCesec3},
    {"SPCR", c6416::mcbsp::kSpcr, sim::McbspPort::kSpcr},
    {"XCR", c6416::mcbsp::kXcr, sim::McbspPort::kXcr},
    {"SRGR", c6416::mcbsp::kSrgr, sim::McbspPort::kSrgr},
    {"PCR", c6416::mcbsp::kPcr, sim::McbspPort::kPcr},
    {"EPR", c6416::edma::kEpr, sim::EdmaController::kEprLow},
    {"CIPR", c6416::edma::kCipr, sim::EdmaController::kCiprLow},
    {"CIER", c6416::edma::kCier, sim::EdmaController::kCierLow},
    {"CCER", c6416::edma::kCcer, sim::EdmaController::kCcerLow},
    {"ER", c6416::edma::kEr, sim::EdmaController::kErLow},
    {"EER", c6416::edma::kEer, sim::EdmaController::kEerLow},
    {"ECR", c6416::edma::kEcr, sim::EdmaController::kEcrLow},
    {"ESR", c6416::edma::kEsr, sim::EdmaController::kEsrLow},
    {"EDMA parameter sets", c6416::edma::kParameterSets, sim::EdmaController::kParameterSets},
    {"EDMA parameter bytes", c6416::edma::kParameterSets * c6416::edma::kParameterSetBytes,
     sim::EdmaController::kParameterBytes},
    {"GPEN", c6416::gpio::kGpen, sim::Gpio::kGpen},
    {"GPDIR", c6416::gpio::kGpdir, sim::Gpio::kGpdir},
    {"GPVAL", c6416::gpio::kGpval, sim::Gpio::kGpval},
    {"RSTSRC", c6416::pci::kRstsrc, sim::PciPort::kRstsrc},
    {"PCIIS", c6416::pci::kPciis, sim::PciPort::kPciis},
    {"PCIIEN", c6416::pci::kPciien, sim::PciPort::kPciien},
    {"DSPMA", c6416::pci::kDspma, sim::PciPort::kDspma},
    {"PCIMA", c6416::pci::kPcima, sim::PciPort::kPcima},
    {"PCIMC", c6416::pci::kPcimc, sim::PciPort::kPcimc},
    {"HDCR alias", c6416::pci::kHdcrAlias, sim::PciPort::kHdcrAlias},
    {"HSR", c6416::hostport::kHsr, sim::HostPort::kHsr},
    {"HDCR", c6416::hostport::kHdcr, sim::HostPort::kHdcr},
    {"DSPP", c6416::hostport::kDspp, sim::HostPort::kDspp},
};

// Bit masks, shifts and fixed field values inside registers. The PCR pin bits are compared with
// the SerialPins constants, which ties the model's pin encoding to the host's PCR bit layout.
const Pair kFields[] = {
    {"SPCR XRST", c6416::mcbsp::kSpcrXrst, sim::McbspPort::kSpcrXrst},
    {"PCR XIOEN", c6416::mcbsp::kPcrXioen, sim::McbspPort::kPcrXioen},
    {"PCR CLKX pin", c6416::mcbsp::kPcrClkx, sim::SerialPins::kClock},
    {"PCR FSX pin", c6416::mcbsp::kPcrFsx, sim::SerialPins::kFrame},
    {"PCR DX pin", c6416::mcbsp::kPcrDx, sim::SerialPins::kData},
    {"RSTSRC INTREQ", c6416::pci::kRstsrcIntReq, sim::PciPort::kRstsrcIntReq},
    {"PCIIS MASTEROK", c6416::pci::kPciisMasterOk, sim::PciPort::kPciisMasterOk},
    {"PCIIS master abort", c6416::pci::kPciisMasterAbort, sim::PciPort::kPciisMasterAbort},
    {"DSPMA fixed", c6416::pci::kDspmaFixed, sim::PciPort::kDspmaFixed},
    {"PCIMC count shift", c6416::pci::kPcimcCountShift, sim::PciPort::kPcimcCountShift},
    {"PCIMC START mask", c6416::pci::kPcimcStartMask, sim::PciPort::kPcimcStartMask},
    {"START to PCI", c6416::pci::kStartToPci, sim::PciPort::kStartToPci},
    {"HSR INTSRC", c6416::hostport::kHsrIntSrc, sim::HostPort::kHsrIntSrc},
    {"HDCR WARMRESET", c6416::hostport::kHdcrWarmReset, sim::HostPort::kHdcrWarmReset},
    {"HDCR DSPINT", c6416::hostport::kHdcrDspInt, sim::HostPort::kHdcrDspInt},
    {"DSPP page shift", c6416::hostport::kDsppPageShift, sim::HostPort::kDsppPageShift},
};

// Taking the array by reference keeps N, so the range-for sees the whole table. EXPECT_EQ rather
// than ASSERT lets every mismatch in a table be reported in one run, each tagged with its name.
template <size_t N>
void ExpectAgreement(const Pair (&table)[N]) {
  for (const Pair& p : table) EXPECT_EQ(p.host, p.model) << p.name;
}

TEST(RegisterMap, HostNamesAgreeWithTheModelsTables) {
  ExpectAgreement(kBlocks);
  ExpectAgreement(kRegisters);
  ExpectAgreement(kFields);
}

// The full addresses the host composes land on the model's registers.
TEST(RegisterMap, ComposedAddressesAreTheModelsRegisters) {
  // Whole addresses the host uses directly must equal the model's block base plus the model's
  // offset. This catches a host address built wrongly even when its separate parts agree. HDCR is
  // reached through the PCI block's alias, not the host-port block.
  const Pair composed[] = {
      {"PCIIS", c6416::kPciis, Block(PeripheralBlock::kPciPortBase) + sim::PciPort::kPciis},
      {"PCIMC", c6416::kPcimc, Block(PeripheralBlock::kPciPortBase) + sim::PciPort::kPcimc},
      {"HDCR", c6416::kHdcr, Block(PeripheralBlock::kPciPortBase) + sim::PciPort::kHdcrAlias},
      {"GPVAL", c6416::kGpval, Block(PeripheralBlock::kGpioBase) + sim::Gpio::kGpval},
  };
  ExpectAgreement(composed);
  // The host builds a PCIMC word from count 0xF800 and the START field. Shifting right by the
  // model's count shift must give back exactly 0xF800, so a different shift, or START bits that
  // land above it, changes the result.
  EXPECT_EQ(c6416::pci::Pcimc(0xF800, c6416::pci::kStartToPci) >> sim::PciPort::kPcimcCountShift, 0xF800u);
}

}  // namespace
