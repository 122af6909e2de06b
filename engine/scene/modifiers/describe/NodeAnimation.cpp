/*
 * Turns one Lua table into modifiers on a node. parseNodeAnimation fills a Parse with the node,
 * the tree, the duration and the easing, then runs one step per kind of entry; a step that finds
 * no usable value returns without attaching anything. The steps share the duration, which the path
 * step may raise for those after it, and the output pointer, which each attach overwrites. Their
 * order is therefore part of the result.
 */
#include "engine/scene/modifiers/describe/NodeAnimation.h"

#include "engine/core/geometry/Polygon.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/kinds/KindSupport.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierLocationPolygonicPath.h"
#include "engine/scene/modifiers/kinds/ModifierLuaFunction.h"
#include "engine/scene/modifiers/kinds/ModifierLuaNewChild.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierSendCommand.h"

#include <string>

namespace Tovan2
{

namespace
{

// One description being turned into modifiers on one node.
struct Parse
{
    GameNode& node;
    std::shared_ptr<Modifier>& out;
    AnimTree& tree;
    const LuaVar& description;
    // A working copy, not the caller's value: path() multiplies it by the loops.
    int duration;
    int ease;

    void attach(GameNode* client, const std::shared_ptr<Modifier>& modifier, int durationMs)
    {
        // Replaces the result of the previous step, so the caller is left with the last one.
        out = tree.addAnimation(client, modifier, durationMs);
    }
    void attach(const std::shared_ptr<Modifier>& modifier) { attach(&node, modifier, duration); }

    void line();
    void path();
    void remove();
    void visible();
    void sound(const char* keys, bool wait);
    void newChild();
    void call();
    void command();
    void delay();
};

void Parse::line()
{
    // Starting from the current position gives an axis that the description leaves out a defined
    // value.
    float x = node.getX();
    float y = node.getY();
    bool moveX = description.readNumber("x", x);
    bool moveY = description.readNumber("y", y);
    bool relative = false;
    float offset = 0.0f;
    if (description.readNumber("dX|dx", offset))
    {
        // y becomes an offset too: none, or the way to an absolute "y".
        x = offset;
        // With the node at (100, 50), "dX" 20 and "y" 80 give the offsets 20 and 30; without "y"
        // the second offset is 0.
        y = y - node.getY();
        moveX = true;
        relative = true;
    }
    if (description.readNumber("dY|dy", offset))
    {
        y = offset;
        // An absolute "x" becomes an offset here, 130 from a node at 100 giving 30. After "dX" it
        // already is one, and subtracting the position again would spoil it.
        if (!relative)
            x = x - node.getX();
        moveY = true;
        relative = true;
    }
    if (!moveX && !moveY)
        return;
    std::shared_ptr<ModifierLocationLine> modifier =
        ModifierLocationLine::create(&node, x, y, duration, relative, ease);
    // An axis that no key named is switched off, so this move does not drive it.
    modifier->setMoveX(moveX);
    modifier->setMoveY(moveY);
    attach(modifier);
}

// Collects the points into an open polygon; path() sets the closed state afterwards. Entries that
// are no tables, or lack a coordinate, are dropped, so the polygon can have fewer vertices than
// the table has entries.
std::shared_ptr<Polygon> readPath(const LuaVar& points)
{
    auto polygon = std::make_shared<Polygon>();
    polygon->setClosed(false);
    for (LuaTableIterator it = points.begin(); it != points.end(); ++it)
    {
        const LuaVar& point = it.value();
        if (!point.isTable())
            continue;
        float x = 0.0f;
        float y = 0.0f;
        // The named key wins and the position in the table is the fallback, tried for each axis by
        // itself: {x = 5, y = 7} and {5, 7} give the same point.
        const bool hasX = point.readNumber("x", x) || point.readNumberAt(1, x);
        const bool hasY = point.readNumber("y", y) || point.readNumberAt(2, y);
        if (hasX && hasY)
            polygon->addPoint(x, y);
    }
    return polygon;
}

void Parse::path()
{
    LuaVar points = description["path"];
    if (!points.isTable())
        return;
    std::shared_ptr<Polygon> polygon = readPath(points);
    bool closed = false;
    description.readBool("closed", closed);
    polygon->setClosed(closed);
    const int count = polygon->getVertexCount();
    int first = 0;
    // The default range covers the whole path: with 4 points it runs from 0 to 3 when open, and to
    // 4 when closed, which takes in the way back to the first point.
    int last = closed ? count : count - 1;
    int smooth = 10;
    bool sharp = false;
    description.readInt("pathStart|pathstart", first);
    description.readInt("pathEnd|pathend", last);
    description.readInt("smooth", smooth);
    description.readBool("sharp", sharp);
    // A "smooth" of 0 or less keeps the corners as described.
    if (smooth > 0)
        smoothPolygon(*polygon, *polygon, first, last, smooth, sharp);
    int loops = 1;
    description.readInt("pathLoops|pathloops", loops);
    // Each run of the path takes the described duration; the tree, and every entry after the path,
    // is told the time of all the runs.
    const int cycle = duration;
    // Three loops of 500 ms make 1500 ms for the tree, while the modifier itself gets the cycle of
    // 500. A count of 0 or less leaves the duration as it was. Saturation keeps a huge product
    // from wrapping to a negative time.
    if (loops > 0)
        duration = multiplySaturated(duration, loops);
    auto modifier =
        std::make_shared<ModifierLocationPolygonicPath>(cycle, loops, polygon, getEasingFunctions(ease));
    modifier->setClient(&node);
    attach(modifier);
}

void Parse::remove()
{
    // Tests the type of the value and not its truth.
    if (description["remove"].value().type() > 0)
        attach(makeObsoleteModifier(&node));
}

void Parse::visible()
{
    LuaVar value = description["visible"];
    if (value.type() <= 0)
        return;
    // Mode 0 comes from a false value and 1 from a true one. A text then overrides this: "flip"
    // and "invert" give 2, any other text 1.
    int mode = value.toBool() ? 1 : 0;
    std::string text;
    if (value.tryGetString(text))
        mode = text == "flip" || text == "invert" ? 2 : 1;
    attach(makeVisibleModifier(&node, mode));
}

void Parse::sound(const char* keys, bool wait)
{
    std::string text;
    if (!description.getFieldByNames(keys).tryGetString(text))
        return;
    bool loop = false;
    description.readBool("loop", loop);
    // "name:section"; a text without ":" names a sound of no particular section.
    const std::string::size_type colon = text.find(':');
    // "door:open" splits into the name "door" and the section "open"; further colons stay in the
    // section.
    const std::string name = text.substr(0, colon);
    const std::string section = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    iSceneContext& services = getSceneContext();
    const int flags = (wait ? 2 : 0) + (loop ? 1 : 0);
    std::shared_ptr<Modifier> modifier = services.makeSoundModifier(name, section, flags);
    if (!modifier)
        return;
    // A waiting sound occupies the tree for its own length and ignores the described duration; a
    // sound without waiting uses the duration.
    attach(&node, modifier, wait ? services.getSoundLengthMs(name, section) : duration);
}

void Parse::newChild()
{
    LuaVar child = description.getFieldByNames("newChild|newchild");
    if (child.isTable())
        attach(std::make_shared<ModifierLuaNewChild>(child));
}

void Parse::call()
{
    LuaVar function = description["call"];
    // A value that cannot be called is skipped here, before a modifier is built around it.
    if (function.isCallable())
        attach(std::make_shared<ModifierLuaFunction>(node.getLuaTable(), function));
}

void Parse::command()
{
    std::string text;
    if (!description["command"].value().tryGetString(text))
        return;
    // The cast gives null for a missing target or one that is not a node, and the command then
    // goes to the described node itself.
    GameNode* target = dynamic_cast<GameNode*>(description["target"].value().toInterface());
    if (!target)
        target = &node;
    auto modifier = std::make_shared<ModifierSendCommand>(text, &node);
    modifier->setClient(target);
    attach(target, modifier, duration);
}

void Parse::delay()
{
    LuaVar value = description["delay"];
    // A function makes a delay that is given the node's Lua table and the function; a number is
    // cut to whole milliseconds, 250.9 becoming 250.
    if (value.isCallable())
        attach(std::make_shared<ModifierLuaFunctionDelay>(node.getLuaTable(), value));
    else if (value.isNumber())
        attach(makeDelayModifier(&node, clampToMs(value.toNumber())));
}

} // namespace

int parseEaseStyle(const LuaVar& description)
{
    std::string style;
    if (!description.readString("style", style))
        return 0;
    if (style == "easeInOut" || style == "easeinout")
        return 1;
    if (style == "easeIn" || style == "easein")
        return 2;
    if (style == "easeOut" || style == "easeout")
        return 3;
    return 0;
}

void parseNodeAnimation(GameNode& node, std::shared_ptr<Modifier>& out, AnimTree* tree,
                        const LuaVar& description, int durationMs)
{
    // Emptied before the checks, so that an early return cannot leave an older modifier in the
    // caller's hands.
    out.reset();
    if (!tree || !description.isTable())
        return;
    Parse parse{node, out, *tree, description, durationMs, parseEaseStyle(description)};
    // The straight move comes before the path and so keeps the duration as described, whatever the
    // loops.
    parse.line();
    parse.path();
    parse.remove();
    parse.visible();
    parse.sound("play|sound", false);
    parse.sound("playAndWait|playandwait", true);
    parse.newChild();
    parse.call();
    parse.command();
    parse.delay();
}

} // namespace Tovan2
