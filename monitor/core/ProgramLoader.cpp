// The program loader of CBoardDevice: an ASCII-hex image from the executable's
// resources or from a file, written word by word through the memory window.
#include <algorithm>
#include <string_view>

#include "common/Status.h"
#include "monitor/core/CBoardDevice.h"
#include "monitor/core/ProgramErrorText.h"
#include "monitor/core/ProgramImage.h"
#include "platform/io/kestrel_io.h"
#include "platform/os/Resources.h"

namespace monitor {

namespace {

constexpr char kProgramResourceType[] = "PROGRAM";
constexpr uint32_t kMaxByteCount = 0x100000;
// Every caller writes the first 0x40000 bytes and one word more.
constexpr uint32_t kLoadByteCount = 0x40000;

}  // namespace

int32_t CBoardDevice::LoadProgramResource(uint32_t resourceId, int32_t start) {
  os::Resource r;
  if (!os::FindResource(os::ExecutableModule(), kProgramResourceType, resourceId, &r)) {
    m_programError = ProgramReason(kReasonNoBuiltInProgram, resourceId);
    return E_FAIL;
  }
  ProgramParseError error;
  const auto image = ParseProgramText({static_cast<const char*>(r.data), r.size}, &error);
  if (!image) {
    m_programError = ProgramReason(kReasonBuiltInProgram, resourceId, DescribeProgramError(error).c_str());
    return E_FAIL;
  }
  return LoadProgramWords(image->data(), start);
}

int32_t CBoardDevice::LoadProgramFile(const char* path, int32_t start) {
  if (path == nullptr) {
    m_programError = ProgramReason(kReasonNoFileNamed);
    return E_INVALIDARG;
  }
  ProgramParseError error;
  const auto image = ReadProgramFile(path, &error);
  // A file that cannot be read or does not fit leaves the DSP as it was.
  if (!image) {
    m_programError = DescribeProgramError(error);
    return E_FAIL;
  }
  return LoadProgramWords(image->data(), start);
}

int32_t CBoardDevice::LoadProgramWords(const uint32_t* image, int32_t start) {
  m_programError.clear();
  const int32_t status = WriteProgram(image, kLoadByteCount, start);
  if (status < 0 && m_programError.empty()) m_programError = ProgramReason(kReasonBoardRefused);
  return status;
}

int32_t CBoardDevice::WriteProgram(const uint32_t* image, uint32_t byteCount, int32_t start) {
  if (byteCount > kMaxByteCount || image == nullptr) return E_INVALIDARG;
  if (!XkestrelBound()) return E_FAIL;
  HoldDsp();
  if (!MapWindowAt(0)) {
    m_programError = ProgramReason(kReasonWindowNotMapped);
    UnmapWindow();
    return E_FAIL;
  }
  // count / 4 + 1 words, but never past the image: 0x100000 bytes are all of it.
  const uint32_t words = std::min<uint32_t>(byteCount / 4 + 1, kProgramImageWords);
  volatile char* window = HostAddress(0, words * 4);
  for (uint32_t i = 0; i < words; ++i) kio_write32(window + 4 * static_cast<uintptr_t>(i), image[i]);
  UnmapWindow();
  return start ? Interrupt() : S_OK;
}

}  // namespace monitor
