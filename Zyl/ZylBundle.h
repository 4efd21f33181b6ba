// The application's identity: its bundle identifier, which is also the domain of its preferences.
#pragma once

inline constexpr const char* kVtrBundleIdentifier = "org.vantorix.Vantorix";
