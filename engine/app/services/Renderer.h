#pragma once
// The base of the renderer back ends, as far as the application uses it: a message listener that
// holds the image manager and releases its device objects before it is deleted.
#include "engine/scene/message/MessageSender.h"

namespace Tovan2
{

class ImageManager;

class Renderer : public iMessageListener
{
public:
    // The image manager is not owned; it may be null.
    explicit Renderer(ImageManager* imageManager = nullptr) : m_imageManager(imageManager) {}
    ~Renderer() override;

    void onMessage(const Message& /*message*/) override {}

    // Releases the vertex buffer, the index buffer and the back-buffer objects.
    virtual void releaseResources() {}

    ImageManager* getImageManager() const { return m_imageManager; }

private:
    ImageManager* m_imageManager;
};

} // namespace Tovan2
