#pragma once
// The shift always ends. Once its clock has run out it never waits on nothing: when for a while of
// game time no patient or nurse has moved or changed state, no patient is being treated, no
// minigame is open and no story plays, the patients still in the ward leave with one line naming
// what held each of them, and the shift ends when they have gone (those who cannot even walk out
// are taken out after another such while). A player in a minigame, or whose nurse is working, is
// never cut short. A played shift (one whose timeline brings patients) whose description kept no
// room for its patients or no hero cannot begin: it ends on its first frame with one line and the game goes
// back to the room selection.
#include <string>
#include <vector>

class CareLevel;

class ShiftEnd
{
public:
    // Game time with nothing going on after which the patients are sent home.
    static constexpr int kStillMs = 30000;

    explicit ShiftEnd(CareLevel& level) : m_level(level) {}

    // Once the ward is built: whether the shift can begin at all.
    void checkCanBegin();
    // Once a frame.
    void update(int ms);
    // Game time of the current stillness after the clock ran out.
    int getStillMs() const { return m_stillMs; }

private:
    // Whether anything went on this frame: a move, a new state, a treatment, a minigame, a story.
    bool somethingGoesOn();
    void sendHome();
    void takeOut();

    CareLevel& m_level;
    // Why the shift cannot begin; empty when it can.
    std::string m_cannotBegin;
    bool m_ended = false;
    int m_stillMs = 0;
    // The patients have been sent home once.
    bool m_sentHome = false;
    // Positions and states of the characters as of the last frame, reused.
    std::vector<float> m_last;
    std::vector<float> m_now;
};
