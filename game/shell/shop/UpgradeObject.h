#pragma once
// One item of the upgrade shop: the sprites of its stages (stage 0 is a half-transparent copy of
// the first, the item not bought yet), the stage shown, and whether the next stage is previewed.
// Items of a group follow their leader: what the leader shows, its linked items show too.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"

#include <string>
#include <vector>

class SpriteExt;

class UpgradeObject
{
public:
    UpgradeObject() = default;
    UpgradeObject(const UpgradeObject&) = delete;
    UpgradeObject& operator=(const UpgradeObject&) = delete;
    ~UpgradeObject();

    // Appends a stage; the first one appended names the item.
    void addStage(SpriteExt* sprite);
    // Shows the stage (none when it does not exist) and hides the others; a leader's group follows.
    void setLevel(int index);
    // While on, the next stage is shown instead of the current one; a leader's group follows.
    void setHighlighted(bool on);
    // Stores the next level in the current player's profile and shows it; the group stores and
    // shows the same level under each of its names.
    void upgrade();

    // The displayed stage's arrow and recommendation points in the shop layer; (0, 0) when the
    // displayed stage does not exist.
    Tovan2::Point_t<float> getArrowPosition();
    Tovan2::Point_t<float> getRecommendedPosition();

    // The stage shown (the current one, or the next one while highlighted); null when none exists.
    SpriteExt* displayedStage() const;
    bool hasNextStage() const { return m_current + 1 < stageCount(); }
    bool ownsStage(const SpriteExt* sprite) const;

    const std::string& getName() const { return m_name; }
    int getCurrent() const { return m_current; }
    int stageCount() const { return static_cast<int>(m_levels.size()); }
    SpriteExt* getStage(int index) const;
    bool isHighlighted() const { return m_highlighted; }
    bool isLeader() const { return m_leader; }
    void setLeader(bool leader) { m_leader = leader; }
    // Not owned: the shop owns every item of a group and lets them go together.
    const std::vector<UpgradeObject*>& getLinked() const { return m_linked; }
    void link(UpgradeObject* other) { m_linked.push_back(other); }

private:
    void showOnly(int index);

    std::vector<Tovan2::SmartPtr<SpriteExt>> m_levels;
    std::vector<UpgradeObject*> m_linked;
    std::string m_name;
    int m_current = 0;
    bool m_highlighted = false;
    bool m_leader = true;
};
