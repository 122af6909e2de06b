/*
 * Passes each log text through take, which answers what is to be written now and remembers the
 * last whole line to compare the next one with. Repeats only raise a counter, which flush or a
 * long enough run turns into a line.
 */
#include "engine/core/system/LogRepeats.h"

namespace Tovan2
{

std::string LogRepeats::take(const std::string& text, int64_t nowMs, uint64_t frame)
{
    const bool wholeLine = !text.empty() && text.back() == '\n';
    if (wholeLine && frame != m_lastFrame && frame - m_lastSeenFrame <= RUN_GAP_FRAMES && !m_last.empty() &&
        text == m_last)
    {
        ++m_repeats;
        m_lastSeenFrame = frame;
        // Measured from the last line written, not from the last repeat, so a steady run still
        // reports.
        if (nowMs - m_lastWrittenMs < REPORT_MS)
            return std::string();
        std::string told = countLine(m_repeats, m_told);
        m_repeats = 0;
        m_told = true;
        m_lastWrittenMs = nowMs;
        return told;
    }
    // Forgets the old line too, so a text without its newline leaves nothing for the next to
    // match.
    std::string out = flush();
    out += text;
    if (wholeLine)
        m_last = text;
    m_lastFrame = frame;
    m_lastSeenFrame = frame;
    m_lastWrittenMs = nowMs;
    return out;
}

std::string LogRepeats::flush()
{
    std::string told = m_repeats > 0 ? countLine(m_repeats, m_told) : std::string();
    m_last.clear();
    m_repeats = 0;
    m_told = false;
    return told;
}

std::string LogRepeats::countLine(int repeats, bool toldBefore)
{
    const std::string times = std::to_string(repeats) + (repeats == 1 ? " more time" : " more times");
    if (toldBefore)
        return "(the same line was repeated " + times + " since)\n";
    return "(the line above was repeated " + times + ")\n";
}

} // namespace Tovan2
