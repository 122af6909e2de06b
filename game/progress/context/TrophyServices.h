#pragma once
// What the trophies ask of the layers above the progress: the node popups slide in on and whether
// every station of the current room is taken. The game installs the implementation
// (findService<iTrophyServices>()); without one no popup is shown and the stations count as not
// all taken.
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
};
