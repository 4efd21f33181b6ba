// The user's preferences: property-list values under string keys, one set per domain (the
// application passes its bundle identifier). A domain is kept in $XDG_CONFIG_HOME/<domain>.plist
// (~/.config when the variable is unset, empty or not absolute) as an XML property list, read on
// first use and written by ZylPrefSynchronize. Reads never fail: a missing value, or one of another
// kind than asked for, gives the caller's default.
#pragma once

#include "ZylCFRef.h"

#include <cstdint>
#include <string>
#include <string_view>

// The stored value, or empty. Containers come as copies, so changing them changes no preference.
ZylCFRef ZylPrefCopy(std::string_view domain, std::string_view key);
// Stores a copy of value; an empty value removes the key. A value without an XML form (a bundle)
// is not stored.
void ZylPrefSet(std::string_view domain, std::string_view key, const ZylCFRef& value);

bool ZylPrefGetBool(std::string_view domain, std::string_view key, bool defaultValue);
void ZylPrefSetBool(std::string_view domain, std::string_view key, bool flag);
// A stored floating value is truncated toward zero, an integer keeps its low 32 bits.
std::int32_t ZylPrefGetInt(std::string_view domain, std::string_view key,
                           std::int32_t defaultValue);
void ZylPrefSetInt(std::string_view domain, std::string_view key, std::int32_t value);
double ZylPrefGetDouble(std::string_view domain, std::string_view key, double defaultValue);
void ZylPrefSetDouble(std::string_view domain, std::string_view key, double value);
std::string ZylPrefGetString(std::string_view domain, std::string_view key,
                             std::string_view defaultText);
// Text that is not valid UTF-8 is not stored, and the earlier value stays.
void ZylPrefSetString(std::string_view domain, std::string_view key, std::string_view text);

// Writes the domain's changes since the last synchronisation into its file, on top of what the
// file holds now, so that keys changed by another process survive; the file is replaced
// atomically and its folder created when missing. Without changes it only rereads the file. False
// if the file could not be written (the changes stay pending) or the domain has no file.
bool ZylPrefSynchronize(std::string_view domain);

// The file of a domain; "" when the domain is no plain file name (empty, ".", "..", or holding a
// '/' or a NUL) or no configuration folder can be found.
std::string ZylPrefFilePath(std::string_view domain);
