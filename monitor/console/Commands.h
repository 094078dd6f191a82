#pragma once
// The families of commands, each adding its commands to the command line.

namespace console {

class CommandSet;

void AddBoardCommands(CommandSet& set);   // info, load, reset, start, wait
void AddMemoryCommands(CommandSet& set);  // read, write
void AddDmaCommands(CommandSet& set);     // dma read, dma write
void AddMezzanineCommands(CommandSet& set);  // chip ..., module ...
void AddTestCommand(CommandSet& set);     // test
void AddCaptureCommand(CommandSet& set);  // capture

}  // namespace console
