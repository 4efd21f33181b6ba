// The resolutions tab through the real window, offscreen, on the sample set's analogue monitor
// with its ranges typed rather than read from its EDID and a 40-entry list. For each command: the
// median time from the control handing it over (a range field's text to its setter as when
// editing finishes, a button, the enable box) until the event loop has refreshed the table, and
// the passes over the whole list the command made (every entry checked against the range again,
// or the list built anew), per command.
#include "DisplayTable.h"
#include "ListPasses.h"
#include "QtApplicationWindow.h"
#include "StartupChecks.h"
#include "StoredDisplayServices.h"
#include "Vantorix.h"
#include "ZylBundle.h"
#include "ZylPref.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kListSize = 40;
constexpr int kMonitor = 0; // the sample set's analogue monitor

// The window with the monitor selected and its list made kListSize entries long.
struct Window {
    std::unique_ptr<StoredDisplayServices> services;
    std::unique_ptr<DisplayTable> table;
    std::unique_ptr<QtApplicationWindow> main;
    std::vector<DisplayResolution> list; // the list every command starts from

    [[nodiscard]] Vantorix& display() const { return *main->controller.display(); }
    [[nodiscard]] QTableView& resTable() const { return *main->window.ui._nsResTable; }
    template <class Kind> [[nodiscard]] Kind& outlet(VtrOutlet outlet) const {
        return *qobject_cast<Kind*>(main->view.outlet(outlet));
    }

    // Puts the list back as it was before a command changed it.
    void restoreList() const {
        Vantorix& config = display();
        config.clearResolutions();
        for (const DisplayResolution& entry : list) {
            config.addResolution(std::make_unique<DisplayResolution>(entry));
        }
        main->controller.dcNotifyListChange();
        refresh();
    }

    // What happens once a command returns: the event loop lays out and paints what changed.
    static void refresh() { QApplication::processEvents(); }
};

Window* gWindow = nullptr;

// Sizes added to the monitor's default list until it holds kListSize entries, manual refresh.
void fillList(Window& window) {
    Vantorix& config = window.display();
    for (std::uint32_t width = 672; config.resolutionCount() < kListSize; width += 32) {
        auto entry = std::make_unique<DisplayResolution>(config._range, width, width * 3 / 4);
        entry->setType(VtrFreqTypeMANUAL);
        entry->setFreqV(72.0F);
        entry->recompute(true);
        if (!config.containsSize(*entry)) {
            config.addResolution(std::move(entry));
        }
    }
    while (config.resolutionCount() > kListSize) {
        config.removeResolution(config.resolutionAt(config.resolutionCount() - 1));
    }
    for (std::size_t i = 0; i < config.resolutionCount(); ++i) {
        window.list.push_back(*config.resolutionAt(i));
    }
    window.main->controller.dcNotifyListChange();
}

// Runs `command` once per iteration (after `prepare`, untimed) and reports the passes over the
// list per command.
template <class Prepare, class Command>
void measure(benchmark::State& state, Prepare prepare, Command command) {
    ListPasses made;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        const ListPasses before = CountedListPasses();
        state.ResumeTiming();
        command();
        Window::refresh();
        state.PauseTiming();
        const ListPasses passes = CountedListPasses() - before;
        made.revalidations += passes.revalidations;
        made.rebuilds += passes.rebuilds;
        gWindow->restoreList();
        state.ResumeTiming();
    }
    const auto perCommand = [&](std::size_t count) {
        return static_cast<double>(count) / static_cast<double>(state.iterations());
    };
    state.counters["revalidations"] = perCommand(made.revalidations);
    state.counters["rebuilds"] = perCommand(made.rebuilds);
    state.counters["entries"] = static_cast<double>(gWindow->list.size());
}

// A range field's new text handed to its setter, as the field does when editing finishes.
void typeInto(QLineEdit& field, const char* text) {
    field.setText(QLatin1String(text));
    emit field.editingFinished();
}

void BM_TypedVerticalMaximum(benchmark::State& state) {
    auto& field = gWindow->outlet<QLineEdit>(VtrOutlet::_nsFreqVMax);
    bool lower = false;
    measure(
        state, [] {}, [&] { typeInto(field, (lower = !lower) ? "75" : "85"); });
}
BENCHMARK(BM_TypedVerticalMaximum)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_TypedRatio(benchmark::State& state) {
    auto& width = gWindow->outlet<QLineEdit>(VtrOutlet::_nsResRatio4);
    auto& height = gWindow->outlet<QLineEdit>(VtrOutlet::_nsResRatio3);
    bool wide = false;
    measure(
        state,
        [&] {
            wide = !wide;
            width.setText(QLatin1String(wide ? "16" : "4"));
        },
        [&] { typeInto(height, wide ? "10" : "3"); });
}
BENCHMARK(BM_TypedRatio)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The add button with nothing selected; the detail editor ends with "Done".
void BM_AddResolution(benchmark::State& state) {
    measure(
        state, [] { gWindow->resTable().clearSelection(); },
        [] {
            QTimer::singleShot(0, [] {
                auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                panel->findChild<QPushButton*>(QStringLiteral("_nsDone"))->click();
            });
            gWindow->outlet<QPushButton>(VtrOutlet::_nsResAdd).click();
        });
}
BENCHMARK(BM_AddResolution)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The delete button with state.range(0) rows selected, every other one from the first.
void BM_Delete(benchmark::State& state) {
    QTableView& table = gWindow->resTable();
    measure(
        state,
        [&] {
            table.clearSelection();
            for (int row = 0; row < 2 * state.range(0); row += 2) {
                table.selectionModel()->select(table.model()->index(row, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
            }
        },
        [] { gWindow->outlet<QPushButton>(VtrOutlet::_nsResDel).click(); });
}
BENCHMARK(BM_Delete)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The enable box of the first row, switched off, as a click on it does.
void BM_EnableToggle(benchmark::State& state) {
    QAbstractItemModel& model = *gWindow->resTable().model();
    measure(
        state, [] {}, [&] { model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole); });
}
BENCHMARK(BM_EnableToggle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_RestoreDefaults(benchmark::State& state) {
    measure(
        state, [] {}, [] { gWindow->outlet<QAction>(VtrOutlet::_nsResDefaultAll).trigger(); });
}
BENCHMARK(BM_RestoreDefaults)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Preferences of a folder of its own: the monitor's ranges follow what is typed.
    const fs::path config =
        fs::temp_directory_path() / ("vantorix-table-bench-" + std::to_string(::getpid()));
    fs::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ZylPrefSetBool(kVtrBundleIdentifier, "disclaimed", true);
    ZylPrefSetBool(kVtrBundleIdentifier, kVtrPrefDisableAutoConfig, true);
    // Nothing is installed: the tool is never asked.
    StartupChecksForReading();

    Window window;
    std::string error;
    window.services = StoredDisplayServices::Open(VANTORIX_SAMPLE_DISPLAYS,
                                                  (config / "Overrides").string(), error);
    if (window.services == nullptr) {
        std::cerr << "ResolutionTableBench: " << error << '\n';
        return 1;
    }
    window.table = std::make_unique<DisplayTable>(*window.services);
    window.main = std::make_unique<QtApplicationWindow>(
        *window.services, *window.table, (config / "Overrides").string(),
        (config / "Firmware").string(), [](const std::string&) {});
    window.main->start();
    window.main->view.selectPopupItem(VtrOutlet::_nsDisplaySelect, kMonitor);
    window.main->controller.dcNotifyDisplaySelectForced();
    window.main->view.selectTab(VtrOutlet::_nsResolutionsTab);
    fillList(window);
    Window::refresh();
    gWindow = &window;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(config);
    return 0;
}
