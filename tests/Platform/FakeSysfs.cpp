/*
 * Builds the fake sysfs tree on disk. AddCard makes a PCI device folder holding drm/cardN, a
 * driver link and an optional VRAM file, then links class/drm/cardN to it. AddConnector puts
 * status, edid and optional connector_id files in a cardN-name folder under the card and links
 * that folder from class/drm. Only AddCard creates class/drm, so a card must be added before its
 * connectors. Adding a card or connector twice throws, because a symlink already exists. The links
 * are relative, so they still resolve after the tree is moved.
 */
#include "FakeSysfs.h"

#include <fstream>
#include <stdexcept>

namespace {

void Write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Failing to open also leaves the stream failed, so both failures throw here.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace

void FakeSysfs::AddCard(unsigned card, std::string_view driver,
                        std::optional<std::uint64_t> vramBytes) {
    const std::filesystem::path device = PciDevicePath(card);
    std::filesystem::create_directories(CardDevicePath(card));
    std::filesystem::create_directories(_root / "bus/pci/drivers" / driver);
    // For card 0 the link target is ../../../bus/pci/drivers/<driver>, which climbs from
    // 0000:00:01.0 back to the root.
    std::filesystem::create_directory_symlink(
        std::filesystem::relative(_root / "bus/pci/drivers" / driver, device), device / "driver");
    if (vramBytes) {
        Write(device / "mem_info_vram_total", std::to_string(*vramBytes) + "\n");
    }
    // This link is read from inside drm/cardN, so ../.. leads back to the PCI device folder.
    std::filesystem::create_directory_symlink("../..", CardDevicePath(card) / "device");
    std::filesystem::create_directories(_root / "class/drm");
    std::filesystem::create_directory_symlink(
        std::filesystem::relative(CardDevicePath(card), _root / "class/drm"),
        _root / "class/drm" / ("card" + std::to_string(card)));
}

void FakeSysfs::AddConnector(unsigned card, std::string_view name, std::string_view status,
                             std::string_view edid, std::optional<std::uint32_t> connectorId) {
    const std::filesystem::path connector = ConnectorPath(card, name);
    std::filesystem::create_directories(connector);
    Write(connector / "status", std::string(status) + "\n");
    Write(connector / "edid", edid);
    if (connectorId) {
        Write(connector / "connector_id", std::to_string(*connectorId) + "\n");
    }
    std::filesystem::create_directory_symlink(
        std::filesystem::relative(connector, _root / "class/drm"),
        _root / "class/drm" / connector.filename());
}

std::filesystem::path FakeSysfs::CardDevicePath(unsigned card) const {
    return PciDevicePath(card) / "drm" / ("card" + std::to_string(card));
}

std::filesystem::path FakeSysfs::ConnectorPath(unsigned card, std::string_view name) const {
    return CardDevicePath(card) / ("card" + std::to_string(card) + "-" + std::string(name));
}

std::filesystem::path FakeSysfs::PciDevicePath(unsigned card) const {
    // Card 0 becomes devices/pci0000:00/0000:00:01.0, and card 1 becomes 0000:00:02.0.
    return _root / "devices/pci0000:00" / ("0000:00:0" + std::to_string(card + 1) + ".0");
}
