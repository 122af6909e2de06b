/*
 * Runs a dialog's life on screen: sizing, showing and closing, painting its background, passing on
 * its components' commands and dragging. Each draw first brings the background up to date, then
 * lays the cover and draws the sprite over it. Widgets given the dialog as target call the static
 * commandHandler, which leads through handleComponentCommand to the Lua handler and then to
 * onCommand. A press, moves and a release step the drag state, and the children's input is off
 * while the dialog moves.
 */
#include "engine/scene/dialog/Dialog.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/images/Image.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/AbstractPainter.h"
#include "engine/scene/dialog/iDialogHost.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/sprite/ImageByName.h"

#include <cmath>

namespace Tovan2
{

namespace
{

// Gives every widget of the subtree (the node first, then depth-first) that has no native callback
// the dialog as target and its command handler.
void attachHandlersIn(GameNode* node, Dialog* dialog)
{
    if (!node)
        return;
    if (auto* widget = dynamic_cast<iGuiMethod*>(node))
    {
        // A widget that already has a callback keeps it and its target, so running this twice over
        // a subtree changes nothing the second time.
        if (!widget->getCallback())
        {
            widget->setTarget(dialog);
            widget->setCallback(&Dialog::commandHandler);
        }
    }
    for (GameNode* child = node->firstChild(); child; child = child->getSibling())
        attachHandlersIn(child, dialog);
}

} // namespace

// The container is created without a parent; it joins the tree only through adoptContainer.
Dialog::Dialog(SceneManager* sceneManager)
    : m_sceneManager(sceneManager), m_container(new GameNode(std::string()))
{
    setSelfInputActive(true);
    setChildrenInputActive(false);
    setModal(true);
    setLuaClass("Dialog");
}

Dialog::~Dialog() = default;

void Dialog::adoptContainer()
{
    if (!m_container->getParent())
        addChild(m_container.get());
}

// ---- size ----

void Dialog::setWidth(float width)
{
    // The comparison is with the size asked for, not the fitted one. If the painter turned 100
    // into 116, asking for 100 again returns here, while asking for 116 counts as a new request.
    if (width == m_requestedWidth)
        return;
    m_requestedWidth = width;
    if (m_autoEnlarge && m_painter)
        width = m_painter->fitWidth(width);
    Sprite::setWidth(width);
}

void Dialog::setHeight(float height)
{
    if (height == m_requestedHeight)
        return;
    m_requestedHeight = height;
    if (m_autoEnlarge && m_painter)
        height = m_painter->fitHeight(height);
    Sprite::setHeight(height);
}

void Dialog::setAutoEnlarge(bool autoEnlarge)
{
    if (autoEnlarge == m_autoEnlarge)
        return;
    m_autoEnlarge = autoEnlarge;
    setSize(getWidth(), getHeight());
}

void Dialog::setPainter(const std::shared_ptr<AbstractPainter>& painter)
{
    if (painter == m_painter)
        return;
    m_painter = painter;
    // The painter may have been painted already for another image, so its mark is set whatever its
    // state.
    if (m_painter)
        m_painter->setDirty(true);
}

// ---- show, close, hide ----

void Dialog::callLuaCallback(const char* name)
{
    const LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const LuaVar callback = table[name];
    if (callback.isCallable())
        callback.call(table);
}

void Dialog::show()
{
    // A background named in the Lua table wins over the one in the definition; with neither, the
    // present image stays.
    const LuaVar& table = getLuaTable();
    if (table.isTable() && table["__background"].isString())
    {
        setImage(findImageByName(LuaVar(table["__background"]).toString()));
    }
    else if (m_definition && m_definition->getValue("background") && m_definition->getValue("section"))
    {
        setImage(findImageByName(m_definition->getString("background"), m_definition->getString("section")));
    }

    int width = 0;
    int height = 0;
    // Rounding down keeps the dialog on whole pixels: a window 800 wide and a dialog 301 wide give
    // 249.5, so x is 249.
    if (m_autoCenter && getSceneContext().getViewSize(width, height))
        setLocation(std::floor((float(width) - getWidth()) * 0.5f),
                    std::floor((float(height) - getHeight()) * 0.5f));

    // Switched on before the callbacks, so onShow or onShown can still switch it off again.
    setChildrenInputActive(true);
    callLuaCallback("onShow");
    onShown();
}

void Dialog::close()
{
    // The callbacks run while the dialog is still in its scene; leaving comes last.
    setChildrenInputActive(false);
    callLuaCallback("onClose");
    onClosed();
    leaveOnClose();
}

void Dialog::leaveOnClose()
{
    // Held: the scene's list may hold the last reference.
    SmartPtr<Dialog> keep(this);
    // The scene it shows in takes it out; without one above it, the current scene.
    GameNode* up = getParent();
    // The nearest host above wins, so a dialog nested in another scene's tree leaves that one and
    // not the current scene.
    while (up && !dynamic_cast<iDialogHost*>(up))
        up = up->getParent();
    if (auto* host = dynamic_cast<iDialogHost*>(up))
        host->removeDialog(this);
    else
        removeFromScene();
    // Reached with the mark unset when no host made the dialog obsolete, for instance with no
    // scene manager. The test keeps hide and its callbacks from running a second time after a host
    // has done this work.
    if (!isObsolete())
    {
        hide();
        setObsolete(true);
    }
}

void Dialog::hide()
{
    setChildrenInputActive(false);
    callLuaCallback("onHide");
    onHidden();
}

void Dialog::removeFromScene()
{
    if (!m_sceneManager)
        return;
    if (iDialogHost* scene = m_sceneManager->getCurrentScene())
        scene->removeDialog(this);
}

// ---- drawing ----

void Dialog::updateBackground(Renderer* renderer)
{
    // Without a painter, the image set by show or by the sprite's own settings is left alone.
    if (!m_painter)
        return;
    const std::shared_ptr<Image>& image = getImage();
    std::shared_ptr<ImageFrame> frame = image ? image->getFirstFrame() : nullptr;
    // An image still loading: try again in a later frame.
    if (image && (!frame || frame->getPixelRect().width == 0 || frame->getPixelRect().height == 0))
        return;

    // Sizes are compared as the image was made: truncated to whole pixels.
    const int width = static_cast<int>(getWidth());
    // A height of 100.7 counts as 100; comparing the fraction with the frame would make a new
    // image on every draw.
    const int height = static_cast<int>(getHeight());
    // The test for a missing image must come first, since frame is null then and the later tests
    // read it.
    if (!image || frame->getPixelRect().width != width || frame->getPixelRect().height != height)
    {
        if (!renderer)
            return;
        std::shared_ptr<Image> background =
            m_useSoftwarePainting ? renderer->createImage(BACKGROUND_IMAGE_NAME, width, height, false)
                                  : renderer->createRenderImage(BACKGROUND_IMAGE_NAME, width, height);
        // A size the renderer refuses (empty, or beyond a texture) keeps what the dialog shows.
        if (!background)
            return;
        setImage(background);
        m_painter->setDirty(true);
        // The frame read above belongs to the old image, so it is taken anew from the one just
        // made.
        frame = background->getFirstFrame();
    }
    // A paint that fails leaves the mark set, so the next draw tries again.
    if (m_painter->isDirty() && frame)
        m_painter->paint(frame);
}

void Dialog::drawCover(Graphics& graphics)
{
    const std::shared_ptr<iRenderTarget>& target = graphics.getRenderTarget();
    if (!target)
        return;
    graphics.reset();
    // The cover lies over the whole target, whatever the dialog's parents do.
    graphics.setFlags(GraphicsSettings::DEFAULT_FLAGS | GraphicsSettings::IgnoreParentsTransform |
                      GraphicsSettings::IgnoreParentsColor | GraphicsSettings::IgnoreParentsAlpha);
    // Works on a copy, so the stored cover colour keeps its own alpha. A cover alpha of 0.5 on a
    // dialog with alpha 0.5 is drawn at 0.25, which lets the cover fade with the dialog.
    Color cover = m_coverColor;
    cover.alpha *= getAlpha();
    cover.updateColor32();
    graphics.setColorWithAlpha(cover);
    graphics.fillRect(
        Rectangle_t<float>(0.0f, 0.0f, float(target->getTargetWidth()), float(target->getTargetHeight())));
}

void Dialog::draw(Graphics& graphics)
{
    // Must come before the sprite is drawn, as it may replace the image the sprite shows.
    updateBackground(graphics.getRenderer());
    // The cover is filled before the sprite, so it lies behind the dialog but over what was drawn
    // earlier.
    if (m_coverColor.alpha > 0.0f)
        drawCover(graphics);
    Sprite::draw(graphics);
}

// ---- components ----

void Dialog::addComponent(GameNode* node, bool attachHandlers)
{
    if (!node)
        return;
    // The node goes into the container, not directly under the dialog.
    m_container->addChild(node);
    if (attachHandlers)
        attachHandlersIn(node, this);
}

void Dialog::attachComponentCallbacks()
{
    // Starts at the dialog's own children, so the components in the container are reached only
    // once adoptContainer has linked it.
    for (GameNode* child = firstChild(); child; child = child->getSibling())
        attachHandlersIn(child, this);
}

GameNode* Dialog::setComponentHandler(const std::string& name, BaseObject* target, GuiCallback callback)
{
    GameNode* node = findChild(name, true);
    if (auto* widget = dynamic_cast<iGuiMethod*>(node))
    {
        widget->setTarget(target);
        widget->setCallback(callback);
    }
    // The node is returned even when it is no widget and nothing was set, so a result that is not
    // null does not prove that the callback is in place.
    return node;
}

GameNode* Dialog::setComponentCallback(const std::string& name, GuiCallback callback)
{
    GameNode* node = findChild(name, true);
    // The target stays as it was. With commandHandler as callback, that target must be a Dialog,
    // or the command is dropped.
    if (auto* widget = dynamic_cast<iGuiMethod*>(node))
        widget->setCallback(callback);
    return node;
}

void Dialog::commandHandler(BaseObject* target, BaseObject* component)
{
    if (auto* dialog = dynamic_cast<Dialog*>(target))
        dialog->handleComponentCommand(component);
}

std::string Dialog::commandOf(BaseObject* component)
{
    // A sprite named "btn" with the command "ok" reports "ok"; with an empty command it reports
    // "btn". A null component gives an empty string, as each cast then yields null.
    auto* sprite = dynamic_cast<Sprite*>(component);
    if (sprite && !sprite->getCommand().empty())
        return sprite->getCommand();
    if (auto* node = dynamic_cast<GameNode*>(component))
        return node->getName();
    return std::string();
}

void Dialog::callLuaCommandHandler(BaseObject* component)
{
    const LuaVar& table = getLuaTable();
    LuaState* host = table.getHost();
    if (!host || !table.isTable())
        return;
    const LuaVar handler = table["handleCommand"];
    if (handler.isCallable())
        handler.call(table, commandOf(component), LuaObject::toLua(*host, component));
}

void Dialog::handleComponentCommand(BaseObject* component)
{
    // Read before the Lua handler runs, so onCommand gets the command as it was reported even if
    // the handler changes it.
    const std::string command = commandOf(component);
    callLuaCommandHandler(component);
    onCommand(command, dynamic_cast<GameNode*>(component));
}

// ---- input ----

bool Dialog::resetInputSettings()
{
    reset();
    return true;
}

void Dialog::loadFromLua(const LuaVar& table)
{
    set(table);
}

void Dialog::cancelInput()
{
    // A drag switched the children's input off; they get it back with the drag's end.
    if (m_dragState == DRAG_MOVING)
        setChildrenInputActive(true);
    m_dragState = DRAG_NONE;
}

void Dialog::callPointerCallback(const char* name, const MouseMessageData& data)
{
    const LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const LuaVar callback = table[name];
    if (callback.isCallable())
        callback.call(table, double(data.position.x), double(data.position.y), data.doubleClick);
}

bool Dialog::onMouseLeftDown(const MouseMessageData* data)
{
    if (!data)
        return false;
    // Called before the inside test, so Lua also hears of presses outside the dialog.
    callPointerCallback("onMouseLeftDown", *data);
    const PointF point = data->position;
    if (!isInside(point.x, point.y))
        return false;
    if (m_movable)
    {
        m_dragState = DRAG_PRESSED;
        // Two points are kept: the press point stays fixed for measuring the start distance, while
        // the last pointer follows each move.
        m_pressPoint = point;
        m_lastPointer = point;
    }
    return true;
}

bool Dialog::onMouseMove(const MouseMessageData* data)
{
    if (!data)
        return false;
    const PointF point = data->position;
    if (m_dragState == DRAG_PRESSED)
    {
        const float dx = point.x - m_pressPoint.x;
        const float dy = point.y - m_pressPoint.y;
        // Strictly greater: a move of 3 and 3 gives 18 and is still a press, while 4 and 2 gives
        // 20 and starts the drag.
        if (dx * dx + dy * dy > DRAG_START_DISTANCE_SQUARED)
        {
            setChildrenInputActive(false);
            m_dragState = DRAG_MOVING;
        }
    }
    // Not an else: the move that starts the drag also shifts the dialog, by the whole way from the
    // press point, so it does not lag behind the pointer.
    if (m_dragState == DRAG_MOVING)
    {
        setLocation(getX() + (point.x - m_lastPointer.x), getY() + (point.y - m_lastPointer.y));
        m_lastPointer = point;
    }
    // Moves are reported as not handled, even during a drag.
    return false;
}

bool Dialog::onMouseLeftUp(const MouseMessageData* data)
{
    if (!data)
        return false;
    callPointerCallback("onMouseLeftUp", *data);
    switch (m_dragState)
    {
    case DRAG_PRESSED:
        m_dragState = DRAG_NONE;
        // A press without a drag counts as handled only when it is released inside.
        return isInside(data->position.x, data->position.y);
    case DRAG_MOVING:
        // Undoes the switch made when the drag began; the release counts as handled wherever the
        // pointer is.
        setChildrenInputActive(true);
        m_dragState = DRAG_NONE;
        return true;
    default:
        return false;
    }
}

} // namespace Tovan2
