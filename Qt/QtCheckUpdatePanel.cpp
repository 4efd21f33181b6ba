#include "QtCheckUpdatePanel.h"

#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The bar is as wide as this many average characters, so that it follows the desktop's font.
constexpr int kBarCharacters = 40;

} // namespace

QtCheckUpdatePanel::QtCheckUpdatePanel(QWidget* parent)
    : dialog(parent), progress(new QProgressBar(&dialog)), cancel(new QPushButton(&dialog)) {
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(progress);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    progress->setMinimumWidth(dialog.fontMetrics().averageCharWidth() * kBarCharacters);
    progress->setTextVisible(false);
    stopBusy();
}

void QtCheckUpdatePanel::setLogic(VtrCheckUpdate& logic) {
    QObject::connect(cancel, &QPushButton::clicked, [&logic] { logic.checkStop(); });
    // Escape and the window's close button end the check as Cancel does.
    QObject::connect(&dialog, &QDialog::rejected, [&logic] { logic.checkStop(); });
    auto* period = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), &dialog);
    QObject::connect(period, &QShortcut::activated, [&logic] { logic.checkStop(); });
}

void QtCheckUpdatePanel::setTitles(const std::string& panelTitle, const std::string& cancelTitle) {
    dialog.setWindowTitle(QString::fromStdString(panelTitle));
    cancel->setText(QString::fromStdString(cancelTitle));
}

void QtCheckUpdatePanel::startBusy() {
    progress->setRange(0, 0);
}

void QtCheckUpdatePanel::stopBusy() {
    progress->setRange(0, 1);
    progress->setValue(0);
}

void QtCheckUpdatePanel::runModal() {
    dialog.exec();
}

void QtCheckUpdatePanel::close() {
    dialog.hide();
}
