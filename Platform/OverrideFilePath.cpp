#include "OverrideFilePath.h"

#include "ZylText.h"

std::string OverrideFilePath(const std::string& overridesDirectory, std::uint32_t vendor,
                             std::uint32_t product) {
    return overridesDirectory + "/DisplayVendorID-" + ZylTextHex(vendor) + "/DisplayProductID-" +
           ZylTextHex(product);
}

std::string FirmwareFileName(std::uint32_t vendor, std::uint32_t product) {
    return "vantorix-" + ZylTextHex(vendor) + "-" + ZylTextHex(product) + ".bin";
}
