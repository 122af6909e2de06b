/*
 * Caps the frame step, so a 250 ms gap runs tasks with 100.
 */
#include "engine/app/tasks/TaskManagerTimed.h"

namespace Tovan2
{

void TaskManagerTimed::tick()
{
    int64_t elapsed = static_cast<int64_t>(m_currentTime - m_previousTime);
    run(static_cast<int32_t>(elapsed > MAX_STEP ? MAX_STEP : elapsed));
}

} // namespace Tovan2
