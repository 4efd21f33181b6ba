/*
 * Byte-string wrapper over nodes whose Data alternative holds a byte vector. Every constructor
 * copies the bytes in; reads go through Bytes(), a view of the node's own vector; file writes use
 * the atomic whole-file writer.
 */
#include "ZylCFData.h"

#include "ZylCFAtomicFile.h"
#include "ZylCFNode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

const ZylCFNode::Data* DataOf(const ZylCFRef& ref) {
    return ref.Get() ? std::get_if<ZylCFNode::Data>(&ref.Get()->value) : nullptr;
}

ZylCFTypeRef MakeData(const void* bytes, std::size_t length) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    return ZylCFNode::Make(ZylCFNode::Data{{first, first + length}});
}

} // namespace

ZylCFData::ZylCFData(const void* bytes, std::size_t length) {
    // A null pointer is accepted only with length 0, giving an empty byte string rather than an
    // empty wrapper; null with a nonzero length leaves the wrapper empty.
    _ref = (bytes || length == 0) ? MakeData(bytes, length) : nullptr;
}

ZylCFData::ZylCFData(const char* text) {
    if (text) {
        _ref = MakeData(text, std::strlen(text));
    }
}

ZylCFData::ZylCFData(const std::string& text) : ZylCFData(text.data(), text.size()) {}

ZylCFData::ZylCFData(std::size_t size) {
    // The vector's size constructor zero-fills, so ZylCFData(std::size_t{2}) prints as 0000.
    _ref = ZylCFNode::Make(ZylCFNode::Data{std::vector<std::uint8_t>(size)});
}

ZylCFData::ZylCFData(const ZylCFRef& other) : ZylCFRef(other, ZylCFKind::Data) {}

ZylCFData::ZylCFData(ZylCFTypeRef& ref, bool adopt) : ZylCFRef(ref, adopt, ZylCFKind::Data) {}

std::size_t ZylCFData::Length() const {
    return Bytes().size();
}

std::span<const std::uint8_t> ZylCFData::Bytes() const {
    const ZylCFNode::Data* data = DataOf(*this);
    if (!data) {
        return {};
    }
    // The span views the node's vector, so it lasts only while some wrapper keeps the node alive.
    return data->bytes;
}

void ZylCFData::CopyOut(void* buffer, std::size_t size) const {
    const std::span<const std::uint8_t> bytes = Bytes();
    // Example: 3 bytes into a 5-byte buffer fill the first 3 and zero the last 2; into a 2-byte
    // buffer only the first 2 are copied.
    const std::size_t copied = std::min(bytes.size(), size);
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::copy_n(bytes.begin(), copied, out);
    std::fill(out + copied, out + size, std::uint8_t{0});
}

ZylCFData ZylCFData::ReadFile(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return {};
    }
    // Read to the end rather than trust a size taken in advance: the file may change meanwhile,
    // and files in /proc report no size at all.
    constexpr std::size_t kChunk = 65536;
    std::vector<std::uint8_t> bytes;
    std::size_t got = 0;
    do {
        const std::size_t used = bytes.size();
        // Grows by one chunk, reads into the new room, then shrinks to what arrived; a short read,
        // which includes end of file, ends the loop.
        bytes.resize(used + kChunk);
        got = std::fread(bytes.data() + used, 1, kChunk, file.get());
        bytes.resize(used + got);
    } while (got == kChunk);
    // A read error discards everything read so far rather than return part of the file.
    if (std::ferror(file.get())) {
        return {};
    }
    return ZylCFWrap<ZylCFData>(ZylCFNode::Make(ZylCFNode::Data{std::move(bytes)}));
}

bool ZylCFData::WriteFile(const std::string& path) const {
    // An empty wrapper writes nothing, but a zero-length byte string is not empty and writes an
    // empty file.
    return !IsEmpty() && ZylCFWriteFileAtomically(path, Bytes());
}

std::string ZylCFData::Text() const {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    const std::span<const std::uint8_t> bytes = Bytes();
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High nibble first, so the byte 0x3A prints as 3a.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}
