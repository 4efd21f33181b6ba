/*
 * Puts the preferences panel on a QDialog. The constructor builds the controls from the
 * description, and setLogic() ties OK and Cancel to the panel's logic. runModal() blocks in exec()
 * until close() hides the dialog.
 */
#include "QtPrefPanel.h"

#include <QCheckBox>
#include <QPushButton>

QtPrefPanel::QtPrefPanel(QWidget* parent) : dialog(parent) {
    ui.setupUi(&dialog);
    // Escape and the window's close button are Cancel.
    QObject::connect(&dialog, &QDialog::rejected, [this] { ui._nsCancel->click(); });
}

void QtPrefPanel::setLogic(PrefPanel& logic) {
    // The lambdas hold logic by reference, so the logic must outlive the dialog's buttons.
    QObject::connect(ui._nsOk, &QPushButton::clicked, [&logic] { logic.nsNotifyOk(); });
    QObject::connect(ui._nsCancel, &QPushButton::clicked, [&logic] { logic.nsNotifyCancel(); });
}

void QtPrefPanel::setTitle(Control control, const std::string& text) {
    const QString title = QString::fromStdString(text);
    switch (control) {
    case Control::Panel:
        dialog.setWindowTitle(title);
        break;
    case Control::IgnoreBandwidth:
        ui._nsIgnoreBandwidth->setText(title);
        break;
    case Control::DisableAutoConfig:
        ui._nsDisableAutoConfig->setText(title);
        break;
    case Control::Ok:
        ui._nsOk->setText(title);
        break;
    case Control::Cancel:
        ui._nsCancel->setText(title);
        break;
    }
}

// Any control other than IgnoreBandwidth lands on DisableAutoConfig, so only the two check boxes
// may be passed here or to isChecked().
void QtPrefPanel::setChecked(Control box, bool checked) {
    (box == Control::IgnoreBandwidth ? ui._nsIgnoreBandwidth : ui._nsDisableAutoConfig)
        ->setChecked(checked);
}

bool QtPrefPanel::isChecked(Control box) {
    return (box == Control::IgnoreBandwidth ? ui._nsIgnoreBandwidth : ui._nsDisableAutoConfig)
        ->isChecked();
}

// exec() runs a nested event loop, which ends when close() hides the dialog or when Escape rejects
// it.
void QtPrefPanel::runModal() {
    dialog.exec();
}

void QtPrefPanel::close() {
    // done() would report a rejection, which is Cancel's: hide ends exec() without one.
    dialog.hide();
}
