/*
 * Lists textures and render targets by weak reference and works on them in passes: forEachLive
 * locks each reference, runs an operation on those still alive and skips the rest. The private
 * list helpers take no lock, so their callers hold the mutex. It has to be recursive because a
 * pass may end up as the last owner of an image data, whose destructor then calls
 * unregisterImageData on the same thread.
 */
#include "engine/render/images/ImageManager.h"

#include "engine/core/tasks/TaskManager.h"

namespace Tovan2
{

ImageManager::ImageManager(const TaskManager* clock) : m_clock(clock)
{
    setEnabled(true);
    m_lastUpdateTime = getCurrentTime();
}

ImageManager::~ImageManager()
{
    releaseAllRenderTargets();
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    // Image data outliving the manager must not report back to it.
    for (ROVodiru<Entry>* list : {&m_textures, &m_renderTargets})
    {
        forEachLive(*list,
                    [this](ImageData& imageData)
                    {
                        // Image data that has since been given another manager keeps it.
                        if (imageData.getImageManager() == this)
                            imageData.setImageManager(nullptr);
                    });
    }
}

void ImageManager::registerImageData(const std::shared_ptr<ImageData>& imageData, bool isTexture)
{
    if (!imageData)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    (isTexture ? m_textures : m_renderTargets).pushBack(Entry{imageData.get(), imageData});
    imageData->setImageManager(this);
}

void ImageManager::unregisterImageData(ImageData* imageData)
{
    if (!imageData)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    // Searched by plain pointer: when the destructor calls, the weak reference has already
    // expired.
    if (!removeFirst(m_textures, imageData))
        removeFirst(m_renderTargets, imageData);
}

void ImageManager::update(int32_t /*ms*/)
{
    if (!m_clock)
        return;
    const int64_t now = getCurrentTime();
    // Stored atomically and outside the mutex, so other threads can read the time without waiting
    // for a pass.
    m_lastUpdateTime.store(now, std::memory_order_relaxed);
    // At time 2000 the threshold is 1500: a target last used at 1499 is invalidated, one used at
    // 1500 stays.
    const int64_t threshold = now - RENDER_TARGET_TIMEOUT;
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    forEachLive(m_renderTargets,
                [threshold](ImageData& imageData)
                {
                    if (!imageData.isLost() && imageData.getLastUse() < threshold)
                        imageData.invalidate();
                });
}

void ImageManager::releaseAllRenderTargets()
{
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    forEachLive(m_renderTargets, [](ImageData& imageData) { imageData.invalidate(); });
}

void ImageManager::freeDeviceObjects()
{
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    forEachLive(m_textures, [](ImageData& imageData) { imageData.releaseDevice(); });
    forEachLive(m_renderTargets, [](ImageData& imageData) { imageData.releaseDevice(); });
}

int64_t ImageManager::getCurrentTime() const
{
    return m_clock ? static_cast<int64_t>(m_clock->getCurrentTime()) : 0;
}

int ImageManager::getTextureCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    return m_textures.size();
}

int ImageManager::getRenderTargetCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_VectorAccessMutex);
    return m_renderTargets.size();
}

template <typename Op> void ImageManager::forEachLive(ROVodiru<Entry>& list, Op op)
{
    ++m_passDepth;
    // Indexed, since nothing is erased while a pass runs.
    for (int i = 0; i < list.size(); ++i)
    {
        // Keeps the image data alive during the operation. If this is the last owner by then, the
        // destructor runs at the end of this round, still inside the pass.
        std::shared_ptr<ImageData> imageData = list[i].reference.lock();
        if (imageData)
            op(*imageData);
    }
    // Passes can nest, so only the outermost one erases. Both lists are swept because the flag
    // does not say which one holds the cleared entry.
    if (--m_passDepth == 0 && m_clearedDuringPass)
    {
        m_clearedDuringPass = false;
        dropCleared(m_textures);
        dropCleared(m_renderTargets);
    }
}

bool ImageManager::removeFirst(ROVodiru<Entry>& list, ImageData* imageData)
{
    for (Entry* entry = list.begin(); entry != list.end(); ++entry)
    {
        if (entry->imageData != imageData)
            continue;
        // Erasing here would shift later entries under the running loop's index and make it skip
        // one, so the entry is only blanked.
        if (m_passDepth > 0)
        {
            entry->imageData = nullptr;
            entry->reference.reset();
            m_clearedDuringPass = true;
        }
        else
        {
            list.erase(entry, entry + 1);
        }
        return true;
    }
    return false;
}

void ImageManager::dropCleared(ROVodiru<Entry>& list)
{
    // Backwards, so that an erase moves only entries already looked at.
    for (int i = list.size() - 1; i >= 0; --i)
    {
        if (!list[i].imageData)
            list.erase(&list[i], &list[i] + 1);
    }
}

} // namespace Tovan2
