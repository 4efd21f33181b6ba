// The resolution detail editor as the main window's commands use it. Each call runs the editor
// modally on a private copy and answers the entry that "Done" put into the display's list (owned
// by the list), or null when the user cancelled.
#pragma once

class DisplayResolution;
class Vantorix;

class ResolutionEditor {
public:
    virtual ~ResolutionEditor() = default;

    // Edits an entry of the display's list; "Done" replaces it. Without an entry or a display,
    // answers the entry and shows nothing.
    virtual DisplayResolution* ShowFor(DisplayResolution* entry, Vantorix* display) = 0;
    // Adds the timing the card drives now, starting from a copy of it. Without an entry or a
    // display, answers the entry and shows nothing.
    virtual DisplayResolution* ShowForCard(DisplayResolution* cardTiming, Vantorix* display) = 0;
    // Adds a copy of an entry. Without an entry or a display, answers the entry and shows nothing.
    virtual DisplayResolution* ShowClone(DisplayResolution* entry, Vantorix* display) = 0;
    // Adds a new entry of the remembered width: a timing when asTiming, else a scaled size on a
    // digital display and an automatic one on an analogue display. Null without a display.
    virtual DisplayResolution* ShowAdd(Vantorix* display, bool asTiming) = 0;
};
