#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <future>
#include <memory>

#include "common/TimeTexts.h"
#include "document/SCSubtitle.h"
#include "platform/NotificationCenter.h"
#include "support/EventLoop.h"

namespace documenttest {

inline QUrl fixture(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral(QUILLMAR_FIXTURES "/document/") + name);
}

// Runs a load on a background thread, as the editing view does, and then the
// main queue until its publication has run (or the load failed).
inline resultTypes load(const std::shared_ptr<SCSubtitle>& subtitle, const QUrl& url,
                        subtitleTypes type, const QString& encoding = QStringLiteral("UTF8")) {
    subtitle->setSubtitleFileType(type);
    auto result = std::async(std::launch::async, [subtitle, url, encoding] {
        return subtitle->initializeFromTextSubURL(url, encoding);
    });
    testsupport::spinUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const resultTypes outcome = result.get();
    if (outcome == resultTypes::ok)
        testsupport::spinUntil([&] { return subtitle->progressLabel().isEmpty(); });
    // The conflict search queued by the publication, and its results.
    subtitle->openSubtitleQueue().waitUntilAllOperationsAreFinished();
    testsupport::drainMainQueue();
    return outcome;
}

// Runs a re-read on a background thread, as the editing view does, then the
// main queue until its hand-over has run.
inline resultTypes reread(const std::shared_ptr<SCSubtitle>& subtitle, const QString& encoding) {
    auto result = std::async(std::launch::async, [subtitle, encoding] {
        return subtitle->reinitializeForNewEncoding(encoding);
    });
    testsupport::spinUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const resultTypes outcome = result.get();
    testsupport::drainMainQueue();
    return outcome;
}

inline std::shared_ptr<SCSubtitle> loaded(const QString& name, subtitleTypes type,
                                          const QString& encoding = QStringLiteral("UTF8")) {
    auto subtitle = SCSubtitle::create();
    load(subtitle, fixture(name), type, encoding);
    return subtitle;
}

// An ASS script of `count` dialogue lines "Zoë <i>" with a comment before
// the first, one before and after every `edge`-th line, one after every
// 97th, and one after the last; every 250th dialogue line has no text (a
// line all the same). The events section of its whole export goes to
// `written`.
inline QString scriptWithComments(std::size_t count, std::size_t edge, QString* written = nullptr) {
    const QString format =
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
    QString events = format +
                     "Comment: 0,0:00:00.00,0:00:00.00,Default,,0,0,0,template line,"
                     "{\\fad(100,100)}\n";
    QString exported = events;
    for (std::size_t i = 0; i < count; ++i) {
        const QString times =
            QString("0,%1,%2,Default,,0,0,0,,")
                .arg(assTimeStringFromDoubleTime(double(i)), assTimeStringFromDoubleTime(i + 0.5));
        if (i % edge == 0 || (i + 1) % edge == 0 || i % 97 == 5) {
            events += "Comment: " + times + QString("Original %1\n").arg(i);
            exported += "Comment: " + times + QString("Original %1\n").arg(i);
        }
        if (i % 250 == 7) {
            events += "Dialogue: " + times + "\n";
            exported += "Dialogue: " + times + "\n";
            continue;
        }
        const QString line = "Dialogue: " + times + QString::fromUtf8("Zo\u00EB %1\n").arg(i);
        events += line;
        exported += line;
    }
    const QString last = "Comment: 0,0:00:00.00,0:00:00.00,Default,,0,0,0,,The end\n";
    if (written) *written = exported + last;
    return "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname\n"
           "Style: Default,Arial\n\n[Events]\n" +
           events + last;
}

// Writes `text` to `path` in UTF-8 and loads it as ASS; none when it fails.
inline std::shared_ptr<SCSubtitle> loadedScript(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) return nullptr;
    file.close();
    auto subtitle = SCSubtitle::create();
    if (load(subtitle, QUrl::fromLocalFile(path), subtitleTypes::ass) != resultTypes::ok)
        return nullptr;
    return subtitle;
}

// Announces line `number` of a picture import to the document, as the
// importer does once the line's picture is read (main thread).
inline void announceImportedLine(SCSubtitle& subtitle, int number, double start, double end,
                                 const QString& text, const QImage& picture = QImage()) {
    auto line = SCSubtitleLine::create();
    line->setOriginalIndex(number);
    line->setUserIndex(number);
    QVariantMap dictionary{{"startTime", start}, {"endTime", end}, {"lineDialog", text}};
    if (!picture.isNull()) dictionary.insert("lineImage", picture);
    line->initializeFromImageSubImportedDictiary(dictionary);
    platform::NotificationCenter::defaultCenter().post(
        "imageSubSCSubtitleLineCreated", nullptr,
        {{"theSubtitleLine", QVariant::fromValue(line)},
         {"theSubtitle", QVariant::fromValue<QObject*>(&subtitle)}});
}

// A file's text as UTF-8, or "<missing>" where it cannot be read.
inline QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "<missing>";
}

// The document written in `type` to `path` in UTF-8, as the export writes it,
// and the text of that file.
inline QString exportedTo(SCSubtitle& subtitle, subtitleTypes type, const QString& path) {
    subtitle.setCurrentExportFileType(type);
    EXPECT_EQ(subtitle.writeSubToURL(QUrl::fromLocalFile(path), "UTF8"), resultTypes::ok);
    return fileText(path);
}

}  // namespace documenttest
