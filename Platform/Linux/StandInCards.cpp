#include "StandInCards.h"

DrmDeviceOpener StandInCardOpener(const std::filesystem::path& /*sysfsRoot*/) {
    return {};
}
