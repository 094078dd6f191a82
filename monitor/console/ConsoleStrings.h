/*
 * Ids of the console's texts in the executable's string table. Text(id) loads one, and Format(id,
 * ...) uses one as a printf format. Ids fall in blocks of a hundred by use: help from 13000,
 * argument descriptions from 13100, replies from 13200 and messages from 13300. The monitor's own
 * messages keep their ids near 10000, so the console and the monitor show the same wording. An id
 * the table lacks shows as "#" followed by its number rather than failing.
 */
#pragma once
// String-table ids of the console program's texts (the monitor's table).

#include <cstdint>

namespace console {

// The values are the table's keys, so renumbering one changes which text it loads.
enum ConsoleString : uint32_t {
  // Help.
  kHelpProgram = 13000, kProgramFooter = 13001, kArgBoard = 13002, kArgJson = 13003, kArgHelp = 13004,
  kArgVersion = 13005, kArgLang = 13006,
  // Labels of the help layout itself: the usage line, the section headings and the
  // required-argument mark.
  kLabelUsage = 13010, kLabelOptionsShort = 13011, kLabelCommand = 13012, kLabelCommandsShort = 13013,
  kLabelPositionals = 13014, kLabelOptions = 13015, kLabelCommands = 13016, kLabelRequired = 13017,
  // kHelp* is a command's help and kExample* its example line, in pairs. Groups such as kHelpDma
  // and kHelpChip have a help text but no example, since CommandSet::Group takes only a help id.
  kHelpInfo = 13020, kExampleInfo = 13021, kHelpRead = 13022, kExampleRead = 13023, kHelpWrite = 13024,
  kExampleWrite = 13025, kHelpLoad = 13026, kExampleLoad = 13027, kHelpReset = 13028, kExampleReset = 13029,
  kHelpStart = 13030, kExampleStart = 13031, kHelpWait = 13032, kExampleWait = 13033, kHelpDma = 13034,
  kHelpDmaRead = 13035, kExampleDmaRead = 13036, kHelpDmaWrite = 13037, kExampleDmaWrite = 13038,
  kHelpChip = 13039, kHelpChipRead = 13040, kExampleChipRead = 13041, kHelpChipWrite = 13042,
  kExampleChipWrite = 13043, kHelpChipLoad = 13044, kExampleChipLoad = 13045, kHelpChipSave = 13046,
  kExampleChipSave = 13047, kHelpModule = 13048, kHelpModuleLoad = 13049, kExampleModuleLoad = 13050,
  kHelpModuleSave = 13051, kExampleModuleSave = 13052, kHelpModuleResource = 13053,
  kExampleModuleResource = 13054, kHelpScript = 13055, kExampleScript = 13056, kHelpTest = 13057,
  kExampleTest = 13058, kHelpCapture = 13059, kExampleCapture = 13060,
  // Arguments.
  kArgAddress = 13100, kArgCount = 13101, kArgValues = 13102, kArgProgramFile = 13103, kArgStart = 13104,
  kArgMs = 13105, kArgDmaCount = 13106, kArgOut = 13107, kArgDmaWriteAddress = 13108, kArgBlockFile = 13109,
  kArgChip = 13110, kArgChipRegister = 13111, kArgValue = 13112, kArgChipFile = 13113, kArgSaveFile = 13114,
  kArgModuleFile = 13115, kArgResource = 13116, kArgScript = 13117, kArgTestNames = 13118, kArgLoop = 13119,
  kArgReports = 13120, kArgCaptureKind = 13121, kArgSpectrum = 13122, kArgCsvOut = 13123, kArgChannel = 13124,
  // Replies.
  kInfoBoards = 13200, kInfoBoard = 13201, kInfoFpga = 13202, kInfoFpgaDone = 13203, kInfoFpgaNotDone = 13204,
  kInfoMezzanine = 13205, kInfoModuleId = 13206, kYes = 13207, kNo = 13208, kInfoChip = 13209,
  kInfoChipAbsent = 13210, kLoaded = 13211, kLoadedStarted = 13212, kResetDone = 13213, kStartDone = 13214,
  kWritten = 13215, kDmaSaved = 13216, kDmaWritten = 13217, kChipLoaded = 13218, kChipSaved = 13219,
  kModuleLoaded = 13220, kModuleSaved = 13221, kModuleResourceLoaded = 13222, kTestLine = 13223,
  kTestStopped = 13224, kTestReport = 13225, kKindChipRecord = 13226, kKindModuleRecord = 13227,
  kTestStepLine = 13228, kStepNotSetUp = 13229, kStepNotRun = 13230, kCaptured = 13231, kKindChannelRecord = 13232,
  kChannelLoaded = 13233, kChannelSaved = 13234, kKindScript = 13235, kTestPasses = 13236,
  kDmaReadDone = 13237, kCaptureDone = 13238,
  // Messages.
  kMsgBadNumber = 13300, kMsgMissingArgument = 13301, kMsgUnknownArgument = 13302, kMsgBadCommandLine = 13303,
  kMsgNoCommand = 13304, kMsgGroupNeedsCommand = 13305, kMsgNestedScript = 13306, kMsgHelpInScript = 13307,
  kMsgOtherBoard = 13308, kMsgInterrupted = 13309, kMsgReadFailed = 13310, kMsgWriteFailed = 13311,
  // kMsgDmaFailed receives the transfer's negative status cast to unsigned.
  kMsgTooManyValues = 13312, kMsgResetFailed = 13313, kMsgInterruptFailed = 13314, kMsgDmaTimeout = 13315,
  kMsgDmaFailed = 13316, kMsgFileNotOpened = 13317, kMsgFileNotWritten = 13318, kMsgBadBlockFile = 13319,
  kMsgNoChip = 13320, kMsgNotARecord = 13321, kMsgChannelNeeded = 13322, kMsgTestNeedsChip = 13323,
  kMsgUnknownTest = 13324, kMsgNotAFolder = 13325, kMsgUnclosedQuote = 13326,
  kMsgTestNeedsModule = 13327, kMsgBadCaptureKind = 13328, kMsgCaptureNoAnswer = 13329, kMsgCaptureError = 13330,
  kMsgNoOutputFolder = 13331, kMsgChannelOnlyFlt = 13332, kMsgScriptReadOnly = 13333,
  kMsgNotARegularFile = 13334, kMsgFileTooLarge = 13335, kMsgFileNotRead = 13336, kMsgOutputIsLink = 13337,
  // kMsgOutputNotWritten embeds a second formatted text, kDmaReadDone, as its last argument.
  kMsgOutputIsFolder = 13338, kMsgOutputNotWritten = 13339, kMsgLineTooLong = 13340, kMsgBlockWraps = 13341,
  kMsgBlockCrossesClass = 13342, kMsgScriptEmpty = 13343, kMsgInternalError = 13344,
  kMsgBadLanguage = 13345, kMsgLanguageInScript = 13346,
  // The monitor's own messages the console shows too.
  kMsgDeviceInit = 10006, kMsgNotAProgram = 10010, kMsgLoadFailed = 10011,
};

}  // namespace console
