#include "engine/core/tasks/iTask.h"

namespace Tovan2
{

iTask::~iTask() = default;

} // namespace Tovan2
