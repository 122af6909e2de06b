#pragma once
// Helpers for the window and input tests: a bus listener that keeps every message, and a game
// window without a window system whose creation can be made to fail.
#include "engine/app/window/GameWindow.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/message/MessageSender.h"

#include <string>
#include <vector>

namespace Tovan2::test
{

class MessageRecorder : public iMessageListener
{
public:
    explicit MessageRecorder(MessageSender& sender) { sender.addListener(this); }
    void onMessage(const Message& message) override { messages.push_back(message); }

    std::vector<int32_t> ids() const
    {
        std::vector<int32_t> out;
        for (const Message& message : messages)
            out.push_back(message.getId());
        return out;
    }
    // The flag carried by the first message of that id; false when there is none.
    bool flagOf(int32_t id) const
    {
        for (const Message& message : messages)
            if (message.getId() == id)
                if (auto* data = message.getDataAs<TemplateMessageData<bool>>())
                    return data->value;
        return false;
    }
    template <typename T> T* first(int32_t id) const
    {
        for (const Message& message : messages)
            if (message.getId() == id)
                return message.getDataAs<T>();
        return nullptr;
    }
    void clear() { messages.clear(); }

    std::vector<Message> messages;
};

// Creation succeeds unless failFullscreen or failWindowed says otherwise for the mode asked;
// refuseFullscreen makes full screen known to be refused before any creation.
class ScriptedWindow : public GameWindow
{
public:
    explicit ScriptedWindow(MessageSender* sender, int width = 800, int height = 600) : GameWindow(sender)
    {
        m_width = width;
        m_height = height;
        m_screenWidth = 1280;
        m_screenHeight = 1024;
    }

    void destroyWindow() override { log.push_back("destroy"); }
    void show() override { log.push_back("show"); }
    bool create() override
    {
        log.push_back(m_fullscreen ? "create(full)" : "create(windowed)");
        return !(m_fullscreen ? failFullscreen : failWindowed);
    }
    bool isFullscreenRefused() const override { return refuseFullscreen; }
    void showSystemCursor(int32_t shape) override { shownCursor = shape; }

    void setActiveForTest(bool active) { m_active = active; }

    std::vector<std::string> log;
    bool failFullscreen = false;
    bool failWindowed = false;
    bool refuseFullscreen = false;
    int32_t shownCursor = -1;
};

} // namespace Tovan2::test
