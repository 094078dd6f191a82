/*
 * Maps the four signature words read from a program image to a fresh program model. Each registry
 * entry pairs a ProgramModelId with a factory; CreateProgramModel compares the words with
 * ProgramSignatureWords for each id in table order and calls the first match's factory. The
 * factories differ only in what they take from the faults: nothing, a stall fault or the signal
 * program error.
 */
#include "sim/ProgramRegistry.h"

#include "sim/programs/CounterDemoProgram.h"
#include "sim/programs/IdleProgram.h"
#include "sim/programs/SdramTestProgram.h"
#include "sim/programs/DdcFifoTestProgram.h"
#include "sim/programs/AdcSignalProgram.h"
#include "sim/programs/FilterSignalProgram.h"

namespace sim {

namespace {
struct RegistryEntry {
  ProgramModelId id;
  std::unique_ptr<ProgramModel> (*create)(const Faults&);
};

template <typename Model>
std::unique_ptr<ProgramModel> Make(const Faults&) {
  // The faults are ignored: these models play no fault.
  return std::make_unique<Model>();
}

// A test program that a stall fault may name.
template <typename Model>
std::unique_ptr<ProgramModel> MakeTest(const Faults& faults) {
  // RunStall keeps the stall only when it names this model's kProgramId, so the other test
  // programs run unstalled.
  return std::make_unique<Model>(RunStall(faults.programStall, Model::kProgramId));
}

// The interrupt mode is fixed per instantiation, so three ids share CounterDemoProgram.
template <DemoInterrupts mode>
std::unique_ptr<ProgramModel> MakeDemo(const Faults&) {
  return std::make_unique<CounterDemoProgram>(mode);
}

template <typename Model>
std::unique_ptr<ProgramModel> MakeSignal(const Faults& faults) {
  return std::make_unique<Model>(faults.signalProgramError);
}

// The PCI-master id plays IdleProgram.
const RegistryEntry kRegistry[] = {
    {ProgramModelId::CounterDemo, &Make<CounterDemoProgram>},
    {ProgramModelId::PciMaster, &Make<IdleProgram>},
    {ProgramModelId::DemoCountOnly, &MakeDemo<DemoInterrupts::kCountOnly>},
    {ProgramModelId::DemoPeriodic, &MakeDemo<DemoInterrupts::kRaiseEveryPeriod>},
    {ProgramModelId::DemoAnswering, &MakeDemo<DemoInterrupts::kAnswerEach>},
    {ProgramModelId::SdramTest, &MakeTest<SdramTestProgram>},
    {ProgramModelId::DdcFifoTest, &MakeTest<DdcFifoTestProgram>},
    {ProgramModelId::AdcSignal, &MakeSignal<AdcSignalProgram>},
    {ProgramModelId::FilterSignal, &MakeSignal<FilterSignalProgram>},
};
}  // namespace

std::unique_ptr<ProgramModel> CreateProgramModel(const uint32_t (&signature)[4], const Faults& faults) {
  for (const RegistryEntry& entry : kRegistry) {
    const auto expected = ProgramSignatureWords(entry.id);
    // All four words must match, the id's complement included, so an id whose check word is wrong
    // matches no entry and ends at nullptr.
    if (signature[0] == expected[0] && signature[1] == expected[1] && signature[2] == expected[2] &&
        signature[3] == expected[3])
      return entry.create(faults);
  }
  return nullptr;
}

}  // namespace sim
