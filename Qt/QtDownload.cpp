/*
 * Runs one HTTP GET per start call through a QNetworkAccessManager and relays the reply to a
 * VtrDownloadClient: data chunks as they arrive, then either an error text or the end. _reply is a
 * QPointer to the download in progress. start replaces it and cancel clears it. The finished
 * handler compares against it to tell the current reply from a dropped one.
 */
#include "QtDownload.h"

#include "VtrCheckUpdate.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

bool QtDownload::start(const std::string& url, VtrDownloadClient& client) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    // Both Qt's strict parse and VtrIsWebAddress must accept the text. Otherwise nothing starts
    // and start returns false.
    if (!address.isValid() || !VtrIsWebAddress(url)) {
        return false;
    }
    QNetworkRequest request(address);
    // Caching is off in both directions, so each request goes to the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTimeLimitMilliseconds);
    QNetworkReply* reply = _network.get(request);
    // A reply still running from an earlier start is no longer _reply, so its finished handler
    // returns without telling the client.
    _reply = reply;
    // The reply is the context of both lambdas, so they go when it is deleted. The client is
    // captured by reference and must outlive the reply.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &client] {
        const QByteArray bytes = reply->readAll();
        client.resourceDataDidBecomeAvailable(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
             static_cast<std::size_t>(bytes.size())});
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, &client] {
        reply->deleteLater();
        if (_reply != reply) {
            return; // cancelled: the client hears nothing more
        }
        _reply = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            client.resourceDidFailLoading(reply->errorString().toStdString());
            return;
        }
        // Data not yet read by the readyRead handler is passed on before the end is reported.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) {
            client.resourceDataDidBecomeAvailable(
                {reinterpret_cast<const std::uint8_t*>(rest.constData()),
                 static_cast<std::size_t>(rest.size())});
        }
        client.resourceDidFinishLoading();
    });
    return true;
}

void QtDownload::cancel() {
    if (QNetworkReply* reply = _reply) {
        _reply = nullptr;
        // Disconnecting first keeps the finished signal that abort emits from reaching the client
        // at all.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}
