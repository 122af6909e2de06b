#pragma once
// The frame-limited task manager the manifest creates. A long stall advances the game by at most
// 100 ms.
#include "engine/app/tasks/TaskManager.h"

namespace Tovan2
{

class TaskManagerTimed : public TaskManager
{
public:
    void tick() override;
};

} // namespace Tovan2
