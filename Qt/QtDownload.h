// The update check's download on Qt Network: one GET at a time, without a cache, at most 30
// seconds, whose data and end reach the client on the main thread.
#pragma once

#include "VtrDownload.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

class QtDownload final : public VtrDownload {
public:
    // The longest a download may take before it counts as failed.
    static constexpr int kTimeLimitMilliseconds = 30'000;

    bool start(const std::string& url, VtrDownloadClient& client) override;
    void cancel() override;

private:
    QNetworkAccessManager _network;
    QPointer<QNetworkReply> _reply;
};
