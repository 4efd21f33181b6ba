// The update check for real: its panel, Qt Network and the message panels, against an HTTP server
// on 127.0.0.1 that this test starts. The published address comes from the string table, which
// this program's lookup answers with the test server's address.

#include "QtAlert.h"
#include "QtCheckUpdatePanel.h"
#include "QtDownload.h"
#include "VtrCheckUpdate.h"
#include "WindowStart.h"
#include "ZylLocalizedString.h"

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The linker's --wrap option sends every lookup of ZylLocalizedString to the function below.
#define VTR_LOOKUP _Z18ZylLocalizedStringB5cxx11St17basic_string_viewIcSt11char_traitsIcEE
// Pasting happens in two levels so that VTR_LOOKUP expands to the mangled name first. Pasting
// directly would produce __real_VTR_LOOKUP.
#define VTR_CONCAT2(a, b) a##b
#define VTR_CONCAT(a, b) VTR_CONCAT2(a, b)

namespace {

// A function-local static holding the address the wrapper hands out. It stays empty, so lookups go
// to the real function, until the first TestServer sets it. Later servers overwrite it.
std::string& updateAddress() {
    static std::string address;
    return address;
}

} // namespace

// Under --wrap, the __real_ prefix reaches the original function. The declaration is extern "C"
// because the macro already holds the C++ mangled name, and it must not be mangled a second time.
extern "C" std::string VTR_CONCAT(__real_, VTR_LOOKUP)(std::string_view key);

extern "C" std::string VTR_CONCAT(__wrap_, VTR_LOOKUP)(std::string_view key) {
    // Only the key VtrWebCheckUpdate is redirected, and only once a server has published its
    // address. Every other key gets the string table's answer.
    if (key == "VtrWebCheckUpdate" && !updateAddress().empty()) {
        return updateAddress();
    }
    return VTR_CONCAT(__real_, VTR_LOOKUP)(key);
}

namespace {

// Answers every request with one scripted response, or never when there is none.
class TestServer {
public:
    // Listening on port 0 lets the system choose a free port, which is then published as the
    // update address. An empty response means the socket is never written to, so the check sees a
    // server that stays silent.
    explicit TestServer(QByteArray response) : _response(std::move(response)) {
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = _server.nextPendingConnection();
            // The socket is the context object, so this handler goes away with the socket. The
            // request builds up over several readyRead signals until the blank line that ends the
            // headers arrives, and nothing after it is looked at.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                _request += socket->readAll();
                if (_request.contains("\r\n\r\n") && !_response.isEmpty()) {
                    socket->write(_response);
                    // The response says Connection: close, and the server disconnects right after
                    // writing it, so the end of the stream also ends the body.
                    socket->disconnectFromHost();
                }
            });
        });
        EXPECT_TRUE(_server.listen(QHostAddress::LocalHost, 0));
        updateAddress() = "http://127.0.0.1:" + std::to_string(_server.serverPort()) + "/version";
    }

private:
    QTcpServer _server;
    QByteArray _response;
    QByteArray _request;
};

// The reason phrase is always "X"; Content-Length is taken from the body size.
QByteArray Http(int status, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/xml\r\n" +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// versionInt is inserted as raw text. The "no version" case passes an empty string, which leaves
// the dictionary without a VersionInt entry.
QByteArray Published(const QByteArray& versionInt, const QByteArray& path) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
           versionInt + "<key>VersionString</key><string>2.0</string><key>DownloadPath</key>" +
           "<string>" + path + "</string></dict></plist>";
}

QByteArray Version(int version) {
    return "<key>VersionInt</key><integer>" + QByteArray::number(version) + "</integer>";
}

// One check in the real panels: what the user saw and what was opened.
struct Outcome {
    std::vector<PanelAnswerer::Panel> panels;
    std::vector<std::string> opened;
};

// The order of steps matters. The server is built first so that the address is set before any
// lookup. The alert panels are set before the check starts, and setLogic is called before
// awakeFromNib. When given, whileShown runs 100 ms after the start, and the test only copies
// answerer.seen once checkStart returns.
Outcome Check(const QByteArray& response, std::vector<Answer> answers,
              const std::function<void(QtCheckUpdatePanel&)>& whileShown = {}) {
    TestServer server(response);
    QtAlert alert;
    VtrSetAlertPanels(alert);
    Outcome outcome;
    QtCheckUpdatePanel panel(nullptr);
    QtDownload download;
    VtrCheckUpdate check(panel, download,
                         [&outcome](const std::string& url) { outcome.opened.push_back(url); });
    panel.setLogic(check);
    check.awakeFromNib();
    PanelAnswerer answerer(std::move(answers));
    if (whileShown) {
        QTimer::singleShot(100, [&panel, &whileShown] { whileShown(panel); });
    }
    check.checkStart();
    outcome.panels = answerer.seen;
    return outcome;
}

QString L(std::string_view key) {
    return QString::fromStdString(ZylLocalizedString(key));
}

struct Case {
    const char* name;
    QByteArray response;
    Answer answer;
    std::string_view message; // the key of the one panel shown, or "" for the newer-version one
    std::vector<std::string> opened;
};

// 109 is up to date. A 110 answered with Default opens the site, but Escape or a file path opens
// nothing. 108 still shows a panel naming 2.0 and opens nothing. The remaining cases each end in
// the failure panel: an empty body, a plist without a dictionary, no version, version 0, a 404,
// and a body one byte over kMaxAnswerBytes.
TEST(UpdateCheckTest, EveryAnswerOfTheServerEndsInItsPanel) {
    InChild([] {
        WindowStart window; // the application, its bundle's string tables
        const QByteArray site = "https://vantorix.org/download";
        const std::vector<Case> cases = {
            {"109",
             Http(200, Published(Version(109), site)),
             Answer::Default,
             "VtrCheckUpdateUpToDate",
             {}},
            {"110",
             Http(200, Published(Version(110), site)),
             Answer::Default,
             "",
             {site.toStdString()}},
            {"110, not wanted", Http(200, Published(Version(110), site)), Answer::Escape, "", {}},
            {"110, not the web",
             Http(200, Published(Version(110), "file:///etc/passwd")),
             Answer::Default,
             "",
             {}},
            {"108", Http(200, Published(Version(108), site)), Answer::Default, "", {}},
            {"empty", Http(200, ""), Answer::Default, "VtrCheckUpdateFailed", {}},
            {"no dictionary",
             Http(200, "<plist version=\"1.0\"><array/></plist>"),
             Answer::Default,
             "VtrCheckUpdateFailed",
             {}},
            {"no version",
             Http(200, Published("", site)),
             Answer::Default,
             "VtrCheckUpdateFailed",
             {}},
            {"version 0",
             Http(200, Published(Version(0), site)),
             Answer::Default,
             "VtrCheckUpdateFailed",
             {}},
            {"404",
             Http(404, Published(Version(110), site)),
             Answer::Default,
             "VtrCheckUpdateFailed",
             {}},
            {"over 1 MiB",
             Http(200, QByteArray(VtrCheckUpdate::kMaxAnswerBytes + 1, ' ')),
             Answer::Default,
             "VtrCheckUpdateFailed",
             {}},
        };
        // Every case gets its own server, panels and check, and SCOPED_TRACE tags any failure with
        // the case's name.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Outcome outcome = Check(c.response, {c.answer});
            ASSERT_EQ(outcome.panels.size(), 1U);
            // An empty key stands for the newer-version panel, which is recognised by the
            // VersionString 2.0 that the server published.
            if (!c.message.empty()) {
                EXPECT_EQ(outcome.panels.front().message, L(c.message));
            } else {
                EXPECT_TRUE(outcome.panels.front().message.contains(QStringLiteral("2.0")));
            }
            EXPECT_EQ(outcome.opened, c.opened);
        }
    });
}

// With no response, the server never answers. After 100 ms the panel is closed by the Cancel
// button, by Escape, or by Ctrl+period.
TEST(UpdateCheckTest, CancelEscapeOrCtrlPeriodWhileTheServerIsSilentShowNothing) {
    InChild([] {
        WindowStart window;
        const std::vector<std::pair<const char*, std::function<void(QtCheckUpdatePanel&)>>> ends = {
            {"Cancel", [](QtCheckUpdatePanel& panel) { panel.cancel->click(); }},
            {"Escape",
             [](QtCheckUpdatePanel& panel) { QTest::keyClick(&panel.dialog, Qt::Key_Escape); }},
            {"Ctrl+period",
             [](QtCheckUpdatePanel& panel) {
                 QTest::keyClick(&panel.dialog, Qt::Key_Period, Qt::ControlModifier);
             }},
        };
        for (const auto& [name, end] : ends) {
            SCOPED_TRACE(name);
            bool closed = false;
            // No answers are scripted, because no panel may appear. closed is read straight after
            // the key or click, so the dialog must already be hidden by then.
            const Outcome outcome = Check({}, {}, [&end, &closed](QtCheckUpdatePanel& panel) {
                end(panel);
                closed = !panel.dialog.isVisible();
            });
            EXPECT_TRUE(closed);
            EXPECT_TRUE(outcome.panels.empty());
        }
    });
}

TEST(UpdateCheckTest, ASilentServerEndsInTheFailurePanelAtTheTimeLimit) {
    InChild([] {
        WindowStart window;
        // With nothing closing the panel and a server that never answers, the check must end by
        // itself in exactly one failure panel.
        const Outcome outcome = Check({}, {});
        ASSERT_EQ(outcome.panels.size(), 1U);
        EXPECT_EQ(outcome.panels.front().message, L("VtrCheckUpdateFailed"));
    });
}

} // namespace
