// Adapter and display-mode choice, and the error codes of adapters that cannot serve.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/renderer/d3d9/DisplayModeD3D.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/CaseName.h"

namespace
{

using namespace d3dtest;
using Tovan2::DisplayModeD3D;
using Tovan2::Renderer;
using Tovan2::ROVodiru;

constexpr int X8 = int(d3d::Format::X8R8G8B8);

// aspectClass is 0 for 4:3-like shapes, 1 for about 16:10, 2 for about 16:9 and 255 for a shape in
// none of them.
struct AspectCase
{
    int width, height, aspectClass;
};

// GoogleTest finds this by argument-dependent lookup to print the parameter, so it has to stay in
// the namespace of AspectCase.
void PrintTo(const AspectCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height;
}

class AspectClasses : public ::testing::TestWithParam<AspectCase>
{
};

TEST_P(AspectClasses, FollowTheRatioOfTheLongerSide)
{
    const AspectCase& c = GetParam();
    EXPECT_EQ(Tovan2::getAspectClass(c.width, c.height), c.aspectClass);
    // The constructor has to work out the same class as the free function; the portrait flag keeps
    // the orientation that the class leaves out, so 768 x 1024 shares class 0 with 1024 x 768.
    const DisplayModeD3D mode(c.width, c.height, X8, 0);
    EXPECT_EQ(mode.aspectClass, c.aspectClass);
    EXPECT_EQ(mode.portrait, c.width < c.height);
}

// Longer side by shorter side: 1280 x 1024 is 1.25 and 1152 x 768 is 1.5, both class 0; 1.6 and
// 1.65 are class 1, 1.78 and 1.9 class 2, and 2560 x 1080 with 2.37 is beyond them. The test names
// are built from the sizes, so two entries may not share one.
INSTANTIATE_TEST_SUITE_P(Ratios, AspectClasses,
                         ::testing::Values(AspectCase{1024, 768, 0}, AspectCase{1280, 1024, 0},
                                           AspectCase{1152, 768, 0}, AspectCase{768, 1024, 0},
                                           AspectCase{1680, 1050, 1}, AspectCase{1650, 1000, 1},
                                           AspectCase{1920, 1080, 2}, AspectCase{1080, 1920, 2},
                                           AspectCase{1900, 1000, 2}, AspectCase{2560, 1080, 255},
                                           AspectCase{0, 600, 255}, AspectCase{800, 0, 255}),
                         [](const ::testing::TestParamInfo<AspectCase>& info)
                         { return testsupport::sizeName(info.param.width, info.param.height); });

// Size and format make a mode's identity, the adapter does not: the second mode is skipped
// although it names adapter 1, and the entry from adapter 0 stays. Another format or swapped sides
// count as a new mode, so three of the four are kept.
TEST(DisplayModeList, SkipsAModeOfTheSameSizeAndFormat)
{
    ROVodiru<DisplayModeD3D> modes;
    Tovan2::addDisplayMode(modes, DisplayModeD3D(800, 600, X8, 0));
    Tovan2::addDisplayMode(modes, DisplayModeD3D(800, 600, X8, 1));
    Tovan2::addDisplayMode(modes, DisplayModeD3D(800, 600, int(d3d::Format::A8R8G8B8), 0));
    Tovan2::addDisplayMode(modes, DisplayModeD3D(600, 800, X8, 0));
    ASSERT_EQ(modes.size(), 3);
    EXPECT_EQ(modes[0].adapter, 0);
}

using testsupport::operator<<;

struct ChoiceCase
{
    const char* name;
    std::vector<std::pair<int, int>> modes; // all X8 on adapter 0
    std::pair<int, int> wanted;
    std::pair<int, int> target; // 0 × 0: no target
    std::pair<int, int> chosen; // 0 × 0: none
};

class ModeChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(ModeChoice, PicksTheExpectedMode)
{
    const ChoiceCase& c = GetParam();
    ROVodiru<DisplayModeD3D> modes;
    for (const auto& m : c.modes)
        Tovan2::addDisplayMode(modes, DisplayModeD3D(m.first, m.second, X8, 0));
    // The wanted mode carries no format, while the listed modes and the target are X8; a missing
    // target is passed as null, not as a 0 x 0 mode.
    const DisplayModeD3D wanted(c.wanted.first, c.wanted.second, DisplayModeD3D::FORMAT_NONE, 0);
    const DisplayModeD3D target(c.target.first, c.target.second, X8, 0);
    const int best = Tovan2::chooseDisplayMode(modes, wanted, c.target.first > 0 ? &target : nullptr);
    if (c.chosen.first == 0)
    {
        EXPECT_EQ(best, -1) << c.name;
        return;
    }
    ASSERT_GE(best, 0) << c.name;
    EXPECT_EQ(modes[best].width, c.chosen.first) << c.name;
    EXPECT_EQ(modes[best].height, c.chosen.second) << c.name;
}

// The target is the desktop's mode and narrows the choice first. On a 1920 x 1080 desktop the
// listed 800 x 600 is passed over, as it is of the other family; classes 1 and 2 form one family,
// so 1680 x 1050 accepts 1280 x 720. Within a family the game's own size comes first, then the
// desktop's, then modes that hold the game. In the aspect case the desktop's ratio is 1.3: 1280 x
// 960 with 1.333 is nearer than 1200 x 960 with 1.25 and wins although it is larger.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeChoice,
    ::testing::Values(ChoiceCase{"a wide desktop keeps its own mode for a 4:3 game",
                                 {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}},
                                 {800, 600},
                                 {1920, 1080},
                                 {1920, 1080}},
                      ChoiceCase{"a 4:3 desktop gives a 4:3 game its own size",
                                 {{640, 480}, {800, 600}, {1024, 768}},
                                 {800, 600},
                                 {1024, 768},
                                 {800, 600}},
                      ChoiceCase{"16:10 and 16:9 count as one family",
                                 {{1024, 768}, {1280, 720}},
                                 {800, 600},
                                 {1680, 1050},
                                 {1280, 720}},
                      ChoiceCase{"without the game's size the desktop's own",
                                 {{640, 480}, {1024, 768}, {1280, 960}, {1600, 1200}},
                                 {800, 600},
                                 {1600, 1200},
                                 {1600, 1200}},
                      ChoiceCase{"without either, the smallest mode that holds the game",
                                 {{640, 480}, {1280, 960}, {1024, 768}},
                                 {800, 600},
                                 {1600, 1200},
                                 {1024, 768}},
                      ChoiceCase{"within the desktop before the least excess",
                                 {{1400, 1050}, {1280, 1024}},
                                 {800, 600},
                                 {1300, 1000},
                                 {1280, 1024}},
                      ChoiceCase{"the desktop's aspect before the least excess",
                                 {{1200, 960}, {1280, 960}},
                                 {800, 600},
                                 {1300, 1000},
                                 {1280, 960}},
                      ChoiceCase{
                          "no mode of the desktop's family", {{1280, 720}}, {800, 600}, {1024, 768}, {0, 0}},
                      ChoiceCase{"without a target: the mode that holds the game with the least excess",
                                 {{640, 480}, {1024, 768}, {820, 615}, {1920, 1080}},
                                 {800, 600},
                                 {0, 0},
                                 {820, 615}},
                      ChoiceCase{"without a target: the wanted orientation first",
                                 {{768, 1024}, {1280, 1024}},
                                 {800, 600},
                                 {0, 0},
                                 {1280, 1024}},
                      ChoiceCase{"a full tie keeps the earlier mode",
                                 {{1024, 768}, {1024, 768}},
                                 {800, 600},
                                 {0, 0},
                                 {1024, 768}}),
    testsupport::NameField());

// Whole-renderer cases: the chosen mode and the init result.
struct SystemCase
{
    const char* name;
    d3d::SystemDesc system;
    int code;
    int chosenAdapter;
};

// side becomes both texture limits; the renderer needs at least 1024, so 512 makes the adapter
// fail and 2048 makes it usable.
d3d::AdapterDesc adapterWithTextures(uint32_t side)
{
    d3d::AdapterDesc adapter = adapterWith(mode(1024, 768), {mode(800, 600)});
    adapter.caps.maxTextureWidth = adapter.caps.maxTextureHeight = side;
    return adapter;
}

// The mode stays readable, so the missing hardware device is the sole reason for init() to fail.
d3d::AdapterDesc adapterWithoutHardware()
{
    d3d::AdapterDesc adapter = adapterWith(mode(1024, 768));
    adapter.hardwareDevice = false;
    return adapter;
}

d3d::AdapterDesc adapterWithoutMode()
{
    d3d::AdapterDesc adapter = adapterWith(mode(1024, 768));
    adapter.currentModeReadable = false;
    return adapter;
}

class AdapterChoice : public ::testing::TestWithParam<SystemCase>
{
};

// Runs init() in full screen against the described system. A failure must leave nothing half
// built: the renderer is not initialised and holds no device.
TEST_P(AdapterChoice, ReportsHowFarTheBestAdapterGot)
{
    const SystemCase& c = GetParam();
    D3DSetup setup(800, 600, c.system, true);
    EXPECT_EQ(setup.init(), c.code) << c.name;
    if (c.code == Renderer::ERROR_NONE)
    {
        EXPECT_EQ(setup.renderer->getChosenMode().adapter, c.chosenAdapter) << c.name;
        EXPECT_TRUE(setup.renderer->isInitialised());
    }
    else
    {
        EXPECT_FALSE(setup.renderer->isInitialised());
        EXPECT_FALSE(setup.renderer->getDevice());
    }
}

// With several adapters the error comes from the one that got furthest. In the mixed system the
// texture-limited adapter stands in the middle, so the result depends neither on the first nor on
// the last adapter tried. A usable adapter beats an earlier weak one, hence index 1; between two
// equal ones index 0 stays.
INSTANTIATE_TEST_SUITE_P(
    Systems, AdapterChoice,
    ::testing::Values(
        SystemCase{"no adapter", systemOf({}), Renderer::ERROR_NO_ADAPTER, -1},
        SystemCase{"no readable mode", systemOf({adapterWithoutMode()}), Renderer::ERROR_DISPLAY_MODE, -1},
        SystemCase{"no hardware device", systemOf({adapterWithoutHardware()}), Renderer::ERROR_NO_HARDWARE,
                   -1},
        SystemCase{"textures of 512 only", systemOf({adapterWithTextures(512)}), Renderer::ERROR_TEXTURE_SIZE,
                   -1},
        SystemCase{"the adapter that got furthest counts",
                   systemOf({adapterWithoutHardware(), adapterWithTextures(512), adapterWithoutMode()}),
                   Renderer::ERROR_TEXTURE_SIZE, -1},
        SystemCase{"a weak first adapter gives way to a good second one",
                   systemOf({adapterWithTextures(512), adapterWithTextures(2048)}), Renderer::ERROR_NONE, 1},
        SystemCase{"equal adapters: the preferred one",
                   systemOf({adapterWithTextures(2048), adapterWithTextures(2048)}), Renderer::ERROR_NONE,
                   0}),
    testsupport::NameField());

// The text names the limit of 1024, so it has to change together with the limit that init()
// applies.
TEST(AdapterChoiceText, TheTextureLimitHasItsMessage)
{
    EXPECT_STREQ(Renderer::getErrorText(Renderer::ERROR_TEXTURE_SIZE),
                 "No adapter supports the minimum required texture size (1024x1024).");
}

// Desktop and game are both 4:3, so the game's 800 x 600 wins over the desktop's 1024 x 768. Mode
// and game then have the same size, which leaves the letterbox at offset 0 and scale 1.
TEST(ModeChoiceInit, AFourThreeGameOnAFourThreeDesktopGetsItsOwnModeShownOneToOne)
{
    D3DSetup setup(800, 600, systemOf({adapterWith(mode(1024, 768), {mode(800, 600), mode(640, 480)})}),
                   true);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_EQ(setup.renderer->getChosenMode().width, 800);
    EXPECT_EQ(setup.renderer->getChosenMode().height, 600);
    const Tovan2::LetterboxD3D& box = setup.renderer->getLetterbox();
    EXPECT_FLOAT_EQ(box.offsetX, 0.0f);
    EXPECT_FLOAT_EQ(box.offsetY, 0.0f);
    EXPECT_FLOAT_EQ(box.scaleX, 1.0f);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferWidth, 800u);
}

// In a window the chosen mode is still the desktop's, here 1920 wide, but the back buffer follows
// the game's size. A letterbox computed from the chosen mode would shift the picture, so it must
// stay neutral.
TEST(ModeChoiceInit, AWindowedGameKeepsItsOwnSizeAndNoLetterbox)
{
    D3DSetup setup(800, 600, systemOf({adapterWith(mode(1920, 1080))}), false);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_EQ(setup.renderer->getChosenMode().width, 1920);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferWidth, 800u);
    EXPECT_EQ(setup.renderer->getPresentParameters().backBufferHeight, 600u);
    EXPECT_TRUE(setup.renderer->getPresentParameters().windowed);
    EXPECT_FLOAT_EQ(setup.renderer->getLetterbox().offsetX, 0.0f);
    EXPECT_FLOAT_EQ(setup.renderer->getLetterbox().scaleX, 1.0f);
}

} // namespace
