/*
 * Stores fake DRM cards as JSON in a file at the root of a fake sysfs tree and rebuilds them as
 * FakeDrmCard objects. A test calls WriteFakeCards, and the test build of the front end calls
 * ReadFakeCards in its own process. Card numbers become decimal object keys. A mode is a
 * ten-number array whose order ModeJson writes and ModeFrom reads, so the two must change
 * together.
 */
#include "FakeCardsFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Beside class/ and devices/, where no kernel puts a file.
std::filesystem::path FilePath(const std::filesystem::path& sysfsRoot) {
    return sysfsRoot / "fake-cards.json";
}

// [clock, hDisplay, hSyncStart, hSyncEnd, hTotal, vDisplay, vSyncStart, vSyncEnd, vTotal, flags]
nlohmann::json ModeJson(const DrmMode& mode) {
    return {mode._clockKHz, mode._hDisplay,   mode._hSyncStart, mode._hSyncEnd, mode._hTotal,
            mode._vDisplay, mode._vSyncStart, mode._vSyncEnd,   mode._vTotal,   mode._flags};
}

// The mode of ModeJson.
DrmMode ModeFrom(const nlohmann::json& json) {
    // Positions 0 and 9 hold the 32-bit clock and flags, and the eight between them hold 16-bit
    // sizes, in ModeJson's order.
    const auto at = [&json](std::size_t i) { return json.at(i).get<std::uint16_t>(); };
    return {json.at(0).get<std::uint32_t>(), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8),
            json.at(9).get<std::uint32_t>()};
}

} // namespace

void WriteFakeCards(const std::filesystem::path& sysfsRoot,
                    const std::map<unsigned, FakeCardDescription>& cards) {
    // An object even when no cards are given: "{}" reads back as an empty map of cards, not as no
    // file.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [number, card] : cards) {
        nlohmann::json connectors = nlohmann::json::array();
        for (const FakeDrmCard::Connector& connector : card._connectors) {
            nlohmann::json modes = nlohmann::json::array();
            for (const DrmMode& mode : connector._modes) {
                modes.push_back(ModeJson(mode));
            }
            connectors.push_back({{"id", connector._id},
                                  {"name", connector._name},
                                  {"modes", modes},
                                  {"crtc", connector._crtcId}});
        }
        nlohmann::json crtcs = nlohmann::json::array();
        for (const FakeCardDescription::Crtc& crtc : card._crtcs) {
            crtcs.push_back({{"id", crtc._id},
                             {"mode", ModeJson(crtc._mode)},
                             {"trueRateHz", crtc._trueRateHz}});
        }
        const DrmVersion& version = card._version;
        // The version is a positional array of driver, major, minor and patch level, which
        // ReadFakeCards reads back by index.
        json[std::to_string(number)] = {
            {"version", {version._driver, version._major, version._minor, version._patchLevel}},
            {"connectors", connectors},
            {"crtcs", crtcs}};
    }
    // One-space indentation; the temporary stream is closed at the end of the statement, before
    // any reader opens the file.
    std::ofstream(FilePath(sysfsRoot)) << json.dump(1);
}

std::optional<std::map<unsigned, std::shared_ptr<FakeDrmCard>>>
ReadFakeCards(const std::filesystem::path& sysfsRoot) {
    std::ifstream file(FilePath(sysfsRoot));
    if (!file) {
        return std::nullopt;
    }
    // Parsing without exceptions: malformed text gives a discarded value, which fails the object
    // check below and so throws runtime_error.
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (!json.is_object()) {
        throw std::runtime_error(FilePath(sysfsRoot).string() + " describes no cards");
    }
    std::map<unsigned, std::shared_ptr<FakeDrmCard>> cards;
    // Keys come back as strings and are turned into numbers at the emplace. A missing key or array
    // element makes at() throw the JSON library's exception.
    for (const auto& [number, description] : json.items()) {
        auto card = std::make_shared<FakeDrmCard>();
        const nlohmann::json& version = description.at("version");
        card->SetVersion({version.at(0).get<std::string>(), version.at(1).get<int>(),
                          version.at(2).get<int>(), version.at(3).get<int>()});
        for (const nlohmann::json& connector : description.at("connectors")) {
            // Id, name, an empty mode list that the loop below fills, and the CRTC it is attached
            // to.
            FakeDrmCard::Connector added{connector.at("id").get<std::uint32_t>(),
                                         connector.at("name").get<std::string>(),
                                         {},
                                         connector.at("crtc").get<std::uint32_t>()};
            for (const nlohmann::json& mode : connector.at("modes")) {
                added._modes.push_back(ModeFrom(mode));
            }
            card->AddConnector(std::move(added));
        }
        for (const nlohmann::json& crtc : description.at("crtcs")) {
            const auto id = crtc.at("id").get<std::uint32_t>();
            card->SetCrtc(id, ModeFrom(crtc.at("mode")));
            // Only a positive rate is set; 0 leaves the CRTC's blanks at its mode's refresh.
            if (const auto rate = crtc.at("trueRateHz").get<double>(); rate > 0.0) {
                card->SetTrueRate(id, rate);
            }
        }
        // Done after every CRTC is set, so that the card's blanks run in real time from the moment
        // it is read.
        card->FollowMonotonicClock();
        cards.emplace(static_cast<unsigned>(std::stoul(number)), std::move(card));
    }
    return cards;
}
