/*
 * Tests how BetaMetrics records playing sessions and their events through static calls that take
 * the recorder as a pointer. A session has to be begun before an event can be kept; the event then
 * goes to the session begun last, which holds it by shared pointer. The cases cover a null
 * recorder, an event that comes before any session, a second session begun over the first, and the
 * end of the recorder's life.
 */
#include "engine/app/metrics/BetaMetrics.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tovan2
{
namespace
{

class Event : public BaseObject
{
};

TEST(BetaMetrics, WithoutARecorderNothingIsRecorded)
{
    // Both calls accept a null recorder and do nothing, so these two lines pass simply by
    // returning.
    BetaMetrics::beginSession(nullptr, 3, true);
    BetaMetrics::addEvent(std::make_shared<Event>(), nullptr);
    BetaMetrics recorder;
    // No session yet: the event has nowhere to go.
    BetaMetrics::addEvent(std::make_shared<Event>(), &recorder);
    EXPECT_EQ(recorder.getSessions().size(), 0);
    EXPECT_FALSE(recorder.isOpen());
}

TEST(BetaMetrics, SessionsBegunWithoutEndingStayAndEventsGoToTheLast)
{
    BetaMetrics recorder([] { return ScreenInfo{32, 1024, 768}; });
    // The two clock readings bracket both sessions, so the start times can be checked without
    // knowing the time.
    const uint32_t before = PlayingSession::now();
    BetaMetrics::beginSession(&recorder, 2, false);
    BetaMetrics::addEvent(std::make_shared<Event>(), &recorder);
    BetaMetrics::beginSession(&recorder, 3, true);
    auto second = std::make_shared<Event>();
    BetaMetrics::addEvent(second, &recorder);
    BetaMetrics::addEvent(std::make_shared<Event>(), &recorder);
    const uint32_t after = PlayingSession::now();

    EXPECT_TRUE(recorder.isOpen());
    ASSERT_EQ(recorder.getSessions().size(), 2);
    const PlayingSession& first = *recorder.getSessions()[0];
    const PlayingSession& last = *recorder.getSessions()[1];
    EXPECT_EQ(first.getEvents().size(), 1);
    ASSERT_EQ(last.getEvents().size(), 2);
    EXPECT_EQ(last.getEvents()[0], second);
    EXPECT_EQ(first.getCount(), 2);
    EXPECT_FALSE(first.isFullScreen());
    EXPECT_EQ(last.getCount(), 3);
    EXPECT_TRUE(last.isFullScreen());
    for (const auto& session : recorder.getSessions())
    {
        EXPECT_GE(session->getStart(), before);
        EXPECT_LE(session->getStart(), after);
        // Beginning the second session does not close the first: both ends stay 0.
        EXPECT_EQ(session->getEnd(), 0u);
        EXPECT_EQ(session->getColourDepth(), 32);
        EXPECT_EQ(session->getScreenWidth(), 1024);
        EXPECT_EQ(session->getScreenHeight(), 768);
    }
}

TEST(BetaMetrics, EventsLiveAsLongAsTheirSession)
{
    auto event = std::make_shared<Event>();
    std::weak_ptr<Event> watch = event;
    {
        BetaMetrics recorder;
        BetaMetrics::beginSession(&recorder, 0, true);
        BetaMetrics::addEvent(event, &recorder);
        // With the test's own pointer gone, only the session keeps the event alive.
        event.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace Tovan2
