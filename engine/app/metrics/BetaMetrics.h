#pragma once
// The play-session recorder. Nothing in the engine creates one: the application only holds and
// deletes a recorder that the game supplies, and every recording call does nothing without one.
#include "engine/app/metrics/PlayRecorder.h"
#include "engine/app/metrics/PlayingSession.h"

#include <functional>
#include <memory>

namespace Tovan2
{

class BetaMetrics : public iPlayRecorder
{
public:
    using SessionPtr = std::shared_ptr<PlayingSession>;
    // Where the recorder learns the screen set-up; the creator hands in the window layer's.
    using ScreenQuery = std::function<ScreenInfo()>;

    // Without a query the screen reads as 0 bits and 0 x 0 pixels.
    explicit BetaMetrics(ScreenQuery screen = ScreenQuery());
    BetaMetrics(const BetaMetrics&) = delete;
    BetaMetrics& operator=(const BetaMetrics&) = delete;
    ~BetaMetrics() override;

    // Appends a new session that starts now and opens the recorder. An earlier session that was
    // not ended stays in the list. Does nothing without a recorder.
    static void beginSession(BetaMetrics* recorder, int32_t count, bool fullScreen);
    // Appends the event to the last session; does nothing without a recorder or a session.
    static void addEvent(const PlayingSession::EventPtr& event, BetaMetrics* recorder);

    // iPlayRecorder.
    void beginSession(int32_t count, bool fullScreen) override { beginSession(this, count, fullScreen); }
    void addEvent(const PlayingSession::EventPtr& event) override { addEvent(event, this); }
    bool isRecording() const override { return m_open && m_sessions.size() > 0; }
    void endSession() override;

    // Open from beginSession until the game ends the session (it stores the end time in the last
    // session and clears the flag).
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    // Oldest first.
    const ROVodiru<SessionPtr>& getSessions() const { return m_sessions; }

private:
    ScreenQuery m_screen;
    bool m_open = false;
    ROVodiru<SessionPtr> m_sessions;
};

} // namespace Tovan2
