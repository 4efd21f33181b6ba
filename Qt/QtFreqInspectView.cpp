/*
 * Puts the frequency detail editor's controller, FreqInspect, on a modal QDialog built from the
 * FreqInspect form. The constructor finds one widget per FreqInspectOutlet by name. setLogic wires
 * the widgets' user signals to the controller's actions, and the controller then drives the
 * fields, popups, check boxes and speed-edit radio cells through the outlet methods. Label texts
 * feed the accessible names of the timing and frequency controls, which are rebuilt whenever a
 * label changes. Once setLogic has run, closing the dialog by Escape or its close button becomes
 * the controller's cancel.
 */
#include "QtFreqInspectView.h"

#include "CheckThisOut.h"
#include "FreqInspect.h"
#include "QtControls.h"
#include "ZylLocalizedString.h"
#include "ui_FreqInspect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include <algorithm>
#include <functional>

namespace {

using Outlet = FreqInspectOutlet;

// Names are read as Latin-1 and must match the object names in the form.
QString nameOf(Outlet outlet) {
    const std::string_view name = FreqInspectOutletName(outlet);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The dialog of the panel. Escape and the window's close button reject it, which is the
// controller's to decide: it cancels. Return in a field only commits that field, so that the user
// sees the timing that follows before pressing "Done".
class PanelDialog final : public QDialog {
public:
    explicit PanelDialog(QWidget* parent) : QDialog(parent) {
        // setupUi creates the form's widgets as children of this dialog, which is where the view's
        // constructor looks for the outlets.
        ui.setupUi(this);
        // The popup's label is the view's own: the controller addresses the popup only.
        ui.typeLabel->setText(QString::fromStdString(ZylLocalizedString("VtrResTypeLabel")));
    }

    Ui::FreqInspect ui{};
    std::function<void()> cancel;

    // Before setLogic sets cancel, a rejection closes the dialog as a plain QDialog would.
    // Afterwards it only calls the controller and does not close the dialog itself.
    void reject() override {
        if (cancel) {
            cancel();
        } else {
            QDialog::reject();
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // When a line edit has the focus, Return or Enter is swallowed here, so QDialog's handling
        // never presses a default button for it.
        if (enter && qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

// A field and the action that runs when its editing finishes.
struct FieldAction {
    Outlet field;
    // The controller action, called through a member pointer on the FreqInspect given to setLogic.
    void (FreqInspect::*action)();
};

// Each field's editingFinished calls the action of its group: nsResChanged for the two size
// fields, nsResTimingChanged for the six porch and sync fields, and nsResSpeedChanged for the
// three frequency fields.
constexpr std::array kFieldActions = {
    FieldAction{Outlet::_nsHAct, &FreqInspect::nsResChanged},
    FieldAction{Outlet::_nsVAct, &FreqInspect::nsResChanged},
    FieldAction{Outlet::_nsHFp, &FreqInspect::nsResTimingChanged},
    FieldAction{Outlet::_nsHSync, &FreqInspect::nsResTimingChanged},
    FieldAction{Outlet::_nsHBp, &FreqInspect::nsResTimingChanged},
    FieldAction{Outlet::_nsVFp, &FreqInspect::nsResTimingChanged},
    FieldAction{Outlet::_nsVSync, &FreqInspect::nsResTimingChanged},
    FieldAction{Outlet::_nsVBp, &FreqInspect::nsResTimingChanged},
    FieldAction{Outlet::_nsPFreq, &FreqInspect::nsResSpeedChanged},
    FieldAction{Outlet::_nsHFreq, &FreqInspect::nsResSpeedChanged},
    FieldAction{Outlet::_nsVFreq, &FreqInspect::nsResSpeedChanged},
};

// A control without a text of its own and the labels that together name it.
struct ControlName {
    Outlet control;
    std::array<Outlet, 3> labels;
};

// The row labels, in the same order as every GridColumn's fields, so fields[row] is named by
// kRowLabels[row].
constexpr std::array kRowLabels = {Outlet::_nsActText, Outlet::_nsFpText, Outlet::_nsSyncText,
                                   Outlet::_nsBpText, Outlet::_nsTotalText};

// A column of the timing grid: its fields by row, its heading and its unit.
struct GridColumn {
    std::array<Outlet, kRowLabels.size()> fields;
    Outlet heading;
    Outlet unit;
};

// Horizontal and vertical each have a count column and a time column that share one heading and
// differ in their unit label. For example, _nsHSyncTime is named from _nsHorizontalText,
// _nsSyncText and _nsHUnitTimeText.
constexpr std::array kGridColumns = {
    GridColumn{
        {Outlet::_nsHAct, Outlet::_nsHFp, Outlet::_nsHSync, Outlet::_nsHBp, Outlet::_nsHTotal},
        Outlet::_nsHorizontalText,
        Outlet::_nsHUnitText},
    GridColumn{{Outlet::_nsHActTime, Outlet::_nsHFpTime, Outlet::_nsHSyncTime, Outlet::_nsHBpTime,
                Outlet::_nsHTotalTime},
               Outlet::_nsHorizontalText,
               Outlet::_nsHUnitTimeText},
    GridColumn{
        {Outlet::_nsVAct, Outlet::_nsVFp, Outlet::_nsVSync, Outlet::_nsVBp, Outlet::_nsVTotal},
        Outlet::_nsVerticalText,
        Outlet::_nsVUnitText},
    GridColumn{{Outlet::_nsVActTime, Outlet::_nsVFpTime, Outlet::_nsVSyncTime, Outlet::_nsVBpTime,
                Outlet::_nsVTotalTime},
               Outlet::_nsVerticalText,
               Outlet::_nsVUnitTimeText},
};

// The frequency rows, in the order of the speed-edit cells: cell, label, field, unit.
struct FrequencyRow {
    Outlet cell;
    Outlet label;
    Outlet field;
    Outlet unit;
};

constexpr std::array kFrequencyRows = {
    FrequencyRow{Outlet::_nsSpeedEditRadioP, Outlet::_nsBandwidthText, Outlet::_nsPFreq,
                 Outlet::_nsPComment},
    FrequencyRow{Outlet::_nsSpeedEditRadioH, Outlet::_nsFrequencyText, Outlet::_nsHFreq,
                 Outlet::_nsHComment},
    FrequencyRow{Outlet::_nsSpeedEditRadioV, Outlet::_nsRefreshText, Outlet::_nsVFreq,
                 Outlet::_nsVComment},
};
// Checks only that the two tables have the same count. The listed order is what makes row n match
// speed-edit cell n.
static_assert(kFrequencyRows.size() == kFreqInspectSpeedEditCells.size());

// A label's text as words: without its mnemonic mark and its closing colon.
QString spoken(const QLabel& label) {
    // Every '&' is removed and at most one trailing colon is cut, so "&Refresh rate:" becomes
    // "Refresh rate".
    QString text = label.text().remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':'))) {
        text.chop(1);
    }
    return text;
}

} // namespace

// Unlike the main window's outlets, every outlet here must be a QWidget. A missing one stops the
// process.
QtFreqInspectView::QtFreqInspectView(QWidget* parent)
    : _dialog(std::make_unique<PanelDialog>(parent)) {
    for (std::size_t index = 0; index < _outlets.size(); ++index) {
        const QString name = nameOf(static_cast<Outlet>(index));
        auto* found = _dialog->findChild<QWidget*>(name);
        if (found == nullptr) {
            qFatal("The detail editor's description has no control named %s", qPrintable(name));
        }
        _outlets[index] = found;
    }
}

QtFreqInspectView::~QtFreqInspectView() = default;

QWidget* QtFreqInspectView::outlet(Outlet outlet) const {
    return _outlets[static_cast<std::size_t>(outlet)];
}

template <class Kind> Kind* QtFreqInspectView::as(Outlet name) const {
    auto* widget = qobject_cast<Kind*>(outlet(name));
    if (widget == nullptr) {
        qFatal("The control %s is not a %s", qPrintable(nameOf(name)),
               Kind::staticMetaObject.className());
    }
    return widget;
}

// Call once, before the panel runs: each call adds another set of connections, which would run
// every action once more. The dialog is the context of each connection, so they end when it is
// destroyed.
void QtFreqInspectView::setLogic(FreqInspect& logic) {
    for (const FieldAction& entry : kFieldActions) {
        QObject::connect(as<QLineEdit>(entry.field), &QLineEdit::editingFinished, _dialog.get(),
                         [&logic, action = entry.action] { (logic.*action)(); });
    }
    // Only the user's choices call the actions, not the controller's own settings.
    QObject::connect(as<QComboBox>(Outlet::_nsFreqTypeButton), &QComboBox::activated, _dialog.get(),
                     [&logic] { logic.nsResTypeChanged(); });
    // clicked, like activated, comes only from the user, so the setChecked in selectRadioCell
    // calls no action.
    for (const Outlet cell : kFreqInspectSpeedEditCells) {
        QObject::connect(as<QRadioButton>(cell), &QRadioButton::clicked, _dialog.get(),
                         [&logic] { logic.nsResTimingSpeedEditChanged(); });
    }
    QObject::connect(as<QCheckBox>(Outlet::_nsInterlaced), &QCheckBox::clicked, _dialog.get(),
                     [&logic] { logic.nsResTimingInterlacedChanged(); });
    QObject::connect(as<QCheckBox>(Outlet::_nsEnabled), &QCheckBox::clicked, _dialog.get(),
                     [&logic] { logic.nsEnabledChanged(); });
    QObject::connect(as<QPushButton>(Outlet::_nsDone), &QPushButton::clicked, _dialog.get(),
                     [&logic] { logic.nsDone(); });
    QObject::connect(as<QPushButton>(Outlet::_nsCancel), &QPushButton::clicked, _dialog.get(),
                     [&logic] { logic.nsCancel(); });
    // The constructor always makes _dialog a PanelDialog, which is what makes this cast hold.
    static_cast<PanelDialog&>(*_dialog).cancel = [&logic] { logic.nsCancel(); };
}

// Each grid field is named "heading, row label, unit", so the heading H, the row label R and the
// unit U give "H, R, U". A frequency row's radio cell takes the row's label, and its field takes
// "label, unit".
void QtFreqInspectView::nameControls() {
    for (const GridColumn& column : kGridColumns) {
        for (std::size_t row = 0; row < kRowLabels.size(); ++row) {
            as<QLineEdit>(column.fields[row])
                ->setAccessibleName(QStringLiteral("%1, %2, %3")
                                        .arg(spoken(*as<QLabel>(column.heading)),
                                             spoken(*as<QLabel>(kRowLabels[row])),
                                             spoken(*as<QLabel>(column.unit))));
        }
    }
    for (const FrequencyRow& row : kFrequencyRows) {
        const QString label = spoken(*as<QLabel>(row.label));
        as<QRadioButton>(row.cell)->setAccessibleName(label);
        as<QLineEdit>(row.field)->setAccessibleName(
            QStringLiteral("%1, %2").arg(label, spoken(*as<QLabel>(row.unit))));
    }
}

void QtFreqInspectView::setTitle(const std::string& title) {
    _dialog->setWindowTitle(QtText(title));
}

void QtFreqInspectView::setText(Outlet name, const std::string& text) {
    QWidget* widget = outlet(name);
    const QString shown = QtText(text);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(shown);
        // Any label may take part in a name, so after each label text all names are rebuilt: the
        // 20 grid fields and the 3 frequency rows.
        nameControls();
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setText(shown);
        // Only a focused field selects its text. Otherwise the cursor goes to the start.
        if (field->hasFocus()) {
            // The value just committed is selected, so that typing replaces it.
            field->selectAll();
        } else {
            // A number longer than its field shows its start.
            field->setCursorPosition(0);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
    } else {
        qFatal("The control %s shows no text", qPrintable(nameOf(name)));
    }
}

void QtFreqInspectView::setEditable(Outlet field, bool editable) {
    QtSetFieldEditable(*as<QLineEdit>(field), editable, *_dialog);
}

void QtFreqInspectView::setEnabled(Outlet control, bool enabled) {
    // Every outlet here is a widget, so no cast is needed.
    outlet(control)->setEnabled(enabled);
}

float QtFreqInspectView::floatValue(Outlet field) {
    // The double from VtrLeadingNumber is narrowed to float.
    return static_cast<float>(VtrLeadingNumber(as<QLineEdit>(field)->text().toStdString()));
}

void QtFreqInspectView::setState(Outlet checkBox, bool on) {
    as<QCheckBox>(checkBox)->setChecked(on);
}

bool QtFreqInspectView::state(Outlet checkBox) {
    return as<QCheckBox>(checkBox)->isChecked();
}

void QtFreqInspectView::addPopupItem(Outlet popup, const std::string& title) {
    as<QComboBox>(popup)->addItem(QtText(title));
}

void QtFreqInspectView::removeAllPopupItems(Outlet popup) {
    as<QComboBox>(popup)->clear();
}

void QtFreqInspectView::setPopupItemEnabled(Outlet popup, int index, bool enabled) {
    // This works only with a QStandardItemModel behind the combo box, which is QComboBox's
    // default. With another model, or with an index the model has no item for, nothing changes.
    auto* model = qobject_cast<QStandardItemModel*>(as<QComboBox>(popup)->model());
    if (QStandardItem* item = model != nullptr ? model->item(index) : nullptr) {
        item->setEnabled(enabled);
    }
}

void QtFreqInspectView::selectPopupItem(Outlet popup, int index) {
    as<QComboBox>(popup)->setCurrentIndex(index);
}

int QtFreqInspectView::selectedPopupItem(Outlet popup) {
    return as<QComboBox>(popup)->currentIndex();
}

// The panel has one radio group, the speed-edit cells.
void QtFreqInspectView::clearRadioSelection(Outlet /*group*/) {
    // The cells are collected in the order of kFreqInspectSpeedEditCells, and all are cast before
    // any is cleared.
    std::array<QRadioButton*, kFreqInspectSpeedEditCells.size()> cells{};
    std::transform(kFreqInspectSpeedEditCells.begin(), kFreqInspectSpeedEditCells.end(),
                   cells.begin(), [this](Outlet cell) { return as<QRadioButton>(cell); });
    QtClearRadioCells(cells);
}

void QtFreqInspectView::selectRadioCell(Outlet /*group*/, int row) {
    // A row outside 0 to 2, -1 included, is ignored and the current choice is kept.
    if (row >= 0 && row < static_cast<int>(kFreqInspectSpeedEditCells.size())) {
        as<QRadioButton>(kFreqInspectSpeedEditCells[static_cast<std::size_t>(row)])
            ->setChecked(true);
    }
}

int QtFreqInspectView::selectedRadioCell(Outlet /*group*/) {
    // Returns the first checked row in table order, or -1 when none is checked.
    for (std::size_t row = 0; row < kFreqInspectSpeedEditCells.size(); ++row) {
        if (as<QRadioButton>(kFreqInspectSpeedEditCells[row])->isChecked()) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void QtFreqInspectView::runModal() {
    _dialog->exec();
}

void QtFreqInspectView::stopModal() {
    // Hiding the dialog ends its modal loop without a rejection, which would cancel again.
    _dialog->hide();
}

void QtFreqInspectView::close() {
    // Does the same as stopModal. Hiding also ends a running exec() without going through reject.
    _dialog->hide();
}

void QtFreqInspectView::endEditing() {
    // The dialog takes the focus, and the field that had it commits its text.
    if (qobject_cast<QLineEdit*>(_dialog->focusWidget()) != nullptr) {
        _dialog->setFocus(Qt::OtherFocusReason);
    }
}
