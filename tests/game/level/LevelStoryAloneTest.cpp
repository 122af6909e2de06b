// The level's story mode on its own: story scenes nest, and more ends than starts change nothing.
#include "game/level/LevelStory.h"

#include <gtest/gtest.h>

namespace
{

TEST(LevelStoryAloneTest, ScenesNestAndExtraEndsChangeNothing)
{
    LevelStory story;
    story.end();
    EXPECT_EQ(story.getStoryCounter(), 0);
    story.start();
    story.start();
    story.end();
    EXPECT_TRUE(story.isInStoryMode());
    story.end();
    story.end();
    EXPECT_FALSE(story.isInStoryMode());
    EXPECT_EQ(story.getStoryCounter(), 0);
    EXPECT_TRUE(story.isSkipStoryAllowed());
}

} // namespace
