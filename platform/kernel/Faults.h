#pragma once
// Failure injection: tests make the next calls of a service fail, to show the
// failure paths of a driver (a start that releases what it took, a command that
// reports a view it could not make).

namespace kernel {

enum class Fault {
  DmaAdapter,        // GetDmaAdapter returns nothing
  CommonBuffer,      // AllocateCommonBuffer returns nothing
  InterruptConnect,  // ConnectInterrupt fails
  KernelMapping,     // MapIoSpace returns nothing
  SectionView,       // MapViewOfSection fails
  DmaTransfer,       // DmaTransfer::Create returns nothing
  Count
};

// The next `times` calls of the service fail.
void FailNext(Fault fault, unsigned times = 1);
void ClearFaults();
// Used by the services: true when this call must fail.
bool TakeFault(Fault fault);

}  // namespace kernel
