// MakeSampleDisplays: writes the sample display set from the corpus of real EDID blocks, so that
// resources/Displays/sample.plist can be made again and checked against its source.
// Usage: MakeSampleDisplays EDID_DIRECTORY OUTPUT_FILE
#include "SampleDisplaySet.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: MakeSampleDisplays EDID_DIRECTORY OUTPUT_FILE\n";
        return 2;
    }
    std::string error;
    const ZylCFData xml = SampleDisplaySetXml(argv[1], error);
    if (xml.IsEmpty()) {
        std::cerr << "MakeSampleDisplays: " << error << "\n";
        return 1;
    }
    if (!xml.WriteFile(argv[2])) {
        std::cerr << "MakeSampleDisplays: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
