/*
 * Formats each fault, puts the level's name in front, logs it and keeps the same text for later.
 */
#include "game/level/LevelDescriptionFaults.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"

#include <cstdarg>
#include <cstdio>

void LevelDescriptionFaults::report(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 511 characters is cut off, not written past the buffer.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const std::string fault = (m_source ? m_source() : std::string()) + ": " + text;
    // Passed as an argument, so a percent sign in the fault is not read as a format.
    Tovan2::logFault("Level: %s\n", fault.c_str());
    m_faults.push_back(fault);
}
