/*
 * Joins the overrides folder with the vendor folder and product file names from InstallNames.
 */
#include "OverrideFilePath.h"

#include "InstallNames.h"

std::string OverrideFilePath(const std::string& overridesDirectory, std::uint32_t vendor,
                             std::uint32_t product) {
    return overridesDirectory + "/" + vendorDirName(vendor) + "/" + productFileName(product);
}
