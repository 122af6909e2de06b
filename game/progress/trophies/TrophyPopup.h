#pragma once
// The bar that slides in below the top bar of the screen when a trophy is won, with the trophy's icon and
// a line of text. Popups that come while others still run wait for them: each popup's animation
// group is attached to the end of the newest running one.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/sprite/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class AnimTree;
class GameNode;
class ModifierGroup;
} // namespace Tovan2

class TrophyPopup
{
public:
    static constexpr int SLIDE_MS = 800;
    static constexpr int STAY_MS = 2000;
    static constexpr float BAR_X = 1024.0f;
    static constexpr float BAR_Y = 100.0f;
    static constexpr float SHOWN_X = 50.0f;
    // Below the ward's top bar (82 pixels with its shade), whose hearts, score bar and clock the
    // player keeps watching while the popup stays.
    static constexpr float SHOWN_Y = 86.0f;

    // Makes the bar ("POPUP_BAR" of the section "trophy"); it is attached to no node yet.
    TrophyPopup();
    ~TrophyPopup();
    TrophyPopup(const TrophyPopup&) = delete;
    TrophyPopup& operator=(const TrophyPopup&) = delete;

    // Builds the popup of the trophy id in the variant on the parent and starts it in the tree,
    // or queues it behind the newest popup still running. Nothing without a parent or tree.
    void show(const std::string& id, int variant, Tovan2::GameNode* parent, Tovan2::AnimTree* tree);

    Tovan2::Sprite* getBar() const { return m_bar.get(); }
    // The animation groups of popups still running (as of the last show), oldest first.
    const std::vector<std::shared_ptr<Tovan2::ModifierGroup>>& getGroups() const { return m_groups; }

private:
    Tovan2::SmartPtr<Tovan2::Sprite> m_bar;
    std::vector<std::shared_ptr<Tovan2::ModifierGroup>> m_groups;
};
