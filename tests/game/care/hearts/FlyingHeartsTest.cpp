// Bonus hearts flying for a patient: each commits one heart to the patient as it lands, and a
// patient that has gone meanwhile is not reached, while the row they fly to stays as it was.
#include "tests/game/care/characters/PatientTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gametest
{
namespace
{

class FlyingHeartsTest : public PatientTest
{
protected:
    void SetUp() override
    {
        PatientTest::SetUp();
        ASSERT_TRUE(addImage("minigames", "BONUS_HEART_FLOATER", 12, 12));
        // A row of its own, as a minigame's heads-up area shows one.
        other = keep(new HealthSprite(18.0f));
        gameLayer->addChild(other);
        other->setHealth(1);
    }

    HealthSprite* other = nullptr;
};

TEST_F(FlyingHeartsTest, EachLandingCommitsOneHeartToThePatient)
{
    Patient* made = patient("{class = 'Patient', hearts = 2}");
    ASSERT_NE(made, nullptr);
    for (int i = 0; i < 2; ++i)
        other->addFlyingHearts({50.0f, 50.0f}, i, made);
    const int shown = made->getHealthCounter().getShown();
    step(HealthSprite::FLY_TIME);
    step(0);
    EXPECT_EQ(made->getHealthCounter().getShown(), shown + 1);
    EXPECT_EQ(made->getHealthSprite()->getHealth(), shown + 1) << "the patient shows it on its own row";
    step(HealthSprite::FLY_STAGGER);
    step(0);
    EXPECT_EQ(made->getHealthCounter().getShown(), shown + 2);
    EXPECT_EQ(other->getHealth(), 1) << "the row flown to is the patient's to drive";
    EXPECT_EQ(soundsPlayed(HealthSprite::GAIN_SOUND), 1);
}

TEST_F(FlyingHeartsTest, APatientGoneBeforeTheLandingIsNotReached)
{
    Patient* made = patient("{class = 'Patient', hearts = 2}");
    ASSERT_NE(made, nullptr);
    for (int i = 0; i < 3; ++i)
        other->addFlyingHearts({50.0f, 50.0f}, i, made);
    step(HealthSprite::FLY_TIME / 2);
    made->setObsolete(true);
    run("patient = nil; collectgarbage()");
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [made](const Tovan2::SmartPtr<Tovan2::GameNode>& node)
                               { return node.get() == made; }),
                nodes.end());
    Tovan2::WeakRef<Patient> gone(made);
    step(0);
    ASSERT_EQ(gone.peek(), nullptr) << "the patient is freed";
    for (int i = 0; i < 3; ++i)
        step(HealthSprite::FLY_STAGGER);
    step(0);
    EXPECT_EQ(other->getHealth(), 1);
    EXPECT_EQ(soundsPlayed(HealthSprite::GAIN_SOUND), 0) << "no heart was gained";
    EXPECT_EQ(floaterLayer->firstChild(), nullptr) << "the floaters still go";
}

} // namespace
} // namespace gametest
