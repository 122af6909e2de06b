/*
 * Queues the names of dropped textures and frame buffers under a mutex until a caller takes them
 * for deletion. open() ties the link to a context and to the calling thread, and close() ends
 * that; names arriving while it is closed are discarded. A name from adoptTextureName() enters the
 * queue by itself when its last owner lets go.
 */
#include "engine/render/renderer/opengl/ContextLinkOpenGL.h"

#include "platform/gl/Context.h"

namespace Tovan2
{

ContextLinkOpenGL::ContextLinkOpenGL() = default;

ContextLinkOpenGL::~ContextLinkOpenGL() = default;

void ContextLinkOpenGL::open(platform::gl::Context* context)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_context = context;
    m_thread = std::this_thread::get_id();
    m_textures.clear();
    m_framebuffers.clear();
}

void ContextLinkOpenGL::close()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_context = nullptr;
    m_textures.clear();
    m_framebuffers.clear();
}

bool ContextLinkOpenGL::isOpen() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_context != nullptr;
}

bool ContextLinkOpenGL::makeCurrentHere()
{
    platform::gl::Context* context;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_context || m_thread != std::this_thread::get_id())
            return false;
        // Copied out so that makeCurrent() runs without the mutex, and other threads can go on
        // queuing names meanwhile.
        context = m_context;
    }
    // Only the context's own thread gets here, and only it closes the link.
    return context->makeCurrent();
}

std::shared_ptr<unsigned int> ContextLinkOpenGL::adoptTextureName(unsigned int name)
{
    // The deleter's shared reference keeps the link alive as long as its names. shared_from_this()
    // throws unless a shared_ptr already owns the link.
    return std::shared_ptr<unsigned int>(new unsigned int(name), NameDeleter{shared_from_this()});
}

bool ContextLinkOpenGL::owns(const std::shared_ptr<unsigned int>& name) const
{
    // Null for an empty pointer or another kind of deleter. The number itself proves nothing: two
    // contexts may both have a texture 5.
    const NameDeleter* deleter = std::get_deleter<NameDeleter>(name);
    return deleter && deleter->link.get() == this;
}

void ContextLinkOpenGL::deleteTextureLater(unsigned int name)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Zero is no object in OpenGL, and a closed link has no context to delete from.
    if (m_context && name != 0)
        m_textures.push_back(name);
}

void ContextLinkOpenGL::deleteFramebufferLater(unsigned int name)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_context && name != 0)
        m_framebuffers.push_back(name);
}

void ContextLinkOpenGL::takePending(std::vector<unsigned int>& textures,
                                    std::vector<unsigned int>& framebuffers)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    textures.insert(textures.end(), m_textures.begin(), m_textures.end());
    framebuffers.insert(framebuffers.end(), m_framebuffers.begin(), m_framebuffers.end());
    m_textures.clear();
    m_framebuffers.clear();
}

int ContextLinkOpenGL::getPendingCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return int(m_textures.size() + m_framebuffers.size());
}

void ContextLinkOpenGL::NameDeleter::operator()(unsigned int* name) const
{
    if (name)
        link->deleteTextureLater(*name);
    delete name;
}

} // namespace Tovan2
