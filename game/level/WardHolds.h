#pragma once
// The ledger of the holds that scripts take on the ward: the ward's minigame pause, the level's
// pause, a suspended level and story mode. The game's own holds have owners that give them back (a
// minigame its ward pause, the pause menu and a hint the level's pause, the shop the ward it left);
// a script's hold is kept here with the stamp of the script call it was taken in and crossed off by
// the script's own give-back. Each waits on what is open in its first moment (a dialog, balloon,
// shop or minigame, ShiftWaits.h; a story's next balloon takes over from the last), else it is
// bare. The shift's referee runs the ledger once a frame, suspended or not, and gives back with one
// line each a hold whose call failed (iScriptErrorHook), a hold that waited on what is open once
// nothing has been open for OWNER_GONE_MS, and a bare hold once UNANSWERED_MS of
// frame time have passed since its first take, whatever else is open. A bare hold given back and
// taken again within UNANSWERED_MS keeps its first take (and, once told, goes again without a second
// line); one taken again later counts from its new take. Time a player's own wait is open (a
// minigame, the pause menu, a card of the course) does not count: nothing is given back for its age
// then. A player reading a card, a hint or a tutorial page is never cut short: those own their holds,
// and a hold that waits on what is open holds until it closes (or the player leaves the shift).
#include "game/level/Level.h"

#include <cstdint>
#include <string>
#include <vector>

class CareLevel;

class WardHolds
{
public:
    // Frame time a script's hold with no owner may stand, from its first take.
    static constexpr int UNANSWERED_MS = 60000;
    // Frame time after its take in which a hold finds its owner (a balloon fading in).
    static constexpr int OWNER_FOUND_MS = 1000;
    // Frame time an owned hold outlives what it waited for (a card making way for the next).
    static constexpr int OWNER_GONE_MS = 1000;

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
    // Every hold kept is released at once, with no line of its own; the names of those released,
    // comma separated (empty for none).
    std::string releaseAll();
    // The script holds kept, of the kind.
    int count(Level::HoldKind kind) const;

private:
    struct Hold
    {
        Level::HoldKind kind;
        uint64_t stamp;
        bool failed;
        // Ledger time of its first take.
        int64_t firstTakeMs;
        // Ledger time it was taken at (this time).
        int64_t takenMs;
        // Something was open in its first moment: it waits on what is open.
        bool owned;
        // Frame time nothing has been open.
        int ownerGoneMs;
        // Its age's line was written for an earlier take.
        bool told;
    };
    // A bare hold given back, by the script or for its age: its first take is kept for a while, and
    // whether its line was written.
    struct GivenBack
    {
        Level::HoldKind kind;
        int64_t firstTakeMs;
        int64_t givenBackMs;
        bool told;
    };

    uint64_t currentStamp() const;
    void apply(Level::HoldKind kind);
    void release(Level::HoldKind kind);

    CareLevel& m_level;
    std::vector<Hold> m_holds;
    std::vector<GivenBack> m_givenBack;
    // Frame time the ledger has run, a player's own wait left out.
    int64_t m_nowMs = 0;
};
