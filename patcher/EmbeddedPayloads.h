#pragma once
// The payloads the installer program carries: resources of type "dat", 218 to install and 219 to
// uninstall.
#include "patcher/PatchInstaller.h"
#include "platform/resources/ResourceBundle.h"

namespace patcher
{

constexpr int kInstallPayloadId = 218;
constexpr int kUninstallPayloadId = 219;

// A missing resource gives an empty view (reported as PayloadMissing when it is needed).
PatchPayloads embeddedPayloads(const platform::resources::ResourceBundle& bundle);

} // namespace patcher
