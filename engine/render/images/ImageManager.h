#pragma once
// Keeps track of the textures a back end makes, so that their device objects can be released
// together and so that render-target textures unused for RENDER_TARGET_TIMEOUT drop their device
// copy (they make it again from their system-memory copy when next used). A task of the timed task
// manager, whose current time is its clock.
//
// The lists hold weak references only: a texture lives as long as its users hold it. Textures are
// made and destroyed on the resource loader thread too, so every list operation takes the mutex.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/core/containers/ROVodiru.h"
#include "engine/core/tasks/iTask.h"
#include "engine/render/image/ImageData.h"

namespace Tovan2
{

class TaskManager;

class ImageManager : public iTask, public iImageDataRegistry
{
public:
    static constexpr int64_t RENDER_TARGET_TIMEOUT = 500;

    // The clock is not owned and may be null (then update does nothing).
    explicit ImageManager(const TaskManager* clock = nullptr);
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;
    // Releases every render target's device copy and forgets every entry; image data still alive
    // then no longer reports to this manager.
    ~ImageManager() override;

    // Lists the image data as a plain texture or as a render target, and tells it where it is
    // registered, so that its destructor unregisters it. Empty references are ignored.
    void registerImageData(const std::shared_ptr<ImageData>& imageData, bool isTexture);
    // Removes the first entry of the textures that refers to it, else the first of the render
    // targets. Called by the image data's destructor, on whichever thread drops it last.
    void unregisterImageData(ImageData* imageData) override;

    // Drops the device copy of every render target last used RENDER_TARGET_TIMEOUT or more ago
    // and not lost already. Plain textures never expire.
    void update(int32_t ms) override;
    // Drops the device copy of every live render target, whatever its age (before a device reset).
    void releaseAllRenderTargets();
    // Releases the device objects of every live texture and render target (at shutdown).
    virtual void freeDeviceObjects();

    // The clock's current time in milliseconds; 0 without a clock. Main thread only: the task
    // manager moves its clock there.
    int64_t getCurrentTime() const;
    // The clock's time as the last update (or the construction) read it; any thread.
    int64_t getLastUpdateTime() const { return m_lastUpdateTime.load(std::memory_order_relaxed); }
    const TaskManager* getClock() const { return m_clock; }

    int getTextureCount() const;
    int getRenderTargetCount() const;

private:
    // The plain pointer identifies an entry even after its last owner let go.
    struct Entry
    {
        ImageData* imageData;
        std::weak_ptr<ImageData> reference;
    };

    // Runs the operation on each live entry. An image data whose last owner drops it meanwhile
    // (the reference this pass took is then the last) unregisters from inside the pass: its entry
    // is cleared then and dropped after the pass.
    template <typename Op> void forEachLive(ROVodiru<Entry>& list, Op op);
    bool removeFirst(ROVodiru<Entry>& list, ImageData* imageData);
    static void dropCleared(ROVodiru<Entry>& list);

    mutable std::recursive_mutex m_VectorAccessMutex;
    ROVodiru<Entry> m_textures;
    ROVodiru<Entry> m_renderTargets;
    const TaskManager* m_clock;
    std::atomic<int64_t> m_lastUpdateTime{0};
    int m_passDepth = 0;
    bool m_clearedDuringPass = false;
};

} // namespace Tovan2
