// Each minigame's help page as the player opens it by its button in the shift that brings the game,
// from the data folder, drawn through the Direct3D back end over the software device and held
// against tests/game/level/shift/golden/minigame_<name>_help.png: the picture inside its page's
// frame, its words under it and "Back to it" under them, each clear of the others (the hair
// planting game's page has its own test). LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference
// (look at it before committing it).
#include "tests/game/level/shift/MiniGameGoldenFixture.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include <ostream>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

struct HelpPageCase
{
    const char* name;
    // The shift whose stations bring the game first.
    int room;
    int shift;
    const char* minigameId;
    MiniGame* (*find)(Tovan2::GameNode* layer);
    // How long patients are sent on before it opens, in game time.
    int withinMs;
};

std::ostream& operator<<(std::ostream& out, const HelpPageCase& row)
{
    return out << row.name;
}

// The game's own finder, as one for any minigame.
template <auto Find> MiniGame* found(Tovan2::GameNode* layer)
{
    return Find(layer);
}

const HelpPageCase kHelpPages[] = {
    {"bandaid", 1, 5, "BANDAID", &found<&bandaidtest::openBandaid>, 120000},
    {"bloodpressure", 4, 1, "BLOODPRESSURE", &found<&bloodpressuretest::openBloodPressure>, 240000},
    {"chart", 2, 2, "CHART", &found<&charttest::openChart>, 120000},
    {"germmatch", 4, 1, "GERMMATCH", &found<&germmatchtest::openGermMatch>, 120000},
    {"laser", 5, 1, "LASER", &found<&lasertest::openLaser>, 120000},
    {"removal", 3, 1, "REMOVAL", &found<&removaltest::openRemoval>, 120000},
    {"sorespot", 2, 1, "SORESPOT", &found<&sorespottest::openSoreSpot>, 120000},
    {"ultrasound", 4, 1, "ULTRASOUND", &found<&ultrasoundtest::openUltraSound>, 120000},
    {"xray", 3, 1, "XRAY", &found<&xraytest::openXRay>, 120000},
    {"yoga", 2, 1, "YOGA", &found<&yogatest::openYoga>, 120000},
};

class WardDataHelpPageGolden : public MiniGameGoldenFixture<WardDataMiniGameTest>,
                               public ::testing::WithParamInterface<HelpPageCase>
{
};

TEST_P(WardDataHelpPageGolden, ThePictureStaysInItsFrameClearOfTheWordsAndTheButton)
{
    ASSERT_NE(setup.renderer, nullptr);
    const HelpPageCase& row = GetParam();
    CareLevel* made = openShift(row.room, row.shift, row.minigameId, true);
    ASSERT_NE(made, nullptr) << takeLog();
    MiniGame* game = hold(openShiftGame(*made, row.find, row.withinMs));
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    Tovan2::GameNode* help = game->findChild("HELP", true);
    ASSERT_NE(help, nullptr);
    // The button's middle: its picture is drawn from its top-left corner.
    const Tovan2::Point_t<float> corner = help->getScreenPoint();
    const Tovan2::Point_t<float> at(corner.x + 28.0f, corner.y + 28.0f);
    mouse(Mouse::Move, at);
    mouse(Mouse::LeftDown, at);
    mouse(Mouse::LeftUp, at);
    stepFor(600);
    EXPECT_FALSE(game->isActive());
    expectFrame(std::string("minigame_") + row.name + "_help");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(MiniGames, WardDataHelpPageGolden, ::testing::ValuesIn(kHelpPages),
                         [](const ::testing::TestParamInfo<HelpPageCase>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace gametest
