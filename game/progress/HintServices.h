#pragma once
// The hint manager as the ward uses it: bobbing arrows placed at nodes and hint balloons shown at
// objects. The game installs the implementation; without one, no hint or arrow is shown.
#include <functional>
#include <string>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

class iHintServices
{
public:
    virtual ~iHintServices() = default;

    // A hint arrow of the kind, with the name, under the parent at (x, y); the arrow, or null when
    // none is placed.
    virtual Tovan2::GameNode* placeArrow(int kind, const std::string& name, Tovan2::GameNode* parent, float x,
                                         float y) = 0;
    // Removes every hint arrow of the name (all arrows for an empty name), fading out when animated.
    virtual void removeArrows(const std::string& name, bool animated) = 0;
    // Whether an arrow of the name stands.
    virtual bool hasArrow(const std::string& name) const = 0;
    // Shows the hint at the node (its overhead point); onEnd runs when the hint goes away. False when
    // the hint is not shown (the player has seen it, or another hint is up).
    virtual bool showHintAt(int hintId, Tovan2::GameNode* node, std::function<void()> onEnd) = 0;
    // Shows the hint on its own; the hint dialog when it opens now, null when it is not shown (seen
    // already, hints off, unknown) or waits behind another hint.
    virtual Tovan2::GameNode* showHint(int hintId) = 0;
};
