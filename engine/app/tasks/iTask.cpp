#include "engine/app/tasks/iTask.h"

namespace Tovan2
{

iTask::~iTask() = default;

} // namespace Tovan2
