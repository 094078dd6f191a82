#pragma once
// The files the console reads: regular files only (a FIFO with no writer
// would block for ever, a device may never end), no larger than what the
// command can use, read whole or refused with a message naming the file.

#include <cstdint>
#include <string>

namespace console {

// Refuses (UsageError, naming the file) a path that is missing, no regular
// file, or larger than limit bytes. For files another part reads by name.
void CheckInputFile(const std::string& path, uint64_t limit);
// The file's bytes, checked as above; a file that cannot be read to its end
// (an I/O error) is refused naming it.
std::string ReadInputFile(const std::string& path, uint64_t limit);

}  // namespace console
