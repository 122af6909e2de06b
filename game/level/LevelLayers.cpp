// The level's layer stack: layer i is the level's (i+1)-th layer child, has tag i, and nine of
// them are reached by name.
#include "game/level/FloaterLayer.h"
#include "game/level/Level.h"

namespace
{

// The names of the standard set, by index.
constexpr const char* kStandardLayerNames[Level::STANDARD_LAYER_COUNT] = {
    "Game layer",   "Area layer", "Grid layer",    "GUI layer",       "Floater layer", "Drag layer",
    "System layer", "Shop layer", "Balloon layer", "Mini game layer", "Top layer",
};

} // namespace

void Level::clearLayers()
{
    for (const Tovan2::SmartPtr<Layer>& layer : m_layers)
    {
        if (layer)
            layer->setObsolete(true);
    }
    m_layers.clear();
    m_gameLayer = nullptr;
    m_gridLayer = nullptr;
    m_guiLayer = nullptr;
    m_dragLayer = nullptr;
    m_floaterLayer = nullptr;
    m_systemLayer = nullptr;
    m_balloonLayer = nullptr;
    m_shopLayer = nullptr;
    m_topLayer = nullptr;
}

void Level::createLayers(int count)
{
    clearLayers();
    if (count < 1)
        return;
    m_layers.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        Tovan2::SmartPtr<Layer> layer = createLayer(index);
        if (!layer)
            layer = new Layer();
        layer->setTag(index);
        addChild(layer.get());
        m_layers.push_back(layer);
    }
}

Tovan2::SmartPtr<Layer> Level::createLayer(int index)
{
    // Floaters raised at nearby points push each other apart on their own layer.
    if (index == FLOATER_LAYER)
        return Tovan2::SmartPtr<Layer>(new FloaterLayer());
    return Tovan2::SmartPtr<Layer>(new Layer());
}

Layer* Level::getLayer(int index) const
{
    if (index < 0 || index >= getLayerCount())
        return nullptr;
    return m_layers[static_cast<size_t>(index)].get();
}

void Level::setStandardLayerReferences()
{
    auto at = [this](int index) { return Tovan2::SmartPtr<Layer>(getLayer(index)); };
    setGameLayer(at(GAME_LAYER));
    setGridLayer(at(GRID_LAYER));
    setGuiLayer(at(GUI_LAYER));
    setDragLayer(at(DRAG_LAYER));
    setFloaterLayer(at(FLOATER_LAYER));
    setSystemLayer(at(SYSTEM_LAYER));
    setBalloonLayer(at(BALLOON_LAYER));
    setShopLayer(at(SHOP_LAYER));
    setTopLayer(at(TOP_LAYER));
}

void Level::createStandardLayers()
{
    createLayers(STANDARD_LAYER_COUNT);
    setStandardLayerReferences();
    for (int index = 0; index < STANDARD_LAYER_COUNT; ++index)
    {
        if (Layer* layer = getLayer(index))
            layer->setName(kStandardLayerNames[index]);
    }
}
