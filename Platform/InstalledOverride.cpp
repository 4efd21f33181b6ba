#include "InstalledOverride.h"

#include "OverrideFilePath.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

void MergeInstalledOverride(ZylCFDictionary& info, const std::string& overridesDirectory) {
    // Only numbers name an override file.
    const ZylCFRef vendor = info.Get(ZylCFString("DisplayVendorID"));
    const ZylCFRef product = info.Get(ZylCFString("DisplayProductID"));
    if (vendor.Kind() != ZylCFKind::Number || product.Kind() != ZylCFKind::Number) {
        return;
    }
    const std::string path = OverrideFilePath(overridesDirectory, ZylCFNumber::GetUInt(vendor),
                                              ZylCFNumber::GetUInt(product));
    // A missing file is the usual case; one that does not parse is ignored as the system ignores
    // it.
    const ZylCFData bytes = ZylCFData::ReadFile(path);
    const ZylCFDictionary installed =
        bytes.IsEmpty() ? ZylCFDictionary() : ZylCFDictionary::FromXml(bytes);
    info.Merge(installed);
}
