#pragma once
// The one referee of the shift: once a frame, where the tick task runs the frame referee
// (FrameReferee.h), it runs what must hold whatever the scripts do. A level script's "onTick"
// replaces only the level's own frame (CareLevel::tick), a minigame's only the minigame's;
// cancelling animations reaches none of this.
// It runs every watched node's refereed frame (each open minigame's guard), then the current shift's
// (CareLevel::refereeFrame: its clock and course, the patients' pass, the shift's end and the holds
// of the ward). The level context owns it; the game application installs it as the frame referee
// and under its own type, where minigames find it to be watched, and as the hook of failed script
// calls, which tells the shift's holds (WardHolds.h).
#include "engine/app/tasks/FrameReferee.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/ScriptErrorHook.h"

#include <cstdint>
#include <vector>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class iCurrentLevel;

// A node the referee runs once a frame while it is watched.
class iRefereed
{
public:
    virtual ~iRefereed() = default;
    // The node's rules for the frame; false once nothing is left to referee (it is then let go).
    virtual bool refereeFrame(int ms) = 0;
};

class ShiftReferee : public Tovan2::iFrameReferee, public Tovan2::iScriptErrorHook
{
public:
    explicit ShiftReferee(iCurrentLevel& levels) : m_levels(levels) {}
    ShiftReferee(const ShiftReferee&) = delete;
    ShiftReferee& operator=(const ShiftReferee&) = delete;

    // The installed referee; null when none is.
    static ShiftReferee* find();

    // The node (an iRefereed) is refereed from the next frame on until it goes or says it is done;
    // watching it twice changes nothing.
    void watch(Tovan2::GameNode* node);
    bool isWatching(const Tovan2::GameNode* node) const;

    void refereeFrame(int32_t ms) override;
    // A failed script call: the current shift's holds taken in it are given back on its next frame.
    void onScriptCallFailed(uint64_t callBegan) override;

private:
    iCurrentLevel& m_levels;
    std::vector<Tovan2::WeakRef<Tovan2::GameNode>> m_watched;
};
