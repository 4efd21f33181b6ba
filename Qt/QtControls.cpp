#include "QtControls.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

QString QtText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void QtSetFieldEditable(QLineEdit& field, bool editable, QWidget& focusTaker) {
    if (field.hasFocus() && !editable) {
        focusTaker.setFocus(Qt::OtherFocusReason);
    }
    field.setReadOnly(!editable);
    field.setFrame(editable);
    // Tab moves between the fields one can type into; a read-only one can still be clicked to
    // select its text.
    field.setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, editable ? QApplication::palette(&field).color(QPalette::Base)
                                              : QColor(Qt::transparent));
    field.setPalette(palette);
}

void QtClearRadioCells(std::span<QRadioButton* const> cells) {
    // Exclusiveness is lifted while the cells go off.
    for (QRadioButton* cell : cells) {
        cell->setAutoExclusive(false);
        cell->setChecked(false);
        cell->setAutoExclusive(true);
    }
}
