/*
 * Keeps the window state that does not depend on the window system and reports changes to it
 * through send. A switch of display mode destroys and re-creates the system window through the
 * virtual methods of the derived class. The cursor is chosen in steps: owners register their
 * wishes, updateCursor picks an id from them, and applyCursor shows its system shape or hides it
 * behind an image cursor. Mouse pixels become game coordinates through the mapping last stored by
 * setViewMapping.
 */
#include "engine/app/window/GameWindow.h"

#include "engine/core/message/DisplayMessageData.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/PlatformHelpers.h"
#include "engine/render/images/Image.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// The system cursor that shows for a cursor id.
int32_t systemShapeOf(int32_t cursorId)
{
    // An image cursor hides the system one, or both would be seen. Ids 1 to 8 are shapes
    // themselves; the rest, such as 0, 9 or 999, end as the arrow.
    if (cursorId >= GameWindow::CUSTOM_CURSOR_BASE)
        return GameWindow::CURSOR_NONE;
    if (cursorId >= GameWindow::CURSOR_HAND && cursorId <= GameWindow::CURSOR_NONE)
        return cursorId;
    return GameWindow::CURSOR_ARROW;
}

// With an extent of 800, -3 and 60001 both give -1, 799.5 stays as it is, and 800 or 5000 gives
// 800.
float clampCoordinate(float value, int extent)
{
    // Also catches NaN, which no comparison below would.
    if (!(value >= 0.0f) || value > GameWindow::FAR_COORDINATE)
        return -1.0f;
    return value >= float(extent) ? float(extent) : value;
}

} // namespace

GameWindow::GameWindow(MessageSender* sender) : m_messageSender(sender) {}

GameWindow::~GameWindow() = default;

void GameWindow::send(int32_t id, std::shared_ptr<MessageData> data)
{
    if (m_messageSender)
        m_messageSender->send(Message(id, std::move(data)));
}

void GameWindow::setMinimized(bool minimized)
{
    if (minimized == m_minimized)
        return;
    m_minimized = minimized;
    send(MessageId::MinimizedChanged, std::make_shared<TemplateMessageData<bool>>(minimized));
}

void GameWindow::setTitle(const std::string& title)
{
    m_title = title;
}

bool GameWindow::fitsOnScreen() const
{
    // Strict on both sides: a view of 1024 by 768 does not fit a screen of 1024 by 768.
    return m_width < m_screenWidth && m_height < m_screenHeight;
}

void GameWindow::switchDisplay(bool on, bool byEscape)
{
    if (on == m_fullscreen)
        return;
    if (on && isFullscreenRefused())
    {
        // The fall-back's window is the one there is: making a full-screen window only to drop
        // it and make this one again costs the start-up time and shows a moment without a window.
        refuseFullscreen();
        show();
        send(MessageId::DisplayChanged, std::make_shared<DisplayMessageData>(on, byEscape));
        return;
    }
    // The flag changes before the window is made, since create and frameRect work for the current
    // state.
    setFullscreenFlag(on);
    destroyWindow();
    if (on)
    {
        if (!create())
        {
            // Clears the flag again, so that the second create makes a window for windowed mode.
            refuseFullscreen();
            create();
        }
    }
    else
    {
        create();
    }
    show();
    // The requested value, also after a fall-back.
    send(MessageId::DisplayChanged, std::make_shared<DisplayMessageData>(on, byEscape));
}

void GameWindow::refuseFullscreen()
{
    logPrintf("Full screen was not granted; the game runs in a window\n");
    setFullscreenFlag(false);
}

Rectangle_t<int> GameWindow::clientRect() const
{
    return Rectangle_t<int>(m_x, m_y, m_width, m_height);
}

Rectangle_t<int> GameWindow::frameRect() const
{
    return clientRect();
}

void GameWindow::registerCursor(int32_t id, const std::shared_ptr<Image>& image, Point_t<int> hotSpot,
                                int frameTimeMs)
{
    // A new object starts at frame 0 with no time elapsed. Replacing an entry drops the map's hold
    // on the old cursor, so a raw pointer from currentCustomCursor must not be kept across this
    // call.
    auto cursor = std::make_shared<CustomCursor>();
    cursor->image = image;
    cursor->hotSpot = hotSpot;
    cursor->frameTime = frameTimeMs;
    m_customCursors[id] = cursor;
    send(MessageId::CursorChanged);
}

CustomCursor* GameWindow::currentCustomCursor() const
{
    if (m_currentCursorId < CUSTOM_CURSOR_BASE)
        return nullptr;
    auto found = m_customCursors.find(m_currentCursorId);
    return found == m_customCursors.end() ? nullptr : found->second.get();
}

bool GameWindow::isCustomCursorShown() const
{
    CustomCursor* cursor = currentCustomCursor();
    // GameRenderWindow and animateCursor use the cursor and its image without a test of their own
    // and depend on this one.
    if (!cursor || !cursor->image || !cursor->image->getFrame(cursor->frame))
        return false;
    Point_t<int> mouse = getMousePosition();
    return mouse.x >= 0 && mouse.x < m_width && mouse.y >= 0 && mouse.y < m_height;
}

void GameWindow::animateCursor(int ms)
{
    CustomCursor* cursor = currentCustomCursor();
    // A frame time below 1 has to stop here: with 0 the loop below would never end. Time passing
    // while the cursor is not shown is not counted either.
    if (!cursor || cursor->frameTime < 1 || !isCustomCursorShown())
        return;
    const int frames = cursor->image->getFrameCount();
    bool stepped = false;
    cursor->elapsed += ms;
    // Steps over as many frames as the time covers and keeps the rest: with 100 ms per frame, 30
    // elapsed and 250 more, 280 gives two steps and leaves 80. However many steps are made, one
    // message follows.
    while (cursor->elapsed >= cursor->frameTime)
    {
        cursor->elapsed -= cursor->frameTime;
        if (++cursor->frame >= frames)
            cursor->frame = 0;
        stepped = true;
    }
    if (stepped)
        send(MessageId::CursorChanged);
}

int32_t GameWindow::wantedCursorId() const
{
    // The map is ordered: the last qualifying entry is the largest id.
    int32_t wanted = CURSOR_ARROW;
    for (const auto& entry : m_cursorOwners)
    {
        // A list emptied by removeCursorOwner stays in the map, so the id alone does not show that
        // somebody wants it.
        if (entry.first < 0 || entry.second.empty())
            continue;
        // With owners for 1, 3 and 1000 the result is 1000, or 3 while image cursors are disabled.
        if (entry.first < CUSTOM_CURSOR_BASE || m_customCursorsEnabled)
            wanted = entry.first;
    }
    return wanted;
}

void GameWindow::updateCursor()
{
    Point_t<int> mouse = getMousePosition();
    if (mouse.x < 0 || mouse.x >= m_width || mouse.y < 0 || mouse.y >= m_height)
    {
        // Outside the view only the system shape falls back to the arrow. m_currentCursorId stays,
        // so an image cursor still wanted when the mouse returns goes on from its frame instead of
        // restarting.
        if (m_classCursor != CURSOR_ARROW)
        {
            m_classCursor = CURSOR_ARROW;
            send(MessageId::CursorChanged);
        }
    }
    else
    {
        const int32_t id = wantedCursorId();
        if (id != m_currentCursorId)
        {
            m_currentCursorId = id;
            send(MessageId::CursorChanged);
            // A newly chosen image cursor starts on its first frame. The one already shown keeps
            // going: this runs every frame, and a restart there would hold it on frame 0.
            if (CustomCursor* cursor = currentCustomCursor())
            {
                cursor->elapsed = 0;
                cursor->frame = 0;
            }
        }
        m_classCursor = systemShapeOf(id);
    }
    applyCursor();
}

void GameWindow::applyCursor()
{
    showSystemCursor(isCustomCursorShown() ? CURSOR_NONE : m_classCursor);
}

void GameWindow::clearCursorImages()
{
    // The null entries make currentCustomCursor return null for these ids until registerCursor
    // fills them again.
    for (auto& entry : m_customCursors)
        entry.second.reset();
}

void GameWindow::addCursorOwner(int32_t cursorId, const void* owner)
{
    m_cursorOwners[cursorId].push_back(owner);
}

void GameWindow::removeCursorOwner(int32_t cursorId, const void* owner)
{
    auto list = m_cursorOwners.find(cursorId);
    if (list == m_cursorOwners.end())
        return;
    // One listing goes per call, so an owner that was added twice still asks for the cursor after
    // one removal.
    auto found = std::find(list->second.begin(), list->second.end(), owner);
    if (found != list->second.end())
        list->second.erase(found);
}

const std::vector<const void*>& GameWindow::getCursorOwners(int32_t cursorId) const
{
    // Gives the returned reference something lasting to refer to when the id has no list.
    static const std::vector<const void*> none;
    auto list = m_cursorOwners.find(cursorId);
    return list == m_cursorOwners.end() ? none : list->second;
}

float GameWindow::toGameX(float pixelX) const
{
    // With scale 0.5 and offset 10, pixel 100 becomes 40, while pixel 10 becomes -5 and is then
    // reported as -1.
    return clampCoordinate(pixelX * m_mapping.scaleX - m_mapping.offsetX, m_width);
}

float GameWindow::toGameY(float pixelY) const
{
    return clampCoordinate(pixelY * m_mapping.scaleY - m_mapping.offsetY, m_height);
}

Point_t<int> GameWindow::getMousePosition() const
{
    Point_t<int> position;
    // The qualified name is needed: inside the class the plain name would find this method, not
    // the platform function.
    Tovan2::getMousePosition(this, position.x, position.y);
    return position;
}

ViewMapping GameWindow::viewMapping() const
{
    return m_mapping;
}

void GameWindow::setViewMapping(const ViewMapping& mapping)
{
    m_mapping = mapping;
}

} // namespace Tovan2
