#pragma once
// The rows of the test pages and the rule that enables and labels their
// controls, as data the pages (or any other front end) apply.

#include <array>
#include <cstddef>
#include <cstdint>

namespace monitor {

inline constexpr uint32_t kRunIdle = 0;
inline constexpr uint32_t kRunReport = 1000;
inline constexpr uint32_t kReportButton = 1086;

// The string ids of a row's status texts: "Ошибок: %d", "Ошибок нет",
// "Ошибка ожидания", "Ошибок: %d из %d".
inline constexpr uint32_t kErrorsText = 12115, kNoErrorsText = 12116, kWaitErrorText = 12117,
                          kErrorsOfWordsText = 12118;

struct TestRow {
  uint32_t button, bar, text, loop;  // control ids
  uint32_t label;                    // string id of the button's idle label
  uint32_t stopLabel;                // string id of "Стоп"
  uint32_t runState, loopRunState;   // page run states of the row's test
  uint32_t singleMode, loopMode;     // run modes given to the worker or block
  uint32_t reportTitle;              // string id of the report title
};

struct RowState {
  bool running;      // the row's test runs: the button reads "Стоп"
  bool enabled;      // button, bar and text
  bool loopEnabled;  // the "Цикл" box
};

RowState RowStateOf(const TestRow& row, uint32_t runState, bool present);

// The row whose test runs in runState, or nullptr.
template <size_t N>
const TestRow* RunningRow(const std::array<TestRow, N>& rows, uint32_t runState) {
  for (const TestRow& row : rows)
    if (RowStateOf(row, runState, true).running) return &row;
  return nullptr;
}

// The row that runs mode (single or loop), or nullptr.
template <size_t N>
const TestRow* RowOfMode(const std::array<TestRow, N>& rows, uint32_t mode) {
  for (const TestRow& row : rows)
    if (mode != 0 && (row.singleMode == mode || row.loopMode == mode)) return &row;
  return nullptr;
}

// "Асинхронный интерфейс": FPGA1, FPGA2, ISL5216 #1-#4 (chips 0-3 from row 2).
inline constexpr size_t kAsyncChipRow = 2;
extern const std::array<TestRow, 6> kAsyncRows;
// "Оперативная память": internal quick, internal full, SDRAM quick, SDRAM full.
extern const std::array<TestRow, 4> kMemoryRows;

// The report button of the asynchronous page: after a single run with errors.
bool AsyncReportEnabled(uint32_t lastRun, bool hasErrors, uint32_t runState);

// "Синхронный интерфейс": ADC FIFO via PCI and via EDMA (host tests, their
// run state stays 1 or 2 in loop runs), then the four DDC tests of program
// 200 (run state = test code, + kSyncLoopFlag in a loop run).
inline constexpr size_t kSyncDdcRow = 2;
inline constexpr uint32_t kSyncLoopFlag = 0x100;
extern const std::array<TestRow, 6> kSyncRows;

// What ran last on the synchronous page: an ADC run mode (1-4) or a DDC
// test code; the two never pass for each other.
struct SyncLastRun {
  enum class Kind { None, Adc, Ddc } kind = Kind::None;
  uint32_t value = 0;
  // A report exists for an ADC single run and for every DDC test.
  bool HasReport() const { return kind == Kind::Ddc || (kind == Kind::Adc && value % 2 == 1); }
};

// Row enabling of the synchronous page: a DDC row needs the mezzanine.
RowState SyncRowState(size_t row, uint32_t runState, bool mezzaninePresent);
bool SyncReportEnabled(const SyncLastRun& lastRun, bool hasErrors, uint32_t runState);

}  // namespace monitor
