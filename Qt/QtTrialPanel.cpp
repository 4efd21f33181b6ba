#include "QtTrialPanel.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QVBoxLayout>

namespace {

// The message is as wide as this many average characters and as tall as this many lines, so that
// the panel keeps its size while the message changes and the seconds count down.
constexpr int kMessageCharacters = 56;
constexpr int kMessageLines = 2;
constexpr int kSecondMilliseconds = 1000;

} // namespace

QtTrialPanel::QtTrialPanel(QWidget* parent)
    : dialog(parent), question(new QLabel(&dialog)), message(new QLabel(&dialog)),
      keep(new QPushButton(&dialog)), revert(new QPushButton(&dialog)) {
    dialog.setModal(true);
    QFont headline = question->font();
    headline.setBold(true);
    question->setFont(headline);
    message->setMinimumWidth(dialog.fontMetrics().averageCharWidth() * kMessageCharacters);
    message->setMinimumHeight(dialog.fontMetrics().lineSpacing() * kMessageLines);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(keep, QDialogButtonBox::AcceptRole);
    buttons->addButton(revert, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(question);
    layout->addWidget(message);
    layout->addSpacing(dialog.fontMetrics().height());
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Return must not keep settings the user may not be able to see: no button is the default.
    keep->setAutoDefault(false);
    revert->setAutoDefault(false);
    _countdown.setInterval(kSecondMilliseconds);
}

void QtTrialPanel::setLogic(VtrTrial& logic) {
    _logic = &logic;
    QObject::connect(keep, &QPushButton::clicked, [&logic] { logic.keep(); });
    QObject::connect(revert, &QPushButton::clicked, [&logic] { logic.revert(); });
    dialog.onReject = [&logic] { logic.revert(); };
    QObject::connect(&_countdown, &QTimer::timeout, [&logic] { logic.tick(); });
}

void QtTrialPanel::setTitles(const std::string& questionText, const std::string& keepTitle,
                             const std::string& revertTitle) {
    dialog.setWindowTitle(QString::fromStdString(questionText));
    question->setText(QString::fromStdString(questionText));
    keep->setText(QString::fromStdString(keepTitle));
    revert->setText(QString::fromStdString(revertTitle));
}

void QtTrialPanel::setMessage(const std::string& text) {
    message->setText(QString::fromStdString(text));
}

void QtTrialPanel::setButtonsEnabled(bool keepEnabled, bool revertEnabled) {
    keep->setEnabled(keepEnabled);
    revert->setEnabled(revertEnabled);
}

void QtTrialPanel::Dialog::reject() {
    if (onReject) {
        onReject();
    }
}

void QtTrialPanel::watch(int fd) {
    _notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &dialog);
    VtrTrial* logic = _logic;
    QObject::connect(_notifier, &QSocketNotifier::activated, [logic] { logic->toolReported(); });
}

void QtTrialPanel::startCountdown() {
    _countdown.start();
}

void QtTrialPanel::runModal() {
    dialog.exec();
}

void QtTrialPanel::close() {
    _countdown.stop();
    // The logic closes the descriptor, often from within the notifier's own signal: the notifier
    // stops at once and goes later.
    if (_notifier != nullptr) {
        _notifier->setEnabled(false);
        _notifier->deleteLater();
        _notifier = nullptr;
    }
    dialog.accept();
}
