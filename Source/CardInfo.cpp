#include "CardInfo.h"

#include "ZylCFNumber.h"
#include "ZylCFString.h"

namespace {

constexpr std::uint64_t kMegabyte = 1048576;
// Rounds to the nearest megabyte but for 1024 bytes: the way the card's memory was always shown.
constexpr std::uint64_t kMegabyteBias = 523264;

} // namespace

CardInfo cardInfoOf(const Vantorix& configuration) {
    CardInfo info;
    info._driver = ZylCFString(configuration._accelRegistry.Get("IOClass")).Text();
    info._version = ZylCFString(configuration._accelRegistry.Get("IOSourceVersion")).Text();
    const std::int64_t bytes = ZylCFNumber::GetInt64(configuration._registry.Get("IOFBMemorySize"));
    // Unsigned, so that no stored number can overflow the sum.
    const auto size = static_cast<std::uint64_t>(bytes > 0 ? bytes : 0);
    info._memoryMB = static_cast<std::int64_t>((size + kMegabyteBias) / kMegabyte);
    return info;
}
