// The application's side of the privileged tool's pipe protocol. Every call starts one tool
// process, sends it the authorization token, the command record and the payload, and waits for it
// to end; only an exit status of 0 counts as success. Called on the main thread, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Runs one request. `output`, when given, receives what the tool wrote to its standard output;
// it is left empty when the request fails.
bool InstallRun(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                std::string_view payload, std::string* output);

// Installs `payload` (an override property list) as the display's override file.
bool InstallWrite(std::uint32_t vendor, std::uint32_t product, std::string_view payload);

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
