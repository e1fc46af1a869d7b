#include "formatting/ASSTextCodes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr QChar kNoBreakSpace(0x00A0);

// Past this many pairs of characters, the part of two texts that differs
// is not paired: an edit of a subtitle line is far below it.
constexpr qsizetype kMostPairs = qsizetype(1) << 20;

// An ASS text with its codes as characters, and for each character the
// letter of the code it stands for (0 for every other character).
struct MarkedText {
    QString text;
    std::vector<char16_t> letters;
};

void appendRun(QString& out, QStringView text, std::vector<char16_t>* letters) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto character = text[i] == u'\\' && i + 1 < text.size()
                                   ? ASSTextCodes::characterOf(text[i + 1])
                                   : std::nullopt;
        if (character) {
            out += *character;
            if (letters) letters->push_back(text[i + 1].unicode());
            ++i;
        } else {
            out += text[i];
            if (letters) letters->push_back(0);
        }
    }
}

MarkedText marked(const QString& assText) {
    MarkedText result;
    result.text.reserve(assText.size());
    result.letters.reserve(std::size_t(assText.size()));
    ASSTextCodes::forEachPiece(
        assText, [&](QStringView run) { appendRun(result.text, run, &result.letters); },
        [&](QStringView inside) {
            result.text += u'{';
            result.text += inside;
            result.text += u'}';
            result.letters.insert(result.letters.end(), std::size_t(inside.size()) + 2, 0);
        });
    return result;
}

// Pairs equal characters of `a` and `b` in order, as many as there can be
// (a longest common subsequence), calling `pair(i, j)` for each in order.
template <typename Pair>
void pairInOrder(QStringView a, QStringView b, Pair pair) {
    const qsizetype columns = b.size() + 1;
    // Each count is at most the shorter length, which the bound on pairs
    // keeps far below 65536.
    std::vector<std::uint16_t> longest(std::size_t((a.size() + 1) * columns), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> std::uint16_t& {
        return longest[std::size_t(i * columns + j)];
    };
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? std::uint16_t(at(i + 1, j + 1) + 1)
                                    : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            pair(i++, j++);
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

}  // namespace

std::optional<QChar> ASSTextCodes::characterOf(QChar letter) {
    if (letter == u'N' || letter == u'n') return QChar(u'\n');
    if (letter == u'h') return kNoBreakSpace;
    return std::nullopt;
}

bool ASSTextCodes::mayHoldCodes(QStringView text) {
    for (qsizetype at = text.indexOf(u'\\'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'\\', at + 1))
        if (characterOf(text[at + 1])) return true;
    return false;
}

void ASSTextCodes::appendAsCharacters(QString& out, QStringView text) {
    appendRun(out, text, nullptr);
}

QList<ASSTextCodes::Code> ASSTextCodes::codesAlong(const QString& assText, const QString& text) {
    QList<Code> codes;
    if (!mayHoldCodes(assText)) return codes;
    const MarkedText from = marked(assText);
    const QStringView a(from.text), b(text);
    const auto pair = [&](qsizetype i, qsizetype j) {
        if (const char16_t letter = from.letters[std::size_t(i)]) codes.append({j, QChar(letter)});
    };
    // The ends the edit left alone pair as they stand; only the part
    // between them is searched.
    qsizetype head = 0;
    for (; head < a.size() && head < b.size() && a[head] == b[head]; ++head) pair(head, head);
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const QStringView aMiddle = a.mid(head, a.size() - head - tail);
    const QStringView bMiddle = b.mid(head, b.size() - head - tail);
    const auto letters = from.letters.begin() + head;
    const bool codesBetween =
        std::any_of(letters, letters + aMiddle.size(), [](char16_t letter) { return letter != 0; });
    if (codesBetween && !bMiddle.isEmpty() && aMiddle.size() <= kMostPairs / bMiddle.size())
        pairInOrder(aMiddle, bMiddle, [&](qsizetype i, qsizetype j) { pair(head + i, head + j); });
    for (qsizetype k = 0; k < tail; ++k) pair(a.size() - tail + k, b.size() - tail + k);
    return codes;
}

QString ASSTextCodes::withCodesKept(const QString& before, const QString& edited) {
    const QList<Code> codes = codesAlong(before, edited);
    if (codes.isEmpty()) return edited;
    // Within a block a code would be no code: only text takes one back.
    std::vector<bool> inText(std::size_t(edited.size()), false);
    forEachPiece(
        edited,
        [&](QStringView run) {
            const auto first = inText.begin() + (run.data() - edited.constData());
            std::fill(first, first + run.size(), true);
        },
        [](QStringView) {});
    QString out;
    out.reserve(edited.size() + codes.size());
    qsizetype from = 0;
    for (const Code& code : codes) {
        if (!inText[std::size_t(code.at)]) continue;
        out += QStringView(edited).mid(from, code.at - from);
        out += u'\\';
        out += code.letter;
        from = code.at + 1;
    }
    out += QStringView(edited).mid(from);
    return out;
}

QString ASSTextCodes::withHardSpacesAsSpaces(const QString& srtText, const QString& assText) {
    if (!srtText.contains(kNoBreakSpace) || !assText.contains(QLatin1String("\\h"))) return srtText;
    QString out = srtText;
    for (const Code& code : codesAlong(assText, srtText))
        if (code.letter == u'h') out[code.at] = u' ';
    return out;
}
