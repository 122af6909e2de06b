#pragma once
// The current player's profile as the level and the care ask for it: the application installs one
// under iPlayerQueries and iCareProgress, and it answers from the player manager's current
// CarePlayer; without a current profile every answer is the neutral one.
#include "game/progress/CareProgress.h"
#include "game/progress/PlayerQueries.h"

class PlayerProgress : public iPlayerQueries, public iCareProgress
{
public:
    // iPlayerQueries; without a current profile: no upgrade bought, room and shift -1 (not set),
    // the new profile's difficulty and an empty level name.
    bool hasCurrentPlayer() const override;
    int upgradeLevel(const std::string& name, int room) override;
    int getShiftId() const override;
    int getDifficulty() const override;
    int getRoomId() const override;
    std::string getLevelName() const override;

    // iCareProgress; without a current profile every hint may show and nothing is counted.
    bool canShowHint(int hintId) override;
    void setNeverShowHint(int hintId) override;
    void addPresent(const std::string& presentId) override;
    void addHeroWait() override;
    void addPatientHealed() override;
    void checkLevelConditionTrophy() override;
};
