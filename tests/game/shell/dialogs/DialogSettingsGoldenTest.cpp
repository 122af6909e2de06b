// The settings dialog drawn through the Direct3D back end over the software device and held
// against its reference picture in tests/game/shell/dialogs/golden/ (LARKSPUR_UPDATE_GOLDEN=1
// writes it instead; look at a changed picture before committing it). The pictures are drawn here;
// the text uses the game's own baked font from data/fonts.
#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/game/shell/dialogs/MenuDialogTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/game/DataFont.h"

#include <string>
#include <vector>

namespace settingsgoldentest
{
namespace
{

using namespace shelltest;

constexpr const char* kGoldenFolder = "tests/game/shell/dialogs/golden";
// Colours are packed as alpha, red, green, blue. The script's ink table {1, 0.19, 0.2, 0.24} is
// this same colour in floats (0x30 / 255 is about 0.19), so the two must change together.
constexpr uint32_t INK = 0xFF30343Cu;
constexpr uint32_t PAPER = 0xFFF6F0DCu;
constexpr uint32_t TRACK = 0xFFC8C0A8u;
constexpr uint32_t FILL = 0xFFF0C030u;
constexpr uint32_t CLEAR = 0x00000000u;

// A box with a two-pixel ink border.
dialogtest::PixelFunction box(int width, int height, uint32_t fill)
{
    // The sizes are captured by value because the function is called after box() has returned. For
    // a width of 300, columns 0, 1, 298 and 299 are ink.
    return [width, height, fill](int x, int y)
    { return x < 2 || y < 2 || x >= width - 2 || y >= height - 2 ? INK : fill; };
}

// A 14 × 14 switch in six stacked frames: normal, pressed and disabled unchecked, then the same
// checked, which shows an ink square inside.
uint32_t switchPixel(int x, int y)
{
    // Row 50 of the sheet gives frame 50 / 14 = 3 and row 50 % 14 = 8, so it belongs to the first
    // checked frame.
    const int frame = y / 14;
    const int row = y % 14;
    if (x < 2 || row < 2 || x >= 12 || row >= 12)
        return INK;
    const bool checked = frame >= 3;
    // Frames 3 to 5 are the checked ones; their square covers 4 to 9 both ways, which leaves a
    // two-pixel gap to the border.
    return checked && x >= 4 && x < 10 && row >= 4 && row < 10 ? INK : PAPER;
}

class SettingsGolden : public MenuDialogTest
{
protected:
    void SetUp() override
    {
        MenuDialogTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it has to be looked
        // for here before its members are used.
        if (HasFatalFailure())
            return;
        // The renderer has to be up before the font is loaded through it below.
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        static_cast<ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        const std::shared_ptr<Tovan2::ResourceFont> resource =
            gametest::loadDataFont(setup.renderer.get(), "fonts/body.xml");
        ASSERT_FALSE(resource->hasError()) << resource->describe();
        // The script's labels ask for font 'BODY' in section 'default', so the name and section
        // here must match them.
        gametest::HeldResource::store(*resources, "default", "BODY", resource->getFont());
    }

    void TearDown() override
    {
        // The context only borrows the renderer, which setup owns; the pointer is dropped while
        // the renderer still exists.
        static_cast<ShellContext&>(*context).sceneRenderer = nullptr;
        MenuDialogTest::TearDown();
    }

    // A picture of that many frames stacked vertically, stored in the section "default".
    void picture(const std::string& name, int width, int height, const dialogtest::PixelFunction& pixel,
                 int frames = 1)
    {
        // Width and height are those of the whole sheet, so 14 by 84 with 6 frames makes frames of
        // 14 by 14. The pixels are collected row by row.
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(pixel(x, y));
        // The PNG is written before the image that names it is made.
        filestest::writeBytes(folder / (name + ".png"), picturetest::pngFromArgb(width, height, pixels));
        auto image = std::make_shared<Tovan2::ResourceImage>(pictureRenderer, name + ".png", "", frames,
                                                             Tovan2::ResourceImage::PADDING_OFF);
        section->store(name, image);
        resources->getSection("default")->store(name, image);
    }

    void expectFrame(const std::string& name)
    {
        // The back buffer is read after the frame has ended and been presented. An empty result
        // from the check means the picture matches; otherwise the text shows up in the failure.
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
        renderscenes::drawNodeTree(*scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(renderscenes::checkGoldenFile(kGoldenFolder, name, setup.readBackBuffer()), "");
    }

    // The card of 300 by 184 at (10, 8) leaves equal margins in this size: 10 + 300 + 10 = 320 and
    // 8 + 184 + 8 = 200.
    d3dtest::D3DSetup setup{320, 200};
};

TEST_F(SettingsGolden, TheSettingsWithTheirSwitchesSlidersAndFills)
{
    picture("SETTINGS_CARD", 300, 184, box(300, 184, PAPER));
    picture("CHECK", 14, 84, &switchPixel, 6);
    picture("TRACK", 160, 10, box(160, 10, TRACK));
    // The fill fits inside the track's two-pixel border: 160 - 4 = 156 and 10 - 4 = 6. The script
    // places it at (2, 2) for the same reason.
    picture("TRACK_FILL", 156, 6, dialogtest::solid(FILL));
    picture("KNOB", 12, 16, box(12, 16, 0xFF6A9AD0u));
    picture("BUTTON", 60, 20, box(60, 20, 0xFF40B060u));
    picture("BUTTON_GREY", 60, 20, box(60, 20, 0xFFB0B0B0u));
    run(R"(
local ink = {1, 0.19, 0.2, 0.24}
local function text(name, x, y, words) return { class = 'Label', name = name, font = 'BODY', section = 'default',
    x = x, y = y, width = 120, text = words, color0 = ink } end
local function switch(name, x, y, group) return { class = 'Switch', name = name, x = x, y = y,
    image = 'CHECK:default', group = group } end
local function slider(name, y) return { class = 'Slider', name = name, x = 120, y = y, image = 'TRACK:default',
    minX = 6, maxX = 154, minY = 5, maxY = 5, button = { class = 'Button', image = 'KNOB:default', anchor = 'center' } } end
local function fill(name) return { class = 'Sprite', name = name, x = 2, y = 2, image = 'TRACK_FILL:default' } end
dialogs.DIALOG_SETTINGS = { class = 'DialogSettings', x = 10, y = 8, image = 'SETTINGS_CARD:default',
  playShowHideSound = false, components = {
  text('HEADER', 12, 6, 'Settings'),
  switch('SWITCH_FULLSCREEN', 14, 34), text('LABEL_FULLSCREEN', 34, 32, 'Full screen'),
  switch('SWITCH_SHOWHINTS', 150, 34), text('LABEL_SHOWHINTS', 170, 32, 'Show hints'),
  text('MUSIC', 14, 60, 'Music'), fill('YELLOW_BACK_1'), slider('SLIDER_MUSICVOL', 64),
  text('SOUND', 14, 86, 'Sounds'), fill('YELLOW_BACK_2'), slider('SLIDER_FXVOL', 90),
  switch('D0', 14, 120, 4), switch('D1', 104, 120, 4), switch('D2', 194, 120, 4),
  text('LABEL_D0', 34, 118, 'Easy'), text('LABEL_D1', 124, 118, 'Normal'), text('LABEL_D2', 214, 118, 'Hard'),
  { class = 'Button', name = 'BUTTON_CREDITS', x = 14, y = 152, image = 'BUTTON_GREY:default' },
  { class = 'Button', name = 'BUTTON_OK', x = 150, y = 152, image = 'BUTTON:default' },
  { class = 'Button', name = 'BUTTON_CANCEL', x = 224, y = 152, image = 'BUTTON_GREY:default' } } }
)");
    // The stored values are set before the dialog opens because it takes them over on opening. The
    // two volumes differ, so swapped sliders would change the picture.
    settings->setMusicVolume(0.25f);
    settings->setSoundVolume(0.75f);
    settings->setUseHints(true);
    // Difficulty 1 makes D1, labelled 'Normal', the checked switch of the group.
    addPlayer("Ann")->setDifficulty(1);
    DialogSettings* dialog = open<DialogSettings>(DialogSettings::DIALOG_NAME);
    ASSERT_NE(dialog, nullptr);
    frame(16);
    dialog->tick(16);
    // A picture taken during a fade would depend on timing, so the dialog must be fully opaque
    // before it is drawn.
    ASSERT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    expectFrame("settings_dialog");
}

} // namespace
} // namespace settingsgoldentest
