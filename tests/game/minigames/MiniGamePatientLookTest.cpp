// Every minigame that pictures its patient pictures the patient's look (its gender and age band),
// from the data folder's scripts and pictures: for each look of the ward's patients at its
// youngest and its oldest, the picture each of them chooses, by name. A minigame a script opens
// has no patient: it pictures the plain default look, and plays to its end by the mouse with no
// fault line.
#include "tests/game/minigames/MiniGameDataTest.h"
#include "tests/game/minigames/WardLooks.h"

#include "engine/core/system/LogCapture.h"
#include "engine/core/system/LogFault.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/PatientLook.h"
#include "game/world/objects/Object.h"
#include "tests/game/minigames/bandaid/BandaidPlayer.h"
#include "tests/game/minigames/sorespot/SoreSpotPlayer.h"
#include "tests/game/minigames/yoga/YogaPlayer.h"
#include "tests/support/CaseName.h"
#include "tests/support/InputRouting.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using minigametest::kMiniGames;
using testsupport::Mouse;

// A patient of the ward: a look of minigametest::kWardLooks at an age.
struct Person
{
    const char* look;
    const char* gender;
    const char* skin;
    const char* hair;
    int age;
};

// What each minigame that pictures the patient shows for the person: its knee, gauge, back, head,
// body and head limb, by picture name in the minigames' section.
struct Row
{
    Person person;
    const char* bandage;
    const char* gauge;
    const char* laser;
    const char* hair;
    const char* soreSpot;
    const char* yoga;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.person.look << " " << row.person.age;
}

const Row kRows[] = {
    {{"MAN", "male", "light", "brown", 24},
     "BANDAID_KNEE_light_male",
     "BLOODPRESSURE_GAUGE_MALE",
     "LASER_BACKGROUND1",
     "PLACEHAIR_HEAD_brown_male",
     "SORESPOT_BODY_MAN",
     "YOGA_APPENDIX1_MAN"},
    {{"MAN", "male", "light", "brown", 78},
     "BANDAID_KNEE_light_male",
     "BLOODPRESSURE_GAUGE_MALE",
     "LASER_BACKGROUND1",
     "PLACEHAIR_HEAD_brown_male",
     "SORESPOT_BODY_GRANDPA",
     "YOGA_APPENDIX1_GRANDPA"},
    {{"WOMAN", "female", "tan", "black", 22},
     "BANDAID_KNEE_tan_female",
     "BLOODPRESSURE_GAUGE_FEMALE",
     "LASER_BACKGROUND2",
     "PLACEHAIR_HEAD_black_female",
     "SORESPOT_BODY_WOMAN",
     "YOGA_APPENDIX1_WOMAN"},
    {{"WOMAN", "female", "tan", "black", 80},
     "BANDAID_KNEE_tan_female",
     "BLOODPRESSURE_GAUGE_FEMALE",
     "LASER_BACKGROUND2",
     "PLACEHAIR_HEAD_black_female",
     "SORESPOT_BODY_GRANDMA",
     "YOGA_APPENDIX1_GRANDMA"},
    {{"BOY", "male", "peach", "blond", 5},
     "BANDAID_KNEE_peach_male",
     "BLOODPRESSURE_GAUGE_CHILD",
     "LASER_BACKGROUND1",
     "PLACEHAIR_HEAD_blond_male",
     "SORESPOT_BODY_BOY",
     "YOGA_APPENDIX1_BOY"},
    {{"BOY", "male", "peach", "blond", 12},
     "BANDAID_KNEE_peach_male",
     "BLOODPRESSURE_GAUGE_CHILD",
     "LASER_BACKGROUND1",
     "PLACEHAIR_HEAD_blond_male",
     "SORESPOT_BODY_BOY",
     "YOGA_APPENDIX1_BOY"},
    {{"GIRL", "female", "dark", "black", 5},
     "BANDAID_KNEE_dark_female",
     "BLOODPRESSURE_GAUGE_CHILD",
     "LASER_BACKGROUND2",
     "PLACEHAIR_HEAD_black_female",
     "SORESPOT_BODY_GIRL",
     "YOGA_APPENDIX1_GIRL"},
    {{"GIRL", "female", "dark", "black", 12},
     "BANDAID_KNEE_dark_female",
     "BLOODPRESSURE_GAUGE_CHILD",
     "LASER_BACKGROUND2",
     "PLACEHAIR_HEAD_black_female",
     "SORESPOT_BODY_GIRL",
     "YOGA_APPENDIX1_GIRL"},
    {{"GRANDPA", "male", "light", "blond", 68},
     "BANDAID_KNEE_light_male",
     "BLOODPRESSURE_GAUGE_MALE",
     "LASER_BACKGROUND1",
     "PLACEHAIR_HEAD_blond_male",
     "SORESPOT_BODY_GRANDPA",
     "YOGA_APPENDIX1_GRANDPA"},
    {{"GRANDPA", "male", "light", "blond", 92},
     "BANDAID_KNEE_light_male",
     "BLOODPRESSURE_GAUGE_MALE",
     "LASER_BACKGROUND1",
     "PLACEHAIR_HEAD_blond_male",
     "SORESPOT_BODY_GRANDPA",
     "YOGA_APPENDIX1_GRANDPA"},
    {{"GRANDMA", "female", "brown", "blond", 68},
     "BANDAID_KNEE_brown_female",
     "BLOODPRESSURE_GAUGE_FEMALE",
     "LASER_BACKGROUND2",
     "PLACEHAIR_HEAD_blond_female",
     "SORESPOT_BODY_GRANDMA",
     "YOGA_APPENDIX1_GRANDMA"},
    {{"GRANDMA", "female", "brown", "blond", 92},
     "BANDAID_KNEE_brown_female",
     "BLOODPRESSURE_GAUGE_FEMALE",
     "LASER_BACKGROUND2",
     "PLACEHAIR_HEAD_blond_female",
     "SORESPOT_BODY_GRANDMA",
     "YOGA_APPENDIX1_GRANDMA"},
};

// What the minigames show without a patient: the default look's pictures.
const Row kNoPatient{{"", "", "", "", 0}, "BANDAID_KNEE_light_male",   "BLOODPRESSURE_GAUGE_MALE",
                     "LASER_BACKGROUND1", "PLACEHAIR_HEAD_brown_male", "SORESPOT_BODY_MAN",
                     "YOGA_APPENDIX1_MAN"};

// The picture a minigame shows for its patient, and the name it should have.
struct Shown
{
    const char* table;
    std::function<std::shared_ptr<Tovan2::Image>(MiniGame&)> picture;
    const char* Row::*wanted;
};

std::shared_ptr<Tovan2::Image> childPicture(MiniGame& game, const char* name)
{
    auto* sprite = dynamic_cast<Tovan2::Sprite*>(game.findChild(name, true));
    return sprite ? sprite->getImage() : nullptr;
}

const Shown kShown[] = {
    {"Bandaid", [](MiniGame& game) { return childPicture(game, "BODY"); }, &Row::bandage},
    {"BloodPressure", [](MiniGame& game) { return childPicture(game, "GAUGE"); }, &Row::gauge},
    {"Laser", [](MiniGame& game) { return childPicture(game, "BACK"); }, &Row::laser},
    {"PlaceHair", [](MiniGame& game) { return childPicture(game, "HEAD"); }, &Row::hair},
    {"SoreSpot", [](MiniGame& game) { return childPicture(game, "BACK"); }, &Row::soreSpot},
    {"Yoga", [](MiniGame& game) { return childPicture(game, "APPENDIX1"); }, &Row::yoga},
};

// A click of the mouse at the screen point, routed from the top of the game's tree.
void click(MiniGame& game, const Tovan2::Point_t<float>& at)
{
    Tovan2::GameNode* root = &game;
    while (root->getParent())
        root = root->getParent();
    for (Mouse kind : {Mouse::Move, Mouse::LeftDown, Mouse::LeftUp})
        testsupport::sendMouse(root, kind, at.x, at.y);
}

const minigametest::MiniGameName& nameOf(const char* table)
{
    for (const minigametest::MiniGameName& name : kMiniGames)
        if (std::string(name.table) == table)
            return name;
    return kMiniGames[0];
}

class MiniGamePatientLookTest : public minigametest::MiniGameDataTest
{
protected:
    // Shown and in play.
    bool playing(MiniGame* game)
    {
        return game && stepUntil([&] { return game->isActive(); }, 10000);
    }

    // The data folder's string table in place of the fixture's, for the games' headings and pages.
    void readDataTexts()
    {
        const std::string content = testsupport::readSourceFile("data/engine/commontext.xml");
        TiXmlDocument document;
        document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const TiXmlElement* top = document.RootElement();
        for (const TiXmlElement* entry = top ? top->FirstChildElement("String") : nullptr; entry;
             entry = entry->NextSiblingElement("String"))
            if (entry->Attribute("id"))
                texts[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
    }

    void expectPictures(const Row& row)
    {
        for (const Shown& shown : kShown)
        {
            MiniGame* game =
                row.person.look[0] ? openFromData(nameOf(shown.table)) : openByScript(nameOf(shown.table));
            ASSERT_TRUE(playing(game)) << shown.table;
            const std::string wanted = row.*shown.wanted;
            EXPECT_EQ(shown.picture(*game), minigame::findImage(wanted + ":minigames"))
                << shown.table << " shows another picture than " << wanted;
            releaseOpened();
        }
    }
};

class MiniGamePatientLookRows : public MiniGamePatientLookTest, public ::testing::WithParamInterface<Row>
{
};

TEST_P(MiniGamePatientLookRows, EachMiniGamePicturesThePatientsLook)
{
    const Row& row = GetParam();
    CharacterProfile person;
    person.name = "Ada";
    person.gender = row.person.gender;
    person.skinColor = row.person.skin;
    person.hairColor = row.person.hair;
    person.age = row.person.age;
    patientProfile = person;
    expectPictures(row);
}

INSTANTIATE_TEST_SUITE_P(Looks, MiniGamePatientLookRows, ::testing::ValuesIn(kRows),
                         [](const auto& info)
                         {
                             return testsupport::caseName(std::string(info.param.person.look) + " " +
                                                          std::to_string(info.param.person.age));
                         });

// The rows are the ward's patients: every look at its youngest and its oldest.
TEST(MiniGamePatientLookTable, HoldsEveryWardLookAtBothEndsOfItsAges)
{
    size_t matched = 0;
    for (const minigametest::WardLook& look : minigametest::kWardLooks)
        for (const int age : {look.youngest, look.oldest})
            for (const Row& row : kRows)
            {
                const Person& p = row.person;
                if (std::string(p.look) == look.look && std::string(p.gender) == look.gender &&
                    std::string(p.skin) == look.skin && std::string(p.hair) == look.hair && p.age == age)
                    ++matched;
            }
    EXPECT_EQ(matched, std::size(kRows));
    EXPECT_EQ(std::size(kRows), 2 * std::size(minigametest::kWardLooks));
}

TEST_F(MiniGamePatientLookTest, WithoutAPatientEachMiniGamePicturesTheDefaultLook)
{
    expectPictures(kNoPatient);
}

// ---- a minigame a script opens ----

// One move by the mouse; false when there is nothing to do.
using MouseMove = std::function<bool(MiniGame&)>;

struct ScriptOpened
{
    const char* table;
    MouseMove move;
};

class MiniGameOpenedByScript : public MiniGamePatientLookTest,
                               public ::testing::WithParamInterface<ScriptOpened>
{
};

void PrintTo(const ScriptOpened& row, std::ostream* out)
{
    *out << row.table;
}

const ScriptOpened kScriptOpened[] = {
    {"Bandaid",
     [](MiniGame& game)
     {
         auto& bandage = dynamic_cast<Bandaid&>(game);
         if (!bandage.isActive())
             return false;
         if (!bandage.getHeldPiece())
         {
             Tovan2::Sprite* piece = bandaidtest::topPiece(bandage);
             if (!piece)
                 return false;
             click(game, piece->getScreenPoint());
         }
         Tovan2::Sprite* scratch = bandaidtest::scratchFor(bandage, bandage.getHeldPiece());
         if (!scratch)
             return false;
         click(game, scratch->getScreenPoint());
         return true;
     }},
    {"SoreSpot",
     [](MiniGame& game)
     {
         auto& soreSpot = dynamic_cast<SoreSpot&>(game);
         const int spot = sorespottest::firstHiddenSpot(soreSpot);
         if (!soreSpot.isActive() || spot < 0)
             return false;
         click(game, soreSpot.spotScreenPoint(spot));
         return true;
     }},
    {"Yoga",
     [](MiniGame& game)
     {
         auto& yoga = dynamic_cast<Yoga&>(game);
         if (!yoga.isActive() || !yoga.isInputOn())
             return false;
         const int limb = yogatest::firstLimbOff(yoga);
         if (limb >= 0)
         {
             click(game, yoga.clickPointOf(limb));
             return true;
         }
         if (!yoga.getReady() || !yoga.getReady()->isEnabled())
             return false;
         click(game, yoga.readyPoint());
         return true;
     }},
};

// Opened with no station, at the top level, each is won by clicks alone: every reward paid, the
// end screen run, and no fault logged on the way.
TEST_P(MiniGameOpenedByScript, PlaysToItsEndByTheMouseWithNoFaultLine)
{
    const ScriptOpened& row = GetParam();
    readDataTexts();
    Tovan2::LogCapture lines;
    MiniGame* game = openByScript(nameOf(row.table), 5);
    ASSERT_TRUE(playing(game)) << row.table;
    EXPECT_FALSE(game->isBroken());
    EXPECT_EQ(game->patientLook(), minigame::DEFAULT_LOOK);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            row.move(*game);
            return game->hasFinishRun();
        },
        120000))
        << row.table;
    EXPECT_EQ(game->getRewards(), game->getGoal()) << row.table;
    ASSERT_TRUE(stepUntil([&] { return game->isFinished(); }, 30000)) << row.table;
    for (const std::string& line : lines.takeLines())
        EXPECT_FALSE(Tovan2::isLoggedFault(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Games, MiniGameOpenedByScript, ::testing::ValuesIn(kScriptOpened),
                         [](const auto& info) { return testsupport::caseName(info.param.table); });

} // namespace
