/*
 * Plays a minigame by itself, one turn() at a time. A page button on show comes first: it is left
 * for the reading time and then clicked through the same listener gathering and offering that real
 * input needs. Otherwise, in a tutorial or when playing to win, tutorialMove() finds the
 * minigame's type and calls its move function. Those functions ask the minigame what is wanted
 * next and call its methods directly, without the listener routing. Only the reading time and the
 * answer count are kept between turns; progress is read afresh from the minigame, so a move spread
 * over several turns resumes from whatever state it is in.
 */
#include "tools/datacheck/MiniGamePlayer.h"

#include "engine/core/message/InputMessageData.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/input/InputListenerCollector.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/widgets/buttons/Button.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/bandaid/Bandaid.h"
#include "game/minigames/bandaid/BandaidLayout.h"
#include "game/minigames/bloodpressure/BloodPressure.h"
#include "game/minigames/chart/Chart.h"
#include "game/minigames/germmatch/GermMatch.h"
#include "game/minigames/laser/Laser.h"
#include "game/minigames/laser/LaserStroke.h"
#include "game/minigames/removal/Removal.h"
#include "game/minigames/sorespot/SoreSpot.h"
#include "game/minigames/ultrasound/UltraSound.h"
#include "game/minigames/xray/XRay.h"
#include "game/minigames/xray/XRayPuzzle.h"
#include "game/minigames/yoga/Yoga.h"
#include "game/world/objects/Object.h"

#include <vector>

namespace datacheck
{

namespace
{

enum class Mouse
{
    Move,
    LeftDown,
    LeftUp,
};

// The input handler's walk: visible, live nodes in drawing order, listeners gathered by their flags.
void gatherListeners(Tovan2::GameNode* node, Tovan2::InputListenerCollector& collector)
{
    // Returning before the children are reached leaves out the whole subtree of a hidden or
    // obsolete node.
    if (!node || !node->isVisible() || node->isObsolete())
        return;
    if (node->isInputListener())
    {
        // When the collector's visit returns false, this node's children are not gathered, but its
        // siblings still are, since the caller's loop goes on.
        auto* listener = dynamic_cast<Tovan2::iInputListener*>(node);
        if (listener && !collector.visit(*listener))
            return;
    }
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        gatherListeners(child, collector);
}

// One mouse message offered to the listeners below the root, front-most first; whether one took it.
bool sendMouse(Tovan2::GameNode& root, Mouse kind, const Tovan2::Point_t<float>& at)
{
    // Listeners are gathered anew for each message, so a release sees the tree as the press left
    // it.
    Tovan2::InputListenerCollector collector;
    collector.begin();
    gatherListeners(&root, collector);
    // A release carries the left button just as a press does; only a move carries none.
    Tovan2::MouseMessageData data(Tovan2::PointF(at.x, at.y),
                                  kind == Mouse::Move ? 0 : Tovan2::MouseMessageData::ButtonLeft, false);
    return collector.finish().offer(
        [&](Tovan2::iInputListener& listener)
        {
            switch (kind)
            {
            case Mouse::Move:
                return listener.onMouseMove(&data);
            case Mouse::LeftDown:
                return listener.onMouseLeftDown(&data);
            case Mouse::LeftUp:
                return listener.onMouseLeftUp(&data);
            }
            // No value of Mouse leads here; it gives the lambda a result on every path.
            return false;
        });
}

// Whether the node shows: it and every parent up to the game visible and live.
bool shows(const Tovan2::GameNode* node, const MiniGame& game)
{
    // Running out of parents before meeting the game gives false, so a node detached from it does
    // not count as shown. Parents above the game are not looked at.
    for (; node; node = node->getParent())
    {
        if (!node->isVisible() || node->isObsolete())
            return false;
        if (node == &game)
            return true;
    }
    return false;
}

// The first node of the name below the node that shows; null when none does.
Tovan2::GameNode* shownNamed(Tovan2::GameNode* node, const std::string& name, const MiniGame& game)
{
    // Depth first: a child is tested before its own descendants, and those before its next
    // sibling. A null start node finds nothing, which shownPageButton() relies on when there is no
    // resident.
    for (Tovan2::GameNode* child = node ? node->firstChild() : nullptr; child; child = child->getSibling())
    {
        if (child->getName() == name && shows(child, game))
            return child;
        if (Tovan2::GameNode* below = shownNamed(child, name, game))
            return below;
    }
    return nullptr;
}

// ---- the moves each tutorial waits for, as a player makes them ----

bool bandaidMove(Bandaid& game)
{
    if (!game.isActive())
        return false;
    if (!game.getHeldPiece())
    {
        // The top piece of the first pile that still has one.
        Tovan2::Sprite* piece = nullptr;
        // The outer loop stops at the first spot that yields a piece. The inner one runs to the
        // end on purpose, so the last live child with a non-zero tag wins, being the one drawn on
        // top.
        for (int s = 0; s < game.getSpotCount() && !piece; ++s)
            for (Tovan2::GameNode* child = game.getSpot(s)->firstChild(); child; child = child->getSibling())
                if (child->getTag() != 0 && !child->isObsolete())
                    piece = dynamic_cast<Tovan2::Sprite*>(child);
        if (!piece)
            return false;
        const Tovan2::Point_t<float> at = piece->getScreenPoint();
        game.pickOrPlace(at.x, at.y, false);
    }
    // Asked again because the pick above may not have taken hold; with nothing held the loop is
    // skipped and the turn makes no move. A piece that finds no match stays in hand, and the next
    // turn goes straight to placing it.
    const Tovan2::Sprite* held = game.getHeldPiece();
    for (int i = 0; held && i < game.getPieceCount(); ++i)
    {
        Tovan2::Sprite* scratch = game.getScratch(i);
        if (scratch && scratch->getTag() != 0 &&
            BandaidLayout::shapesMatch(held->getFrame(), held->getRotation(), scratch->getFrame(),
                                       scratch->getRotation()))
        {
            // Both frame and rotation of the held piece went into the match. Picking up and
            // placing can thus happen within one turn.
            const Tovan2::Point_t<float> at = scratch->getScreenPoint();
            game.pickOrPlace(at.x, at.y, false);
            return true;
        }
    }
    return false;
}

bool bloodPressureMove(BloodPressure& game)
{
    if (!game.isActive())
        return false;
    for (int j = 0; j < game.getReadingCount(); ++j)
    {
        // The reading is mapped to its target checkbox. A box that is missing, or that boxAt()
        // does not find at its own centre, is passed over for the next reading.
        Tovan2::Button* box = game.getCheckbox(game.getTargetCheck(j));
        if (!box)
            continue;
        const Tovan2::Point_t<float> at = BloodPressure::screenCentre(box);
        if (game.boxAt(at.x, at.y) == box)
        {
            game.check(box);
            return true;
        }
    }
    // Reached only when no target box could be checked; one pump is made per turn.
    if (game.isPumping() && game.getPump() && game.getPump()->isEnabled())
    {
        game.pump();
        return true;
    }
    return false;
}

bool chartMove(Chart& game)
{
    // An inactive game gives a null bucket and so no move.
    Tovan2::Sprite* bucket = game.isActive() ? game.getBucket(game.highestOpenBucket()) : nullptr;
    if (!bucket)
        return false;
    const Tovan2::Point_t<float> at = bucket->getScreenPoint();
    // The hover has to succeed first, because pickHovered() acts on what was hovered.
    if (!game.hoverAt(at.x, at.y, false))
        return false;
    game.pickHovered(at.x, at.y);
    return true;
}

bool germMatchMove(GermMatch& game)
{
    // One germ is clicked per turn, the first slot that still has a bad one, so the next turn
    // looks again from slot 0.
    for (int i = 0; game.isActive() && i < MiniGame::LEVEL_COUNT; ++i)
        if (Tovan2::GameNode* germ = game.getBadGerm(i))
        {
            const Tovan2::Point_t<float> at = germ->getScreenPoint();
            game.clickAt(at.x, at.y);
            return true;
        }
    return false;
}

bool laserMove(Laser& game)
{
    LaserStroke* stroke = game.currentStroke();
    if (!game.isActive() || !stroke)
        return false;
    const std::vector<Tovan2::Point_t<float>> points = Laser::screenPath(*stroke);
    // front() on an empty vector is undefined, so a stroke without points ends the turn here.
    if (points.empty())
        return false;
    // Pressed at the stroke's start, drawn through its points with the button held, let go.
    game.moveTo(points.front().x, points.front().y);
    game.pressAt(points.front().x, points.front().y);
    // The whole stroke is drawn within one turn: four points make a move and a press at the first,
    // three moves and one release.
    for (size_t i = 1; i < points.size(); ++i)
        game.moveTo(points[i].x, points[i].y);
    game.releaseButton();
    return true;
}

bool removalMove(Removal& game)
{
    // This move spans many turns: one grabs the marble, later ones each drag it one point along
    // the way, and a turn with no way left lets go. Once the rewards reach the goal nothing more
    // is done.
    Object* marble = game.getMarble();
    if (!game.isActive() || !marble || game.getRewards() >= game.getGoal())
        return false;
    if (!game.isDragging())
    {
        // Grabbed only when it is whole again, not while it is sent back.
        if (marble->getScaleX() != 1.0f)
            return false;
        const Tovan2::Point_t<float> at = marble->getScreenPoint();
        const Tovan2::MouseMessageData press(Tovan2::PointF(at.x, at.y), Tovan2::MouseMessageData::ButtonLeft,
                                             false);
        // The pointer is moved onto the marble before the press, and the result tells whether the
        // press was taken.
        game.onMouseMove(&press);
        return game.onMouseLeftDown(&press);
    }
    const std::vector<Tovan2::Point_t<float>> way = game.wayToNextGate();
    // Fewer than two points leave nowhere to drag to. The button is released at the one point
    // there is, or at (0, 0) when there is none, and the turn counts as no move.
    if (way.size() < 2)
    {
        const Tovan2::MouseMessageData release(
            Tovan2::PointF(way.empty() ? 0.0f : way[0].x, way.empty() ? 0.0f : way[0].y), 0, false);
        game.onMouseLeftUp(&release);
        return false;
    }
    // Only the second point is used; the way is asked for again next turn, so the drag follows the
    // marble's current state.
    const Tovan2::MouseMessageData move(Tovan2::PointF(way[1].x, way[1].y),
                                        Tovan2::MouseMessageData::ButtonLeft, false);
    game.onMouseMove(&move);
    return true;
}

bool soreSpotMove(SoreSpot& game)
{
    // One spot per turn: empty slots and spots already found are skipped, and the lens is brought
    // over the spot before the search there.
    for (int i = 0; game.isActive() && i < SoreSpot::MAX_SPOTS; ++i)
        if (game.getSpot(i) && !game.isFound(i))
        {
            const Tovan2::Point_t<float> at = game.spotScreenPoint(i);
            game.moveLensTo(at.x, at.y);
            game.searchAt(at.x, at.y);
            return true;
        }
    return false;
}

bool ultraSoundMove(UltraSound& game)
{
    if (!game.isActive())
        return false;
    // The target is asked for again each turn, so the pointer keeps following it.
    const Tovan2::Point_t<float> at = game.pointerForBaby();
    game.moveTo(at.x, at.y);
    return true;
}

bool xRayMove(XRay& game)
{
    // A piece already in hand blocks a new drag, since the code below performs a complete one from
    // press to release.
    if (!game.isActive() || game.getHeld())
        return false;
    const XRay::Move move = game.nextMove();
    if (!move.piece)
        return false;
    // Past the drag threshold first, so that the piece follows from there on.
    const float away = XRayPuzzle::DRAG_THRESHOLD + 5.0f;
    game.moveTo(move.from);
    game.pressAt(move.from);
    // The first step goes sideways towards the target at unchanged height: from x 300 to x 200 it
    // goes to 300 - away. With equal x it goes right.
    game.moveTo(Tovan2::Point_t<float>(move.from.x + (move.to.x >= move.from.x ? away : -away), move.from.y));
    game.moveTo(move.to);
    game.releaseAt(move.to);
    return true;
}

bool yogaMove(Yoga& game)
{
    if (!game.isActive() || !game.isInputOn())
        return false;
    // One click per turn on the first limb that still needs one. Returning straight after the
    // click also means the list is not read further once the click may have changed it.
    for (int32_t limb : game.getChanged())
        if (game.clicksNeeded(limb) > 0)
        {
            const Tovan2::Point_t<float> at = game.clickPointOf(limb);
            game.clickAt(at.x, at.y);
            return true;
        }
    // Comes after the limbs, so the ready command is given only when none of the changed ones
    // needs a click.
    if (game.getReady() && game.getReady()->isEnabled())
    {
        game.onCommand(Yoga::READY_COMMAND, game.getReady());
        return true;
    }
    return false;
}

} // namespace

void MiniGamePlayer::turn(MiniGame& game, Tovan2::GameNode& root, int ms)
{
    if (Tovan2::GameNode* button = shownPageButton(game))
    {
        // With turns of 32 ms, 15 of them make 480 and the page stays; the 16th makes 512 and the
        // button is clicked.
        m_readMs += ms;
        if (m_readMs < READ_MS)
            return;
        // Cleared whether or not the click is taken, so a page that ignored it is read for the
        // full time again before the next try. Only a taken click counts as answered.
        m_readMs = 0;
        if (click(root, *button))
            ++m_answered;
        return;
    }
    // Time gathered on a page that vanished unanswered must not shorten the reading of the next
    // one.
    m_readMs = 0;
    if (game.isTutorialMode() || m_playsToWin)
        tutorialMove(game);
}

Tovan2::GameNode* MiniGamePlayer::shownPageButton(MiniGame& game)
{
    Tovan2::GameNode* resident = game.getResident();
    Tovan2::GameNode* ok = shownNamed(resident, "ok", game);
    // "yes" is searched for only when no "ok" shows anywhere below the resident.
    return ok ? ok : shownNamed(resident, "yes", game);
}

bool MiniGamePlayer::click(Tovan2::GameNode& root, Tovan2::GameNode& node)
{
    Tovan2::Point_t<float> at = node.getScreenPoint();
    // A picture is drawn from its top-left corner.
    if (const auto* picture = dynamic_cast<const Tovan2::Sprite*>(&node))
        at = Tovan2::Point_t<float>(at.x + picture->getWidth() * 0.5f, at.y + picture->getHeight() * 0.5f);
    sendMouse(root, Mouse::Move, at);
    // The result is that of the press alone; the release follows even when the press was not
    // taken, so no listener is left with the button down.
    const bool taken = sendMouse(root, Mouse::LeftDown, at);
    sendMouse(root, Mouse::LeftUp, at);
    return taken;
}

bool MiniGamePlayer::tutorialMove(MiniGame& game)
{
    // The first cast that succeeds decides, so a class derived from another one listed here would
    // have to be tested before it. A new kind of minigame needs its own branch, or it ends at the
    // false below and is never played.
    if (auto* bandage = dynamic_cast<Bandaid*>(&game))
        return bandaidMove(*bandage);
    if (auto* pressure = dynamic_cast<BloodPressure*>(&game))
        return bloodPressureMove(*pressure);
    if (auto* chart = dynamic_cast<Chart*>(&game))
        return chartMove(*chart);
    if (auto* germs = dynamic_cast<GermMatch*>(&game))
        return germMatchMove(*germs);
    if (auto* laser = dynamic_cast<Laser*>(&game))
        return laserMove(*laser);
    if (auto* removal = dynamic_cast<Removal*>(&game))
        return removalMove(*removal);
    if (auto* spots = dynamic_cast<SoreSpot*>(&game))
        return soreSpotMove(*spots);
    if (auto* sound = dynamic_cast<UltraSound*>(&game))
        return ultraSoundMove(*sound);
    if (auto* xray = dynamic_cast<XRay*>(&game))
        return xRayMove(*xray);
    if (auto* yoga = dynamic_cast<Yoga*>(&game))
        return yogaMove(*yoga);
    return false;
}

} // namespace datacheck
