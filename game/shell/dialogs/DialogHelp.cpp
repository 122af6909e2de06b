/*
 * Shows one of two page sprites at a time and lets three buttons turn the pages or dismiss the
 * dialog. The set method finds the buttons and pages and must run before paging works, since the
 * page count is 0 until then. Both page turns change m_currentPage within its limits and leave the
 * display to showCurrentPage, which derives the sprites' alpha and the buttons' state from it.
 */
#include "game/shell/dialogs/DialogHelp.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/widgets/buttons/Button.h"
#include "game/shell/dialogs/DialogSupport.h"

namespace
{

// A dialog action that does nothing once the dialog is gone.
std::function<void()> helpAction(DialogHelp* dialog, void (DialogHelp::*action)())
{
    // The button keeps this action and the dialog keeps the button, so a strong reference here
    // would hold them alive in a ring. The lock below keeps the dialog alive while the action
    // runs.
    Tovan2::WeakRef<Tovan2::GameNode> weak(dialog);
    return [weak, action]()
    {
        Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
        if (auto* live = dynamic_cast<DialogHelp*>(alive.get()))
            (live->*action)();
    };
}

} // namespace

DialogHelp::DialogHelp(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager) {}

DialogHelp::~DialogHelp()
{
    m_pages.clear();
    m_okButton = nullptr;
    m_nextButton = nullptr;
    m_prevButton = nullptr;
}

void DialogHelp::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogHelp::set(const Tovan2::LuaVar& description)
{
    DialogCare::set(description);
    m_pageCount = PAGE_COUNT;
    m_prevButton =
        Tovan2::SmartPtr<Tovan2::Button>(requireChild<Tovan2::Button>(*this, PREV_BUTTON, "button"));
    m_nextButton =
        Tovan2::SmartPtr<Tovan2::Button>(requireChild<Tovan2::Button>(*this, NEXT_BUTTON, "button"));
    // The pages work without an OK button: a missing one is skipped without a word.
    m_okButton = Tovan2::SmartPtr<Tovan2::Button>(dynamic_cast<Tovan2::Button*>(findChild(OK_BUTTON, true)));
    bindClick(m_prevButton.get(), helpAction(this, &DialogHelp::previousPage));
    bindClick(m_nextButton.get(), helpAction(this, &DialogHelp::nextPage));
    bindClick(m_okButton.get(), helpAction(this, &DialogHelp::dismiss));
    // Emptied first, so that a second description replaces the pages and does not append to them.
    m_pages.clear();
    // A page that is not found keeps its empty slot, so the index still equals the page number.
    for (const char* name : PAGE_NAMES)
        m_pages.emplace_back(requireChild<Tovan2::Sprite>(*this, name, "page sprite"));
}

void DialogHelp::onShown()
{
    DialogCare::onShown();
    // The page is not reset, so a dialog shown again opens where it was left.
    showCurrentPage();
    animateShow(this);
}

void DialogHelp::previousPage()
{
    if (m_currentPage > 0)
        --m_currentPage;
    showCurrentPage();
}

void DialogHelp::nextPage()
{
    if (m_currentPage < m_pageCount - 1)
        ++m_currentPage;
    showCurrentPage();
}

// On page 0 of 2 only next is enabled (0 < 1), on page 1 only previous. Missing sprites and
// buttons are passed over.
void DialogHelp::showCurrentPage()
{
    for (size_t page = 0; page < m_pages.size(); ++page)
    {
        if (m_pages[page])
            m_pages[page]->setAlpha(static_cast<int>(page) == m_currentPage ? 1.0f : 0.0f);
    }
    if (m_prevButton)
        m_prevButton->setEnabled(m_currentPage > 0);
    if (m_nextButton)
        m_nextButton->setEnabled(m_currentPage < m_pageCount - 1);
}

void DialogHelp::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogHelp::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogHelp>>();
}
