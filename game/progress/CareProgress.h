#pragma once
// What the patients' care asks of the current player's progress: hints seen, presents handed,
// the hero's waits at empty stations, and the trophy checks those counts feed.
// The player profile answers through this service; without one installed there is no current
// player and nothing is counted.
#include <string>

class iCareProgress
{
public:
    virtual ~iCareProgress() = default;

    // Whether the hint is in neither the never-show nor the don't-show list of the current player.
    virtual bool canShowHint(int hintId) = 0;
    // Adds the hint to the current player's never-show list, once.
    virtual void setNeverShowHint(int hintId) = 0;
    // One more present of the id; then the presents trophy is checked with the new total.
    virtual void addPresent(const std::string& presentId) = 0;
    // One more patient healed in the current player's lifetime record; then its trophy is checked.
    virtual void addPatientHealed() = 0;
    // One more wait of the hero at an empty treatment station; then its trophy is checked.
    virtual void addHeroWait() = 0;
    // The trophy of the level's condition, awarded when the condition holds.
    virtual void checkLevelConditionTrophy() = 0;
};
