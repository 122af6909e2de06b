/*
 * Looks a font up through the engine context's resource manager, giving null without a context, a
 * manager or a name, and searching by name alone when the section is empty.
 */
#include "engine/text/labels/LabelFonts.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/text/fonts/Font.h"

namespace Tovan2
{

std::shared_ptr<Font> findFontByName(const std::string& name, const std::string& section)
{
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* manager = context ? context->getResources() : nullptr;
    if (!manager || name.empty())
        return nullptr;
    return section.empty() ? manager->getContentAs<Font>(name) : manager->getContentAs<Font>(name, section);
}

} // namespace Tovan2
