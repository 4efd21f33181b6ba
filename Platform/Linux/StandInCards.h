// The cards that come with a folder standing for /sys (VANTORIX_SYSFS). Such a folder is a copy
// or a made-up tree with no devices behind it, so the program opens no card for it and serves its
// displays from sysfs alone.
//
// StandInCards.cpp holds nothing else, so that a test build of a front end can link a definition
// of its own that opens fake cards described in the folder; the program's own objects then leave
// this one out.
#pragma once

#include "DrmDevice.h"

#include <filesystem>

// The opener of the cards of the tree at sysfsRoot; empty: there are none to open.
DrmDeviceOpener StandInCardOpener(const std::filesystem::path& sysfsRoot);
