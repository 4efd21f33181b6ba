// libFuzzer target for the XML property-list reader: no input may crash it, and whatever it
// accepts must write back and read to the same values. Built and run by run.sh beside this file.
#include "ZylCFData.h"
#include "ZylCFDictionary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ZylCFDictionary read = ZylCFDictionary::FromXml(ZylCFData(data, size));
    if (read.Text().empty()) {
        std::abort();
    }
    if (!read.IsEmpty() && !ZylCFDictionary::FromXml(read.ToXml()).Equals(read)) {
        std::abort();
    }
    return 0;
}
