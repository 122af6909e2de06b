/*
 * Captures the start time and display set-up when a session is built.
 */
#include "engine/app/metrics/PlayingSession.h"

#include <ctime>

namespace Tovan2
{

PlayingSession::PlayingSession(int32_t count, bool fullScreen, const ScreenInfo& screen)
    : m_start(now()), m_count(count), m_fullScreen(fullScreen), m_colourDepth(screen.colourDepth),
      m_screenWidth(screen.width), m_screenHeight(screen.height)
{
}

uint32_t PlayingSession::now()
{
    // Keeps the lower 32 bits, so a time of 4294967296 seconds would read as 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}

} // namespace Tovan2
