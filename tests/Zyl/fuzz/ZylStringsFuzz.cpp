// libFuzzer target for the string-table reader: no input may crash it, and every text it accepts
// must be UTF-8. Built and run by run.sh beside this file.
#include "ZylCFString.h"
#include "ZylStringsTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ZylStringsTable table =
        ZylStringsTable::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : table.All()) {
        if (ZylCFString(key).IsEmpty() || ZylCFString(value).IsEmpty()) {
            std::abort();
        }
    }
    return 0;
}
