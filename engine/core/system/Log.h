#pragma once
// The engine's debug log: every diagnostic goes through these two functions to the
// platform's debug output channel. A whole line written frame after frame with nothing between (a
// fault met every frame) is written once; its repeats are counted, and one line tells their number
// when a different text comes, after a minute of repeats, and at logFlush (LogRepeats.h).
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tovan2
{

// The most one log text holds. A longer one is cut there (at a character's start) and ends with
// a note of its full length, so that a script raising a huge message every frame can neither
// flood the log nor stall the frame writing it.
constexpr size_t kMaxLogTextBytes = 16 * 1024;

// How many bytes of a text of `length` bytes the log keeps: all up to kMaxLogTextBytes, else as many
// as fit, ending before a character's start.
size_t logTextKeptBytes(const char* text, size_t length);

// The text as the log keeps it: whole up to kMaxLogTextBytes, else cut with the note
// " [... cut, N bytes in all]" (and the text's last newline kept).
std::string cutLogText(const char* text, size_t length);

// Writes the prefix followed by "\n\t" when the prefix is not empty, then the text (each cut as
// cutLogText says). No newline is added after the text.
void logString(const std::string& prefix, const std::string& text);

// printf-style formatting into the log with an empty prefix, cut as cutLogText says.
void logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A frame of the game begins, ms of game time after the last: a line written again after this is
// a repeat frame after frame, one written again before it is written in full. The minute after
// which repeats are told is counted in the frames' time.
void logFrameBegins(int ms);
// The frames' time so far: the sum of the ms given to logFrameBegins.
int64_t logFrameTimeMs();

// Writes the number of repeats of the last line still untold, and ends its run: the next line is
// written even when it is the same. A log capture calls it when it begins and when its lines are
// taken, and the program at its end.
void logFlush();

} // namespace Tovan2
