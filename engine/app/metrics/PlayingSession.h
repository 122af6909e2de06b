#pragma once
// One recorded play session: when it began and ended, the display set-up it ran on, and the event
// records the game appended while it played.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/object/BaseObject.h"

#include <cstdint>
#include <memory>

namespace Tovan2
{

// The screen a session runs on: bits per pixel and the primary screen's size in pixels.
struct ScreenInfo
{
    int32_t colourDepth = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class PlayingSession
{
public:
    // What the game records; the engine only keeps the records in order.
    using EventPtr = std::shared_ptr<BaseObject>;

    // Starts now; the end stays 0 until the game ends the session.
    PlayingSession(int32_t count, bool fullScreen, const ScreenInfo& screen);
    PlayingSession(const PlayingSession&) = delete;
    PlayingSession& operator=(const PlayingSession&) = delete;

    void addEvent(const EventPtr& event) { m_events.pushBack(event); }

    // Seconds since 1 January 1970 UTC, lower 32 bits.
    uint32_t getStart() const { return m_start; }
    uint32_t getEnd() const { return m_end; }
    void setEnd(uint32_t end) { m_end = end; }
    int32_t getCount() const { return m_count; }
    bool isFullScreen() const { return m_fullScreen; }
    int32_t getColourDepth() const { return m_colourDepth; }
    int32_t getScreenWidth() const { return m_screenWidth; }
    int32_t getScreenHeight() const { return m_screenHeight; }
    const ROVodiru<EventPtr>& getEvents() const { return m_events; }

    // The current time in the form of the start and end fields.
    static uint32_t now();

private:
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    int32_t m_count = 0;
    bool m_fullScreen = true;
    int32_t m_colourDepth = 0;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    ROVodiru<EventPtr> m_events;
};

} // namespace Tovan2
