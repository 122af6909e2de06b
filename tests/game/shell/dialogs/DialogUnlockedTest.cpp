/*
 * Opens the unlock notice from Lua entry strings and checks what it shows, how its star moves and
 * how it closes. Each test first describes the dialog, then opens it with an entry that may name a
 * picture, a heading, a text and a tip. Time moves only through explicit frame calls, so sizes and
 * angles can be worked out exactly. Closing runs from the OK button through a fade to the scene
 * dropping the notice, while the level counts how often it was continued.
 */
#include "engine/scene/sprite/Sprite.h"
#include "tests/game/shell/dialogs/UnlockNoticeTest.h"

#include <cmath>
#include <string>

namespace
{

using namespace unlocktest;

class DialogUnlockedTest : public UnlockNoticeTest
{
protected:
    void SetUp() override
    {
        UnlockNoticeTest::SetUp();
        if (HasFatalFailure())
            return;
        addPicture("COFFEE", 8, 8, [](int, int) { return 0xFF804020u; });
        // The picture is stored in the default section as well, and the entries below name it by
        // its id alone.
        resources->getSection("default")->store("COFFEE", section->find("COFFEE"));
    }
};

TEST_F(DialogUnlockedTest, TheEntryFillsThePictureAndTheTexts)
{
    struct Case
    {
        const char* what;
        const char* subText;
        const char* tip;
    };
    // Only a string counts as a tip id. A number or nil leaves the tip text that the dialog's
    // description gave.
    const Case cases[] = {
        {"a tip id", "'UNLOCK_TIP'", "Click it when a nurse slows down."},
        {"a number is no id", "7", "Described tip"},
        {"no tip", "nil", "Described tip"},
    };
    describe();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DialogUnlocked* notice =
            openNotice(std::string("{ imageId = 'COFFEE', headerId = 'UNLOCK_HEAD', textId = "
                                   "'UNLOCK_TEXT', subTextId = ") +
                       c.subText + " }");
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(notice->getUnlockSprite(), nullptr);
        EXPECT_NE(notice->getUnlockSprite()->getImage(), nullptr);
        EXPECT_EQ(notice->getHeader()->getText().str(), "New at the ward");
        EXPECT_EQ(notice->getMessage()->getText().str(), "The coffee machine keeps the nurses going.");
        EXPECT_EQ(notice->getTip()->getText().str(), c.tip);
        // Removed so that the next entry opens without the previous notice in the scene.
        scene->removeDialog(notice);
    }
}

TEST_F(DialogUnlockedTest, TheStarGrowsToFullSizeIn50MsAndSpinsFromZero)
{
    describe();
    DialogUnlocked* notice = openNotice(ENTRY);
    ASSERT_NE(notice, nullptr);
    auto* star = dynamic_cast<Tovan2::Sprite*>(notice->findChild("STAR", true));
    ASSERT_NE(star, nullptr);
    frame(25);
    // Halfway through the 50 ms the scale is 0.75, which fits a straight growth from 0.5 to 1.
    EXPECT_NEAR(star->getScaleX(), 0.75f, 0.001f);
    // One full turn takes 8000 ms, so 25 ms give about 0.0196 radians.
    EXPECT_NEAR(star->getRotation(), 6.2831855f * 25.0f / 8000.0f, 0.0001f);
    frame(25);
    EXPECT_FLOAT_EQ(star->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(star->getScaleY(), 1.0f);
    frame(2000);
    EXPECT_NEAR(star->getRotation(), 6.2831855f * 2050.0f / 8000.0f, 0.0001f);
    EXPECT_FLOAT_EQ(star->getScaleX(), 1.0f);
}

TEST_F(DialogUnlockedTest, OkFadesTheNoticeOutAndContinuesTheLevelOnce)
{
    describe("", "");
    setFadeTime("100");
    DialogUnlocked* notice = openNotice(ENTRY);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(playing(), std::vector<std::string>{std::string(DialogCare::SHOW_SOUND) + ":default"});
    frame(100);
    auto* star = dynamic_cast<Tovan2::Sprite*>(notice->findChild("STAR", true));
    // Keeps the notice, and with it the star, alive after the scene lets go of it, so both can
    // still be read below.
    Tovan2::SmartPtr<Tovan2::GameNode> held(notice);

    click(notice->getOkButton());
    // The second click lands while the notice is already hiding and must not continue the level
    // again.
    click(notice->getOkButton());
    EXPECT_EQ(level->continues, 1);
    EXPECT_TRUE(notice->isHiding());
    // The star keeps turning while the notice fades.
    const float angle = star->getRotation();
    frame(50);
    EXPECT_GT(star->getRotation(), angle);
    // With the 50 ms before, this passes the end of the 100 ms fade.
    frame(100);
    frame(16);
    EXPECT_TRUE(notice->isObsolete());
    EXPECT_EQ(scene->findDialog("DIALOG_UNLOCKED"), nullptr);
    bool hideSound = false;
    for (const std::string& id : playing())
        hideSound = hideSound || id == std::string(DialogCare::HIDE_SOUND) + ":default";
    EXPECT_TRUE(hideSound);
    EXPECT_EQ(level->continues, 1);
}

TEST_F(DialogUnlockedTest, WithoutAnyChildrenTheNoticeStillShowsAndNothingBreaks)
{
    // A heading that is no label counts as missing.
    describe("{ class = 'Sprite', name = 'HEADER', width = 10, height = 10 }");
    DialogUnlocked* notice = openNotice("{ imageId = 'NOT_THERE', headerId = 'UNLOCK_HEAD' }");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getUnlockSprite(), nullptr);
    EXPECT_EQ(notice->getHeader(), nullptr);
    EXPECT_EQ(notice->getOkButton(), nullptr);
    frame(100);
    // There is no button to click, so the action is called directly.
    notice->onOk();
    EXPECT_EQ(level->continues, 1);

    // Not a table, and an image that is missing.
    describe();
    DialogUnlocked* bare = openNotice("42");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTip()->getText().str(), "Described tip");
    DialogUnlocked* missing = openNotice("{ imageId = 'NOT_THERE' }");
    ASSERT_NE(missing, nullptr);
    // Here the sprite exists and only its picture is missing, unlike the notice without children
    // above.
    EXPECT_EQ(missing->getUnlockSprite()->getImage(), nullptr);
}

} // namespace
