// The splash: the branding pictures in byte order of their names, each faded in, held and faded out
// over a black cover, after the maker animation's time; then where the game goes for the player.
#include "game/shell/scenes/SceneSplash.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "tests/game/shell/dialogs/PlayerDialogsTest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace playerdialogs;

// The view the cover must fill and the pictures are centred in. Positions use whole-number halves:
// a picture 101 wide stands at (800 - 101) / 2 = 349, and one 40 high at 280.
constexpr int VIEW_WIDTH = 800;
constexpr int VIEW_HEIGHT = 600;

// A picture file of the width (its name's stand-in on screen) and a fixed height.
std::string pictureBytes(int width)
{
    return picturetest::pngFromArgb(width, 40,
                                    std::vector<uint32_t>(static_cast<size_t>(width) * 40, 0xFF808080u));
}

// A test first writes its branding files and settles the player, then calls startSplash() and
// moves time on with advance(). The helpers that look at the scene go through "splash", so they
// need a started one.
class SceneSplashTest : public PlayerDialogsTest
{
protected:
    void SetUp() override
    {
        PlayerDialogsTest::SetUp();
        if (HasFatalFailure())
            return;
        context->viewWidth = VIEW_WIDTH;
        context->viewHeight = VIEW_HEIGHT;
        factory->addFactory(SceneSplash::LUA_CLASS, SceneSplash::createFactory());
        // The two scenes the splash can go on to are plain ones, and the one entry of "shifts" is
        // the level file a new player is expected to get.
        run("scenes.load = { class = 'SceneCare' }\n"
            "scenes.game = { class = 'SceneCare' }\n"
            "shifts = { 'script/shifts/shift1_1.lua' }");
        std::filesystem::create_directory("branding");
    }

    void TearDown() override
    {
        splash = nullptr;
        // The packed data test registers an archive that is local to its body and gone by now; a
        // later test must not read through it.
        Tovan2::setRegisteredArchive(nullptr);
        PlayerDialogsTest::TearDown();
    }

    // "branding/branding.xml" with the entries.
    static void brandingFile(const std::string& entries)
    {
        filestest::writeBytes("branding/branding.xml", "<root>" + entries + "</root>");
    }

    // A new splash made current; time 0 is the frame in which it is first shown.
    void startSplash()
    {
        Tovan2::Scene* made = luaScene("splash" + std::to_string(++splashes), "class = 'SceneSplash'");
        ASSERT_NE(made, nullptr);
        manager->setNextScene(made);
        // Makes the scene current and shows it without letting any time pass, so the times given
        // to advance() count from here.
        frame(0);
        splash = dynamic_cast<SceneSplash*>(manager->currentScene());
        ASSERT_EQ(splash, made);
    }

    // Frames of 10 ms for the time.
    void advance(int ms)
    {
        // The last frame takes the rest: 25 ms run as 10, 10 and 5. A time of 0 runs no frame at
        // all.
        for (; ms > 0; ms -= 10)
            frame(ms < 10 ? ms : 10);
    }

    // The pictures on the scene (the sprites with an image that are still there).
    std::vector<Tovan2::Sprite*> pictures() const
    {
        std::vector<Tovan2::Sprite*> found;
        for (Tovan2::GameNode* node = splash->getContainer()->firstChild(); node; node = node->getSibling())
        {
            auto* sprite = dynamic_cast<Tovan2::Sprite*>(node);
            // A faded-out picture may still hang in the container, marked obsolete, until it is
            // taken away; it no longer counts as shown.
            if (sprite && sprite->getImage() && !node->isObsolete())
                found.push_back(sprite);
        }
        return found;
    }

    // The width of the one picture on the scene; 0 for none, -1 for more than one.
    int shownWidth() const
    {
        // The -1 matches no picture's width, so two pictures on screen together fail the checks
        // instead of passing for the first of them.
        const std::vector<Tovan2::Sprite*> shown = pictures();
        if (shown.size() > 1)
            return -1;
        return shown.empty() ? 0 : shown.front()->getFrameWidth();
    }

    // The scene the splash has sent the game to; empty while none.
    std::string nextScene() const
    {
        Tovan2::Scene* next = manager->getNext();
        return next && next != splash ? next->getName() : std::string();
    }

    int newPlayerDialogs() const
    {
        int count = 0;
        for (Tovan2::GameNode* node = splash->firstChild(); node; node = node->getSibling())
            count += node->getName() == SceneSplash::NEW_PLAYER_DIALOG && !node->isObsolete() ? 1 : 0;
        return count;
    }

    Player* addPlayer()
    {
        addPlayers({"Ann"});
        return dynamic_cast<Player*>(players->getCurrentPlayer().get());
    }

    // Set by startSplash() and not owned; once the game has moved on to another scene it must not
    // be used.
    SceneSplash* splash = nullptr;
    int splashes = 0;
};

TEST_F(SceneSplashTest, PicturesAreTheFolderEntriesOfTheirExtensionsInByteOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> entries;
        std::vector<std::string> expected;
    };
    // Names compare byte by byte: digits before capitals, then '_', then small letters. So
    // "10.png" comes before "2.png" because '1' is less than '2', and "x.Jpg" stands between
    // "x.JPG" and "x.PNG": 'P' is less than 'p', and 'J' less than 'P'. The extension needs its
    // dot, which is why the bare "png" is refused.
    const Case cases[] = {
        {"capitals first", {"b.png", "B.png", "a.png", "A.png"}, {"A.png", "B.png", "a.png", "b.png"}},
        {"either case of png and jpg",
         {"x.PNG", "x.jpg", "x.JPG", "x.png", "x.Jpg"},
         {"x.JPG", "x.Jpg", "x.PNG", "x.jpg", "x.png"}},
        {"other extensions", {"a.jpeg", "b.gif", "c.png.bak", "branding.xml", "d.pn", "e.png"}, {"e.png"}},
        {"no extension", {"png", "jpg", "e."}, {}},
        {"digits before letters",
         {"b1.png", "10.png", "2.png", "_.png"},
         {"10.png", "2.png", "_.png", "b1.png"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SceneSplash::brandingPictures(c.entries), c.expected);
    }
}

TEST_F(SceneSplashTest, EachPictureFadesInHoldsAndFadesOutInTurn)
{
    // A picture then takes 100 + 200 + 100 = 400 ms from its start until it is gone, which is the
    // sum of the steps in the loop below.
    brandingFile("<Integer id='SPLASH_FADE_TIME'>100</Integer><Integer id='SPLASH_DISPLAY_TIME'>200</Integer>"
                 "<Boolean id='SHOW_BRINDLE_ANIMATION'>false</Boolean>");
    // The widths tell the pictures apart; the broken one and the folder named like a picture are skipped.
    filestest::writeBytes("branding/b.png", pictureBytes(30));
    filestest::writeBytes("branding/B.png", pictureBytes(101));
    filestest::writeBytes("branding/a.JPG", pictureBytes(20));
    filestest::writeBytes("branding/a.jpeg", pictureBytes(50));
    filestest::writeBytes("branding/c.png", "not a picture");
    std::filesystem::create_directory("branding/d.png");
    testing::internal::CaptureStderr();
    startSplash();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(splash->getFadeTime(), 100);
    EXPECT_EQ(splash->getDisplayTime(), 200);
    EXPECT_FALSE(splash->isAnimationPending());
    EXPECT_FLOAT_EQ(splash->getCover()->getAlpha(), 1.0f) << "pictures fade in from black";
    EXPECT_FLOAT_EQ(splash->getCover()->getWidth(), VIEW_WIDTH);
    EXPECT_FLOAT_EQ(splash->getCover()->getHeight(), VIEW_HEIGHT);

    const int order[] = {101, 20, 30};
    for (int index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(index);
        // Half the fade in. The steps after it stop 50 ms into the hold at 150, halfway through
        // the fade out at 350 and at the end at 400.
        advance(50);
        ASSERT_EQ(shownWidth(), order[index]);
        Tovan2::Sprite* picture = pictures().front();
        EXPECT_NEAR(picture->getAlpha(), 0.5f, 0.01f);
        EXPECT_FLOAT_EQ(picture->getX(), static_cast<float>((VIEW_WIDTH - order[index]) / 2));
        EXPECT_FLOAT_EQ(picture->getY(), static_cast<float>((VIEW_HEIGHT - 40) / 2));
        advance(100);
        EXPECT_FLOAT_EQ(picture->getAlpha(), 1.0f);
        advance(200);
        EXPECT_NEAR(picture->getAlpha(), 0.5f, 0.01f);
        EXPECT_FALSE(splash->isDone());
        advance(50);
    }
    EXPECT_EQ(shownWidth(), 0);
    EXPECT_TRUE(splash->isDone());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("branding/c.png"), std::string::npos) << log;
    EXPECT_EQ(log.find("a.jpeg"), std::string::npos) << log;
}

TEST_F(SceneSplashTest, PicturesComeFromThePackedDataToo)
{
    // The times are given as strings in hexadecimal: "#0A" is 10 and "0x14" is 20. A picture thus
    // lasts 10 + 20 + 10 = 40 ms. The one under "other" is not in the branding folder and must not
    // be shown.
    ASSERT_TRUE(
        filestest::writeZip("data.dat", {
                                            {"branding/branding.xml",
                                             "<root><String id='SPLASH_FADE_TIME'>#0A</String>"
                                             "<String id='SPLASH_DISPLAY_TIME'>0x14</String>"
                                             "<String id='SHOW_BRINDLE_ANIMATION'>false</String></root>",
                                             0},
                                            {"branding/z.png", pictureBytes(60), 0},
                                            {"branding/Y.jpg", pictureBytes(70), 0},
                                            {"other/x.png", pictureBytes(80), 0},
                                        }));
    Tovan2::FileArchive archive("", 0);
    Tovan2::setRegisteredArchive(&archive);
    // The same folder in the data folder is not what the packed game reads.
    filestest::writeBytes("branding/a.png", pictureBytes(90));
    startSplash();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(splash->getFadeTime(), 10);
    EXPECT_EQ(splash->getDisplayTime(), 20);
    // The list holds what is still to come: Y.jpg goes first, as 'Y' is less than 'z', and was
    // taken off it when it started.
    EXPECT_EQ(splash->getBrandingFiles(), std::vector<std::string>({"z.png"})) << "Y.jpg is on";
    advance(10);
    EXPECT_EQ(shownWidth(), 70);
    // At 50 ms the second picture is 10 ms old and fully in; at 90 ms it has been over for 10.
    advance(40);
    EXPECT_EQ(shownWidth(), 60);
    advance(40);
    EXPECT_TRUE(splash->isDone());
}

TEST_F(SceneSplashTest, TheMakerAnimationRunsBeforeThePictures)
{
    struct Case
    {
        const char* what;
        const char* branding; // null: no branding file
        bool picture;
        bool player;
        int doneAt;      // ms from the first show
        bool coverFades; // the cover goes black after the maker animation
    };
    // The defaults give 2100 ms for the maker animation and 500 for a fade. Without a player the
    // cover then goes black: 2600. A picture adds its own fade in, hold and fade out: 5300 in all.
    // With 600 and 200 set, 1200 is 600 + 200 and the 400 of extra time.
    const Case cases[] = {
        {"defaults, nothing to show, no player", nullptr, false, false, 2600, true},
        {"nothing to show for a player: no fade to black", nullptr, false, true, 2100, false},
        {"a picture after the maker animation", nullptr, true, true, 2100 + 500 + 500 + 1700 + 500, true},
        {"shorter times",
         "<Integer id='SPLASH_DISPLAY_TIME'>600</Integer><Integer id='SPLASH_FADE_TIME'>200</Integer>", false,
         false, 1200, true},
        {"no maker animation", "<Boolean id='SHOW_BRINDLE_ANIMATION'>false</Boolean>", false, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Nothing of the last case's branding may be left; the players, though, carry over, so one
        // is added or deleted only where the case differs.
        std::filesystem::remove_all("branding");
        std::filesystem::create_directory("branding");
        if (c.branding)
            brandingFile(c.branding);
        if (c.picture)
            filestest::writeBytes("branding/a.png", pictureBytes(30));
        if (c.player && !players->getCurrentPlayer())
            addPlayer();
        if (!c.player && players->getCurrentPlayer())
            players->deletePlayer(currentName());
        startSplash();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(splash->isAnimationPending());
        // With no animation, no picture and a player the splash is over in its first frame, and
        // the cover has been black from the start.
        if (c.doneAt == 0)
        {
            EXPECT_TRUE(splash->isDone());
            EXPECT_FLOAT_EQ(splash->getCover()->getAlpha(), 1.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(splash->getCover()->getAlpha(), 0.0f) << "the maker animation shows through";
            // The steps add up to doneAt - 10 and then doneAt. For 2600 that is 2090, 2590 and
            // 2600, so an end 10 ms early or late is caught; for 2100 the middle step is 0 and
            // runs no frame.
            const int makerTime = splash->getDisplayTime() + SceneSplash::MAKER_EXTRA_TIME;
            advance(makerTime - 10);
            EXPECT_FLOAT_EQ(splash->getCover()->getAlpha(), 0.0f);
            advance(c.doneAt - makerTime);
            EXPECT_FALSE(splash->isDone());
            advance(10);
            EXPECT_TRUE(splash->isDone());
            EXPECT_FLOAT_EQ(splash->getCover()->getAlpha(), c.coverFades ? 1.0f : 0.0f);
        }
    }
}

TEST_F(SceneSplashTest, WithoutAPlayerTheNewPlayerDialogOpensOnceAndANewPlayerDecidesAgain)
{
    brandingFile("<Boolean id='SHOW_BRINDLE_ANIMATION'>false</Boolean>");
    startSplash();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 5; ++i)
        frame(16);
    EXPECT_EQ(newPlayerDialogs(), 1);
    EXPECT_FALSE(splash->isDecisionArmed());
    EXPECT_EQ(nextScene(), "");

    splash->onCommand("SOMETHING_ELSE", nullptr);
    frame(16);
    EXPECT_FALSE(splash->isDecisionArmed());

    // The player names a profile in the dialog, which tells the scene.
    auto* input = dynamic_cast<DialogNameInput*>(splash->findDialog(SceneSplash::NEW_PLAYER_DIALOG));
    ASSERT_NE(input, nullptr);
    // Naming the player may close the dialog while its own callback is still running; the
    // reference keeps it alive until the test ends.
    Tovan2::SmartPtr<DialogNameInput> keep(input);
    input->getNameInput()->setText(Tovan2::UTF8String("Bo"));
    const Tovan2::LuaVar inputTable = input->getNameInput()->getLuaTable();
    const Tovan2::LuaVar onReturn = inputTable["onReturn"];
    ASSERT_TRUE(onReturn.isCallable());
    onReturn.call(inputTable);
    EXPECT_EQ(currentName(), "Bo");
    EXPECT_TRUE(splash->isDecisionArmed());
    frame(16);
    EXPECT_EQ(nextScene(), "game");
    auto* player = dynamic_cast<Player*>(players->getCurrentPlayer().get());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getLevelFile(), "script/shifts/shift1_1.lua");
}

TEST_F(SceneSplashTest, APlayerWhoHasComePastTheFirstShiftGoesToTheLoadingScene)
{
    struct Case
    {
        int room; // the shift of the room won, 0 for none
        int shift;
        const char* expected;
    };
    // Winning even the first shift of room 1 is enough for the loading scene; the player who has
    // won nothing goes straight to the game.
    const Case cases[] = {
        {0, 0, "game"},
        {1, 1, "load"}, // shift 2 of room 1 open
        {1, 5, "load"}, // room 2 open
        {3, 2, "load"},
    };
    brandingFile("<Boolean id='SHOW_BRINDLE_ANIMATION'>false</Boolean>");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected + std::string(" after ") + std::to_string(c.room) + "-" +
                     std::to_string(c.shift));
        // A fresh player for each case, as progress from the last one would change where the
        // splash goes.
        if (players->getCurrentPlayer())
            players->deletePlayer(currentName());
        Player* player = addPlayer();
        ASSERT_NE(player, nullptr);
        if (c.room > 0)
            player->openNext(c.room, c.shift);
        // Noted after openNext(), which may change it, so the check below sees the splash's doing
        // alone.
        const std::string levelFile = player->getLevelFile();
        // No pictures and no maker animation: the first tick decides.
        startSplash();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(nextScene(), c.expected);
        EXPECT_EQ(newPlayerDialogs(), 0);
        if (c.room > 0)
        {
            EXPECT_EQ(player->getLevelFile(), levelFile) << "a returning player's level stays";
        }
        // The game goes on to the scene chosen.
        frame(16);
        ASSERT_NE(manager->currentScene(), nullptr);
        EXPECT_EQ(manager->currentScene()->getName(), c.expected);
    }
}

TEST_F(SceneSplashTest, WithoutBrandingTheDefaultsHoldAndTheGameGoesOn)
{
    // Takes away the folder SetUp() made, so both the settings file and the folder are missing and
    // each gets its log line.
    std::filesystem::remove_all("branding");
    addPlayer();
    testing::internal::CaptureStderr();
    startSplash();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(log.find("branding/branding.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("no folder \"branding\""), std::string::npos) << log;
    EXPECT_EQ(splash->getDisplayTime(), SceneSplash::DEFAULT_DISPLAY_TIME);
    EXPECT_EQ(splash->getFadeTime(), SceneSplash::DEFAULT_FADE_TIME);
    advance(2100);
    EXPECT_EQ(nextScene(), "game");
}

TEST_F(SceneSplashTest, TheSceneIsMadeByItsLuaClass)
{
    startSplash();
    ASSERT_FALSE(HasFatalFailure());
    splash->getLuaTable().push();
    lua_setglobal(L, "s");
    EXPECT_EQ(global("type(s.createMessageDialog)"), "function");
    EXPECT_TRUE(Tovan2::hasLuaClass(*host, SceneSplash::LUA_CLASS));
    // Lets go of the table so that the global does not hold it into the teardown.
    run("s = nil");
}

} // namespace
