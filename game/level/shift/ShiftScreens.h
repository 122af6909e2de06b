#pragma once
// What the shift hands to the screens that follow it. The shell's dialogs and the shop implement
// these; the shift finds them by casting what the scene or the object factory made, so a screen
// that is missing or of another kind is simply skipped.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"

#include <string>

// The results of a finished shift, as the results card shows them.
struct ShiftResult
{
    int score = 0;
    bool newHighScore = false;
    int patients = 0;
    int targetScore = 0;
    int expertScore = 0;
    // The resident's "characterKind"; empty without a resident.
    std::string residentKind;
    // 0 (best) to 6.
    int minigameGrade = 0;
    // Whether a minigame came to its end in the shift: the grade is shown only then.
    bool miniGamePlayed = false;
};

// The shift's results card ("DIALOG_SHIFTEND").
class iShiftEndDialog
{
public:
    virtual ~iShiftEndDialog() = default;
    virtual void setResults(const ShiftResult& result) = 0;
};

// The notice of a newly unlocked feature ("DIALOG_UNLOCKED"): it is given the feature's entry of
// the level's "introductions"; its continue calls the level's "onLevelEndContinue".
class iUnlockNotice
{
public:
    virtual ~iUnlockNotice() = default;
    virtual void setUnlock(const Tovan2::LuaVar& introduction) = 0;
};

// The upgrade shop the ward gives way to between shifts (made by the object factory as
// "ShopLevel" and set up from the level's description).
class iShopScreen
{
public:
    virtual ~iShopScreen() = default;
    // The command its done button sends ("map" leads back to the room selection).
    virtual void setDoneCommand(const std::string& command) = 0;
};

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

// Builds the shop screen from the level's description; the shop's own layer installs it. Without
// one the shift leads to no shop (the ward is still left).
class iShopBuilder
{
public:
    virtual ~iShopBuilder() = default;
    // The shop screen for the description (it should also be an iShopScreen); null when it cannot
    // be made.
    virtual Tovan2::SmartPtr<Tovan2::GameNode> buildShop(const Tovan2::LuaVar& levelDescription) = 0;
};
