/*
 * Builds the nested dictionary the display set needs: the set's Displays array holds one display,
 * which holds an Info dictionary and an empty Framebuffer. Info is filled from the EDID bytes. The
 * set is serialised to XML and written atomically. The path is returned even when the write fails;
 * the failure is then recorded only as a non-fatal test expectation.
 */
#include "CorpusDisplaySet.h"

#include "ZylCFArray.h"
#include "ZylCFAtomicFile.h"
#include "ZylCFBoolean.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylEdid.h"

#include <gtest/gtest.h>

std::string WriteCorpusDisplaySet(const std::string& name, const std::vector<std::uint8_t>& b,
                                  const std::filesystem::path& folder) {
    ZylCFDictionary info = ZylCFDictionary::Create();
    // EDID keeps the manufacturer ID big-endian in bytes 8 and 9, and the product code
    // little-endian in bytes 10 and 11. Bit 7 of byte 20 marks digital input.
    info.Set("DisplayVendorID", ZylCFNumber(std::int32_t{(b[8] << 8) | b[9]}));
    info.Set("DisplayProductID", ZylCFNumber(std::int32_t{b[10] | (b[11] << 8)}));
    info.Set("DisplayProductName", ZylCFString(name));
    info.Set("IODisplayIsDigital", ZylCFBoolean::Of((b[20] & 0x80) != 0));
    // Only the base block goes here, so `b` must hold at least ZylEdid::kBlockSize bytes;
    // extension blocks appear only under VtrEDIDBlocks.
    info.Set("IODisplayEDID", ZylCFData(b.data(), ZylEdid::kBlockSize));
    info.Set("VtrEDIDBlocks", ZylCFData(b.data(), b.size()));
    ZylCFDictionary display = ZylCFDictionary::Create();
    display.Set("Info", info);
    display.Set("Framebuffer", ZylCFDictionary::Create());
    ZylCFArray displays = ZylCFArray::Create();
    displays.Append(display);
    ZylCFDictionary set = ZylCFDictionary::Create();
    set.Set("Displays", displays);
    std::string path = (folder / (name + ".plist")).string();
    EXPECT_TRUE(ZylCFWriteFileAtomically(path, set.ToXml().Bytes()));
    return path;
}
