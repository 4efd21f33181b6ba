// The application's side of the privileged tool's pipe protocol. Every call starts one tool
// process, sends it the authorization token, the command record and the payload, and waits for it
// to end; only an exit status of 0 counts as success. Called on the main thread, one at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Runs one request. `output`, when given, receives what the tool wrote to its standard output;
// it is left empty when the request fails.
bool InstallRun(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                std::string_view payload, std::string* output);

// Installs `payload` (an override property list) as the display's override file.
bool InstallWrite(std::uint32_t vendor, std::uint32_t product, std::string_view payload);

// Installs `edid` (the display's Linux EDID) as the display's firmware file, which the kernel reads
// in place of the display's own EDID once the tool applies it.
bool InstallWriteEdid(std::uint32_t vendor, std::uint32_t product,
                      std::span<const std::uint8_t> edid);

// Deletes the display's firmware file and takes it off the display's connectors.
bool InstallRemoveEdid(std::uint32_t vendor, std::uint32_t product);

// Brings back the display's state from before the first install.
bool InstallRemove(std::uint32_t vendor, std::uint32_t product);

// The display's installed override file, or its backup; empty when there is none or the request
// failed.
std::string InstallRead(std::uint32_t vendor, std::uint32_t product, bool backup);

// Restores every display's state from before the first install.
bool InstallRemoveAll();

// Proves that the tool can be started and authorised; on the first run this is where it repairs
// itself.
bool InstallProbe();
