// vantorix-cli gtf: the GTF timing of a size and refresh, as text, JSON and an X11 modeline.

#include "CliRun.h"
#include "ZylEdidDesc.h"

#include <gtest/gtest.h>

namespace {

// One expected GTF timing per case. h and v hold active, front porch, sync and back porch in that
// order, as the text test's 1024x768 lines show (active 1024, front porch 56, sync 112, back porch
// 168). pClock is in hertz, so 81'800'000 prints as 81.800 MHz.
struct GtfCase {
    std::uint32_t width;
    std::uint32_t height;
    // Kept as text so the same string reaches the command line unchanged and also goes through
    // std::stof for the expected rates.
    const char* refresh;
    std::array<std::uint32_t, 4> h;
    std::array<std::uint32_t, 4> v;
    std::uint32_t pClock;
};

TEST(CliGtf, JsonGivesTheGtfTimingOfEachSize) {
    const std::vector<GtfCase> cases = {
        {1024, 768, "75", {1024, 56, 112, 168}, {768, 1, 3, 30}, 81'800'000},
        {640, 480, "60", {640, 16, 64, 80}, {480, 1, 3, 13}, 23'860'000},
        {1280, 1024, "85", {1280, 96, 136, 232}, {1024, 1, 3, 47}, 159'360'000},
        {1920, 1080, "60", {1920, 120, 208, 328}, {1080, 1, 3, 34}, 172'800'000},
    };
    for (const GtfCase& gtf : cases) {
        SCOPED_TRACE(std::to_string(gtf.width) + "x" + std::to_string(gtf.height));
        const nlohmann::json json =
            runCliJson({"gtf", std::to_string(gtf.width), std::to_string(gtf.height), gtf.refresh});
        EXPECT_EQ(json["result"], ZylEdidDesc::kGtfDone);
        const nlohmann::json& timing = json["timing"];
        // Each expected line is built with ZylEdidTimingLine and passed through jsonLine, so the
        // comparison follows whatever fields jsonLine writes rather than spelling them out here.
        ZylEdidTimingLine h;
        h.Set(gtf.h[0], gtf.h[1], gtf.h[2], gtf.h[3]);
        ZylEdidTimingLine v;
        v.Set(gtf.v[0], gtf.v[1], gtf.v[2], gtf.v[3]);
        EXPECT_EQ(timing["h"], jsonLine(h));
        EXPECT_EQ(timing["v"], jsonLine(v));
        EXPECT_EQ(timing["pClock"], gtf.pClock);

        // The rates are compared with what the library's own SetGtf computes, not with literals,
        // so after jsonFloat reads them back the float values must match exactly.
        ZylEdidDesc expected;
        expected.SetGtf(gtf.width, gtf.height, std::stof(gtf.refresh));
        EXPECT_EQ(jsonFloat(timing["freqV"]), expected.FreqV());
        EXPECT_EQ(jsonFloat(timing["freqH"]), expected.FreqH());
    }
}

// Totals and rates follow from the timing. 1024+56+112+168 = 1360 and 768+1+3+30 = 802. 81.8 MHz /
// 1360 gives 60.147 kHz, and that over 802 lines gives 74.996 Hz. The modeline lists cumulative
// edges: 1080 = 1024+56, 1192 = 1080+112, then 1360, and 769, 772, 802 vertically.
TEST(CliGtf, TextGivesTotalsRatesAndModeline) {
    const ToolOutcome outcome = runCli({"gtf", "1024", "768", "75"});
    EXPECT_EQ(outcome.exitStatus, 0);
    for (const char* text :
         {"1024x768 at 74.996 Hz, line rate 60.147 kHz, pixel clock 81.800 MHz",
          "active 1024, front porch 56, sync 112, back porch 168, total 1360",
          "active 768, front porch 1, sync 3, back porch 30, total 802",
          "Modeline \"1024x768_75.00\" 81.80 1024 1080 1192 1360 768 769 772 802 -HSync +VSync"}) {
        EXPECT_NE(outcome.out.find(text), std::string::npos) << text << "\n" << outcome.out;
    }
}

TEST(CliGtf, RefreshBeyondTheClockLimitIsAnErrorWithTheResultCodeAndNoTiming) {
    // The active area alone would need 4000 × 3000 × 1000 = 12 000 000 000 pixels a second. With
    // --json, a failure still writes an object on standard output holding the result code, with
    // null timing and modeline.
    const ToolOutcome json = runCli({"gtf", "4000", "3000", "1000", "--json"});
    EXPECT_EQ(json.exitStatus, 1);
    // Parsing with exceptions off gives a discarded value instead of throwing if the output is not
    // JSON.
    const nlohmann::json object = nlohmann::json::parse(json.out, nullptr, false);
    EXPECT_EQ(object["result"], ZylEdidDesc::kGtfClockTooHigh);
    EXPECT_TRUE(object["timing"].is_null());
    EXPECT_TRUE(object["modeline"].is_null());
    // The text form writes nothing on standard output and exactly this one message on standard
    // error.
    const ToolOutcome text = runCli({"gtf", "4000", "3000", "1000"});
    EXPECT_EQ(text.exitStatus, 1);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "vantorix-cli: GTF gives no timing for 4000x3000 at 1000 Hz: its pixel "
                        "clock would be too high\n");
}

TEST(CliGtf, BadArgumentsAreErrorsWithStatusOne) {
    // The cases cover missing arguments, zero or negative sizes, a zero or non-numeric refresh,
    // trailing characters on a number and an oversized width. Each must end with status 1, nothing
    // on standard output and a message with the program's prefix.
    const std::vector<std::vector<std::string>> cases = {
        {"gtf"},
        {"gtf", "1024", "768"},
        {"gtf", "0", "768", "60"},
        {"gtf", "1024", "-768", "60"},
        {"gtf", "1024", "768", "0"},
        {"gtf", "1024", "768", "nan"},
        {"gtf", "1024x", "768", "60"},
        {"gtf", "1024", "768", "60Hz"},
        {"gtf", "70000", "768", "60"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.size() > 1 ? arguments[1] : "none");
        const ToolOutcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("vantorix-cli: "), std::string::npos);
    }
}

} // namespace
