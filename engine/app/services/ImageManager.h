#pragma once
// The images of the renderer, kept while in use. The application runs it as a task each frame and
// purges it at shutdown; the renderer library provides the real one.
#include "engine/app/tasks/iTask.h"

namespace Tovan2
{

class ImageManager : public iTask
{
public:
    ImageManager() = default;
    ~ImageManager() override;

    // Drops the expired entries.
    virtual void purge() {}
};

} // namespace Tovan2
