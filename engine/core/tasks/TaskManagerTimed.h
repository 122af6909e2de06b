#pragma once
// The frame-limited task manager the engine runs: a frame lasts at least the frame time (16 ms by
// default), and the step handed to the tasks is the frame's length, at most 100 ms.
#include "engine/core/tasks/TaskManager.h"

namespace Tovan2
{

class TaskManagerTimed : public TaskManager
{
public:
    using TaskManager::TaskManager;

    // Sleeps out the rest of the frame time, records the frame's length, then runs one pass.
    void tick() override;
};

} // namespace Tovan2
