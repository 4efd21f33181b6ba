// One start of the real main window in this process, offscreen, on the sample display set: its own
// preferences folder, the test bundle's stand-in tool, and a record of the documents it opens.
// The start-up checks run once per process, so each start belongs in a child process of its own
// (see InChild).
#pragma once

#include "DisplayTable.h"
#include "QtAlert.h"
#include "QtApplicationWindow.h"
#include "StoredDisplayServices.h"

#include <QApplication>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A folder of the test's own, made fresh and left for a look after a failure.
std::filesystem::path ScratchFolder();

// Makes the preferences of a start live in folder; `disclaimed` stores the accepted disclaimer.
void UsePreferencesIn(const std::filesystem::path& folder, bool disclaimed);

struct WindowStart {
    // `overrides` is where the privileged tool keeps override files.
    explicit WindowStart(const std::string& overrides = "/etc/vantorix/Displays/Overrides");

    int argc = 1;
    char name[9] = "Vantorix";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    QtAlert panels; // the real message panels, answered by a PanelAnswerer
    std::unique_ptr<StoredDisplayServices> services;
    std::unique_ptr<DisplayTable> table;
    std::vector<std::string> opened; // the documents and addresses handed to the opener
    std::unique_ptr<QtApplicationWindow> main;

    // Runs the start-up and shows the window.
    WindowStart& start();
    [[nodiscard]] QObject* outlet(VtrOutlet outlet) const { return main->view.outlet(outlet); }
};

// How a message panel is answered: its default button, or the Escape key's.
enum class Answer { Default, Escape };

// Answers every message panel that opens with the next answer (the default when they run out) and
// keeps the title and message of each.
class PanelAnswerer {
public:
    explicit PanelAnswerer(std::vector<Answer> answers = {});
    ~PanelAnswerer();

    struct Panel {
        QString title;
        QString message;
        QStringList buttons; // in the order shown
        int icon = 0;        // QMessageBox::Icon
    };
    std::vector<Panel> seen;

private:
    void answerOpenPanel();
    std::vector<Answer> _answers;
    class QTimer* _timer;
};

// Runs body in a child process, which ends with 0 when its expectations held; fails otherwise.
// The child tells its failed expectations on standard error.
void InChild(const std::function<void()>& body);
