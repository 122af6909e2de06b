#pragma once
// The scrolling credits: a label per heading and name from numbered string-table keys, scrolled up
// until the closing thank-you line stands in the middle of the screen, over cross-fading
// background pictures. Watching to the end wins the credits' trophy; a click or Escape after a short
// delay closes it early. Lines out of the window are hidden.
#include "engine/core/containers/SmartPtr.h"
#include "game/shell/dialogs/DialogCare.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Label;
class ModifierGroup;
} // namespace Tovan2

class DialogCredits : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogCredits";
    static constexpr const char* DIALOG_NAME = "DIALOG_CREDITS";
    static constexpr const char* ANIMATION_NAME = "Credits";
    static constexpr const char* VERSION_LABEL = "VERSION";
    static constexpr const char* LINES_NODE = "LABELS";
    static constexpr const char* BACKGROUND = "BACK";
    // Headings are this followed by 0 to 49, their names by "_" and 0 to 49.
    static constexpr const char* TEXT_PREFIX = "TEXT_CREDITS";
    static constexpr const char* THANKS_TEXT = "TEXT_CREDITS_THANKS";
    static constexpr int MAX_HEADINGS = 50;
    static constexpr int MAX_NAMES = 50;
    static constexpr const char* HEADING_FONT = "FONT_DIALOG_HEADER:default";
    static constexpr const char* NAME_FONT = "FONT_WELCOME:default";
    // Backgrounds are images of this name followed by 1, 2, 3 … in the section "default".
    static constexpr const char* BACKGROUND_PREFIX = "CREDITS";
    static constexpr const char* BACKGROUND_SECTION = "default";
    // The credits' trophy.
    static constexpr int TROPHY = 27;
    // Lines within this far outside the window stay visible.
    static constexpr float CULL_MARGIN = 10.0f;

    explicit DialogCredits(Tovan2::SceneManager* sceneManager = nullptr);
    // The scroll and the background cycle stop with the dialog.
    ~DialogCredits() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game's show hook, the lines built, the fade-in, then the scroll and the first background.
    void onShown() override;
    // Lines out of the window hidden; the no-click time runs down.
    void tick(int ms) override;
    // Once only: the scroll, its trophy and the background cycle stop, then the game's close.
    void close() override;
    // Closes once the no-click time is over; the press is taken either way.
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    // Escape's character is a click: the credits' way back is anywhere on them.
    bool onChar(const Tovan2::KeyboardMessageData* data) override;
    bool answersEscape() const override { return true; }

    // One step of the background cycle: the next picture, faded over the old one when asked.
    void nextBackground(bool crossFade);

    const std::vector<Tovan2::SmartPtr<Tovan2::Label>>& getLines() const { return m_lines; }
    int getBackgroundIndex() const { return m_backgroundIndex; }
    int getNoClickTime() const { return m_noClickTime; }

    // The class "DialogCredits" (base "DialogCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // A centred line of the text in the font at (0, y) under the lines' node.
    Tovan2::Label* addLine(Tovan2::GameNode& holder, const std::string& text, const char* font, float y,
                           int anchor);
    float buildLines(Tovan2::GameNode& holder);
    void startScroll(Tovan2::GameNode& holder, float thanksY);
    void finish();

    std::vector<Tovan2::SmartPtr<Tovan2::Label>> m_lines;
    int m_backgroundIndex = 0;
    int m_noClickTime = 0;
    bool m_closed = false;
    std::weak_ptr<Tovan2::ModifierGroup> m_animation;
};
