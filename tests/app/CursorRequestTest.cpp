/*
 * Checks how a CursorRequest lists and removes its owner in the game window's per-cursor owner
 * lists. The requests here are given no window: they find it through the current application, so
 * the fixture puts a RecordingWindow into a real Application and makes that one current. The tests
 * call acquire, release or setOwner and then read the list back by cursor id.
 */
#include "tests/app/ApplicationTestSupport.h"

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

class CursorRequestTest : public ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationFolderTest::SetUp();
        m_app = std::make_unique<Application>("properties/application.xml");
        setApplication(m_app.get());
        // The application takes ownership two lines on. This pointer is kept for reading the lists
        // and is valid as long as the application keeps this window.
        m_window = new RecordingWindow(m_log);
        m_app->setGameWindow(std::unique_ptr<GameWindow>(m_window));
    }

    void TearDown() override
    {
        m_app.reset();
        ApplicationFolderTest::TearDown();
    }

    const std::vector<const void*>& owners(int32_t id) const { return m_window->getCursorOwners(id); }

    EventLog m_log;
    std::unique_ptr<Application> m_app;
    RecordingWindow* m_window = nullptr;
};

TEST_F(CursorRequestTest, AcquireListsTheOwnerOncePerCallAndReleaseRemovesOne)
{
    int owner = 0;
    CursorRequest request(false, 3, &owner);
    request.acquire();
    request.acquire();
    EXPECT_EQ(owners(3), (std::vector<const void*>{&owner, &owner}));
    EXPECT_FALSE(request.isActive());
    request.release();
    EXPECT_EQ(owners(3), (std::vector<const void*>{&owner}));
    request.release();
    // One release too many: the list is already empty and has to stay so.
    request.release();
    EXPECT_TRUE(owners(3).empty());
}

TEST_F(CursorRequestTest, SetOwnerMovesOnlyAnActiveRequest)
{
    int first = 0;
    int second = 0;
    CursorRequest request(false, 1, &first);
    request.setOwner(&second);
    EXPECT_TRUE(owners(1).empty());
    EXPECT_EQ(request.getOwner(), &second);

    request.setActive(true);
    request.acquire();
    request.setOwner(&first);
    // A single entry, for the new owner: the listing moved from second to first and left nothing
    // behind for second.
    EXPECT_EQ(owners(1), (std::vector<const void*>{&first}));
}

TEST_F(CursorRequestTest, DestroyingAnActiveRequestReleasesIt)
{
    int owner = 0;
    {
        CursorRequest request(true, 2, &owner);
        request.acquire();
        EXPECT_EQ(owners(2).size(), 1u);
    }
    EXPECT_TRUE(owners(2).empty());
}

TEST_F(CursorRequestTest, WithoutApplicationOrWindowNothingHappens)
{
    int owner = 0;
    CursorRequest request(true, 4, &owner);
    setApplication(nullptr);
    // The application is looked up at the time of the call, so without one the acquire is lost and
    // is not made up for once the application is back.
    request.acquire();
    setApplication(m_app.get());
    EXPECT_TRUE(owners(4).empty());
    // The application gives up the window here, so m_window must not be read from now on. The two
    // calls below pass by returning.
    m_app->setGameWindow(nullptr);
    request.acquire();
    request.release();
}

TEST_F(CursorRequestTest, StartupRequestIsTheApplicationsBusyArrow)
{
    CursorRequest& startup = m_app->getStartupCursor();
    EXPECT_FALSE(startup.isActive());
    EXPECT_EQ(startup.getCursorId(), 5);
    EXPECT_EQ(startup.getOwner(), m_app.get());
}

} // namespace
} // namespace Tovan2::test
