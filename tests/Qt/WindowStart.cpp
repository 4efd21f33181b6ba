/*
 * Helpers that start the real main window for one test. ScratchFolder gives each test a fresh
 * folder beside the test executable. UsePreferencesIn points XDG_CONFIG_HOME there, and the tests
 * call it before building a WindowStart. WindowStart opens the sample display set with the given
 * overrides folder and builds the table and the window on it. PanelAnswerer answers message panels
 * from a polling timer, and InChild runs a test body in a child process, where its failures become
 * the exit code.
 */
#include "WindowStart.h"

#include "ZylBundle.h"
#include "ZylPref.h"
#include "ZylResourcePath.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace fs = std::filesystem;

fs::path ScratchFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // A '/' is replaced so that a test name holding one stays a single folder level.
    for (char& c : name) {
        c = c == '/' ? '_' : c;
    }
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "scratch" / name;
    // The folder is emptied first, so files left by an earlier run of the same test cannot affect
    // this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void UsePreferencesIn(const fs::path& folder, bool disclaimed) {
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    if (disclaimed) {
        ZylPrefSetBool(kVtrBundleIdentifier, "disclaimed", true);
        ZylPrefSynchronize(kVtrBundleIdentifier);
    }
}

WindowStart::WindowStart(const std::string& overrides) {
    VtrSetAlertPanels(panels);
    std::string error;
    services = StoredDisplayServices::Open(ZylResourcePathString("Displays/sample.plist"),
                                           overrides, error);
    EXPECT_NE(services, nullptr) << error;
    table = std::make_unique<DisplayTable>(*services);
    // The opener callback only records each target in opened, so tests can check what would have
    // been opened without opening it.
    main = std::make_unique<QtApplicationWindow>(
        *services, *table, overrides, "/usr/lib/firmware/edid",
        [this](const std::string& target) { opened.push_back(target); });
}

WindowStart& WindowStart::start() {
    main->start();
    return *this;
}

PanelAnswerer::PanelAnswerer(std::vector<Answer> answers)
    : _answers(std::move(answers)), _timer(new QTimer) {
    // The timer has no parent and fires every 5 ms. It can only fire while an event loop runs,
    // such as the one a modal panel runs.
    QObject::connect(_timer, &QTimer::timeout, [this] { answerOpenPanel(); });
    _timer->start(5);
}

PanelAnswerer::~PanelAnswerer() {
    delete _timer;
}

void PanelAnswerer::answerOpenPanel() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    Panel panel{box->text(), box->informativeText(), {}, box->icon()};
    for (QAbstractButton* button : box->buttons()) {
        panel.buttons << button->text();
    }
    seen.push_back(panel);
    // Answers are used front to back, one per panel. Once they run out, every panel gets Default.
    const Answer answer = _answers.empty() ? Answer::Default : _answers.front();
    if (!_answers.empty()) {
        _answers.erase(_answers.begin());
    }
    QAbstractButton* pressed =
        answer == Answer::Default ? box->defaultButton() : box->escapeButton();
    if (pressed == nullptr) {
        box->close();
    } else {
        pressed->click();
    }
}

// EXPECT_EXIT runs the body in a child. Failures there never reach the parent's test result, so
// they are printed to standard error and the exit code reports them. std::_Exit ends the child
// without running destructors or exit handlers.
void InChild(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
            body();
            const ::testing::TestResult& result =
                *::testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < result.total_part_count(); ++i) {
                const ::testing::TestPartResult& part = result.GetTestPartResult(i);
                if (part.failed()) {
                    std::cerr << part.file_name() << ":" << part.line_number() << ": "
                              << part.message() << "\n";
                }
            }
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
