#pragma once
// The input face of a node (or of any object that takes mouse and keyboard input): three flags that
// decide whether it receives input itself, whether its descendants are searched for listeners and
// whether it hides everything behind it, and one handler per input message.
#include "engine/core/containers/ROVodiru.h"

#include <optional>

namespace Tovan2
{

class InputListenerList;
class KeyboardMessageData;
class LuaVar;
class MessageData;
class MouseMessageData;
class ScrollMessageData;

// The flags as a description or saved table holds them under "inputActive", "selfInputActive",
// "childrenInputActive" and "modal". An empty field is a key that is missing or holds no boolean.
struct InputSettingsTable
{
    std::optional<bool> inputActive;
    std::optional<bool> selfInputActive;
    std::optional<bool> childrenInputActive;
    std::optional<bool> modal;
};

class iInputListener
{
public:
    iInputListener() = default;
    // A copy takes the flags, but belongs to no listener list.
    iInputListener(const iInputListener& other);
    iInputListener& operator=(const iInputListener& other);
    // Leaves every listener list it is in, so an input handler never calls a destroyed listener.
    virtual ~iInputListener();

    // Own and children's input on, not modal. Answers true.
    virtual bool resetInputSettings();

    // Reads the flags from a description table (loadInputSettings); only boolean values count.
    virtual void loadFromLua(const LuaVar& table);
    // Writes the keys that saveInputSettings gives into the table.
    virtual void saveToLua(LuaVar& table);

    // Reads the keys in the order "inputActive", "selfInputActive", "childrenInputActive", "modal";
    // turning the own input off tells onInputLost.
    void loadInputSettings(const InputSettingsTable& table);
    // The keys that differ from the defaults: "inputActive" = false when both input flags are off,
    // otherwise the one that is off; "modal" = true when set.
    InputSettingsTable saveInputSettings() const;

    // Handlers, one per input message. Each answers true when it consumed the event; the payload is
    // null when the message carried none of the expected type. The defaults consume nothing.
    virtual bool onKeyDown(const KeyboardMessageData* data);
    virtual bool onKeyUp(const KeyboardMessageData* data);
    virtual bool onChar(const KeyboardMessageData* data);
    virtual bool onMouseMove(const MouseMessageData* data);
    virtual bool onMouseLeftDown(const MouseMessageData* data);
    virtual bool onMouseLeftUp(const MouseMessageData* data);
    virtual bool onMouseMiddleDown(const MouseMessageData* data);
    virtual bool onMouseMiddleUp(const MouseMessageData* data);
    virtual bool onMouseRightDown(const MouseMessageData* data);
    virtual bool onMouseRightUp(const MouseMessageData* data);
    virtual bool onMouseWheel(const ScrollMessageData* data);
    virtual bool onMouseLeave();
    virtual bool onMessage32(const MessageData* data);
    // The input was taken away: by a modal listener in front, or by switching the own input off.
    // Listeners end whatever a press started (a drag, a pressed look).
    virtual void onInputLost();
    // Whether a point in view coordinates lies on the listener. The default: never.
    virtual bool isInside(float x, float y);

    bool isSelfInputActive() const { return m_selfInputActive; }
    bool isChildrenInputActive() const { return m_childrenInputActive; }
    bool isModal() const { return m_modal; }

    // Both input flags at once; switching the own input off tells onInputLost.
    void setInputActive(bool active);
    // Switching it off tells onInputLost.
    void setSelfInputActive(bool active);
    void setChildrenInputActive(bool active);
    void setModal(bool modal);

private:
    friend class InputListenerList;

    bool m_selfInputActive = true;
    bool m_childrenInputActive = true;
    bool m_modal = false;

    ROVodiru<InputListenerList*> m_lists; // every list this listener is in
};

} // namespace Tovan2
