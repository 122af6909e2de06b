/*
 * Checks the board maker of the bandaid minigame: the chain of scratches on the grid, the piles
 * and small offsets of the loose pieces, and the rules that say which piece fits where and which
 * placements pay. The parameterized board tests build a whole board from a seed and hold it to
 * rules reckoned afresh here, while the later tests call the single layout functions with small
 * inputs worked out by hand. Directions double as counts of clockwise quarter turns from up, which
 * is why one helper turns both into rotations. Each test seeds its own generator, so a failure can
 * be repeated from its seed.
 */
#include "game/minigames/bandaid/BandaidLayout.h"

#include "engine/core/containers/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using L = BandaidLayout;

// The step from one cell to its neighbour, or −1 when they are not neighbours.
int directionBetween(const BandaidElement& from, const BandaidElement& to)
{
    // Rows grow downwards, so a step from row 3 to row 2 in the same column is UP. The same cell,
    // a diagonal and a jump of two cells all fall through to −1.
    const int dx = to.column - from.column;
    const int dy = to.row - from.row;
    if (dx == 0 && dy == -1)
        return L::UP;
    if (dx == 1 && dy == 0)
        return L::RIGHT;
    if (dx == 0 && dy == 1)
        return L::DOWN;
    if (dx == -1 && dy == 0)
        return L::LEFT;
    return -1;
}

// The corner's frame as the game has always reckoned it: 2 + t with t = outgoing / 2, turned into
// 1 − t when coming in rightwards or downwards.
int cornerFrame(int incoming, int outgoing)
{
    // Integer division puts UP and RIGHT at 0 and DOWN and LEFT at 1. Going RIGHT then DOWN gives
    // t = 1, turned to 0, so frame 2; going UP then LEFT gives t = 1, left as it is, so frame 3.
    // The result means something only for a real corner, so callers must sort out caps and
    // straights first.
    int t = outgoing / 2;
    if (incoming == 1 || incoming == 2)
        t = 1 - t;
    return 2 + t;
}

// Takes a direction or a plain count of quarter turns; counts above 3 are not wrapped, which the
// match cases use to get a rotation of more than a whole turn.
float turn(int direction)
{
    return static_cast<float>(direction) * L::QUARTER_TURN;
}

struct BoardCase
{
    uint64_t seed;
    int numPieces;
    int spots;
};

// GoogleTest needs names that are unique and made of letters, digits and underscores;
// BoardCase{42, 3, 2} becomes "seed42_pieces3_spots2". Two cases with the same three numbers would
// clash.
std::string boardCaseName(const ::testing::TestParamInfo<BoardCase>& info)
{
    return "seed" + std::to_string(info.param.seed) + "_pieces" + std::to_string(info.param.numPieces) +
           "_spots" + std::to_string(info.param.spots);
}

class BandaidBoardTest : public ::testing::TestWithParam<BoardCase>
{
protected:
    // Starts a new generator from the case's seed at every call, so calling it twice in one test
    // must give equal boards.
    BandaidBoard make() const
    {
        Tovan2::Random random(GetParam().seed);
        return L::makeBoard(random, GetParam().numPieces, GetParam().spots);
    }
};

TEST_P(BandaidBoardTest, ChainWalksThroughDistinctNeighbouringCellsOfTheGrid)
{
    const BandaidBoard board = make();
    ASSERT_EQ(static_cast<int>(board.chain.size()), GetParam().numPieces);
    std::set<std::pair<int, int>> cells;
    for (size_t i = 0; i < board.chain.size(); ++i)
    {
        const BandaidElement& element = board.chain[i];
        EXPECT_GE(element.column, 0);
        EXPECT_LT(element.column, L::GRID_COLUMNS);
        EXPECT_GE(element.row, 0);
        EXPECT_LT(element.row, L::GRID_ROWS);
        // The insertion reports false when the cell is already in the set, which is how a chain
        // crossing itself shows up.
        EXPECT_TRUE(cells.insert({element.column, element.row}).second)
            << "element " << i << " reuses a cell";
        if (i > 0)
        {
            EXPECT_NE(directionBetween(board.chain[i - 1], element), -1)
                << "element " << i << " is not adjacent";
        }
    }
}

TEST_P(BandaidBoardTest, EachElementHasTheShapeAndTurnOfItsSteps)
{
    const BandaidBoard board = make();
    // Needs a chain that is not empty, since the subtraction is unsigned. The smallest case has
    // two pieces, so the first and the last element are never the same one.
    const size_t last = board.chain.size() - 1;
    for (size_t i = 0; i <= last; ++i)
    {
        const BandaidElement& element = board.chain[i];
        // The steps are worked out again from the cells alone, so the frames and rotations stored
        // in the board are checked against something independent of them. −1 marks the missing
        // step before the first and after the last element.
        const int incoming = i > 0 ? directionBetween(board.chain[i - 1], element) : -1;
        const int outgoing = i < last ? directionBetween(element, board.chain[i + 1]) : -1;
        SCOPED_TRACE("element " + std::to_string(i));
        if (i == 0)
        {
            EXPECT_EQ(element.frame, L::START_CAP);
            // The start cap has no step leading in, so it can only be turned by the step leading
            // out; the end cap is the mirror case. A corner has both and is turned by the step
            // leading in, with its frame telling which way it bends.
            EXPECT_FLOAT_EQ(element.rotation, turn(outgoing));
        }
        else if (i == last)
        {
            EXPECT_EQ(element.frame, L::END_CAP);
            EXPECT_FLOAT_EQ(element.rotation, turn(incoming));
        }
        else if (incoming == outgoing)
        {
            EXPECT_EQ(element.frame, L::STRAIGHT);
            EXPECT_FLOAT_EQ(element.rotation, turn(outgoing));
        }
        else
        {
            EXPECT_EQ(element.frame, cornerFrame(incoming, outgoing));
            EXPECT_FLOAT_EQ(element.rotation, turn(incoming));
        }
    }
}

TEST_P(BandaidBoardTest, PieceKLiesOnSpotKModSpotsExactlyOnce)
{
    const BandaidBoard board = make();
    // Every spot has a pile even when there are fewer pieces than spots: two pieces on three spots
    // leave the third pile empty.
    ASSERT_EQ(static_cast<int>(board.piles.size()), GetParam().spots);
    std::vector<int> seen(static_cast<size_t>(GetParam().numPieces), 0);
    for (size_t spot = 0; spot < board.piles.size(); ++spot)
        for (int piece : board.piles[spot])
        {
            // These two must stop the test rather than just note the failure, because the piece
            // number is used as an index just below.
            ASSERT_GE(piece, 0);
            ASSERT_LT(piece, GetParam().numPieces);
            EXPECT_EQ(static_cast<size_t>(piece % GetParam().spots), spot);
            ++seen[static_cast<size_t>(piece)];
        }
    // A piece left out of the piles counts 0 here and one put down twice counts 2, so both
    // mistakes fail.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int count) { return count == 1; }));
}

TEST_P(BandaidBoardTest, PiecesLieWithinFourUnitsAndTiltLessThanAMatchAllows)
{
    const BandaidBoard board = make();
    ASSERT_EQ(static_cast<int>(board.jitters.size()), GetParam().numPieces);
    for (size_t i = 0; i < board.jitters.size(); ++i)
    {
        const BandaidJitter& jitter = board.jitters[i];
        for (float offset : {jitter.x, jitter.y})
        {
            EXPECT_GE(offset, -4.0f);
            // Offsets come in steps of a hundredth from −4.00 to 3.99, so adding 4 and multiplying
            // by 100 must give nearly a whole number: −1.25 becomes 275. The small allowances
            // cover float rounding only.
            EXPECT_LE(offset, 3.99f + 1e-4f);
            const float hundredths = (offset + 4.0f) * 100.0f;
            EXPECT_NEAR(hundredths, std::round(hundredths), 1e-2f);
        }
        EXPECT_GE(jitter.rotation, -L::MAX_TILT);
        EXPECT_LT(jitter.rotation, L::MAX_TILT);
        // The tilted piece still fits its own scratch.
        const BandaidElement& element = board.chain[i];
        // Ties the tilt to the tolerance of the match: if MAX_TILT were raised past what
        // shapesMatch forgives, a piece could be refused by the very scratch it was cut for.
        EXPECT_TRUE(L::shapesMatch(element.frame, element.rotation + jitter.rotation, element.frame,
                                   element.rotation));
    }
}

TEST_P(BandaidBoardTest, PiecesFitOnlyScratchesThatLookTheSame)
{
    const BandaidBoard board = make();
    // Turns a rotation back into its count of quarter turns. Rounding is needed because the
    // quotient of two floats may land just below the whole number. It is applied to the chain's
    // own rotations, which carry no tilt.
    auto turns = [](const BandaidElement& e)
    { return static_cast<int>(std::lround(e.rotation / L::QUARTER_TURN)); };
    for (size_t piece = 0; piece < board.chain.size(); ++piece)
        for (size_t scratch = 0; scratch < board.chain.size(); ++scratch)
        {
            const BandaidElement& held = board.chain[piece];
            const BandaidElement& target = board.chain[scratch];
            // Two elements look the same when their cells are open on the same sides, even if
            // their frames differ. The player cannot tell such pieces apart, so either must be
            // accepted on either scratch; the piece is tried with its tilt, as it would be held.
            const bool sameLook =
                L::openSides(held.frame, turns(held)) == L::openSides(target.frame, turns(target));
            EXPECT_EQ(L::shapesMatch(held.frame, held.rotation + board.jitters[piece].rotation, target.frame,
                                     target.rotation),
                      sameLook)
                << "piece " << piece << " on scratch " << scratch;
        }
}

TEST_P(BandaidBoardTest, SameSeedGivesTheSameBoard)
{
    const BandaidBoard first = make();
    const BandaidBoard second = make();
    ASSERT_EQ(first.chain.size(), second.chain.size());
    for (size_t i = 0; i < first.chain.size(); ++i)
    {
        // Exact comparison is right even for the floats, since the same seed runs the same
        // arithmetic in the same order.
        EXPECT_EQ(first.chain[i].column, second.chain[i].column);
        EXPECT_EQ(first.chain[i].row, second.chain[i].row);
        EXPECT_EQ(first.chain[i].frame, second.chain[i].frame);
        EXPECT_EQ(first.jitters[i].x, second.jitters[i].x);
        EXPECT_EQ(first.jitters[i].rotation, second.jitters[i].rotation);
    }
    EXPECT_EQ(first.piles, second.piles);
}

// Among the cases are fewer pieces than spots, a single spot, seed 0, and 30 pieces, the largest
// number checkPieces is seen to accept below.
INSTANTIATE_TEST_SUITE_P(Seeds, BandaidBoardTest,
                         ::testing::Values(BoardCase{1, 2, 1}, BoardCase{7, 2, 3}, BoardCase{42, 3, 2},
                                           BoardCase{3, 4, 3}, BoardCase{11, 5, 3}, BoardCase{99, 6, 2},
                                           BoardCase{12345, 7, 3}, BoardCase{2024, 8, 4}, BoardCase{5, 10, 3},
                                           BoardCase{77, 12, 5}, BoardCase{8, 15, 3}, BoardCase{31337, 20, 6},
                                           BoardCase{6, 30, 3}, BoardCase{0, 30, 1}),
                         boardCaseName);

TEST(BandaidLayoutTest, TwoPiecesAreTwoCapsInNeighbouringCellsTurnedAlike)
{
    for (uint64_t seed = 1; seed <= 50; ++seed)
    {
        Tovan2::Random random(seed);
        const std::vector<BandaidElement> chain = L::layChain(random, 2);
        ASSERT_EQ(chain.size(), 2u);
        EXPECT_EQ(chain[0].frame, L::START_CAP);
        EXPECT_EQ(chain[1].frame, L::END_CAP);
        EXPECT_NE(directionBetween(chain[0], chain[1]), -1);
        // There is only one step between two cells. It leads out of the start cap and into the end
        // cap, so both take their turn from it.
        EXPECT_FLOAT_EQ(chain[1].rotation, chain[0].rotation);
    }
}

TEST(BandaidLayoutTest, SeedsGiveDifferentChains)
{
    std::set<std::vector<std::pair<int, int>>> chains;
    for (uint64_t seed = 1; seed <= 20; ++seed)
    {
        Tovan2::Random random(seed);
        std::vector<std::pair<int, int>> cells;
        for (const BandaidElement& element : L::layChain(random, 6))
            cells.push_back({element.column, element.row});
        chains.insert(cells);
    }
    // Two seeds may happen to walk the same cells, so a few repeats are allowed: at least 16 of
    // the 20 chains must differ.
    EXPECT_GT(chains.size(), 15u);
}

TEST(BandaidLayoutTest, ThreeSpotsAndSevenPiecesPileZeroThreeAndSixOnTheFirst)
{
    for (uint64_t seed : {1u, 2u, 3u})
    {
        Tovan2::Random random(seed);
        std::vector<std::vector<int32_t>> piles = L::makePiles(L::shuffledOrder(random, 7), 3);
        ASSERT_EQ(piles.size(), 3u);
        // Which pieces share a pile is fixed by their numbers, but their order in it follows the
        // shuffle, so the pile is sorted before comparing.
        std::sort(piles[0].begin(), piles[0].end());
        EXPECT_EQ(piles[0], (std::vector<int32_t>{0, 3, 6}));
    }
}

TEST(BandaidLayoutTest, PilesStackInTheShuffledOrder)
{
    // Dealt in the given order with two spots, 4, 0 and 2 are even and go to the first pile, while
    // 1 and 3 go to the second. Within a pile the pieces keep the order in which they were dealt.
    const std::vector<std::vector<int32_t>> piles = L::makePiles({4, 1, 0, 3, 2}, 2);
    EXPECT_EQ(piles, (std::vector<std::vector<int32_t>>{{4, 0, 2}, {1, 3}}));
}

TEST(BandaidLayoutTest, ShuffleIsASeededPermutationThatMovesPieces)
{
    int reordered = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed)
    {
        Tovan2::Random random(seed);
        std::vector<int32_t> order = L::shuffledOrder(random, 8);
        std::vector<int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
        if (order != sorted)
            ++reordered;
    }
    // A fair shuffle may leave the order untouched now and then, so one seed out of ten is allowed
    // to do so.
    EXPECT_GE(reordered, 9);
}

TEST(BandaidLayoutTest, DrawnStaysWithinItsRange)
{
    Tovan2::Random random(17);
    std::set<int32_t> values;
    for (int i = 0; i < 400; ++i)
    {
        const int32_t value = L::drawn(random, 4);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 4);
        values.insert(value);
    }
    // The upper bound is exclusive, so only 0 to 3 can come. With 400 draws all four values are
    // bound to turn up in practice, and the fixed seed keeps the result the same on every run.
    EXPECT_EQ(values.size(), 4u);
}

// One call of shapeOf and its expected result; turn is a count of quarter turns, not a rotation.
struct ShapeCase
{
    int incoming;
    int outgoing;
    bool first;
    bool last;
    int frame;
    int turn;
};

class BandaidShapeTest : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(BandaidShapeTest, StepsGiveTheShapeTable)
{
    const ShapeCase& c = GetParam();
    const BandaidElement element = L::shapeOf(c.incoming, c.outgoing, c.first, c.last);
    EXPECT_EQ(element.frame, c.frame);
    EXPECT_FLOAT_EQ(element.rotation, turn(c.turn));
}

// The eight corner rows are all the pairs of steps at right angles. A corner is clockwise when the
// way out is the next direction after the way in, wrapping from LEFT to UP, and each is turned by
// its way in. The start row passes −1 because nothing leads in, and the end row repeats its
// incoming step as the outgoing one.
INSTANTIATE_TEST_SUITE_P(
    Turns, BandaidShapeTest,
    ::testing::Values(ShapeCase{-1, L::RIGHT, true, false, L::START_CAP, L::RIGHT},
                      ShapeCase{L::LEFT, L::LEFT, false, true, L::END_CAP, L::LEFT},
                      ShapeCase{L::DOWN, L::DOWN, false, false, L::STRAIGHT, L::DOWN},
                      ShapeCase{L::UP, L::RIGHT, false, false, L::CORNER_CLOCKWISE, L::UP},
                      ShapeCase{L::RIGHT, L::DOWN, false, false, L::CORNER_CLOCKWISE, L::RIGHT},
                      ShapeCase{L::DOWN, L::LEFT, false, false, L::CORNER_CLOCKWISE, L::DOWN},
                      ShapeCase{L::LEFT, L::UP, false, false, L::CORNER_CLOCKWISE, L::LEFT},
                      ShapeCase{L::UP, L::LEFT, false, false, L::CORNER_COUNTER_CLOCKWISE, L::UP},
                      ShapeCase{L::LEFT, L::DOWN, false, false, L::CORNER_COUNTER_CLOCKWISE, L::LEFT},
                      ShapeCase{L::DOWN, L::RIGHT, false, false, L::CORNER_COUNTER_CLOCKWISE, L::DOWN},
                      ShapeCase{L::RIGHT, L::UP, false, false, L::CORNER_COUNTER_CLOCKWISE, L::RIGHT}));

struct MatchCase
{
    const char* name;
    int heldFrame;
    float heldRotation;
    int frame;
    float rotation;
    bool matches;
};

class BandaidMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(BandaidMatchTest, PieceFitsScratch)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(L::shapesMatch(c.heldFrame, c.heldRotation, c.frame, c.rotation), c.matches) << c.name;
}

// The tolerance of 0.2 is itself outside: 0.199 fits and 0.2 does not. A straight looks the same
// after a half turn. A clockwise corner turned once and an unturned counter-clockwise one both
// open down and left, so they match, but with the turns swapped they open on different sides. Six
// quarter turns equal two. Frame 7 is no known shape and does not match even itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandaidMatchTest,
    ::testing::Values(
        MatchCase{"same", L::STRAIGHT, turn(1), L::STRAIGHT, turn(1), true},
        MatchCase{"tilted", L::CORNER_CLOCKWISE, turn(2) - 0.09f, L::CORNER_CLOCKWISE, turn(2), true},
        MatchCase{"just inside", L::END_CAP, 0.199f, L::END_CAP, 0.0f, true},
        MatchCase{"at the tolerance", L::END_CAP, 0.2f, L::END_CAP, 0.0f, false},
        MatchCase{"quarter turn", L::START_CAP, turn(1), L::START_CAP, turn(2), false},
        MatchCase{"straight half turn", L::STRAIGHT, turn(2), L::STRAIGHT, turn(0), true},
        MatchCase{"straight quarter turn", L::STRAIGHT, turn(1), L::STRAIGHT, turn(0), false},
        MatchCase{"caps facing", L::START_CAP, turn(3), L::END_CAP, turn(1), true},
        MatchCase{"caps facing, tilted", L::END_CAP, turn(0) - 0.09f, L::START_CAP, turn(2), true},
        MatchCase{"caps alike", L::START_CAP, turn(1), L::END_CAP, turn(1), false},
        MatchCase{"corners a quarter apart", L::CORNER_CLOCKWISE, turn(1), L::CORNER_COUNTER_CLOCKWISE,
                  turn(0), true},
        MatchCase{"corners the other quarter", L::CORNER_CLOCKWISE, turn(0), L::CORNER_COUNTER_CLOCKWISE,
                  turn(1), false},
        MatchCase{"a whole turn on", L::CORNER_COUNTER_CLOCKWISE, turn(6), L::CORNER_COUNTER_CLOCKWISE,
                  turn(2), true},
        MatchCase{"between two turns", L::STRAIGHT, turn(1) * 0.5f, L::STRAIGHT, turn(0), false},
        MatchCase{"no shape", 7, turn(0), 7, turn(0), false},
        MatchCase{"other shape", L::CORNER_CLOCKWISE, turn(3), L::CORNER_COUNTER_CLOCKWISE, turn(3), false}));

// The sides a cell is left by, written out by hand for every shape and turn (U R D L, clockwise
// turns carry the unturned upward chain round).
struct LookCase
{
    // The sides are compared as plain strings, so every pair of sides must be spelled in one order
    // only, U before R before D before L.
    int frame;
    int turns;
    const char* sides;
};

// An unturned clockwise corner is entered going up, so it is open below, and left to the right:
// "RD". One quarter turn carries right to down and down to left, giving "DL". Caps are open on one
// side, the start cap where the chain leaves and the end cap where it came in.
constexpr LookCase kLooks[] = {
    {L::START_CAP, 0, "U"},
    {L::START_CAP, 1, "R"},
    {L::START_CAP, 2, "D"},
    {L::START_CAP, 3, "L"},
    {L::END_CAP, 0, "D"},
    {L::END_CAP, 1, "L"},
    {L::END_CAP, 2, "U"},
    {L::END_CAP, 3, "R"},
    {L::STRAIGHT, 0, "UD"},
    {L::STRAIGHT, 1, "RL"},
    {L::STRAIGHT, 2, "UD"},
    {L::STRAIGHT, 3, "RL"},
    {L::CORNER_CLOCKWISE, 0, "RD"},
    {L::CORNER_CLOCKWISE, 1, "DL"},
    {L::CORNER_CLOCKWISE, 2, "UL"},
    {L::CORNER_CLOCKWISE, 3, "UR"},
    {L::CORNER_COUNTER_CLOCKWISE, 0, "DL"},
    {L::CORNER_COUNTER_CLOCKWISE, 1, "UL"},
    {L::CORNER_COUNTER_CLOCKWISE, 2, "UR"},
    {L::CORNER_COUNTER_CLOCKWISE, 3, "RD"},
};

// Tries every one of the 20 looks on every other and on itself, three tilts each, which reaches
// pairs that the seeded boards may not happen to contain.
TEST(BandaidLayoutTest, EveryShapeAndTurnFitsExactlyTheScratchesThatLookTheSame)
{
    for (const LookCase& held : kLooks)
        for (const LookCase& target : kLooks)
        {
            const bool sameLook = std::string(held.sides) == target.sides;
            // Tilted a little either way, as pieces lie on the tray.
            for (float tilt : {-0.09f, 0.0f, 0.09f})
                EXPECT_EQ(
                    L::shapesMatch(held.frame, turn(held.turns) + tilt, target.frame, turn(target.turns)),
                    sameLook)
                    << "shape " << held.frame << " turned " << held.turns << " on shape " << target.frame
                    << " turned " << target.turns << " tilted " << tilt;
        }
}

TEST(BandaidLayoutTest, OnlyTheLastLevelPlusOnePlacementsPay)
{
    // With six pieces at level 2 the 4th, 5th and 6th pay.
    std::vector<int> paying;
    // Placements are counted from 1, so the last of six pieces is number 6, not 5.
    for (int placed = 1; placed <= 6; ++placed)
        if (L::placementPays(placed, 6, 2))
            paying.push_back(placed);
    EXPECT_EQ(paying, (std::vector<int>{4, 5, 6}));

    for (int numPieces = 2; numPieces <= 12; ++numPieces)
        for (int level = 0; level <= 4 && level < numPieces; ++level)
        {
            int count = 0;
            for (int placed = 1; placed <= numPieces; ++placed)
                count += L::placementPays(placed, numPieces, level) ? 1 : 0;
            EXPECT_EQ(count, level + 1) << numPieces << " pieces, level " << level;
            EXPECT_TRUE(L::placementPays(numPieces, numPieces, level));
        }
}

// placedBefore counts the pieces already down, so the placement asked about is number placedBefore
// + 1. A step of −1 means that the placement turns no page.
struct TutorialCase
{
    int placedBefore;
    int numPieces;
    int level;
    int step;
};

class BandaidTutorialStepTest : public ::testing::TestWithParam<TutorialCase>
{
};

TEST_P(BandaidTutorialStepTest, PlacementLeadsToItsPage)
{
    const TutorialCase& c = GetParam();
    EXPECT_EQ(L::tutorialStepForPlacement(c.placedBefore, c.numPieces, c.level), c.step);
}

// The first placement leads to page 3 and the one where paying begins to page 4. With six pieces
// at level 2 the fourth is the first to pay, so three pieces down gives 4 and two gives −1.
INSTANTIATE_TEST_SUITE_P(Cases, BandaidTutorialStepTest,
                         ::testing::Values(TutorialCase{0, 4, 0, 3}, TutorialCase{1, 4, 0, -1},
                                           TutorialCase{3, 4, 0, 4}, TutorialCase{2, 6, 2, -1},
                                           TutorialCase{3, 6, 2, 4}, TutorialCase{1, 2, 0, 4},
                                           // The first placement already pays: the closing page comes.
                                           TutorialCase{0, 3, 2, 4}));

struct CheckCase
{
    int numPieces;
    int spots;
    bool valid;
};

class BandaidCheckPiecesTest : public ::testing::TestWithParam<CheckCase>
{
};

// The check answers with an empty result when the numbers are fine, so emptiness stands for valid.
TEST_P(BandaidCheckPiecesTest, NumbersThatCannotMakeABoardAreRefused)
{
    const CheckCase& c = GetParam();
    EXPECT_EQ(L::checkPieces(c.numPieces, c.spots).empty(), c.valid);
}

// Two pieces are the least, one for each cap, and 30 pass where 31 do not. At least one spot is
// needed, as pieces are dealt by the remainder of a division by the number of spots.
INSTANTIATE_TEST_SUITE_P(Cases, BandaidCheckPiecesTest,
                         ::testing::Values(CheckCase{2, 1, true}, CheckCase{30, 3, true},
                                           CheckCase{1, 3, false}, CheckCase{0, 3, false},
                                           CheckCase{-4, 3, false}, CheckCase{31, 3, false},
                                           CheckCase{6, 0, false}));

// Level 2 pays for three placements, so three pieces are just enough and two are too few.
TEST(BandaidLayoutTest, GoalBeyondThePiecesIsRefused)
{
    EXPECT_TRUE(L::checkGoal(3, 2).empty());
    EXPECT_TRUE(L::checkGoal(30, 4).empty());
    EXPECT_FALSE(L::checkGoal(2, 2).empty());
    EXPECT_FALSE(L::checkGoal(4, 4).empty());
}

// NaN is worth its own case: every ordered comparison with it is false, so a test for zero or less
// alone would let it through. Infinity is positive and also needs its own refusal.
TEST(BandaidLayoutTest, AcceptRadiusMustBeAPositiveDistance)
{
    EXPECT_TRUE(L::checkAcceptRadius(30.0f).empty());
    for (float bad :
         {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(L::checkAcceptRadius(bad).empty()) << bad;
}

// Calls layChain directly, without checkPieces and its limit on the pieces. What is held here is
// that the chain has full length, that each step goes to a neighbour and that no cell is missed;
// the exact path of the fallback is left open.
TEST(BandaidLayoutTest, FullGridFallsBackToASnakeThroughEveryCell)
{
    Tovan2::Random random(3);
    const std::vector<BandaidElement> chain = L::layChain(random, L::GRID_CELLS);
    ASSERT_EQ(static_cast<int>(chain.size()), L::GRID_CELLS);
    std::set<std::pair<int, int>> cells;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        cells.insert({chain[i].column, chain[i].row});
        if (i > 0)
        {
            EXPECT_NE(directionBetween(chain[i - 1], chain[i]), -1);
        }
    }
    EXPECT_EQ(static_cast<int>(cells.size()), L::GRID_CELLS);
}

} // namespace
