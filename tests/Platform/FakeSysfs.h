// FakeSysfs: a sysfs tree of DRM cards and connectors built in a folder, laid out as the kernel
// lays it out: the devices below devices/, and class/drm holding symbolic links to them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class FakeSysfs {
public:
    explicit FakeSysfs(std::filesystem::path root) : _root(std::move(root)) {}

    [[nodiscard]] const std::filesystem::path& Root() const { return _root; }

    // Card `card` on a PCI device of its own, bound to driver, with vramBytes of video memory
    // published as amdgpu does when given.
    void AddCard(unsigned card, std::string_view driver, std::optional<std::uint64_t> vramBytes);
    // Connector card<card>-<name> with its status text and EDID file; connectorId is published
    // when given.
    void AddConnector(unsigned card, std::string_view name, std::string_view status,
                      std::string_view edid, std::optional<std::uint32_t> connectorId);

    // The card's folder in the device tree, which the display services name it by.
    [[nodiscard]] std::filesystem::path CardDevicePath(unsigned card) const;
    // The connector's folder in the device tree.
    [[nodiscard]] std::filesystem::path ConnectorPath(unsigned card, std::string_view name) const;

private:
    [[nodiscard]] std::filesystem::path PciDevicePath(unsigned card) const;

    std::filesystem::path _root;
};
