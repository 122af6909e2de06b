#pragma once
// What the trophies ask of the layers above the progress: the node popups slide in on, whether
// every station of the current room is taken, and the sparkle effect of the trophy room. The game
// installs the implementation (findService<iTrophyServices>()); without one no popup is shown, the
// stations count as not all taken and nothing sparkles.
namespace Tovan2
{
class GameNode;
class Sprite;
} // namespace Tovan2

class iTrophyServices
{
public:
    virtual ~iTrophyServices() = default;

    // The application's game tree; null when there is none.
    virtual Tovan2::GameNode* getPopupParent() = 0;
    // Whether every station of the current room is occupied; false without a level.
    virtual bool areAllStationsFilled() = 0;
    // Sparkle particles over the sprite's image area.
    virtual void addSparkles(Tovan2::Sprite* sprite) = 0;
};
