#pragma once
// Opening a file that is meant to hold data. Only a regular file is opened: a FIFO would wait for a
// writer that may never come and a device such as "/dev/zero" never ends, so both are refused
// unread, without waiting on them.
#include <cstdio>
#include <string>

namespace platform::os
{

enum class RegularFileOpen
{
    Opened,
    Missing,        // nothing there, a folder, or no access
    NotRegularFile, // a FIFO, a device or a socket
};

// The file open for binary reading, or null with the reason in result.
std::FILE* openRegularFile(const std::string& path, RegularFileOpen& result);

} // namespace platform::os
