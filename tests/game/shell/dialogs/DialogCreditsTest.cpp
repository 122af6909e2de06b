/*
 * Checks the credits dialog: how it lays out its lines from numbered texts, scrolls them, changes
 * background pictures, and closes by itself or on a click. The fixture installs a description with
 * round spacings and times, so that each expected position and moment can be added up by hand.
 * Texts, pictures and changes to the description have to be in place before openCredits(), because
 * the tests read the finished layout right after it. From then on play() moves the scene and the
 * dialog forward together. The trophy belongs to the scroll's own end, and a click that closes the
 * dialog must not win it.
 */
#include "tests/game/shell/dialogs/MenuDialogTest.h"

#include "engine/core/system/PlatformHelpers.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/progress/trophies/CareTrophyManager.h"

#include <iterator>
#include <string>

namespace
{

using namespace shelltest;

// Lines start at y 100; a name follows its heading by 30 and the next name by 20; 40 after the last
// name, 50 after a heading without names. Wait 1 s, scroll 4 s, wait 0.5 s; a picture every second,
// cross-faded over 0.2 s; clicks count after 0.5 s.
const char* const kCredits =
    "dialogs.DIALOG_CREDITS = { class = 'DialogCredits', width = 800, height = 600, noClickDelay = 500,"
    " startSpacing = 100, preNameSpacing = 30, nameSpacing = 20, postNameSpacing = 40, postHeadSpacing = 50,"
    " startDelay = 1000, scrollDuration = 4000, endDelay = 500, backgroundFadeDuration = 200,"
    " backgroundInterval = 1000, components = {"
    " { class = 'Sprite', name = 'BACK', width = 800, height = 600 },"
    " { class = 'GameNode', name = 'LABELS', x = 400 },"
    " { class = 'Label', name = 'VERSION', font = 'MONO', section = 'default', width = 200 } } }";

class DialogCreditsTest : public MenuDialogTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so it is checked for
        // here before its members are used.
        MenuDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        run(kCredits);
        // Both fonts are the same monospaced one with a known line height, so the measures of the
        // lines do not depend on real font files.
        gametest::HeldResource::store(*resources, "default", "FONT_DIALOG_HEADER",
                                      labeltest::monoFont(LINE_HEIGHT));
        gametest::HeldResource::store(*resources, "default", "FONT_WELCOME",
                                      labeltest::monoFont(LINE_HEIGHT));
        // Set for every test, because the closing line is built even when there are no headings.
        texts[DialogCredits::THANKS_TEXT] = "Thank you";
    }

    void picture(const std::string& name, uint32_t colour)
    {
        // The picture is made in the fixture's section and then stored in "default" as well, where
        // the tests look it up.
        addPicture(name, 8, 8, dialogtest::solid(colour));
        resources->getSection("default")->store(name, section->find(name));
    }

    DialogCredits* openCredits() { return open<DialogCredits>(DialogCredits::DIALOG_NAME); }

    // Frames of 100 ms, each also ticking the dialog, as the game's tree walk does.
    void play(DialogCredits* dialog, int ms)
    {
        // Time passes in whole steps of 100 ms: 0 runs no frame at all, and a value between steps
        // is rounded up.
        for (int done = 0; done < ms; done += 100)
        {
            frame(100);
            dialog->tick(100);
        }
    }
};

TEST_F(DialogCreditsTest, HeadingsAndNamesAreSpacedAndGapsInTheNumberingSkipped)
{
    // Heading 1 and name 0_1 are left out, and neither gap may end the search for later numbers or
    // take up space.
    texts["TEXT_CREDITS0"] = "Care";
    texts["TEXT_CREDITS0_0"] = "Ann";
    texts["TEXT_CREDITS0_2"] = "Ben";
    texts["TEXT_CREDITS2"] = "Thanks to";
    texts["TEXT_CREDITS3"] = "Music";
    texts["TEXT_CREDITS3_1"] = "Cid";
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    struct Line
    {
        const char* text;
        float y;
    };
    // The closing line stands half a window (300) below the last spacing.
    const Line expected[] = {{"Care", 100},  {"Ann", 130}, {"Ben", 150},      {"Thanks to", 190},
                             {"Music", 240}, {"Cid", 270}, {"Thank you", 610}};
    const auto& lines = dialog->getLines();
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(lines[i]->getText().str(), expected[i].text);
        EXPECT_FLOAT_EQ(lines[i]->getY(), expected[i].y);
        EXPECT_FLOAT_EQ(lines[i]->getX(), 0.0f);
        // Positions are not rounded to whole pixels, so the lines can rest at fractions such as
        // the -99.5 of a scroll in an odd window.
        EXPECT_FALSE(lines[i]->hasFlag(Tovan2::GraphicsSettings::RoundPos));
        EXPECT_EQ(lines[i]->getParent(), dialog->findChild(DialogCredits::LINES_NODE, true));
    }
    // A heading's y is its top edge, the closing line's y its middle, which is what lets the
    // scroll centre it exactly.
    EXPECT_EQ(lines.front()->getAnchor().type, Tovan2::AnchorPoint::Top);
    EXPECT_EQ(lines.back()->getAnchor().type, Tovan2::AnchorPoint::Center);
}

TEST_F(DialogCreditsTest, WithoutHeadingsOnlyTheClosingLineIsBuilt)
{
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getLines().size(), 1u);
    EXPECT_EQ(dialog->getLines()[0]->getText().str(), "Thank you");
    // The start at 100 plus half the window of 600.
    EXPECT_FLOAT_EQ(dialog->getLines()[0]->getY(), 400.0f);
}

TEST_F(DialogCreditsTest, TheSpacingsBetweenLinesAreWholeNumbersTheStartIsNot)
{
    run("local d = dialogs.DIALOG_CREDITS\n"
        "d.startSpacing = 100.5; d.preNameSpacing = 30.9; d.nameSpacing = 20.5\n"
        "d.postNameSpacing = 40.7; d.postHeadSpacing = -10.9");
    texts["TEXT_CREDITS0"] = "Care";
    texts["TEXT_CREDITS0_0"] = "Ann";
    texts["TEXT_CREDITS0_1"] = "Ben";
    texts["TEXT_CREDITS1"] = "Music";
    texts["TEXT_CREDITS2"] = "Art";
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    // Fractions are cut off toward zero: 30, 20, 40 and -10.
    const float expected[] = {100.5f, 130.5f, 150.5f, 190.5f, 180.5f, 470.5f};
    const auto& lines = dialog->getLines();
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(lines[i]->getText().str());
        EXPECT_FLOAT_EQ(lines[i]->getY(), expected[i]);
    }
}

TEST_F(DialogCreditsTest, TheScrollStopsWithTheClosingLineAtHalfTheWindowUnrounded)
{
    struct Case
    {
        int viewHeight;
        float closingY; // 100 below the start, plus half the window rounded toward zero
        float target;   // half the window minus that
    };
    // For a height of 601 the layout uses 300, so the closing line is at 400, but the scroll uses
    // 300.5 and stops at 300.5 - 400 = -99.5. For 599 they are 299 and 299.5, which gives -99.5
    // again.
    const Case cases[] = {{600, 400.0f, -100.0f}, {601, 400.0f, -99.5f}, {599, 399.0f, -99.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.viewHeight);
        context->viewHeight = c.viewHeight;
        DialogCredits* dialog = openCredits();
        ASSERT_NE(dialog, nullptr);
        Tovan2::SmartPtr<DialogCredits> held(dialog);
        EXPECT_FLOAT_EQ(dialog->getLines().back()->getY(), c.closingY);
        Tovan2::GameNode* labels = dialog->findChild(DialogCredits::LINES_NODE, true);
        // The start delay and the scroll take 5000 ms together; one more step lands in the 500 ms
        // end delay, before the dialog closes by itself.
        play(dialog, 5100);
        EXPECT_FLOAT_EQ(labels->getY(), c.target);
        dialog->close();
        frame(16);
    }
}

TEST_F(DialogCreditsTest, TheScrollEndsWithTheClosingLineCentredThenWinsTheTrophyOnce)
{
    std::shared_ptr<CarePlayer> player = addPlayer("Ann");
    ASSERT_NE(player->getTrophyManager(), nullptr);
    texts["TEXT_CREDITS0"] = "Care";
    // The second viewing starts with the trophy already won and must run to its end just the same.
    for (int viewing = 0; viewing < 2; ++viewing)
    {
        SCOPED_TRACE(viewing);
        DialogCredits* dialog = openCredits();
        ASSERT_NE(dialog, nullptr);
        Tovan2::SmartPtr<DialogCredits> held(dialog);
        Tovan2::GameNode* labels = dialog->findChild(DialogCredits::LINES_NODE, true);
        // Still inside the start delay of 1000 ms, so nothing has moved.
        play(dialog, 900);
        EXPECT_FLOAT_EQ(labels->getY(), 0.0f);
        play(dialog, 4200);
        // Only y moves: the lines stay centred on the node's x.
        EXPECT_FLOAT_EQ(labels->getX(), 400.0f);
        // The closing line is at 100 + 50 + 300 = 450 within the node, so the node has scrolled to
        // -150 and the line's middle is at 300, half the window.
        EXPECT_FLOAT_EQ(dialog->getLines().back()->getScreenY(), 300.0f);
        EXPECT_FALSE(dialog->isHiding());
        EXPECT_EQ(player->getTrophyManager()->isAwarded(DialogCredits::TROPHY), viewing > 0);
        // Now 5600 ms have passed, beyond the end at 5500: the trophy is awarded and the dialog
        // has left its scene.
        play(dialog, 500);
        EXPECT_TRUE(player->getTrophyManager()->isAwarded(DialogCredits::TROPHY));
        EXPECT_TRUE(dialog->isObsolete());
        EXPECT_EQ(scene->findDialog(DialogCredits::DIALOG_NAME), nullptr);
    }
}

TEST_F(DialogCreditsTest, AClickClosesOnlyAfterTheNoClickDelayAndWinsNothing)
{
    struct Case
    {
        int delay;
        int waited;
        bool closes;
    };
    // The delay includes its last moment: a click at exactly 500 ms closes, one at 400 does not.
    // With a delay of 0 the very first click counts.
    const Case cases[] = {{500, 0, false}, {500, 400, false}, {500, 500, true}, {0, 0, true}};
    std::shared_ptr<CarePlayer> player = addPlayer("Ann");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.waited);
        run("dialogs.DIALOG_CREDITS.noClickDelay = " + std::to_string(c.delay));
        DialogCredits* dialog = openCredits();
        ASSERT_NE(dialog, nullptr);
        Tovan2::SmartPtr<DialogCredits> held(dialog);
        play(dialog, c.waited);
        // The dialog takes the press even when it is too early to close, so the click does not
        // pass through to whatever lies below.
        EXPECT_TRUE(pressAt(400, 300));
        EXPECT_EQ(dialog->isHiding(), c.closes);
        // Rounds whose click came too early close the dialog here, so that the next one can open a
        // new dialog with its own delay.
        if (!c.closes)
            dialog->close();
        frame(16);
        EXPECT_TRUE(dialog->isObsolete());
    }
    EXPECT_FALSE(player->getTrophyManager()->isAwarded(DialogCredits::TROPHY));
}

TEST_F(DialogCreditsTest, AClickDuringTheLastFadeStopsTheScrollsEnd)
{
    // The scroll's end comes 5.5 s after the show, within the one second fade-out of a click at 5 s.
    setFadeTime("1000");
    run("dialogs.DIALOG_CREDITS.noClickDelay = 0\n"
        "dialogs.DIALOG_CREDITS.onClose = function(self) closed = (closed or 0) + 1 end");
    std::shared_ptr<CarePlayer> player = addPlayer("Ann");
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    Tovan2::SmartPtr<DialogCredits> held(dialog);
    play(dialog, 5000);
    EXPECT_TRUE(pressAt(400, 300));
    EXPECT_TRUE(dialog->isHiding());
    // A close() during the fade-out must do nothing more: the script's onClose count stays at 1.
    dialog->close();
    // Runs to 6200 ms, past both the scroll's end at 5500 and the end of the fade at 6000, so a
    // trophy awarded late would show.
    play(dialog, 1200);
    EXPECT_EQ(global("closed"), "1");
    EXPECT_FALSE(player->getTrophyManager()->isAwarded(DialogCredits::TROPHY));
    EXPECT_TRUE(dialog->isObsolete());
}

TEST_F(DialogCreditsTest, BackgroundsCrossFadeInTurnAndTheLastOneStays)
{
    picture("CREDITS1", 0xFFFF0000u);
    picture("CREDITS2", 0xFF00FF00u);
    picture("CREDITS3", 0xFF0000FFu);
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    auto* back = dynamic_cast<Tovan2::Sprite*>(dialog->findChild(DialogCredits::BACKGROUND, true));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dialog->getBackgroundIndex(), 1);
    EXPECT_EQ(back->getImage(), Tovan2::findImageByName("CREDITS1", "default"));
    Tovan2::GameNode* labels = dialog->findChild(DialogCredits::LINES_NODE, true);
    // At first the lines node directly follows BACK. During a change the fading picture takes that
    // place, so the same call finds it below.
    EXPECT_EQ(back->getSibling(), labels);

    play(dialog, 1000);
    EXPECT_EQ(back->getImage(), Tovan2::findImageByName("CREDITS2", "default"));
    // The old picture lies over the new one and fades away.
    auto* fading = dynamic_cast<Tovan2::Sprite*>(back->getSibling());
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->getImage(), Tovan2::findImageByName("CREDITS1", "default"));
    play(dialog, 100);
    EXPECT_GT(fading->getAlpha(), 0.0f);
    EXPECT_LT(fading->getAlpha(), 1.0f);
    // At 1300 ms the 200 ms cross-fade that began at 1000 is over, and the sprite of the old
    // picture is gone.
    play(dialog, 200);
    EXPECT_TRUE(fading->isObsolete());

    play(dialog, 700);
    EXPECT_EQ(back->getImage(), Tovan2::findImageByName("CREDITS3", "default"));
    // By 4000 ms further intervals have passed without a CREDITS4. The index rests at 4, the first
    // number without a picture, and the third picture stays.
    play(dialog, 2000);
    EXPECT_EQ(back->getImage(), Tovan2::findImageByName("CREDITS3", "default"));
    EXPECT_EQ(dialog->getBackgroundIndex(), 4);
}

TEST_F(DialogCreditsTest, WithoutTheFirstPictureTheBackgroundNeverChanges)
{
    picture("CREDITS2", 0xFF00FF00u);
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    auto* back = dynamic_cast<Tovan2::Sprite*>(dialog->findChild(DialogCredits::BACKGROUND, true));
    ASSERT_NE(back, nullptr);
    // Three intervals pass, yet the index stays at 1: the pictures are taken strictly in order, so
    // CREDITS2 is not reached without CREDITS1.
    play(dialog, 3000);
    EXPECT_EQ(back->getImage(), nullptr);
    EXPECT_EQ(dialog->getBackgroundIndex(), 1);
}

TEST_F(DialogCreditsTest, LinesOutsideTheWindowAreHiddenAndShownAgainWhenBack)
{
    texts["TEXT_CREDITS0"] = "Care";
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    Tovan2::GameNode* labels = dialog->findChild(DialogCredits::LINES_NODE, true);
    Tovan2::Label* heading = dialog->getLines().front().get();
    const float height = heading->getHeight();
    // With a height of 0 the cases at the upper edge would not tell the line's bottom from its
    // top.
    ASSERT_GT(height, 0.0f);
    struct Case
    {
        float top; // the heading's top edge on screen
        bool visible;
    };
    // Ten units to spare on either side of the 600 high window.
    const Case cases[] = {{-10.0f - height, false}, {-9.0f - height, true}, {0.0f, true},
                          {609.0f, true},           {610.0f, false},        {300.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.top);
        // The heading stands 100 below the node, so the node goes 100 above the wanted edge. The
        // tick of 0 ms then updates visibility without moving time on.
        labels->setY(c.top - 100.0f);
        dialog->tick(0);
        EXPECT_EQ(heading->isVisible(), c.visible);
    }
}

TEST_F(DialogCreditsTest, TheVersionLabelShowsTheProgramsVersion)
{
    DialogCredits* dialog = openCredits();
    ASSERT_NE(dialog, nullptr);
    auto* version = dynamic_cast<Tovan2::Label*>(dialog->findChild(DialogCredits::VERSION_LABEL, true));
    ASSERT_NE(version, nullptr);
    // The description gives this label no text, so what it shows was put there by the dialog.
    EXPECT_EQ(version->getText().str(), Tovan2::getProgramVersion().str());
}

} // namespace
