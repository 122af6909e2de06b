#pragma once
// The bandage game's board as pure functions of the generator and the numbers of its description:
// the chain of scratches walked through a 5 × 6 grid over the knee with the shape and quarter turn
// of each element, the piles of pieces on the tray spots, the small shift and tilt of each piece,
// and the rules that decide which placements pay a reward and which piece fits which scratch. The
// dialog only turns these into sprites, so a seed gives the same board every time.
#include <cstdint>
#include <string>
#include <vector>

namespace Tovan2
{
class Rand;
}

// One element of the chain: its grid cell and its picture (frame = shape, rotation = turn).
struct BandaidElement
{
    int32_t column = 0;
    int32_t row = 0;
    int32_t frame = 0;
    float rotation = 0.0f;
};

// How far a piece lies off its spot's centre, and its tilt.
struct BandaidJitter
{
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
};

struct BandaidBoard
{
    std::vector<BandaidElement> chain;
    // Per spot, the pieces of its pile from the bottom to the top.
    std::vector<std::vector<int32_t>> piles;
    // Per piece, in piece order.
    std::vector<BandaidJitter> jitters;
};

class BandaidLayout
{
public:
    static constexpr int32_t GRID_COLUMNS = 5;
    static constexpr int32_t GRID_ROWS = 6;
    static constexpr int32_t GRID_CELLS = GRID_COLUMNS * GRID_ROWS;
    static constexpr int32_t MIN_PIECES = 2;
    // Farther than across the whole knee: a radius beyond it would lay a piece on any scratch.
    static constexpr float MAX_ACCEPT_RADIUS = 1000.0f;
    static constexpr int32_t MAX_ATTEMPTS = 1000;
    static constexpr int32_t MAX_TRIES = 1000;

    // Grid steps; rows grow downwards.
    static constexpr int32_t UP = 0;
    static constexpr int32_t RIGHT = 1;
    static constexpr int32_t DOWN = 2;
    static constexpr int32_t LEFT = 3;

    // Frames of the five shapes, the same in the pieces', scratches' and shadows' pictures.
    static constexpr int32_t START_CAP = 0;
    static constexpr int32_t END_CAP = 1;
    static constexpr int32_t CORNER_CLOCKWISE = 2;
    static constexpr int32_t CORNER_COUNTER_CLOCKWISE = 3;
    static constexpr int32_t STRAIGHT = 4;

    static constexpr float QUARTER_TURN = 1.5707964f;
    // Wider than a piece's tilt, narrower than a quarter turn.
    static constexpr float MATCH_TOLERANCE = 0.2f;
    static constexpr float MAX_TILT = 0.09f;

    // Why these numbers cannot make a board, or empty when they can: at least two pieces, no more
    // than the grid holds, and a spot to pile them on.
    static std::string checkPieces(int32_t numPieces, int32_t spotCount);
    // Why the goal of the level cannot be reached with so many pieces (each pays one reward at most).
    static std::string checkGoal(int32_t numPieces, int32_t level);
    // Why a piece could never be laid at this radius.
    static std::string checkAcceptRadius(float acceptRadius);

    // The whole board, drawing in this order: the piles' shuffle, the chain, the pieces' jitter.
    // The numbers must have passed checkPieces.
    static BandaidBoard makeBoard(Tovan2::Rand& random, int32_t numPieces, int32_t spotCount);

    // A uniform index in [0, count) the way the game draws small ranges.
    static int32_t drawn(Tovan2::Rand& random, int32_t count);
    // 0 … count − 1 in a seeded random order.
    static std::vector<int32_t> shuffledOrder(Tovan2::Rand& random, int32_t count);
    // Piece k goes onto spot k mod spotCount, in the given order, so the order only decides which
    // piece of a pile lies on top.
    static std::vector<std::vector<int32_t>> makePiles(const std::vector<int32_t>& order, int32_t spotCount);
    // A random walk through free neighbouring cells, tried again from a new start when it runs into
    // a dead end. Should every attempt fail, the chain follows a snake through the grid instead, so
    // that the board can always be completed.
    static std::vector<BandaidElement> layChain(Tovan2::Rand& random, int32_t numPieces);
    static BandaidJitter drawJitter(Tovan2::Rand& random);

    // The frame and turn of an element from the steps into and out of it (−1: none, at the caps).
    static BandaidElement shapeOf(int32_t incoming, int32_t outgoing, bool first, bool last);
    static int32_t stepX(int32_t direction);
    static int32_t stepY(int32_t direction);

    // A piece fits a scratch when it covers it as seen: both leave their cell by the same sides. So a
    // straight piece turned by a half turn fits, and so do a start cap and an end cap facing each
    // other's way, or a clockwise corner and the counter-clockwise one turned a quarter back.
    static bool shapesMatch(int32_t heldFrame, float heldRotation, int32_t frame, float rotation);
    // The sides (1 << UP, 1 << RIGHT, …) through which the chain leaves a cell of this shape turned
    // by this many quarter turns clockwise.
    static int32_t openSides(int32_t frame, int32_t quarterTurns);
    // The quarter turns 0 … 3 a rotation stands for, give or take a piece's tilt; −1 when it lies
    // between two.
    static int32_t quarterTurnsOf(float rotation);
    // Only the last level + 1 placements pay; placedCount counts this one.
    static bool placementPays(int32_t placedCount, int32_t numPieces, int32_t level);
    // The tutorial page a placement leads to (placedBefore: pieces laid before it): 4 at the first
    // paying one, else 3 at the first; −1 for none.
    static int32_t tutorialStepForPlacement(int32_t placedBefore, int32_t numPieces, int32_t level);

private:
    static std::vector<BandaidElement> snakeChain(int32_t numPieces);
    static void giveShapes(std::vector<BandaidElement>& chain);
};
