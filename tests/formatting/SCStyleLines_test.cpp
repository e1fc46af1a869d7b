/*
 * Tests that read style lines into SCStyle by pairing a Format line's field names with a Style
 * line's values, and that write them back as ASS lines. They cover trimming, keyword prefixes,
 * missing and surplus values, SSA alignment renumbering and decimal colours, and lossless round
 * trips. They also cover the asynchronous apply: intitializeWithFormatString fills the style's
 * dictionary at once, but its properties change only when the main queue runs. Other tests show a
 * style deleted or released before or during that apply, and one built on another thread.
 * StyleLineReader::nameOf is checked last.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <optional>
#include <thread>

#include "StyleLoading.h"
#include "formatting/SCStyle.h"
#include "formatting/StyleLineReader.h"
#include "support/EventLoop.h"

namespace {

// The SSA section header; the alignment and colour cases below read values under it in SSA's
// forms.
const QString ssaHeader = "[V4 Styles]";

}  // namespace

// With only some keys named, every unnamed field keeps the default "Style: Default,Arial,30,…"
// value. Values beyond the keys are dropped, and keys with no value keep their defaults too.
TEST(SCStyleLines, LinePairsReadByFieldName) {
    struct Case {
        const char* name;
        QString format;
        QString line;
        resultTypes result;
        QString written;  // the style line afterwards
    } cases[] = {
        {"subset of keys, surplus value", "Format: Name, Fontsize", "Style: Big,48,extra",
         resultTypes::ok,
         "Style: Big,Arial,48,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
         "1,2,1,2,20,20,20,0"},
        {"no blank after the colons", "Format:Name,Fontsize", "Style:Big,48", resultTypes::ok,
         "Style: Big,Arial,48,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
         "1,2,1,2,20,20,20,0"},
        {"blanks, tabs and carriage return trimmed", "Format:  Name ,\tFontsize\r",
         "Style: \tBig , 48\r", resultTypes::ok,
         "Style: Big,Arial,48,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
         "1,2,1,2,20,20,20,0"},
        // A line that begins with its keyword is split at its first colon:
        // what follows is names or values, whatever they hold.
        {"Format twice", "Format: Format: Name", "Style: Big", resultTypes::ok,
         "Style: Default,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,"
         "0,1,2,1,2,20,20,20,0"},
        {"no-blank Format twice", "Format:Name,Format:Fontsize", "Style: Big,48", resultTypes::ok,
         "Style: Big,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
         "1,2,1,2,20,20,20,0"},
        {"the prefix twice where the line does not begin with it", "x Format: Format: Name",
         "Style: Big", resultTypes::error, ""},
        {"prefix inside a value", "Format: Name, Fontname", "Style: Style:Top,Title: Bold",
         resultTypes::ok,
         "Style: Style:Top,Title: Bold,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,"
         "100,100,0,0,1,2,1,2,20,20,20,0"},
        {"prefix inside a value without blank", "Format:Name", "Style:Style:Top", resultTypes::ok,
         "Style: Style:Top,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,"
         "0,0,1,2,1,2,20,20,20,0"},
        {"a value holding the prefix where the line does not begin with it", "Format:Name",
         "x Style:Style:Top", resultTypes::error, ""},
        {"no Style prefix", "Format: Name", "Big", resultTypes::error, ""},
        {"empty style line", "Format: Name", "", resultTypes::error, ""},
        {"Style: and nothing", "Format: Name, Fontname, Fontsize", "Style: ", resultTypes::ok,
         "Style: ,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,2,"
         "1,2,20,20,20,0"},
        {"fewer values than keys", "Format: Name, Fontname, Fontsize", "Style: A,Verdana",
         resultTypes::ok,
         "Style: A,Verdana,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
         "1,2,1,2,20,20,20,0"},
        {"margins cut to whole numbers", "Format: MarginL, MarginR, MarginV", "Style: 12.5,word,-3",
         resultTypes::ok,
         "Style: Default,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,"
         "0,1,2,1,2,12,0,-3,0"},
        {"fractions kept", "Format: Fontsize, ScaleX, Spacing, Angle, Outline, Shadow",
         "Style: 20.5,99.5,0.25,-7.5,1.5,0.5", resultTypes::ok,
         "Style: Default,Arial,20.5,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,99.5,"
         "100,0.25,-7.5,1,1.5,0.5,2,20,20,20,0"},
        {"unknown keys ignored", "Format: Name, Wobble", "Style: A,B", resultTypes::ok,
         "Style: A,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,2,"
         "1,2,20,20,20,0"},
        {"later duplicate key wins", "Format: Name, Name", "Style: A,B", resultTypes::ok,
         "Style: B,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,2,"
         "1,2,20,20,20,0"},
    };
    // A fresh style per case keeps one case's values from leaking into the next. The line written
    // before loading is kept so that a failed load can be shown to change nothing.
    for (const auto& c : cases) {
        SCStyle style;
        const QString before = style.assStyleString();
        // On error the expected written line is empty in the table, so the comparison below uses
        // the earlier line instead.
        EXPECT_EQ(loadStyle(style, c.format, c.line), c.result) << c.name;
        EXPECT_EQ(style.assStyleString(), c.result == resultTypes::ok ? c.written : before)
            << c.name;
    }
}

// Under an SSA header, 1 to 3 stay, 4 to 8 gain two (5 → 7, 8 → 10) and 9 to 11 lose five (9 → 4,
// 11 → 6). Zero, negatives and "2.0" are kept as written, and "+03" is read as 3. Per these cases,
// "[v4 styles]", "[V4 Styles]" and " [V4+ Styles]" renumber, while the other V4+ spellings leave
// "7" as it is.
TEST(SCStyleLines, SsaAlignmentIsRenumbered) {
    struct Case {
        QString header;
        QString value;
        QString stored;
    } cases[] = {
        {ssaHeader, "1", "1"},      {ssaHeader, "2", "2"},       {ssaHeader, "3", "3"},
        {ssaHeader, "5", "7"},      {ssaHeader, "6", "8"},       {ssaHeader, "7", "9"},
        {ssaHeader, "9", "4"},      {ssaHeader, "10", "5"},      {ssaHeader, "11", "6"},
        {ssaHeader, "4", "6"},      {ssaHeader, "8", "10"},      {ssaHeader, "0", "0"},
        {ssaHeader, "-2", "-2"},    {ssaHeader, "+03", "3"},     {ssaHeader, "2.0", "2.0"},
        {v4PlusHeader, "7", "7"},   {"[v4+ styles]", "7", "7"},  {" [V4+ Styles]", "7", "9"},
        {"[v4+ Styles]", "7", "7"}, {"[V4++ styles]", "7", "7"}, {"[v4 styles]", "7", "9"},
        {"[V4 Styles]", "5", "7"},
    };
    // The property and the dictionary entry must hold the same renumbered string.
    for (const auto& c : cases) {
        SCStyle style;
        loadStyle(style, "Format: Name, Alignment", "Style: A," + c.value, c.header);
        EXPECT_EQ(style.Alignment(), c.stored)
            << c.header.toStdString() << " " << c.value.toStdString();
        EXPECT_EQ(style.assStyleDictionary().value("Alignment").toString(), c.stored);
    }
    // With no Alignment field, the default "2" stays even under the SSA header.
    SCStyle absent;
    loadStyle(absent, "Format: Name", "Style: A", ssaHeader);
    EXPECT_EQ(absent.Alignment(), "2");
}

// Decimal colours become hex in the written line: 16777215 is 0xFFFFFF, giving "&H00ffffff", and
// 4210752 is 0x404040. -2147483640, read as a signed 32-bit value, is 0x80000008. TertiaryColour
// fills the outline colour and stays decimal in the property. Alignment 6 becomes 8. AlphaLevel
// has no place in the written ASS line.
TEST(SCStyleLines, SsaStyleWithDecimalColoursRoundTrips) {
    const QString format =
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, "
        "BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
        "MarginV, AlphaLevel, Encoding";
    const QString line =
        "Style: Default,Tahoma,24,16777215,65535,4210752,-2147483640,-1,0,1,1.5,0.5,6,30,30,12,0,0";
    SCStyle style;
    ASSERT_EQ(loadStyle(style, format, line, ssaHeader), resultTypes::ok);
    EXPECT_EQ(style.OutlineColour(), "4210752");
    const QString written = style.assStyleString();
    EXPECT_EQ(written,
              "Style: Default,Tahoma,24,&H00ffffff,&H0000ffff,&H00404040,&H80000008,-1,0,0,0,100,"
              "100,0,0,1,1.5,0.5,8,30,30,12,0");

    // Reading the written line with the full ASS format must give the same line back, so nothing
    // of the SSA form survives to change it.
    SCStyle again;
    ASSERT_EQ(loadStyle(again, SCStyle::assStyleFormatString(), written), resultTypes::ok);
    EXPECT_EQ(again.assStyleString(), written);
    EXPECT_EQ(again.PrimaryColour(), "&H00ffffff");

    // With both TertiaryColour and OutlineColour named, the OutlineColour value is the one stored.
    SCStyle both;
    loadStyle(both, "Format: Name, TertiaryColour, OutlineColour", "Style: A,&H00111111,&H00222222",
              ssaHeader);
    EXPECT_EQ(both.OutlineColour(), "&H00222222");
}

// Fractions, negative angle and spacing, and an alpha in each colour must all come back exactly
// from the full ASS format.
TEST(SCStyleLines, AssStyleRoundTripsWithoutLoss) {
    const QString line =
        "Style: Sign,DejaVu Sans,36.5,&H80ff00ff,&H0000ffff,&H00102030,&Ha0000000,0,-1,-1,0,"
        "95.5,100,1.25,-3,3,1.5,0.75,7,15,25,35,1";
    SCStyle first;
    ASSERT_EQ(loadStyle(first, SCStyle::assStyleFormatString(), line), resultTypes::ok);
    EXPECT_EQ(first.assStyleString(), line);
    SCStyle second;
    loadStyle(second, SCStyle::assStyleFormatString(), first.assStyleString());
    // Key-by-key comparison catches a difference that the written string could hide.
    for (const QString& key : SCStyle::assOrderedStyleKeys())
        EXPECT_EQ(second.valueForKey(key), first.valueForKey(key)) << key.toStdString();

    // A six-digit colour is written with a zero alpha, so rereading it gives "&H00ff8000".
    SCStyle sixDigits;
    loadStyle(sixDigits, "Format: Name, PrimaryColour", "Style: A,&HFF8000");
    SCStyle reread;
    loadStyle(reread, SCStyle::assStyleFormatString(), sixDigits.assStyleString());
    EXPECT_EQ(reread.PrimaryColour(), "&H00ff8000");
}

// Before the queue is drained, the properties keep their defaults (Name "Default", Outline 2) and
// assStyleString still writes them, while the dictionary already holds "Late". After draining,
// "&H000000FF" gives pure red, since ASS colours end in blue, green, red.
TEST(SCStyleLines, ValuesArriveOnlyWhenTheMainQueueRuns) {
    SCStyle style;
    ASSERT_EQ(style.intitializeWithFormatString("Format: Name, Outline, PrimaryColour",
                                                "Style: Late,3,&H000000FF", v4PlusHeader),
              resultTypes::ok);
    EXPECT_EQ(style.Name(), "Default");
    EXPECT_EQ(style.Outline(), 2);
    EXPECT_EQ(style.assStyleDictionary().value("Name").toString(), "Late");
    EXPECT_EQ(style.assStyleDictionary().value("Fontsize").toDouble(), 30);
    EXPECT_TRUE(style.assStyleString().startsWith("Style: Default,Arial,30,&H00ffffff"));
    testsupport::drainMainQueue();
    EXPECT_EQ(style.Name(), "Late");
    EXPECT_EQ(style.Outline(), 3);
    EXPECT_EQ(style.primaryColorNSColor(), platform::RGBAColor::deviceRGB(1, 0, 0));
    EXPECT_TRUE(style.theState());
}

// The queued apply must find that its style is gone; the test passes by not crashing.
TEST(SCStyleLines, StyleDeletedBeforeTheQueueRunsIsLeftAlone) {
    auto* style = new SCStyle;
    style->intitializeWithFormatString("Format: Name", "Style: Gone", v4PlusHeader);
    delete style;
    testsupport::drainMainQueue();  // must not touch the deleted style
    SUCCEED();
}

// A failed load lets go of the styles it read on its own thread, which can be
// while the main thread applies their values: the style lasts until the
// values are applied, and goes on the main thread.
TEST(SCStyleLines, StyleLetGoOnAnotherThreadDuringItsApplyLastsUntilTheApplyEnds) {
    // The shared pointer is the only owner besides the apply, so moving it away releases the
    // style.
    auto style = std::make_shared<SCStyle>();
    SCStyle* const applied = style.get();
    ASSERT_EQ(applied->intitializeWithFormatString("Format: Name, Outline", "Style: Dropped,4",
                                                   v4PlusHeader),
              resultTypes::ok);
    // The first field applied is the gate: the other owner lets go on its
    // own thread, and is done, before the apply goes on.
    QObject::connect(applied, &SCStyle::NameChanged, [&style] {
        // Joining means the release has finished on the other thread before the apply goes on to
        // its next field.
        std::thread([owner = std::move(style)]() mutable { owner.reset(); }).join();
    });
    // The last change the apply makes.
    std::optional<double> outlineAtTheEnd;
    // Outline still reading 4 at the last change shows the apply ran to its end on a live object.
    QObject::connect(applied, &SCStyle::backColorNSColorChanged,
                     [&] { outlineAtTheEnd = applied->Outline(); });
    QThread* goneOn = nullptr;
    QObject::connect(applied, &QObject::destroyed, [&] { goneOn = QThread::currentThread(); });
    testsupport::drainMainQueue();
    EXPECT_EQ(outlineAtTheEnd, 4);
    // Destruction happens on the main thread, after the apply, not on the thread that let go.
    EXPECT_EQ(goneOn, QThread::currentThread());
}

// The style is built and initialised on a short-lived thread that has ended before the main thread
// looks at it.
TEST(SCStyleLines, StyleReadOnALoadingThreadIsAppliedOnTheMainThread) {
    std::unique_ptr<SCStyle> style;
    QThread* loader = QThread::create([&] {
        style = std::make_unique<SCStyle>();
        style->intitializeWithFormatString("Format: Name", "Style: Loaded", v4PlusHeader);
    });
    loader->start();
    loader->wait();
    delete loader;
    // spinUntil runs the main queue until the name arrives, failing if it never does.
    ASSERT_TRUE(testsupport::spinUntil([&] { return style->Name() == "Loaded"; }));
    // The style ends up belonging to the main thread, where its values were applied.
    EXPECT_EQ(style->thread(), QThread::currentThread());
}

// The name a style line gives, which tells a style named again in a merged
// script: paired as the values are, none where the line gives none.
TEST(SCStyleLines, TheNameOfAStyleLine) {
    // As the cases show, the name is trimmed, keeps any colon inside it, and the later of
    // duplicate Name keys wins. It is absent when the Format has no Name, when the value is
    // missing, or when the line is not a Style line.
    const struct Case {
        const char* format;
        const char* style;
        std::optional<QString> name;
    } cases[] = {
        {"Format: Name, Fontname", "Style: Top , Arial", QString("Top")},
        {"Format:Fontname,Name", "Style:Arial,Sign: Top", QString("Sign: Top")},
        {"Format: Fontname, Name", "Style: Arial", std::nullopt},
        {"Format: Fontname, Fontsize", "Style: Arial,20", std::nullopt},
        {"Format: Name, Name", "Style: First,Second", QString("Second")},
        {"Format: Name", "Dialogue: 0,0:00:01.00", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleLineReader::nameOf(c.format, c.style), c.name) << c.format << c.style;
}
