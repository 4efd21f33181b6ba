// Prints what an installed override file holds, for a script to check: the range's vertical
// maximum ("vMax 75") and the size of each entry it records ("entry 1152x864"), one a line.
// Usage: OverrideFileProbe FILE
#include "DisplayResolution.h"
#include "ZylCFArray.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: OverrideFileProbe FILE\n";
        return 2;
    }
    const ZylCFDictionary file = ZylCFDictionary::FromXml(ZylCFData::ReadFile(argv[1]));
    const ZylCFDictionary appData = file.Get("UiAppData");
    if (appData.IsEmpty()) {
        std::cerr << "OverrideFileProbe: " << argv[1] << " holds no editing state\n";
        return 1;
    }
    std::cout << "vMax " << ZylCFNumber::GetDouble(appData.Get("UiRangeVMax")) << '\n';
    const ZylCFArray records = appData.Get("UiResolutionData");
    const ZylEdidRange range;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        DisplayResolution::Record record{};
        ZylCFData(records.ValueAt(i)).CopyOut(record.data(), record.size());
        if (const auto entry = DisplayResolution::fromRecord(range, record)) {
            std::cout << "entry " << entry->_width << 'x' << entry->_height << '\n';
        }
    }
    return 0;
}
