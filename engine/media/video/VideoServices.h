#pragma once
// What videos need of the application: the renderer that makes the picture's texture. The
// application installs it as a service; without it pictures go into plain memory
// images (headless runs and tests).
namespace Tovan2
{

class Renderer;

class iVideoServices
{
public:
    virtual ~iVideoServices() = default;
    // Null when there is none.
    virtual Renderer* getVideoRenderer() const { return nullptr; }
};

// The installed video services, otherwise the defaults; never null.
iVideoServices& getVideoServices();

} // namespace Tovan2
