// vantorix-cli pattern: one frame of a monitor test pattern, painted as the test screens paint it,
// saved as a PNG.

#include "CliCommand.h"
#include "TestPattern.h"
#include "VtrQtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>

namespace {

// The names of the type codes, in code order.
constexpr std::array<std::string_view, kTestPatternTypes.size()> kNames = {
    "mixed", "overscan", "squares", "alignment", "convergence", "pump", "white",
    "black", "red",      "green",   "blue",      "cycle",       "walk"};

// Large enough for any screen; keeps the image well inside memory and 16-bit coordinates.
constexpr int kMaxSize = 16384;

// Succeeds only when from_chars uses the whole text and the value fits the type. For an int, "42"
// gives 42, while "42x", "" and "99999999999" all fail. A leading '+' or space is refused.
template <typename Number> bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Names are tried first, then a decimal code, so "squares" and "2" both give 2. The code is the
// index into kNames, so the names must stay in the order of the type codes.
int ParseType(std::string_view text) {
    for (std::size_t code = 0; code < kNames.size(); ++code) {
        if (text == kNames[code]) {
            return static_cast<int>(code);
        }
    }
    int code = -1;
    if (!ParseNumber(text, code) || code < 0 || code >= static_cast<int>(kNames.size())) {
        throw CliError("TYPE must be a code from 0 to 12 or one of mixed, overscan, squares, "
                       "alignment, convergence, pump, white, black, red, green, blue, cycle, "
                       "walk, not '" +
                       std::string(text) + "'");
    }
    return code;
}

int ParseSize(std::string_view text, const char* what) {
    int value = 0;
    // Both ends are limited. "0", "16385" and "640.5" all fail, the last because only whole
    // numbers parse. The what argument names the value in the message.
    if (!ParseNumber(text, value) || value < 1 || value > kMaxSize) {
        throw CliError(std::string(what) + " must be a whole number from 1 to 16384, not '" +
                       std::string(text) + "'");
    }
    return value;
}

// The value after an option, or an error naming the option.
std::string_view OptionValue(const std::vector<std::string_view>& arguments, std::size_t& i) {
    // i points at the option itself, and advancing it past the value makes the caller's loop skip
    // the value. For ["-o"] alone, i + 1 is 1, which is not below the size 1, so the option is
    // reported as needing a value.
    if (i + 1 >= arguments.size()) {
        throw CliError(std::string(arguments[i]) + " needs a value");
    }
    return arguments[++i];
}

// Fonts need a GUI application; without a display the offscreen platform serves.
class OffscreenApplication {
public:
    OffscreenApplication() {
        if (QGuiApplication::instance() == nullptr) {
            // The platform is chosen when the application is built, so the variable is set before
            // that. It is set only when unset, so a platform the user picked wins.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            _application.emplace(_argc, _argv.data());
        }
    }

private:
    // Qt keeps the argument count and vector it is given for the application's whole life. They
    // are therefore members declared before _application, so they are built before it and
    // destroyed after it. The name is a writable array because the vector holds char*.
    int _argc = 1;
    std::array<char, 13> _name = {"vantorix-cli"};
    std::array<char*, 2> _argv = {_name.data(), nullptr};
    std::optional<QGuiApplication> _application;
};

int RunPattern(const std::vector<std::string_view>& arguments, bool json) {
    std::vector<std::string_view> positional;
    int frame = 0;
    std::string_view file;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Options may come before, between or after the positional arguments, and a repeated
        // --frame or -o keeps its last value.
        if (arguments[i] == "--frame") {
            const std::string_view value = OptionValue(arguments, i);
            if (!ParseNumber(value, frame) || frame < 0) {
                throw CliError("--frame must be a whole number from 0, not '" + std::string(value) +
                               "'");
            }
        } else if (arguments[i] == "-o" || arguments[i] == "--output") {
            file = OptionValue(arguments, i);
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 3 || file.empty()) {
        throw CliError("pattern takes TYPE WIDTH HEIGHT [--frame T] -o FILE.png");
    }
    const int type = ParseType(positional[0]);
    const int width = ParseSize(positional[1], "WIDTH");
    const int height = ParseSize(positional[2], "HEIGHT");

    // Built only after the arguments are checked and before painting, since fonts need it; it
    // lives until the function returns.
    const OffscreenApplication application;
    QImage image(width, height, QImage::Format_RGB32);
    // A null image means the pixels could not be allocated. At the largest size, 16384 by 16384 at
    // four bytes a pixel, that is one gibibyte.
    if (image.isNull()) {
        throw CliError("no memory for an image of " + std::to_string(width) + "x" +
                       std::to_string(height));
    }
    int rate = 0;
    {
        // The block ends the painter before the image is saved, so every stroke is in the pixels
        // that get written.
        QPainter painter(&image);
        VtrQtCanvas canvas(painter);
        rate = TestPatternPaint(canvas, type, frame, {0, 0, width, height});
    }
    const QString path = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
    if (!image.save(path, "PNG")) {
        throw CliError("cannot write '" + std::string(file) + "'");
    }
    if (json) {
        // ordered_json keeps the keys in the order written here, and kNames[type] is in range
        // because ParseType checked the code.
        const nlohmann::ordered_json object = {
            {"type", type},   {"name", kNames[type]}, {"width", width}, {"height", height},
            {"frame", frame}, {"rate", rate},         {"file", file},
        };
        std::cout << object.dump() << '\n';
    } else {
        std::cout << "Pattern " << kNames[type] << " (" << type << "), frame " << frame << ", "
                  << width << "x" << height << ", animation rate " << rate
                  << " per second, written to " << file << '\n';
    }
    return 0;
}

} // namespace

const CliCommand kPatternCommand = {
    "pattern", "TYPE WIDTH HEIGHT [--frame T] -o FILE.png",
    "Paints one frame of a test pattern as the test screens show it and saves it as a PNG.\n"
    "TYPE is the code 0 to 12 or its name: mixed, overscan, squares, alignment, convergence,\n"
    "pump, white, black, red, green, blue, cycle, walk. T is the frame counter of the animated\n"
    "patterns (pump, cycle, walk), 0 when missing.",
    RunPattern};
