// The platform's URL loading as the update check uses it: one background load at a time, whose
// progress arrives on the main thread through the client's callbacks.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class VtrDownloadClient {
public:
    virtual ~VtrDownloadClient() = default;
    virtual void resourceDataDidBecomeAvailable(std::span<const std::uint8_t> bytes) = 0;
    virtual void resourceDidFinishLoading() = 0;
    // A failed load: no network, an error status, the time limit reached.
    virtual void resourceDidFailLoading(const std::string& reason) = 0;
};

class VtrDownload {
public:
    virtual ~VtrDownload() = default;
    // Starts loading the URL without a cache; false when the URL is no valid http or https
    // address or the load cannot start. The client is called until the load ends or is cancelled.
    virtual bool start(const std::string& url, VtrDownloadClient& client) = 0;
    // Ends a running load; its client hears nothing more.
    virtual void cancel() = 0;
};
