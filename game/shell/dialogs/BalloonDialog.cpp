/*
 * Runs a speech balloon from its Lua description through showing, popping and hiding. set() takes
 * callbacks, tip and content; onShow() moves the balloon to the level's balloon layer, lays it
 * out, places it at the tip target and starts the pop. The end of a pop is reported by name
 * through the balloon's Lua table, so a script's callback can stand in for the method. Children
 * take no input from the start of a show until onShowEnd(), nor from the start of a hide.
 */
#include "game/shell/dialogs/BalloonDialog.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/text/labels/Label.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Layer.h"
#include "game/level/Level.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/world/effects/NodeEffects.h"

namespace
{

// The description's callbacks that take the place of the methods of the same names.
constexpr const char* kCallbackKeys[] = {"onShow", "onShowEnd", "onHide", "onHideEnd"};

} // namespace

// Starts with an empty content node, so a balloon whose description gives no content still has one
// to lay out.
BalloonDialog::BalloonDialog() : m_contents(new Tovan2::GameNode(std::string()))
{
    setLuaClass(LUA_CLASS);
    addChild(m_contents.get());
}

BalloonDialog::~BalloonDialog()
{
    // A pop still under way works on this node, so it is stopped before the node goes.
    cancelPop();
    m_contents = nullptr;
}

// Takes nothing from a property node; the balloon is described through set().
void BalloonDialog::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void BalloonDialog::set(const Tovan2::LuaVar& description)
{
    SpriteExt::set(description);
    if (!description.isTable())
        return;
    const Tovan2::LuaVar& table = getLuaTable();
    Tovan2::LuaState* host = table.getHost();
    if (table.isTable() && host)
    {
        for (const char* key : kCallbackKeys)
        {
            // A string is evaluated as a Lua expression: "myHandler" runs as "return myHandler"
            // and gives the function of that name. A value that is not callable in the end leaves
            // the method in place.
            Tovan2::LuaVar value = description[key];
            if (value.isString())
                value = host->doString(std::string("return ") + value.toString());
            // A raw field on the balloon's own table is found before anything its metatable
            // offers, which is how the callback takes precedence.
            if (value.isCallable())
                table.rawSetField(key, value);
        }
    }
    const Tovan2::LuaVar side = description["tipSide"];
    if (side.isString())
    {
        // An unknown name changes nothing: the side stays as it was. The tip type below follows
        // the same rule.
        const std::string name = side.toString();
        if (name == "center")
            m_tipSide = TipCenter;
        else if (name == "left")
            m_tipSide = TipLeft;
        else if (name == "right")
            m_tipSide = TipRight;
    }
    const Tovan2::LuaVar type = description["tipType"];
    if (type.isString())
    {
        const std::string name = type.toString();
        if (name == "none")
            m_tipType = TipNone;
        else if (name == "point")
            m_tipType = TipPoint;
        else if (name == "bubble")
            m_tipType = TipBubble;
    }
    const Tovan2::LuaVar content = description["content"];
    if (content.toBool())
    {
        Tovan2::ObjectFactory* factory =
            Tovan2::getEngineContext() ? Tovan2::getEngineContext()->getObjectFactory() : nullptr;
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory ? factory->createFromLua(content) : nullptr;
        auto* node = dynamic_cast<Tovan2::GameNode*>(made.get());
        if (!node)
        {
            Tovan2::logFault("The balloon's \"content\" makes no node: the balloon keeps its content\n");
            return;
        }
        // The old content is retired only once the new node exists, so a description that fails to
        // make one leaves the balloon as it was. The recorded layout move belonged to the old
        // content, so it goes back to 0.
        if (m_contents)
            m_contents->setObsolete(true);
        m_contents = Tovan2::SmartPtr<Tovan2::GameNode>(node);
        m_contentsMove = 0.0f;
        addChild(node);
    }
}

// Searches afresh each time, because set() may have replaced the content. The result may be null,
// and the fault is logged once per balloon rather than at every call.
Tovan2::Label* BalloonDialog::findMessage()
{
    auto* label = dynamic_cast<Tovan2::Label*>(findChild(MESSAGE_LABEL, true));
    if (!label && !m_missingLabelLogged)
    {
        m_missingLabelLogged = true;
        Tovan2::logFault("The balloon \"%s\" has no label \"%s\": it is laid out around its content alone\n",
                         Tovan2::logName(getName()).c_str(), MESSAGE_LABEL);
    }
    return label;
}

void BalloonDialog::setTextId(const std::string& id)
{
    // An empty id quietly keeps the present text; an unknown one keeps it too, but is logged.
    if (id.empty())
        return;
    std::string text;
    if (!findOwnText(id, text))
    {
        Tovan2::logFault("This text id: \"%s\" is not a valid message.\n", Tovan2::logName(id).c_str());
        return;
    }
    if (Tovan2::Label* label = findMessage())
        label->setText(text);
}

void BalloonDialog::setTipPosition(float x, float y)
{
    // The target is kept because onShow() places the balloon again after laying it out.
    m_tipTarget = Tovan2::PointF(x, y);
    placeAtTip();
}

void BalloonDialog::cancelPop()
{
    if (m_popAnimation)
        Tovan2::AnimTree::cancelAnimation(m_popAnimation);
    m_popAnimation.reset();
}

// Calls the named function with the table as its self argument. Without a table or a callable
// value it does nothing.
void BalloonDialog::callOwnCallback(const char* name)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const Tovan2::LuaVar callback = table[name];
    if (callback.isCallable())
        callback.call(table);
}

void BalloonDialog::onShow()
{
    iCurrentLevel* levels = Tovan2::findService<iCurrentLevel>();
    Level* level = levels ? levels->getCurrent() : nullptr;
    Layer* layer = level ? level->layers().getBalloonLayer() : nullptr;
    if (layer)
    {
        // Also when it is there already: a balloon shown again comes to the front and, marked
        // obsolete by an earlier hide, stays.
        layer->addChild(this);
    }
    else
    {
        Tovan2::logPrintf("A balloon shown without a level's balloon layer stays where it is\n");
    }
    setChildrenInputActive(false);
    // Earlier layout moves are undone before the base height is read; otherwise a second show
    // would take an already shifted position as the base. Placing at the tip comes after the
    // layout.
    undoLastLayoutMoves(findMessage());
    m_contentsBaseY = m_contents ? m_contents->getY() : 0.0f;
    layoutMessage(-1.0f, false);
    placeAtTip();
    cancelPop();
    // Without a pop the end of the show is reported before onShow() returns.
    if (!m_doPopIn)
    {
        callOwnCallback("onShowEnd");
        return;
    }
    m_popAnimation = popDialogIn(this);
    callAtPopEnd("onShowEnd");
}

void BalloonDialog::onShowEnd()
{
    setChildrenInputActive(true);
    m_popAnimation.reset();
}

void BalloonDialog::onHide(int delayMs)
{
    if (m_hiding)
        return;
    // Keeps a second hide request from restarting the pop and reporting the end twice.
    m_hiding = true;
    setChildrenInputActive(false);
    cancelPop();
    // The delay goes to the pop alone. With m_doPopOut off, cancelPop() has left no animation, so
    // onHideEnd is called at once whatever delayMs says.
    if (m_doPopOut)
        m_popAnimation = popDialogOut(this, delayMs);
    callAtPopEnd("onHideEnd");
}

void BalloonDialog::callAtPopEnd(const char* callback)
{
    if (!m_popAnimation)
    {
        callOwnCallback(callback);
        return;
    }
    // The balloon may be gone by the end of its pop.
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    // The name is captured as a bare pointer, so it must outlive the animation; the callers pass
    // string literals.
    m_popAnimation->atEnd(Tovan2::createModifierFunction(
        [weak, callback]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* balloon = dynamic_cast<BalloonDialog*>(alive.get()))
                balloon->callOwnCallback(callback);
        },
        this));
}

void BalloonDialog::onHideEnd()
{
    // The owner may drop its last reference to the balloon.
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    const Tovan2::LuaVar& table = getLuaTable();
    if (table.isTable())
    {
        const Tovan2::LuaVar owner = table["owner"];
        if (owner.toBool())
        {
            const Tovan2::LuaVar remove = owner["removeMessageDialog"];
            // Equivalent to owner:removeMessageDialog(dialogId) in Lua. The owner is told before
            // the balloon is marked obsolete.
            if (remove.toBool() && remove.isCallable())
                remove.call(owner, Tovan2::LuaVar(table["dialogId"]));
        }
    }
    setObsolete(true);
    m_popAnimation.reset();
}

std::shared_ptr<Tovan2::Factory> BalloonDialog::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<BalloonDialog>>();
}
