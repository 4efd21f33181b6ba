// ZylPrefStore: the preferences of every domain this process uses, each read from its file on first
// use, changed in memory, and written back on request. Safe to use from several threads.
#pragma once

#include "ZylCFDictionary.h"
#include "ZylCFRef.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

class ZylPrefStore {
public:
    // The one store of the process.
    static ZylPrefStore& Shared();

    ZylCFRef Copy(std::string_view domain, std::string_view key);
    void Set(std::string_view domain, std::string_view key, const ZylCFRef& value);
    bool Synchronize(std::string_view domain);

private:
    struct Domain {
        ZylCFDictionary values;
        std::set<std::string> changed; // keys set or removed since the last synchronisation
    };

    // The domain of a file, read on first use; null when the domain has no file.
    Domain* Find(const std::string& path);

    std::mutex _mutex;
    // Keyed by file rather than by domain name, so that a domain reached through a different
    // configuration folder is a different set of preferences.
    std::map<std::string, Domain> _domains;
};
