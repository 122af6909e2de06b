#pragma once
// What a dialog draws its background with: up to nine images (four corners, four edges and a
// centre) named in one resource section, painted into an image of the dialog's size. The painter
// resolves the names on first use after a change, rounds requested sizes up to the corners plus
// whole edge tiles, and paints either through a drawing context (render-target images) or pixel by
// pixel (plain images). The dialog marks it dirty whenever it makes a new background image; a
// successful paint clears the mark.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <memory>
#include <string>

namespace Tovan2
{

class Graphics;
class Image;
class ImageFrame;
class LuaState;
class PropertyNode;

class AbstractPainter : public BaseObject, public LuaObject
{
public:
    // Image slots, row by row.
    enum eSlot : int
    {
        SLOT_TOP_LEFT = 0,
        SLOT_TOP,
        SLOT_TOP_RIGHT,
        SLOT_LEFT,
        SLOT_CENTER,
        SLOT_RIGHT,
        SLOT_BOTTOM_LEFT,
        SLOT_BOTTOM,
        SLOT_BOTTOM_RIGHT,
        SLOT_COUNT,
    };

    // Dirty, with no section and no images; a Lua table of class "AbstractPainter" when the
    // application has a Lua state.
    AbstractPainter();
    AbstractPainter(const AbstractPainter&) = delete;
    AbstractPainter& operator=(const AbstractPainter&) = delete;
    ~AbstractPainter() override;

    // "section" and the vector "images".
    virtual void loadFromProperties(const PropertyNode* node);
    // "section" and the table "images".
    virtual void loadFromLua(const LuaVar& description);
    // Paints the background into the frame: through a drawing context when its image data is a
    // render target, otherwise into its locked pixels. True on success, which clears the dirty
    // mark; a failed begin, end, lock or unlock leaves the painter dirty.
    virtual bool paint(const std::shared_ptr<ImageFrame>& frame);
    // The image of the slot, the names resolved first when they changed; empty for an empty slot
    // or an index outside the list.
    virtual std::shared_ptr<Image> getImage(int slot);
    // The requested size rounded up to the corners plus a whole number of edge tiles; never
    // smaller than requested.
    virtual float fitWidth(float width);
    virtual float fitHeight(float height);
    // The two painting paths; the base paints nothing.
    virtual void paintSoftware(const ImageFrame& frame);
    virtual void paintGraphics(Graphics& graphics);

    // The first frame of the slot's image; empty when there is none.
    std::shared_ptr<ImageFrame> getSlotFrame(int slot);
    // The slot image's frame size; 0 for an empty slot.
    int getSlotWidth(int slot);
    int getSlotHeight(int slot);

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }
    bool areImagesLoaded() const { return m_imagesLoaded; }
    const std::string& getSection() const { return m_section; }
    // A new section also resolves the images again and asks for a new paint.
    void setSection(const std::string& section);
    const ROVodiru<std::string>& getImageNames() const { return m_imageNames; }
    // The names in slot order; an empty name leaves its slot empty. Resolved again on next use.
    void setImageNames(const ROVodiru<std::string>& names);

    // The class "AbstractPainter".
    static void registerLuaClass(LuaState& host);

    // LuaObject.
    LuaVar& getLuaTable() override { return m_luaTable; }
    void createLuaTable() override;

private:
    // Looks every name up in the section through the engine's resource manager.
    void resolveImages();

    LuaVar m_luaTable;
    bool m_dirty = true;
    bool m_imagesLoaded = false;
    std::string m_section;
    ROVodiru<std::string> m_imageNames;
    ROVodiru<std::shared_ptr<Image>> m_images;
};

} // namespace Tovan2
