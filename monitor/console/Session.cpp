#include "monitor/console/Session.h"

#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/CMonitorException.h"
#include "monitor/core/StartUp.h"

namespace console {

Session::Session(int32_t board, LibraryFiles files, const std::atomic<bool>& stop, std::FILE* progress)
    : board_(board), files_(std::move(files)), stop_(stop), progress_(progress) {}

Session::~Session() {
  if (device_) device_->Shutdown();
  kept_.clear();
  device_.reset();
}

CBoardDevice& Session::Device() {
  if (device_) return *device_;
  auto device = std::make_unique<CBoardDevice>(board_, files_);
  try {
    CheckBoard(*device);
    InitializeBoard(*device);
  } catch (const CMonitorException& e) {
    device->Shutdown();
    throw UsageError(OneLine(e.Message()));
  }
  device_ = std::move(device);
  return *device_;
}

}  // namespace console
