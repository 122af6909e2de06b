/*
 * Drives a real system window through m_window and turns its events into messages for the
 * application. dispatchNextMessage polls one event at a time and gives it to handleEvent, which
 * offers it to the mouse and keyboard translation before handling window, focus and drop events
 * itself. The stored position, size, title and flags outlive the system window, so create can
 * build a new one from them after destroyWindow, as the switch of display mode and requireOpenGl
 * do.
 */
#include "engine/app/window/GameWindowSdl.h"

#include "engine/app/application/Application.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"

namespace Tovan2
{

namespace
{

using platform::window::EventKind;
using platform::window::SystemCursor;

// Both hand ids share one shape, and a value without a case gives the arrow.
SystemCursor systemCursorOf(int32_t shape)
{
    switch (shape)
    {
    case GameWindow::CURSOR_HAND:
    case GameWindow::CURSOR_HAND2:
        return SystemCursor::Hand;
    case GameWindow::CURSOR_TEXT:
        return SystemCursor::TextBeam;
    case GameWindow::CURSOR_WAIT:
        return SystemCursor::Wait;
    case GameWindow::CURSOR_APP_STARTING:
        return SystemCursor::AppStarting;
    case GameWindow::CURSOR_HELP:
        return SystemCursor::Help;
    case GameWindow::CURSOR_NOT_ALLOWED:
        return SystemCursor::NotAllowed;
    case GameWindow::CURSOR_NONE:
        return SystemCursor::Hidden;
    default:
        return SystemCursor::Arrow;
    }
}

} // namespace

GameWindowSdl::GameWindowSdl(MessageSender* sender, const std::string& gameId)
    : GameWindow(sender), m_gameId(gameId)
{
    // Has to be known before open, which centres the window by it.
    m_window.screenSize(m_screenWidth, m_screenHeight);
}

GameWindowSdl::~GameWindowSdl()
{
    // Done here because the base class destructor could no longer reach this override or the
    // members it uses.
    destroyWindow();
}

bool GameWindowSdl::open(const std::string& title, int width, int height)
{
    setTitle(title);
    m_width = width;
    m_height = height;
    // Opening starts windowed; create reads this flag.
    setFullscreenFlag(false);
    const Rectangle_t<int> frame = frameRect();
    // Integer division truncating toward zero, as the frame's centring always did.
    m_x += (m_screenWidth - frame.width) / 2 - frame.x;
    // Subtracting the frame's own position cancels the old one, so opening again centres as well.
    // Across, with a screen of 1920, a width of 800 and m_x at 100, 560 - 100 is added and m_x
    // becomes 560.
    m_y += (m_screenHeight - frame.height) / 2 - frame.y;
    const bool created = create();
    show();
    return created;
}

void GameWindowSdl::destroyWindow()
{
    // Makes a second call harmless, as when the destructor follows a close request that has
    // already destroyed the window.
    if (!m_window.exists())
        return;
    m_window.destroy();
    // Keys and buttons held in the old window would never see their release.
    m_events.reset();
    m_tracking = false;
}

void GameWindowSdl::show()
{
    m_window.show();
}

void GameWindowSdl::setMinimized(bool minimized)
{
    if (minimized == m_minimized)
        return;
    // The base sets the flag before the system window is touched, so the Minimized or Restored
    // event that comes back finds it already set and MinimizedChanged is not sent twice.
    GameWindow::setMinimized(minimized);
    m_window.captureMouse(false);
    if (minimized)
        m_window.minimize();
    else
        m_window.restore();
}

void GameWindowSdl::setTitle(const std::string& title)
{
    GameWindow::setTitle(title);
    m_window.setTitle(title);
}

Rectangle_t<int> GameWindowSdl::clientRect() const
{
    platform::window::Rect rect;
    if (!m_window.clientRect(rect))
        return GameWindow::clientRect();
    return Rectangle_t<int>(rect.x, rect.y, rect.width, rect.height);
}

void GameWindowSdl::acceptFiles(bool accept)
{
    // Remembered because create must apply it again to each new window, and onDrop ignores files
    // while it is false.
    m_acceptFiles = accept;
    m_window.acceptFiles(accept);
}

Rectangle_t<int> GameWindowSdl::frameRect() const
{
    // The window system places and sizes the client area; its frame is its own business.
    int left = m_x;
    int top = m_y;
    int right = m_x + m_width;
    int bottom = m_y + m_height;
    // Turns a negative size into a proper rectangle: m_x 100 with m_width -40 gives left 60 and
    // width 40.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return Rectangle_t<int>(left, top, right - left, bottom - top);
}

bool GameWindowSdl::create()
{
    const Rectangle_t<int> frame = frameRect();
    const bool made =
        m_window.create(m_gameId, {frame.x, frame.y, frame.width, frame.height}, m_fullscreen, canMaximize());
    // The caption shows the title, not the id the window was made with.
    m_window.setTitle(m_title);
    m_window.acceptFiles(m_acceptFiles);
    m_tracking = false;
    return made;
}

void GameWindowSdl::requireOpenGl()
{
    if (m_window.isOpenGl())
        return;
    // Set before the early return, so that a window created later is made for OpenGL too.
    m_window.setOpenGl(true);
    // A window's pixel format is fixed when it is made.
    if (!m_window.exists())
        return;
    destroyWindow();
    create();
    show();
}

void GameWindowSdl::moveToFrame()
{
    const Rectangle_t<int> frame = frameRect();
    m_window.moveTo({frame.x, frame.y, frame.width, frame.height});
}

bool GameWindowSdl::dispatchNextMessage()
{
    platform::window::Event event;
    if (!m_events.poll(event))
        return false;
    handleEvent(event);
    // True even when handleEvent ignored the event, since the result only tells whether the queue
    // had one.
    return true;
}

void GameWindowSdl::showSystemCursor(int32_t shape)
{
    m_window.setCursor(systemCursorOf(shape));
}

// An event with window id 0 is accepted as well as one with this window's id.
void GameWindowSdl::handleEvent(const platform::window::Event& event)
{
    // The process-wide quit request belongs to no window; everything else must be this one's.
    if (event.kind != EventKind::Quit && event.window != 0 && event.window != platformWindowId())
        return;
    // An event that either translation claims ends here and does not reach the switch.
    if (translateMouse(event) || translateKeyboard(event))
        return;
    switch (event.kind)
    {
    case EventKind::CloseRequest:
    case EventKind::Quit:
        onCloseRequest();
        break;
    case EventKind::Restored:
        // The flag differs only when the system restored the window by itself. It is set directly,
        // because setMinimized would ask the system window to restore once more.
        if (m_minimized)
        {
            m_minimized = false;
            send(MessageId::MinimizedChanged, std::make_shared<TemplateMessageData<bool>>(false));
        }
        send(MessageId::Restored);
        break;
    case EventKind::Resized:
        send(MessageId::Restored);
        break;
    case EventKind::Minimized:
        if (!m_minimized)
        {
            m_minimized = true;
            send(MessageId::MinimizedChanged, std::make_shared<TemplateMessageData<bool>>(true));
        }
        break;
    case EventKind::Maximized:
        // Maximizing the window means full screen here; in full screen already, the call does
        // nothing.
        setFullscreen(true);
        break;
    case EventKind::FocusGained:
    case EventKind::FocusLost:
        onFocus(event.kind == EventKind::FocusGained);
        break;
    case EventKind::MouseEnter:
        applyCursor();
        break;
    case EventKind::MouseLeave:
        // Without tracking there is no leave to report, so a repeated event sends no second
        // message.
        if (m_tracking)
        {
            m_tracking = false;
            send(MessageId::MouseLeave);
        }
        break;
    case EventKind::MouseWheel:
        send(MessageId::MouseWheel, std::make_shared<ScrollMessageData>(event.wheel));
        break;
    case EventKind::DropBegin:
    case EventKind::DropFile:
    case EventKind::DropComplete:
        onDrop(event);
        break;
    case EventKind::DisplayChanged:
        // A full-screen window is left alone. A windowed one is put back at its stored frame, and
        // the value sent is therefore false.
        if (!m_fullscreen)
        {
            moveToFrame();
            send(MessageId::DisplayChanged, std::make_shared<TemplateMessageData<bool>>(m_fullscreen));
        }
        break;
    default:
        break;
    }
}

void GameWindowSdl::onCloseRequest()
{
    auto cancel = std::make_shared<CancelMessage>();
    // Brings a minimised window back before the handlers are asked whether to close.
    setMinimized(false);
    send(MessageId::CloseRequest, cancel);
    // The handlers share this object with the message, so a refusal counts only if it is set
    // before send returns.
    if (cancel->cancelled)
        return;
    if (Application* application = getApplication())
        application->setRunning(false);
    destroyWindow();
}

void GameWindowSdl::onFocus(bool gained)
{
    // A repeated focus event must not minimise, restore or notify again.
    if (gained == m_active)
        return;
    // Changed before any message goes out, so that a handler asking isActive gets the new state.
    // In full screen MinimizedChanged is sent ahead of ActiveChanged.
    m_active = gained;
    // A full-screen window that loses the focus gets out of the way.
    if (m_fullscreen)
        setMinimized(!gained);
    send(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(gained));
}

void GameWindowSdl::onDrop(const platform::window::Event& event)
{
    if (!m_acceptFiles)
        return;
    switch (event.kind)
    {
    case EventKind::DropBegin:
        m_dropOpen = true;
        // Drops files left from a begin that was never completed, which would otherwise join this
        // drop.
        m_droppedFiles = ROVodiru<std::string>();
        break;
    case EventKind::DropFile:
        m_droppedFiles.pushBack(event.text);
        // A file dropped outside a begin-complete pair is a drop of its own.
        if (!m_dropOpen)
            sendDrop();
        break;
    case EventKind::DropComplete:
        m_dropOpen = false;
        // A drop that brought no files sends nothing.
        if (m_droppedFiles.size() > 0)
            sendDrop();
        break;
    default:
        break;
    }
}

void GameWindowSdl::sendDrop()
{
    auto data = std::make_shared<DragDropMessageData>();
    data->files = std::move(m_droppedFiles);
    // A moved-from container has no guaranteed content, so the next drop gets a fresh one.
    m_droppedFiles = ROVodiru<std::string>();
    // The window system reports no drop point: the pointer's position stands in.
    int x = 0;
    int y = 0;
    // When the pointer's position cannot be had, the message keeps its default position. Otherwise
    // it is mapped like mouse input, so a pointer left of or above the view gives -1.
    if (m_desktop.cursorPosition(platformWindowId(), x, y))
        data->position = PointF(toGameX(float(x)), toGameY(float(y)));
    send(MessageId::FilesDropped, data);
}

} // namespace Tovan2
