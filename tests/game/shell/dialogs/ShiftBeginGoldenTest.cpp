// The shift's start card drawn through the Direct3D back end over the software device and held
// against tests/game/shell/dialogs/golden/shift_begin_<moment>.png: at 400 ms the map zooms in while
// the heading has yet to come; at 2200 ms both pop together. No level is current: the frames do
// not reach the card's end. The pictures are drawn here; the heading uses the game's own baked font
// from data/fonts. LARKSPUR_UPDATE_GOLDEN=1 writes the references instead (look at them before
// committing them).
#include "engine/render/graphics/Graphics.h"
#include "engine/text/fonts/ResourceFont.h"
#include "game/shell/dialogs/DialogShiftBegin.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/DataFont.h"

#include <cmath>
#include <string>

namespace
{

using namespace shelltest;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr uint32_t SHIFT_BEGIN_GOLDEN_INK = 0xFF2A3040u;
constexpr uint32_t FLOOR = 0xFFE8DCC0u;
constexpr uint32_t WALL = 0xFF6A7C9Au;
constexpr uint32_t BED = 0xFF9AC8E0u;
constexpr uint32_t DESK = 0xFFC08850u;

// A room seen from above: a floor inside walls, two beds and a desk.
uint32_t roomMap(int x, int y)
{
    constexpr int W = 160;
    constexpr int H = 110;
    if (x < 2 || y < 2 || x >= W - 2 || y >= H - 2)
        return SHIFT_BEGIN_GOLDEN_INK;
    if (x < 8 || y < 8 || x >= W - 8 || y >= H - 8)
        return WALL;
    const bool bed1 = x >= 20 && x < 50 && y >= 20 && y < 40;
    const bool bed2 = x >= 20 && x < 50 && y >= 60 && y < 80;
    const bool desk = x >= 100 && x < 140 && y >= 70 && y < 90;
    if (bed1 || bed2)
        return BED;
    return desk ? DESK : FLOOR;
}

class ShiftBeginGolden : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        static_cast<ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        const std::shared_ptr<Tovan2::ResourceFont> font =
            gametest::loadDataFont(setup.renderer.get(), "fonts/title.xml");
        ASSERT_FALSE(font->hasError()) << font->describe();
        gametest::HeldResource::store(*resources, "default", "TITLE", font->getFont());
        addPicture("ROOM_MAP", 160, 110, roomMap);
        resources->getSection("default")->store("ROOM_MAP", section->find("ROOM_MAP"));
        factory->addFactory(DialogShiftBegin::LUA_CLASS, DialogShiftBegin::createFactory());
        run("dialogs = dialogs or {}; dialogs.DIALOG_SHIFTBEGIN = { class = 'DialogShiftBegin', width = 320, "
            "height = 240,"
            " playShowHideSound = false, components = {"
            "  { class = 'Sprite', name = 'MAP', x = 80, y = 30, image = 'ROOM_MAP:default', pivot = "
            "'center' },"
            "  { class = 'Label', name = 'HEAD', font = 'TITLE', section = 'default', x = 160, y = 160,"
            "    text = 'Shift 3', anchor = 'top', pivot = 'center' } } }");
    }

    void TearDown() override
    {
        static_cast<ShellContext&>(*context).sceneRenderer = nullptr;
        ShellDialogTest::TearDown();
    }

    void checkFrameAt(int ms, const char* name)
    {
        auto* card = dynamic_cast<DialogShiftBegin*>(scene->getDialog(DialogShiftBegin::DIALOG_NAME));
        ASSERT_NE(card, nullptr);
        scene->addChild(card);
        card->show();
        for (int done = 0; done < ms; done += 10)
            frame(10);
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.32f, 0.5f, 0.42f));
        renderscenes::drawNodeTree(*scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(
            renderscenes::checkGoldenFile("tests/game/shell/dialogs/golden", name, setup.readBackBuffer()),
            "");
    }

    d3dtest::D3DSetup setup{WIDTH, HEIGHT};
};

TEST_F(ShiftBeginGolden, TheMapZoomsInBeforeTheHeading)
{
    checkFrameAt(400, "shift_begin_400ms");
}

TEST_F(ShiftBeginGolden, MapAndHeadingPopTogether)
{
    checkFrameAt(2200, "shift_begin_2200ms");
}

} // namespace
