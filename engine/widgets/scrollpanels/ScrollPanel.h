#pragma once
// A rectangular window onto a larger area. The components of its description become children of a
// content sprite named "Scroll Area", which is clipped to the visible part of the panel and moved
// under it by up to two scrollbars: sliders whose values are the scroll fractions (0 shows the
// start of the content, 1 its end). The mouse wheel clicks the scrollbars' step buttons, or calls
// the panel's Lua "onScroll" instead when that is callable.
//
// The view is the panel less the strips of its scrollbars, which lie along its right and bottom
// edges. The content is always at least as large as the view and never shrinks.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/widgets/sliders/Slider.h"

namespace Tovan2
{

class ScrollPanel : public Sprite, public iInputListener
{
public:
    enum eScrollbar : int
    {
        Horizontal = 0,
        Vertical,
    };

    // An empty panel at (0, 0) with an empty content sprite as its only child, and no scrollbars.
    ScrollPanel();
    ScrollPanel(const ScrollPanel&) = delete;
    ScrollPanel& operator=(const ScrollPanel&) = delete;
    ~ScrollPanel() override;

    // ---- node face ----

    // The sprite's keys, then "width", "height", "components" (added to those already there),
    // "scrollbar_horizontal" and "scrollbar_vertical"; then the scrollbars and the content are laid
    // out for the panel's size.
    void loadFromProperties(const PropertyNode* node) override;
    // The same from a Lua description, with the input keys; the scrollbars also answer to
    // "scrollbarHorizontal" and "scrollbarVertical".
    void set(const LuaVar& description) override;
    bool isInputListener() const override { return true; }
    bool isInside(float x, float y) override { return Sprite::isInside(x, y); }

    // Each keeps the panel wide (high) enough for its scrollbars, moves the scrollbar across that
    // axis to the panel's edge, grows the content to the view and clips it to the view.
    void setWidth(float width) override;
    void setHeight(float height) override;

    // ---- operations added by the panel ----

    // A child of the content; a sprite extends the content to its right and bottom edges. Null
    // adds nothing.
    virtual void addComponent(GameNode* node);

    // ---- input face ----

    void loadFromLua(const LuaVar& table) override { set(table); }
    // Forward steps towards the content's start, backward towards its end, through the first
    // scrollbar (horizontal before vertical) that has the step button for that direction.
    // Consumed whenever there is such a button.
    bool onMouseWheel(const ScrollMessageData* data) override;

    // ---- scrolling ----

    // The content moved so that the fraction of its overhang lies left of (above) the view, and
    // the scrollbar's value set to the fraction. Not clamped.
    void scrollHorizontally(float fraction);
    void scrollVertically(float fraction);

    // The view: the panel less the vertical scrollbar's width and the horizontal one's height.
    float getViewWidth() const;
    float getViewHeight() const;

    Sprite* getContent() const { return m_content.get(); }
    Slider* getHorizontalScrollbar() const { return m_horizontalScrollbar.get(); }
    Slider* getVerticalScrollbar() const { return m_verticalScrollbar.get(); }

    // The native callbacks the panel binds to its scrollbars.
    static void horizontalScrollbarChanged(BaseObject* target, BaseObject* argument);
    static void verticalScrollbarChanged(BaseObject* target, BaseObject* argument);

    // The class "ScrollPanel" (base "Sprite", registered first when missing); no methods of its own.
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

private:
    // Replaces the scrollbar of that kind by the created node when it is a slider; another node is
    // dropped with a log line, and the panel then has no scrollbar of that kind.
    void attachScrollbar(eScrollbar kind, FactoryNode* created);
    // Computes the tracks the descriptions left empty and lays everything out for the panel's size.
    void finishLoad();
    void clipContent();

    SmartPtr<Sprite> m_content;
    SmartPtr<Slider> m_horizontalScrollbar;
    SmartPtr<Slider> m_verticalScrollbar;
};

} // namespace Tovan2
