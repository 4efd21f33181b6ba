/*
 * Checks for a newer published version. checkStart starts a download and runs the busy panel
 * modally, the download callbacks collect the answer bytes, and resourceDidFinishLoading parses
 * them as a property list and reports the result in an alert panel. _loading is true only while a
 * load runs that may still be cancelled, and _isDownloading covers the whole session. close clears
 * both flags and the buffer and ends the modal panel. Every failure goes through checkError, which
 * shows one critical panel and then closes.
 */
#include "VtrCheckUpdate.h"

#include "VtrAlert.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylLocalizedString.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

bool VtrIsWebAddress(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool web = scheme == "http" || scheme == "https";
    return web && url.size() > scheme.size() + 3 && url.compare(scheme.size(), 3, "://") == 0 &&
           std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return std::iscntrl(c) != 0 || c == ' '; });
}

VtrCheckUpdate::VtrCheckUpdate(VtrCheckUpdateView& view, VtrDownload& download,
                               DocumentOpener openDocument)
    : _view(view), _download(download), _openDocument(std::move(openDocument)) {}

void VtrCheckUpdate::awakeFromNib() {
    _view.setTitles(ZylLocalizedString("VtrCheckUpdateTitle"), ZylLocalizedString("Cancel"));
    _isDownloading = false;
    _loading = false;
    _data.clear();
}

void VtrCheckUpdate::checkStart() {
    if (_isDownloading || _loading) {
        checkStop();
        return;
    }
    _view.startBusy();
    // A failed start shows the error without ever running the panel, and closing a panel that is
    // not shown does nothing.
    if (!_download.start(ZylLocalizedString("VtrWebCheckUpdate"), *this)) {
        checkError();
        return;
    }
    _loading = true;
    _isDownloading = true;
    _view.runModal();
}

void VtrCheckUpdate::checkStop() {
    close();
}

void VtrCheckUpdate::checkError() {
    // Nothing more may arrive while the panel waits for the user.
    stopLoading();
    _view.stopBusy();
    constexpr std::array<std::string_view, 1> ok = {"OK"};
    VtrAlertPanels().Run(VtrAlert::Kind::Critical, "ErrorTitle", "VtrCheckUpdateFailed", ok);
    checkStop();
}

void VtrCheckUpdate::stopLoading() {
    if (_loading) {
        _download.cancel();
        _loading = false;
    }
}

void VtrCheckUpdate::close() {
    stopLoading();
    _isDownloading = false;
    _data.clear();
    _data.shrink_to_fit();
    _view.close();
}

void VtrCheckUpdate::resourceDataDidBecomeAvailable(std::span<const std::uint8_t> bytes) {
    if (!_loading) {
        return;
    }
    // The limit is checked before appending: with 1,048,000 bytes held, a 1,000-byte chunk makes
    // 1,049,000, which is above the 1,048,576 limit, so the check fails.
    if (_data.size() + bytes.size() > kMaxAnswerBytes) {
        // No published version list is this long: whatever answers is not the web site.
        checkError();
        return;
    }
    _data.insert(_data.end(), bytes.begin(), bytes.end());
}

void VtrCheckUpdate::resourceDidFailLoading(const std::string& /*reason*/) {
    _loading = false;
    checkError();
}

void VtrCheckUpdate::resourceDidFinishLoading() {
    _loading = false;
    _view.stopBusy();
    const ZylCFDictionary published =
        _data.empty() ? ZylCFDictionary()
                      : ZylCFDictionary::FromXml(ZylCFData(_data.data(), _data.size()));
    const ZylCFRef versionValue = published.Get("VersionInt");
    // An empty answer, or a VersionInt that is missing or is not a number, gives 0 and so ends in
    // an error.
    const std::int64_t version =
        versionValue.Kind() == ZylCFKind::Number ? ZylCFNumber::GetInt64(versionValue) : 0;
    if (version <= 0) {
        checkError();
        return;
    }
    const std::string versionText = ZylCFString(published.Get("VersionString")).Text();
    const std::string downloadPath = ZylCFString(published.Get("DownloadPath")).Text();
    // The busy panel is closed, ending runModal, before the result panel appears.
    checkStop();
    tellResult(version, versionText, downloadPath);
}

void VtrCheckUpdate::tellResult(std::int64_t version, const std::string& versionText,
                                const std::string& downloadPath) {
    constexpr std::array<std::string_view, 1> done = {"Done"};
    // With kOwnVersion at 109, a published 109 is up to date, 108 is reported as older with its
    // version text, and 110 offers the download page.
    if (version == kOwnVersion) {
        VtrAlertPanels().Run(VtrAlert::Kind::Informational, "VtrCheckUpdateTitle",
                             "VtrCheckUpdateUpToDate", done);
        return;
    }
    if (version < kOwnVersion) {
        const std::string message =
            ZylLocalizedFill(ZylLocalizedString("VtrCheckUpdateOlder"), versionText);
        VtrAlertPanels().Run(VtrAlert::Kind::Plain, "VtrCheckUpdateTitle", message, done);
        return;
    }
    constexpr std::array<std::string_view, 2> visit = {"VtrCheckUpdateVisitWeb", "Cancel"};
    const std::string message =
        ZylLocalizedFill(ZylLocalizedString("VtrCheckUpdatePresent"), versionText);
    // Button 0 is the visit button; an address that is not http or https is silently not opened.
    if (VtrAlertPanels().Run(VtrAlert::Kind::Plain, "VtrCheckUpdateTitle", message, visit) == 0 &&
        VtrIsWebAddress(downloadPath)) {
        _openDocument(downloadPath);
    }
}
