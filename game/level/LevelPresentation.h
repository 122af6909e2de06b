#pragma once
// What the level shows over its world and through what: the view (the camera the world layers are
// moved by) and the bounds it keeps to, the highlight pulse world objects read for their highlight,
// the event (the scripted overlay that hears the mouse before the world), the GUI tree in the GUI
// layer and the images the stations' stock and the check marks show. Each is made from the Lua
// description, or made anew, and replaces the one before.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Rectangle.h"

#include <memory>

namespace Tovan2
{
class GameNode;
class Image;
class LuaVar;
class ModifierBlink;
} // namespace Tovan2

class Event;
class LevelDescriptionFaults;
class LevelLayers;
class View;

class LevelPresentation
{
public:
    // The layers and the faults outlive this part. Both out of line: the view's type is complete
    // only there.
    LevelPresentation(const LevelLayers& layers, LevelDescriptionFaults& faults);
    ~LevelPresentation();
    LevelPresentation(const LevelPresentation&) = delete;
    LevelPresentation& operator=(const LevelPresentation&) = delete;

    // A view made by the object factory (the old one let go); none, logged, when the description
    // makes no View. It joins no layer. A viewport that is no finite rectangle with a size is a
    // fault of the description: the ward would be moved out of sight.
    View* createView(const Tovan2::LuaVar& description);
    View* getView() const { return m_view.get(); }
    // A new endless pulse between alphas 0 and 175/255; the level's tick advances it.
    std::shared_ptr<Tovan2::ModifierBlink> createHighlightPulse();
    const std::shared_ptr<Tovan2::ModifierBlink>& getHighlightPulse() const { return m_highlightPulse; }
    // The event made by the object factory; none, logged, when the description makes no Event.
    std::shared_ptr<Event> createEvent(const Tovan2::LuaVar& description);
    const std::shared_ptr<Event>& getEvent() const { return m_event; }
    // Any node the factory makes, added to the GUI layer; its widgets without a handler report to
    // the current scene. The earlier tree is marked obsolete first.
    Tovan2::GameNode* createGui(const Tovan2::LuaVar& description);
    Tovan2::GameNode* getGui() const { return m_gui.get(); }

    // The world's extent: the view never shows anything outside it.
    const Tovan2::Rectangle_t<float>& getBounds() const { return m_bounds; }
    void setBounds(const Tovan2::Rectangle_t<float>& bounds) { m_bounds = bounds; }
    // The images the description's "stockImage" and "checkImage" name in any section; none for an
    // empty or missing name, and none, logged, for a name no image has.
    void readMarkImages(const Tovan2::LuaVar& description);
    const std::shared_ptr<Tovan2::Image>& getStockImage() const { return m_stockImage; }
    const std::shared_ptr<Tovan2::Image>& getCheckImage() const { return m_checkImage; }

private:
    void checkView();

    const LevelLayers& m_layers;
    LevelDescriptionFaults& m_faults;
    std::shared_ptr<Tovan2::ModifierBlink> m_highlightPulse;
    std::shared_ptr<Event> m_event;
    Tovan2::SmartPtr<Tovan2::GameNode> m_gui;
    Tovan2::SmartPtr<View> m_view;
    Tovan2::Rectangle_t<float> m_bounds;
    std::shared_ptr<Tovan2::Image> m_stockImage;
    std::shared_ptr<Tovan2::Image> m_checkImage;
};
