// The bandage game as the player meets it in the walk-in clinic's fifth shift, from the data folder,
// drawn through the Direct3D back end over the software device and held against
// tests/game/level/shift/golden/minigame_bandaid_*.png: in play (a piece carried over the knee with
// its shadow, two laid, the clock part-way, the patient card), the resident's first tutorial page
// (also with the Chinese patch's texts and fonts), and the end screen after a win and after a
// time-out. LARKSPUR_UPDATE_GOLDEN=1 writes a missing reference (look at it before committing it).
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/widgets/WidgetClasses.h"
#include "tests/game/level/shift/WardDataMiniGameTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/game/DataFont.h"
#include "tests/support/game/HeldResource.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The heading's title has slid out and its level has faded 2050 ms after the play starts.
constexpr int kHeadingMs = 2200;

// The lettering and texts of a language: the data folder's, or the Chinese patch's in their place.
struct Language
{
    const char* texts;
    const char* body;
    const char* title;
    const char* heading;
    const char* heading2;
};

const Language kEnglish{"data/engine/commontext.xml", "fonts/body.xml", "fonts/title.xml",
                        "fonts/minigame_heading.xml", "fonts/minigame_heading2.xml"};
const Language kChinese{"data-patch/engine/commontext.xml", "fonts/body_zh.xml", "fonts/title_zh.xml",
                        "fonts/minigame_heading_zh.xml", "fonts/minigame_heading2_zh.xml"};

class WardDataMiniGameGolden : public WardDataMiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WardDataMiniGameTest::registerClasses(objectFactory);
        Tovan2::registerWidgetClasses(objectFactory);
    }

    Tovan2::Renderer* pictureRenderer() override
    {
        if (setup.init() != Tovan2::Renderer::ERROR_NONE)
            return nullptr;
        context->sceneRenderer = setup.renderer.get();
        context->viewWidth = kWidth;
        context->viewHeight = kHeight;
        return setup.renderer.get();
    }

    void SetUp() override
    {
        WardDataMiniGameTest::SetUp();
        if (HasFatalFailure())
            return;
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
        speak(kEnglish);
    }

    void TearDown() override
    {
        context->textLookup = nullptr;
        context->sceneRenderer = nullptr;
        context->viewWidth = 0;
        context->viewHeight = 0;
        WardDataMiniGameTest::TearDown();
    }

    // The language's texts and fonts under the names the minigame's layout asks for.
    void speak(const Language& language)
    {
        readTexts(language.texts);
        fonts.clear();
        const struct
        {
            const char* section;
            const char* name;
            const char* file;
        } uses[] = {{"fonts", "body", language.body},
                    {"widgets", "title", language.title},
                    {"default", "FONT_NAME", language.title},
                    {"default", "FONT_HUD", language.title},
                    {"default", "FONT_SCORE_TEXT", language.title},
                    {"default", "FONT_MINIGAME_HEADING", language.heading},
                    {"default", "FONT_MINIGAME_HEADING2", language.heading2}};
        for (const auto& use : uses)
        {
            fonts.push_back(loadDataFont(setup.renderer.get(), use.file));
            ASSERT_FALSE(fonts.back()->hasError()) << use.file;
            HeldResource::store(resources, use.section, use.name, fonts.back()->getFont());
        }
    }

    void readTexts(const std::string& file)
    {
        texts.clear();
        const std::string content = testsupport::readSourceFile(file);
        TiXmlDocument document;
        document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const TiXmlElement* top = document.RootElement();
        for (const TiXmlElement* entry = top ? top->FirstChildElement("String") : nullptr; entry;
             entry = entry->NextSiblingElement("String"))
            if (entry->Attribute("id"))
                texts[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
    }

    // The fifth shift of the walk-in clinic with its bandage game open; the player has seen the
    // game's tutorial unless told otherwise.
    Bandaid* openGame(bool tutorialSeen = true)
    {
        playsMiniGames = false;
        if (tutorialSeen)
            profile->getMgTutStat().insert("BANDAID");
        profile->setShiftIdAndFile(1, 5);
        CareLevel* made = buildShift("script/shifts/shift1_5.lua");
        if (!made)
            return nullptr;
        shift = made;
        endBeginCard(made);
        Bandaid* game = openBandageGame(*made);
        if (game)
            held = game;
        return game;
    }

    void stepFor(int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += kFrame)
            step(kFrame);
    }

    void expectFrame(const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
        renderscenes::drawNodeTree(*shift, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(
            renderscenes::checkGoldenFile("tests/game/level/shift/golden", name, setup.readBackBuffer()), "");
    }

    std::map<std::string, std::string> texts;
    std::vector<std::shared_ptr<Tovan2::ResourceFont>> fonts;
    d3dtest::D3DSetup setup{kWidth, kHeight};
    CareLevel* shift = nullptr;
    Tovan2::SmartPtr<Tovan2::Dialog> held;
};

TEST_F(WardDataMiniGameGolden, InPlayAPieceIsCarriedOverTheKnee)
{
    ASSERT_NE(setup.renderer, nullptr);
    Bandaid* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    stepFor(kHeadingMs);
    // Two pieces laid, the third in hand beside the knee's middle.
    playByMouse(*game);
    playByMouse(*game);
    ASSERT_EQ(game->getPlacedCount(), 2);
    ASSERT_TRUE(takeTopPiece(*game));
    Tovan2::Sprite* knee = game->getBody();
    const Tovan2::Point_t<float> corner = knee->getScreenPoint();
    mouse(Mouse::Move, Tovan2::Point_t<float>(corner.x + 150.0f, corner.y + 300.0f));
    ASSERT_TRUE(stepUntil([&] { return game->getElapsed() * 5 >= game->getTimeLimit() * 2; }, 60000));
    ASSERT_TRUE(game->getShadow()->isVisible());
    expectFrame("minigame_bandaid_play");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// The resident's first page, in English and with the Chinese patch.
class WardDataMiniGameTutorialGolden : public WardDataMiniGameGolden,
                                       public ::testing::WithParamInterface<const Language*>
{
};

TEST_P(WardDataMiniGameTutorialGolden, TheResidentShowsTheFirstPiece)
{
    ASSERT_NE(setup.renderer, nullptr);
    const bool chinese = GetParam() == &kChinese;
    speak(*GetParam());
    Bandaid* game = openGame(false);
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_BANDAID_TUT1"); }, 5000));
    stepFor(kHeadingMs);
    EXPECT_TRUE(game->isTutorialMode());
    expectFrame(chinese ? "minigame_bandaid_tutorial_zh" : "minigame_bandaid_tutorial");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, WardDataMiniGameTutorialGolden, ::testing::Values(&kEnglish, &kChinese),
                         [](const ::testing::TestParamInfo<const Language*>& info) {
                             return info.param == &kChinese ? std::string("Chinese") : std::string("English");
                         });

TEST_F(WardDataMiniGameGolden, TheEndScreenAfterAWinShowsTheCuredPatient)
{
    ASSERT_NE(setup.renderer, nullptr);
    Bandaid* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil(
        [&]
        {
            playByMouse(*game);
            return game->hasFinishRun();
        },
        60000));
    ASSERT_EQ(game->getRewards(), game->getGoal());
    // The heading is out, the cured patient shows over the glow and the level-up rises.
    stepFor(1900);
    expectFrame("minigame_bandaid_won");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataMiniGameGolden, TheEndScreenAfterATimeOutSaysSo)
{
    ASSERT_NE(setup.renderer, nullptr);
    Bandaid* game = openGame();
    ASSERT_NE(game, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 120000));
    ASSERT_EQ(game->getRewards(), 0);
    // The heading holds in the middle.
    stepFor(800);
    expectFrame("minigame_bandaid_timeout");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
