#pragma once
// The fixture of the heart row tests: the heart images of the section "icons" (four frames of the
// row image, the big heart, the three frames of the break), the bonus heart floater, the gain sound,
// a floater layer lent by the care stand-in, and helpers that read a row back.
#include "engine/scene/sprite/Sprite.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/hearts/HeartSprite.h"
#include "tests/support/game/GameTest.h"
#include "tests/support/game/TestCareLevelServices.h"
#include "tests/support/game/TestParticles.h"
#include "tests/support/game/TestSounds.h"

#include <string>
#include <vector>

namespace gametest
{

class HeartsTest : public GameTest
{
protected:
    static constexpr int HEART_SIZE = 16;
    static constexpr int BIG_HEART_FRAMES = 2;
    static constexpr int BREAK_FRAMES = 3;

    // The hearts are made by class name as the game registers them.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        objectFactory.addFactory("HeartSprite", HeartSprite::createFactory());
        objectFactory.addFactory("HealthSprite", HealthSprite::createFactory());
    }

    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(addImage("icons", "HEALTH_HEARTS", HEART_SIZE, HEART_SIZE, 4));
        ASSERT_TRUE(addImage("icons", "HEALTH_HEARTS_BIG", 24, 24, BIG_HEART_FRAMES));
        ASSERT_TRUE(addImage("icons", "HEALTH_HEART_BREAK", 24, 24, BREAK_FRAMES));
        ASSERT_TRUE(addImage("minigames", "BONUS_HEART_FLOATER", 12, 12));
        ASSERT_TRUE(addImage("icons", "HEALTH_BG_ADD", 40, 40));
        ASSERT_TRUE(sounds.add("sound", "SND_GAIN_1HEART"));
        floaterLayer = keep(new Tovan2::GameNode("Floater layer"));
        gameLayer = keep(new Tovan2::GameNode("Game layer"));
        root->addChild(gameLayer);
        root->addChild(floaterLayer);
        care.floaterLayer = floaterLayer;
        care.gameLayer = gameLayer;
    }

    void TearDown() override
    {
        care.floaterLayer = nullptr;
        care.gameLayer = nullptr;
        GameTest::TearDown();
    }

    // A row of the patients' spacing in the game layer.
    HealthSprite* row()
    {
        HealthSprite* made = keep(new HealthSprite(15.0f));
        gameLayer->addChild(made);
        return made;
    }

    // The animation groups started so far in the current scene.
    size_t groupsStarted() const { return sceneGroups.groups.size(); }

    // The looks of the five hearts, as letters: c current, e empty, f full, g golden.
    static std::string looks(const HealthSprite& sprite)
    {
        std::string letters;
        for (int i = 0; i < HealthSprite::HEART_COUNT; ++i)
            letters += "cefg"[sprite.getHeart(i)->getLook()];
        return letters;
    }

    // Which hearts play a break, as a 0/1 per heart.
    static std::string breaks(const HealthSprite& sprite)
    {
        std::string marks;
        for (int i = 0; i < HealthSprite::HEART_COUNT; ++i)
            marks += sprite.getHeart(i)->findChild(HeartSprite::BREAK_NODE_NAME, false) ? '1' : '0';
        return marks;
    }

    // The heart drawn last, in front of the others.
    static Tovan2::GameNode* frontmost(const HealthSprite& sprite)
    {
        Tovan2::GameNode* last = nullptr;
        for (Tovan2::GameNode* child = sprite.firstChild(); child; child = child->getSibling())
            last = child;
        return last;
    }

    int soundsPlayed(const std::string& id) const
    {
        int count = 0;
        for (const TestSounds::Play& play : sounds.sounding())
            count += play.id == id ? 1 : 0;
        return count;
    }

    TestSounds sounds{resources};
    TestCareLevelServices care;
    Tovan2::GameNode* floaterLayer = nullptr;
    Tovan2::GameNode* gameLayer = nullptr;
};

} // namespace gametest
