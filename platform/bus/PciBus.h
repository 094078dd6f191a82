#pragma once
// The simulated PCI bus: the only thing a device model and the kernel stand-in
// share. A device is a PCI function with a type-0 configuration header, up to
// six BARs and one level interrupt line; it can master the bus to read and write
// host memory by bus address. Nothing here knows which device it is.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bus {

// Width of one target access, in bytes.
enum class Width : uint8_t { Byte = 1, Half = 2, Word = 4 };

// Standard configuration header offsets the bus and drivers use.
namespace config {
inline constexpr uint32_t kVendorDevice = 0x00;
inline constexpr uint32_t kCommandStatus = 0x04;
inline constexpr uint32_t kClassRevision = 0x08;
inline constexpr uint32_t kBar0 = 0x10;
inline constexpr unsigned kBarCount = 6;
inline constexpr uint32_t kInterrupt = 0x3C;  // line in bits 7-0, pin in bits 15-8
inline constexpr uint32_t kHeaderSize = 64;
inline constexpr uint32_t kBarPortBit = 0x1;  // BAR bit 0: an I/O-port BAR
}  // namespace config

// What the bus offers a plugged-in function. Calls may come from any thread.
class Host {
 public:
  // Drives the function's interrupt line (level-sensitive: stays asserted until
  // the function deasserts it).
  virtual void SetInterruptLine(bool asserted) = 0;
  // Bus-master access to host memory in place: `move` is called once with the
  // `length` bytes at the bus address, which stay there for the call, so a
  // master moves its data without a buffer of its own. False when no host
  // memory answers for all of them (a master abort); `move` is not called then.
  using Move = void (*)(unsigned char* memory, size_t length, void* context);
  virtual bool MasterAccess(uint64_t busAddress, size_t length, Move move, void* context) = 0;

  // Copies through MasterAccess.
  bool MasterRead(uint64_t busAddress, void* destination, size_t length) {
    return MasterAccess(busAddress, length, [](unsigned char* m, size_t n, void* d) { std::memcpy(d, m, n); },
                        destination);
  }
  bool MasterWrite(uint64_t busAddress, const void* source, size_t length) {
    return MasterAccess(busAddress, length,
                        [](unsigned char* m, size_t n, void* s) { std::memcpy(m, static_cast<const void*>(s), n); },
                        const_cast<void*>(source));
  }

 protected:
  ~Host() = default;
};

// A PCI function as the bus sees it. Target accesses to a BAR come with the
// offset inside that BAR; the function never sees host addresses.
class Function {
 public:
  virtual ~Function() = default;

  // Called once when the function is plugged in (host != nullptr) and once when
  // it is pulled (nullptr). After the pull the function must not call the host.
  virtual void Connect(Host* host) = 0;

  // Dword-aligned configuration accesses. BAR sizing follows the usual rule: a
  // write of all ones reads back the size mask with the kind bits.
  virtual uint32_t ConfigRead(uint32_t offset) = 0;
  virtual void ConfigWrite(uint32_t offset, uint32_t value) = 0;

  // Target accesses. Offsets are naturally aligned for the width; a read of
  // nothing returns all ones, a write to nothing is dropped.
  virtual uint32_t Read(unsigned bar, uint64_t offset, Width width) = 0;
  virtual void Write(unsigned bar, uint64_t offset, Width width, uint32_t value) = 0;

  // Block transfers; the default moves 32-bit words (and the tail in bytes).
  virtual void ReadBlock(unsigned bar, uint64_t offset, void* destination, size_t length);
  virtual void WriteBlock(unsigned bar, uint64_t offset, const void* source, size_t length);
};

inline void Function::ReadBlock(unsigned bar, uint64_t offset, void* destination, size_t length) {
  auto* out = static_cast<unsigned char*>(destination);
  size_t done = 0;
  for (; done + 4 <= length; done += 4) {
    const uint32_t word = Read(bar, offset + done, Width::Word);
    for (int i = 0; i < 4; ++i) out[done + i] = static_cast<unsigned char>(word >> (8 * i));
  }
  for (; done < length; ++done) out[done] = static_cast<unsigned char>(Read(bar, offset + done, Width::Byte));
}

inline void Function::WriteBlock(unsigned bar, uint64_t offset, const void* source, size_t length) {
  const auto* in = static_cast<const unsigned char*>(source);
  size_t done = 0;
  for (; done + 4 <= length; done += 4) {
    const uint32_t word = in[done] | in[done + 1] << 8 | in[done + 2] << 16 | uint32_t(in[done + 3]) << 24;
    Write(bar, offset + done, Width::Word, word);
  }
  for (; done < length; ++done) Write(bar, offset + done, Width::Byte, in[done]);
}

// A simulated machine: the functions to plug into the bus, in slot order. The
// board model module builds one from a configuration string and exports the
// builder under kBuildMachineEntry; the kernel stand-in loads that module by
// file name on first use.
class Machine {
 public:
  virtual ~Machine() = default;
  virtual size_t FunctionCount() const = 0;
  virtual Function& FunctionAt(size_t index) = 0;
};

inline constexpr char kMachineModule[] = "libkestrel_sim.so";
inline constexpr char kBuildMachineEntry[] = "KestrelSimBuildMachine";
// config: the KESTREL_SIM text (nullptr or "" for the default machine). On a bad
// configuration returns nullptr with a message naming the key in error.
using BuildMachineFn = Machine* (*)(const char* config, char* error, size_t errorSize);

}  // namespace bus
