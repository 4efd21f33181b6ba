// VtrCheckUpdate: asks the web site for the newest published version, tells the user how this one
// compares and, where a newer one exists and the user wants it, opens its download page. A modal
// panel with a busy bar and Cancel shows while the small property list downloads.
#pragma once

#include "VtrCheckUpdateView.h"
#include "VtrDownload.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VtrCheckUpdate final : public VtrDownloadClient {
public:
    // Hands a URL to the desktop's opener.
    using DocumentOpener = std::function<void(const std::string&)>;

    // The version of this build that the published one is compared with.
    static constexpr std::int64_t kOwnVersion = 109;
    // The most bytes an answer may have; a longer one is a failed check.
    static constexpr std::size_t kMaxAnswerBytes = std::size_t{1024} * 1024;

    VtrCheckUpdate(VtrCheckUpdateView& view, VtrDownload& download, DocumentOpener openDocument);

    void awakeFromNib();
    // Starts the check and runs the panel; a start while one runs cancels it instead.
    void checkStart();
    // Ends the check without a word: Cancel, Escape, Ctrl+period.
    void checkStop();

    void resourceDataDidBecomeAvailable(std::span<const std::uint8_t> bytes) override;
    void resourceDidFinishLoading() override;
    void resourceDidFailLoading(const std::string& reason) override;

private:
    void checkError();
    void stopLoading();
    void close();
    void tellResult(std::int64_t version, const std::string& versionText,
                    const std::string& downloadPath);

    VtrCheckUpdateView& _view;
    VtrDownload& _download;
    DocumentOpener _openDocument;
    bool _isDownloading = false;
    bool _loading = false; // a load runs
    std::vector<std::uint8_t> _data;
};

// Whether a URL from the network may be handed to the desktop's opener: http and https only.
bool VtrIsWebAddress(const std::string& url);
