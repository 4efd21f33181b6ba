#include "LookupRecorder.h"

#include <string_view>

// The linker's --wrap option sends every call of ZylLocalizedString(std::string_view) made from
// another object file to __wrap_<its symbol>, and __real_<its symbol> to the function itself.
#define VTR_LOOKUP _Z18ZylLocalizedStringB5cxx11St17basic_string_viewIcSt11char_traitsIcEE
#define VTR_CONCAT2(a, b) a##b
#define VTR_CONCAT(a, b) VTR_CONCAT2(a, b)

namespace {

std::set<std::string>& keys() {
    static std::set<std::string> looked;
    return looked;
}

} // namespace

extern "C" std::string VTR_CONCAT(__real_, VTR_LOOKUP)(std::string_view key);

extern "C" std::string VTR_CONCAT(__wrap_, VTR_LOOKUP)(std::string_view key) {
    keys().emplace(key);
    return VTR_CONCAT(__real_, VTR_LOOKUP)(key);
}

const std::set<std::string>& LookedUpKeys() {
    return keys();
}
