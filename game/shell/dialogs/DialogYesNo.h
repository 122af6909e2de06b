#pragma once
// The game's dialog for questions and notices: a header, a message and the buttons yes and no,
// laid out from the scene's dialog description "yes_no". The message's height pushes the buttons
// down and makes the dialog taller, so the description is laid out as for an empty message. As a
// notice ("message") it keeps one centred OK button. Both buttons hide the dialog unless a caller
// gives them other actions (the Lua properties "yes" and "no").
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "game/shell/dialogs/DialogCare.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Button;
class Label;
class Scene;
} // namespace Tovan2

class DialogYesNo : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogYesNo";
    // The scene's dialog description every question is made from.
    static constexpr const char* DESCRIPTION_NAME = "yes_no";
    static constexpr const char* HEADER_CHILD = "HEADER";
    static constexpr const char* MESSAGE_CHILD = "MESSAGE";
    static constexpr const char* YES_CHILD = "BUTTON_YES";
    static constexpr const char* NO_CHILD = "BUTTON_NO";
    static constexpr const char* OK_IMAGE = "BUTTON_OK";
    // The description's "type" that makes a notice.
    static constexpr const char* MESSAGE_TYPE = "message";

    explicit DialogYesNo(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogYesNo() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game dialog's description load; with "text" the dialog is set up with the texts of
    // "text" and "header" (no lookup for an empty header), "type" "message" makes it a notice, and
    // callable "yes" and "no" are kept in the dialog's own table for its scripts.
    void set(const Tovan2::LuaVar& description) override;
    // The game's show hook, then the fade-in.
    void onShown() override;

    // Binds the four children, makes both buttons hide the dialog, sets the texts and moves the
    // buttons and the bottom edge down by the message's height. Only the first call lays out: a
    // second would push the buttons down again. False, with a log line, when the description lacks
    // one of the four children of their kinds.
    bool setup(const std::string& text, const std::string& header);
    // The one-button form: no is hidden and disabled, yes becomes OK centred on the dialog's width.
    // Nothing before setup has bound the buttons.
    void makeMessage();

    // A question made in the scene from "yes_no", named, set up with the string-table texts of the
    // two ids; an open dialog of that name leaves the scene first. Neither added to the scene nor
    // shown. Empty for a null scene or when the scene cannot make it.
    static Tovan2::SmartPtr<DialogYesNo> createQuestion(const std::string& name, const std::string& textId,
                                                        const std::string& headerId, Tovan2::Scene* scene);
    // The same as a notice with one button.
    static Tovan2::SmartPtr<DialogYesNo> createMessage(const std::string& name, const std::string& textId,
                                                       const std::string& headerId, Tovan2::Scene* scene);

    // The buttons' "onClick": nil before setup has bound them; assignments then do nothing.
    Tovan2::LuaVar getYes() const;
    void setYes(const Tovan2::LuaVar& action);
    Tovan2::LuaVar getNo() const;
    void setNo(const Tovan2::LuaVar& action);

    Tovan2::Label* getHeader() const { return m_header.get(); }
    Tovan2::Label* getMessage() const { return m_message.get(); }
    Tovan2::Button* getYesButton() const { return m_yesButton.get(); }
    Tovan2::Button* getNoButton() const { return m_noButton.get(); }

    // The class "DialogYesNo" (base "DialogCare", registered first when missing) with "yes" and "no".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Both buttons hide the dialog, as their click tells its "handleCommand" (DialogCare::bindClick:
    // an "onClick" a description gives them is refused with a line).
    void bindAnswers();

    Tovan2::SmartPtr<Tovan2::Label> m_header;
    Tovan2::SmartPtr<Tovan2::Label> m_message;
    Tovan2::SmartPtr<Tovan2::Button> m_yesButton;
    Tovan2::SmartPtr<Tovan2::Button> m_noButton;
    bool m_laidOut = false;
};
