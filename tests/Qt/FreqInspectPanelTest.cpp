// The resolution detail editor on its real panel, offscreen: the panel's description holds every
// outlet as a control of the right kind, and the real editor, shown modally for displays of the
// model's display sets, is driven through the panel's widgets from inside the modal loop.

#include "FreqInspect.h"
#include "QtFreqInspectView.h"

#include "DisplayResolution.h"
#include "DisplayResolutionType.h"
#include "Vantorix.h"
#include "ZylBundle.h"
#include "ZylPref.h"
#include "fixtures/ModelFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace {

using model_fixtures::LoadedDisplay;
using Outlet = FreqInspectOutlet;

// The controls of one kind and the outlets that must be one.
struct OutletKind {
    const QMetaObject* kind;
    std::vector<Outlet> outlets;
};

const std::vector<OutletKind> kOutletKinds = {
    {&QComboBox::staticMetaObject, {Outlet::_nsFreqTypeButton}},
    {&QLineEdit::staticMetaObject,
     {Outlet::_nsHAct,      Outlet::_nsHFp,       Outlet::_nsHSync,      Outlet::_nsHBp,
      Outlet::_nsHTotal,    Outlet::_nsVAct,      Outlet::_nsVFp,        Outlet::_nsVSync,
      Outlet::_nsVBp,       Outlet::_nsVTotal,    Outlet::_nsHActTime,   Outlet::_nsHFpTime,
      Outlet::_nsHSyncTime, Outlet::_nsHBpTime,   Outlet::_nsHTotalTime, Outlet::_nsVActTime,
      Outlet::_nsVFpTime,   Outlet::_nsVSyncTime, Outlet::_nsVBpTime,    Outlet::_nsVTotalTime,
      Outlet::_nsPFreq,     Outlet::_nsHFreq,     Outlet::_nsVFreq}},
    {&QLabel::staticMetaObject,
     {Outlet::_nsActText, Outlet::_nsFpText, Outlet::_nsSyncText, Outlet::_nsBpText,
      Outlet::_nsTotalText, Outlet::_nsHorizontalText, Outlet::_nsVerticalText,
      Outlet::_nsHUnitText, Outlet::_nsHUnitTimeText, Outlet::_nsVUnitText,
      Outlet::_nsVUnitTimeText, Outlet::_nsBandwidthText, Outlet::_nsFrequencyText,
      Outlet::_nsRefreshText, Outlet::_nsPComment, Outlet::_nsHComment, Outlet::_nsVComment,
      Outlet::_nsRangeComment}},
    {&QRadioButton::staticMetaObject,
     {Outlet::_nsSpeedEditRadioP, Outlet::_nsSpeedEditRadioH, Outlet::_nsSpeedEditRadioV}},
    {&QCheckBox::staticMetaObject, {Outlet::_nsInterlaced, Outlet::_nsEnabled}},
    {&QPushButton::staticMetaObject, {Outlet::_nsDone, Outlet::_nsCancel}},
};

struct Listed {
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t type;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> ListOf(const Vantorix& display) {
    std::vector<Listed> list;
    for (std::size_t index = 0; index < display.resolutionCount(); ++index) {
        const DisplayResolution* entry = display.resolutionAt(index);
        list.push_back({entry->_width, entry->_height, entry->type()});
    }
    return list;
}

// Each test builds a fresh fixture whose members are constructed in declaration order and
// destroyed in reverse: argc and argv exist before the application that reads them, the
// application outlives the view and editor, and the editor is built on the already-built view.
class FreqInspectPanelTest : public ::testing::Test {
protected:
    int argc = 1;
    // Nine chars hold the eight letters of the program name and its terminating zero; argv ends
    // with a null pointer after it.
    std::array<char, 9> name{"Vantorix"};
    std::array<char*, 2> argv{name.data(), nullptr};
    // One application per test: the previous test's application is destroyed with its fixture
    // before the next one is built.
    QApplication application{argc, argv.data()};
    QtFreqInspectView view;
    FreqInspect editor{view};
    // Two loaded displays: crt is the analogue one and lcd the digital one, as the popup test
    // reads from their _isDigital flags.
    LoadedDisplay crt{"crt-with-range"};
    LoadedDisplay lcd{"lcd-monitor-with-range"};

    void SetUp() override {
        // Every test adds from the default width, whatever an earlier one remembered.
        ZylPrefSet(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, ZylCFRef());
        // The typing test depends on this step: 1027 lies 3 past 1024 = 128 × 8, so a width of
        // 1027 snaps to 1024.
        ASSERT_EQ(crt->_range._stepH, 8);
        editor.awakeFromNib();
        view.setLogic(editor);
    }

    // Defaults to QLineEdit because most outlets are fields; on a kind mismatch it records a
    // non-fatal failure naming the outlet and returns null.
    template <class Kind = QLineEdit> Kind* control(Outlet outlet) {
        auto* widget = qobject_cast<Kind*>(view.outlet(outlet));
        EXPECT_NE(widget, nullptr) << FreqInspectOutletName(outlet);
        return widget;
    }

    // Runs `user` once the panel shows, inside its modal loop; the user has to end the panel.
    void whileShown(std::function<void()> user) {
        // A zero-delay shot runs once the event loop turns, which first happens in the modal loop
        // of ShowAdd or ShowFor, so whileShown must be called before that call; the dialog as
        // context drops the shot if the dialog is gone.
        QTimer::singleShot(0, &view.dialog(), [this, user = std::move(user)] {
            // Key and mouse events reach the panel only once it is the active window; an ASSERT
            // failure here returns only from this lambda.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&view.dialog()));
            user();
            // Hiding a modal dialog ends its modal loop, so a user action that forgot to end the
            // panel fails the test instead of hanging it.
            if (view.dialog().isVisible()) {
                ADD_FAILURE() << "the panel is still shown after the user's actions";
                view.dialog().hide();
            }
        });
    }

    // Gives a field the focus and types over its text, as a user does.
    void typeInto(Outlet outlet, const QString& text) {
        QLineEdit* field = control(outlet);
        // Focus arrives as it would by tabbing in, so the field later loses it the way a user's
        // field does.
        field->setFocus(Qt::TabFocusReason);
        // With all text selected, the typed keys replace the old value instead of being appended
        // to it.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // A real press and release on the button's widget, not a direct click() call.
    void click(Outlet button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
};

TEST_F(FreqInspectPanelTest, EveryOutletIsAControlOfItsKind) {
    // One flag per outlet name, indexed by the outlet's enum value, so the enum must run from zero
    // in the order of kFreqInspectOutletNames.
    std::vector<bool> covered(kFreqInspectOutletNames.size(), false);
    for (const OutletKind& kind : kOutletKinds) {
        for (const Outlet outlet : kind.outlets) {
            QWidget* widget = view.outlet(outlet);
            // inherits() compares by class name up the hierarchy, so a subclass of the expected
            // control also passes.
            EXPECT_TRUE(widget->inherits(kind.kind->className()))
                << FreqInspectOutletName(outlet) << " is a " << widget->metaObject()->className();
            covered[static_cast<std::size_t>(outlet)] = true;
        }
    }
    // The group is a plain container of its cells.
    QWidget* group = view.outlet(Outlet::_nsSpeedEditRadio);
    // The radio group is in no kind list; it is marked by hand and checked instead as the parent
    // of every speed-edit cell.
    covered[static_cast<std::size_t>(Outlet::_nsSpeedEditRadio)] = true;
    for (const Outlet cell : kFreqInspectSpeedEditCells) {
        EXPECT_EQ(view.outlet(cell)->parentWidget(), group) << FreqInspectOutletName(cell);
    }
    // Any outlet that no list and no hand marking reached fails here, so a new outlet must be
    // added to kOutletKinds.
    for (std::size_t index = 0; index < covered.size(); ++index) {
        EXPECT_TRUE(covered[index]) << kFreqInspectOutletNames[index] << " has no kind to check";
    }
    // Done must be the dialog's default button.
    EXPECT_TRUE(control<QPushButton>(Outlet::_nsDone)->isDefault());
}

TEST_F(FreqInspectPanelTest, ControlsWithoutTextAreNamedAfterTheirLabels) {
    // Field names join the row, the column and the unit labels with commas; a radio cell takes
    // only its own label.
    const std::vector<std::tuple<Outlet, QString>> names = {
        {Outlet::_nsHAct, QStringLiteral("Horizontal, Active, pixels")},
        {Outlet::_nsVFpTime, QStringLiteral("Vertical, Front porch, ms")},
        {Outlet::_nsHTotalTime, QStringLiteral("Horizontal, Total, µs")},
        {Outlet::_nsPFreq, QStringLiteral("Pixel clock, MHz")},
        {Outlet::_nsSpeedEditRadioV, QStringLiteral("Vertical")},
    };
    for (const auto& [outlet, name] : names) {
        EXPECT_EQ(view.outlet(outlet)->accessibleName().toStdString(), name.toStdString())
            << FreqInspectOutletName(outlet);
    }
}

// How the user ends the typing of a field before "Done".
enum class Finish { Return, Tab, ClickDone, DoneWithFocusInField };
// Indexed by the Finish value, so the order must match the enum.
constexpr std::array kFinishNames = {"Return", "Tab", "ClickDone", "DoneWithFocusInField"};

class FreqInspectPanelTypingTest : public FreqInspectPanelTest,
                                   public ::testing::WithParamInterface<Finish> {};

TEST_P(FreqInspectPanelTypingTest, TypingAWidthOffTheStepAddsItSnapped) {
    // The new entry starts 800 wide: only the typing can make it 1024.
    ZylPrefSetInt(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, 800);
    whileShown([this] {
        // With the horizontal step of 8, 1027 snaps to 1024 once the field is committed.
        typeInto(Outlet::_nsHAct, QStringLiteral("1027"));
        switch (GetParam()) {
        case Finish::Return:
            QTest::keyClick(control(Outlet::_nsHAct), Qt::Key_Return);
            // Return commits the field and leaves the panel open, showing the snapped width
            // selected for the next typing.
            EXPECT_TRUE(view.dialog().isVisible());
            // Return leaves the committed value selected in the field, so the selection shows the
            // snapped 1024.
            EXPECT_EQ(control(Outlet::_nsHAct)->selectedText(), QStringLiteral("1024"));
            click(Outlet::_nsDone);
            break;
        case Finish::Tab:
            QTest::keyClick(control(Outlet::_nsHAct), Qt::Key_Tab);
            EXPECT_EQ(control(Outlet::_nsHAct)->text(), QStringLiteral("1024"));
            click(Outlet::_nsDone);
            break;
        case Finish::ClickDone:
            click(Outlet::_nsDone);
            break;
        // click() emits the button's signals without a mouse press, so the focus stays in the
        // field and Done alone must commit the typing.
        case Finish::DoneWithFocusInField:
            // "Done" commits the typing itself.
            control<QPushButton>(Outlet::_nsDone)->click();
            break;
        }
    });
    // Runs the panel modally, and the whileShown shot runs inside it; it returns the added entry,
    // or null when cancelled.
    const DisplayResolution* added = editor.ShowAdd(crt._config.get(), false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->_width, 1024U);
    // The height follows from the display's range for the snapped width, not from a typed value.
    EXPECT_EQ(added->_height, crt->_range.HeightForWidth(1024));
    EXPECT_FALSE(view.dialog().isVisible());
}

INSTANTIATE_TEST_SUITE_P(HowTypingEnds, FreqInspectPanelTypingTest,
                         ::testing::Values(Finish::Return, Finish::Tab, Finish::ClickDone,
                                           Finish::DoneWithFocusInField),
                         [](const auto& info) {
                             // at() throws if Finish gains a value without a name in kFinishNames.
                             return kFinishNames.at(static_cast<std::size_t>(info.param));
                         });

// How the user cancels.
enum class Cancel { CancelButton, Escape, CloseButton };
constexpr std::array kCancelNames = {"CancelButton", "Escape", "CloseButton"};

class FreqInspectPanelCancelTest : public FreqInspectPanelTest,
                                   public ::testing::WithParamInterface<Cancel> {};

TEST_P(FreqInspectPanelCancelTest, CancellingAnEditLeavesTheListUnchanged) {
    // Values, not pointers, so any change to a width, height or type shows against this snapshot.
    const std::vector<Listed> before = ListOf(*crt);
    ASSERT_FALSE(before.empty());
    // The test also requires this very object to stay at index 0, so a cancel must not replace the
    // entry.
    DisplayResolution* edited = crt->resolutionAt(0);
    whileShown([this] {
        typeInto(Outlet::_nsHAct, QStringLiteral("1600"));
        typeInto(Outlet::_nsVAct, QStringLiteral("1200"));
        switch (GetParam()) {
        case Cancel::CancelButton:
            click(Outlet::_nsCancel);
            break;
        case Cancel::Escape:
            // The key goes to the focused field; the dialog takes Escape as a rejection.
            QTest::keyClick(control(Outlet::_nsVAct), Qt::Key_Escape);
            break;
        case Cancel::CloseButton:
            // close() goes through the dialog's close event, as the title bar's button does.
            view.dialog().close();
            break;
        }
    });
    // A cancelled ShowFor returns null.
    EXPECT_EQ(editor.ShowFor(edited, crt._config.get()), nullptr);
    EXPECT_EQ(ListOf(*crt), before);
    EXPECT_EQ(crt->resolutionAt(0), edited);
    EXPECT_FALSE(view.dialog().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, FreqInspectPanelCancelTest,
                         ::testing::Values(Cancel::CancelButton, Cancel::Escape,
                                           Cancel::CloseButton),
                         [](const auto& info) {
                             return kCancelNames.at(static_cast<std::size_t>(info.param));
                         });

TEST_F(FreqInspectPanelTest, ThePopupOffersTheTypesOfTheDisplaysKind) {
    // Automatic, resolution and manual suit analogue displays only, scaled digital ones only.
    for (LoadedDisplay* display : {&crt, &lcd}) {
        const bool digital = (*display)->_isDigital;
        // The expectation for each display is fixed by the digital flag captured here.
        whileShown([this, digital] {
            auto* popup = control<QComboBox>(Outlet::_nsFreqTypeButton);
            const auto* model = qobject_cast<QStandardItemModel*>(popup->model());
            ASSERT_NE(model, nullptr);
            // One popup row per frequency type, with the row index equal to the type code.
            ASSERT_EQ(model->rowCount(), kVtrFreqTypeCount);
            for (std::int32_t code = 0; code < kVtrFreqTypeCount; ++code) {
                const bool analogueOnly = code == VtrFreqTypeAUTO ||
                                          code == VtrFreqTypeRESOLUTION ||
                                          code == VtrFreqTypeMANUAL;
                // Worked case: on the CRT, AUTO is enabled and SCALED disabled; on the digital lcd
                // it is the reverse, and every other type is enabled on both.
                const bool expected = analogueOnly                ? !digital
                                      : code == VtrFreqTypeSCALED ? digital
                                                                  : true;
                EXPECT_EQ(model->item(code)->isEnabled(), expected)
                    << "type " << code << (digital ? " on the digital display" : " on the CRT");
            }
            click(Outlet::_nsCancel);
        });
        // Cancelled inside the loop, so each display's ShowAdd returns null before the next
        // display is shown.
        EXPECT_EQ(editor.ShowAdd(display->_config.get(), true), nullptr);
    }
}

TEST_F(FreqInspectPanelTest, ChoosingATypeInThePopupChangesTheEntry) {
    whileShown([this] {
        auto* popup = control<QComboBox>(Outlet::_nsFreqTypeButton);
        popup->setFocus(Qt::TabFocusReason);
        // The keyboard moves the closed popup's selection and reports it as the user's choice.
        while (popup->currentIndex() != VtrFreqTypeTIMING) {
            QTest::keyClick(popup, Qt::Key_Down);
        }
        // Once the type is timing, the front porch field is editable and interlacing can be
        // chosen.
        EXPECT_FALSE(control(Outlet::_nsHFp)->isReadOnly());
        EXPECT_TRUE(control<QCheckBox>(Outlet::_nsInterlaced)->isEnabled());
        click(Outlet::_nsDone);
    });
    const DisplayResolution* added = editor.ShowAdd(crt._config.get(), false);
    ASSERT_NE(added, nullptr);
    // The entry added with Done keeps the type chosen in the popup.
    EXPECT_EQ(added->type(), VtrFreqTypeTIMING);
}

TEST_F(FreqInspectPanelTest, TheRadioCellsAndCheckBoxesReachTheEntry) {
    whileShown([this] {
        // Choosing the pixel clock cell makes the pixel clock field editable and the vertical
        // frequency field read-only.
        QTest::mouseClick(control<QRadioButton>(Outlet::_nsSpeedEditRadioP), Qt::LeftButton);
        EXPECT_FALSE(control(Outlet::_nsPFreq)->isReadOnly());
        EXPECT_TRUE(control(Outlet::_nsVFreq)->isReadOnly());
        // Enabled first: the interlaced entry leaves this display's range, which locks the box.
        QTest::mouseClick(control<QCheckBox>(Outlet::_nsEnabled), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(Outlet::_nsInterlaced), Qt::LeftButton);
        click(Outlet::_nsDone);
    });
    const DisplayResolution* added = editor.ShowAdd(crt._config.get(), true);
    ASSERT_NE(added, nullptr);
    // The chosen cell reaches the entry as its speed-edit setting.
    EXPECT_EQ(added->_speedEdit, DisplayResolution::kSpeedEditPixelClock);
    EXPECT_TRUE(added->_desc.IsInterlaced());
    // The one click on Enabled leaves the entry disabled.
    EXPECT_TRUE(added->_disabled);
}

// Pictures of the panel for a look, in the build folder: a timing entry as it starts, and one
// typed too wide for the display, with its note. Every text fits its label.
struct Shot {
    // Suffix of the generated test name.
    const char* name;
    const char* file;
    const char* typedWidth; // none: as the entry starts
};

class FreqInspectPanelShotTest : public FreqInspectPanelTest,
                                 public ::testing::WithParamInterface<Shot> {};

TEST_P(FreqInspectPanelShotTest, PictureOfATimingEntry) {
    whileShown([this] {
        // With no typed width, the picture shows the entry as ShowAdd starts it.
        if (GetParam().typedWidth != nullptr) {
            typeInto(Outlet::_nsHAct, QString::fromLatin1(GetParam().typedWidth));
            QTest::keyClick(control(Outlet::_nsHAct), Qt::Key_Return);
            // 4080 lies outside the CRT's range, so the range note must show text once Return
            // commits the width.
            EXPECT_FALSE(control<QLabel>(Outlet::_nsRangeComment)->text().isEmpty());
        }
        // A label narrower than its minimum size hint would clip its text in the picture.
        for (QLabel* label : view.dialog().findChildren<QLabel*>()) {
            EXPECT_GE(label->width(), label->minimumSizeHint().width())
                << label->objectName().toStdString();
        }
        // A folder path the build passes in as VANTORIX_SCREENSHOTS.
        const QString folder = QStringLiteral(VANTORIX_SCREENSHOTS);
        // mkpath creates missing parent folders and also succeeds when the folder already exists.
        ASSERT_TRUE(QDir().mkpath(folder));
        // grab() renders the dialog into a pixmap, and save() picks the image format from the .png
        // suffix.
        EXPECT_TRUE(view.dialog().grab().save(folder + QLatin1Char('/') +
                                              QString::fromLatin1(GetParam().file)));
        click(Outlet::_nsCancel);
    });
    // Cancel ends each picture's panel, so ShowAdd returns null and adds nothing.
    EXPECT_EQ(editor.ShowAdd(crt._config.get(), true), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Entries, FreqInspectPanelShotTest,
                         ::testing::Values(Shot{"AsItStarts", "FreqInspect-timing.png", nullptr},
                                           Shot{"OutOfRange", "FreqInspect-out-of-range.png",
                                                "4080"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
