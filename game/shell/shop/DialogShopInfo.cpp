/*
 * Makes the shop's information bubble, lays it out and keeps it within the view. open() creates it
 * from the Lua description and calls setUpgrade(), which fills the texts, stretches the background
 * to the message, places the texts on it and starts the arrow's bob. keepOnScreen() works on
 * screen coordinates, so it comes after the caller has put the bubble in the tree; it corrects the
 * arrow first, then the background, and the texts follow the background.
 */
#include "game/shell/shop/DialogShopInfo.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierLocationWave.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "game/level/Upgrade.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/shell/shop/ShopSupport.h"
#include "game/shell/shop/UpgradeObject.h"

namespace
{

constexpr const char* kBackground = "OBJECT";
constexpr float kPi = 3.14159265f;
// Used for the wave itself and for the highest point in keepArrowBelow(), so the two stay in step.
constexpr float kBobAmplitude = 15.0f;
constexpr int kBobPeriodMs = 500;

} // namespace

DialogShopInfo::DialogShopInfo(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
    setPlayShowHideSound(false);
}

DialogShopInfo::~DialogShopInfo()
{
    m_arrow = nullptr;
    m_points = nullptr;
    m_message = nullptr;
    m_header = nullptr;
}

void DialogShopInfo::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogShopInfo::onShown()
{
    DialogCare::onShown();
    animateShow(this);
}

Tovan2::SmartPtr<DialogShopInfo> DialogShopInfo::open(const std::shared_ptr<UpgradeObject>& item)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    const Tovan2::LuaVar description = Tovan2::Scene::dialogDescription(DESCRIPTION_NAME);
    Tovan2::SmartPtr<Tovan2::FactoryNode> made =
        factory && description.isTable() ? factory->createFromLua(description) : nullptr;
    Tovan2::SmartPtr<DialogShopInfo> bubble(dynamic_cast<DialogShopInfo*>(made.get()));
    if (!bubble)
    {
        Tovan2::logFault("Shop: the Lua \"dialogs\" entry \"%s\" makes no %s; no bubble is shown\n",
                         DESCRIPTION_NAME, LUA_CLASS);
        return bubble;
    }
    // A name given by the description is kept; only a nameless bubble gets the default one.
    if (bubble->getName().empty())
        bubble->setName(DESCRIPTION_NAME);
    bubble->setUpgrade(item);
    return bubble;
}

Tovan2::Sprite* DialogShopInfo::findBackground()
{
    return requireChild<Tovan2::Sprite>(*this, kBackground, "sprite");
}

void DialogShopInfo::setUpgrade(const std::shared_ptr<UpgradeObject>& item)
{
    m_item = item;
    m_header = requireChild<Tovan2::Label>(*this, "HEADER", "label");
    m_message = requireChild<Tovan2::Label>(*this, "MESSAGE", "label");
    m_points = requireChild<Tovan2::Label>(*this, "POINTS", "label");
    m_arrow = requireChild<Tovan2::Sprite>(*this, "ARROW", "sprite");
    Tovan2::Sprite* background = findBackground();

    const UpgradeLevel* record = item ? shop::findUpgradeRecord(item->getName()) : nullptr;
    // The child pointers are already set here, but nothing is filled in, stretched or set bobbing.
    if (!record)
    {
        Tovan2::logPrintf("Shop: the bubble has no upgrade to describe\n");
        return;
    }
    if (m_header)
        m_header->setText(Tovan2::UTF8String(textOf(record->header)));
    if (m_message)
    {
        std::string text;
        // The short text is optional: without one under the "_SHORT" key, the bubble shows the
        // full description that the purchase dialog uses.
        if (!findOwnText(record->text + "_SHORT", text))
            text = textOf(record->text);
        m_message->setText(Tovan2::UTF8String(text));
    }
    if (m_points)
        m_points->setText(Tovan2::UTF8String(shop::priceText(record->price)));
    // Frame 0 means affordable, which includes having exactly the price; frame 1 means too
    // expensive.
    if (m_arrow)
        m_arrow->setFrame(record->price > shop::currentMoney() ? 1 : 0);

    // The message's text must be set by now, since its height drives the stretch. Y is scaled
    // along with the height, so a background that ends at the bubble's origin still ends there:
    // 100 high at Y -100 with a message 85 high gives a scale of (85 + 65) / 100 = 1.5, hence 150
    // high at Y -150. The height check avoids a division by zero.
    if (background && m_message && background->getHeight() > 0.0f)
    {
        const float scale = (m_message->getHeight() + STRETCH_MARGIN) / background->getHeight();
        background->setScaleY(scale);
        background->setY(background->getY() * scale);
    }
    if (background)
        placeTexts(*background);
    // Only widens, never narrows: a header 220 wide on a background of 200 gives 236 / 200 = 1.18,
    // while one of 184 or less leaves the scale alone.
    if (background && m_header && background->getWidth() > 0.0f &&
        m_header->getWidth() + HEADER_SIDE_ROOM > background->getWidth())
        background->setScaleX((m_header->getWidth() + HEADER_SIDE_ROOM) / background->getWidth());
    startBobbing();
}

void DialogShopInfo::placeTexts(Tovan2::Sprite& background)
{
    const float top = background.getY();
    // getHeight() is taken as the unstretched height, so the vertical scale is applied here to
    // find the bottom edge.
    if (m_points)
        m_points->setY(top + background.getHeight() * background.getScaleY() - POINTS_ABOVE_BOTTOM);
    if (m_header)
        m_header->setY(top + HEADER_TOP);
    if (m_message)
        m_message->setY(top + MESSAGE_TOP);
}

void DialogShopInfo::alignTexts(float x)
{
    for (Tovan2::Label* text : {m_points.get(), m_header.get(), m_message.get()})
        if (text)
            text->setX(x);
}

void DialogShopInfo::startBobbing()
{
    if (!m_arrow)
        return;
    std::shared_ptr<Tovan2::ModifierGroup> group = shop::newSceneGroup();
    if (!group)
        return;
    // A sine of 15 pixels up and down from where the arrow stands, starting there.
    auto wave =
        std::make_shared<Tovan2::ModifierLocationWave>(m_arrow->getX(), m_arrow->getY(), kBobAmplitude,
                                                       kBobAmplitude, -kPi, kPi, kBobPeriodMs, kBobPeriodMs);
    // Only Y is driven, which leaves the arrow's X alone.
    wave->setMoveX(false);
    wave->setClient(m_arrow.get());
    group->add(wave);
    // The group holds the wave; this weak reference only lets keepArrowBelow() find it again, and
    // is empty once the wave is gone.
    m_bobbing = wave;
}

void DialogShopInfo::keepArrowBelow(float top)
{
    if (!m_arrow)
        return;
    // Takes the arrow's present place as the middle of the bob, so the result is exact only while
    // the arrow is still at its starting point. With `top` 60 and the arrow at 70, the peak would
    // be 55; the arrow moves down by 5 and peaks at 60.
    const float highest = m_arrow->getScreenY() - kBobAmplitude;
    if (highest >= top)
        return;
    // The old bob swings round the old place: end it, and bob again from the new one.
    if (std::shared_ptr<Tovan2::Modifier> bobbing = m_bobbing.lock())
    {
        bobbing->clearClient();
        bobbing->setRemoved(true);
    }
    m_arrow->setY(m_arrow->getY() + (top - highest));
    startBobbing();
}

void DialogShopInfo::keepOnScreen(float top, float sideRoom)
{
    keepArrowBelow(top);
    Tovan2::Sprite* background = findBackground();
    if (!background)
        return;
    // X is the background's centre, so half the scaled width reaches to either edge.
    const float halfWidth = background->getWidth() * background->getScaleX() * 0.5f;
    const float screenY = background->getScreenY();
    if (screenY < top)
    {
        background->setY(background->getY() + (top - screenY));
        placeTexts(*background);
        // Puts the left edge `sideRoom` right of the bubble's origin: a half width of 100 and a
        // room of 30 give X 130.
        background->setX(halfWidth + sideRoom);
        alignTexts(background->getX());
    }
    bool moved = false;
    // Read after the move above, which may have pushed the background over the right edge.
    const float left = background->getScreenX() - halfWidth;
    const float right = background->getScreenX() + halfWidth;
    int windowWidth = 0;
    int windowHeight = 0;
    // One side at most is corrected, the left first: a left edge at -20 moves the background 20 to
    // the right. The right edge is checked only when the view size is known.
    if (left < 0.0f)
    {
        background->setX(background->getX() - left);
        moved = true;
    }
    else if (Tovan2::getSceneContext().getViewSize(windowWidth, windowHeight) &&
             right > static_cast<float>(windowWidth))
    {
        background->setX(background->getX() - (right - static_cast<float>(windowWidth)));
        moved = true;
    }
    if (moved)
        alignTexts(background->getX());
}

void DialogShopInfo::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogShopInfo::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogShopInfo>>();
}
