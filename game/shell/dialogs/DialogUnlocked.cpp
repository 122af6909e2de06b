/*
 * Fills an unlock notice from a Lua entry, animates it and hands control back to the level when
 * its button is clicked. setUnlock looks up the child nodes, writes picture and texts into them
 * and ties the button to onOk; until it has run, the stored child pointers are null. onShown needs
 * none of those pointers, because it looks up the star itself. onOk closes the notice first and
 * then continues the current level, guarded by a flag that makes a second click harmless.
 */
#include "game/shell/dialogs/DialogUnlocked.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Level.h"
#include "game/shell/dialogs/DialogSupport.h"

#include <string>

namespace
{

// The entry's value under the key as text (a number reads as its digits).
std::string textField(const Tovan2::LuaVar& entry, const char* key)
{
    // A key the entry lacks yields an empty id instead of a conversion of nil.
    const Tovan2::LuaVar value = entry[key];
    return value.isNil() ? std::string() : value.asStdString();
}

} // namespace

DialogUnlocked::DialogUnlocked(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

DialogUnlocked::~DialogUnlocked()
{
    m_okButton = nullptr;
    m_tip = nullptr;
    m_message = nullptr;
    m_header = nullptr;
    m_unlockSprite = nullptr;
}

void DialogUnlocked::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogUnlocked::setUnlock(const Tovan2::LuaVar& entry)
{
    m_unlockSprite = requireChild<Tovan2::Sprite>(*this, PICTURE_CHILD, "sprite");
    m_header = requireChild<Tovan2::Label>(*this, HEADER_CHILD, "label");
    m_message = requireChild<Tovan2::Label>(*this, MESSAGE_CHILD, "label");
    // The tip is optional, so it is looked up without requireChild and its absence leaves no log
    // line.
    m_tip = dynamic_cast<Tovan2::Label*>(findChild(TIP_CHILD, true));
    m_okButton = requireChild<Tovan2::Button>(*this, OK_CHILD, "button");
    // A wrong entry is only logged: the children are still found and OK still gets its click, so
    // the player can leave the notice.
    if (!entry.isTable())
        Tovan2::logFault("The unlock notice \"%s\" was given no introduction table: it shows its own texts\n",
                         Tovan2::logName(getName()).c_str());
    if (m_unlockSprite && entry.isTable())
    {
        const std::string imageId = textField(entry, "imageId");
        if (std::shared_ptr<Tovan2::Image> image = Tovan2::findImageByName(imageId))
            m_unlockSprite->setImage(image);
        else
            Tovan2::logFault("The unlock notice \"%s\": no image \"%s\"; its picture stays as it was\n",
                             Tovan2::logName(getName()).c_str(), Tovan2::logName(imageId).c_str());
    }
    if (m_header && entry.isTable())
        m_header->setText(textOf(textField(entry, "headerId")));
    if (m_message && entry.isTable())
        m_message->setText(textOf(textField(entry, "textId")));
    std::string tipId;
    if (m_tip && entry.isTable() && entry.readString("subTextId", tipId))
        m_tip->setText(textOf(tipId));
    // The button belongs to this dialog, so a strong reference in its click handler would keep the
    // dialog alive through its own child. The lock holds the dialog only while onOk runs.
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    bindClick(m_okButton.get(),
              [weak]()
              {
                  Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
                  if (auto* self = dynamic_cast<DialogUnlocked*>(alive.get()))
                      self->onOk();
              });
}

void DialogUnlocked::onShown()
{
    DialogCare::onShown();
    animateShow(this);
    // The fade-in has already started here, so a notice without a star still appears.
    Tovan2::Sprite* star = requireChild<Tovan2::Sprite>(*this, STAR_CHILD, "sprite");
    if (!star)
        return;
    std::shared_ptr<Tovan2::ModifierGroup> group = addAnimationGroupFor(*this, std::string());
    if (!group)
        return;
    auto grow =
        std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), STAR_GROW_MS, 1.0f, 1.0f, false);
    grow->setClient(star);
    // One full turn each period from 0, whatever angle the description gave; it never ends itself.
    auto spin = std::make_shared<Tovan2::ModifierRotation>(Tovan2::linearEasing(), STAR_TURN_MS, true, 0.0f);
    spin->setClient(star);
    // Only the growth is added to the group; the spin hangs on it through also() and runs beside
    // it. At 8000 ms a turn with linear easing, the star has made a quarter turn after 2000 ms.
    group->add(grow);
    grow->also(spin);
}

void DialogUnlocked::onOk()
{
    if (m_confirmed)
        return;
    // Set before dismiss and the level call, so that a call coming back in from either of them
    // returns at once.
    m_confirmed = true;
    // Keeps the dialog alive to the end of the method, since dismiss may release other references
    // and the name is still read for the log line.
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    dismiss();
    iCurrentLevel* levels = Tovan2::findService<iCurrentLevel>();
    if (Level* level = levels ? levels->getCurrent() : nullptr)
    {
        // Holds the level while it continues, in case that step makes its owner let go of it.
        Tovan2::SmartPtr<Tovan2::GameNode> keepLevel(level);
        level->onLevelEndContinue();
    }
    else
    {
        Tovan2::logPrintf("The unlock notice \"%s\" closes without a current level to continue\n",
                          Tovan2::logName(getName()).c_str());
    }
}

void DialogUnlocked::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class must exist before a class can be derived from it by name.
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogUnlocked::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogUnlocked>>();
}
