#pragma once
// File mode: the bit set every data read carries. It says where a file is read from
// (the data folder or the data archive) and whether it is stored scrambled.
#include <cstdint>
#include <string>

namespace Tovan2
{

// Ignore the other bits and take the process-wide default mode instead.
constexpr uint32_t FILEMODE_USE_DEFAULT = 1;
// Read from the registered data archive instead of the data folder.
constexpr uint32_t FILEMODE_ARCHIVE = 2;
// Stored scrambled, under the file's name with SCRAMBLED_SUFFIX appended.
constexpr uint32_t FILEMODE_SCRAMBLED = 4;

constexpr const char* SCRAMBLED_SUFFIX = ".!";

// The process-wide default mode, 0 at start. It follows the registered data archive
// (see setRegisteredArchive). Safe to read from any thread.
uint32_t getDefaultFileMode();
void setDefaultFileMode(uint32_t mode);

// The mode itself, or the default mode when FILEMODE_USE_DEFAULT is set.
uint32_t effectiveFileMode(uint32_t mode);

// The on-disk (or in-archive) name of a file read or written with the mode: the
// normalised name plus ".!" when the effective mode is scrambled, else the name as given.
std::string scrambledFileName(const std::string& name, uint32_t mode);

} // namespace Tovan2
