#pragma once
// Where the game's view lies inside a full-screen mode of another size: shown 1:1 and centred
// when the mode is about the game's size, otherwise scaled (keeping the game's aspect unless both
// are plain 4:3-like shapes) and centred, with black bars over the rest.
namespace Tovan2
{

struct LetterboxD3D
{
    // Game units from the back buffer's top-left corner to the game's origin.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // Game units per back-buffer pixel.
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // The game's view of gameWidth × gameHeight in a mode of modeWidth × modeHeight. A size
    // with a side of 0 or less gives no letterbox.
    static LetterboxD3D compute(int modeWidth, int modeHeight, int gameWidth, int gameHeight);
};

// A bar in back-buffer pixels: left and top inside, right and bottom outside.
struct LetterboxBar
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The bars that cover a back buffer of width × height outside the view: full-height columns on
// both sides, then rows above and below between them. Empty bars are left out. The count.
int computeLetterboxBars(const LetterboxD3D& box, int width, int height, LetterboxBar bars[4]);

} // namespace Tovan2
