// vantorix-cli pattern, run as a process: the PNG it writes holds exactly what the painter paints
// in this process, as 8-bit RGB, and bad arguments end with a message and status 1.

#include "TestPattern.h"
#include "ToolProcess.h"
#include "VtrQtCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class PatternCommand : public testing::Test {
protected:
    // The process id in the folder name keeps concurrent runs of the test program from sharing or
    // deleting each other's files.
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("vantorix-pattern-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
    }
    // remove_all deletes the folder together with every PNG written into it.
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // Runs the built vantorix-cli with a 60-second limit. The outcome carries the exit status and
    // the captured standard output and error.
    static ToolOutcome Run(const std::vector<std::string>& arguments) {
        ToolRun run;
        run.executable = VANTORIX_CLI;
        run.arguments = arguments;
        run.timeLimit = std::chrono::seconds(60);
        return runTool(run);
    }

    std::filesystem::path _dir;
};

// Paints the reference image in this process with the same painter, over the full w×h rectangle.
// Format_RGB32 matches the format the written PNG is converted to before comparison.
QImage Expected(int type, int frame, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    VtrQtCanvas canvas(painter);
    TestPatternPaint(canvas, type, frame, {0, 0, w, h});
    return image;
}

TEST_F(PatternCommand, WritesWhatThePainterPaints) {
    struct Case {
        std::string type;
        int code;
        int frame;
        int w, h;
        int rate;
    };
    // Each case names its type either by word or by number and gives the code and rate the JSON
    // answer must report. The sizes include odd ones such as 130x129 and 5x3.
    for (const Case& c :
         {Case{"mixed", 0, 0, 320, 240, 0}, Case{"2", 2, 0, 100, 70, 0},
          Case{"alignment", 3, 0, 130, 129, 0}, Case{"pump", 5, 3, 120, 100, 3},
          Case{"red", 8, 0, 5, 3, 0}, Case{"11", 11, 37, 9, 9, 12},
          Case{"walk", 12, 250, 16, 400, 20}, Case{"overscan", 1, 0, 400, 300, 0}}) {
        const std::string file = (_dir / (c.type + ".png")).string();
        const ToolOutcome outcome =
            Run({"pattern", c.type, std::to_string(c.w), std::to_string(c.h), "--frame",
                 std::to_string(c.frame), "-o", file, "--json"});
        ASSERT_EQ(outcome.exitStatus, 0) << c.type << ": " << outcome.err;
        // nlohmann::json::parse throws on output that is not JSON, which fails the test.
        const nlohmann::json answer = nlohmann::json::parse(outcome.out);
        EXPECT_EQ(answer["type"], c.code);
        EXPECT_EQ(answer["rate"], c.rate);
        const QImage written(QString::fromStdString(file));
        ASSERT_FALSE(written.isNull()) << c.type;
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                  Expected(c.code, c.frame, c.w, c.h))
            << c.type;
        // The PNG header: bit depth 8, colour type 2 (truecolour without alpha).
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The file needs at least 26 bytes so that the bytes at offsets 24 and 25 exist.
        ASSERT_GT(bytes.size(), 26U);
        EXPECT_EQ(bytes[24], 8) << c.type;
        EXPECT_EQ(bytes[25], 2) << c.type;
    }
}

TEST_F(PatternCommand, BadArgumentsEndWithStatusOne) {
    const std::string file = (_dir / "x.png").string();
    // Each case changes one thing from a good command: an unknown number or name, a zero width, a
    // height of 16385, no -o, -o without a path, a frame that is not a number, a missing height,
    // or an output folder that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"pattern", "13", "10", "10", "-o", file},
        {"pattern", "purple", "10", "10", "-o", file},
        {"pattern", "mixed", "0", "10", "-o", file},
        {"pattern", "mixed", "10", "16385", "-o", file},
        {"pattern", "mixed", "10", "10"},
        {"pattern", "mixed", "10", "10", "-o"},
        {"pattern", "mixed", "10", "10", "--frame", "x", "-o", file},
        {"pattern", "mixed", "10", "-o", file},
        {"pattern", "mixed", "10", "10", "-o", (_dir / "missing" / "x.png").string()},
    };
    for (const auto& arguments : cases) {
        const ToolOutcome outcome = Run(arguments);
        EXPECT_EQ(outcome.exitStatus, 1) << arguments[1] << " " << arguments[2];
        EXPECT_NE(outcome.err.find("vantorix-cli: "), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    // No failing run may have created the file that most of the cases named with -o.
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
