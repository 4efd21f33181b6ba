/*
 * Typed front end to the process-wide preference store: every call goes through
 * ZylPrefStore::Shared(), which does the locking and the file reading and writing. Each getter
 * copies the stored value and uses it only when its kind fits, otherwise it returns the caller's
 * default. Each setter wraps the plain value in a node and hands it on to ZylPrefSet.
 */
#include "ZylPref.h"

#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylPrefStore.h"

ZylCFRef ZylPrefCopy(std::string_view domain, std::string_view key) {
    return ZylPrefStore::Shared().Copy(domain, key);
}

void ZylPrefSet(std::string_view domain, std::string_view key, const ZylCFRef& value) {
    ZylPrefStore::Shared().Set(domain, key, value);
}

bool ZylPrefGetBool(std::string_view domain, std::string_view key, bool defaultValue) {
    const ZylCFRef value = ZylPrefCopy(domain, key);
    // The kind is checked first, so a stored number or string under this key gives the default
    // rather than being read as a boolean.
    return value.Kind() == ZylCFKind::Boolean ? ZylCFBoolean::GetBool(value) : defaultValue;
}

void ZylPrefSetBool(std::string_view domain, std::string_view key, bool flag) {
    ZylPrefSet(domain, key, ZylCFBoolean::Of(flag));
}

std::int32_t ZylPrefGetInt(std::string_view domain, std::string_view key,
                           std::int32_t defaultValue) {
    const ZylCFRef value = ZylPrefCopy(domain, key);
    // A stored boolean or string gives the default, since only the Number kind is converted.
    return value.Kind() == ZylCFKind::Number ? ZylCFNumber::GetInt(value) : defaultValue;
}

void ZylPrefSetInt(std::string_view domain, std::string_view key, std::int32_t value) {
    ZylPrefSet(domain, key, ZylCFNumber(value));
}

double ZylPrefGetDouble(std::string_view domain, std::string_view key, double defaultValue) {
    const ZylCFRef value = ZylPrefCopy(domain, key);
    return value.Kind() == ZylCFKind::Number ? ZylCFNumber::GetDouble(value) : defaultValue;
}

void ZylPrefSetDouble(std::string_view domain, std::string_view key, double value) {
    ZylPrefSet(domain, key, ZylCFNumber(value));
}

std::string ZylPrefGetString(std::string_view domain, std::string_view key,
                             std::string_view defaultText) {
    const ZylCFString value = ZylPrefCopy(domain, key);
    return value.IsEmpty() ? std::string(defaultText) : value.Text();
}

void ZylPrefSetString(std::string_view domain, std::string_view key, std::string_view text) {
    const ZylCFString value{std::string(text)};
    // An empty value passed to ZylPrefSet would remove the key, so text that makes no string is
    // dropped here and the earlier value stays.
    if (!value.IsEmpty()) {
        ZylPrefSet(domain, key, value);
    }
}

bool ZylPrefSynchronize(std::string_view domain) {
    return ZylPrefStore::Shared().Synchronize(domain);
}
