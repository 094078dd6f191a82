/*
 * Models the EDMA channel controller. Bus accesses below kParameterBytes read and write the
 * parameter-set words directly; everything above goes to a register bank whose EER, ECR and ESR
 * hooks feed Latch. Latch combines ER with EER, or with the forced channels, and sets bits in
 * queued_ under mutex_, which wakes a single worker thread. The worker takes the lowest queued
 * channel, clears its ER bit and runs Service outside the lock. Service moves one synchronisation
 * event's worth of data over dsp_ and writes back the addresses and counts. On the last event it
 * calls Complete, which links the reload set, counts the transfer, sets CIPR and may chain another
 * channel through Latch.
 */
#include "sim/EdmaController.h"

#include <bit>
#include <iterator>

#include "platform/clock/MachineClock.h"

namespace sim {

namespace {
// Option word fields.
constexpr uint32_t kOptFs = 1u << 0, kOptLink = 1u << 1, kOptTcint = 1u << 20, kOpt2dd = 1u << 23,
                   kOpt2ds = 1u << 26;
// Element size comes from OPT bits 27-28: 0 gives 4 bytes, 1 gives 2, and both 2 and 3 give 1.
unsigned ElementBytes(uint32_t opt) {
  switch ((opt >> 27) & 3) {
    case 0: return 4;
    case 1: return 2;
    default: return 1;
  }
}
// Builds a six-bit completion code, 0-63: OPT bits 16-19 form the low four bits and bits 13-14 the
// top two. For example, bits 16-19 = 5 with bits 13-14 = 1 give 5 | 16 = 21.
unsigned TransferCompleteCode(uint32_t opt) { return ((opt >> 16) & 0xF) | (((opt >> 13) & 3) << 4); }
// The Width enum is cast from a byte count, so 4, 2 and 1 are taken directly as its values.
bus::Width WidthOf(unsigned bytes) { return static_cast<bus::Width>(bytes); }

// One side of a transfer: address mode and whether it walks arrays.
struct Side {
  uint32_t mode;  // 0 fixed, 1 increment, 2 decrement, 3 index
  bool twoD;
  // Gives the per-element address change; in index mode the signed element index is added as is,
  // not scaled by the element size.
  int32_t Step(unsigned esize, int16_t elementIndex) const {
    switch (mode) {
      case 1: return static_cast<int32_t>(esize);
      case 2: return -static_cast<int32_t>(esize);
      case 3: return elementIndex;
      default: return 0;
    }
  }
};
}  // namespace

// Each high-half register sits kHighHalf below its low-half twin, so channel c uses the low entry
// minus Half(c). ECR and ESR read back as zero and act only through their hooks.
const RegisterSpec EdmaController::kRegisterTable[] = {
    {kEprLow - kHighHalf, "EPRH", 0, kReadWrite, nullptr, nullptr},
    {kCiprLow - kHighHalf, "CIPRH", 0, kWriteOneToClear, nullptr, nullptr},
    {kCierLow - kHighHalf, "CIERH", 0, kReadWrite, nullptr, nullptr},
    {kCcerLow - kHighHalf, "CCERH", 0, kReadWrite, nullptr, nullptr},
    {kErLow - kHighHalf, "ERH", 0, kReadOnly, nullptr, nullptr},
    {kEerLow - kHighHalf, "EERH", 0, kReadWrite, &EdmaController::OnEerHigh, nullptr},
    {kEcrLow - kHighHalf, "ECRH", 0, kReadWrite, &EdmaController::OnEcrHigh, &EdmaController::ReadAsZero},
    {kEsrLow - kHighHalf, "ESRH", 0, kReadWrite, &EdmaController::OnEsrHigh, &EdmaController::ReadAsZero},
    {kEprLow, "EPR", 0, kReadWrite, nullptr, nullptr},
    {kCiprLow, "CIPR", 0, kWriteOneToClear, nullptr, nullptr},
    {kCierLow, "CIER", 0, kReadWrite, nullptr, nullptr},
    {kCcerLow, "CCER", 0, kReadWrite, nullptr, nullptr},
    {kErLow, "ER", 0, kReadOnly, nullptr, nullptr},
    {kEerLow, "EER", 0, kReadWrite, &EdmaController::OnEer, nullptr},
    {kEcrLow, "ECR", 0, kReadWrite, &EdmaController::OnEcr, &EdmaController::ReadAsZero},
    {kEsrLow, "ESR", 0, kReadWrite, &EdmaController::OnEsr, &EdmaController::ReadAsZero},
};

// worker_ is the last member declared, so the bank, parameters, mutex and queue already exist when
// the thread enters Worker.
EdmaController::EdmaController(DspBus& dsp, std::optional<unsigned> stuck)
    : dsp_(dsp), stuck_(stuck), bank_(std::span(kRegisterTable, std::size(kRegisterTable)), this), worker_(machine::StartThread(machine::Role::Model, [this] { Worker(); })) {}

// stop_ is set under the lock so the worker cannot miss it between testing its predicate and
// waiting; join then waits for any transfer in progress to end.
EdmaController::~EdmaController() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  machine::NotifyAll(wake_);
  worker_.join();
}

bool EdmaController::Read(uint32_t offset, bus::Width width, uint32_t* value) {
  if (offset < kParameterBytes) {
    const uint32_t shift = (offset & 3) * 8;
    // The mask comes from the width in bytes: a halfword gives (1 << 16) - 1 = 0xFFFF. A word
    // takes ~0u directly, because a shift by 32 would be undefined. Offset 6 read as a halfword is
    // word 1 shifted right by 16.
    const uint32_t mask = width == bus::Width::Word ? ~0u : (1u << (8 * static_cast<unsigned>(width))) - 1;
    *value = (parameters_[offset / 4].load(std::memory_order_acquire) >> shift) & mask;
    return true;
  }
  return bank_.Read(offset, width, value);
}

bool EdmaController::Write(uint32_t offset, bus::Width width, uint32_t value) {
  if (offset < kParameterBytes) {
    const uint32_t shift = (offset & 3) * 8;
    const uint32_t mask = (width == bus::Width::Word ? ~0u : (1u << (8 * static_cast<unsigned>(width))) - 1) << shift;
    auto& word = parameters_[offset / 4];
    // Sub-word writes merge into the word with a compare-exchange loop, so a store the worker
    // makes between this load and the store is not lost.
    uint32_t old = word.load(std::memory_order_relaxed);
    while (!word.compare_exchange_weak(old, (old & ~mask) | ((value << shift) & mask))) {
    }
    return true;
  }
  return bank_.Write(offset, width, value);
}

// Drops the queued channels and restores the registers; the parameter sets keep their contents,
// and a transfer already inside Service runs to its end.
void EdmaController::Reset() {
  std::lock_guard lock(mutex_);
  queued_ = 0;
  bank_.Reset();
}

// Each set spans six consecutive words (OPT, SRC, CNT, DST, IDX, RLD), so set 2 word 3 is index
// 15.
uint32_t EdmaController::Parameter(unsigned set, unsigned word) const {
  return parameters_[set * 6 + word].load(std::memory_order_acquire);
}

uint32_t EdmaController::ReadAsZero(void*, uint32_t) { return 0; }

// An EER write adds no events; it re-checks the already latched ER bits against the new enables.
void EdmaController::OnEer(void* self, uint32_t) { static_cast<EdmaController*>(self)->Latch(0, false); }
void EdmaController::OnEerHigh(void* self, uint32_t) { static_cast<EdmaController*>(self)->Latch(0, false); }

// ECR discards latched events by clearing the matching ER bits; channels already in queued_ stay
// queued.
void EdmaController::OnEcr(void* self, uint32_t value) {
  static_cast<EdmaController*>(self)->bank_.ClearBits(kErLow, value);
}
void EdmaController::OnEcrHigh(void* self, uint32_t value) {
  static_cast<EdmaController*>(self)->bank_.ClearBits(kErLow - kHighHalf, value);
}

void EdmaController::OnEsr(void* self, uint32_t value) { static_cast<EdmaController*>(self)->Latch(value, true); }
void EdmaController::OnEsrHigh(void* self, uint32_t value) {
  static_cast<EdmaController*>(self)->Latch(uint64_t(value) << 32, true);
}

void EdmaController::RaiseEvent(unsigned channel) {
  // Channels 64 and above are ignored, since ER covers only 64 bits.
  if (channel < 64) Latch(uint64_t(1) << channel, false);
}

// Latches events in ER and queues every latched channel that may run: forced
// ones (ESR) at once, the others when EER enables them.
void EdmaController::Latch(uint64_t channels, bool force) {
  // Only the halves that receive new bits are touched; channels above 31 go to the high ER.
  if (channels & 0xFFFFFFFFu) bank_.SetBits(kErLow, static_cast<uint32_t>(channels));
  if (channels >> 32) bank_.SetBits(kErLow - kHighHalf, static_cast<uint32_t>(channels >> 32));
  const uint64_t er = bank_.Value(kErLow) | uint64_t(bank_.Value(kErLow - kHighHalf)) << 32;
  const uint64_t eer = bank_.Value(kEerLow) | uint64_t(bank_.Value(kEerLow - kHighHalf)) << 32;
  // Example: a pending ER bit 5 with EER bit 5 clear stays unqueued. A later EER write sets the
  // enable, its hook calls Latch(0, false), and bit 5 becomes runnable. With force, the given
  // channels run even when EER is clear.
  const uint64_t runnable = er & (eer | (force ? channels : 0));
  if (!runnable) return;
  {
    std::lock_guard lock(mutex_);
    queued_ |= runnable;
  }
  machine::NotifyAll(wake_);
}

// Transfers run one at a time on this thread, without the lock: a transfer may
// itself write EDMA registers (ESR, EER) and so queue further work.
void EdmaController::Worker() {
  // The lock is held except while Service runs, so Latch can add work during a transfer.
  std::unique_lock lock(mutex_);
  for (;;) {
    machine::WaitUntil(wake_, lock, machine::kNever, [this] { return stop_ || queued_; });
    if (stop_) return;
    // The lowest queued channel goes first: queued_ 0b1010 serves channel 1, and the
    // clear-lowest-bit step leaves 0b1000.
    const unsigned channel = static_cast<unsigned>(std::countr_zero(queued_));
    queued_ &= queued_ - 1;
    // The event is taken: its ER bit clears as the transfer is submitted.
    bank_.ClearBits(kErLow - Half(channel), 1u << (channel % 32));
    // Releasing the lock here lets Complete call Latch, which takes mutex_, without deadlocking.
    lock.unlock();
    Service(channel);
    lock.lock();
  }
}

// One synchronisation event's worth of transfer on the channel's parameter set.
void EdmaController::Service(unsigned channel) {
  // Worker has already cleared the stuck channel's ER bit, but no data moves and no counts change.
  if (stuck_ == channel) return;
  auto word = [&](unsigned i) -> std::atomic<uint32_t>& { return parameters_[channel * 6 + i]; };
  const uint32_t opt = word(0).load();
  uint32_t src = word(1).load(), cnt = word(2).load(), dst = word(3).load();
  const uint32_t idx = word(4).load(), rld = word(5).load();
  // CNT's low half counts elements per frame and its high half the frames still to go after the
  // current one. The set finishes when an event ends with frames at 0.
  uint32_t elements = cnt & 0xFFFF, frames = cnt >> 16;
  // A set with zero elements moves nothing and never completes.
  if (elements == 0) return;  // a null set
  const unsigned esize = ElementBytes(opt);
  const auto elementIndex = static_cast<int16_t>(idx & 0xFFFF);
  const auto frameIndex = static_cast<int16_t>(idx >> 16);
  const Side s{(opt >> 24) & 3, (opt & kOpt2ds) != 0}, d{(opt >> 21) & 3, (opt & kOpt2dd) != 0};
  const bool twoD = s.twoD || d.twoD;
  const bool frameSync = (opt & kOptFs) != 0;
  // In 2-D frame-synchronised mode an event moves every remaining array (frames + 1); every other
  // mode moves one unit per event.
  const unsigned perEvent = twoD ? (frameSync ? frames + 1 : 1) : 1;  // arrays (2-D) or frames (1-D)

  auto moveElement = [&](bool lastOfFrame) {
    dsp_.Write(dst, WidthOf(esize), dsp_.Read(src, WidthOf(esize)));
    // An array side walks contiguously by the element size. On a 1-D side in index mode, a frame's
    // last element adds the frame index instead of the element index.
    auto advance = [&](const Side& side, uint32_t& address) {
      if (side.twoD) address += esize;
      else if (lastOfFrame && side.mode == 3) address += static_cast<int32_t>(frameIndex);
      else address += side.Step(esize, elementIndex);
    };
    advance(s, src);
    advance(d, dst);
  };

  bool done = false;
  if (!twoD && !frameSync) {
    // Element synchronised: one element per event.
    moveElement(elements == 1);
    if (--elements == 0) {
      if (frames == 0) done = true;
      else {
        --frames;
        elements = rld >> 16;
      }
    }
  } else {
    for (unsigned n = 0; n < perEvent && !done; ++n) {
      // Each 2-D array restarts from its first address plus the frame index, so that index is the
      // distance between array starts.
      const uint32_t srcStart = src, dstStart = dst;
      for (uint32_t e = 0; e < elements; ++e) moveElement(!twoD && e + 1 == elements);
      if (s.twoD) src = srcStart + static_cast<int32_t>(frameIndex);
      if (d.twoD) dst = dstStart + static_cast<int32_t>(frameIndex);
      if (frames == 0) done = true;
      else --frames;
    }
  }
  word(1).store(src);
  word(3).store(dst);
  // A finished set leaves CNT at zero, so further events move nothing until a link or a bus write
  // reloads it.
  word(2).store(done ? 0 : (frames << 16 | elements));
  if (done) Complete(channel, opt);
}

void EdmaController::Complete(unsigned channel, uint32_t opt) {
  // For a link, RLD's low half is the byte offset of another set. It must be a multiple of 24 and
  // inside the parameter area, and its six words overwrite this channel's set.
  if (opt & kOptLink) {
    const uint32_t link = parameters_[channel * 6 + 5].load() & 0xFFFF;
    if (link % 24 == 0 && link < kParameterBytes)
      for (unsigned i = 0; i < 6; ++i) parameters_[channel * 6 + i].store(parameters_[link / 4 + i].load());
  }
  // Counts every completed set, whether or not it raises an interrupt.
  completed_.fetch_add(1);
  if (!(opt & kOptTcint)) return;
  const unsigned code = TransferCompleteCode(opt);
  // The completion code, not the channel number, selects the CIPR bit and the chained channel.
  bank_.SetBits(kCiprLow - Half(code), 1u << (code % 32));
  // Chaining: the completion code's channel runs next when CCER says so.
  const uint32_t ccer = bank_.Value(kCcerLow - Half(code));
  // Chained channels are forced like ESR writes, so EER need not enable them.
  if (ccer & (1u << (code % 32))) Latch(uint64_t(1) << code, true);
}

}  // namespace sim
