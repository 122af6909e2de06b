/*
 * Asks the installed engine context for a text and clears the output before and after a failed
 * attempt, so no partial text remains.
 */
#include "engine/core/text/TextLookup.h"

#include "engine/core/context/EngineContext.h"

namespace Tovan2
{

bool lookupText(const std::string& id, std::string& out)
{
    out.clear();
    iEngineContext* context = getEngineContext();
    if (!context)
        return false;
    if (context->lookupText(id, out))
        return true;
    out.clear();
    return false;
}

} // namespace Tovan2
