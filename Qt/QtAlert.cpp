/*
 * Shows one modal QMessageBox for each Run call and answers with the index, in buttonKeys, of the
 * button that closed it. Every text is looked up by its localization key. The window title is the
 * application's display name, and the title key fills the box's main text. Run blocks in exec()
 * until the box closes, then maps the clicked button back to its position in the list.
 */
#include "QtAlert.h"

#include "ZylLocalizedString.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

QString localized(std::string_view key) {
    return QString::fromStdString(ZylLocalizedString(key));
}

// Critical and Informational keep their own icon. A Plain panel shows the question icon only when
// it offers a choice: two buttons give Question, while one or none give NoIcon.
QMessageBox::Icon iconOf(VtrAlert::Kind kind, std::size_t buttons) {
    switch (kind) {
    case VtrAlert::Kind::Critical:
        return QMessageBox::Critical;
    case VtrAlert::Kind::Informational:
        return QMessageBox::Information;
    case VtrAlert::Kind::Plain:
        break;
    }
    return buttons > 1 ? QMessageBox::Question : QMessageBox::NoIcon;
}

} // namespace

int QtAlert::Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
                 std::span<const std::string_view> buttonKeys) {
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconOf(kind, buttonKeys.size()));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setTextFormat(Qt::PlainText);
    box.setText(localized(titleKey));
    box.setInformativeText(localized(messageKey));
    // Qt sizes a panel to its title; a message of several sentences reads better wider.
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 30em; }"));
    // Only the first button accepts and every other one rejects. With the keys OK and Cancel,
    // Cancel takes the reject role.
    std::vector<QPushButton*> buttons;
    for (std::size_t index = 0; index < buttonKeys.size(); ++index) {
        buttons.push_back(
            box.addButton(localized(buttonKeys[index]),
                          index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    if (!buttons.empty()) {
        box.setDefaultButton(buttons.front());
        // Escape answers the last button: "Cancel" where there is a choice.
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    // When the clicked button is not one of ours, a null one included, the answer is the last
    // index: 2 with three buttons, and -1 with none.
    const auto pressed = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return pressed == buttons.end() ? static_cast<int>(buttons.size()) - 1
                                    : static_cast<int>(pressed - buttons.begin());
}
