#pragma once
// What the game records of its play: sessions with their events. The application installs its
// recorder under this interface while it holds one; without one installed nothing is recorded.
#include "engine/app/metrics/PlayingSession.h"

#include <cstdint>

namespace Tovan2
{

class iPlayRecorder
{
public:
    virtual ~iPlayRecorder() = default;

    // Appends a new session of the profile count that starts now, and opens the recorder.
    virtual void beginSession(int32_t count, bool fullScreen) = 0;
    // Appends the event to the last session; nothing without a session.
    virtual void addEvent(const PlayingSession::EventPtr& event) = 0;
    // Whether a begun session is still open.
    virtual bool isRecording() const = 0;
    // Stores the end time in the last session and closes the recorder; nothing without one.
    virtual void endSession() = 0;
};

} // namespace Tovan2
