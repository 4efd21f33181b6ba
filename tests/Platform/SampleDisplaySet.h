// The sample display set shipped in resources/Displays/sample.plist, made from real EDID blocks:
// what MakeSampleDisplays writes, and what the tests compare the checked-in file with.
#pragma once

#include "ZylCFData.h"

#include <string>

// The XML of the sample set, with the EDID blocks read from edidDirectory (the shared corpus of
// real blocks); empty, with error set, when a block cannot be read or is no valid EDID.
ZylCFData SampleDisplaySetXml(const std::string& edidDirectory, std::string& error);
