/*
 * Gives Python a board object. Each Board claims one board index in a process-wide set, boots the
 * simulated machine when given a description, and opens a console session on the board. Most
 * operations become console command lines run through Command, whose JSON reply turns into a dict;
 * reads, writes, DMA, built-in loads and captures call console helpers directly. Session work runs
 * through Run, or through Read's short path, under mutex_; long calls release the GIL, and
 * interruptible ones raise KeyboardInterrupt after Ctrl-C. After Close, every session call raises
 * a usage error.
 */
#include "python/Board.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <type_traits>

#include "monitor/console/Capture.h"
#include "monitor/console/Command.h"
#include "monitor/console/Console.h"
#include "monitor/console/ConsoleError.h"
#include "monitor/console/ConsoleStrings.h"
#include "monitor/console/ConsoleTests.h"
#include "monitor/console/ConsoleText.h"
#include "monitor/console/DmaRun.h"
#include "monitor/console/MemoryAccess.h"
#include "monitor/console/Session.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/DmaTransferThread.h"
#include "monitor/signal/CaptureAxis.h"
#include "platform/kernel/Pnp.h"
#include "python/Errors.h"
#include "python/InterruptibleCall.h"
#include "python/JsonObjects.h"
#include "python/ModuleStrings.h"

namespace monitor {}

namespace kestrel_python {

using namespace monitor;
using console::Format;
using console::NumberArgument;

namespace {

// Upper bound for 32-bit addresses, byte counts and the widest value limit.
constexpr uint32_t kWordMax = 0xFFFFFFFF;
constexpr uint32_t kMaxProgramId = 0xFFFF;
// A read longer than this lets other Python threads run meanwhile.
constexpr int64_t kShortBlock = 64;

// The boards open in this process, one Board each: two sessions on one board
// would set it up under each other.
std::mutex gOpenLock;
// Indices of boards that have a live Board; it is guarded by gOpenLock because Close changes it
// with the GIL released.
std::set<int32_t> gOpen;
// The machine description the module booted with, when it did.
std::optional<std::string> gBootedWith;

void Claim(int32_t index) {
  std::lock_guard guard(gOpenLock);
  // insert reports false for an index already present, so a second Board(0) while the first is
  // open raises a usage error.
  if (!gOpen.insert(index).second) throw console::UsageError(Format(kMsgBoardOpenAlready, index));
}

void Unclaim(int32_t index) {
  std::lock_guard guard(gOpenLock);
  gOpen.erase(index);
}

// Boots the simulated machine from sim instead of KESTREL_SIM; a machine
// already running keeps its description, so only the same one is accepted.
void Boot(const std::string& sim) {
  // Once booted, the description in use is the one this module booted with, or else KESTREL_SIM; a
  // different sim raises, while the same one returns without booting again.
  if (kernel::Booted()) {
    const char* env = std::getenv("KESTREL_SIM");
    if (sim != gBootedWith.value_or(env ? env : "")) throw console::UsageError(console::Text(kMsgBootedAlready));
    return;
  }
  kernel::BootOptions options;
  options.machineConfig = sim;
  std::string error;
  // Success is judged by Booted() afterwards, and error supplies the text of the startup error.
  kernel::Boot(options, &error);
  if (!kernel::Booted()) ThrowStartupError(error);
  // Recorded only after a successful boot, so a failed one leaves a later call free to try another
  // description.
  gBootedWith = sim;
}

// Hands the bytes to numpy as they are: the array's base owns them.
py::array ToArray(std::vector<uint8_t>&& bytes, int elementSize) {
  // Moved to the heap and tied to a capsule, so numpy frees the vector when the last array viewing
  // it goes, without copying the bytes.
  auto* owned = new std::vector<uint8_t>(std::move(bytes));
  const py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<uint8_t>*>(p); });
  // The count truncates: 10 bytes with elementSize 4 give 2 elements; any size other than 2 is
  // treated as 4.
  const auto count = static_cast<py::ssize_t>(owned->size() / static_cast<size_t>(elementSize));
  if (elementSize == 2) return py::array_t<uint16_t>({count}, {py::ssize_t{2}}, reinterpret_cast<uint16_t*>(owned->data()), owner);
  return py::array_t<uint32_t>({count}, {py::ssize_t{4}}, reinterpret_cast<uint32_t*>(owned->data()), owner);
}

using Integers64 = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;

// Integers of any numpy integer type, or a sequence of Python ints, as a
// one-dimensional int64 array; a TypeError for anything else.
Integers64 Integers(const char* name, const py::handle& values) {
  // ensure also converts lists and sequences; a null result means conversion failed, and that
  // Python error is cleared before the TypeError replaces it.
  py::array array = py::array::ensure(values);
  if (!array) {
    PyErr_Clear();
    ThrowTypeError(Format(kMsgNotIntegers, name, py::str(py::type::of(values)).cast<std::string>().c_str()));
  }
  // No values: refused for their number, whatever type an empty list takes.
  if (array.size() == 0) return Integers64(0);
  const char kind = array.dtype().kind();
  if (kind != 'i' && kind != 'u')
    ThrowTypeError(Format(kMsgNotIntegers, name, py::str(array.dtype()).cast<std::string>().c_str()));
  // Checked after the kind, so a 2-D float array reports its type, while a 2x3 integer array
  // reports 2 dimensions.
  if (array.ndim() > 1)
    ThrowTypeError(Format(kMsgNotAVector, name, static_cast<int>(array.ndim())));
  // Also turns a 0-d scalar into a one-element vector.
  array = array.reshape({array.size()});
  // Signed types and unsigned ones narrower than 8 bytes fit int64 and convert directly; only
  // uint64 needs clipping.
  if (kind != 'u' || array.dtype().itemsize() < 8) return Integers64::ensure(array);
  // Unsigned values past the int64 range stay out of range rather than wrap.
  const auto wide = py::array_t<uint64_t, py::array::c_style | py::array::forcecast>::ensure(array);
  Integers64 clipped(wide.size());
  for (py::ssize_t i = 0; i < wide.size(); ++i)
    clipped.mutable_data()[i] = static_cast<int64_t>(std::min<uint64_t>(wide.data()[i], INT64_MAX));
  return clipped;
}

std::string Decimal(int64_t value) { return std::to_string(value); }

// A file name given as str or path-like, as os.fspath gives it.
std::string FileName(const py::handle& file) {
  // os.fspath accepts str, bytes and path-like objects; bytes come back as bytes and are refused
  // with their type's name.
  const py::object name = py::module_::import("os").attr("fspath")(file);
  if (!py::isinstance<py::str>(name)) ThrowTypeError(py::str(py::type::of(name)).cast<std::string>());
  return name.cast<std::string>();
}

}  // namespace

Board::Board(int64_t index, const std::optional<std::string>& sim)
    : index_(static_cast<int32_t>(NumberArgument("index", index, 0, monitor::CBoardDevice::kBoards - 1))) {
  if (sim) Boot(*sim);
  // Claimed before the slow open, so another Board for the same index fails at once; the catch
  // below gives the claim back when opening fails.
  Claim(index_);
  try {
    py::gil_scoped_release release;
    auto session = std::make_unique<console::Session>(index_, monitor::LibraryFiles{}, StopFlag(), nullptr);
    // Device() is touched here so that failures to reach the board surface from the constructor as
    // a startup error.
    session->Device();
    session_ = std::move(session);
  } catch (const console::ConsoleError& e) {
    Unclaim(index_);
    ThrowStartupError(e.what());
  }
}

Board::~Board() { Close(); }

bool Board::Closed() {
  std::lock_guard lock(mutex_);
  return !session_;
}

void Board::Close() {
  // The GIL is released before waiting for mutex_, which another thread may hold for a whole long
  // call.
  py::gil_scoped_release release;
  std::lock_guard lock(mutex_);
  // A repeated Close, such as the destructor's after an explicit one, returns here.
  if (!session_) return;
  session_.reset();
  Unclaim(index_);
}

console::Session& Board::Open() {
  // Called with mutex_ held; a closed Board raises a usage error naming its index instead of
  // touching a null session.
  if (!session_) throw console::UsageError(Format(kMsgBoardClosed, index_));
  return *session_;
}

template <typename Body>
auto Board::Run(bool interruptible, Body body) {
  using Result = std::invoke_result_t<Body, console::Session&>;
  std::optional<Result> result;
  std::exception_ptr failure;
  {
    py::gil_scoped_release release;
    std::lock_guard lock(mutex_);
    std::optional<InterruptibleCall> call;
    // Created only for interruptible calls, and gone before the GIL is taken back.
    if (interruptible) call.emplace();
    try {
      result.emplace(body(Open()));
    } catch (...) {
      // Kept until the GIL is back, so a pending Ctrl-C takes precedence over the body's own
      // failure.
      failure = std::current_exception();
    }
  }
  // Ctrl-C before the call's own end: Python's handler raises
  // KeyboardInterrupt, carrying the reply of a command that ended.
  if (interruptible && PyErr_CheckSignals() != 0) {
    py::error_already_set interrupt;
    // Only command results carry a reply; other bodies, or a body that threw, give an interrupt
    // without one.
    if constexpr (std::is_same_v<Result, console::CommandResult>)
      if (result) interrupt.value().attr("result") = ToPython(result->json);
    throw interrupt;
  }
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

py::dict Board::Command(std::vector<std::string> args, bool interruptible) {
  const console::CommandResult result =
      Run(interruptible, [&](console::Session& session) { return console::RunCommand(args, session); });
  if (!result.warnings.empty()) {
    const py::object warn = py::module_::import("warnings").attr("warn");
    // Each console warning goes through warnings.warn as a RuntimeWarning, so Python's warning
    // filters apply to it.
    for (const std::string& warning : result.warnings) warn(Text(warning), py::handle(PyExc_RuntimeWarning));
  }
  // A reply that is not a JSON object yields an empty dict.
  return result.json.is_object() ? py::dict(ToPython(result.json)) : py::dict();
}

py::dict Board::Info() { return Command({"info"}, false); }

py::array Board::Read(int64_t address, int64_t count) {
  const uint32_t a = NumberArgument("address", address, 0, kWordMax);
  const uint32_t n = NumberArgument("count", count, 1, monitor::kMaxBlockLength);
  console::CheckBlock(a, n);
  const auto read = [&](console::Session& session) { return console::ReadValues(session, a, n); };
  monitor::DspBlock block;
  // More than 64 values go through Run with the GIL released; shorter reads skip that cost unless
  // the board is busy.
  if (n > kShortBlock) {
    block = Run(false, read);
  } else {
    // A word or a few: the GIL is kept, the board taken only when free.
    std::unique_lock lock(mutex_, std::try_to_lock);
    // Only when another thread holds the board is the GIL released for the wait, so other Python
    // threads are not stalled behind it.
    if (!lock) {
      py::gil_scoped_release release;
      lock.lock();
    }
    // Exceptions here propagate at once, with the GIL held.
    block = read(Open());
  }
  return ToArray(std::move(block.bytes), block.elementSize);
}

uint32_t Board::Write(int64_t address, const py::handle& values) {
  const uint32_t a = NumberArgument("address", address, 0, kWordMax);
  const Integers64 integers = Integers("values", values);
  console::CheckValues(a, static_cast<uint64_t>(integers.size()), "values");
  const uint32_t limit = console::ValueLimit(a);
  monitor::DspBlock block;
  // A value limit of 32 bits packs each value into 4 bytes; any smaller limit packs it into 2.
  block.elementSize = limit == kWordMax ? 4 : 2;
  block.bytes.resize(static_cast<size_t>(integers.size()) * block.elementSize);
  for (py::ssize_t i = 0; i < integers.size(); ++i) {
    // Each value is checked before its bytes are copied, so 70000 at an address whose limit is
    // 0xFFFF raises instead of being truncated.
    const uint32_t v = NumberArgument("values", integers.data()[i], 0, limit);
    std::memcpy(block.bytes.data() + i * block.elementSize, &v, static_cast<size_t>(block.elementSize));
  }
  return Run(false, [&](console::Session& session) { return console::WriteValues(session, a, block); });
}

py::dict Board::Load(const py::handle& program, bool start) {
  // Anything that is not an int is taken as a file and goes through the console's load command.
  if (!py::isinstance<py::int_>(program)) {
    std::vector<std::string> args{"load", FileName(program)};
    if (start) args.emplace_back("--start");
    return Command(args, true);
  }
  // A built-in program, by the id the pages load it by.
  const uint32_t id = NumberArgument("program", program.cast<int64_t>(), 0, kMaxProgramId);
  Run(true, [&](console::Session& session) {
    monitor::CBoardDevice& device = session.Device();
    // A negative result means a failed load, and the device's last program error goes into the
    // BoardError text.
    if (device.LoadProgramResource(id, start ? 1 : 0) < 0)
      throw console::BoardError(console::OneLine(Format(kMsgBuiltInNotLoaded, id, device.LastProgramError().c_str())));
    return true;
  });
  // No console command ran, so the reply is built here in a command reply's shape.
  py::dict reply;
  reply["program"] = id;
  reply["started"] = start;
  reply["command"] = "load";
  return reply;
}

py::dict Board::Reset() { return Command({"reset"}, false); }
py::dict Board::Start() { return Command({"start"}, false); }
// Passed as decimal text, so the console command applies its own range checks.
py::dict Board::Wait(int64_t ms) { return Command({"wait", Decimal(ms)}, true); }

py::array Board::DmaRead(int64_t address, int64_t nbytes) {
  const uint32_t a = NumberArgument("address", address, 0, kWordMax);
  const uint32_t unit = monitor::dma_rules::UnitBytes(a);
  // The byte count must be a positive multiple of the address's unit and fit 32 bits, so 6 bytes
  // at a 4-byte address is refused; CheckBlock then sees the count in units.
  if (nbytes <= 0 || nbytes % unit != 0 || nbytes > kWordMax)
    throw console::UsageError(Format(kMsgBadByteCount, static_cast<long long>(nbytes), unit, console::Hex32(a).c_str(), unit));
  console::CheckBlock(a, static_cast<uint32_t>(nbytes / unit));
  std::vector<uint8_t> bytes = Run(true, [&](console::Session& session) {
    // A zeroed buffer of nbytes goes in, and the bytes read come back.
    return console::RunDmaTransfer(session, monitor::DmaTransfer::Direction::kFromDsp, a,
                                   std::vector<uint8_t>(static_cast<size_t>(nbytes)));
  });
  return ToArray(std::move(bytes), static_cast<int>(unit));
}

uint32_t Board::DmaWrite(int64_t address, const py::buffer& data) {
  // Writes start at kLowestWriteAddress, not at 0.
  const uint32_t a = NumberArgument("address", address, monitor::dma_rules::kLowestWriteAddress, kWordMax);
  const uint32_t unit = monitor::dma_rules::UnitBytes(a);
  const py::buffer_info info = data.request();
  const auto nbytes = static_cast<int64_t>(info.size * info.itemsize);
  // A 0-d buffer counts as one element; a 1-d one must be packed, with a stride equal to itemsize,
  // so a sliced view such as a[::2] is refused.
  const bool contiguous = info.ndim <= 1 && (info.ndim == 0 || info.strides[0] == info.itemsize);
  if (!contiguous)
    ThrowTypeError(Format(kMsgNotOneDimensional, "data", console::Hex32(a).c_str(), unit == 2 ? "uint16" : "uint32"));
  if (nbytes <= 0 || nbytes % unit != 0 || nbytes > kWordMax)
    throw console::UsageError(Format(kMsgBadByteCount, static_cast<long long>(nbytes), unit, console::Hex32(a).c_str(), unit));
  const auto count = static_cast<uint32_t>(nbytes / unit);
  console::CheckBlock(a, count);
  // The transfer owns its buffer: one that never ends must not write into
  // an array Python has freed.
  const auto* begin = static_cast<const uint8_t*>(info.ptr);
  std::vector<uint8_t> bytes(begin, begin + nbytes);
  Run(true, [&](console::Session& session) {
    // .size() only gives Run a value to return; DmaWrite reports the unit count instead.
    return console::RunDmaTransfer(session, monitor::DmaTransfer::Direction::kToDsp, a, std::move(bytes)).size();
  });
  return count;
}

int64_t Board::ChipRead(int64_t chip, int64_t reg) {
  // The value comes from the chip read reply's "value" entry.
  return Command({"chip", "read", Decimal(chip), Decimal(reg)}, false)["value"].cast<int64_t>();
}

py::dict Board::ChipWrite(int64_t chip, int64_t reg, int64_t value) {
  return Command({"chip", "write", Decimal(chip), Decimal(reg), Decimal(value)}, false);
}

py::dict Board::ChipFile(bool load, int64_t chip, const std::filesystem::path& file, std::optional<int64_t> channel) {
  std::vector<std::string> args{"chip", load ? "load" : "save", Decimal(chip), file.string()};
  if (channel) {
    args.emplace_back("--channel");
    args.push_back(Decimal(*channel));
  }
  return Command(args, false);
}

py::dict Board::ModuleLoad(const py::handle& configuration) {
  // An int names a configuration resource; anything else is a file.
  if (py::isinstance<py::int_>(configuration))
    return Command({"module", "load-resource", Decimal(configuration.cast<int64_t>())}, false);
  return Command({"module", "load", FileName(configuration)}, false);
}

py::dict Board::ModuleSave(const std::filesystem::path& file) { return Command({"module", "save", file.string()}, false); }

py::object Board::Capture(const std::string& kind, bool spectrum) {
  if (kind != "adc" && kind != "ddc") throw console::UsageError(Format(console::kMsgBadCaptureKind, kind.c_str()));
  // Only "adc" and "ddc" get here; "ddc" captures the filter signal.
  const monitor::SignalKind signal = kind == "adc" ? monitor::SignalKind::Adc : monitor::SignalKind::Filter;
  const monitor::DisplayMode mode = spectrum ? monitor::DisplayMode::Spectrum : monitor::DisplayMode::Oscilloscope;
  struct Captured {
    console::Channels channels;
    int32_t configuration;
  };
  // The channels and the configuration are taken together under the lock, so the axis below
  // matches the captured data.
  Captured captured = Run(true, [&](console::Session& session) {
    console::Channels channels = console::CaptureChannels(session, signal, mode);
    return Captured{std::move(channels), session.Device().m_configuration};
  });
  const auto channels = static_cast<py::ssize_t>(captured.channels.size());
  // The first channel's point count sets the row length of the channels by points int16 array.
  const auto points = static_cast<py::ssize_t>(captured.channels.front().size());
  py::array_t<int16_t> values({channels, points});
  for (py::ssize_t k = 0; k < channels; ++k)
    std::memcpy(values.mutable_data(k, 0), captured.channels[k].data(), static_cast<size_t>(points) * sizeof(int16_t));
  monitor::CaptureAxis axis = monitor::CaptureAxisOf(signal, mode, captured.configuration, static_cast<int>(points));
  py::list names;
  for (py::ssize_t k = 0; k < channels; ++k)
    names.append(signal == monitor::SignalKind::Adc ? std::string(1, static_cast<char>('A' + k)) : std::to_string(k + 1));
  const py::array_t<double> axisValues(static_cast<py::ssize_t>(axis.values.size()), axis.values.data());
  return py::module_::import("kestrel").attr("Capture")(kind, spectrum, values, axisValues, axis.unit, names);
}

py::dict Board::Test(const std::vector<std::string>& names, const std::optional<std::filesystem::path>& reports) {
  // Names are checked here, so that none is taken for an option.
  std::string known;
  // Known test names, joined with spaces for the error text.
  for (const console::ConsoleTest& test : console::ConsoleTests()) known += (known.empty() ? "" : " ") + std::string(test.name);
  if (names.empty()) throw console::UsageError(Format(console::kMsgMissingArgument, "names"));
  // One unknown name rejects the whole call, and the error lists every known test.
  for (const std::string& name : names)
    if (!console::FindConsoleTest(name)) throw console::UsageError(Format(console::kMsgUnknownTest, name.c_str(), known.c_str()));
  std::vector<std::string> args{"test"};
  args.insert(args.end(), names.begin(), names.end());
  if (reports) {
    args.emplace_back("--reports");
    args.push_back(reports->string());
  }
  // Run interruptibly, so Ctrl-C can stop a long test run.
  return Command(args, true);
}

}  // namespace kestrel_python
