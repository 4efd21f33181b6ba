/*
 * Builds a display's info dictionary from raw EDID bytes. The identity keys are written on every
 * path; the digital flag and the EDID data are written only when the blocks are whole and the base
 * block parses.
 */
#include "EdidDisplayInfo.h"

#include "ZylCFBoolean.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylEdid.h"

#include <span>

namespace {

constexpr const char* kNameLocale = "en_US";

void Put(ZylCFDictionary& dictionary, const char* key, const ZylCFRef& value) {
    dictionary.Set(ZylCFString(key), value);
}

ZylCFNumber Number(std::uint32_t value) {
    // Widened to 64 bits so that vendor and product values above the signed 32-bit range stay
    // positive.
    return ZylCFNumber(static_cast<std::int64_t>(value));
}

void PutIdentity(ZylCFDictionary& info, std::uint32_t vendor, std::uint32_t product,
                 const std::string& name) {
    Put(info, "DisplayVendorID", Number(vendor));
    Put(info, "DisplayProductID", Number(product));
    ZylCFDictionary names = ZylCFDictionary::Create();
    Put(names, kNameLocale, ZylCFString(name));
    Put(info, "DisplayProductName", names);
}

} // namespace

ZylCFDictionary EdidDisplayInfo(std::string_view edid, const std::string& connectorName) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(edid.data()), edid.size());
    ZylCFDictionary info = ZylCFDictionary::Create();
    ZylEdid decoded;
    // The kernel hands over whole blocks; anything else is a broken read or a broken display.
    const bool wholeBlocks = !bytes.empty() && bytes.size() % ZylEdid::kBlockSize == 0;
    // A failed check or parse gives only the identity keys, with the unknown vendor and product;
    // no EDID data is published.
    if (!wholeBlocks || !decoded.Parse(bytes)) {
        PutIdentity(info, kUnknownDisplayVendorId, kUnknownDisplayProductId, connectorName);
        return info;
    }
    const std::string monitorName = ZylEdid::ProductName(decoded._edidSrc);
    // A monitor without a name gives an empty string, and then the connector name, such as eDP-1,
    // is used instead.
    PutIdentity(info, decoded._vendorId, decoded._modelId,
                monitorName.empty() ? connectorName : monitorName);
    Put(info, "IODisplayIsDigital", ZylCFBoolean::Of(decoded._isDigital));
    // The base block is the first kBlockSize bytes; wholeBlocks guarantees that they exist.
    Put(info, "IODisplayEDID", ZylCFData(bytes.data(), ZylEdid::kBlockSize));
    Put(info, "VtrEDIDBlocks", ZylCFData(bytes.data(), bytes.size()));
    return info;
}
