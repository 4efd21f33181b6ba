// The merge of a display's installed override file into its info dictionary, as the system does
// when it reads a display's properties. Every provider of the display services calls it, so that
// the override keys ("UiAppData", "SREDID", ...) appear the same way whatever serves the display.
#pragma once

#include "ZylCFDictionary.h"

#include <string>

// Merges the override file installed below overridesDirectory for the vendor and product that
// info names ("DisplayVendorID", "DisplayProductID") into info: its top-level keys replace or add
// to those of info. Nothing changes when info does not name both as numbers, when no file is
// installed or when the file is no property-list dictionary.
void MergeInstalledOverride(ZylCFDictionary& info, const std::string& overridesDirectory);
