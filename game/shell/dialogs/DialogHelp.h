#pragma once
// The instructions on two pages with previous, next and OK buttons. The pages are sprites of the
// description; the dialog shows one by alpha and keeps both in the tree.
#include "engine/core/containers/SmartPtr.h"
#include "game/shell/dialogs/DialogCare.h"

#include <memory>
#include <vector>

namespace Tovan2
{
class Button;
class Sprite;
} // namespace Tovan2

class DialogHelp : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogHelp";
    static constexpr const char* DIALOG_NAME = "DIALOG_HELP";
    static constexpr const char* PREV_BUTTON = "BUTTON_PREV";
    static constexpr const char* NEXT_BUTTON = "BUTTON_NEXT";
    static constexpr const char* OK_BUTTON = "BUTTON_OK";
    // The page sprites, in page order.
    static constexpr const char* PAGE_NAMES[] = {"BACK_1", "BACK_2"};
    static constexpr int PAGE_COUNT = 2;

    explicit DialogHelp(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogHelp() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game dialog's description, then the buttons bound and the pages found.
    void set(const Tovan2::LuaVar& description) override;
    // The game's show hook, the current page, then the fade-in.
    void onShown() override;

    void previousPage();
    void nextPage();
    // The current page opaque, the others transparent, and the page buttons enabled where there is
    // a page to go to.
    void showCurrentPage();

    int getCurrentPage() const { return m_currentPage; }
    int getPageCount() const { return m_pageCount; }
    Tovan2::Button* getPrevButton() const { return m_prevButton.get(); }
    Tovan2::Button* getNextButton() const { return m_nextButton.get(); }

    // The class "DialogHelp" (base "DialogCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    Tovan2::SmartPtr<Tovan2::Button> m_prevButton;
    Tovan2::SmartPtr<Tovan2::Button> m_nextButton;
    Tovan2::SmartPtr<Tovan2::Button> m_okButton;
    int m_pageCount = 0;
    int m_currentPage = 0;
    std::vector<Tovan2::SmartPtr<Tovan2::Sprite>> m_pages;
};
