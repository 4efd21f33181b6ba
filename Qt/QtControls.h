// What the view layers of the window and of its panels do alike to Qt controls: texts from the
// controllers' UTF-8, fields that look like labels while they cannot be typed into, and radio
// groups with no cell chosen.
#pragma once

#include <QString>

#include <span>
#include <string>

class QLineEdit;
class QRadioButton;
class QWidget;

QString QtText(const std::string& text);

// An editable field looks like an input box, a read-only one like a label. A field that has the
// focus gives it to `focusTaker` when it becomes read-only, which commits what was typed into it.
void QtSetFieldEditable(QLineEdit& field, bool editable, QWidget& focusTaker);

// Turns every cell of a radio group off, which exclusive radio buttons do not allow by themselves.
void QtClearRadioCells(std::span<QRadioButton* const> cells);
