#include "monitor/console/Session.h"

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/CMonitorException.h"
#include "monitor/core/DmaTransferThread.h"
#include "monitor/core/StartUp.h"
#include "platform/kernel/Pnp.h"

namespace console {

Session::Session(int32_t board, monitor::LibraryFiles files, const std::atomic<bool>& stop, std::FILE* progress)
    : board_(board), files_(std::move(files)), stop_(stop), progress_(progress) {}

Session::~Session() {
  LeaveDmaPage();
  if (device_) device_->Shutdown();
  kept_.clear();
  device_.reset();
}

monitor::CBoardDevice& Session::Device() {
  LeaveDmaPage();
  return Open();
}

monitor::CBoardDevice& Session::DmaPage() {
  monitor::CBoardDevice& device = Open();
  if (onDmaPage_) return device;
  if (!monitor::dma_rules::SetUp(device)) {
    LeaveDmaPage();
    throw BoardError(OneLine(Text(kMsgDeviceInit)));
  }
  onDmaPage_ = true;
  return device;
}

void Session::LeaveDmaPage() {
  if (!device_ || !onDmaPage_) return;
  onDmaPage_ = false;
  device_->HoldDsp();
  device_->UnmapWindow();
}

monitor::CBoardDevice& Session::Open() {
  if (device_) return *device_;
  auto device = std::make_unique<monitor::CBoardDevice>(board_, files_);
  try {
    monitor::CheckBoard(*device);
    // A board an earlier call has set up keeps its state, a running DSP
    // program included: set up again, it would lose it.
    if (monitor::FpgaConfigured(*device)) {
      device->ReadConfiguration();
    } else {
      monitor::InitializeBoard(*device);
    }
  } catch (const monitor::CMonitorException& e) {
    device->Shutdown();
    // A machine that refused to boot shows as no board; its reason is the one to tell.
    const std::string refusal = kernel::BootRefusal();
    throw UsageError(OneLine(refusal.empty() ? e.Message() : refusal));
  }
  device_ = std::move(device);
  return *device_;
}

}  // namespace console
