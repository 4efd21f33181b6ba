#include "CliGuiApplication.h"

namespace {

QtMessageHandler gQtHandler = nullptr;

// While Qt starts it warns about what a desktop session would have set (XDG_RUNTIME_DIR, the
// platform plugin's guesses); none of it concerns an image painted offscreen. Critical and fatal
// messages still go through.
void DropStartupWarnings(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        gQtHandler(type, context, message);
    }
}

} // namespace

CliGuiApplication::CliGuiApplication() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    gQtHandler = qInstallMessageHandler(DropStartupWarnings);
    _application.emplace(_argc, _argv.data());
    qInstallMessageHandler(gQtHandler);
}
