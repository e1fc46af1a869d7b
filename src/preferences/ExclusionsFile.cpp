/*
 * Reads and writes the OCR exclusions file, one UTF-8 line of a fixed prefix followed by
 * characters. read returns what follows the prefix, or an empty string on any failure. write wraps
 * update with a fresh SaveWait, and update asks for the characters and replaces the file only
 * while the SaveLock beside it lets the save go on.
 */
#include "preferences/ExclusionsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include "common/HelperFunctions.h"
#include "platform/FileWrites.h"
#include "platform/SaveLock.h"
#include "tools/SCPreferences.h"

const QString& ExclusionsFile::prefix() {
    static const QString text = QStringLiteral("tessedit_char_blacklist ");
    return text;
}

QString ExclusionsFile::location(const SCPreferences& preferences) {
    const QString support = preferences.borvaneSupportFolderURL().value_or(QUrl()).toLocalFile();
    return support + u'/' + preferences.tesseractDataFolderName() +
           QStringLiteral("/tessdata/configs/exclusions");
}

QString ExclusionsFile::read(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QString();
    QFile file(path);
    QByteArray bytes;
    bool readable = info.isFile() && file.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = file.readAll();
        readable = file.error() == QFile::NoError;
    }
    // Stateless: a sequence cut short at the end is an error, not a wait for
    // more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = readable ? utf8.decode(bytes) : QString();
    if (!readable || utf8.hasError()) {
        qpl(QStringLiteral("tempExclusionsString readError"));
        return QString();
    }
    // A file holding "tessedit_char_blacklist abc" splits into "" and "abc", giving "abc"; a
    // missing or repeated prefix gives another piece count and an empty result.
    const QStringList pieces = text.split(prefix());
    if (pieces.size() != 2) return QString();
    return pieces.at(1);
}

std::optional<QString> ExclusionsFile::write(const QString& path, const QString& characters) {
    platform::SaveWait wait;
    return update(
        path, [&] { return characters; }, wait);
}

std::optional<QString> ExclusionsFile::update(const QString& path,
                                              const std::function<QString()>& choose,
                                              platform::SaveWait& wait) {
    // The lock lives until return, so choose runs and the file is replaced under it; a NotMade
    // lock reports no failure, so the write goes ahead without one.
    const platform::SaveLock saving(path, wait);
    std::optional<QString> failure = saving.failure();
    if (!failure)
        failure = platform::FileWrites::replaceWhole(path, (prefix() + choose()).toUtf8());
    if (failure) {
        qpl(QStringLiteral("error writing to exclusion file: ") +
            QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    }
    return failure;
}
