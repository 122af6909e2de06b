/*
 * Keeps a list of sessions in which the last one is current: events and the end time go there. The
 * static calls accept a null recorder, so callers need no test of their own.
 */
#include "engine/app/metrics/BetaMetrics.h"

#include <utility>

namespace Tovan2
{

BetaMetrics::BetaMetrics(ScreenQuery screen) : m_screen(std::move(screen)) {}

BetaMetrics::~BetaMetrics() = default;

void BetaMetrics::beginSession(BetaMetrics* recorder, int32_t count, bool fullScreen)
{
    if (!recorder)
        return;
    const ScreenInfo screen = recorder->m_screen ? recorder->m_screen() : ScreenInfo();
    recorder->m_sessions.pushBack(std::make_shared<PlayingSession>(count, fullScreen, screen));
    recorder->m_open = true;
}

void BetaMetrics::addEvent(const PlayingSession::EventPtr& event, BetaMetrics* recorder)
{
    if (!recorder || recorder->m_sessions.size() == 0)
        return;
    recorder->m_sessions[recorder->m_sessions.size() - 1]->addEvent(event);
}

void BetaMetrics::endSession()
{
    // The flag makes a second call harmless to the stored end time; the size test covers a
    // recorder opened through setOpen without a session.
    if (!m_open || m_sessions.size() == 0)
        return;
    m_sessions[m_sessions.size() - 1]->setEnd(PlayingSession::now());
    m_open = false;
}

} // namespace Tovan2
