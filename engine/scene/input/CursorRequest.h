#pragma once
// A claim on one of the game window's cursor shapes. The window shows the cursor of the highest id
// that has an owner; a request lists its owner under its id while it is active. The owner is used
// only as a key.
#include <cstdint>

namespace Tovan2
{

class CursorRequest
{
public:
    CursorRequest() = default;
    CursorRequest(bool active, int32_t cursorId, const void* owner)
        : m_active(active), m_cursorId(cursorId), m_owner(owner)
    {
    }
    // A copy would list the same owner a second time, which nothing expects.
    CursorRequest(const CursorRequest&) = delete;
    CursorRequest& operator=(const CursorRequest&) = delete;
    // An active request releases its owner.
    ~CursorRequest();

    // Lists the owner under the cursor id in the game window (through the scene context), when one
    // exists. Neither
    // checks for duplicates nor changes the active flag; the caller sets it.
    void acquire();
    // Removes the first listing of the owner, when the game window exists.
    void release();
    // Moves an active request to the new owner; an inactive one only stores it.
    void setOwner(const void* owner);

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    int32_t getCursorId() const { return m_cursorId; }
    void setCursorId(int32_t cursorId) { m_cursorId = cursorId; }
    const void* getOwner() const { return m_owner; }

private:
    bool m_active = false;
    int32_t m_cursorId = 0;
    const void* m_owner = nullptr;
};

} // namespace Tovan2
