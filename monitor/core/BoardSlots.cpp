/*
 * Holds one atomic device pointer per board number and, built at compile time, one read/write
 * callback pair per slot, each pair reading its own slot by template index. Claim and Release
 * change a slot only by compare-exchange, so a held slot cannot be taken and only its holder frees
 * it; a callback on an empty slot returns E_FAIL.
 */
#include "monitor/core/BoardSlots.h"

#include <array>
#include <atomic>
#include <utility>

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"

namespace monitor {

namespace board_slots {
namespace {

// Written on the user-interface thread only; the callbacks may read it from
// whatever thread the mezzanine library runs on.
std::array<std::atomic<CBoardDevice*>, CBoardDevice::kBoards> g_slots{};

bool Valid(int32_t board) { return board >= 0 && board < CBoardDevice::kBoards; }

template <int N>
int32_t Read(int32_t index, uint16_t* value) {
  CBoardDevice* device = g_slots[N].load(std::memory_order_acquire);
  return device ? device->Read16(index, value) : E_FAIL;
}

template <int N>
int32_t Write(int32_t index, int32_t value) {
  CBoardDevice* device = g_slots[N].load(std::memory_order_acquire);
  return device ? device->Write16(index, value) : E_FAIL;
}

// Expands 0 through kBoards-1 into pairs of Read<N> and Write<N>, so kCallbacks[n] reaches
// g_slots[n].
template <int... N>
constexpr std::array<std::pair<MezzanineReadFn, MezzanineWriteFn>, sizeof...(N)> MakePairs(
    std::integer_sequence<int, N...>) {
  return {std::pair{&Read<N>, &Write<N>}...};
}

constexpr auto kCallbacks = MakePairs(std::make_integer_sequence<int, CBoardDevice::kBoards>());

}  // namespace

bool Claim(int32_t board, CBoardDevice* device) {
  if (!Valid(board)) return false;
  CBoardDevice* expected = nullptr;
  return g_slots[board].compare_exchange_strong(expected, device, std::memory_order_acq_rel);
}

void Release(int32_t board, const CBoardDevice* device) {
  if (!Valid(board)) return;
  // The cast only allows comparison with the stored non-const pointer; on a mismatch the slot
  // keeps its holder.
  CBoardDevice* expected = const_cast<CBoardDevice*>(device);
  g_slots[board].compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

CBoardDevice* At(int32_t board) { return Valid(board) ? g_slots[board].load(std::memory_order_acquire) : nullptr; }

MezzanineReadFn ReadCallback(int32_t board) { return Valid(board) ? kCallbacks[board].first : nullptr; }
MezzanineWriteFn WriteCallback(int32_t board) { return Valid(board) ? kCallbacks[board].second : nullptr; }

}  // namespace board_slots

}  // namespace monitor
