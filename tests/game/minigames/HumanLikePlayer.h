#pragma once
// A human-like player of the minigames for the difficulty report: it makes the quick players' moves,
// but each only after a reaction delay, the pointer's travel at a hand's speed and, where a game asks
// the eye to search or compare, a little looking; now and then it makes the mistake the game punishes
// (a wrong germ, bucket, box or search click, a shaky stroke, a drag into a maze wall, an aim beside
// the point), or loses the time of a wasted try where the game has no punishment. It plans a move,
// waits its time on the game's stepped clock, then makes it.
#include "tests/game/minigames/bandaid/BandaidPlayer.h"
#include "tests/game/minigames/bloodpressure/BloodPressurePlayer.h"
#include "tests/game/minigames/chart/ChartPlayer.h"
#include "tests/game/minigames/germmatch/GermMatchPlayer.h"
#include "tests/game/minigames/laser/LaserPlayer.h"
#include "tests/game/minigames/placehair/PlaceHairPlayer.h"
#include "tests/game/minigames/removal/RemovalPlayer.h"
#include "tests/game/minigames/sorespot/SoreSpotPlayer.h"
#include "tests/game/minigames/ultrasound/UltraSoundPlayer.h"
#include "tests/game/minigames/xray/XRayPlayer.h"
#include "tests/game/minigames/yoga/YogaPlayer.h"

#include "engine/core/containers/Random.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace humanlike
{

using Point = Tovan2::Point_t<float>;

// How a casual player's hand and eye go, in ms and screen pixels.
struct Pace
{
    static constexpr float REACTION_MIN_MS = 600.0f;
    static constexpr float REACTION_MAX_MS = 1000.0f;
    // The pointer's speed to a target, and along a line the player must follow.
    static constexpr float POINTER_PX_PER_MS = 0.8f;
    static constexpr float TRACE_PX_PER_MS = 0.3f;
    // Clicks again at the same place (the pump, one limb's turns).
    static constexpr float REPEAT_MS = 250.0f;
    // The share of actions that go wrong.
    static constexpr float MISTAKE_RATE = 0.06f;
    // The spread of a click round the point aimed at.
    static constexpr float AIM_SPREAD_PX = 4.0f;
};

// The player's hand: its pointer, its dice and the move it is waiting to make.
struct Hand
{
    explicit Hand(uint64_t seed) : dice(seed) {}

    float reaction() { return dice.nextFloat(Pace::REACTION_MIN_MS, Pace::REACTION_MAX_MS); }
    float travelTo(const Point& to) const { return distance(pointer, to) / Pace::POINTER_PX_PER_MS; }
    bool slips() { return dice.nextFloat(0.0f, 1.0f) < Pace::MISTAKE_RATE; }
    Point aimed(const Point& at)
    {
        return Point(at.x + dice.nextFloat(-Pace::AIM_SPREAD_PX, Pace::AIM_SPREAD_PX),
                     at.y + dice.nextFloat(-Pace::AIM_SPREAD_PX, Pace::AIM_SPREAD_PX));
    }
    static float distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    Tovan2::Rand dice;
    Point pointer{512.0f, 384.0f};
    // The planned move: when it is made (-1: none planned), whether it goes wrong, where it ends.
    float waitMs = -1.0f;
    bool mistake = false;
    Point target;
    int last = -1;
};

inline float pathLength(const std::vector<Point>& points)
{
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        length += Hand::distance(points[i - 1], points[i]);
    return length;
}

// ---- per game: plan (the ms until the move, -1 when there is nothing to do yet) and act ----

inline float plan(Bandaid& game, Hand& hand)
{
    Tovan2::Sprite* piece = game.getHeldPiece() ? game.getHeldPiece() : bandaidtest::topPiece(game);
    Tovan2::Sprite* scratch = bandaidtest::scratchFor(game, piece);
    if (!piece || !scratch)
        return -1.0f;
    hand.target = scratch->getScreenPoint();
    // Finding the scratch the piece fits is the looking; a wrong try costs another.
    const float look = hand.reaction();
    const float move = hand.travelTo(piece->getScreenPoint()) +
                       Hand::distance(piece->getScreenPoint(), hand.target) / Pace::POINTER_PX_PER_MS;
    return hand.reaction() + look + move + (hand.slips() ? hand.reaction() + move : 0.0f);
}
inline void act(Bandaid& game, Hand&)
{
    bandaidtest::playMove(game);
}

inline float plan(BloodPressure& game, Hand& hand)
{
    if (game.isPumping() && game.getPump() && game.getPump()->isEnabled())
    {
        hand.target = BloodPressure::screenCentre(game.getPump());
        const bool again = hand.last == 0;
        hand.last = 0;
        hand.mistake = false;
        return again ? Pace::REPEAT_MS : hand.reaction() + hand.travelTo(hand.target);
    }
    hand.last = 1;
    // A reading is known once the needle has gone past it.
    int passed = 0;
    for (int j = 0; j < game.getReadingCount(); ++j)
        if (game.getTargetAngle(j) >= game.getNeedleAngle())
            ++passed;
    if (passed <= game.answeredCount())
        return -1.0f;
    for (int j = 0; j < game.getReadingCount(); ++j)
    {
        Tovan2::Button* box = game.getCheckbox(game.getTargetCheck(j));
        if (game.getTargetAngle(j) < game.getNeedleAngle() || !box || !box->isEnabled())
            continue;
        hand.target = BloodPressure::screenCentre(box);
        hand.mistake = hand.slips();
        return hand.reaction() + hand.travelTo(hand.target);
    }
    return -1.0f;
}
inline void act(BloodPressure& game, Hand& hand)
{
    if (hand.last == 0)
    {
        game.pump();
        return;
    }
    // The box next to the one meant, when the hand slips.
    for (int sector = 0; hand.mistake && sector < 32; ++sector)
        if (Tovan2::Button* box = game.getCheckbox(sector))
        {
            const Point at = BloodPressure::screenCentre(box);
            if (game.boxAt(at.x, at.y) == box && Hand::distance(at, hand.target) > 1.0f)
            {
                game.check(box);
                return;
            }
        }
    for (int j = 0; j < game.getReadingCount(); ++j)
        if (Tovan2::Button* box = game.getCheckbox(game.getTargetCheck(j)))
        {
            const Point at = BloodPressure::screenCentre(box);
            if (Hand::distance(at, hand.target) < 1.0f && game.boxAt(at.x, at.y) == box)
                game.check(box);
        }
}

inline float plan(Chart& game, Hand& hand)
{
    Tovan2::Sprite* bucket = game.getBucket(game.highestOpenBucket());
    if (!bucket)
        return -1.0f;
    hand.target = bucket->getScreenPoint();
    hand.mistake = hand.slips();
    // Comparing the curves' peaks.
    return 2.0f * hand.reaction() + hand.travelTo(hand.target);
}
inline void act(Chart& game, Hand& hand)
{
    const int right = game.highestOpenBucket();
    for (int i = 0; hand.mistake && i < game.getBucketCount(); ++i)
        if (Tovan2::Sprite* bucket = game.getBucket(i); bucket && i != right)
        {
            const Point at = bucket->getScreenPoint();
            if (game.hoverAt(at.x, at.y, false))
            {
                game.pickHovered(at.x, at.y);
                return;
            }
        }
    charttest::playMove(game);
}

inline float plan(GermMatch& game, Hand& hand)
{
    const int bad = germmatchtest::firstBadGerm(game);
    if (bad < 0)
        return -1.0f;
    hand.target = game.getBadGerm(bad)->getScreenPoint();
    hand.mistake = hand.slips() && game.getGoodGermCount() > 0;
    // Looking the germs over: longer with more of them and more features they share.
    const float search = 60.0f * static_cast<float>(game.getGoodGermCount()) *
                         (1.0f + 0.5f * static_cast<float>(game.getNumMatchingFeatures()));
    return hand.reaction() + search + hand.travelTo(hand.target);
}
inline void act(GermMatch& game, Hand& hand)
{
    if (hand.mistake)
    {
        const int i =
            static_cast<int>(hand.dice.nextFloat(0.0f, static_cast<float>(game.getGoodGermCount()) - 0.01f));
        if (SpriteExt* good = game.getGoodGerm(i))
        {
            const Point at = good->getScreenPoint();
            game.clickAt(at.x, at.y);
            return;
        }
    }
    if (const int bad = germmatchtest::firstBadGerm(game); bad >= 0)
    {
        const Point at = game.getBadGerm(bad)->getScreenPoint();
        game.clickAt(at.x, at.y);
    }
}

// The part of the stroke still to burn, on the screen: after a slip a person goes on from where the
// burn stopped (the guide line shows it), not from the stroke's start, which the game refuses.
inline std::vector<Point> wayLeft(LaserStroke& stroke)
{
    if (stroke.getThreshold() >= 1.0f)
        return Laser::screenPath(stroke);
    const Tovan2::Polygon& path = stroke.getPath();
    std::vector<Point> way;
    for (int i = 0; i + 1 < path.getVertexCount(); ++i)
    {
        const Point a(path.getVertex(i).x, path.getVertex(i).y);
        const Point b(path.getVertex(i + 1).x, path.getVertex(i + 1).y);
        const int steps = std::max(1, static_cast<int>(std::ceil(Hand::distance(a, b))));
        for (int k = 0; way.empty() && k <= steps; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const Point p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            float order = 1.0f;
            if (stroke.orderAt(p, order) && order <= stroke.getThreshold())
                way.push_back(stroke.GameNode::localToGlobal(p.x, p.y));
        }
        if (!way.empty())
            way.push_back(stroke.GameNode::localToGlobal(b.x, b.y));
    }
    return way;
}

inline float plan(Laser& game, Hand& hand)
{
    LaserStroke* stroke = game.currentStroke();
    if (!stroke)
        return -1.0f;
    const std::vector<Point> path = wayLeft(*stroke);
    if (path.empty())
        return -1.0f;
    hand.target = path.back();
    hand.mistake = hand.slips();
    return hand.reaction() + hand.travelTo(path.front()) + pathLength(path) / Pace::TRACE_PX_PER_MS;
}
inline void act(Laser& game, Hand& hand)
{
    LaserStroke* stroke = game.currentStroke();
    if (!stroke)
        return;
    std::vector<Point> path = wayLeft(*stroke);
    // A shaky hand leaves the line in the stroke's middle.
    if (hand.mistake)
        for (size_t i = path.size() / 3; i < 2 * path.size() / 3; ++i)
            path[i].y += 24.0f;
    lasertest::dragThrough(game, path);
}

inline float plan(PlaceHair& game, Hand& hand)
{
    Point at;
    if (!placehairtest::nextClick(game, at))
        return -1.0f;
    hand.target = hand.aimed(at);
    return hand.reaction() + hand.travelTo(hand.target);
}
inline void act(PlaceHair& game, Hand& hand)
{
    game.clickAt(hand.target.x, hand.target.y);
}

inline float plan(Removal& game, Hand& hand)
{
    Object* marble = game.getMarble();
    if (!marble || game.getRewards() >= game.getGoal())
        return -1.0f;
    if (!game.isDragging())
    {
        if (marble->getScaleX() != 1.0f)
            return -1.0f;
        hand.target = marble->getScreenPoint();
        hand.last = -1;
        return hand.reaction() + hand.travelTo(hand.target);
    }
    // Whether the hand drifts into a wall on its way to the next gate.
    if (hand.last != game.getRewards())
    {
        hand.last = game.getRewards();
        hand.mistake = hand.slips();
    }
    const std::vector<Point> way = game.wayToNextGate();
    if (way.size() < 2)
        return 0.0f;
    hand.target = way[1];
    return Hand::distance(way[0], way[1]) / Pace::TRACE_PX_PER_MS;
}
inline void dragTo(Removal& game, const Point& at)
{
    const Tovan2::MouseMessageData move(Tovan2::PointF(at.x, at.y), Tovan2::MouseMessageData::ButtonLeft,
                                        false);
    game.onMouseMove(&move);
}
// The hand drifting sideways off the way until the marble meets a wall; false when none is near.
inline bool driftIntoWall(Removal& game)
{
    const std::vector<Point> way = game.wayToNextGate();
    const float length = way.size() < 2 ? 0.0f : Hand::distance(way[0], way[1]);
    if (!(length > 0.0f))
        return false;
    const Point side((way[0].y - way[1].y) / length, (way[1].x - way[0].x) / length);
    for (float off = 2.0f; off <= 60.0f; off += 2.0f)
        for (const float sign : {1.0f, -1.0f})
        {
            dragTo(game, Point(way[0].x + sign * side.x * off, way[0].y + sign * side.y * off));
            if (game.valueUnderMarble() < game.currentBand().lo)
                return true;
        }
    dragTo(game, way[0]);
    return false;
}
inline void act(Removal& game, Hand& hand)
{
    if (game.isDragging() && hand.mistake && driftIntoWall(game))
    {
        hand.mistake = false;
        return;
    }
    removaltest::playMove(game);
}

inline float plan(SoreSpot& game, Hand& hand)
{
    const int spot = sorespottest::firstHiddenSpot(game);
    if (spot < 0)
        return -1.0f;
    hand.target = game.spotScreenPoint(spot);
    hand.mistake = hand.slips();
    // Sweeping the lens over the body until the spot shows: longer with a smaller lens.
    const float lens = std::max(game.getMagnifyRadius(), 10.0f);
    const float sweep = 1500.0f * (40.0f / lens) * (40.0f / lens) * hand.dice.nextFloat(0.5f, 1.5f);
    return hand.reaction() + sweep + hand.travelTo(hand.target);
}
inline void act(SoreSpot& game, Hand& hand)
{
    // A click where something seemed to show.
    if (hand.mistake)
    {
        game.moveLensTo(hand.target.x + 70.0f, hand.target.y + 50.0f);
        game.searchAt(hand.target.x + 70.0f, hand.target.y + 50.0f);
        return;
    }
    game.moveLensTo(hand.target.x, hand.target.y);
    game.searchAt(hand.target.x, hand.target.y);
}

// The probe follows the baby: the player looks where it is, then moves there at a hand's speed.
inline float plan(UltraSound& game, Hand& hand)
{
    hand.target = game.pointerForBaby();
    return hand.reaction();
}
inline void act(UltraSound&, Hand&) {}
inline void glide(UltraSound& game, Hand& hand, int ms)
{
    const float left = Hand::distance(hand.pointer, hand.target);
    const float step = Pace::POINTER_PX_PER_MS * static_cast<float>(ms);
    if (left > 0.0f)
    {
        const float part = std::min(1.0f, step / left);
        hand.pointer = Point(hand.pointer.x + (hand.target.x - hand.pointer.x) * part,
                             hand.pointer.y + (hand.target.y - hand.pointer.y) * part);
    }
    game.moveTo(hand.pointer.x, hand.pointer.y);
}

inline float plan(XRay& game, Hand& hand)
{
    if (game.getHeld())
        return -1.0f;
    const XRay::Move move = game.nextMove();
    if (!move.piece)
        return -1.0f;
    hand.target = move.to;
    // Seeing where the piece belongs; a wrong try costs another look and drag.
    const float drag = Hand::distance(move.from, move.to) / Pace::POINTER_PX_PER_MS;
    const float once = hand.reaction() + hand.reaction() + hand.travelTo(move.from) + drag;
    return once + (hand.slips() ? hand.reaction() + 2.0f * drag : 0.0f);
}
inline void act(XRay& game, Hand&)
{
    xraytest::playMove(game);
}

inline float plan(Yoga& game, Hand& hand)
{
    if (!game.isInputOn())
        return -1.0f;
    const int limb = yogatest::firstLimbOff(game);
    if (limb >= 0)
    {
        hand.target = game.clickPointOf(limb);
        // The pose is compared with the guide once a round; the same limb's turns come quickly.
        const float look = hand.last < 0 ? 300.0f * static_cast<float>(game.getChanged().size()) : 0.0f;
        const bool again = hand.last == limb;
        hand.last = limb;
        const float click = again ? Pace::REPEAT_MS : hand.reaction() + hand.travelTo(hand.target);
        // A turn too many goes round the limb's positions once more.
        return look + click + (hand.slips() ? 4.0f * Pace::REPEAT_MS : 0.0f);
    }
    if (!game.getReady() || !game.getReady()->isEnabled())
        return -1.0f;
    hand.target = game.getReady()->getScreenPoint();
    hand.last = -1;
    return hand.reaction() + hand.travelTo(hand.target);
}
inline void act(Yoga& game, Hand&)
{
    yogatest::playMove(game);
}

inline void glide(Tovan2::GameNode&, Hand&, int) {}

// One frame of the player: the planned move made when its time has come, the next one planned.
template <class Game> void playFrame(Game& game, Hand& hand, int ms)
{
    glide(game, hand, ms);
    if (!game.isActive())
        return;
    if (hand.waitMs < 0.0f)
        hand.waitMs = plan(game, hand);
    if (hand.waitMs < 0.0f)
        return;
    hand.waitMs -= static_cast<float>(ms);
    if (hand.waitMs > 0.0f)
        return;
    act(game, hand);
    if (!std::is_same_v<Game, UltraSound>)
        hand.pointer = hand.target;
    hand.waitMs = -1.0f;
}

} // namespace humanlike
