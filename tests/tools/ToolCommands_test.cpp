// The carried tools' argument builders and output readers, fed with recorded
// and hand-made outputs.
#include <QFile>
#include <QList>

#include "ToolsFixture.h"
#include "tools/FfmpegReport.h"
#include "tools/FfprobeReport.h"
#include "tools/MkvmergeCommand.h"
#include "tools/TesseractCommand.h"

namespace {

// Reads a recorded tool output from the fixtures folder; if the file won't open, the test fails
// with its name, and the read still returns, giving an empty array.
QByteArray recorded(const QString& name) {
    QFile file(QStringLiteral(QUILLMAR_FIXTURES "/tools/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// One report text with the picture size and start time the parser must find in it; the name tags
// each failed expectation.
struct ReportCase {
    const char* name;
    QString report;
    std::optional<FfmpegPictureSize> size;
    double startTime;
};

TEST(FfmpegReport, Table) {
    // Hand-made cases append this line so that they have a valid 720x576 size to find.
    const QString stream = "  Stream #0:0(eng): Subtitle: dvd_subtitle, 720x576 (default)\n";
    // The expectations set the rules: a size is read only from stream lines, and an overlong width
    // gives no size even when a good stream line follows. The start is read even without a stream
    // line, and it is 0 when missing or unreadable.
    const QList<ReportCase> cases = {
        {"recorded VobSub", recorded("ffmpeg-report-vobsub.txt"), {{720, 576}}, 0},
        {"recorded PGS", recorded("ffmpeg-report-pgs.txt"), {{1920, 1080}}, 1.0},
        {"recorded h264: stream ids and codec tags are no sizes",
         recorded("ffmpeg-report-h264.txt"),
         {{64, 32}},
         0},
        {"log tags before the stream line",
         "[matroska,webm @ 0x55d0c8a4e2c0] Could not find codec parameters\n"
         "  Duration: 00:00:07.00, start: 2.500000, bitrate: 9 kb/s\n" +
             stream,
         {{720, 576}},
         2.5},
        {"a size outside the stream lines", "  Comment: made at 640x480\n", std::nullopt, 0},
        {"negative start", "  Duration: N/A, start: -1.500000\n" + stream, {{720, 576}}, -1.5},
        {"whole-number start", "start: 123\n", std::nullopt, 123},
        {"a start that does not read", "start: 12a34\n" + stream, {{720, 576}}, 0},
        {"no start", stream, {{720, 576}}, 0},
        {"an overlong size", "  Stream #0:0: Subtitle: x, 100000000000000000000000x576\n" + stream,
         std::nullopt, 0},
        {"nothing", "", std::nullopt, 0},
    };
    // Size and start are checked separately, so both mismatches are reported under the case's
    // name.
    for (const ReportCase& c : cases) {
        const FfmpegFileInfo info = parseFfmpegFileInfo(c.report);
        EXPECT_EQ(info.size, c.size) << c.name;
        EXPECT_EQ(info.startTime, c.startTime) << c.name;
    }
    // The path with its space stays one argument, with no quoting added.
    EXPECT_EQ(ffmpegFileInfoArguments("/a b/c.mkv"),
              QStringList({"-i", "/a b/c.mkv", "-hide_banner"}));
}

TEST(FfprobeReport, Streams) {
    const auto streams = parseFfprobeStreams(recorded("ffprobe-vobsub.json"));
    ASSERT_TRUE(streams.has_value());
    const QList<FfprobeStream> expected = {
        {0, "subtitle", "dvd_subtitle", 720, 576, "eng"},
        {1, "subtitle", "dvd_subtitle", 720, 576, "ger"},
    };
    EXPECT_EQ(*streams, expected);
    // Text that isn't JSON and JSON without a streams key both give nullopt, but an empty streams
    // array gives an empty list, so "no streams" differs from "no report".
    EXPECT_EQ(parseFfprobeStreams("m.mkv: No such file or directory\n"), std::nullopt);
    EXPECT_EQ(parseFfprobeStreams("{\"chapters\": []}"), std::nullopt);
    EXPECT_EQ(parseFfprobeStreams("{\"streams\": []}"), QList<FfprobeStream>());
}

TEST(MkvmergeCommand, ArgumentsAndOutcomes) {
    // The source path with its space and quotes passes through unchanged as one argument.
    EXPECT_EQ(mkvmergeArguments("/t/o.mkv", "/s/a \"b\".idx"),
              QStringList({"-o", "/t/o.mkv", "/s/a \"b\".idx"}));
    using Outcome = platform::ChildProcess::Outcome;
    // Builds a result as a runner would: only FailedToStart marks it unstarted, and the status
    // stands for the exit code.
    const auto run = [](Outcome outcome, int status) {
        ToolRunResult result;
        result.outcome = outcome;
        result.started = outcome != Outcome::FailedToStart;
        result.exitStatus = status;
        return result;
    };
    // Exit status 1 means success with warnings and 2 means failure; any outcome but a normal exit
    // fails whatever the status.
    EXPECT_EQ(mkvmergeOutcome(run(Outcome::Exited, 0)), MkvmergeOutcome::Succeeded);
    EXPECT_EQ(mkvmergeOutcome(run(Outcome::Exited, 1)), MkvmergeOutcome::SucceededWithWarnings);
    EXPECT_EQ(mkvmergeOutcome(run(Outcome::Exited, 2)), MkvmergeOutcome::Failed);
    for (Outcome failed : {Outcome::Signalled, Outcome::TimedOut, Outcome::Cancelled,
                           Outcome::FailedToStart, Outcome::NotStarted})
        EXPECT_EQ(mkvmergeOutcome(run(failed, -1)), MkvmergeOutcome::Failed);
}

TEST(TesseractCommand, ArgumentsAndText) {
    // The text comes on the engine's standard output, not in a file.
    EXPECT_EQ(tesseractArguments("/t/a b.png", "eng"),
              QStringList({"/t/a b.png", "stdout", "-l", "eng", "exclusions"}));
    // The language goes through exactly as given, with its leading space and case kept.
    EXPECT_EQ(tesseractArguments("/p.png", " Deu+fra"),
              QStringList({"/p.png", "stdout", "-l", " Deu+fra", "exclusions"}));

    // Pairs of raw engine output and expected text: trailing whitespace and line breaks go,
    // leading and inner spaces and tabs stay, and undecodable bytes give empty text.
    const QList<std::pair<QByteArray, QString>> texts = {
        {"Two\nrows\n\n", "Two\nrows"},
        {" word \n", " word "},
        {"\n\n\f\r\x0B", ""},
        {"", ""},
        {"\tTab\xE2\x80\xA8", "\tTab"},
        {"\xC2\x85\xC3\xA9t\xC3\xA9\n", "\u00E9t\u00E9"},
        {"caf\xE9\n", ""},  // neither UTF-8 nor ASCII
    };
    // On failure, the raw bytes are printed to identify the case.
    for (const auto& [bytes, text] : texts)
        EXPECT_EQ(tesseractText(bytes), text) << bytes.toStdString();
}

}  // namespace
