// The page "Режим PCI-master": program 198 loaded while it is shown, DMA Read
// and DMA Write of blocks, the lower bound of writes, and a transfer that never
// completes leaving the window usable and, after its time-out, the DMA buttons.
#include <gtest/gtest.h>

#include <QSpinBox>

#include "monitor/core/CHexEdit.h"
#include "monitor/core/DspAccess.h"
#include "monitor/pages/CPciMasterPage.h"
#include "tests/monitor/DspPageRig.h"

using namespace monitor;

namespace monitor_test {
namespace {

using Page = CPciMasterPage;

class PciMasterPageTest : public DspPageTest<CPciMasterPage> {
 protected:
  const CHexBuffer& Editor() const { return page_.HexEditor()->Buffer(); }
  bool Idle() const { return !page_.TransferRunning() && page_.IsItemEnabled(Page::kDmaRead); }
};

TEST_F(PciMasterPageTest, ShowingLoadsAndStartsProgram198AndEnablesTheTransfers) {
  Start();
  EXPECT_TRUE(page_.SetupSucceeded());
  EXPECT_EQ(Inspect().ProgramName(), "idle");
  EXPECT_EQ(Inspect().DspStarts(), 1u);
  EXPECT_EQ(device_->m_windowBase, 0u);
  EXPECT_TRUE(page_.IsItemEnabled(Page::kDmaRead));
  EXPECT_TRUE(page_.IsItemEnabled(Page::kDmaWrite));
  EXPECT_TRUE(page_.IsItemChecked(Page::kIncrement));
  EXPECT_FALSE(page_.IsItemEnabled(Page::kIncrement));
  EXPECT_EQ(Messages(10006), 0u);
  page_.OnKillActive();
  EXPECT_EQ(Inspect().DspState(), sim::DspCore::State::Halted) << "hiding resets the DSP";
  page_.OnSetActive();
  EXPECT_EQ(Inspect().DspStarts(), 2u) << "shown again, loaded and started again";
}

struct DmaReadCase {
  const char* address;
  uint32_t dspAddress;
  int unit;
};

void PrintTo(const DmaReadCase& c, std::ostream* os) { *os << c.address; }

class PciMasterDmaRead : public PciMasterPageTest, public testing::WithParamInterface<DmaReadCase> {};

TEST_P(PciMasterDmaRead, ShowsEightUnitsOfTheAddressClass) {
  const DmaReadCase& c = GetParam();
  Start();
  Type(Page::kBlockAddress, c.address);
  Click(Page::kDmaRead);
  ASSERT_TRUE(RunUntil([&] { return Idle(); }));
  EXPECT_EQ(Editor().ElementSize(), c.unit);
  ASSERT_EQ(Editor().Data().size(), 8u * c.unit);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t address = c.dspAddress + static_cast<uint32_t>(c.unit) * i;
    const uint32_t expected = c.unit == 4 ? DspWord(address) : BoardOf(0).GetDspBus().Read(address, bus::Width::Half);
    EXPECT_EQ(Editor().Element(i), expected) << i;
  }
  const auto segments = Inspect().MasterSegments();
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(Text(Page::kBlockAddress), QString::asprintf("0x%08X", c.dspAddress).toStdString());
  EXPECT_EQ(Text(Page::kLength), "8");
}

INSTANTIATE_TEST_SUITE_P(Addresses, PciMasterDmaRead,
                         testing::Values(DmaReadCase{"0", 0x00000000, 4}, DmaReadCase{"0x60000000", 0x60000000, 2}));

TEST_F(PciMasterPageTest, DmaWriteMovesTheEditorsContents) {
  Start();
  const uint32_t words[8] = {11, 12, 13, 14, 15, 16, 17, 18};
  page_.HexEditor()->SetData(words, sizeof words);
  Type(Page::kBlockAddress, "0x00020000");
  Type(Page::kLength, "2");  // typed only: the editor's size is what goes
  Click(Page::kDmaWrite);
  ASSERT_TRUE(RunUntil([&] { return Idle(); }));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(DspWord(0x00020000 + 4 * i), 11 + i);
  EXPECT_EQ(page_.LengthUpDown()->value(), 2);
}

TEST_F(PciMasterPageTest, WritesBelowTheProgramAreaAreRefused) {
  Start();
  const uint32_t before = DspWord(0x0001FFFC);
  Type(Page::kBlockAddress, "0x0001FFFC");
  Click(Page::kDmaWrite);
  ASSERT_EQ(Messages(10004), 1u);
  EXPECT_NE(shell_.messageBoxes.back().text.find("от 0x00020000 до 0xFFFFFFFF"), std::string::npos);
  EXPECT_FALSE(page_.TransferRunning());
  QCoreApplication::sendPostedEvents();  // whatever the refused press posted
  EXPECT_EQ(DspWord(0x0001FFFC), before);
  EXPECT_TRUE(Inspect().MasterSegments().empty());
}

TEST_F(PciMasterPageTest, ATransferThatNeverEndsLeavesTheWindowUsable) {
  sim::BoardConfig stalled = Board();
  stalled.faults.dspNoHostInterrupt = true;
  Start(stalled);
  Click(Page::kDmaRead);
  EXPECT_TRUE(page_.TransferRunning());
  EXPECT_FALSE(page_.IsItemEnabled(Page::kDmaRead));
  EXPECT_FALSE(page_.IsItemEnabled(Page::kDmaWrite));
  ASSERT_TRUE(RunUntil([&] { return !Inspect().MasterSegments().empty(); }));
  // The user interface goes on: a single read works and the page can be left.
  Type(Page::kAddress, "0x100");
  Click(Page::kRead);
  EXPECT_EQ(Text(Page::kData), QString::asprintf("0x%08X", DspWord(0x100)).toStdString());
  page_.OnKillActive();
  page_.OnSetActive();
  EXPECT_FALSE(page_.IsItemEnabled(Page::kDmaRead)) << "not while the transfer still runs";
  // The missing completion interrupt arrives after all.
  BoardOf(0).GetHostPort().RaiseHostInterrupt();
  ASSERT_TRUE(RunUntil([&] { return Idle(); }));
  EXPECT_TRUE(page_.IsItemEnabled(Page::kDmaWrite));
  EXPECT_EQ(Editor().ElementCount(), 8u);
}

// A transfer whose completion never comes is given up after the time-out:
// "Ошибка ожидания", and both DMA buttons work again. Its late end, should it
// come after all, changes nothing on the page.
TEST_F(PciMasterPageTest, ATransferThatNeverEndsIsGivenUpAfterTheTimeOut) {
  sim::BoardConfig stalled = Board();
  stalled.faults.dspNoHostInterrupt = true;
  Start(stalled);
  page_.SetTransferTimeout(1000);
  const std::vector<uint8_t> shown = Editor().Data();
  Click(Page::kDmaRead);
  ASSERT_TRUE(page_.TransferRunning());
  EXPECT_FALSE(page_.IsItemEnabled(Page::kDmaWrite));
  ASSERT_TRUE(RunUntil([&] { return Messages(12117) == 1; }));
  EXPECT_EQ(shell_.messageBoxes.back().text, "Ошибка ожидания");
  EXPECT_FALSE(page_.TransferRunning());
  EXPECT_TRUE(page_.IsItemEnabled(Page::kDmaRead));
  EXPECT_TRUE(page_.IsItemEnabled(Page::kDmaWrite));
  EXPECT_FALSE(page_.TimerRunning(Page::kTransferTimer));
  EXPECT_EQ(Editor().Data(), shown) << "the abandoned read shows nothing";
  // The stuck transfer ends after all, before the next one runs (whose end
  // is brought the same way); the next one's block is what the page shows.
  BoardOf(0).GetHostPort().RaiseHostInterrupt();
  Type(Page::kBlockAddress, "0x100");
  Click(Page::kDmaRead);
  bool raised = false;
  ASSERT_TRUE(RunUntil([&] {
    if (!raised && Inspect().MasterSegments().size() >= 2) {
      BoardOf(0).GetHostPort().RaiseHostInterrupt();
      raised = true;
    }
    return Idle() && Editor().Data() != shown;
  }));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Editor().Element(i), DspWord(0x100 + 4 * i)) << i;
  EXPECT_EQ(Messages(12117), 1u);
}

}  // namespace
}  // namespace monitor_test
