// The keys a sprite adds to Lua animation descriptions, and the modifiers they make: "alpha",
// "color", "rotation", "dRotation", absolute and relative scale, skew, "frame", a frame range from
// "startFrame", and "blink". Each modifier joins the tree with the description's duration (the
// blink with the length of its cycles), eased by the description's "style".
#include "engine/core/containers/WeakRef.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/describe/NodeAnimation.h"
#include "engine/scene/modifiers/kinds/KindSupport.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/modifiers/kinds/ModifierSkew.h"
#include "engine/scene/sprite/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace Tovan2
{

namespace
{

// Descriptions give angles in degrees.
constexpr float kRadiansPerDegree = 0.017453292f;

// The order counts: frameRange() compares the index found with 1, the place of "pingpong". The
// null ends the list for readEnum.
const char* const kFrameTypeNames[] = {"loop", "pingpong", nullptr};

// A one-shot call on the sprite, held weakly: a sprite gone by then is not called.
std::shared_ptr<Modifier> callOnce(Sprite& sprite, std::function<void(Sprite&)> call)
{
    WeakRef<GameNode> weak(&sprite);
    return createModifierFunction(
        [weak, call]()
        {
            // The locked pointer holds the node for the whole call, so it cannot go away while the
            // call runs. The cast yields null for an empty pointer as well, so one test covers
            // both a dead node and one that is no Sprite.
            SmartPtr<GameNode> alive = weak.lock();
            if (auto* target = dynamic_cast<Sprite*>(alive.get()))
                call(*target);
        },
        &sprite);
}

// One description being turned into the sprite's modifiers.
struct SpriteParse
{
    // parseAnimation() fills these fields by position in one braced list, so their order here and
    // there must stay the same. The references live only as long as that call; modifiers must copy
    // what they need and never capture this struct.
    Sprite& sprite;
    // Each attach() overwrites this, so after several keys the caller is left with the result of
    // the last one attached.
    std::shared_ptr<Modifier>& out;
    AnimTree& tree;
    const LuaVar& description;
    // Milliseconds. At 0 the colour and the numeric rotations become one-shot calls instead of
    // modifiers that run over time.
    int duration;
    EasingFunctions easing;

    // The tree gets the length on its own, apart from any time the modifier was built with.
    // blink() uses this form to pass the length of its cycles.
    void attach(const std::shared_ptr<Modifier>& modifier, int durationMs)
    {
        out = tree.addAnimation(&sprite, modifier, durationMs);
    }
    void attach(const std::shared_ptr<Modifier>& modifier) { attach(modifier, duration); }
    // For the kinds built without an easing argument, alpha and colour. The easing is set before
    // the modifier joins the tree.
    template <class T> void attachEased(const std::shared_ptr<T>& modifier)
    {
        modifier->setEasing(easing);
        attach(modifier);
    }

    void alpha();
    void color();
    void rotation();
    void relativeRotation();
    void scale();
    void relativeScale();
    void skew();
    void frame();
    void frameRange();
    void blink();
};

void SpriteParse::alpha()
{
    float alpha = 0.0f;
    if (description.readNumber("alpha", alpha))
        attachEased(std::make_shared<ModifierAlpha>(duration, alpha));
}

void SpriteParse::color()
{
    const LuaVar value = description["color"];
    if (!value.isNumber() && !value.isTable() && !value.isString())
        return;
    // Reading starts from the sprite's present colour, so a channel that the value leaves alone
    // keeps what the sprite has now.
    Color color = sprite.getColor();
    color.readProperties(value);
    color.updateColor32();
    // A colour name carries no alpha, nor does a table that names it only by its long key.
    float ignored = 0.0f;
    // Decides whether the alpha is driven too. {1, 0, 0} counts as having alpha because its first
    // element is a number, and so does {r=1, a=0.5}; {r=1} and "red" do not, and the sprite's
    // alpha is then left out. Only the results of the reads matter, not the number read.
    const bool withAlpha =
        value.isNumber() ||
        (value.isTable() && (value.readNumberAt(1, ignored) || value.readNumber("a", ignored)));
    if (duration == 0)
    {
        // The colour is captured by value, since it was worked out here and the call comes later
        // from the tree.
        attach(callOnce(sprite,
                        [color, withAlpha](Sprite& target)
                        {
                            if (withAlpha)
                                target.setColorWithAlpha(color);
                            else
                                target.GraphicsSettings::setColor(color);
                        }));
        return;
    }
    attachEased(std::make_shared<ModifierColor>(duration, color, withAlpha));
}

void SpriteParse::rotation()
{
    const LuaVar value = description["rotation"];
    std::string direction;
    // A number is an angle to turn to; a value that is not a number is tried as a direction to
    // spin in.
    if (value.isNumber())
    {
        // For example 90 degrees becomes about 1.5708 radians, the unit the sprite and the
        // modifiers work in.
        const float angle = static_cast<float>(value.toNumber()) * kRadiansPerDegree;
        if (duration == 0)
            attach(callOnce(sprite, [angle](Sprite& target) { target.setRotation(angle); }));
        else
            attach(ModifierRotation::create(easing, &sprite, angle, duration, false));
    }
    else if (value.tryGetString(direction))
    {
        // Any string but "clockwise" gives the other direction. The easing is linear here whatever
        // the description's style says.
        attach(std::make_shared<ModifierRotation>(linearEasing(), duration, direction == "clockwise", 0.0f));
    }
}

void SpriteParse::relativeRotation()
{
    float degrees = 0.0f;
    // Bars in a key separate the spellings accepted for it. Without a number under either one
    // nothing is attached.
    if (!description.readNumber("dRotation|drotation", degrees))
        return;
    const float angle = degrees * kRadiansPerDegree;
    if (duration == 0)
    {
        // The turn is counted from the rotation the sprite has now, while the description is read.
        const float target = sprite.getRotation() + angle;
        // The sum is captured, not the step: a sprite at 30 degrees with a dRotation of 45 is set
        // to 75 degrees, even if something else turns it before the call runs.
        attach(callOnce(sprite, [target](Sprite& client) { client.setRotation(target); }));
    }
    else
    {
        // The last argument marks the angle as relative; rotation() passes false with its absolute
        // one.
        attach(ModifierRotation::create(easing, &sprite, angle, duration, true));
    }
}

void SpriteParse::scale()
{
    // An axis without a key of its own carries the sprite's present scale and is switched off
    // below, so another modifier can drive it.
    float x = sprite.getScaleX();
    float y = sprite.getScaleY();
    float value = 0.0f;
    bool driveX = false;
    bool driveY = false;
    if (description.readNumber("scale", value))
    {
        x = y = value;
        driveX = driveY = true;
    }
    // The axis keys are read after "scale" and so win over it: {scale=2, scaleX=3} gives x 3 and y
    // 2 with both axes driven, while {scaleY=0.5} drives y alone.
    if (description.readNumber("scaleX|scalex", x))
        driveX = true;
    if (description.readNumber("scaleY|scaley", y))
        driveY = true;
    if (!driveX && !driveY)
        return;
    auto modifier = std::make_shared<ModifierScale>(easing, duration, x, y, false);
    // The axes are chosen before attach(), so the modifier never sits in the tree with the wrong
    // ones enabled.
    modifier->setApplyX(driveX);
    modifier->setApplyY(driveY);
    attach(modifier);
}

void SpriteParse::relativeScale()
{
    // Relative values start from 1 instead of the sprite's present scale, which must not be mixed
    // into them. The rest follows scale(): the common key first, then the axis keys over it.
    float x = 1.0f;
    float y = 1.0f;
    float value = 0.0f;
    bool driveX = false;
    bool driveY = false;
    if (description.readNumber("rScale|rscale", value))
    {
        x = y = value;
        driveX = driveY = true;
    }
    if (description.readNumber("rScaleX|rScalex|rscaleX|rscalex", x))
        driveX = true;
    if (description.readNumber("rScaleY|rScaley|rscaleY|rscaley", y))
        driveY = true;
    if (!driveX && !driveY)
        return;
    // The final true is what sets this apart from scale(): x and y are taken as relative.
    auto modifier = std::make_shared<ModifierScale>(easing, duration, x, y, true);
    modifier->setApplyX(driveX);
    modifier->setApplyY(driveY);
    attach(modifier);
}

void SpriteParse::skew()
{
    // Works as scale() does, with the present skew standing in for an axis not named. The numbers
    // go on as read, without the conversion from degrees that the rotations get.
    float x = sprite.getSkewX();
    float y = sprite.getSkewY();
    float value = 0.0f;
    bool driveX = false;
    bool driveY = false;
    if (description.readNumber("skew", value))
    {
        x = y = value;
        driveX = driveY = true;
    }
    if (description.readNumber("skewX|skewx", x))
        driveX = true;
    if (description.readNumber("skewY|skewy", y))
        driveY = true;
    if (!driveX && !driveY)
        return;
    auto modifier = std::make_shared<ModifierSkew>(easing, duration, x, y);
    modifier->setApplyX(driveX);
    modifier->setApplyY(driveY);
    attach(modifier);
}

void SpriteParse::frame()
{
    const LuaVar value = description["frame"];
    if (!value.isNumber())
        return;
    // The helper for times serves here to turn the Lua number into an int; the result is a frame
    // index.
    const int frame = clampToMs(value.toNumber());
    // A frame is set by a single call whatever the duration, as there is nothing to ease between.
    attach(callOnce(sprite, [frame](Sprite& target) { target.setFrame(frame); }));
}

void SpriteParse::frameRange()
{
    int start = 0;
    if (!description.readInt("startFrame|startframe", start))
        return;
    const std::shared_ptr<Image>& image = sprite.getImage();
    // Without "endFrame" the range runs to the image's last frame: 8 frames give 7. A sprite
    // without an image gets 0.
    int end = image ? image->getFrameCount() - 1 : 0;
    description.readInt("endFrame|endframe", end);
    int frameTime = 40;
    description.readInt("frameTime|frametime", frameTime);
    int loops = 1;
    std::string loop;
    // "loop" can hold a word or a count. "forever" and "infinite" give -1, endless; any other
    // value falls through to the numeric read, so {loop=3} plays three times and an unknown word
    // keeps the default of 1.
    if (description.readString("loop", loop) && (loop == "forever" || loop == "infinite"))
        loops = -1;
    else
        description.readInt("loops|loop", loops);
    // A negative index means that no name matched, and the range then plays forward.
    const int direction = description.readEnum("direction", ModifierFrame::directionNames);
    // Only "pingpong" has index 1, so "loop", an unknown name and a missing key all play as a
    // plain loop.
    const int type = description.readEnum("type", kFrameTypeNames);
    attach(std::make_shared<ModifierFrame>(frameTime, start, end, loops,
                                           direction < 0 ? ModifierFrame::Forward : direction, type == 1));
}

// A number by name, else by position; false, out unchanged, when neither is one.
bool readNamedOrAt(const LuaVar& table, const char* names, int index, float& out)
{
    // The name wins, as the position is read only when the named read fails.
    return table.readNumber(names, out) || table.readNumberAt(index, out);
}

bool readNamedOrAt(const LuaVar& table, const char* names, int index, int& out)
{
    return table.readInt(names, out) || table.readIntAt(index, out);
}

void SpriteParse::blink()
{
    const LuaVar table = description["blink"];
    if (!table.isTable())
        return;
    // These defaults stand for whatever the table leaves out, since a failed read leaves its
    // variable unchanged. The results of the reads can therefore be ignored.
    float startAlpha = 1.0f;
    float endAlpha = 0.0f;
    int toEnd = 0;
    int toStart = 0;
    int holdAtEnd = 0;
    int holdAtStart = 0;
    int loops = -1;
    readNamedOrAt(table, "startAlpha|startalpha", 1, startAlpha);
    readNamedOrAt(table, "endAlpha|endalpha", 2, endAlpha);
    readNamedOrAt(table, "fadeIn|fadein", 3, toEnd);
    readNamedOrAt(table, "fadeOut|fadeout", 4, toStart);
    readNamedOrAt(table, "fadedIn|fadedin", 5, holdAtEnd);
    // The hold after fading back out is spent at the start alpha.
    readNamedOrAt(table, "fadedOut|fadedout", 6, holdAtStart);
    readNamedOrAt(table, "loops", 7, loops);
    // Holds when loops is 0 or negative, the endless default of -1 included: a blink without a
    // count lasts for the description's duration.
    int length = duration;
    if (loops > 0)
    {
        // Summed in 64 bits, as four large ints could overflow an int; the sum is then clamped to
        // 0 and the int maximum. With {1, 0, 100, 100, 50, 50, 3} a cycle is 300 ms and the length
        // 900 ms.
        const int64_t cycle = int64_t(holdAtEnd) + toStart + toEnd + holdAtStart;
        length = multiplySaturated(static_cast<int>(std::clamp<int64_t>(cycle, 0, INT32_MAX)), loops);
    }
    attach(
        std::make_shared<ModifierBlink>(startAlpha, endAlpha, toEnd, toStart, holdAtEnd, holdAtStart, loops),
        length);
}

} // namespace

void Sprite::parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                            int durationMs)
{
    // The base class reads its own keys first, even when the checks below end the sprite's part.
    GameNode::parseAnimation(out, tree, description, durationMs);
    if (!tree || !description.isTable())
        return;
    // The style is read once, and its easing is shared by the modifiers of this description.
    SpriteParse parse{*this,       out,        *tree,
                      description, durationMs, getEasingFunctions(parseEaseStyle(description))};
    // Each step looks for its own keys and does nothing without them, so one description can start
    // several modifiers. The order settles what is left in out: {alpha=0, scale=2} leaves the
    // result for the scale.
    parse.alpha();
    parse.color();
    parse.rotation();
    parse.relativeRotation();
    parse.scale();
    parse.relativeScale();
    parse.skew();
    parse.frame();
    parse.frameRange();
    parse.blink();
}

} // namespace Tovan2
