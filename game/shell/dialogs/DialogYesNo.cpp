/*
 * Builds, fills and lays out a yes/no dialog, either from a Lua description or from C++ through
 * createQuestion and createMessage. Both ways meet in setup, which stores the child pointers,
 * binds the buttons and makes room for the message. makeMessage and the Lua properties "yes" and
 * "no" work on those stored pointers, so they have an effect only after setup. The scene owns a
 * dialog made by createQuestion, and the caller receives a further reference to it.
 */
#include "game/shell/dialogs/DialogYesNo.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"

namespace
{

constexpr const char* OK_IMAGE_SECTION = "default";
constexpr const char* CLICK_FIELD = "onClick";

// Null both for a missing child and for one of another kind. It logs nothing itself; setup reports
// all four children in a single line.
template <class T> Tovan2::SmartPtr<T> questionChildOf(Tovan2::GameNode& dialog, const char* name)
{
    return Tovan2::SmartPtr<T>(dynamic_cast<T*>(dialog.findChild(name, true)));
}

Tovan2::LuaVar clickOf(const Tovan2::SmartPtr<Tovan2::Button>& button)
{
    if (!button)
        return Tovan2::LuaVar();
    const Tovan2::LuaVar& table = button->getLuaTable();
    return table.isTable() ? Tovan2::LuaVar(table[CLICK_FIELD]) : Tovan2::LuaVar();
}

void setClick(const Tovan2::SmartPtr<Tovan2::Button>& button, const Tovan2::LuaVar& action)
{
    if (!button)
        return;
    const Tovan2::LuaVar& table = button->getLuaTable();
    // A raw write goes straight into the button's table without running a metamethod.
    if (table.isTable())
        table.rawSetField(CLICK_FIELD, action);
}

} // namespace

DialogYesNo::DialogYesNo(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    // Its own class, so that its objects have the properties "yes" and "no".
    setLuaClass(LUA_CLASS);
}

DialogYesNo::~DialogYesNo()
{
    m_noButton = nullptr;
    m_yesButton = nullptr;
    m_message = nullptr;
    m_header = nullptr;
}

void DialogYesNo::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogYesNo::set(const Tovan2::LuaVar& description)
{
    DialogCare::set(description);
    // Without a table nothing below runs, so the buttons are not bound here either.
    if (!description.isTable())
        return;
    const Tovan2::LuaVar text = description["text"];
    if (text.isString())
    {
        const Tovan2::LuaVar headerValue = description["header"];
        const std::string headerId = headerValue.isString() ? headerValue.toString() : std::string();
        // An empty header id is not looked up: it stays empty.
        setup(textOf(text.toString()), headerId.empty() ? std::string() : textOf(headerId));
    }
    else
    {
        // Opened by a script without a text, it still answers its buttons as every question does:
        // an "onClick" its description gives them is refused here, as in the menu's questions.
        bindAnswers();
    }
    // Must follow setup, which fills the button pointers. A description with this type but no text
    // reaches makeMessage without them, unless setup ran earlier, and then keeps both buttons.
    const Tovan2::LuaVar type = description["type"];
    if (type.isString() && type.toString() == MESSAGE_TYPE)
        makeMessage();
    // Kept for the dialog's scripts; the buttons keep hiding the dialog.
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    for (const char* key : {"yes", "no"})
    {
        // A string is run as a Lua expression: "onYes" becomes "return onYes" and gives the global
        // of that name. Whatever is not callable after that is dropped. The raw write runs no
        // property setter, so the buttons' own actions stay untouched.
        Tovan2::LuaVar value = description[key];
        if (value.isString() && table.getHost())
            value = table.getHost()->doString(std::string("return ") + value.toString());
        if (value.isCallable())
            table.rawSetField(key, value);
    }
}

void DialogYesNo::onShown()
{
    DialogCare::onShown();
    animateShow(this);
}

bool DialogYesNo::setup(const std::string& text, const std::string& header)
{
    m_message = questionChildOf<Tovan2::Label>(*this, MESSAGE_CHILD);
    m_header = questionChildOf<Tovan2::Label>(*this, HEADER_CHILD);
    m_yesButton = questionChildOf<Tovan2::Button>(*this, YES_CHILD);
    m_noButton = questionChildOf<Tovan2::Button>(*this, NO_CHILD);
    // A missing child is reported but does not stop the setup: the parts that were found are still
    // bound and filled.
    if (!m_message || !m_header || !m_yesButton || !m_noButton)
    {
        Tovan2::logFault(
            "The dialog \"%s\" lacks one of its labels \"%s\", \"%s\" or buttons \"%s\", \"%s\": "
            "it is shown as described\n",
            Tovan2::logName(getName()).c_str(), HEADER_CHILD, MESSAGE_CHILD, YES_CHILD, NO_CHILD);
    }
    // Done before the early return for a missing message, so that even an incomplete dialog can be
    // closed by the buttons it has.
    bindAnswers();
    if (m_header)
        m_header->setText(header);
    if (!m_message)
        return false;
    m_message->setText(text);
    // A later call still replaces the texts, but positions and height stay as the first message
    // set them.
    if (m_laidOut)
        return m_header && m_yesButton && m_noButton;
    m_laidOut = true;
    // Read after setText, so that it is the height of the new text. With a message 60 high, a
    // button at y 100 moves to 160 and a dialog 200 high becomes 260, which keeps the gap below
    // the buttons.
    const float grow = m_message->getHeight();
    for (Tovan2::Button* button : {m_yesButton.get(), m_noButton.get()})
        if (button)
            button->setY(button->getY() + grow);
    setHeight(getHeight() + grow);
    return m_header && m_yesButton && m_noButton;
}

void DialogYesNo::bindAnswers()
{
    // The handlers live in the dialog's own buttons, so they hold it weakly; a strong reference
    // would form a cycle. A click that finds the dialog gone does nothing.
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    const auto hideAction = [weak]()
    {
        Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
        if (auto* dialog = dynamic_cast<DialogCare*>(alive.get()))
            dialog->dismiss();
    };
    // Looks the buttons up afresh instead of using the members, because set also calls this when
    // setup has not filled them.
    bindClick(questionChildOf<Tovan2::Button>(*this, YES_CHILD).get(), hideAction);
    bindClick(questionChildOf<Tovan2::Button>(*this, NO_CHILD).get(), hideAction);
}

void DialogYesNo::makeMessage()
{
    if (m_noButton)
    {
        m_noButton->setVisible(false);
        m_noButton->setEnabled(false);
    }
    if (!m_yesButton)
        return;
    // With the anchor at the top centre, x places the button's middle: in a dialog 400 wide it
    // goes to 200. Its y stays where setup moved it.
    m_yesButton->setAnchor(ANCHOR_TOP_CENTRE);
    m_yesButton->setX(getWidth() * 0.5f);
    // Without the image the button keeps its former picture and still closes the dialog.
    if (std::shared_ptr<Tovan2::Image> ok = Tovan2::findImageByName(OK_IMAGE, OK_IMAGE_SECTION))
        m_yesButton->setImage(ok);
    else
        Tovan2::logFault("No image \"%s\" in the section \"%s\" for the notice's button\n", OK_IMAGE,
                         OK_IMAGE_SECTION);
}

Tovan2::SmartPtr<DialogYesNo> DialogYesNo::createQuestion(const std::string& name, const std::string& textId,
                                                          const std::string& headerId, Tovan2::Scene* scene)
{
    if (!scene)
        return Tovan2::SmartPtr<DialogYesNo>();
    // The older dialog goes first, so that the scene does not hold two under one name once the new
    // one is renamed below.
    if (Tovan2::Dialog* older = scene->findDialog(name))
        scene->removeDialog(older);
    Tovan2::Dialog* made = scene->getDialog(DESCRIPTION_NAME);
    Tovan2::SmartPtr<DialogYesNo> question(dynamic_cast<DialogYesNo*>(made));
    if (!question)
    {
        Tovan2::logFault("The dialog description \"%s\" makes no %s: no question \"%s\"\n", DESCRIPTION_NAME,
                         LUA_CLASS, Tovan2::logName(name).c_str());
        // The scene keeps what it made; it must not linger as an unseen dialog.
        scene->removeDialog(made);
        return Tovan2::SmartPtr<DialogYesNo>();
    }
    // The scene makes the dialog from the shared description, so it needs its own name for
    // findDialog to find it at the next call.
    question->setName(name);
    question->setup(textOf(textId), textOf(headerId));
    return question;
}

Tovan2::SmartPtr<DialogYesNo> DialogYesNo::createMessage(const std::string& name, const std::string& textId,
                                                         const std::string& headerId, Tovan2::Scene* scene)
{
    // The question is already set up here, so makeMessage finds both button pointers filled if the
    // description has the buttons.
    Tovan2::SmartPtr<DialogYesNo> notice = createQuestion(name, textId, headerId, scene);
    if (notice)
        notice->makeMessage();
    return notice;
}

Tovan2::LuaVar DialogYesNo::getYes() const
{
    return clickOf(m_yesButton);
}

void DialogYesNo::setYes(const Tovan2::LuaVar& action)
{
    setClick(m_yesButton, action);
}

Tovan2::LuaVar DialogYesNo::getNo() const
{
    return clickOf(m_noButton);
}

void DialogYesNo::setNo(const Tovan2::LuaVar& action)
{
    setClick(m_noButton, action);
}

void DialogYesNo::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    // The accessors are bound to this class and not to its base, so other game dialogs do not gain
    // "yes" and "no" from it.
    Tovan2::LuaVar dialogClass = Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
    Tovan2::bindGetter(dialogClass, "", "yes", [](DialogYesNo* self) { return self->getYes(); });
    Tovan2::bindSetter(dialogClass, "", "yes",
                       [](DialogYesNo* self, Tovan2::LuaVar action) { self->setYes(action); });
    Tovan2::bindGetter(dialogClass, "", "no", [](DialogYesNo* self) { return self->getNo(); });
    Tovan2::bindSetter(dialogClass, "", "no",
                       [](DialogYesNo* self, Tovan2::LuaVar action) { self->setNo(action); });
}

std::shared_ptr<Tovan2::Factory> DialogYesNo::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogYesNo>>();
}
