/*
 * Builds the layer stack and hands it out by index or by role. createStandard calls create, which
 * calls clear first, so a rebuild starts from an empty list and empty roles. List and roles hold
 * separate references: after setRole, getRole gives the new layer while getLayer still gives the
 * one made at that index.
 */
#include "game/level/LevelLayers.h"

#include "engine/core/node/GameNode.h"
#include "game/level/FloaterLayer.h"

namespace
{

// The names of the standard set, by index.
constexpr const char* kStandardLayerNames[LevelLayerIndex::STANDARD_LAYER_COUNT] = {
    "Game layer",   "Area layer", "Grid layer",    "GUI layer",       "Floater layer", "Drag layer",
    "System layer", "Shop layer", "Balloon layer", "Mini game layer", "Top layer",
};

// The layers the standard set reaches by role.
constexpr LevelLayerIndex::eLayer kRoles[] = {
    LevelLayerIndex::GAME_LAYER,    LevelLayerIndex::GRID_LAYER,    LevelLayerIndex::GUI_LAYER,
    LevelLayerIndex::DRAG_LAYER,    LevelLayerIndex::FLOATER_LAYER, LevelLayerIndex::SYSTEM_LAYER,
    LevelLayerIndex::BALLOON_LAYER, LevelLayerIndex::SHOP_LAYER,    LevelLayerIndex::TOP_LAYER,
};

} // namespace

void LevelLayers::clear()
{
    for (const Tovan2::SmartPtr<Layer>& layer : m_layers)
    {
        // The layer is only marked here; this code does not take it off the owner's children
        // itself.
        if (layer)
            layer->setObsolete(true);
    }
    m_layers.clear();
    for (Tovan2::SmartPtr<Layer>& role : m_roles)
        role = nullptr;
}

void LevelLayers::create(int count)
{
    clear();
    if (count < 1)
        return;
    m_layers.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        // Floaters raised at nearby points push each other apart on their own layer.
        Tovan2::SmartPtr<Layer> layer(index == FLOATER_LAYER ? new FloaterLayer() : new Layer());
        layer->setTag(index);
        m_owner.addChild(layer.get());
        m_layers.push_back(layer);
    }
}

void LevelLayers::createStandard()
{
    create(STANDARD_LAYER_COUNT);
    for (int index = 0; index < STANDARD_LAYER_COUNT; ++index)
    {
        if (Layer* layer = getLayer(index))
            layer->setName(kStandardLayerNames[index]);
    }
    // Runs after create, since clear has emptied the roles and getLayer needs the filled list.
    for (eLayer role : kRoles)
        setRole(role, Tovan2::SmartPtr<Layer>(getLayer(role)));
}

Layer* LevelLayers::getLayer(int index) const
{
    // With eleven layers, 0 to 10 give a layer, while -1 and 11 give null.
    if (index < 0 || index >= getLayerCount())
        return nullptr;
    return m_layers[static_cast<size_t>(index)].get();
}

void LevelLayers::setRole(eLayer role, const Tovan2::SmartPtr<Layer>& layer)
{
    // STANDARD_LAYER_COUNT is an eLayer value too and would index one past the end of the array,
    // so a role outside the range is ignored.
    if (role >= 0 && role < STANDARD_LAYER_COUNT)
        m_roles[role] = layer;
}

Layer* LevelLayers::getRole(eLayer role) const
{
    return role >= 0 && role < STANDARD_LAYER_COUNT ? m_roles[role].get() : nullptr;
}
