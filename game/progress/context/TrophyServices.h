#pragma once
// What the trophies ask of the layers above the progress: the node popups slide in on, whether
// every station of the current room is taken and the shift's own tallies of its check-out. The game
// installs the implementation (findService<iTrophyServices>()); without one no popup is shown, the
// stations count as not all taken and the tallies are 0.
namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class iTrophyServices
{
public:
    virtual ~iTrophyServices() = default;

    // The application's game tree; null when there is none.
    virtual Tovan2::GameNode* getPopupParent() = 0;
    // Whether every station of the current room is occupied; false without a level.
    virtual bool areAllStationsFilled() = 0;
    // The shift's patients counted as paid in golden health, and its run of patients counted as
    // paid with nobody lost in between; 0 without a shift.
    virtual int getShiftGoldenPatients() = 0;
    virtual int getShiftCheckoutRun() = 0;
};
