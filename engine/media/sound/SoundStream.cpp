/*
 * Holds one stream's settings, closes its kit stream on destruction and reads its sync points from
 * a property file.
 */
#include "engine/media/sound/SoundStream.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "platform/sound/SoundKit.h"

namespace Tovan2
{

SoundStream::SoundStream(std::shared_ptr<platform::sound::SoundKit> kit) : m_kit(std::move(kit)) {}

SoundStream::~SoundStream()
{
    // Zero means no open stream, so a stream that was never opened needs no kit call.
    if (m_kit && kitStream != 0)
        m_kit->closeStream(kitStream);
}

bool SoundStream::loadSyncPoints(uint32_t fileMode)
{
    PropertyStore store(syncPointsFile);
    // A file that cannot be loaded counts as one without sync points.
    if (!store.loadFile(syncPointsFile, fileMode))
        return true;
    PropertyVectorPtr points = store.getVector("SyncPoints");
    if (!points)
        return true;
    for (int32_t i = 0; i < points->size(); ++i)
    {
        PropertyNodePtr element = points->getNode(i);
        if (!element)
            continue;
        // Values are appended without clearing the list, so a second load adds its points after
        // the first.
        if (PropertyValuePtr value = element->getValue("value"))
            syncPoints.pushBack(value->toInt());
    }
    return true;
}

} // namespace Tovan2
