#include "engine/core/message/InputMessageData.h"

namespace Tovan2
{

MouseMessageData::~MouseMessageData() = default;
ScrollMessageData::~ScrollMessageData() = default;
DragDropMessageData::~DragDropMessageData() = default;

} // namespace Tovan2
