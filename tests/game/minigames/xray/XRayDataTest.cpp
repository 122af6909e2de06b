// The X-ray puzzle opened from the game's own tables and played by the mouse: a piece put in place
// by a click stays in place and pays once, however often the player clicks on it afterwards.
#include "tests/game/minigames/MiniGameDataTest.h"

#include "game/world/objects/Object.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using minigametest::MiniGameDataTest;
using testsupport::Mouse;
using Point = Tovan2::Point_t<float>;

constexpr minigametest::MiniGameName kXRay = {"XRay", "XRAY"};

class XRayDataTest : public MiniGameDataTest
{
protected:
    void mouse(Mouse kind, const Point& at)
    {
        Tovan2::GameNode* root = opened.get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // A click where the pointer stands: no move comes before it.
    void clickInPlace(const Point& at)
    {
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    void click(const Point& at)
    {
        mouse(Mouse::Move, at);
        clickInPlace(at);
    }

    static Point centreOf(Object* piece)
    {
        const Point corner = piece->getScreenPoint();
        return Point(corner.x + piece->getWidth() / 2.0f, corner.y + piece->getHeight() / 2.0f);
    }
};

// A double or triple click on a piece lying in range of its place: the first click puts it there,
// the others neither take it up again nor pay for it again, and a click elsewhere after them
// cannot drop it off its place.
TEST_F(XRayDataTest, APiecePutInPlaceByAClickStaysThereAndPaysOnce)
{
    // The second level (two rewards to earn) with two pieces to place: each placement pays.
    run("XRay.levels[2].pieces = 2");
    auto* game = dynamic_cast<XRay*>(openFromData(kXRay, 2));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 10000));
    ASSERT_EQ(game->getLoosePieces().size(), 2);
    const XRay::Move move = game->nextMove();
    ASSERT_NE(move.piece, nullptr);
    ASSERT_TRUE(move.place);
    Object* piece = move.piece;
    const Point home = game->homeOf(piece);
    // A few pixels off its place: within the snap range.
    piece->setLocation(home.x + 6.0f, home.y - 6.0f);
    const Point at = centreOf(piece);

    // A triple click: the pointer does not move between the clicks.
    click(at);
    clickInPlace(at);
    clickInPlace(at);
    EXPECT_EQ(game->getHeld(), nullptr);
    EXPECT_EQ(Point(piece->getX(), piece->getY()), home);
    EXPECT_EQ(piece->getFrame(), 1);
    const auto& fixed = game->getFixedPieces();
    EXPECT_EQ(std::count_if(fixed.begin(), fixed.end(),
                            [&](const Tovan2::SmartPtr<Object>& p) { return p.get() == piece; }),
              1);
    EXPECT_EQ(game->getLoosePieces().size(), 1);
    EXPECT_EQ(game->getRewards(), 1);

    // Clicked again and then clicked far off: nothing is carried there.
    clickInPlace(at);
    click(Point(at.x + 150.0f, at.y + 100.0f));
    EXPECT_EQ(Point(piece->getX(), piece->getY()), home);
    EXPECT_EQ(game->getHeld(), nullptr);
    // Not won with a piece still loose.
    step(2000);
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_FALSE(game->hasFinishRun());
}

} // namespace
