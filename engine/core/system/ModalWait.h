#pragma once
// A wait the engine itself makes for the player (a message box, an assertion's report): the
// program stands still by design. The time budget of a call into the scripts does not count it:
// the budget forgives the time around a wait that ended (LuaCallBudget).
#include <cstdint>

namespace Tovan2
{

class ModalWait
{
public:
    ModalWait();
    // The wait has ended.
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

    // How many modal waits have ended since the program began; any thread.
    static uint64_t endedCount();
    // How many modal waits are open now; any thread.
    static int openCount();
};

} // namespace Tovan2
