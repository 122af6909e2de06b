#pragma once
// Names as data and players may hand them in, each with what a log line shows of it: whatever would
// split the line, cut it, act on a terminal or end the quotes around it is shown visibly, and text
// in any script stays as it is.
#include <string>

namespace testsupport
{

struct HostileName
{
    const char* what;
    std::string name;
    std::string shown;
};

inline const HostileName kHostileNames[] = {
    {"a line break", "Ann\nError: forged", "Ann\\nError: forged"},
    {"a carriage return", "Ann\rBob", "Ann\\rBob"},
    {"a NUL", std::string("Ann\0Bob", 7), "Ann\\x00Bob"},
    {"a terminal escape", "Ann\x1b[2J", "Ann\\x1b[2J"},
    {"a quote", "Ann \"the nurse\"", "Ann \\\"the nurse\\\""},
    {"a backslash", "C:\\ward", "C:\\\\ward"},
    {"UTF-8 text", "Zo\xC3\xAB \xE5\xBC\xA0\xE4\xBC\x9F \xF0\x9F\x98\x80",
     "Zo\xC3\xAB \xE5\xBC\xA0\xE4\xBC\x9F \xF0\x9F\x98\x80"},
};

// The name as a Lua string literal: every byte as a decimal escape, so that any name survives.
inline std::string luaLiteral(const std::string& name)
{
    std::string literal = "'";
    for (const char c : name)
        literal += "\\" + std::to_string(static_cast<unsigned char>(c));
    return literal + "'";
}

} // namespace testsupport
