// LibDrmDevice: a DRM card of this machine, asked through libdrm. It never takes the card from
// the display server: it opens the device read-only and gives up DRM master at once should the
// kernel have granted it, and it reads connectors without making the kernel probe them.
#pragma once

#include "DrmDevice.h"

#include <memory>
#include <string>

// The card at devicePath (/dev/dri/card0); null, with problem set, when it cannot be opened.
std::unique_ptr<DrmDevice> OpenLibDrmDevice(const std::string& devicePath, std::string& problem);

// The opener of this machine's cards, /dev/dri/card<N>.
DrmDeviceOpener LibDrmDeviceOpener();
