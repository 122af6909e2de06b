#pragma once
// The level's layer stack: it makes the layers, keeps them in index order (layer i has tag i and
// is the owner's (i+1)-th layer child, so a higher index draws on top) and reaches nine of the
// standard set by role. The layers are children of the level node; this part holds the list and
// the role references, and marks the layers obsolete when the stack is built again or cleared.
#include "engine/core/containers/SmartPtr.h"
#include "game/level/Layer.h"

#include <vector>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

// The index of each layer of the standard set; the level and its parts share it.
struct LevelLayerIndex
{
    enum eLayer : int
    {
        GAME_LAYER = 0,
        AREA_LAYER = 1,
        GRID_LAYER = 2,
        GUI_LAYER = 3,
        FLOATER_LAYER = 4,
        DRAG_LAYER = 5,
        SYSTEM_LAYER = 6,
        SHOP_LAYER = 7,
        BALLOON_LAYER = 8,
        MINI_GAME_LAYER = 9,
        TOP_LAYER = 10,
        STANDARD_LAYER_COUNT = 11,
    };
};

class LevelLayers : public LevelLayerIndex
{
public:
    // The layers made become children of the owner, which outlives this part.
    explicit LevelLayers(Tovan2::GameNode& owner) : m_owner(owner) {}
    LevelLayers(const LevelLayers&) = delete;
    LevelLayers& operator=(const LevelLayers&) = delete;

    // Marks every layer obsolete and lets go of the list and the role references.
    void clear();
    // Clears the layers, then makes count layers: layer i has tag i and is added to the owner.
    // The floater layer's index gets a FloaterLayer. Nothing more for a count below one.
    void create(int count);
    // The standard eleven layers, named, with the nine role references set.
    void createStandard();

    // Null for an index outside the list.
    Layer* getLayer(int index) const;
    int getLayerCount() const { return static_cast<int>(m_layers.size()); }

    // The layer playing a role; null before the standard set is made. Setting one replaces only
    // the reference: the layer joins no node.
    void setRole(eLayer role, const Tovan2::SmartPtr<Layer>& layer);
    Layer* getRole(eLayer role) const;
    Layer* getGameLayer() const { return getRole(GAME_LAYER); }
    Layer* getGridLayer() const { return getRole(GRID_LAYER); }
    Layer* getGuiLayer() const { return getRole(GUI_LAYER); }
    Layer* getDragLayer() const { return getRole(DRAG_LAYER); }
    Layer* getFloaterLayer() const { return getRole(FLOATER_LAYER); }
    Layer* getSystemLayer() const { return getRole(SYSTEM_LAYER); }
    Layer* getBalloonLayer() const { return getRole(BALLOON_LAYER); }
    Layer* getShopLayer() const { return getRole(SHOP_LAYER); }
    Layer* getTopLayer() const { return getRole(TOP_LAYER); }

private:
    Tovan2::GameNode& m_owner;
    std::vector<Tovan2::SmartPtr<Layer>> m_layers;
    // By index of the standard set; the area and mini game layers have no role reference.
    Tovan2::SmartPtr<Layer> m_roles[STANDARD_LAYER_COUNT];
};
