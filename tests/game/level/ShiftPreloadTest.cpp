// What a shift loads ahead: its list read in order, picture groups made of the pictures whose
// names begin so, and whatever is still queued given up when the shift goes.
#include "game/level/ShiftPreload.h"

#include "tests/core/resources/ResourceTestSupport.h"
#include "tests/support/game/GameTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

using resourcetest::addCounting;
using resourcetest::makeSection;

class ShiftPreloadTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        auto people = makeSection("people");
        for (const char* name :
             {"MAN_WALK", "MAN_WALK_DOWN", "MAN_WALKING", "MAN_SIT", "WOMAN_WALK_UP", "NURSE"})
            addCounting(*people, name);
        resources.addSection(people);
        auto cards = makeSection("cards");
        addCounting(*cards, "PANEL");
        resources.addSection(cards);
    }

    std::vector<std::string> namesIn(const std::string& section)
    {
        std::vector<std::string> names;
        if (Tovan2::ResourceSectionPtr found = resources.getSection(section))
            for (const auto& entry : found->getResources())
                names.push_back(entry.first);
        return names;
    }
};

TEST_F(ShiftPreloadTest, PictureGroupsHoldThePicturesWhoseNamesBeginSoAndShareThem)
{
    ShiftPreload preload;
    preload.start(run("return { 'MAN_WALK:people', 'cards', 'NURSE:people' }"));
    EXPECT_EQ(preload.getSections(), (std::vector<std::string>{"people/MAN_WALK", "cards", "people/NURSE"}));
    // "MAN_WALKING" only begins with the same letters: it is another animation.
    EXPECT_EQ(namesIn("people/MAN_WALK"), (std::vector<std::string>{"MAN_WALK", "MAN_WALK_DOWN"}));
    EXPECT_EQ(resources.getPrefetchCount(), 3);
    // Nothing asked for: no progress to show, nothing a fade would wait for.
    EXPECT_EQ(resources.getPendingCount(), 0);
    EXPECT_EQ(resources.getQueuedWeight(), 0);

    while (resources.runLoaderPass())
    {
    }
    // The pictures of the section itself are the ones loaded: a lookup there finds them ready.
    EXPECT_TRUE(resources.findResource("MAN_WALK_DOWN", "people")->isLoaded());
    EXPECT_TRUE(resources.getSection("cards")->isLoaded());
    EXPECT_FALSE(resources.getSection("people")->find("MAN_WALKING")->isLoaded());
    EXPECT_FALSE(resources.getSection("people")->find("MAN_SIT")->isLoaded());
}

TEST_F(ShiftPreloadTest, WrongEntriesAreSkippedAndTheRestIsQueued)
{
    ShiftPreload preload;
    preload.start(run("return { 42, 'nowhere', 'MAN_SIT:nowhere', 'GHOST:people', ':people', 'MAN_SIT:', "
                      "'MAN_SIT:people' }"));
    EXPECT_EQ(preload.getSections(), (std::vector<std::string>{"people/MAN_SIT"}));
    EXPECT_EQ(resources.getPrefetchCount(), 1);

    ShiftPreload none;
    none.start(run("return 'cards'"));
    none.start(Tovan2::LuaVar());
    EXPECT_TRUE(none.getSections().empty());
}

TEST_F(ShiftPreloadTest, WhatIsStillQueuedIsGivenUpWhenTheShiftGoes)
{
    {
        ShiftPreload preload;
        preload.start(run("return { 'MAN_WALK:people', 'cards' }"));
        ASSERT_TRUE(resources.runLoaderPass());
        EXPECT_EQ(resources.getPrefetchCount(), 2);
    }
    EXPECT_EQ(resources.getPrefetchCount(), 0);
    EXPECT_FALSE(resources.runLoaderPass());
    // What was loaded stays.
    EXPECT_TRUE(resources.getSection("people")->find("MAN_WALK")->isLoaded());
}

} // namespace
} // namespace gametest
