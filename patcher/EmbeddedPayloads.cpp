/*
 * Finds both payloads in the resource bundle and returns views that own nothing, so the bundle's
 * data must outlive them.
 */
#include "patcher/EmbeddedPayloads.h"

namespace patcher
{

namespace
{

ByteView viewOf(const platform::resources::ResourceBundle& bundle, int id)
{
    const platform::resources::Resource* resource = bundle.find("dat", id);
    return resource ? ByteView(resource->data, resource->size) : ByteView();
}

} // namespace

PatchPayloads embeddedPayloads(const platform::resources::ResourceBundle& bundle)
{
    return {viewOf(bundle, kInstallPayloadId), viewOf(bundle, kUninstallPayloadId)};
}

} // namespace patcher
