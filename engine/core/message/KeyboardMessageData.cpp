#include "engine/core/message/KeyboardMessageData.h"

#include "engine/core/files/FileSystem.h"

namespace Tovan2
{

KeyStroke::KeyStroke(int32_t characterCode) : KeyStroke(characterCode, 0) {}

KeyStroke::KeyStroke(int32_t characterCode, int32_t key) : code(characterCode), engineKey(key)
{
    if (code > 0)
        text = lowerCodePoint(uint32_t(code));
    hasText = !text.empty();
}

KeyStroke::~KeyStroke() = default;

KeyboardMessageData::~KeyboardMessageData() = default;

} // namespace Tovan2
