// What every minigame's golden frames need around a shift fixture: the Direct3D back end over the
// software device at the window's size, the texts and fonts of English or the Chinese patch under
// the names the minigame layouts ask for, a shift opened with its begin card gone, and a frame of
// the whole level held against tests/game/level/shift/golden/<name>.png (LARKSPUR_UPDATE_GOLDEN=1
// writes a missing reference: look at it before committing it). A first play's tutorial comes with
// the arrows its pages place, as in the game.
#pragma once

#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/Services.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/widgets/WidgetClasses.h"
#include "game/level/CareLevel.h"
#include "game/shell/hints/HintManager.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/game/DataFont.h"
#include "tests/support/game/DataSections.h"
#include "tests/support/game/HeldResource.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{

// The lettering and texts of a language: the data folder's, or the Chinese patch's in their place.
struct GoldenLanguage
{
    const char* texts;
    const char* body;
    const char* title;
    const char* heading;
    const char* heading2;
};

inline const GoldenLanguage kEnglishGolden{"data/engine/commontext.xml", "fonts/body.xml", "fonts/title.xml",
                                           "fonts/minigame_heading.xml", "fonts/minigame_heading2.xml"};
inline const GoldenLanguage kChineseGolden{"data-patch/engine/commontext.xml", "fonts/body_zh.xml",
                                           "fonts/title_zh.xml", "fonts/minigame_heading_zh.xml",
                                           "fonts/minigame_heading2_zh.xml"};

// Test names for a suite run in both languages.
inline std::string goldenLanguageName(const ::testing::TestParamInfo<const GoldenLanguage*>& info)
{
    return info.param == &kChineseGolden ? "Chinese" : "English";
}

template <class Base> class MiniGameGoldenFixture : public Base
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    // The heading's title has slid out and its level has faded 2050 ms after the play starts.
    static constexpr int kHeadingMs = 2200;

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        Base::registerClasses(objectFactory);
        Tovan2::registerWidgetClasses(objectFactory);
    }

    Tovan2::Renderer* pictureRenderer() override
    {
        if (setup.init() != Tovan2::Renderer::ERROR_NONE)
            return nullptr;
        this->context->sceneRenderer = setup.renderer.get();
        this->context->viewWidth = kWidth;
        this->context->viewHeight = kHeight;
        return setup.renderer.get();
    }

    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
        speak(kEnglishGolden);
    }

    void TearDown() override
    {
        hintService.reset();
        hintManager.reset();
        arrows.reset();
        this->context->textLookup = nullptr;
        this->context->sceneRenderer = nullptr;
        this->context->viewWidth = 0;
        this->context->viewHeight = 0;
        Base::TearDown();
    }

    // The language's texts and fonts under the names the minigame's layout asks for.
    void speak(const GoldenLanguage& language)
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
            HeldResource::store(this->resources, use.section, use.name, fonts.back()->getFont());
        }
    }

    // The shift script/shifts/shift<room>_<number>.lua built with its begin card gone and no quick
    // player on its minigames; the player has seen the tutorial of the minigame <tutorialId> unless
    // told otherwise. Null when it could not be built.
    CareLevel* openShift(int room, int number, const char* tutorialId, bool tutorialSeen)
    {
        this->playsMiniGames = false;
        if (tutorialSeen)
            this->profile->getMgTutStat().insert(tutorialId);
        else
            placeHintArrows();
        this->profile->setShiftIdAndFile(room, number);
        CareLevel* made = this->buildShift("script/shifts/shift" + std::to_string(room) + "_" +
                                           std::to_string(number) + ".lua");
        if (!made)
            return nullptr;
        shift = made;
        this->endBeginCard(made);
        return made;
    }

    // The open minigame is kept alive for the frames to come.
    template <class Game> Game* hold(Game* game)
    {
        if (game)
            held = game;
        return game;
    }

    void stepFor(int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += Base::kFrame)
            this->step(Base::kFrame);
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

    // The hint manager the tutorials place their arrows with, and the arrows' pictures.
    void placeHintArrows()
    {
        if (hintManager)
            return;
        arrows = std::make_unique<DataSections>(this->host.get(), this->factory.get());
        arrows->read({"properties/sections_cards.xml"});
        ASSERT_TRUE(arrows->load(HintManager::ARROW_SECTION, 200));
        DataSections::handOn(arrows->section(HintManager::ARROW_SECTION), this->resources, this->level);
        hintManager = std::make_shared<HintManager>();
        hintService = std::make_unique<Tovan2::ScopedService<iHintServices>>(hintManager.get());
    }

    std::map<std::string, std::string> texts;
    std::vector<std::shared_ptr<Tovan2::ResourceFont>> fonts;
    d3dtest::D3DSetup setup{kWidth, kHeight};
    CareLevel* shift = nullptr;
    Tovan2::SmartPtr<Tovan2::Dialog> held;
    std::unique_ptr<DataSections> arrows;
    std::shared_ptr<HintManager> hintManager;
    std::unique_ptr<Tovan2::ScopedService<iHintServices>> hintService;

private:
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
};

} // namespace gametest
