#pragma once
// The log's collapse of lines repeated frame after frame: a whole line (a text ending in a newline)
// written again with nothing between, in a later frame than the one it was last written in and
// within RUN_GAP_FRAMES of the frame it last came in, is held back and counted; the count is told in a line
// of its own when a different text comes, when a minute has passed since the last line written, or at flush.
// Only consecutive identical texts collapse, so nothing logged between two of them is ever lost; the same
// line written twice within one frame (one fault met by two callers, a test's rows) is written twice. A text
// without its newline (a line written in parts) is always written, and ends a run.
#include <cstdint>
#include <string>

namespace Tovan2
{

class LogRepeats
{
public:
    // The longest time repeats go untold while they go on.
    static constexpr int64_t REPORT_MS = 60000;
    // A repeat further apart than this many frames is a line of its own again (a count a node
    // writes once a minute is written each time, not collapsed).
    static constexpr uint64_t RUN_GAP_FRAMES = 60;

    // What the log writes for the text, given at nowMs (a clock that never goes back; the log's
    // counts the frames' time) in the frame numbered frame: the count line of the run the text ends, if any,
    // then the text; or, for a repeat, nothing or a count line when a minute has passed.
    std::string take(const std::string& text, int64_t nowMs, uint64_t frame);
    // The count line of the run going on ("" when it has no untold repeats); the run ends, so the
    // next text is written even when it is the same.
    std::string flush();

    // "(the line above was repeated N more times)", or for a run already told about once
    // "(the same line was repeated N more times since)", each with its newline.
    static std::string countLine(int repeats, bool toldBefore);

private:
    std::string m_last;
    int m_repeats = 0;
    bool m_told = false;
    int64_t m_lastWrittenMs = 0;
    // The frame in which m_last was last written in full, and the frame it last came in.
    uint64_t m_lastFrame = 0;
    uint64_t m_lastSeenFrame = 0;
};

} // namespace Tovan2
