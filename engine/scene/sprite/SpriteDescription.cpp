// The sprite's descriptions: property nodes of definition files, Lua description tables, the Lua
// table it saves to, and its own frame animation.
#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/render/images/Image.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/LuaImagePointers.h"
#include "engine/scene/sprite/Sprite.h"

namespace Tovan2
{

namespace
{

// The alignment names of property files, as a list the enum readers take.
const char* const kAlignmentNames[] = {"topleft", "top",        "topright", "left",        "center",
                                       "right",   "bottomleft", "bottom",   "bottomright", nullptr};

// The string table's text of the id; false without a string table.
bool lookupString(const std::string& id, std::string& text)
{
    // Without a context the text is not touched, so callers must look at the result before using
    // it.
    iEngineContext* context = getEngineContext();
    return context && context->lookupText(id, text);
}

// Tells the caller which outputs of readPropertyPoint() to use: the alignment for Aligned, x and y
// for Absolute, none of them for None.
enum class PointKey
{
    None,
    Aligned,
    Absolute,
};

// An aligned point of a property node ("anchorpoint": a name outside the list keeps the alignment
// given), or else an absolute one ("anchorpointx", "anchorpointy", each 0 when absent).
PointKey readPropertyPoint(const PropertyNode& node, const std::string& key, int& alignment, float& x,
                           float& y)
{
    // The aligned key wins: when it is present, the x and y keys are not looked at, even if its
    // name is not in the list.
    if (node.getValue(key))
    {
        alignment = node.getEnum(key, kAlignmentNames, alignment);
        return PointKey::Aligned;
    }
    PropertyValuePtr px = node.getValue(key + "x");
    PropertyValuePtr py = node.getValue(key + "y");
    if (!px && !py)
        return PointKey::None;
    // One key is enough for an absolute point: "anchorpointx" of 0.5 alone gives (0.5, 0).
    x = px ? px->toFloat() : 0.0f;
    y = py ? py->toFloat() : 0.0f;
    return PointKey::Absolute;
}

} // namespace

void Sprite::loadFromProperties(const PropertyNode* node)
{
    // A null node changes nothing, the base class's part included.
    if (!node)
        return;
    GameNode::loadFromProperties(node);
    if (PropertyValuePtr value = node->getValue("width"))
        setWidth(value->toFloat());
    if (PropertyValuePtr value = node->getValue("height"))
        setHeight(value->toFloat());
    if (PropertyValuePtr value = node->getValue("alpha"))
        setAlpha(value->toFloat());
    // The alpha byte of the packed value plays no part.
    if (PropertyValuePtr value = node->getValue("color"))
        GraphicsSettings::setColor(Color::fromColor32(static_cast<uint32_t>(value->toInt())));
    // Radians here; Lua descriptions give degrees.
    if (PropertyValuePtr value = node->getValue("rotation"))
        setRotation(value->toFloat());
    if (PropertyValuePtr value = node->getValue("skewx"))
        setSkewX(value->toFloat());
    if (PropertyValuePtr value = node->getValue("skewy"))
        setSkewY(value->toFloat());
    if (PropertyValuePtr value = node->getValue("roundpos"))
        setFlag(RoundPos, propertyIsTrue(*value));
    if (PropertyValuePtr value = node->getValue("usealphachannel"))
        setFlag(UseAlpha, propertyIsTrue(*value));
    // "scale" shuts out "scalex" and "scaley" here. Lua animation descriptions differ: there the
    // axis keys override the common one.
    if (PropertyValuePtr value = node->getValue("scale"))
    {
        setScaleX(value->toFloat());
        setScaleY(value->toFloat());
    }
    else
    {
        if (PropertyValuePtr value = node->getValue("scalex"))
            setScaleX(value->toFloat());
        if (PropertyValuePtr value = node->getValue("scaley"))
            setScaleY(value->toFloat());
    }
    if (PropertyValuePtr value = node->getValue("flip"))
    {
        // This can only switch a flip on. Any other word leaves both flips as they are.
        const std::string& flip = value->getText();
        if (flip == "both" || flip == "horizontal")
            setFlipHorizontal(true);
        if (flip == "both" || flip == "vertical")
            setFlipVertical(true);
    }
    // Called even without the key; the present mode is the fallback, so a missing or unknown name
    // keeps it.
    setBlendMode(node->getEnum("blendmode", blendModeNames, getBlendMode()));

    if (PropertyValuePtr value = node->getValue("image"))
    {
        PropertyValuePtr section = node->getValue("section");
        std::shared_ptr<Image> image = section ? findImageByName(value->getText(), section->getText())
                                               : findImageByName(value->getText());
        // Set even when the lookup found nothing, so an unknown name hands over a null image. The
        // frame and the size are then left alone.
        setImage(image);
        if (image)
        {
            // Frame 0 is chosen first, because sizeFromFrame() goes by the current frame.
            setFrame(0);
            if (m_autoSize)
                sizeFromFrame();
        }
    }
    // Must come after the image, whose loading goes back to frame 0 and would undo it.
    if (PropertyValuePtr value = node->getValue("currentframe"))
        setFrame(value->toInt());
    if (PropertyValuePtr value = node->getValue("frametime"))
    {
        const int frameTime = value->toInt();
        // A time of 0 or less starts no animation and leaves a running one as it is.
        if (frameTime > 0)
            newFrameAnimation(frameTime, node->getEnum("framedirection", ModifierFrame::directionNames,
                                                       ModifierFrame::Forward));
    }

    // Starts from the present alignment, so a name outside the list sets the same anchor again.
    int alignment = m_anchor.type;
    float x = 0.0f;
    float y = 0.0f;
    switch (readPropertyPoint(*node, "anchorpoint", alignment, x, y))
    {
    case PointKey::Aligned:
        setAnchor(alignment);
        break;
    case PointKey::Absolute:
        GraphicsSettings::setAnchor(x, y);
        break;
    case PointKey::None:
        break;
    }
    // The alignment is loaded afresh so that the anchor's does not leak into the pivot. x and y
    // need no reset, as an absolute point writes both.
    alignment = m_pivot.type;
    switch (readPropertyPoint(*node, "pivotpoint", alignment, x, y))
    {
    case PointKey::Aligned:
        setPivot(alignment);
        break;
    case PointKey::Absolute:
        GraphicsSettings::setPivot(x, y);
        break;
    case PointKey::None:
        break;
    }

    if (PropertyValuePtr value = node->getValue("tooltip"))
    {
        // The value is an id in the string table, not the text itself. A failed lookup keeps the
        // tooltip the sprite has.
        std::string text;
        if (lookupString(value->getText(), text))
            setTooltip(UTF8String(text));
    }
    if (PropertyValuePtr value = node->getValue("command"))
        m_command = value->getText();
}

void Sprite::set(const LuaVar& description)
{
    // Both bases see the description before the table check, so they are called even for a value
    // that is no table.
    GameNode::set(description);
    GraphicsSettings::loadFromLua(description);
    if (!description.isTable())
        return;

    const LuaVar image = description["image"];
    std::string name;
    if (image.tryGetString(name))
    {
        std::string section;
        // A name with a colon is looked up as it stands and any "section" is ignored. A name
        // without one needs the "section" key; lacking that, the image stays as it is.
        if (name.find(':') != std::string::npos)
            setImage(findImageByName(name));
        else if (description.readString("section", section))
            setImage(findImageByName(name, section));
    }
    else
    {
        std::shared_ptr<Image> found;
        // The lookup also runs for nil, and the test below then drops its result.
        const LuaImagePointers::eLookup lookup = LuaImagePointers::findImage(image, found);
        // nil changes nothing here; an address that names nothing alive is not used.
        if (!image.isNil() && (lookup == LuaImagePointers::Found || lookup == LuaImagePointers::Other))
            setImage(found);
    }

    int number = 0;
    // Follows the image, so that the frame is chosen on the new image and not on the one it
    // replaces.
    if (description.readInt("currentFrame", number))
        setFrame(number);
    // Reads straight into the member; without the key the old command stays.
    description.readString("command", m_command);
    bool flag = false;
    if (description.readBool("autoSize", flag))
        setAutoSize(flag);
    std::string id;
    std::string text;
    if (description.readString("tooltip", id) && lookupString(id, text))
        setTooltip(UTF8String(text));
    // Explicit sizes come after the image and autoSize, so that they are applied on top of both.
    float size = 0.0f;
    if (description.readNumber("width", size))
        setWidth(size);
    if (description.readNumber("height", size))
        setHeight(size);
    const LuaVar shape = description["shape"];
    if (shape.isTable())
    {
        // A new quad replaces the old one instead of being read into it, so whoever still shares
        // the old shape sees no change.
        auto quad = std::make_shared<Quad>();
        quad->readProperties(shape);
        m_quad = quad;
    }
    // Starts an endless animation over the whole image in the default direction. A smaller number
    // does not stop one already running.
    if (description.readInt("frameTime", number) && number >= 1)
        newFrameAnimation(number);
}

void Sprite::saveToLua(LuaVar& table)
{
    GameNode::saveToLua(table);
    GraphicsSettings::saveToLua(table);
    if (!table.isTable())
        return;
    // The image is saved as a pointer value, not by name, so the table is of use only in this
    // process while the image lives.
    if (m_image)
        table["image"] = LuaImagePointers::toLua(table.getHost(), m_image);
    // Frame 0 and an empty command are left out of the table. As set() skips absent keys, a table
    // without them leaves those values of the receiving sprite alone.
    if (m_currentFrame != 0)
        table["currentFrame"] = m_currentFrame;
    if (!m_command.empty())
        table["command"] = m_command;
    // Written only when off, so a missing key stands for on.
    if (!m_autoSize)
        table["autoSize"] = false;
    if (m_tooltip && !m_tooltip->str().empty())
        table["tooltip"] = m_tooltip->str();
}

std::shared_ptr<ModifierFrame> Sprite::newFrameAnimation(int frameTimeMs, int direction)
{
    // The earlier animation is marked as removed first, so that two of them do not drive the frame
    // at once.
    if (m_frameAnimation)
        m_frameAnimation->setRemoved(true);
    // The whole image, for ever, looping.
    m_frameAnimation = std::make_shared<ModifierFrame>(frameTimeMs, -1, -1, -1, direction, false);
    // The client is set before the modifier joins the tree, which must not run it without a
    // sprite.
    m_frameAnimation->setClient(this);
    // Without a tree the animation is still kept and returned, but nothing has been told to run
    // it.
    if (std::shared_ptr<AnimTree> tree = getSceneContext().getAnimTree())
        tree->add(m_frameAnimation);
    return m_frameAnimation;
}

} // namespace Tovan2
