#pragma once
// The ledger of the holds that scripts take on the ward: the ward's minigame pause, the level's
// pause, a suspended level and story mode. The game's own holds have owners that give them back (a
// minigame its ward pause, the pause menu and a hint the level's pause, the shop the ward it left);
// a script's hold is kept here with the stamp of the script call it was taken in and crossed off by
// the script's own give-back. The shift's referee runs it once a frame, suspended or not, and gives
// back, with one line each, a hold whose call failed (iScriptErrorHook) and a hold kept for
// UNANSWERED_MS of frame time while nothing on screen answers a player's click (no dialog, balloon
// or minigame shown): a player reading a card, a hint or a tutorial page is never cut short.
#include "game/level/Level.h"

#include <cstdint>
#include <vector>

class CareLevel;

class WardHolds
{
public:
    // Frame time a script's hold may stand with nothing on screen to click.
    static constexpr int UNANSWERED_MS = 60000;

    explicit WardHolds(CareLevel& level) : m_level(level) {}
    WardHolds(const WardHolds&) = delete;
    WardHolds& operator=(const WardHolds&) = delete;

    // A script takes the hold: it is applied and kept under the current call's stamp. A suspended
    // level is one hold however often a script suspends it.
    void take(Level::HoldKind kind);
    // A script gives the hold back: its newest kept hold of the kind is crossed off and released (a
    // script giving back more than it took releases as the level always did).
    void giveBack(Level::HoldKind kind);
    // Holds taken at a stamp not below the failed call's are marked, released on the next frame.
    void onScriptCallFailed(uint64_t callBegan);
    // Once a frame from the referee.
    void frame(int ms);
    // The script holds kept, of the kind.
    int count(Level::HoldKind kind) const;

private:
    struct Hold
    {
        Level::HoldKind kind;
        uint64_t stamp;
        bool failed;
        // Frame time it has stood with nothing on screen to click.
        int unansweredMs;
    };

    uint64_t currentStamp() const;
    void apply(Level::HoldKind kind);
    void release(Level::HoldKind kind);
    // A shown dialog of the current scene, a shown balloon or shop under the level, or an open minigame.
    bool somethingAnswersAClick();

    CareLevel& m_level;
    std::vector<Hold> m_holds;
};
