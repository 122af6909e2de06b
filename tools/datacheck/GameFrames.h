#pragma once
// The started game's own frames, stepped by the data check: each frame is one pass of the game's
// task manager (scenes and their transitions, input, the node tree with every scene, dialog, level
// and character "onTick", the Lua tasks, the animations, drawing by the null renderer, sound, the
// purge) with a fixed step, so every run plays the same and no frame waits for the clock. The game
// gets a window that is there and in front, as a player's is: the game scene opens its menu and
// pauses the shift while its window is not active. Clicks go in as the window sends them, through
// the message bus, and reach the nodes in the next frame.
#include <cstdint>

class CareApp;
class CareLevel;

namespace Tovan2
{
class GameNode;
class Scene;
} // namespace Tovan2

namespace datacheck
{

class GameFrames
{
public:
    // Game time a frame moves the game on by.
    static constexpr int FRAME_MS = 32;

    explicit GameFrames(CareApp& game);
    GameFrames(const GameFrames&) = delete;
    GameFrames& operator=(const GameFrames&) = delete;

    // Whether the game can run frames: it has a task manager and a scene manager.
    bool canRun() const;
    // One frame; false, and nothing run, when the game cannot run frames, has stopped, or a
    // termination signal asked the check to end.
    bool step();
    // Frames for at least that much game time; false when one could not run.
    bool run(int ms);
    // The frames run so far.
    int64_t frames() const { return m_frames; }

    // A press and release of the left button at the node's middle, or at a point of the view.
    void click(Tovan2::GameNode& node);
    void clickAt(float x, float y);
    // The mouse moved there.
    void pointAt(float x, float y);

    // A key pressed and let go as the window sends it: down, the character it types, up.
    void key(int engineKey);
    // A character typed, as the window sends text.
    void type(int code);
    // The character the window sends when the key is pressed (Enter 13, Escape 27, space 32); 0
    // when it sends none.
    static int typedCharacter(int engineKey);

    // The scene the game shows, when no transition runs; null otherwise.
    Tovan2::Scene* settledScene() const;
    // The application's current level when it is a shift's.
    CareLevel* shift() const;

    CareApp& game() const { return m_game; }

private:
    class FrontWindow;

    void mouse(int32_t id, float x, float y);
    void send(int32_t id, int code, int engineKey);

    CareApp& m_game;
    // The window the frames gave the game; null when it had its own.
    FrontWindow* m_window = nullptr;
    int64_t m_frames = 0;
};

} // namespace datacheck
