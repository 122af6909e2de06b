/*
 * Lays the credits out as a column of labels and runs them through chained modifiers. Showing the
 * dialog builds the column, starts the fade-in and opens one animation group, held weakly in
 * m_animation, to which the scroll and the background cycle add their chains. The scroll's end
 * leads through finish, which awards the trophy and closes; a click or Escape goes straight to
 * close. Both ways meet at m_closed, so whichever comes first cancels the group and shuts out the
 * other. Meanwhile tick hides lines outside the view and counts down the time in which clicks do
 * nothing.
 */
#include "game/shell/dialogs/DialogCredits.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/PlatformHelpers.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/dialogs/DialogSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{

// The closing line's anchor: the centre (the headings and names take the top centre).
constexpr int ANCHOR_CENTRE = 4;
// The trophy's popup of the usual look.
constexpr int TROPHY_POPUP = 1;

// The dialog's own Lua field as a number; 0 when it is missing or no number.
double setting(const Tovan2::LuaVar& table, const char* key)
{
    if (!table.isTable())
        return 0.0;
    const Tovan2::LuaVar value = table[key];
    return value.isNumber() ? value.toNumber() : 0.0;
}

// The dialog's own Lua field as a whole number, its fraction cut off; kept within the int range.
int intSetting(const Tovan2::LuaVar& table, const char* key)
{
    const double value = std::trunc(setting(table, key));
    // NaN and the infinities end here as 0. The clamp below keeps the cast defined, since
    // converting a double outside the int range is undefined: 12.9 gives 12, -12.9 gives -12, 1e12
    // gives the largest int.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// A time from the dialog's Lua table, held between 0 and 3600000 ms: 1500.7 gives 1500, -5 or a
// missing key gives 0. NaN gives 0 too, because the test is written as a negated comparison.
int msSetting(const Tovan2::LuaVar& table, const char* key)
{
    const double ms = setting(table, key);
    // A negative or absurd time would never end or overflow the count.
    if (!(ms > 0.0))
        return 0;
    return ms > 3600000.0 ? 3600000 : static_cast<int>(ms);
}

// The height of the scene's view, or 0 when the scene context cannot tell it.
int viewHeight()
{
    int width = 0;
    int height = 0;
    return Tovan2::getSceneContext().getViewSize(width, height) ? height : 0;
}

// Splits the id at its first colon: "FONT_WELCOME:default" looks up "FONT_WELCOME" with "default".
// An id without a colon is passed whole.
std::shared_ptr<Tovan2::Font> fontOf(const char* id)
{
    const std::string name(id);
    const size_t colon = name.find(':');
    if (colon == std::string::npos)
        return Tovan2::findFontByName(name, std::string());
    return Tovan2::findFontByName(name.substr(0, colon), name.substr(colon + 1));
}

} // namespace

DialogCredits::DialogCredits(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager) {}

DialogCredits::~DialogCredits()
{
    // The group is held weakly, so a dialog that was never shown, or whose group is already gone,
    // has nothing to cancel.
    if (std::shared_ptr<Tovan2::ModifierGroup> animation = m_animation.lock())
        Tovan2::AnimTree::cancelAnimation(animation);
    m_lines.clear();
}

void DialogCredits::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

Tovan2::Label* DialogCredits::addLine(Tovan2::GameNode& holder, const std::string& text, const char* font,
                                      float y, int anchor)
{
    std::shared_ptr<Tovan2::Font> face = fontOf(font);
    // A missing font is logged but does not stop the line: the label is still made and the column
    // keeps its layout.
    if (!face)
        Tovan2::logFault("The credits have no font \"%s\"\n", font);
    Tovan2::SmartPtr<Tovan2::Label> line(
        new Tovan2::Label(0.0f, y, 0.0f, 0.0f, Tovan2::Label::WrapAutoWidth, face));
    line->setText(Tovan2::UTF8String(text));
    line->setAnchor(anchor);
    // Rounded places would make the slow scroll jitter.
    line->setFlag(Tovan2::GraphicsSettings::RoundPos, false);
    // The holder has the line as its child, while m_lines keeps it within reach of tick, which
    // hides and shows it.
    m_lines.push_back(line);
    holder.addChild(line.get());
    return line.get();
}

// Returns the closing line's y inside the holder, from which startScroll works out how far to
// move. With startSpacing 100, preNameSpacing 40, nameSpacing 30 and postNameSpacing 60, a heading
// at 100 has names at 140 and 170, and the next heading stands at 230.
float DialogCredits::buildLines(Tovan2::GameNode& holder)
{
    const Tovan2::LuaVar& table = getLuaTable();
    const int preName = intSetting(table, "preNameSpacing");
    const int name = intSetting(table, "nameSpacing");
    const int postName = intSetting(table, "postNameSpacing");
    const int postHead = intSetting(table, "postHeadSpacing");
    double y = setting(table, "startSpacing");
    std::string text;
    for (int heading = 0; heading < MAX_HEADINGS; ++heading)
    {
        const std::string key = TEXT_PREFIX + std::to_string(heading);
        // A gap in the numbering is skipped and does not end the list, but a missing heading takes
        // its names with it.
        if (!findOwnText(key, text))
            continue;
        addLine(holder, text, HEADING_FONT, static_cast<float>(y), ANCHOR_TOP_CENTRE);
        int names = 0;
        for (int entry = 0; entry < MAX_NAMES; ++entry)
        {
            if (!findOwnText(key + "_" + std::to_string(entry), text))
                continue;
            // Counts names found, not entry numbers, so the first name present gets preNameSpacing
            // even when entry 0 is missing.
            y += names == 0 ? preName : name;
            addLine(holder, text, NAME_FONT, static_cast<float>(y), ANCHOR_TOP_CENTRE);
            ++names;
        }
        y += names > 0 ? postName : postHead;
    }
    // Half a view is left above the closing line. With y at 1000 and a view 600 high it stands at
    // 1300.
    const float thanksY = static_cast<float>(y) + static_cast<float>(viewHeight() / 2);
    std::string thanks;
    // The result is ignored: the closing line is added even without its text, as its place sets
    // the scroll's goal.
    findOwnText(THANKS_TEXT, thanks);
    addLine(holder, thanks, NAME_FONT, thanksY, ANCHOR_CENTRE);
    return thanksY;
}

void DialogCredits::onShown()
{
    DialogCare::onShown();
    if (auto* version = dynamic_cast<Tovan2::Label*>(findChild(VERSION_LABEL, true)))
        version->setText(Tovan2::getProgramVersion());
    m_noClickTime = msSetting(getLuaTable(), "noClickDelay");
    Tovan2::GameNode* holder = requireChild<Tovan2::GameNode>(*this, LINES_NODE, "node");
    const float thanksY = holder ? buildLines(*holder) : 0.0f;
    animateShow(this);
    std::shared_ptr<Tovan2::ModifierGroup> animation =
        Tovan2::Scene::addCurrentSceneAnimationGroup(ANIMATION_NAME);
    // Must be set before startScroll and nextBackground, which both reach the group through this
    // member.
    m_animation = animation;
    if (!animation)
    {
        Tovan2::logPrintf("No current scene to run the credits in\n");
        return;
    }
    // Without the lines' node there is no scroll, and so no finish and no trophy; the backgrounds
    // still change and a click still closes.
    if (holder)
        startScroll(*holder, thanksY);
    nextBackground(false);
}

// Chains start delay, scroll, end delay and finish, each begun by the end of the one before. The
// caller must hold the group alive, as the lock here is not checked.
void DialogCredits::startScroll(Tovan2::GameNode& holder, float thanksY)
{
    std::shared_ptr<Tovan2::ModifierGroup> animation = m_animation.lock();
    const Tovan2::LuaVar& table = getLuaTable();
    std::shared_ptr<Tovan2::Modifier> start =
        Tovan2::makeDelayModifier(&holder, msSetting(table, "startDelay"));
    animation->add(start);
    // The holder's y at which the closing line reaches mid-view: 600 / 2 - 1300 = -1000. The
    // duration is the same for any distance, so a longer list scrolls faster.
    const float goal = static_cast<float>(viewHeight()) / 2.0f - thanksY;
    std::shared_ptr<Tovan2::ModifierLocationLine> scroll = Tovan2::ModifierLocationLine::create(
        &holder, 0.0f, goal, msSetting(table, "scrollDuration"), false, 0);
    // Restricts the move to y, so the 0 given above as the x goal does not shift the holder
    // sideways.
    scroll->setMoveX(false);
    start->atEnd(scroll);
    std::shared_ptr<Tovan2::Modifier> end = Tovan2::makeDelayModifier(&holder, msSetting(table, "endDelay"));
    scroll->atEnd(end);
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    end->atEnd(Tovan2::createModifierFunction(
        [weak]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* credits = dynamic_cast<DialogCredits*>(alive.get()))
                credits->finish();
        },
        this));
}

void DialogCredits::finish()
{
    if (m_closed)
        return;
    // Keeps the dialog alive until this method returns, even if closing drops the last other
    // reference to it.
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    if (CarePlayer* player = currentGamePlayer())
    {
        if (CareTrophyManager* trophies = player->getTrophyManager())
            trophies->awardTrophy(TROPHY, TROPHY_POPUP);
    }
    close();
}

// Each step schedules the next through the wait below. The first missing picture ends the cycle:
// with pictures 1 to 3, the index stops at 4 and picture 3 stays.
void DialogCredits::nextBackground(bool crossFade)
{
    ++m_backgroundIndex;
    const std::string picture = BACKGROUND_PREFIX + std::to_string(m_backgroundIndex);
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    if (!resources || !resources->hasResource(picture, BACKGROUND_SECTION))
        return;
    auto* back = dynamic_cast<Tovan2::Sprite*>(findChild(BACKGROUND, true));
    std::shared_ptr<Tovan2::ModifierGroup> animation = m_animation.lock();
    if (!back || !animation)
        return;
    const Tovan2::LuaVar& table = getLuaTable();
    if (crossFade && back->getParent())
    {
        // The old picture on top of the new one, fading away and then gone.
        Tovan2::SmartPtr<Tovan2::Sprite> old(new Tovan2::Sprite(*back));
        Tovan2::GameTree::insertAfter(old.get(), back);
        std::shared_ptr<Tovan2::Modifier> fade =
            Tovan2::newModifierAlpha(old.get(), 0.0f, msSetting(table, "backgroundFadeDuration"));
        animation->add(fade);
        fade->atEnd(Tovan2::makeObsoleteModifier(old.get()));
    }
    // Added beside the fade, not chained after it, so the interval includes the fade: 8000 ms with
    // a 1000 ms fade leaves 7000 ms of the picture alone.
    std::shared_ptr<Tovan2::Modifier> wait =
        Tovan2::makeDelayModifier(this, msSetting(table, "backgroundInterval"));
    animation->add(wait);
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    wait->atEnd(Tovan2::createModifierFunction(
        [weak]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* credits = dynamic_cast<DialogCredits*>(alive.get()))
                credits->nextBackground(true);
        },
        this));
    // Comes after the copy was taken; set earlier, the copy would carry the new picture and there
    // would be no cross-fade.
    back->setImage(Tovan2::findImageByName(picture, BACKGROUND_SECTION));
}

void DialogCredits::tick(int ms)
{
    DialogCare::tick(ms);
    const float bottom = static_cast<float>(viewHeight()) + CULL_MARGIN;
    for (const Tovan2::SmartPtr<Tovan2::Label>& line : m_lines)
    {
        const float top = line->getScreenY() - line->getAnchor().y;
        line->setVisible(top + line->getHeight() > -CULL_MARGIN && top < bottom);
    }
    // The last step may go below 0, as 10 left less a 16 ms tick gives -6, so the input handlers
    // test for less than 1.
    if (m_noClickTime > 0)
        m_noClickTime -= ms;
}

void DialogCredits::close()
{
    if (m_closed)
        return;
    // Set before the cancel and the base's close, so that a call coming back in from either
    // returns at once.
    m_closed = true;
    // A click during the last moments must not let the scroll's end win the trophy and close again.
    if (std::shared_ptr<Tovan2::ModifierGroup> animation = m_animation.lock())
        Tovan2::AnimTree::cancelAnimation(animation);
    DialogCare::close();
}

// The position is not looked at, and the base's handler is not called, so no Lua "onMouseDown"
// runs here.
bool DialogCredits::onMouseLeftDown(const Tovan2::MouseMessageData* /*data*/)
{
    if (m_noClickTime < 1)
        close();
    return true;
}

bool DialogCredits::onChar(const Tovan2::KeyboardMessageData* data)
{
    // Other characters are left untaken. Escape itself is taken even while the no-click time still
    // runs.
    if (!data || data->key.code != ESCAPE_CHARACTER || data->key.engineKey != 0)
        return false;
    if (m_noClickTime < 1)
        close();
    return true;
}

void DialogCredits::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogCredits::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogCredits>>();
}
