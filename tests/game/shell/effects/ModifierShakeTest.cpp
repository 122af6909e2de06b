// The shake: whole random offsets within its amplitudes around where the node stood at its start,
// and the node back exactly there at the end, however the shake ends.
#include "game/shell/effects/ModifierShake.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/sprite/Sprite.h"
#include "tests/support/game/GameTest.h"

#include <cmath>
#include <set>

namespace gametest
{
namespace
{

// Puts a sprite at (100, 50), lets a shake move it tick by tick, and measures the offsets from
// that known place.
class ModifierShakeTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        node = keep(new Tovan2::Sprite(100.0f, 50.0f, 10.0f, 10.0f));
        root->addChild(node);
    }

    std::shared_ptr<ModifierShake> start(int durationMs, float amplitudeX, float amplitudeY)
    {
        auto shake = std::make_shared<ModifierShake>(durationMs, amplitudeX, amplitudeY);
        shake->setClient(node);
        sceneGroups.addAnimationGroup("shake")->add(shake);
        return shake;
    }

    Tovan2::Sprite* node = nullptr;
};

// Collects the offsets seen in sets, which gives the lowest, the highest and the number of
// different values. The top of the range stays below the amplitude: with 3, r runs from 0 to 5 and
// the offset from -3 to 2.
TEST_F(ModifierShakeTest, OffsetsAreWholeAndWithinTheAmplitudes)
{
    // Offsets are r - a for whole r in [0, trunc(2a)); an empty range gives r = 0.
    struct Case
    {
        // An amplitude of 2.5 gives five values from -2.5 to 1.5; 0.5 leaves r = 0 alone, so the
        // node sits at -0.5 throughout.
        float amplitudeX, amplitudeY;
        float lowX, highX;
        size_t valuesX;
        float lowY, highY;
    } cases[] = {
        {3.0f, 3.0f, -3.0f, 2.0f, 6, -3.0f, 2.0f},
        {3.0f, 0.0f, -3.0f, 2.0f, 6, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.0f, 0.0f, 1, -1.0f, 0.0f},
        {2.5f, 0.5f, -2.5f, 1.5f, 5, -0.5f, -0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.amplitudeX << "," << c.amplitudeY);
        start(100000, c.amplitudeX, c.amplitudeY);
        std::set<float> seenX;
        std::set<float> seenY;
        // With at most six values, 400 draws make it practically certain that each one turns up.
        // They take 4000 of the shake's 100000, so it never ends and puts the node back meanwhile.
        for (int i = 0; i < 400; ++i)
        {
            step(10);
            seenX.insert(node->getX() - 100.0f);
            seenY.insert(node->getY() - 50.0f);
        }
        EXPECT_FLOAT_EQ(*seenX.begin(), c.lowX);
        EXPECT_FLOAT_EQ(*seenX.rbegin(), c.highX);
        EXPECT_EQ(seenX.size(), c.valuesX);
        for (float x : seenX)
            EXPECT_FLOAT_EQ(x - c.lowX, std::round(x - c.lowX));
        EXPECT_FLOAT_EQ(*seenY.begin(), c.lowY);
        EXPECT_FLOAT_EQ(*seenY.rbegin(), c.highY);
        // The old shake must be gone before the next one starts, and the node is put back after
        // that because the next shake takes its origin from where the node stands.
        sceneGroups.groups.back()->removeContents();
        node->setLocation(100.0f, 50.0f);
    }
}

TEST_F(ModifierShakeTest, TheNodeIsBackWhereItStartedHoweverTheShakeEnds)
{
    enum Ending
    {
        TimeUp,
        FinishedFromOutside,
        FinishedBeforeItsFirstTick,
        NoTimeAtAll,
    };
    for (Ending ending : {TimeUp, FinishedFromOutside, FinishedBeforeItsFirstTick, NoTimeAtAll})
    {
        SCOPED_TRACE(ending);
        node->setLocation(100.0f, 50.0f);
        // Ten ticks of 10 reach a third of the 300, so finish() strikes in the middle of the
        // shake; twenty more use up the time.
        std::shared_ptr<ModifierShake> shake = start(ending == NoTimeAtAll ? 0 : 300, 8.0f, 8.0f);
        // No tick has recorded an origin yet, so finishing must leave the node alone, and the
        // ticks that follow must not start shaking it.
        if (ending == FinishedBeforeItsFirstTick)
            shake->finish();
        for (int i = 0; i < 10; ++i)
            step(10);
        if (ending == FinishedFromOutside)
            shake->finish();
        else if (ending == TimeUp)
        {
            for (int i = 0; i < 20; ++i)
                step(10);
        }
        EXPECT_FLOAT_EQ(node->getX(), 100.0f);
        EXPECT_FLOAT_EQ(node->getY(), 50.0f);
        EXPECT_TRUE(shake->getIsDone());
    }
}

// If the origin were taken when the shake is made, the node would jump back to about 100 and miss
// the bound of 4 around 30 by far.
TEST_F(ModifierShakeTest, TheOriginIsWhereTheNodeStoodAtTheFirstTick)
{
    std::shared_ptr<ModifierShake> shake = start(200, 4.0f, 4.0f);
    // Moved after the shake was made but before it ran.
    node->setLocation(30.0f, 40.0f);
    // Uses 50 of the 200, so the shake is still running when finish() is called and has to restore
    // the moved position itself.
    for (int i = 0; i < 5; ++i)
    {
        step(10);
        EXPECT_LE(std::fabs(node->getX() - 30.0f), 4.0f);
        EXPECT_LE(std::fabs(node->getY() - 40.0f), 4.0f);
    }
    shake->finish();
    EXPECT_FLOAT_EQ(node->getX(), 30.0f);
    EXPECT_FLOAT_EQ(node->getY(), 40.0f);
}

} // namespace
} // namespace gametest
