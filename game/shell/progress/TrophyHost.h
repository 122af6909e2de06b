#pragma once
// What the trophies ask of the game above the player's progress: the application's game tree for
// their popups and the shift's level for whether every station is taken and for its check-out's
// tallies.
#include "game/progress/context/TrophyServices.h"

class CareApp;

class TrophyHost : public iTrophyServices
{
public:
    explicit TrophyHost(CareApp& app) : m_app(app) {}

    Tovan2::GameNode* getPopupParent() override;
    bool areAllStationsFilled() override;
    int getShiftGoldenPatients() override;
    int getShiftCheckoutRun() override;

private:
    CareApp& m_app;
};
