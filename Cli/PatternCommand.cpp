// vantorix-cli pattern: one frame of a monitor test pattern, painted as the test screens paint it,
// saved as a PNG.

#include "CliCommand.h"
#include "CliGuiApplication.h"
#include "CliJson.h"
#include "CliOutput.h"
#include "TestPattern.h"
#include "VtrQtCanvas.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <array>
#include <charconv>
#include <iostream>
#include <string>

namespace {

// The names of the type codes, in code order.
constexpr std::array<std::string_view, kTestPatternTypes.size()> kNames = {
    "mixed", "overscan", "squares", "alignment", "convergence", "pump", "white",
    "black", "red",      "green",   "blue",      "cycle",       "walk"};

// Large enough for any screen; keeps the image well inside memory and 16-bit coordinates.
constexpr int kMaxSize = 16384;

// The whole text must be consumed, so "12x" and the empty text fail; from_chars takes no leading
// space or '+', and a value out of range fails as well.
template <typename Number> bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Names are tried first, then a numeric code; for example, "red" and "8" both give 8, while "13"
// and "-1" are rejected.
int ParseType(std::string_view text) {
    for (std::size_t code = 0; code < kNames.size(); ++code) {
        if (text == kNames[code]) {
            return static_cast<int>(code);
        }
    }
    int code = -1;
    if (!ParseNumber(text, code) || code < 0 || code >= static_cast<int>(kNames.size())) {
        // The message lists 0 to 12 and the names by hand, so it must change together with kNames.
        throw CliError("TYPE must be a code from 0 to 12 or one of mixed, overscan, squares, "
                       "alignment, convergence, pump, white, black, red, green, blue, cycle, "
                       "walk, not '" +
                       std::string(text) + "'");
    }
    return code;
}

// For example, "0" and "16385" are rejected, and so is a number too large for int, which
// from_chars refuses.
int ParseSize(std::string_view text, const char* what) {
    int value = 0;
    if (!ParseNumber(text, value) || value < 1 || value > kMaxSize) {
        throw CliError(std::string(what) + " must be a whole number from 1 to 16384, not '" +
                       std::string(text) + "'");
    }
    return value;
}

int RunPattern(const CliArguments& arguments) {
    // Without --frame the frame stays 0; a negative value is rejected, and any non-negative int is
    // accepted.
    int frame = 0;
    if (const auto value = arguments.value("--frame")) {
        if (!ParseNumber(*value, frame) || frame < 0) {
            throw CliError("--frame must be a whole number from 0, not '" + std::string(*value) +
                           "'");
        }
    }
    // An absent --output (short form -o) gives the empty text, which is rejected just below.
    const std::string_view file = arguments.value("--output").value_or("");
    // Exactly three positional arguments are needed: type, width and height, in that order.
    if (arguments.positional.size() != 3 || file.empty()) {
        throw CliError("pattern takes TYPE WIDTH HEIGHT [--frame T] -o FILE.png");
    }
    // The image is the output then; a report beside it would corrupt it.
    if (file == "-" && arguments.json) {
        throw CliError("pattern -o - writes the image to standard output, which leaves no room "
                       "for --json");
    }
    // Parsed in order, so the first bad argument is the one reported.
    const int type = ParseType(arguments.positional[0]);
    const int width = ParseSize(arguments.positional[1], "WIDTH");
    const int height = ParseSize(arguments.positional[2], "HEIGHT");

    // Created before any QImage or QPainter and kept until the function returns, so Qt's
    // application object exists for the whole painting and encoding.
    const CliGuiApplication application;
    // At the largest size, 16384 by 16384 at 4 bytes a pixel, this is 1 GiB; a failed allocation
    // gives a null image, caught below.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        throw CliError("no memory for an image of " + std::to_string(width) + "x" +
                       std::to_string(height));
    }
    int rate = 0;
    {
        // The painter lives in its own block so that it is destroyed, which ends the painting,
        // before the image is encoded.
        QPainter painter(&image);
        VtrQtCanvas canvas(painter);
        // The rate returned here appears in the report below.
        rate = TestPatternPaint(canvas, type, frame, {0, 0, width, height});
    }
    // Encoding into memory first means a failed encoding is reported before anything is written to
    // the output file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        throw CliError("cannot encode the image as PNG");
    }
    CliWriteOutput(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                   "the image");
    // With -o - the image has already gone to standard output, so no report may follow it.
    if (file == "-") {
        return 0;
    }
    if (arguments.json) {
        // With --json the report is one JSON object carrying the type code and name, size, frame,
        // rate and file.
        CliPrintJson({
            {"type", type},
            {"name", kNames[static_cast<std::size_t>(type)]},
            {"width", width},
            {"height", height},
            {"frame", frame},
            {"rate", rate},
            {"file", file},
        });
    } else {
        // Without --json the same facts are given as one line of text.
        std::cout << "Pattern " << kNames[static_cast<std::size_t>(type)] << " (" << type
                  << "), frame " << frame << ", " << width << "x" << height << ", animation rate "
                  << rate << " per second, written to " << file << '\n';
    }
    return 0;
}

// Only --output has a short form, -o.
constexpr std::array<CliOption, 2> kOptions = {{{"--frame", ""}, {"--output", "-o"}}};

} // namespace

// The command's name, synopsis, help text, options and run function; main's table lists it for
// help and dispatch.
const CliCommand kPatternCommand = {
    "pattern", "TYPE WIDTH HEIGHT [--frame T] -o FILE.png",
    "Paints one frame of a test pattern as the test screens show it and saves it as a PNG.\n"
    "TYPE is the code 0 to 12 or its name: mixed, overscan, squares, alignment, convergence,\n"
    "pump, white, black, red, green, blue, cycle, walk. T is the frame counter of the animated\n"
    "patterns (pump, cycle, walk), 0 when missing. -o - writes the PNG to standard output.",
    kOptions, RunPattern};
