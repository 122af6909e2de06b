// The ward's people as the data folder draws them: the "characters" section file loads, and every
// facing, health, clothing, selection and station posture a character shows, and the staff's work,
// finds a picture of its own look (the plainer picture of the same animation and facing where no
// special one is drawn); the resident's portrait has the frames the minigames show.
#include "game/care/characters/CareCharacter.h"
#include "tests/game/care/characters/PatientTest.h"
#include "tests/support/game/DataSections.h"

#include <gtest/gtest.h>

#include <memory>

namespace gametest
{
namespace
{

class CharacterArtTest : public PatientTest
{
protected:
    void SetUp() override
    {
        PatientTest::SetUp();
        addDataResourceKinds(*factory, &drawing.renderer);
        // The data folder's pictures and section file, reached from the test's own folder.
        linkDataFolder(folder.path(), {"images", "properties"});
        sections = std::make_unique<DataSections>(host.get(), factory.get());
        sections->read({"properties/characters.xml"});
        section = sections->section("characters");
        ASSERT_NE(section, nullptr);
        ASSERT_TRUE(sections->load("characters", 1000));
        // The level lists what the section holds, as a level does at its start.
        DataSections::handOn(section, resources, level);
    }

    // The picture of the animation the character plays now, as its id and its horizontal flip.
    static std::string shown(SpriteExt* sprite)
    {
        return sprite->getCurrentImageName() + (sprite->getFlipHorizontal() ? " mirrored" : "");
    }

    void TearDown() override
    {
        section.reset();
        sections.reset();
        PatientTest::TearDown();
    }

    // The section file's reader; the pictures it loads move on to the fixture's resources.
    std::unique_ptr<DataSections> sections;
    Tovan2::ResourceSectionPtr section;
};

TEST_F(CharacterArtTest, EveryPictureOfTheSectionLoadsWithItsFrames)
{
    ASSERT_GT(section->getResources().size(), 100u);
    for (const auto& entry : section->getResources())
    {
        auto image = resources.getContentAs<Tovan2::ResourceImage>(entry.first, "characters");
        ASSERT_NE(image, nullptr) << entry.first;
        ASSERT_NE(image->getImage(), nullptr)
            << entry.first << ": " << Tovan2::ResourceObject::getErrorText(image->getError());
        const bool steps = entry.first.find("_WALK_") != std::string::npos ||
                           entry.first.find("_WORK_") != std::string::npos;
        const bool drools = entry.first.find("_DROOL") != std::string::npos;
        EXPECT_EQ(image->getImage()->getFrameCount(), steps ? 8 : drools ? 12 : 1) << entry.first;
    }
    // A twelve-frame strip lies in two rows of eight columns; its frames keep the one size.
    auto drool = resources.getContentAs<Tovan2::ResourceImage>("PATIENT_GIRL_IDLE_DOWN_DROOL", "characters");
    ASSERT_NE(drool, nullptr);
    const auto first = drool->getImage()->getFrame(0)->getPixelRect();
    const auto last = drool->getImage()->getFrame(11)->getPixelRect();
    EXPECT_EQ(first.width, last.width);
    EXPECT_EQ(first.height, last.height);
    EXPECT_EQ(last.y, first.height);
    // A lying drool is wider: seven to a row keep its strip within one texture.
    auto lying = resources.getContentAs<Tovan2::ResourceImage>("PATIENT_GRANDMA_LAY_DROOL", "characters");
    ASSERT_NE(lying, nullptr);
    const auto eighth = lying->getImage()->getFrame(7)->getPixelRect();
    EXPECT_EQ(eighth.x, 0);
    EXPECT_EQ(eighth.y, lying->getImage()->getFrame(0)->getPixelRect().height);
}

TEST_F(CharacterArtTest, APatientAtAStationShowsItsHealthSeatedLyingAndOnTheScale)
{
    struct Case
    {
        int hearts;
        const char* posture;
        int direction;
        const char* picture;
        int frames;
    } cases[] = {
        {2, "SIT", Character::DIRECTION_DOWN, "PATIENT_MAN_SIT_ILL", 1},
        {1, "SIT", Character::DIRECTION_UP, "PATIENT_MAN_SIT_SERIOUSILL", 1},
        {4, "SIT", Character::DIRECTION_RIGHT, "PATIENT_MAN_SIT", 1},
        {5, "LAY", Character::DIRECTION_DOWN, "PATIENT_MAN_LAY_HEALTHY", 1},
        // a bed with its head on the right: the patient faces left and the picture is mirrored
        {3, "LAY", Character::DIRECTION_LEFT, "PATIENT_MAN_LAY_FEELBETTER mirrored", 1},
        {0, "LAY", Character::DIRECTION_DOWN, "PATIENT_MAN_LAY_DROOL", 12},
        {2, "WEIGHING", Character::DIRECTION_DOWN, "PATIENT_MAN_WEIGHING_ILL", 1},
    };
    for (const Case& c : cases)
    {
        Patient* made = patient(
            "{class = 'Patient', baseAnimation = 'PATIENT_MAN', hearts = " + std::to_string(c.hearts) +
            ", diseaseDesc = {class = 'Disease', steps = {'bed'}}}");
        ASSERT_NE(made, nullptr);
        made->setDirection(c.direction);
        made->playAnimationByName(c.posture, -1, -1, -1);
        EXPECT_EQ(shown(made), c.picture) << c.hearts << " hearts, " << c.posture;
        EXPECT_EQ(made->getFrameCount(), c.frames) << c.picture;
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(CharacterArtTest, TheStaffWorkWithTheTreatmentsAnimationInEveryFacing)
{
    struct Case
    {
        const char* animation;
        int direction;
        const char* picture;
    } cases[] = {
        {"WORK", Character::DIRECTION_DOWN, "_WORK_DOWN"},
        {"WORK", Character::DIRECTION_LEFT, "_WORK_RIGHT mirrored"},
        // a station's work direction names the facing whatever way the worker came in
        {"WORK_UP", Character::DIRECTION_DOWN, "_WORK_UP"},
        {"WORK_RIGHT", Character::DIRECTION_UP, "_WORK_RIGHT"},
        {"WORK_LEFT", Character::DIRECTION_DOWN, "_WORK_RIGHT mirrored"},
    };
    for (const char* base : {"NURSE", "DOCTOR"})
    {
        CareCharacter* made =
            inGameLayer<CareCharacter>(std::string("{class = 'Character', baseAnimation = '") + base + "'}");
        ASSERT_NE(made, nullptr);
        made->onCreate();
        for (const Case& c : cases)
        {
            made->setDirection(c.direction);
            made->playAnimationByName(c.animation, -1, -1, -1);
            EXPECT_EQ(shown(made), std::string(base) + c.picture) << c.animation;
            EXPECT_EQ(made->getFrameCount(), 8) << c.animation;
        }
    }
}

TEST_F(CharacterArtTest, TheResidentsPortraitServesTheMinigames)
{
    // Named after the ward resident's kind, as the minigames look it up.
    for (const char* name : {"minigames"})
    {
        ASSERT_NE(sections->section(name), nullptr) << name;
        sections->load(name, 100);
        auto portrait = sections->manager().getContentAs<Tovan2::ResourceImage>("RESIDENT_doctor", name);
        ASSERT_NE(portrait, nullptr) << name;
        ASSERT_NE(portrait->getImage(), nullptr) << name;
        // waiting (2) while the card counts, then failed (0), passed (1) or expert (3)
        EXPECT_EQ(portrait->getImage()->getFrameCount(), 4) << name;
    }
    // The patient card of the minigames finds the portrait of each look the ward dresses.
    for (const char* look :
         {"PATIENT_MAN", "PATIENT_GIRL_NORMAL", "PATIENT_GRANDPA", "PATIENT_GRANDMA_NORMAL"})
        EXPECT_NE(
            resources.getContentAs<Tovan2::ResourceImage>(std::string("PORTRAIT_") + look, "characters"),
            nullptr)
            << look;
}

TEST_F(CharacterArtTest, APatientShowsItsHealthInEveryFacing)
{
    struct Case
    {
        int hearts;
        const char* animation;
        int direction;
        const char* picture;
    } cases[] = {
        {5, "IDLE", Character::DIRECTION_DOWN, "PATIENT_MAN_IDLE_DOWN_HEALTHY"},
        {5, "IDLE", Character::DIRECTION_LEFT, "PATIENT_MAN_IDLE_RIGHT mirrored"},
        {5, "IDLE", Character::DIRECTION_UP, "PATIENT_MAN_IDLE_UP"},
        {5, "WALK", Character::DIRECTION_RIGHT, "PATIENT_MAN_WALK_RIGHT"},
        {5, "WALK", Character::DIRECTION_DOWN, "PATIENT_MAN_WALK_DOWN"},
        {4, "IDLE", Character::DIRECTION_DOWN, "PATIENT_MAN_IDLE_DOWN"},
        {3, "IDLE", Character::DIRECTION_DOWN, "PATIENT_MAN_IDLE_DOWN_FEELBETTER"},
        {3, "WALK", Character::DIRECTION_UP, "PATIENT_MAN_WALK_UP_SICK"},
        {2, "IDLE", Character::DIRECTION_DOWN, "PATIENT_MAN_IDLE_DOWN_ILL"},
        {2, "WALK", Character::DIRECTION_LEFT, "PATIENT_MAN_WALK_RIGHT_SICK mirrored"},
        {1, "IDLE", Character::DIRECTION_DOWN, "PATIENT_MAN_IDLE_DOWN_SERIOUSILL"},
        {1, "WALK", Character::DIRECTION_DOWN, "PATIENT_MAN_WALK_DOWN_SICK"},
    };
    for (const Case& c : cases)
    {
        Patient* made = patient(
            "{class = 'Patient', baseAnimation = 'PATIENT_MAN', hearts = " + std::to_string(c.hearts) +
            ", diseaseDesc = {class = 'Disease', steps = {'bed'}}}");
        ASSERT_NE(made, nullptr);
        made->setDirection(c.direction);
        made->playAnimationByName(c.animation, -1, -1, -1);
        EXPECT_EQ(shown(made), c.picture) << c.hearts << " hearts, " << c.animation;
        made->setObsolete(true);
        step(0);
    }
}

TEST_F(CharacterArtTest, OwnClothesDroolingAndSelectionHaveTheirPictures)
{
    Patient* made = patient("{class = 'Patient', baseAnimation = 'PATIENT_WOMAN', hearts = 2, "
                            "diseaseDesc = {class = 'Disease', steps = {'bed', 'DRESSING_ROOM'}}}");
    ASSERT_NE(made, nullptr);
    made->playAnimationByName("IDLE", -1, -1, -1);
    EXPECT_EQ(shown(made), "PATIENT_WOMAN_NORMAL_IDLE_DOWN_ILL");
    made->setDirection(Character::DIRECTION_RIGHT);
    made->playAnimationByName("WALK", -1, -1, -1);
    EXPECT_EQ(shown(made), "PATIENT_WOMAN_NORMAL_WALK_RIGHT_SICK");
    made->setDirection(Character::DIRECTION_DOWN);
    made->playAnimationByName("IDLE", -1, -1, -1);
    made->setSelected(true);
    EXPECT_EQ(shown(made), "PATIENT_WOMAN_NORMAL_IDLE_DOWN_SELECTED");
    made->setSelected(false);
    made->setEmotion("DROOL");
    EXPECT_EQ(shown(made), "PATIENT_WOMAN_NORMAL_IDLE_DOWN_DROOL");
    EXPECT_EQ(made->getFrameCount(), 12);
}

TEST_F(CharacterArtTest, TheNurseAndTheDoctorStandAndWalkInEveryFacing)
{
    for (const char* base : {"NURSE", "DOCTOR"})
    {
        CareCharacter* made =
            inGameLayer<CareCharacter>(std::string("{class = 'Character', baseAnimation = '") + base + "'}");
        ASSERT_NE(made, nullptr);
        made->onCreate();
        EXPECT_EQ(shown(made), std::string(base) + "_IDLE_DOWN");
        for (int direction : {Character::DIRECTION_UP, Character::DIRECTION_LEFT, Character::DIRECTION_RIGHT})
        {
            made->setDirection(direction);
            made->playAnimationByName("WALK", -1, -1, -1);
            const char* facing = direction == Character::DIRECTION_UP ? "_WALK_UP" : "_WALK_RIGHT";
            EXPECT_EQ(shown(made), std::string(base) + facing +
                                       (direction == Character::DIRECTION_LEFT ? " mirrored" : ""));
            EXPECT_EQ(made->getFrameCount(), 8);
        }
        // The ward's people cast the shared soft shadow.
        EXPECT_TRUE(level.hasResourceEntry("characters", made->getShadowResource()));
    }
}

} // namespace
} // namespace gametest
