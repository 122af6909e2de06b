// The player selection with five players, drawn through the Direct3D back end over the software
// device and held against tests/game/shell/dialogs/golden/player_select_five.png
// (LARKSPUR_UPDATE_GOLDEN=1 writes it instead; look at it before committing it). The pictures are
// drawn here; the names use the game's own baked font from data/fonts.
#include "engine/render/graphics/Graphics.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/game/shell/dialogs/PlayerDialogsTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/DataFont.h"

#include <string>

namespace
{

using namespace playerdialogs;

// Renders the selection dialog on a real device and compares the resulting back buffer with a
// stored picture. The fixture starts the device first and then points the picture maker and the
// scene context at its renderer, so that pictures, font and nodes all belong to the device that
// draws them. The test stores the pictures before the Lua description that names them, then adds
// the players and opens the dialog. It checks the dialog's state before drawing, so a wrong state
// fails with its own message instead of as a difference between pictures.
constexpr uint32_t PLAYER_SELECT_GOLDEN_INK = 0xFF30343Cu;
constexpr uint32_t PLAYER_SELECT_GOLDEN_PAPER = 0xFFF6F0DCu;

// A card with a two-pixel border; a border of alpha 0 leaves a frame with an open middle.
dialogtest::PixelFunction card(int width, int height, uint32_t border, uint32_t fill)
{
    // The sizes and colours are captured by copy, since the function is called after card() has
    // returned. For a width of 168 the border covers x = 0, 1, 166 and 167.
    return [=](int x, int y) { return x < 2 || y < 2 || x >= width - 2 || y >= height - 2 ? border : fill; };
}

class PlayerSelectGolden : public PlayerDialogsTest
{
protected:
    void SetUp() override
    {
        PlayerDialogsTest::SetUp();
        // A failed ASSERT in the base's SetUp leaves just that function, so without this check the
        // code below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        const std::shared_ptr<Tovan2::ResourceFont> resource =
            gametest::loadDataFont(setup.renderer.get(), "fonts/body.xml");
        ASSERT_FALSE(resource->hasError()) << resource->describe();
        gametest::HeldResource::store(*resources, "default", "BODY", resource->getFont());
    }

    void TearDown() override
    {
        // The context lets go of the renderer while the device still exists: setup is a member and
        // is destroyed after TearDown.
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = nullptr;
        PlayerDialogsTest::TearDown();
    }

    void picture(const std::string& name, int width, int height, const dialogtest::PixelFunction& pixel)
    {
        // addPicture leaves the picture in the fixture's own section; the description asks for it
        // as 'ROW:default', so it is entered in "default" as well.
        addPicture(name, width, height, pixel);
        resources->getSection("default")->store(name, section->find(name));
    }

    d3dtest::D3DSetup setup{320, 240};
};

TEST_F(PlayerSelectGolden, FivePlayersWithTheThirdCurrent)
{
    picture("SELECT_CARD", 220, 220, card(220, 220, PLAYER_SELECT_GOLDEN_INK, PLAYER_SELECT_GOLDEN_PAPER));
    picture("ROW", 160, 26, card(160, 26, PLAYER_SELECT_GOLDEN_INK, 0xFFDCE6F0u));
    // Four pixels larger than a row on each side (160 + 8 by 26 + 8). A row centred on the dialog
    // starts at (220 - 160) / 2 = 30, hence x = 26 for BORDER below.
    picture("ROW_BORDER", 168, 34, card(168, 34, 0xFFD05040u, 0x00000000u));
    picture("BUTTON_GREEN", 50, 22, card(50, 22, PLAYER_SELECT_GOLDEN_INK, 0xFF40B060u));
    picture("BUTTON_RED", 50, 22, card(50, 22, PLAYER_SELECT_GOLDEN_INK, 0xFFD05040u));
    picture("BUTTON_BLUE", 50, 22, card(50, 22, PLAYER_SELECT_GOLDEN_INK, 0xFF6A9AD0u));
    run(R"(
        dialogs.DIALOG_PLAYERSELECT = { class = 'DialogPlayerSelect', x = 50, y = 10, width = 220, height = 220,
          image = 'SELECT_CARD:default', playShowHideSound = false,
          nameButton = { class = 'Button', y = 14, image = 'ROW:default', spacing = 32 },
          nameLabel = { class = 'Label', font = 'BODY', section = 'default', x = -70, y = 4, width = 140,
            color0 = {1, 0.19, 0.2, 0.24} },
          components = {
            { class = 'Button', name = 'BUTTON_ADD', x = 12, y = 186, image = 'BUTTON_GREEN:default' },
            { class = 'Button', name = 'BUTTON_REMOVE', x = 85, y = 186, image = 'BUTTON_RED:default' },
            { class = 'Button', name = 'BUTTON_OK', x = 158, y = 186, image = 'BUTTON_BLUE:default' },
            { class = 'Sprite', name = 'BORDER', x = 26, y = -4, image = 'ROW_BORDER:default' } } }
    )");
    // The index counts from zero: 2 is Cyril, the third player.
    addPlayers({"Ann", "Bo Lindqvist", "Cyril", "Dora", "Edwin"}, 2);
    auto* dialog = open<DialogPlayerSelect>(DialogPlayerSelect::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    // The rows stand at the middle of the dialog: centred on it.
    for (int row = 0; row < DialogPlayerSelect::ROWS; ++row)
        dialog->getNameButton(row)->setAnchor(1);
    frame(16);
    // A dialog still fading in would give a paler picture, so full opacity is required before
    // drawing.
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    ASSERT_EQ(dialog->getSelectedIndex(), 2);
    ASSERT_FALSE(dialog->getAddButton()->isEnabled());

    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(*scene, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    // The check returns a message that is empty on a match; comparing it with "" makes the test
    // print the reason when it fails.
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/shell/dialogs/golden", "player_select_five",
                                            setup.readBackBuffer()),
              "");
}

} // namespace
