// Hands a file or a URL to the desktop's opener (xdg-open), which starts the user's own program
// for it: a browser for a help page or a web page, the mail program for a mailto: address.
#pragma once

#include <string>

// Starts the opener with `target` as its one argument, as an argument vector (never through a
// shell), and returns without waiting for the program it starts. False when it could not be
// started.
bool OpenDocument(const std::string& target);

// The same with another opener program, for tests.
bool OpenDocumentWith(const std::string& opener, const std::string& target);
