#pragma once
// The data check's player of a minigame, one turn a frame: a page of the resident (a tutorial page,
// the level hint) is read for a moment and then answered by a click on its button, sent through
// the input routing as the window's mouse is; while the first-play tutorial waits on the player,
// the move it asks for is made; in the play itself nothing is done, so that each minigame runs
// on to its time limit and everything it does on the way is met. A player that plays to win makes
// the same moves in the play itself, as long as the minigame offers one.
class MiniGame;

namespace Tovan2
{
class GameNode;
}

namespace datacheck
{

class MiniGamePlayer
{
public:
    // How long a page shows before its button is clicked.
    static constexpr int READ_MS = 500;

    explicit MiniGamePlayer(bool playsToWin = false) : m_playsToWin(playsToWin) {}

    // One frame's turn in the game; input goes to the nodes below the root.
    void turn(MiniGame& game, Tovan2::GameNode& root, int ms);
    // The pages answered so far.
    int answered() const { return m_answered; }

private:
    // The button of the page on show, "ok" or else "yes"; null when none shows.
    static Tovan2::GameNode* shownPageButton(MiniGame& game);
    // A press and release at the node's middle on the screen; whether the press was taken.
    static bool click(Tovan2::GameNode& root, Tovan2::GameNode& node);
    // The move the running tutorial waits for; false when there was none to make.
    static bool tutorialMove(MiniGame& game);

    bool m_playsToWin;
    int m_readMs = 0;
    int m_answered = 0;
};

} // namespace datacheck
