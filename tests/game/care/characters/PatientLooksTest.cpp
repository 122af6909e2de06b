// How a patient looks and sounds: its clothes, its image names when sick or selected, the sound of
// its selection, its presents, its heart row's place, its drop copy and its Lua members.
#include "engine/core/geometry/Color.h"
#include "engine/core/system/LogCapture.h"
#include "game/care/disease/Disease.h"
#include "tests/game/care/characters/PatientTest.h"

#include <gtest/gtest.h>

namespace gametest
{
namespace
{

class PatientLooksTest : public PatientTest
{
protected:
    // A patient counted as it pays at the check-out, the only one that hands presents; the
    // presents' picture is there.
    Patient* paidGranny()
    {
        addImage("hud", "GIFT_FLOWERS", 16, 16);
        Patient* made = granny("'bed'");
        toCheckout(*made);
        EXPECT_TRUE(made->countPaid());
        return made;
    }

    // Treated to the end, the patient walks to the check-out and waits there, as the ward brings it.
    static void toCheckout(Patient& made)
    {
        while (made.getDisease() && made.getDisease()->hasStepsLeft())
            made.getDisease()->advance();
        made.setState("walking to checkout");
        made.onWaitInQueue();
    }

    Patient* granny(const std::string& steps, const std::string& more = "")
    {
        Patient* made = patient("{class = 'Patient', baseAnimation = 'GRANNY', " + more +
                                "diseaseDesc = {class = 'Disease', steps = {" + steps + "}}}");
        if (made)
            made->setWalkSound("SHOES");
        return made;
    }
};

TEST_F(PatientLooksTest, ThePatientDressesAtOnceUnlessItsTreatmentIncludesTheDressingRoom)
{
    struct Case
    {
        const char* steps;
        bool hospitalClothes;
        const char* base;
        const char* walkSound;
    } cases[] = {
        {"'bed', 'DRESSING_ROOM'", false, "GRANNY_NORMAL", "SND_WALK_SHOES"},
        {"'bed'", true, "GRANNY", "SND_WALK_SLIPPERS"},
        {"", true, "GRANNY", "SND_WALK_SLIPPERS"},
    };
    for (const Case& c : cases)
    {
        Patient* made = granny(c.steps);
        EXPECT_EQ(made->isInHospitalClothes(), c.hospitalClothes) << c.steps;
        EXPECT_EQ(made->getBaseAnimation(), c.base) << c.steps;
        EXPECT_EQ(made->getWalkSoundId(), c.walkSound) << c.steps;
        made->setObsolete(true);
        step(0);
    }
    // Without a disease at all the patient is dressed too.
    Patient* made = granny("'DRESSING_ROOM'");
    made->setDisease(nullptr);
    EXPECT_TRUE(made->isInHospitalClothes());
}

TEST_F(PatientLooksTest, APatientWithoutNormalClothesAlwaysWearsHospitalClothes)
{
    struct Case
    {
        const char* more;
        bool afterSettingFalse;
    } cases[] = {{"hasNormalClothes = false, ", true}, {"hasNormalClothes = 0, ", false}, {"", false}};
    for (const Case& c : cases)
    {
        Patient* made = granny("'DRESSING_ROOM'", c.more);
        run("patient.inHospitalClothes = true");
        run("patient.inHospitalClothes = false");
        EXPECT_EQ(truth("patient.inHospitalClothes"), c.afterSettingFalse) << c.more;
        EXPECT_EQ(made->getBaseAnimation(), c.afterSettingFalse ? "GRANNY" : "GRANNY_NORMAL") << c.more;
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(PatientLooksTest, ASelectedPatientLooksSelectedInPlaceOfItsEmotion)
{
    Patient* made = granny("'bed'", "hearts = 4, ");
    made->setEmotion("HAPPY");
    EXPECT_EQ(made->calcImageName("IDLE"), "GRANNY#IDLE#DOWN#HAPPY");
    made->setSelected(true);
    EXPECT_EQ(made->calcImageName("IDLE"), "GRANNY#IDLE#DOWN#SELECTED");
    EXPECT_EQ(made->calcImageName("SIT"), "GRANNY#SIT#DOWN#SELECTED");
    EXPECT_EQ(made->calcImageName("WALK"), "GRANNY#WALK#DOWN#HAPPY") << "walking is never selected";
    made->setDirection(Character::DIRECTION_LEFT);
    EXPECT_EQ(made->calcImageName("IDLE"), "GRANNY#IDLE#LEFT") << "idle facing sideways stays as it is";
}

TEST_F(PatientLooksTest, ASickPatientWalksSick)
{
    struct Case
    {
        int hearts;
        const char* walkImage;
        const char* walkKind;
    } cases[] = {{2, "GRANNY#WALK#DOWN#ILL#SICK", "SICK"},
                 {3, "GRANNY#WALK#DOWN#FEELBETTER#SICK", "SICK"},
                 {4, "GRANNY#WALK#DOWN", ""}};
    for (const Case& c : cases)
    {
        Patient* made = granny("'bed'", "hearts = " + std::to_string(c.hearts) + ", ");
        EXPECT_EQ(made->calcImageName("WALK"), c.walkImage) << c.hearts;
        EXPECT_EQ(made->getWalkAnimation(), c.walkKind) << c.hearts;
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(PatientLooksTest, SelectingPlaysTheSelectSoundOnce)
{
    Patient* made = granny("'bed'");
    run("patient.selectSound = 'GRANNY'");
    made->setSelected(true);
    made->setSelected(true);
    EXPECT_TRUE(made->isSelected());
    EXPECT_EQ(soundsPlayed("SND_SEL_GRANNY1:sound") + soundsPlayed("SND_SEL_GRANNY2:sound"), 1);
    made->setSelected(false);
    EXPECT_FALSE(made->isSelected());
    EXPECT_EQ(soundsPlayed("SND_SEL_GRANNY1:sound") + soundsPlayed("SND_SEL_GRANNY2:sound"), 1);
}

// Each paid patient hands its present once, at its place in a batch: the second of one patient is
// refused with a line; another patient's, further in the batch, rises above and later.
TEST_F(PatientLooksTest, PresentsRiseOneAboveTheOtherAndAreCounted)
{
    Patient* made = paidGranny();
    run("function randomFromWeightedTable(t) return t[1] end\n"
        "patient.presents = {{icon = 'GIFT_FLOWERS', id = 'flowers', weight = 1}}");
    const Tovan2::Point_t<float> point = made->getFloaterWorldPosition();
    run("patient:handPresent(0)");
    {
        Tovan2::LogCapture lines;
        run("patient:handPresent(2)");
        EXPECT_EQ(lines.takeLines().size(), 1u) << "a second present of one patient";
    }
    EXPECT_EQ(care.floaters.size(), 1u);
    EXPECT_EQ(progress.presents["flowers"], 1);
    Patient* next = paidGranny();
    next->setLocation(made->getX(), made->getY());
    run("patient.presents = {{icon = 'GIFT_FLOWERS', id = 'flowers', weight = 1}} patient:handPresent(2)");
    ASSERT_EQ(care.floaters.size(), 2u);
    EXPECT_EQ(care.floaters[0].text, "");
    EXPECT_EQ(care.floaters[0].image, "GIFT_FLOWERS");
    EXPECT_TRUE(care.floaters[0].colour == Tovan2::Color::WHITE);
    EXPECT_FLOAT_EQ(care.floaters[0].x, point.x);
    EXPECT_FLOAT_EQ(care.floaters[1].x, point.x);
    // The hearts the patient paid float at its floater point at the same moment: their 32-pixel
    // heart and the first present's 40-pixel icon, both centred, must not meet.
    EXPECT_GT(point.y - care.floaters[0].y, (32.0f + 40.0f) / 2.0f);
    EXPECT_EQ(care.floaters[0].delayMs, 0);
    EXPECT_FLOAT_EQ(care.floaters[0].y - care.floaters[1].y, 70.0f);
    EXPECT_EQ(care.floaters[1].delayMs - care.floaters[0].delayMs, 400);
    EXPECT_EQ(progress.presents["flowers"], 2);
    EXPECT_EQ(soundsPlayed("SND_HAND_PRESENT:sound"), 2);
    run("randomFromWeightedTable = nil");
}

TEST_F(PatientLooksTest, APresentThatCannotBeDrawnIsNotHanded)
{
    paidGranny();
    const char* picks[] = {"nil", "{icon = 'GIFT'}", "{id = 'flowers'}", "42"};
    for (const char* pick : picks)
    {
        run(std::string("function randomFromWeightedTable(t) return ") + pick + " end");
        run("patient:handPresent(0)");
    }
    run("randomFromWeightedTable = nil");
    run("patient:handPresent(0)");
    EXPECT_TRUE(care.floaters.empty());
    EXPECT_TRUE(progress.presents.empty());
    EXPECT_EQ(soundsPlayed("SND_HAND_PRESENT:sound"), 0);
}

// A patient counts once, as it pays at the check-out; whatever else a script hands the count is
// refused with a line (one per patient however often it is tried) and counts nothing.
TEST_F(PatientLooksTest, APatientIsCountedOnceAsItPaysAtTheCheckOut)
{
    Patient* made = granny("'bed'");
    Tovan2::LogCapture lines;
    EXPECT_FALSE(truth("patient.countPaid(patient)")) << "not at the check-out";
    EXPECT_EQ(progress.patientsHealed, 0);
    EXPECT_EQ(lines.takeLines().size(), 1u);
    toCheckout(*made);
    EXPECT_TRUE(truth("patient.countPaid(patient)"));
    run("for n = 1, 1000 do patient:countPaid() end");
    EXPECT_EQ(progress.patientsHealed, 1);
    int said = 0;
    for (const std::string& line : lines.takeLines())
        said += line.find("is counted already") != std::string::npos;
    EXPECT_EQ(said, 1) << "a thousand tries, one line";
    for (const char* other : {"{}", "{ classname = 'Patient', health = 'gold' }", "42", "nil"})
    {
        EXPECT_FALSE(truth(std::string("patient.countPaid(") + other + ")")) << other;
        EXPECT_EQ(lines.takeLines().size(), 1u) << other;
    }
    EXPECT_EQ(progress.patientsHealed, 1);
}

// A present comes only from a patient counted as paid, at a place in the batch (0 to 9), with a
// picture: each other call says so in a line and hands and counts nothing.
TEST_F(PatientLooksTest, APresentFromAPatientWhoDidNotPayOrWithoutAPictureIsRefused)
{
    addImage("hud", "GIFT_FLOWERS", 16, 16);
    run("function randomFromWeightedTable(t) return t[1] end");
    granny("'bed'");
    run("patient.presents = {{icon = 'GIFT_FLOWERS', id = 'flowers'}}");
    Tovan2::LogCapture lines;
    const char* unpaid[] = {"patient:handPresent(0)", "patient:handPresent(1e9)",
                            "patient:handPresent(-1e9)"};
    for (const char* call : unpaid)
    {
        run(call);
        EXPECT_EQ(lines.takeLines().size(), 1u) << call;
    }
    paidGranny();
    run("patient.presents = {{icon = 'GIFT_FLOWERS', id = 'flowers'}}");
    lines.takeLines();
    // Each call its own chunk text: the scripts' reports of one place are written once.
    const char* refused[] = {
        "patient:handPresent(1e9) -- paid", "patient:handPresent(-1e9) -- paid", "patient:handPresent(10)",
        "patient:handPresent(-1)",
        "patient.presents = {{icon = 'NO_SUCH_PICTURE', id = 'rubies'}} patient:handPresent(0)"};
    for (const char* call : refused)
    {
        run(call);
        EXPECT_EQ(lines.takeLines().size(), 1u) << call;
    }
    EXPECT_TRUE(progress.presents.empty());
    EXPECT_TRUE(care.floaters.empty());
    run("patient.presents = {{icon = 'GIFT_FLOWERS', id = 'flowers'}} patient:handPresent(9)");
    EXPECT_EQ(progress.presents["flowers"], 1);
    run("randomFromWeightedTable = nil");
}

TEST_F(PatientLooksTest, TheHeartRowSitsOnTheTopEdgeOfThePatientsImage)
{
    ASSERT_TRUE(addImage("characters", "GRANNY_IDLE_DOWN_HEALTHY", 20, 40));
    Patient* made = granny("'bed'", "hearts = 5, ");
    made->setWorldPosition(100.0f, 200.0f, 0.0f);
    made->playAnimationByName("IDLE", -1, -1, 100);
    HealthSprite* row = made->getHealthSprite();
    EXPECT_FLOAT_EQ(row->getOffsetY(), -made->getAnchor().y);
    EXPECT_GT(made->getAnchor().y, 0.0f);
    EXPECT_FLOAT_EQ(row->getX(), made->getScreenX());
    EXPECT_FLOAT_EQ(row->getY(), made->getScreenY() - made->getAnchor().y);
    made->setWorldPosition(150.0f, 210.0f, 0.0f);
    EXPECT_FLOAT_EQ(row->getX(), made->getScreenX()) << "the row follows";
}

TEST_F(PatientLooksTest, ADropCopyTakesTheHealthAndClothesAndHasARowOfItsOwn)
{
    Patient* made = granny("'bed', 'DRESSING_ROOM'", "hearts = 4, healthDropTime = 5000, ");
    made->addHearts(-1, false, false);
    Tovan2::SmartPtr<Character> copied = made->makeDropCopy();
    auto* copy = dynamic_cast<Patient*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getHealth(), 2);
    EXPECT_EQ(copy->getHealthCounter().getShown(), 2);
    EXPECT_TRUE(copy->getHealthCounter().getPending().empty());
    EXPECT_EQ(copy->getDropTime(1), 5000);
    EXPECT_FALSE(copy->isInHospitalClothes());
    ASSERT_NE(copy->getHealthSprite(), nullptr);
    EXPECT_NE(copy->getHealthSprite(), made->getHealthSprite());
    EXPECT_FALSE(copy->getHealthSprite()->isVisible());
    ASSERT_NE(copy->getDisease(), nullptr);
    EXPECT_NE(copy->getDisease(), made->getDisease());
}

TEST_F(PatientLooksTest, TheLuaMembersReachTheirFields)
{
    Patient* made = granny("'bed'");
    run("patient.healthDropMultiplier = 2.5\n"
        "patient.dropHealth = false\n"
        "patient.doesDrool = false\n"
        "patient.hasNormalClothes = false\n"
        "patient.healthIconActive = true");
    EXPECT_FLOAT_EQ(made->getHealthDropMultiplier(), 2.5f);
    EXPECT_FALSE(made->getDropHealth());
    EXPECT_FALSE(made->doesDrool());
    EXPECT_FALSE(made->hasNormalClothes());
    EXPECT_TRUE(made->isInHospitalClothes()) << "storing hasNormalClothes changes nothing else";
    EXPECT_TRUE(made->getHealthSprite()->isVisible());
    run("patient:setHealthIconActive(false)");
    EXPECT_FALSE(made->getHealthSprite()->isVisible());
    EXPECT_TRUE(truth("patient.healthDropMultiplier == 2.5 and patient.dropHealth == false and "
                      "patient.hasNormalClothes == false"));
    // A script's bad value changes nothing.
    run("patient.healthDropMultiplier = 'fast'");
    EXPECT_FLOAT_EQ(made->getHealthDropMultiplier(), 2.5f);
    EXPECT_EQ(number("patient:addHealth('many')"), 0);
}

} // namespace
} // namespace gametest
