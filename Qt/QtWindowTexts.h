// The texts of the main window that belong to its layout rather than to the controller: group
// titles, column headings, the labels of the popups, and the names a screen reader gives the
// controls that show no text of their own. All come from the string table.
#pragma once

class QtMainWindow;

void QtSetWindowTexts(QtMainWindow& window);
