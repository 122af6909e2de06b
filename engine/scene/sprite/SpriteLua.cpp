// The Lua class "Sprite": the methods and properties scripts see on every sprite, and the factory
// that makes plain sprites. Bound functions report bad calls through the binding's argumentError
// and then change nothing; angles cross in degrees. Images and frames travel as light userdata
// whose addresses are checked before use (LuaImagePointers).
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/LuaImagePointers.h"
#include "engine/scene/sprite/Sprite.h"

#include <lua.hpp>

namespace Tovan2
{

namespace
{

// A double, so that both conversions are worked out in double precision and narrowed to float just
// once, at the end.
constexpr double kDegreesToRadians = 0.017453292;
// Positions of argumentError: the sprite is 1, its first argument 2.
constexpr int kSpriteFirstArgument = 2;

LuaState* hostOf(Sprite* sprite)
{
    // New Lua values must belong to the same Lua state as the sprite's own table, so the host is
    // taken from there.
    return sprite->getLuaTable().getHost();
}

LuaVar pointTable(Sprite* sprite, float x, float y)
{
    // A fresh table for each call: writing to its x or y in a script does not move the sprite
    // until the table is handed back to a setter.
    LuaVar table = LuaVar::newTable(hostOf(sprite));
    table["x"] = static_cast<double>(x);
    table["y"] = static_cast<double>(y);
    return table;
}

// x from "x" or [1], y from "y" or [2], each set only when present.
template <class SetX, class SetY> void applyPair(const LuaVar& value, SetX setX, SetY setY)
{
    float number = 0.0f;
    // The named key wins over the position, for each axis by itself: {x=2, 5, 7} gives x 2 and y
    // 7.
    if (value.readNumber("x", number) || value.readNumberAt(1, number))
        setX(number);
    if (value.readNumber("y", number) || value.readNumberAt(2, number))
        setY(number);
}

void setScale(Sprite* self, LuaVar value)
{
    // One number sets both axes. In a table each axis is optional, so {y=2} leaves x alone and an
    // empty table changes nothing, without a report.
    if (value.isNumber())
        self->setScale(static_cast<float>(value.toNumber()));
    else if (value.isTable())
        applyPair(
            value, [self](float x) { self->setScaleX(x); }, [self](float y) { self->setScaleY(y); });
    else
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
}

LuaVar getScale(Sprite* self)
{
    return pointTable(self, self->getScaleX(), self->getScaleY());
}

void setSkew(Sprite* self, LuaVar value)
{
    // Unlike setScale(), a lone number is accepted only when it is 0, which clears both axes; any
    // other number is reported.
    if (value.isTable())
        applyPair(
            value, [self](float x) { self->setSkewX(x); }, [self](float y) { self->setSkewY(y); });
    else if (value.isNumber() && value.toNumber() == 0.0)
    {
        self->setSkewX(0.0f);
        self->setSkewY(0.0f);
    }
    else
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
}

LuaVar getSkew(Sprite* self)
{
    return pointTable(self, self->getSkewX(), self->getSkewY());
}

void setRotation(Sprite* self, float degrees)
{
    // 180 degrees becomes about 3.14159 radians. getRotation() divides by the same constant, so a
    // script reads back the angle it set, up to float rounding.
    self->setRotation(static_cast<float>(degrees * kDegreesToRadians));
}

float getRotation(Sprite* self)
{
    return static_cast<float>(self->getRotation() / kDegreesToRadians);
}

LuaVar writeAnchor(Sprite* self, const AnchorPoint& point)
{
    // The value is created empty on the sprite's Lua state, and the point itself decides what form
    // it takes there.
    LuaVar value(hostOf(self));
    point.writeLua(value);
    return value;
}

LuaVar getAnchor(Sprite* self)
{
    return writeAnchor(self, self->getAnchor());
}

LuaVar getPivot(Sprite* self)
{
    return writeAnchor(self, self->getPivot());
}

// The anchor point of the value; false, reported, for nil.
bool readAnchor(const LuaVar& value, AnchorPoint& point)
{
    // Nil is caught before AnchorPoint::read(), so a forgotten argument is reported instead of
    // being read as some point. The anchor and pivot functions below all pass through this check
    // and leave the sprite untouched when it fails.
    if (value.isNil())
    {
        LuaWrapperBase::argumentError(kSpriteFirstArgument);
        return false;
    }
    point = AnchorPoint::read(value);
    return true;
}

void setAnchor(Sprite* self, LuaVar value)
{
    AnchorPoint point;
    if (readAnchor(value, point))
        self->setAnchor(point);
}

void setPivot(Sprite* self, LuaVar value)
{
    AnchorPoint point;
    if (readAnchor(value, point))
        self->setPivot(point);
}

void relocateAnchor(Sprite* self, LuaVar value)
{
    AnchorPoint point;
    // Takes the same values as setAnchor(); the difference lies wholly in the sprite's method that
    // receives the point.
    if (readAnchor(value, point))
        self->relocateAnchor(point);
}

void relocateAnchorWithChildren(Sprite* self, LuaVar value)
{
    AnchorPoint point;
    if (readAnchor(value, point))
        self->relocateAnchorWithChildren(point);
}

void relocatePivot(Sprite* self, LuaVar value)
{
    AnchorPoint point;
    if (readAnchor(value, point))
        self->relocatePivot(point);
}

void setColor(Sprite* self, LuaVar value)
{
    if (value.isNil())
    {
        // This report uses code 0, not the argument position that the anchor and image functions
        // give.
        LuaWrapperBase::argumentError(0);
        return;
    }
    // Starts from the present colour, so channels the value does not name are kept. The alpha is
    // always written, unlike in a colour animation, where a colour name leaves it out.
    Color color = self->getColor();
    color.readProperties(value);
    color.updateColor32();
    self->setColorWithAlpha(color);
}

LuaVar getColor(Sprite* self)
{
    LuaVar value(hostOf(self));
    // Saves the colour through the counterpart of the readProperties() that setColor() uses.
    self->getColor().saveProperties(value);
    return value;
}

LuaVar getImage(Sprite* self)
{
    // Scripts get an address, not a share in the image: holding it does not keep the image alive,
    // which is why setImage() looks it up again.
    return LuaImagePointers::toLua(hostOf(self), self->getImage());
}

void setImage(Sprite* self, LuaVar value)
{
    if (value.isString())
    {
        // The result of the lookup is set as it is, and a name that finds nothing is not reported
        // to the script.
        self->setImage(findImageByName(value.toString()));
        return;
    }
    // Nil may pass as well as a pointer; numbers, tables and other types are turned away before
    // the lookup.
    if (!value.isNil() && !value.isLightUserdata())
    {
        LuaWrapperBase::argumentError(kSpriteFirstArgument);
        return;
    }
    std::shared_ptr<Image> image;
    // Only an address that names nothing known is refused. In the other cases the sprite gets what
    // the lookup left in image, which is null if it filled in nothing.
    if (LuaImagePointers::findImage(value, image) == LuaImagePointers::Unknown)
    {
        LuaWrapperBase::argumentError(kSpriteFirstArgument);
        return;
    }
    self->setImage(image);
}

LuaVar getImageFrame(Sprite* self)
{
    return LuaImagePointers::toLua(hostOf(self), self->getImageFrame());
}

void setImageFrame(Sprite* self, LuaVar value)
{
    // The same gate as in setImage(), but without names: a string is reported here.
    if (!value.isNil() && !value.isLightUserdata())
    {
        LuaWrapperBase::argumentError(kSpriteFirstArgument);
        return;
    }
    std::shared_ptr<ImageFrame> frame;
    if (LuaImagePointers::findImageFrame(value, frame) == LuaImagePointers::Unknown)
    {
        LuaWrapperBase::argumentError(kSpriteFirstArgument);
        return;
    }
    self->setImageFrame(frame);
}

void setClipRect(Sprite* self, LuaVar value)
{
    // Nil is reported like any other value that is no table, so it cannot be used to take the
    // clipping away.
    if (!value.isTable())
    {
        LuaWrapperBase::argumentError(kSpriteFirstArgument);
        return;
    }
    Rectangle_t<float> rect;
    value.readRectangle(rect);
    self->setClipRect(rect);
}

void setTooltip(Sprite* self, std::string text)
{
    // The text is shown as given; setTooltipById() is the one that goes through the string table.
    self->setTooltip(UTF8String(text));
}

UTF8String getTooltip(Sprite* self)
{
    return self->getTooltip();
}

int getFrameCount(Sprite* self)
{
    return self->getFrameCount();
}

void showFirstFrame(Sprite* self)
{
    self->setFrame(0);
}

void showLastFrame(Sprite* self)
{
    const std::shared_ptr<Image>& image = self->getImage();
    // Frames count from 0, so an image with 8 frames shows frame 7. Without an image frame 0 is
    // set.
    self->setFrame(image ? image->getFrameCount() - 1 : 0);
}

// Bound as a plain function: a call without a sprite reports code 0.
void setTooltipById(Sprite* self, std::string id)
{
    if (!self)
    {
        LuaWrapperBase::argumentError(0);
        return;
    }
    // The context can be null; the tooltip then stays as it was, without a report.
    iEngineContext* context = getEngineContext();
    std::string text;
    // An id the string table lacks reads as empty text there; it changes nothing here.
    if (context && context->lookupText(id, text) && !text.empty())
        self->setTooltip(UTF8String(text));
}

void registerSetters(const LuaVar& spriteClass)
{
    // Each line gives one setter two faces, a method name and a property name. Where a property
    // can also be read, registerGetters() must use the same property name.
    bindSetter(spriteClass, "setAlpha", "alpha", &GraphicsSettings::setAlpha);
    bindSetter(spriteClass, "setFrame", "frame", &Sprite::setFrame);
    bindSetter(spriteClass, "setWidth", "width", &Sprite::setWidth);
    bindSetter(spriteClass, "setHeight", "height", &Sprite::setHeight);
    bindSetter(spriteClass, "setScale", "scale", &setScale);
    bindSetter(spriteClass, "setScaleX", "scaleX", &GraphicsSettings::setScaleX);
    bindSetter(spriteClass, "setScaleY", "scaleY", &GraphicsSettings::setScaleY);
    bindSetter(spriteClass, "setSkew", "skew", &setSkew);
    bindSetter(spriteClass, "setSkewX", "skewX", &GraphicsSettings::setSkewX);
    bindSetter(spriteClass, "setSkewY", "skewY", &GraphicsSettings::setSkewY);
    // Bound to the function above, not to the sprite's own method, which takes radians; binding
    // that one directly would change the unit scripts see.
    bindSetter(spriteClass, "setRotation", "rotation", &setRotation);
    bindSetter(spriteClass, "setAnchor", "anchor", &setAnchor);
    bindSetter(spriteClass, "setPivot", "pivot", &setPivot);
    bindSetter(spriteClass, "setColor", "color", &setColor);
    bindSetter(spriteClass, "setFlipHorizontal", "flipHorizontal", &GraphicsSettings::setFlipHorizontal);
    bindSetter(spriteClass, "setFlipVertical", "flipVertical", &GraphicsSettings::setFlipVertical);
    bindSetter(spriteClass, "setImage", "image", &setImage);
    bindSetter(spriteClass, "setImageFrame", "imageFrame", &setImageFrame);
    bindSetter(spriteClass, "setClipRect", "clipRect", &setClipRect);
    bindSetter(spriteClass, "setTooltip", "tooltip", &setTooltip);
}

void registerGetters(const LuaVar& spriteClass)
{
    bindGetter(spriteClass, "getAlpha", "alpha", &GraphicsSettings::getAlpha);
    bindGetter(spriteClass, "getFrame", "frame", &Sprite::getFrame);
    // "frameCount", "left" and "top" have no setter, and "clipRect" has no getter, so the two
    // lists do not mirror each other.
    bindGetter(spriteClass, "getFrameCount", "frameCount", &getFrameCount);
    bindGetter(spriteClass, "getWidth", "width", &Sprite::getWidth);
    bindGetter(spriteClass, "getHeight", "height", &Sprite::getHeight);
    bindGetter(spriteClass, "getLeft", "left", &Sprite::getLeft);
    bindGetter(spriteClass, "getTop", "top", &Sprite::getTop);
    bindGetter(spriteClass, "getScale", "scale", &getScale);
    bindGetter(spriteClass, "getScaleX", "scaleX", &GraphicsSettings::getScaleX);
    bindGetter(spriteClass, "getScaleY", "scaleY", &GraphicsSettings::getScaleY);
    bindGetter(spriteClass, "getSkew", "skew", &getSkew);
    bindGetter(spriteClass, "getSkewX", "skewX", &GraphicsSettings::getSkewX);
    bindGetter(spriteClass, "getSkewY", "skewY", &GraphicsSettings::getSkewY);
    bindGetter(spriteClass, "getRotation", "rotation", &getRotation);
    bindGetter(spriteClass, "getAnchor", "anchor", &getAnchor);
    bindGetter(spriteClass, "getPivot", "pivot", &getPivot);
    bindGetter(spriteClass, "getColor", "color", &getColor);
    // The flips are read through names with "is", while their property names match those of the
    // setters.
    bindGetter(spriteClass, "isFlipHorizontal", "flipHorizontal", &GraphicsSettings::getFlipHorizontal);
    bindGetter(spriteClass, "isFlipVertical", "flipVertical", &GraphicsSettings::getFlipVertical);
    bindGetter(spriteClass, "getImage", "image", &getImage);
    bindGetter(spriteClass, "getImageFrame", "imageFrame", &getImageFrame);
    bindGetter(spriteClass, "getTooltip", "tooltip", &getTooltip);
}

void registerSpriteMethods(const LuaVar& spriteClass)
{
    bindMethod(spriteClass, "showFirstFrame", &showFirstFrame);
    bindMethod(spriteClass, "showLastFrame", &showLastFrame);
    bindMethod(spriteClass, "relocateAnchor", &relocateAnchor);
    bindMethod(spriteClass, "relocateAnchorWithChildren", &relocateAnchorWithChildren);
    bindMethod(spriteClass, "relocatePivot", &relocatePivot);
    // Bound by bindFunction and not bindMethod, so the function has to check for a missing sprite
    // itself.
    bindFunction(spriteClass, "setTooltipById", &setTooltipById);
}

} // namespace

void Sprite::registerLuaClass(LuaState& host)
{
    // The parent class has to exist before "Sprite" can name it. It is registered here just when
    // it is missing, so GameNode may have been registered earlier or not.
    if (!hasLuaClass(host, "GameNode"))
        GameNode::registerLuaClass(host);
    LuaVar spriteClass = createCppClass(host, "Sprite", "GameNode");
    // If the class could not be made there is no table to bind into, and nothing is registered.
    if (!spriteClass.isTable())
        return;
    registerSetters(spriteClass);
    registerGetters(spriteClass);
    registerSpriteMethods(spriteClass);
}

std::shared_ptr<Factory> Sprite::createFactory()
{
    return std::make_shared<NodeFactory<Sprite>>();
}

} // namespace Tovan2
