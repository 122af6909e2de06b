// The popup of a won trophy: it slides in below the top bar, stays, slides out and takes its icon and text
// with it; popups granted while one runs wait for it.
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "tests/game/progress/trophies/TrophyTest.h"

#include <set>

namespace
{

// The bar rests out of sight at x = -BAR_WIDTH, so the image's width also fixes the position the
// tests expect for a parked bar.
constexpr float BAR_WIDTH = 400.0f;

class TrophyPopupTest : public trophytest::TrophyTest
{
protected:
    void SetUp() override
    {
        TrophyTest::SetUp();
        addImage("trophy", "POPUP_BAR", static_cast<int>(BAR_WIDTH), 90);
        // Answers every id with a text made from it and notes the id, so the tests can check both
        // which texts were asked for and which ones ended up in the labels.
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            askedTexts.push_back(id);
            out = "text of " + id;
            return true;
        };
        // The bar is made with the manager: make it again now that its image exists.
        manager = makeManager();
    }

    // The icon image of a trophy's popup variant.
    std::shared_ptr<Tovan2::Image> icon(const std::string& id, int variant)
    {
        // The name carries id and variant, as in POPUP_TROPHY12_1. Tests that look for an icon add
        // it before the award, because the popup takes its image when it is granted.
        return addImage("trophy", "POPUP_" + id + "_" + std::to_string(variant), 60, 60);
    }

    Tovan2::Sprite* bar() { return manager->getPopup().getBar(); }

    // The bar's child sprite that shows the image; null when none does.
    Tovan2::Sprite* childShowing(const std::shared_ptr<Tovan2::Image>& image)
    {
        for (Tovan2::GameNode* child = bar()->firstChild(); child; child = child->getSibling())
        {
            auto* sprite = dynamic_cast<Tovan2::Sprite*>(child);
            // Labels are sprites too, so the popup's text has to be ruled out here. Images are
            // compared by identity, not by name.
            if (sprite && !dynamic_cast<Tovan2::Label*>(child) && sprite->getImage() == image)
                return sprite;
        }
        return nullptr;
    }

    int childCount()
    {
        int count = 0;
        for (Tovan2::GameNode* child = bar()->firstChild(); child; child = child->getSibling())
            ++count;
        return count;
    }

    // Steps the game to the absolute time, in 16 ms frames (and the rest).
    void runUntil(int ms)
    {
        while (now < ms)
        {
            // The last frame is cut to what is left, so the clock lands exactly on the asked time:
            // running to 100 takes six frames of 16 and one of 4. Times are absolute, so a time
            // already reached does nothing.
            const int frame = std::min(16, ms - now);
            step(frame);
            now += frame;
        }
    }

    Tovan2::GameNode* lastChildOfRoot()
    {
        Tovan2::GameNode* last = nullptr;
        for (Tovan2::GameNode* child = root->firstChild(); child; child = child->getSibling())
            last = child;
        return last;
    }

    int now = 0;
    std::vector<std::string> askedTexts;
};

TEST_F(TrophyPopupTest, SlidesInStaysAndSlidesOutTakingItsIconAndText)
{
    auto image = icon("TROPHY12", 1);
    manager->awardTrophy(12, 1);
    ASSERT_EQ(lastChildOfRoot(), bar());
    Tovan2::Sprite* shown = childShowing(image);
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->getAlpha(), 0.0f) << "hidden until its turn";
    // One icon and one text label, both added at the grant and not when the popup's turn comes.
    EXPECT_EQ(childCount(), 2);
    EXPECT_EQ(askedTexts, (std::vector<std::string>{"TROPHY12_POPUP_TEXT_1"}));

    // In the middle of the slide: the bar has left its parked place at -400 but has not reached
    // its resting place at 50. The icon is already fully visible.
    runUntil(400);
    EXPECT_FLOAT_EQ(shown->getAlpha(), 1.0f);
    EXPECT_GT(bar()->getX(), -BAR_WIDTH);
    EXPECT_LT(bar()->getX(), 50.0f);
    EXPECT_FLOAT_EQ(bar()->getY(), TrophyPopup::SHOWN_Y) << "below the top bar of the display";

    runUntil(1500);
    EXPECT_FLOAT_EQ(bar()->getX(), 50.0f);
    runUntil(2700);
    EXPECT_FLOAT_EQ(bar()->getX(), 50.0f) << "still staying";

    runUntil(3700);
    EXPECT_FLOAT_EQ(bar()->getX(), -BAR_WIDTH);
    EXPECT_EQ(childCount(), 0) << "icon and text leave with the popup";
    // Only the icon and the text are taken away. The bar stays in the tree and is used again,
    // which is why it is expected as the last child once more.
    EXPECT_EQ(lastChildOfRoot(), bar()) << "the bar stays parked for the next popup";
}

TEST_F(TrophyPopupTest, PopupsGrantedTogetherPlayOneAfterTheOther)
{
    // Everything but TROPHY29 is won quietly, without a game tree to show it on.
    services.popupParent = nullptr;
    awardRange(1, 28);
    ASSERT_TRUE(manager->getPopup().getGroups().empty());
    // The three images let the test tell whose turn it is, since all popups hang on the same bar
    // and differ only by icon and text.
    auto last = icon("TROPHY29", 1);
    auto all = icon("TROPHY30", 1);
    auto third = icon("TROPHY11", 2);

    services.popupParent = root.get();
    // This also wins TROPHY30, so a single call queues two popups.
    manager->awardTrophy(29, 1);
    ASSERT_EQ(manager->getPopup().getGroups().size(), 2u);
    runUntil(100);
    // The second stage of the presents trophy, while both still run.
    manager->checkPresentsTrophy(10);
    EXPECT_EQ(manager->getPopup().getGroups().size(), 3u);

    // All three icons are already on the bar. The waiting ones are held back by an alpha of 0, so
    // only the first popup shows.
    runUntil(1500);
    ASSERT_NE(childShowing(last), nullptr);
    EXPECT_FLOAT_EQ(childShowing(last)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(childShowing(all)->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(childShowing(third)->getAlpha(), 0.0f);

    // The popups are taken to start 3602 ms apart. 5102 ms is thus 1500 ms into the second one,
    // when the bar is back at rest and the first icon is gone; 8704 ms is the same moment of the
    // third.
    runUntil(3602 + 1500);
    EXPECT_EQ(childShowing(last), nullptr);
    ASSERT_NE(childShowing(all), nullptr);
    EXPECT_FLOAT_EQ(childShowing(all)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(bar()->getX(), 50.0f);
    EXPECT_FLOAT_EQ(childShowing(third)->getAlpha(), 0.0f);

    runUntil(2 * 3602 + 1500);
    EXPECT_EQ(childShowing(all), nullptr);
    ASSERT_NE(childShowing(third), nullptr);
    EXPECT_FLOAT_EQ(childShowing(third)->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(bar()->getX(), 50.0f);

    // 10906 ms lies 100 ms past the end of the third popup, so every icon and label must have
    // left.
    runUntil(3 * 3602 + 100);
    EXPECT_EQ(childCount(), 0);
}

TEST_F(TrophyPopupTest, GrantAfterEarlierPopupsEndedStartsAtOnce)
{
    manager->awardTrophy(12, 1);
    // Long enough for the first popup to finish. If the ended group still counted as running, the
    // next popup would be queued behind it and there would be two groups.
    runUntil(4000);
    manager->awardTrophy(13, 1);
    EXPECT_EQ(manager->getPopup().getGroups().size(), 1u) << "the ended group is dropped";
    runUntil(4000 + 1500);
    EXPECT_FLOAT_EQ(bar()->getX(), 50.0f);
}

TEST_F(TrophyPopupTest, SecondStageUsesItsOwnIconAndText)
{
    auto first = icon("TROPHY11", 1);
    auto second = icon("TROPHY11", 2);
    manager->checkPresentsTrophy(10);
    EXPECT_NE(childShowing(first), nullptr);
    EXPECT_NE(childShowing(second), nullptr);
    EXPECT_EQ(askedTexts, (std::vector<std::string>{"TROPHY11_POPUP_TEXT_1", "TROPHY11_POPUP_TEXT_2"}));
    // A set, because the order of the children on the bar does not matter here.
    std::set<std::string> texts;
    for (Tovan2::GameNode* child = bar()->firstChild(); child; child = child->getSibling())
        if (auto* label = dynamic_cast<Tovan2::Label*>(child))
            texts.insert(label->getText().str());
    EXPECT_EQ(texts,
              (std::set<std::string>{"text of TROPHY11_POPUP_TEXT_1", "text of TROPHY11_POPUP_TEXT_2"}));
}

TEST_F(TrophyPopupTest, MissingIconFontAndTextStillPlayAndClearUp)
{
    // No text lookup and no icon image for TROPHY20. The popup still puts two children on the bar,
    // so timing and clearing up run just as they do for a complete one.
    context->textLookup = nullptr;
    manager->awardTrophy(20, 1);
    EXPECT_EQ(childCount(), 2);
    runUntil(3700);
    EXPECT_EQ(childCount(), 0);
    EXPECT_FLOAT_EQ(bar()->getX(), -BAR_WIDTH);
}

// A tree that takes no modifier, so no animation group can be made in it.
class RefusingTree : public Tovan2::AnimTree
{
public:
    // An empty pointer is how the tree reports that it did not take the modifier.
    Ptr add(const Ptr& /*modifier*/) override { return Ptr(); }
};

TEST_F(TrophyPopupTest, PopupThatCannotPlayLeavesNothingOnTheBar)
{
    icon("TROPHY20", 1);
    auto refusing = std::make_shared<RefusingTree>();
    // A popup of its own, not the manager's, so the test can choose the tree it is given.
    TrophyPopup popup;
    popup.show("TROPHY20", 1, root.get(), refusing.get());
    EXPECT_TRUE(popup.getGroups().empty());
    // Lets one frame pass before looking, so children that are removed only in the next step count
    // as gone as well.
    step(16);
    EXPECT_EQ(popup.getBar()->firstChild(), nullptr) << "no icon or text left for good";
    // The next popup that can play shows only its own icon and text.
    popup.show("TROPHY20", 1, root.get(), tree.get());
    int children = 0;
    for (Tovan2::GameNode* child = popup.getBar()->firstChild(); child; child = child->getSibling())
        ++children;
    // Two, not four: anything left from the refused popup would be counted here.
    EXPECT_EQ(children, 2);
}

TEST_F(TrophyPopupTest, WithoutAGameTreeTheTrophyIsWonWithoutAPopup)
{
    services.popupParent = nullptr;
    manager->awardTrophy(20, 1);
    EXPECT_TRUE(manager->isAwarded(20));
    EXPECT_TRUE(manager->getPopup().getGroups().empty());
    // The bar is attached when a popup is shown, so without a parent it stays outside the tree.
    EXPECT_EQ(bar()->getParent(), nullptr);
}

TEST_F(TrophyPopupTest, BarLeavesTheTreeWithItsManager)
{
    manager->awardTrophy(20, 1);
    // Holds the bar past the end of its manager, so that its parent can still be asked for
    // afterwards.
    Tovan2::SmartPtr<Tovan2::Sprite> kept(bar());
    manager.reset();
    runUntil(20);
    EXPECT_EQ(kept->getParent(), nullptr);
}

} // namespace
