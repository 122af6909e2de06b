#pragma once
// What image data needs of the OpenGL context it outlives or meets on another thread: OpenGL
// objects dropped anywhere (image data may die on the resource loader thread) wait here until the
// renderer deletes them on the context's thread, and OpenGL is called only on that thread while
// the context lives. Texture names carry a deleter that knows its link, so that a name made by
// another context is never bound in this one.
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::gl
{
class Context;
}

namespace Tovan2
{

class ContextLinkOpenGL : public std::enable_shared_from_this<ContextLinkOpenGL>
{
public:
    ContextLinkOpenGL();
    ~ContextLinkOpenGL();
    ContextLinkOpenGL(const ContextLinkOpenGL&) = delete;
    ContextLinkOpenGL& operator=(const ContextLinkOpenGL&) = delete;

    // The context lives from open to close; the calling thread is the context's.
    void open(platform::gl::Context* context);
    // Forgets the pending objects: they go with the context.
    void close();
    bool isOpen() const;
    // True on the context's thread while it lives, with the context made current.
    bool makeCurrentHere();

    // A shared texture name whose last owner hands the name back to this link.
    std::shared_ptr<unsigned int> adoptTextureName(unsigned int name);
    // The name was made through this link (by this context).
    bool owns(const std::shared_ptr<unsigned int>& name) const;

    void deleteTextureLater(unsigned int name);
    void deleteFramebufferLater(unsigned int name);
    // Moves the pending names out (appended), for deletion on the context's thread.
    void takePending(std::vector<unsigned int>& textures, std::vector<unsigned int>& framebuffers);
    int getPendingCount() const;

private:
    struct NameDeleter
    {
        std::shared_ptr<ContextLinkOpenGL> link;
        void operator()(unsigned int* name) const;
    };

    mutable std::mutex m_mutex;
    platform::gl::Context* m_context = nullptr;
    std::thread::id m_thread;
    std::vector<unsigned int> m_textures;
    std::vector<unsigned int> m_framebuffers;
};

} // namespace Tovan2
