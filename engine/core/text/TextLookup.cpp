#include "engine/core/text/TextLookup.h"

#include <utility>

namespace Tovan2
{

namespace
{

TextLookupHook& installedHook()
{
    static TextLookupHook hook;
    return hook;
}

} // namespace

void setTextLookupHook(TextLookupHook hook)
{
    installedHook() = std::move(hook);
}

bool lookupText(const std::string& id, std::string& out)
{
    out.clear();
    const TextLookupHook& hook = installedHook();
    if (!hook)
        return false;
    if (hook(id, out))
        return true;
    out.clear();
    return false;
}

} // namespace Tovan2
