#include "sim/ProgramRegistry.h"

#include "sim/CounterDemoProgram.h"
#include "sim/IdleProgram.h"
#include "sim/SdramTestProgram.h"
#include "sim/programs/DdcFifoTestProgram.h"

namespace sim {

namespace {
struct RegistryEntry {
  ProgramModelId id;
  std::unique_ptr<ProgramModel> (*create)();
};

template <typename Model>
std::unique_ptr<ProgramModel> Make() {
  return std::make_unique<Model>();
}

template <DemoInterrupts mode>
std::unique_ptr<ProgramModel> MakeDemo() {
  return std::make_unique<CounterDemoProgram>(mode);
}

const RegistryEntry kRegistry[] = {
    {ProgramModelId::CounterDemo, &Make<CounterDemoProgram>},
    {ProgramModelId::PciMaster, &Make<IdleProgram>},
    {ProgramModelId::DemoCountOnly, &MakeDemo<DemoInterrupts::kCountOnly>},
    {ProgramModelId::DemoPeriodic, &MakeDemo<DemoInterrupts::kRaiseEveryPeriod>},
    {ProgramModelId::DemoAnswering, &MakeDemo<DemoInterrupts::kAnswerEach>},
    {ProgramModelId::SdramTest, &Make<SdramTestProgram>},
    {ProgramModelId::DdcFifoTest, &Make<DdcFifoTestProgram>},
};
}  // namespace

std::unique_ptr<ProgramModel> CreateProgramModel(const uint32_t (&signature)[4]) {
  for (const RegistryEntry& entry : kRegistry) {
    const auto expected = ProgramSignatureWords(entry.id);
    if (signature[0] == expected[0] && signature[1] == expected[1] && signature[2] == expected[2] &&
        signature[3] == expected[3])
      return entry.create();
  }
  return nullptr;
}

}  // namespace sim
