#pragma once
// A name as a log line shows it. Names come from data and from players (a player's name, a node's,
// a minigame's id, a file's, a text id) and may hold anything: a line break would split the line, a
// NUL would cut it where a C string ends, a terminal's escape would act on the reader's screen, and
// a quote would end the quotes around it. Each is written visibly instead: the control bytes as
// \n, \r, \t or \xNN, the quote and the backslash as \" and \\. Every other byte (UTF-8 text in any
// script) stays as it is.
#include <string>
#include <string_view>

namespace Tovan2
{

std::string logName(std::string_view name);

// Appends the visible escape of a control byte (below 0x20, or 0x7F); false, with nothing appended,
// for any other byte.
bool appendControlEscape(std::string& out, unsigned char byte);

} // namespace Tovan2
