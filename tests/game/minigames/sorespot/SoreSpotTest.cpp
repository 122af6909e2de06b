// The sore spot game on the base: its configuration checks, the body chosen from the patient's
// profile, the hidden spots on the body mask, the lens that follows the pointer and hides the
// pointer only over the body while nothing covers the play, search clicks by synthetic mouse input
// with a stepped clock (reach, several spots at once, a found spot, the miss's cost), the lens's
// drawing, the failed play's reveal and the first-play tutorial.
#include "tests/game/minigames/MiniGameTest.h"
#include "tests/game/minigames/PlayersScreenCovers.h"

#include "engine/app/tasks/TaskRender.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/sorespot/Magnify.h"
#include "game/minigames/sorespot/SoreSpot.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"
#include "tests/game/minigames/sorespot/SoreSpotPlayer.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using testsupport::Mouse;

constexpr int kBodyWidth = 300;
constexpr int kBodyHeight = 200;
// Where the layout puts the body picture.
constexpr float kBodyX = 100.0f;
constexpr float kBodyY = 50.0f;

class SoreSpotTest : public minigametest::MiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(SoreSpot::LUA_CLASS, SoreSpot::createFactory());
        objectFactory.addFactory("Dialog", Tovan2::Dialog::createFactory(nullptr));
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* body : {"DARK", "LADY", "MALE", "BOY"})
        {
            addImage("minigames", std::string("SORESPOT_BODY_") + body, kBodyWidth, kBodyHeight);
            // The whole picture but a frame of 10 pixels.
            bodyMask(body, [](int x, int y)
                     { return x >= 10 && x < kBodyWidth - 10 && y >= 10 && y < kBodyHeight - 10; });
        }
        for (int t = 1; t <= 5; ++t)
            addImage("minigames", "SORESPOT_SPOT" + std::to_string(t), 16, 16);
        addImage("minigames", "SORESPOT_MAGNIFY", 260, 260);
        addImage("minigames", "SORESPOT_CHECKMARK", 20, 20);
        run(R"(
            residentCalls = {}
            function sorespot(fields)
                local d = layout(fields)
                d.class = 'SoreSpot'
                d.minigameID = 'SORESPOT'
                for _, c in ipairs(d.components) do
                    if c.name == 'BACK' then c.width, c.height, c.x, c.y = nil, nil, 100, 50 end
                end
                if d.anchors == nil then
                    d.anchors = { { 8, 8 }, { 1, 2 }, { 3, 4 }, { 5, 6 }, { x = 7, y = 9 } }
                end
                local function speak(kind)
                    return function(self, id, value, x, y)
                        residentCalls[#residentCalls + 1] = kind .. ':' .. id
                        shown = shown or {}
                        shown[id] = true
                        return self:newChild({ class = 'Sprite', name = id })
                    end
                end
                d.showResidentMessage = speak('message')
                d.showResidentOk = speak('ok')
                return d
            end
        )");
    }

    void TearDown() override
    {
        made.clear();
        MiniGameTest::TearDown();
    }

    void bodyMask(const std::string& body, const std::function<bool(int, int)>& solid, int width = kBodyWidth,
                  int height = kBodyHeight)
    {
        addMask("minigames", "SORESPOT_BODY_" + body + "_HIT", width, height, solid);
    }

    void seenTutorial() { profile->getMgTutStat().insert("SORESPOT"); }

    SoreSpot* makeGame(const std::string& fields = "", int level = 0)
    {
        Tovan2::SmartPtr<Tovan2::Dialog> dialog(
            scene->createDialog(run("return sorespot({" + fields + "})")));
        auto* game = dynamic_cast<SoreSpot*>(dialog.get());
        if (!game)
            return nullptr;
        made.push_back(dialog);
        game->setLevel(level);
        if (Object* resident = game->getResident())
        {
            Tovan2::LuaVar& table = resident->getLuaTable();
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a patient of the profile given, and stepped until play
    // is on (the heading's fade of the lens done).
    SoreSpot* openGame(const std::string& fields = "", int level = 0, const std::string& skin = "light",
                       const std::string& gender = "male", int age = 30)
    {
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        CharacterProfile& profileOf = patient->editProfile();
        // Named, the profile is filled: the patient's description no longer draws its age.
        profileOf.name = "Ann";
        profileOf.skinColor = skin;
        profileOf.gender = gender;
        profileOf.age = age;
        SoreSpot* game = makeGame(fields, level);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        stepUntil([&] { return game->isActive() || game->isFinished(); }, 10000);
        step(SoreSpot::LENS_FADE_MS);
        return game;
    }

    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* top = made.empty() ? nullptr : made.back().get();
        while (top && top->getParent())
            top = top->getParent();
        testsupport::sendMouse(top, kind, at.x, at.y);
    }

    // A point of the body picture on the screen.
    static Tovan2::Point_t<float> onBody(SoreSpot& game, float x, float y)
    {
        Tovan2::GameNode* back = game.findChild("BACK", true);
        return back ? back->GameNode::localToGlobal(x, y) : Tovan2::Point_t<float>(x, y);
    }

    void clickAt(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    bool hidesPointer(const SoreSpot& game)
    {
        const std::vector<const void*>& owners = context->cursorOwners[SoreSpot::HIDDEN_CURSOR];
        const bool listed = std::find(owners.begin(), owners.end(), &game) != owners.end();
        EXPECT_EQ(listed, game.getCursorRequest().isActive());
        return listed;
    }

    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> made;
};

TEST_F(SoreSpotTest, ItsKeysAreReadAndAbsentKeysKeepTheirDefaults)
{
    SoreSpot* game = makeGame("magnifyFactor = 2.5, magnifyRadius = 30, penaltyTime = 1500");
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_FLOAT_EQ(game->getMagnifyFactor(), 2.5f);
    EXPECT_FLOAT_EQ(game->getMagnifyRadius(), 30.0f);
    EXPECT_EQ(game->getMissPenalty(), 1500);
    EXPECT_TRUE(truth("getClass('SoreSpot') ~= nil"));

    SoreSpot* plain = makeGame();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isBroken());
    EXPECT_FLOAT_EQ(plain->getMagnifyFactor(), 1.0f);
    EXPECT_FLOAT_EQ(plain->getMagnifyRadius(), 0.0f);
    EXPECT_EQ(plain->getMissPenalty(), 0);
}

TEST_F(SoreSpotTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* logged;
    };
    for (const Case& c : {
             Case{"penaltyTime = -5", "\"penaltyTime\" is -5, not a whole number within 0 … 3600000"},
             Case{"penaltyTime = 'long'",
                  "\"penaltyTime\" is the string \"long\", not a whole number within 0 … 3600000"},
             Case{"penaltyTime = 1.5", "\"penaltyTime\" is 1.5, not a whole number within 0 … 3600000"},
             Case{"penaltyTime = 1e12",
                  "\"penaltyTime\" is 1000000000000, not a whole number within 0 … 3600000"},
             Case{"magnifyFactor = 0", "\"magnifyFactor\" is 0, not a number within 0.1 … 8"},
             Case{"magnifyFactor = 0/0", "\"magnifyFactor\" is NaN, not a number within 0.1 … 8"},
             Case{"magnifyFactor = 1e9", "\"magnifyFactor\" is 1000000000, not a number within 0.1 … 8"},
             Case{"magnifyRadius = -1", "\"magnifyRadius\" is -1, not a number within 0 … 2000"},
             Case{"magnifyRadius = 'wide'",
                  "\"magnifyRadius\" is the string \"wide\", not a number within 0 … 2000"},
             Case{"anchors = { { 1, 2 } }", "\"anchors\"[2] is missing, not a point for spot picture 2"},
             Case{"anchors = 5", "\"anchors\" is 5, not a list of points"},
             Case{"anchors = { {1,1}, {1,1}, {1,1}, {1,1}, { 'a', 'b' } }",
                  "\"anchors\"[5] is a table, not a point for spot picture 5"},
         })
    {
        testing::internal::CaptureStderr();
        SoreSpot* game = makeGame(c.fields);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields;
        EXPECT_TRUE(game->isBroken()) << c.fields;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.fields << "\n" << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

// A body mask the spots cannot be placed on is refused when the game is configured, whichever body
// the patient would get; shown, the game closes as failed and the ward goes on.
TEST_F(SoreSpotTest, ABodyMaskWithoutRoomForTheSpotsIsRefused)
{
    struct Case
    {
        const char* what;
        std::function<void()> spoil;
        const char* logged;
    };
    for (const Case& c :
         {
             Case{"empty", [this] { bodyMask("LADY", [](int, int) { return false; }); },
                  "leaves no room for 5 spots"},
             Case{"four pixels", [this] { bodyMask("DARK", [](int x, int y) { return x < 2 && y < 2; }); },
                  "leaves no room"},
             Case{"smaller",
                  [this]
                  {
                      bodyMask(
                          "MALE", [](int, int) { return true; }, 100, 100);
                  },
                  "does not fit its body"},
             Case{"grey",
                  [this]
                  {
                      auto mask = addMask("minigames", "SORESPOT_BODY_BOY_HIT", kBodyWidth, kBodyHeight,
                                          [](int, int) { return true; });
                      mask->setKind(Tovan2::Mask::KIND_ALPHA);
                  },
                  "no bit mask"},
         })
    {
        c.spoil();
        testing::internal::CaptureStderr();
        SoreSpot* game = openGame();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.what;
        EXPECT_TRUE(game->isBroken()) << c.what;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
        EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000)) << c.what;
        EXPECT_EQ(ward->getPausedForMinigame(), 0) << c.what;
        EXPECT_EQ(game->getSpotCount(), 0) << c.what;
        for (const char* body : {"DARK", "LADY", "MALE", "BOY"})
            bodyMask(body, [](int, int) { return true; });
    }
}

TEST_F(SoreSpotTest, TheBodyFollowsThePatientsProfile)
{
    seenTutorial();
    struct Case
    {
        const char* skin;
        const char* gender;
        int age;
        int body;
    };
    for (const Case& c :
         {Case{"dark", "female", 30, SoreSpot::BODY_DARK}, Case{"dark", "male", 8, SoreSpot::BODY_DARK},
          Case{"light", "female", 8, SoreSpot::BODY_LADY}, Case{"tan", "male", 18, SoreSpot::BODY_MALE},
          Case{"light", "male", 17, SoreSpot::BODY_BOY}})
    {
        SoreSpot* game = openGame("", 0, c.skin, c.gender, c.age);
        ASSERT_NE(game, nullptr);
        ASSERT_FALSE(game->isBroken());
        EXPECT_EQ(game->getBodyType(), c.body) << c.skin << c.gender << c.age;
        Tovan2::Sprite* back = dynamic_cast<Tovan2::Sprite*>(game->findChild("BACK", true));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getImage(), minigame::findImage(SoreSpot::bodyImage(c.body)));
        EXPECT_EQ(game->getHitMask(), resources.getContentAs<Tovan2::Mask>(SoreSpot::bodyMask(c.body)));
        game->abandon();
    }
}

// Level 5: five spots, hidden, each on the body's mask, 60 pixels apart, held at the anchor of its
// picture and mirrored or not.
TEST_F(SoreSpotTest, TheSpotsHideOnTheMaskApartWithTheirPicturesAnchors)
{
    seenTutorial();
    // Only the left half of the man's body.
    bodyMask("MALE", [](int x, int) { return x < 150; });
    SoreSpot* game = openGame("", 4);
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isBroken());
    ASSERT_EQ(game->getSpotCount(), 5);
    const std::vector<Tovan2::Point_t<float>> anchors = {{8, 8}, {1, 2}, {3, 4}, {5, 6}, {7, 9}};
    std::vector<Tovan2::Point_t<float>> at;
    for (int i = 0; i < 5; ++i)
    {
        Tovan2::Sprite* spot = game->getSpot(i);
        ASSERT_NE(spot, nullptr);
        EXPECT_FALSE(spot->isVisible()) << i;
        EXPECT_FALSE(game->isFound(i));
        const int x = static_cast<int>(spot->getX() - kBodyX);
        const int y = static_cast<int>(spot->getY() - kBodyY);
        EXPECT_TRUE(game->getHitMask()->getPixel(x, y)) << x << "," << y;
        EXPECT_LT(x, 150);
        EXPECT_EQ(std::fabs(spot->getScaleX()), 1.0f);
        // The picture's number names its anchor.
        int type = -1;
        for (int t = 0; t < 5; ++t)
            if (spot->getImage() ==
                minigame::findImage("SORESPOT_SPOT" + std::to_string(t + 1) + ":minigames"))
                type = t;
        ASSERT_GE(type, 0) << i;
        EXPECT_EQ(spot->getAnchor().type, Tovan2::AnchorPoint::Absolute);
        EXPECT_FLOAT_EQ(spot->getAnchor().x, anchors[static_cast<size_t>(type)].x);
        EXPECT_FLOAT_EQ(spot->getAnchor().y, anchors[static_cast<size_t>(type)].y);
        for (const Tovan2::Point_t<float>& earlier : at)
            EXPECT_GE(std::hypot(spot->getX() - earlier.x, spot->getY() - earlier.y), 60.0f);
        at.push_back(Tovan2::Point_t<float>(spot->getX(), spot->getY()));
    }
    EXPECT_EQ(game->getSpot(5), nullptr);
}

// The lens comes with the heading, follows the pointer and hides the pointer exactly while it is
// over the body and none of the player's own screens (the menu, the quit question) is open.
TEST_F(SoreSpotTest, TheLensFollowsThePointerAndHidesItOnlyOverTheBody)
{
    seenTutorial();
    SoreSpot* game = openGame("magnifyFactor = 2");
    ASSERT_NE(game, nullptr);
    Magnify* lens = game->getLens();
    ASSERT_NE(lens, nullptr);
    EXPECT_TRUE(game->isLensMode());
    EXPECT_FLOAT_EQ(lens->getFactor(), 2.0f);
    EXPECT_FLOAT_EQ(lens->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(lens->getAnchor().x, SoreSpot::LENS_ANCHOR_X);
    EXPECT_FLOAT_EQ(lens->getAnchor().y, SoreSpot::LENS_ANCHOR_Y);

    struct Case
    {
        const char* where;
        Tovan2::Point_t<float> at;
        bool wanted;
    };
    // In the body picture's pixels.
    for (const Case& c :
         {Case{"on the body", {150.0f, 70.0f}, true}, Case{"left of it", {-10.0f, 70.0f}, false},
          Case{"its corner", {1.0f, 1.0f}, true}, Case{"below it", {150.0f, kBodyHeight + 5.0f}, false}})
    {
        const Tovan2::Point_t<float> at = onBody(*game, c.at.x, c.at.y);
        mouse(Mouse::Move, at);
        step(kFrame);
        // The lens lies in the dialog's space, the body at its place there.
        EXPECT_FLOAT_EQ(lens->getX(), kBodyX + c.at.x) << c.where;
        EXPECT_FLOAT_EQ(lens->getY(), kBodyY + c.at.y) << c.where;
        EXPECT_EQ(lens->isVisible(), c.wanted) << c.where;
        EXPECT_EQ(hidesPointer(*game), c.wanted) << c.where;
    }

    // The player's own screens (the game marks its menu and its quit question) bring the pointer
    // back over the body, whatever their names; a script's dialog does not, whatever its name. The
    // game looks for them in the current scene, which the fixture's animation host stands in for
    // otherwise.
    mouse(Mouse::Move, onBody(*game, 150.0f, 70.0f));
    Tovan2::iAnimationGroupHost* groups = context->currentScene;
    context->currentScene = scene.get();
    // The shift runs: its start card has left, as it does in the game.
    if (Tovan2::Dialog* card = scene->findDialog("DIALOG_SHIFTBEGIN"))
        scene->removeDialog(card);
    for (const minigametest::ScreenCover& c : minigametest::kScreenCovers)
    {
        Tovan2::SmartPtr<Tovan2::Dialog> covering =
            minigametest::showCover(*scene, run(minigametest::coverDescription(c)), c);
        ASSERT_NE(covering, nullptr);
        step(kFrame);
        EXPECT_EQ(lens->isVisible(), !c.playersOwn) << c.what;
        EXPECT_EQ(hidesPointer(*game), !c.playersOwn) << c.what;
        scene->removeDialog(covering.get());
        step(kFrame);
        EXPECT_TRUE(lens->isVisible()) << c.what;
        EXPECT_TRUE(hidesPointer(*game)) << c.what;
    }
    context->currentScene = groups;
}

// Within reach: magnifyRadius >= magnifyFactor × the distance. 40 / 2 reaches 20 pixels.
TEST_F(SoreSpotTest, AClickWithinReachFindsTheSpotAndOneBeyondCostsTime)
{
    seenTutorial();
    struct Case
    {
        float off;
        bool finds;
    };
    for (const Case& c : {Case{0.0f, true}, Case{19.5f, true}, Case{20.0f, true}, Case{20.5f, false}})
    {
        SoreSpot* game = openGame("magnifyFactor = 2, magnifyRadius = 40, penaltyTime = 1200", 1);
        ASSERT_NE(game, nullptr);
        const Tovan2::Point_t<float> spot = game->spotScreenPoint(0);
        testing::internal::CaptureStderr();
        clickAt(Tovan2::Point_t<float>(spot.x + c.off * 0.6f, spot.y - c.off * 0.8f));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game->isFound(0), c.finds) << c.off;
        EXPECT_EQ(game->getPenaltyTime(), c.finds ? 0 : 1200) << c.off;
        if (c.finds)
        {
            EXPECT_TRUE(game->getSpot(0)->isVisible());
            EXPECT_NE(log.find("SoreSpot: spot 1 found"), std::string::npos) << log;
        }
        else
        {
            EXPECT_NE(log.find("finds nothing and costs 1200 ms"), std::string::npos) << log;
        }
        game->abandon();
    }
}

TEST_F(SoreSpotTest, WithTheDefaultRadiusOnlyAClickRightOnTheSpotFindsIt)
{
    seenTutorial();
    SoreSpot* game = openGame("penaltyTime = 700");
    ASSERT_NE(game, nullptr);
    const Tovan2::Point_t<float> spot = game->spotScreenPoint(0);
    clickAt(Tovan2::Point_t<float>(spot.x + 0.5f, spot.y));
    EXPECT_FALSE(game->isFound(0));
    EXPECT_EQ(game->getPenaltyTime(), 700);
    clickAt(spot);
    EXPECT_TRUE(game->isFound(0));
    EXPECT_EQ(game->getPenaltyTime(), 700);
}

// A found spot fades in for good and a check mark spins in over it, drawn just under the lens; a
// second click there finds nothing; the last spot found ends the play won.
TEST_F(SoreSpotTest, AFoundSpotStaysShownUnderItsCheckMarkAndDoesNotReactAgain)
{
    seenTutorial();
    SoreSpot* game = openGame("magnifyFactor = 2, magnifyRadius = 10, penaltyTime = 500", 1);
    ASSERT_NE(game, nullptr);
    Tovan2::Sprite* spot = game->getSpot(0);
    const Tovan2::Point_t<float> at = game->spotScreenPoint(0);
    clickAt(at);
    ASSERT_TRUE(game->isFound(0));
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_FLOAT_EQ(spot->getAlpha(), 0.0f);
    auto* mark = dynamic_cast<Tovan2::Sprite*>(game->getLens()->getPreviousSibling());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getImage(), minigame::findImage(SoreSpot::CHECKMARK_IMAGE));
    EXPECT_FLOAT_EQ(mark->getX(), spot->getX());
    EXPECT_FLOAT_EQ(mark->getY(), spot->getY());
    EXPECT_FLOAT_EQ(mark->getScaleX(), 0.0f);
    step(100);
    // Part-way through its spin.
    EXPECT_LT(std::fabs(mark->getScaleX()), 1.0f);
    step(3000);
    EXPECT_FLOAT_EQ(mark->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(mark->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(spot->getAlpha(), 1.0f);
    EXPECT_TRUE(spot->isVisible());

    clickAt(at);
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_EQ(game->getPenaltyTime(), 500);

    clickAt(game->spotScreenPoint(1));
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000));
    EXPECT_EQ(game->getRewards(), 2);
    EXPECT_TRUE(spot->isVisible());
}

// On a small body the spots lie close: one click within reach of both finds both, each paying.
TEST_F(SoreSpotTest, OneClickCanFindSeveralSpots)
{
    seenTutorial();
    bodyMask("MALE", [](int x, int y) { return x >= 50 && x < 58 && y >= 50 && y < 58; });
    SoreSpot* game = openGame("magnifyFactor = 1, magnifyRadius = 30", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isBroken());
    ASSERT_EQ(game->getSpotCount(), 3);
    clickAt(onBody(*game, 54.0f, 54.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(game->isFound(i)) << i;
    EXPECT_EQ(game->getPenaltyTime(), 0);
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000));
    EXPECT_EQ(game->getRewards(), 3);
}

// The lens draws the whole game once more, enlarged about itself, into its glass: while play is
// on the hidden spot under it shows there twice its size; after the lens has drawn the spots are
// hidden again and the lens is shown.
// The lens stays over the play area: at each edge of the body picture its glass, its handle and
// all it shows are cut at the picture's edge, and the time bar just above the body is drawn once,
// at its own place, never enlarged in the glass.
TEST_F(SoreSpotTest, TheLensAndAllItShowsStayOverTheBodyPicture)
{
    seenTutorial();
    SoreSpot* game = openGame("magnifyFactor = 2", 1);
    ASSERT_NE(game, nullptr);
    const Tovan2::ImageData* lensTexture = game->getLens()->getImage()->getFirstFrame()->getImageData().get();
    const Tovan2::ImageData* barTexture =
        game->getTimeBarFill()->getImage()->getFirstFrame()->getImageData().get();
    const Tovan2::Point_t<float> corner = onBody(*game, 0.0f, 0.0f);
    const Tovan2::Point_t<float> far = onBody(*game, kBodyWidth, kBodyHeight);
    struct Case
    {
        const char* where;
        Tovan2::Point_t<float> at;
    };
    for (const Case& c :
         {Case{"at the top, under the time bar", {150.0f, 2.0f}},
          Case{"at the bottom", {150.0f, kBodyHeight - 2.0f}}, Case{"at the left", {2.0f, 100.0f}},
          Case{"at the right", {kBodyWidth - 2.0f, 100.0f}},
          Case{"in the bottom right corner", {kBodyWidth - 2.0f, kBodyHeight - 2.0f}}})
    {
        mouse(Mouse::Move, onBody(*game, c.at.x, c.at.y));
        step(kFrame);
        ASSERT_TRUE(game->getLens()->isVisible()) << c.where;
        Tovan2::Graphics& graphics = drawing.main();
        drawing.renderer.clearRecord();
        ASSERT_TRUE(graphics.beginFrame());
        Tovan2::TaskRender::drawNode(game, graphics);
        graphics.endFrame();
        int lensDraws = 0;
        int barDraws = 0;
        for (const Tovan2::RecordedCall& call : drawing.renderer.getCalls())
        {
            if (call.type != Tovan2::RecordedCall::TYPE_DRAW || call.vertices.empty())
                continue;
            barDraws += call.texture == barTexture ? 1 : 0;
            if (call.texture != lensTexture)
                continue;
            ++lensDraws;
            for (const Tovan2::BufferVertex& v : call.vertices)
            {
                EXPECT_GE(v.x, corner.x - 0.5f) << c.where;
                EXPECT_LE(v.x, far.x + 0.5f) << c.where;
                EXPECT_GE(v.y, corner.y - 0.5f) << c.where;
                EXPECT_LE(v.y, far.y + 0.5f) << c.where;
            }
        }
        EXPECT_GT(lensDraws, 0) << c.where;
        EXPECT_EQ(barDraws, 1) << c.where << ": the time bar is shown enlarged";
    }
}

TEST_F(SoreSpotTest, TheLensShowsTheHiddenSpotEnlargedInItsGlass)
{
    seenTutorial();
    SoreSpot* game = openGame("magnifyFactor = 2", 1);
    ASSERT_NE(game, nullptr);
    const Tovan2::Point_t<float> at = game->spotScreenPoint(0);
    mouse(Mouse::Move, at);
    step(kFrame);
    ASSERT_TRUE(game->getLens()->isVisible());
    Tovan2::Sprite* spot = game->getSpot(0);
    spot->setAlpha(0.3f);
    const Tovan2::ImageData* texture = spot->getImage()->getFirstFrame()->getImageData().get();

    Tovan2::Graphics& graphics = drawing.main();
    drawing.renderer.clearRecord();
    ASSERT_TRUE(graphics.beginFrame());
    const int depth = graphics.getTransformDepth();
    Tovan2::TaskRender::drawNode(game, graphics);
    EXPECT_EQ(graphics.getTransformDepth(), depth);
    graphics.endFrame();

    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Tovan2::RecordedCall& call : drawing.renderer.getCalls())
        if (call.type == Tovan2::RecordedCall::TYPE_DRAW && call.texture == texture)
            for (const Tovan2::BufferVertex& v : call.vertices)
            {
                x0 = std::min(x0, v.x);
                y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x);
                y1 = std::max(y1, v.y);
            }
    ASSERT_LT(x0, x1) << "the hidden spot was not drawn";
    EXPECT_NEAR(x1 - x0, 32.0f, 1.5f);
    EXPECT_NEAR(y1 - y0, 32.0f, 1.5f);
    EXPECT_LT(std::fabs((x0 + x1) / 2.0f - at.x), 24.0f);
    EXPECT_LT(std::fabs((y0 + y1) / 2.0f - at.y), 24.0f);
    // Within the glass.
    EXPECT_GE(x0, at.x - SoreSpot::LENS_ANCHOR_X + Magnify::GLASS_LEFT - 1.0f);
    EXPECT_LE(x1, at.x - SoreSpot::LENS_ANCHOR_X + Magnify::GLASS_LEFT + Magnify::GLASS_WIDTH + 1.0f);

    EXPECT_FALSE(spot->isVisible());
    EXPECT_FLOAT_EQ(spot->getAlpha(), 1.0f);
    EXPECT_TRUE(game->getLens()->isVisible());

    // Play stopped: nothing is revealed.
    game->abandon();
    spot->setAlpha(0.3f);
    game->getLens()->setVisible(true);
    drawing.renderer.clearRecord();
    ASSERT_TRUE(graphics.beginFrame());
    Tovan2::TaskRender::drawNode(game, graphics);
    graphics.endFrame();
    EXPECT_FLOAT_EQ(spot->getAlpha(), 0.3f);
    for (const Tovan2::RecordedCall& call : drawing.renderer.getCalls())
        EXPECT_NE(call.texture, texture);
}

// A play lost at time-out shows the spots not found, fading in and blinking three times.
TEST_F(SoreSpotTest, ALostPlayRevealsTheSpotsNotFoundBlinking)
{
    seenTutorial();
    SoreSpot* game = openGame("duration = 1000, magnifyRadius = 1", 2);
    ASSERT_NE(game, nullptr);
    clickAt(game->spotScreenPoint(1));
    ASSERT_TRUE(game->isFound(1));
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
    EXPECT_FALSE(game->isLensMode());
    step(kFrame);
    EXPECT_FALSE(hidesPointer(*game));
    ASSERT_TRUE(stepUntil([&] { return game->getSpot(0)->isVisible(); }, 3000));
    std::vector<float> alphas;
    for (int t = 0; t < 1600; t += 20)
    {
        step(20);
        alphas.push_back(game->getSpot(2)->getAlpha());
    }
    EXPECT_TRUE(game->getSpot(0)->isVisible());
    EXPECT_TRUE(game->getSpot(2)->isVisible());
    // It dips towards 0.2 and ends at 1.
    EXPECT_LT(*std::min_element(alphas.begin(), alphas.end()), 0.5f);
    EXPECT_FLOAT_EQ(alphas.back(), 1.0f);
    EXPECT_FLOAT_EQ(game->getLens()->getAlpha(), 0.0f);
}

TEST_F(SoreSpotTest, HidingClosingOrDestroyingTheGameGivesThePointerBack)
{
    seenTutorial();
    // Hidden: the lens mode ends and the pointer stays back.
    SoreSpot* hidden = openGame();
    ASSERT_NE(hidden, nullptr);
    mouse(Mouse::Move, onBody(*hidden, 150.0f, 70.0f));
    step(kFrame);
    ASSERT_TRUE(hidesPointer(*hidden));
    hidden->hide();
    EXPECT_FALSE(hidden->isLensMode());
    EXPECT_FALSE(hidesPointer(*hidden));
    step(kFrame);
    EXPECT_FALSE(hidesPointer(*hidden));
    hidden->abandon();

    // Closed.
    SoreSpot* closed = openGame();
    ASSERT_NE(closed, nullptr);
    mouse(Mouse::Move, onBody(*closed, 150.0f, 70.0f));
    step(kFrame);
    ASSERT_TRUE(hidesPointer(*closed));
    closed->onClosed();
    EXPECT_FALSE(hidesPointer(*closed));
    closed->abandon();

    // Gone while the pointer was hidden: the window forgets it.
    SoreSpot* gone = openGame();
    ASSERT_NE(gone, nullptr);
    mouse(Mouse::Move, onBody(*gone, 150.0f, 70.0f));
    step(kFrame);
    const void* owner = gone;
    const std::vector<const void*>& owners = context->cursorOwners[SoreSpot::HIDDEN_CURSOR];
    ASSERT_EQ(std::count(owners.begin(), owners.end(), owner), 1);
    gone->setObsolete(true);
    scene->removeDialog(gone);
    made.clear();
    gone = nullptr;
    step(kFrame);
    EXPECT_EQ(std::count(owners.begin(), owners.end(), owner), 0);
}

TEST_F(SoreSpotTest, TheFirstPlayTutorialLeadsToOneFind)
{
    SoreSpot* game = openGame("magnifyFactor = 2, magnifyRadius = 20, penaltyTime = 900");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_TRUE(game->isActive());
    EXPECT_EQ(residentCalls(), "message:MINIGAME_SORESPOT_TUT1");
    HintManager* hints = minigame::hintManager();
    if (hints)
    {
        EXPECT_TRUE(hints->hasArrow(SoreSpot::TUTORIAL_ARROW));
    }

    // A miss in the tutorial costs nothing.
    clickAt(onBody(*game, 5.0f, 5.0f));
    EXPECT_EQ(game->getPenaltyTime(), 0);

    // The lens resting near the spot: after four seconds the resident says to click there.
    const Tovan2::Point_t<float> spot = game->spotScreenPoint(0);
    mouse(Mouse::Move, Tovan2::Point_t<float>(spot.x + 5.0f, spot.y));
    step(kFrame);
    EXPECT_FALSE(game->findMessageDialog(SoreSpot::NEAR_TUTORIAL_TEXT));
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog(SoreSpot::NEAR_TUTORIAL_TEXT); }, 6000));
    EXPECT_GT(game->getTutorialTime(), SoreSpot::TUTORIAL_HELP_MS);
    EXPECT_FALSE(game->findMessageDialog(SoreSpot::FIRST_TUTORIAL_TEXT));

    // Found: the closing page with its OK, and the normal pointer back to click it.
    clickAt(spot);
    EXPECT_TRUE(game->isFound(0));
    EXPECT_TRUE(game->findMessageDialog(SoreSpot::LAST_TUTORIAL_TEXT));
    EXPECT_FALSE(game->findMessageDialog(SoreSpot::NEAR_TUTORIAL_TEXT));
    EXPECT_FALSE(game->isLensMode());
    step(kFrame);
    EXPECT_FALSE(game->getLens()->isVisible());
    EXPECT_FALSE(hidesPointer(*game));
    if (hints)
    {
        EXPECT_FALSE(hints->hasArrow(SoreSpot::TUTORIAL_ARROW));
    }
    EXPECT_FALSE(game->hasFinishRun());

    game->onResidentClick("ok", SoreSpot::LAST_TUTORIAL_TEXT);
    game->onResidentClick("ok", SoreSpot::LAST_TUTORIAL_TEXT);
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_TRUE(profile->getMgTutStat().count("SORESPOT") > 0);
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000));
    EXPECT_EQ(game->getRewards(), 1);
}

// A tutorial met at the third level: its find and its OK pay two rewards; the lens comes back for
// the third.
TEST_F(SoreSpotTest, ATutorialAboveTheFirstLevelsGivesTheLensBackForTheSpotsLeft)
{
    SoreSpot* game = openGame("magnifyFactor = 2, magnifyRadius = 4", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    clickAt(game->spotScreenPoint(0));
    ASSERT_TRUE(game->findMessageDialog(SoreSpot::LAST_TUTORIAL_TEXT));
    EXPECT_FALSE(game->isLensMode());
    game->onResidentClick("ok", SoreSpot::LAST_TUTORIAL_TEXT);
    EXPECT_EQ(game->getRewards(), 2);
    EXPECT_TRUE(game->isLensMode());
    mouse(Mouse::Move, game->spotScreenPoint(1));
    step(kFrame);
    EXPECT_TRUE(game->getLens()->isVisible());
    clickAt(game->spotScreenPoint(1));
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000));
    EXPECT_EQ(game->getRewards(), 3);
}

TEST_F(SoreSpotTest, TheQuickPlayerFindsEverySpot)
{
    seenTutorial();
    SoreSpot* game = openGame("magnifyFactor = 2, magnifyRadius = 4", 4);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(stepUntil(
        [&]
        {
            sorespottest::playMove(*game);
            return game->hasFinishRun();
        },
        20000));
    EXPECT_EQ(game->getRewards(), 5);
    EXPECT_EQ(game->getPenaltyTime(), 0);
}

} // namespace
