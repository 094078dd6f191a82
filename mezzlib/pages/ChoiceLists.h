#pragma once
// The choices of the pages' lists, in the order of their register codes. Each
// list is one text of the library's string table, its items separated by '|',
// so the lists speak the user's language.

#include <cstdint>
#include <string>
#include <vector>

namespace vornex::choices {

using List = std::vector<std::string>;

enum ListId : uint32_t {
  kChannelInputSource = 10400, kDetectorInputSource = 10401, kNumberFormat = 10402, kChannelDataFormat = 10403,
  kDetectorDataFormat = 10404, kDemultiplexer = 10405, kFrequencyOffset = 10406, kCicOrder = 10407,
  kDetectorType = 10408, kDetectorLeak = 10409, kFilterMode = 10410, kHalfBandKind = 10411,
  kResamplerShift = 10412, kInterpolatorKind = 10413, kOutputPath = 10414, kAgcMode = 10415, kAgcLoop = 10416,
  kSyncLevel = 10417, kSyncPosition = 10418, kPhaseMode = 10419, kDpDtDelay = 10420, kGain = 10421,
  kClockPolarity = 10422, kSerialClock = 10423, kWordSource = 10424, kWordFormat = 10425, kWordSync = 10426,
  kWordColumns = 10427,  // the headings of the output page's word lists
};

// The list's items in the user's language (empty if the table lacks it).
List Items(ListId list);

}  // namespace vornex::choices
