/*
 * Builds one board from a seeded generator and answers the rules about it without keeping any
 * state between calls. makeBoard draws the shuffle, the chain and the jitters from the one
 * generator, so a changed, added or reordered draw gives a different board for the same seed. The
 * chain is first a list of cells, and only when it is complete does giveShapes derive pictures and
 * turns from neighbouring cells. Fitting a piece works the other way round, turning picture and
 * rotation back into a set of open sides to compare.
 */
#include "game/minigames/bandaid/BandaidLayout.h"

#include "engine/core/containers/Random.h"

#include <array>
#include <cmath>
#include <utility>

std::string BandaidLayout::checkPieces(int32_t numPieces, int32_t spotCount)
{
    // With the 5 × 6 grid the accepted counts are 2 to 30, both ends included.
    if (numPieces < MIN_PIECES || numPieces > GRID_CELLS)
        return "\"numPieces\" is " + std::to_string(numPieces) + ", not within " +
               std::to_string(MIN_PIECES) + " … " + std::to_string(GRID_CELLS);
    if (spotCount < 1)
        return "the layout has no \"SPOT1\" to pile the pieces on";
    return {};
}

std::string BandaidLayout::checkGoal(int32_t numPieces, int32_t level)
{
    // Levels count from 0, so level 2 needs three rewards and therefore at least three pieces.
    if (numPieces < level + 1)
        return "\"numPieces\" " + std::to_string(numPieces) + " cannot pay the " + std::to_string(level + 1) +
               " rewards of level " + std::to_string(level + 1);
    return {};
}

std::string BandaidLayout::checkAcceptRadius(float acceptRadius)
{
    // The finite test comes along because NaN compares false with everything and would slip past
    // "<= 0" alone.
    if (!std::isfinite(acceptRadius) || acceptRadius <= 0.0f)
        return "\"acceptRadius\" is " + std::to_string(acceptRadius) + ", not a positive distance";
    return {};
}

BandaidBoard BandaidLayout::makeBoard(Tovan2::Rand& random, int32_t numPieces, int32_t spotCount)
{
    BandaidBoard board;
    board.piles = makePiles(shuffledOrder(random, numPieces), spotCount);
    board.chain = layChain(random, numPieces);
    board.jitters.reserve(static_cast<size_t>(numPieces));
    // One jitter per piece, at the piece's own index and not at its place in a pile.
    for (int32_t i = 0; i < numPieces; ++i)
        board.jitters.push_back(drawJitter(random));
    return board;
}

int32_t BandaidLayout::drawn(Tovan2::Rand& random, int32_t count)
{
    // Draws from a range 10000 times as wide and divides it down: for a count of 5, a draw of
    // 37214 gives 3. The product must fit in 32 bits, so count may not exceed 214748.
    return random.nextInt(0, count * 10000) / 10000;
}

std::vector<int32_t> BandaidLayout::shuffledOrder(Tovan2::Rand& random, int32_t count)
{
    std::vector<int32_t> order;
    for (int32_t i = 0; i < count; ++i)
        order.push_back(i);
    // Swaps from the back, each place with one at or before it. The bound i + 1 lets a piece stay
    // where it is. A count of 0 or 1 draws nothing.
    for (int32_t i = count - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(drawn(random, i + 1))]);
    return order;
}

std::vector<std::vector<int32_t>> BandaidLayout::makePiles(const std::vector<int32_t>& order,
                                                           int32_t spotCount)
{
    std::vector<std::vector<int32_t>> piles(static_cast<size_t>(spotCount > 0 ? spotCount : 0));
    // Leaves before the modulo below, which would divide by zero without spots.
    if (piles.empty())
        return piles;
    // Seven pieces on three spots give piles of 0, 3, 6 and 1, 4 and 2, 5, each in shuffled order.
    // The last one pushed lies on top.
    for (int32_t piece : order)
        piles[static_cast<size_t>(piece % spotCount)].push_back(piece);
    return piles;
}

std::vector<BandaidElement> BandaidLayout::layChain(Tovan2::Rand& random, int32_t numPieces)
{
    // A walk over more cells than the grid has could never finish, and chain[0] below needs at
    // least one element.
    if (numPieces < 1 || numPieces > GRID_CELLS)
        return {};
    std::vector<BandaidElement> chain(static_cast<size_t>(numPieces));
    for (int32_t attempt = 0; attempt < MAX_ATTEMPTS; ++attempt)
    {
        // Cleared for each attempt, so cells of an abandoned walk are free again. Its entries in
        // the chain are overwritten or replaced by the snake.
        std::array<std::array<bool, GRID_ROWS>, GRID_COLUMNS> taken{};
        int32_t column = drawn(random, GRID_COLUMNS);
        int32_t row = drawn(random, GRID_ROWS);
        taken[static_cast<size_t>(column)][static_cast<size_t>(row)] = true;
        chain[0].column = column;
        chain[0].row = row;
        bool complete = true;
        for (int32_t i = 1; i < numPieces && complete; ++i)
        {
            std::array<bool, 4> tried{};
            bool placed = false;
            // A direction may be drawn several times. The walk stands still while tries fail, so a
            // blocked direction stays blocked, and once all four have been tried the cell is a
            // dead end.
            for (int32_t tries = 0; tries < MAX_TRIES && !placed; ++tries)
            {
                const int32_t direction = drawn(random, 4);
                tried[static_cast<size_t>(direction)] = true;
                const int32_t nextColumn = column + stepX(direction);
                const int32_t nextRow = row + stepY(direction);
                if (nextColumn >= 0 && nextColumn < GRID_COLUMNS && nextRow >= 0 && nextRow < GRID_ROWS &&
                    !taken[static_cast<size_t>(nextColumn)][static_cast<size_t>(nextRow)])
                {
                    column = nextColumn;
                    row = nextRow;
                    taken[static_cast<size_t>(column)][static_cast<size_t>(row)] = true;
                    chain[static_cast<size_t>(i)].column = column;
                    chain[static_cast<size_t>(i)].row = row;
                    placed = true;
                }
                else if (tried[0] && tried[1] && tried[2] && tried[3])
                {
                    break;
                }
            }
            // A piece without a place ends the inner loop and leads to the next attempt.
            complete = placed;
        }
        if (complete)
        {
            // Shapes wait for the whole walk, since an element's picture depends on the step that
            // follows it.
            giveShapes(chain);
            return chain;
        }
    }
    chain = snakeChain(numPieces);
    giveShapes(chain);
    return chain;
}

BandaidJitter BandaidLayout::drawJitter(Tovan2::Rand& random)
{
    // Whole hundredths in −4.00 … 3.99.
    const int32_t a = random.nextInt(0, 8000000) / 10000;
    // The first draw goes to y and this second one to x. A quotient of 550 becomes 5.50 − 4 =
    // 1.50.
    const int32_t b = random.nextInt(0, 8000000) / 10000;
    BandaidJitter jitter;
    jitter.x = static_cast<float>(b) / 100.0f - 4.0f;
    jitter.y = static_cast<float>(a) / 100.0f - 4.0f;
    jitter.rotation = random.nextFloat(-MAX_TILT, MAX_TILT);
    return jitter;
}

BandaidElement BandaidLayout::shapeOf(int32_t incoming, int32_t outgoing, bool first, bool last)
{
    BandaidElement element;
    int32_t turn = 0;
    // The caps are tested first because the first element has no incoming step, only −1, which
    // must not reach the corner arithmetic.
    if (first)
    {
        element.frame = START_CAP;
        turn = outgoing;
    }
    else if (last)
    {
        element.frame = END_CAP;
        turn = incoming;
    }
    else if (incoming == outgoing)
    {
        element.frame = STRAIGHT;
        turn = outgoing;
    }
    else
    {
        // Directions count clockwise, so going up (0) and then right (1) is a clockwise corner,
        // and so is left (3) then up (0), thanks to the modulo. The turn follows the incoming
        // step, as an unturned corner is entered going up.
        element.frame = outgoing == (incoming + 1) % 4 ? CORNER_CLOCKWISE : CORNER_COUNTER_CLOCKWISE;
        turn = incoming;
    }
    element.rotation = static_cast<float>(turn) * QUARTER_TURN;
    return element;
}

int32_t BandaidLayout::stepX(int32_t direction)
{
    return direction == RIGHT ? 1 : direction == LEFT ? -1 : 0;
}

int32_t BandaidLayout::stepY(int32_t direction)
{
    return direction == DOWN ? 1 : direction == UP ? -1 : 0;
}

bool BandaidLayout::shapesMatch(int32_t heldFrame, float heldRotation, int32_t frame, float rotation)
{
    const int32_t heldTurns = quarterTurnsOf(heldRotation);
    const int32_t turns = quarterTurnsOf(rotation);
    if (heldTurns < 0 || turns < 0)
        return false;
    const int32_t heldSides = openSides(heldFrame, heldTurns);
    // An unknown frame has no sides, and the test against 0 keeps two unknown frames from matching
    // each other.
    return heldSides != 0 && heldSides == openSides(frame, turns);
}

int32_t BandaidLayout::openSides(int32_t frame, int32_t quarterTurns)
{
    // Unturned, a chain runs upwards: it comes in through the bottom edge and leaves by the top.
    int32_t sides = 0;
    switch (frame)
    {
    case START_CAP:
        sides = 1 << UP;
        break;
    case END_CAP:
        sides = 1 << DOWN;
        break;
    case CORNER_CLOCKWISE:
        sides = 1 << DOWN | 1 << RIGHT;
        break;
    case CORNER_COUNTER_CLOCKWISE:
        sides = 1 << DOWN | 1 << LEFT;
        break;
    case STRAIGHT:
        sides = 1 << DOWN | 1 << UP;
        break;
    default:
        return 0;
    }
    // Brings negative turns into 0 … 3 as well: −1 becomes 3.
    const int32_t turns = ((quarterTurns % 4) + 4) % 4;
    // Rotates the four side bits, those pushed past LEFT coming back in at UP. A clockwise corner
    // is 6 (RIGHT and DOWN); two turns make 24 | 1, masked to 9, which is UP and LEFT.
    return ((sides << turns) | (sides >> (4 - turns))) & 0xF;
}

int32_t BandaidLayout::quarterTurnsOf(float rotation)
{
    if (!std::isfinite(rotation))
        return -1;
    const float nearest = std::round(rotation / QUARTER_TURN);
    // A rotation of 1.65 lies 0.08 from one quarter turn and counts as 1, while 0.8 lies too far
    // from both neighbours and gives −1.
    if (std::fabs(rotation - nearest * QUARTER_TURN) >= MATCH_TOLERANCE)
        return -1;
    // fmod of a whole float is exact, so even a long-spun rotation keeps its quarter.
    const int32_t turns = static_cast<int32_t>(std::fmod(nearest, 4.0f));
    // fmod keeps the sign, so a quarter turn back arrives as −1 and becomes 3.
    return (turns + 4) % 4;
}

bool BandaidLayout::placementPays(int32_t placedCount, int32_t numPieces, int32_t level)
{
    // With 10 pieces at level 2 the 8th, 9th and 10th placements pay. tutorialStepForPlacement
    // uses the same limit counted before the placement, 7 here, so the two must change together.
    return placedCount > numPieces - level - 1;
}

int32_t BandaidLayout::tutorialStepForPlacement(int32_t placedBefore, int32_t numPieces, int32_t level)
{
    // The first paying placement leads to the page that ends the tutorial, even when it is also the
    // first: otherwise that page would never come and the tutorial could not end.
    if (placedBefore == numPieces - level - 1)
        return 4;
    if (placedBefore == 0)
        return 3;
    return -1;
}

std::vector<BandaidElement> BandaidLayout::snakeChain(int32_t numPieces)
{
    // Down the first column, up the second and so on: every cell once, each next to the one before.
    std::vector<BandaidElement> chain;
    for (int32_t column = 0; column < GRID_COLUMNS; ++column)
        for (int32_t step = 0; step < GRID_ROWS; ++step)
        {
            // Checked before each new cell, so a chain of 7 ends with column 1, row 5, right
            // beside the foot of column 0.
            if (static_cast<int32_t>(chain.size()) == numPieces)
                return chain;
            BandaidElement element;
            element.column = column;
            element.row = column % 2 == 0 ? step : GRID_ROWS - 1 - step;
            chain.push_back(element);
        }
    return chain;
}

void BandaidLayout::giveShapes(std::vector<BandaidElement>& chain)
{
    const int32_t count = static_cast<int32_t>(chain.size());
    // Relies on consecutive elements being grid neighbours: a column difference settles the
    // direction, and otherwise the rows do.
    auto directionBetween = [&chain](int32_t from)
    {
        const BandaidElement& a = chain[static_cast<size_t>(from)];
        const BandaidElement& b = chain[static_cast<size_t>(from + 1)];
        if (b.column > a.column)
            return RIGHT;
        if (b.column < a.column)
            return LEFT;
        return b.row > a.row ? DOWN : UP;
    };
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t incoming = i > 0 ? directionBetween(i - 1) : -1;
        // The last element has no step out and repeats its incoming one, though shapeOf reads only
        // the incoming step for an end cap.
        const int32_t outgoing = i + 1 < count ? directionBetween(i) : incoming;
        const BandaidElement shape = shapeOf(incoming, outgoing, i == 0, i == count - 1);
        chain[static_cast<size_t>(i)].frame = shape.frame;
        chain[static_cast<size_t>(i)].rotation = shape.rotation;
    }
}
