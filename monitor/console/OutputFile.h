#pragma once
// The files the console writes. A name is refused before the board is
// touched when it is a folder, a symbolic link (the console never writes
// through a link, nor replaces one) or in a folder that does not exist. A
// file is written whole into a temporary file of the same folder and renamed
// into place only when complete: a failed write leaves the earlier file as
// it was and no fragment beside it.

#include <functional>
#include <string>

namespace console {

// An output file argument (may be empty: none), checked as above; returns it.
const std::string& OutputFile(const std::string& name, const std::string& file);
// Writes the bytes to the file, replacing it; false when it could not.
bool WriteOutputFile(const std::string& file, const std::string& bytes);
// The same for a file another part writes by name: write(temporary) writes
// it, and false from it (or a failed rename) leaves the file as it was.
bool WriteOutputFileThrough(const std::string& file, const std::function<bool(const std::string&)>& write);

}  // namespace console
