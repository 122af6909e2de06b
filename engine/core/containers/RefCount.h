#pragma once
// The intrusive reference count carried by scene-graph nodes, sprites and modifiers, with the shared
// weak-flag block through which weak references learn that their object is gone.
// Counts are plain integers: these objects belong to the main thread.
#include <cstdint>

namespace Tovan2
{

// Shared by an object and every weak reference to it; refs counts all of them, the object included.
struct WeakFlag
{
    int32_t refs;
    bool dead;
};

// Drops one share of a block and frees it with the last one. Null is ignored.
void releaseWeakFlag(WeakFlag* flag);

class RefCountable
{
public:
    virtual ~RefCountable() = default;
    virtual bool isUnreferenced() const = 0;
    virtual void addRef() = 0;
    virtual void release() = 0;
    virtual WeakFlag* getWeakFlag() = 0;
};

class iRefCountImpl : public RefCountable
{
public:
    iRefCountImpl() = default;
    // A copy is a new object: it starts unreferenced and shares no weak block.
    iRefCountImpl(const iRefCountImpl&) : RefCountable() {}
    iRefCountImpl& operator=(const iRefCountImpl&) { return *this; }
    ~iRefCountImpl() override;

    bool isUnreferenced() const override { return m_count == 0; }
    void addRef() override { ++m_count; }
    // The release that takes the count from 1 to 0 deletes the object.
    void release() override;
    // Gives up one reference and keeps the object even at 0: a factory that passes on a node made
    // elsewhere hands it back unreferenced, for its caller to take the first reference.
    void releaseKeepAlive()
    {
        if (m_count > 0)
            --m_count;
    }
    // Created on first demand with the object as its one sharer.
    WeakFlag* getWeakFlag() override;

    int32_t refCount() const { return m_count; }

private:
    int32_t m_count = 0;
    WeakFlag* m_weakFlag = nullptr;
};

} // namespace Tovan2
