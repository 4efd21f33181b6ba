/*
 * On first use, reads one string table per candidate language from the main bundle's resources
 * into a function-local static. Each key is then answered from the first table that holds it.
 * ZylLocalizedFill substitutes a single value into a looked-up text.
 */
#include "ZylLocalizedString.h"

#include "ZylCFBundle.h"
#include "ZylLocalizedLanguages.h"
#include "ZylStringsTable.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<ZylStringsTable> ReadTables() {
    std::vector<ZylStringsTable> tables;
    const std::string resources = ZylCFBundle::Main().ResourcesDirectory();
    // Without a resources directory the list stays empty, and every lookup then returns its key.
    if (resources.empty()) {
        return tables;
    }
    for (const std::string& language : ZylLocalizedLanguages(
             std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"))) {
        std::string path = resources;
        path.append("/").append(language).append(".lproj/Localizable.strings");
        // A table is pushed for each language in order, so the vector's order is the lookup
        // priority.
        tables.push_back(ZylStringsTable::ReadFile(path));
    }
    return tables;
}

} // namespace

std::string ZylLocalizedString(std::string_view key) {
    // A language's table may lack newer keys; the next language, English last, fills them in.
    static const std::vector<ZylStringsTable> tables = ReadTables();
    for (const ZylStringsTable& table : tables) {
        if (const std::string* text = table.Find(key)) {
            return *text;
        }
    }
    return std::string(key);
}

std::string ZylLocalizedFill(std::string text, std::string_view value) {
    constexpr std::string_view kPlaceholder = "%@";
    // Only the first mark is replaced, and the inserted value is not searched again; "Saved %@"
    // with "a.txt" gives "Saved a.txt".
    if (const std::size_t at = text.find(kPlaceholder); at != std::string::npos) {
        text.replace(at, kPlaceholder.size(), value);
    }
    return text;
}
