#include "ZylPrefStore.h"

#include "ZylCFNode.h"
#include "ZylCFString.h"
#include "ZylPref.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The dictionary in a preferences file: empty when the file is missing, corrupt, or not a
// dictionary; nullopt when the file exists but cannot be read, so that it is never replaced
// unseen.
std::optional<ZylCFDictionary> ReadPreferences(const std::string& path) {
    const ZylCFData data = ZylCFData::ReadFile(path);
    if (data.IsEmpty() && access(path.c_str(), F_OK) == 0) {
        return std::nullopt;
    }
    ZylCFDictionary values = ZylCFDictionary::FromXml(data);
    return values.IsEmpty() ? ZylCFDictionary::Create() : values;
}

// Creates the folder of path and its missing parents, private to the user as the XDG base
// directory specification asks.
bool MakeParentDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string directory = path.substr(0, slash);
        if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

} // namespace

ZylPrefStore& ZylPrefStore::Shared() {
    // Never destroyed, so that preferences stay usable from other objects' destructors at exit.
    static auto* store = new ZylPrefStore;
    return *store;
}

ZylPrefStore::Domain* ZylPrefStore::Find(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    auto found = _domains.find(path);
    if (found == _domains.end()) {
        Domain domain{ReadPreferences(path).value_or(ZylCFDictionary::Create()), {}};
        found = _domains.emplace(path, std::move(domain)).first;
    }
    return &found->second;
}

ZylCFRef ZylPrefStore::Copy(std::string_view domain, std::string_view key) {
    const std::lock_guard lock(_mutex);
    Domain* found = Find(ZylPrefFilePath(domain));
    if (!found) {
        return {};
    }
    return ZylCFWrap<ZylCFRef>(ZylCFNode::DeepCopy(found->values.Get(std::string(key)).Get()));
}

void ZylPrefStore::Set(std::string_view domain, std::string_view key, const ZylCFRef& value) {
    const ZylCFString name{std::string(key)};
    if (name.IsEmpty() || (!value.IsEmpty() && ZylCFDictionary::ToXml(value).IsEmpty())) {
        return;
    }
    const std::lock_guard lock(_mutex);
    Domain* found = Find(ZylPrefFilePath(domain));
    if (!found) {
        return;
    }
    found->values.Set(name, ZylCFWrap<ZylCFRef>(ZylCFNode::DeepCopy(value.Get())));
    found->changed.insert(std::string(key));
}

bool ZylPrefStore::Synchronize(std::string_view domain) {
    const std::lock_guard lock(_mutex);
    const std::string path = ZylPrefFilePath(domain);
    Domain* found = Find(path);
    if (!found) {
        return false;
    }
    std::optional<ZylCFDictionary> onDisk = ReadPreferences(path);
    if (!onDisk) {
        return false;
    }
    if (!found->changed.empty()) {
        for (const std::string& key : found->changed) {
            onDisk->Set(key, found->values.Get(key));
        }
        if (!MakeParentDirectories(path) || !onDisk->ToXml().WriteFile(path)) {
            return false;
        }
        found->changed.clear();
    }
    found->values = *onDisk;
    return true;
}
