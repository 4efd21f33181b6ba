// A display set of one display that shows a real EDID of the shared corpus, as a system shows a
// display: identity from the base block, the name as a plain string, every block the display
// gives under "VtrEDIDBlocks" as the Linux provider reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes the set into folder as NAME.plist and answers its path; a test failure when it cannot.
std::string WriteCorpusDisplaySet(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                  const std::filesystem::path& folder);
