// The charset choice the program made before the Icelandic letters of a
// Western reading counted against it and before ISO-8859-9 kept the Western
// page from being preferred, kept for the benchmark to measure against, as
// it was: the fewest defects, then windows-1252 for mostly-ASCII Latin text
// that reads in it with no more defects and a few letters apart.
// A frozen copy, line for line, of DetectedCharsets::catalogueNameForBytes as
// commit ebc995928d9a ("Charset detection: English with a few accented names
// and loanwords opens in windows-1252") wrote it, the rule that stood until
// f60e16e946a0. It reads today's TextMess less the rare letters in names:
// the measures as they were when the rule was replaced. The code it repeats
// from DetectedCharsets.cpp is meant to stay as it was.
#include "WesternFirstRule.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "encodings/DetectedCharsets.h"
#include "encodings/TextMess.h"
#include "encodings/myEncodings.h"

namespace {

// The measures as the rule was tuned with them: without the letters out of
// place in names (Icelandic ones, and since Hungarian and Latvian ones) that
// count against a reading since.
TextMess::Score landedScore(QStringView text) {
    TextMess::Score score = TextMess::score(text);
    score.mess -= score.rareLettersInNames;
    return score;
}

struct Reading {
    QString text;
    TextMess::Score score;
};

// Whether `wider` reads every letter that `reading` reads where it is: the
// two differ only where `reading` has no letter (a control, a sign).
bool keepsEveryLetter(const QString& reading, const QString& wider) {
    if (reading.size() != wider.size()) return false;
    for (qsizetype i = 0; i < reading.size(); ++i)
        if (reading[i] != wider[i] && reading[i].isLetter()) return false;
    return true;
}

// Whether two readings of the same bytes differ only where both read a
// letter, and in few places for a text of that many letters.
bool fewLettersApart(const QString& one, const QString& other, qsizetype letters) {
    if (one.size() != other.size()) return false;
    const qsizetype few = std::max(DetectedCharsets::kFewLettersApart,
                                   letters / DetectedCharsets::kLettersPerLetterApart);
    qsizetype apart = 0;
    for (qsizetype i = 0; i < one.size(); ++i) {
        if (one[i] == other[i]) continue;
        if (!one[i].isLetter() || !other[i].isLetter() || ++apart > few) return false;
    }
    return true;
}

// The Western pages: Latin-1, its Windows superset and ISO-8859-15.
bool isWesternPage(const QString& name) {
    return name == QLatin1String("WindowsLatin1") || name == QLatin1String("ISOLatin1") ||
           name == QLatin1String("ISOLatin9");
}

// Most letters beyond ASCII are East Asian: the Latin words of a short line
// ("♪Happy Birthday to you") read the same in every candidate and say
// nothing of the text's language.
bool isEastAsianText(const TextMess::Score& score) {
    return 2 * (score.hangul + score.otherEastAsian) > score.letters - score.asciiLetters;
}

// A Windows code page (874 and 949 among them, which the catalogue names
// after DOS).
bool isWindowsPage(const QString& name) {
    return myEncodings::encodingForName(name).converterName().startsWith("windows-");
}

}  // namespace

std::optional<QString> WesternFirstRule::catalogueNameForBytes(const QByteArray& bytes) {
    using Candidate = DetectedCharsets::Candidate;
    if (const auto form = DetectedCharsets::markedForm(bytes);
        form && DetectedCharsets::decodedStart(bytes, *form))
        return form;
    const QList<Candidate> candidates = DetectedCharsets::candidatesFor(bytes);
    // Each name decodes once; a text that another name read alike is not
    // measured again. (A map keeps its values in place as it grows.)
    std::map<QString, std::optional<Reading>> readings;
    const auto readingOf = [&bytes,
                            &readings](const QString& name) -> const std::optional<Reading>& {
        const auto known = readings.find(name);
        if (known != readings.end()) return known->second;
        std::optional<Reading> reading;
        if (auto text = DetectedCharsets::decodedStart(bytes, name)) {
            const auto same = std::find_if(
                readings.cbegin(), readings.cend(),
                [&text](const auto& r) { return r.second && r.second->text == *text; });
            const TextMess::Score score =
                same != readings.cend() ? same->second->score : landedScore(*text);
            reading = Reading{std::move(*text), score};
        }
        return readings.emplace(name, std::move(reading)).first->second;
    };
    const auto answerIndex = [&candidates](const QString& name) {
        for (qsizetype i = 0; i < candidates.size(); ++i)
            if (candidates[i].name == name) return i;
        return candidates.size();
    };
    // Fewer defects, then the earlier answer, with a sibling that reads its
    // letters (with no more defects) in its place and before it, then a page
    // that reads with fewer defects than an answer, after every answer, in
    // that answer's order.
    using Key = std::tuple<qsizetype, qsizetype, bool>;
    std::optional<Key> bestKey;
    const Candidate* best = nullptr;
    const qsizetype last = candidates.size();
    const Reading* first = nullptr;
    const Candidate* firstAnswer = nullptr;
    // East Asian text marks songs, references and list items with symbols
    // its sets hold, also before a Latin word ("♪Oh", "○A組"): in the first
    // answer's East Asian reading they are not held against it, or a
    // single-byte page that reads the same bytes as letters and quotation
    // marks (windows-1251 reads Shift_JIS "○A組の" as "Ѓ›A‘g‚М") wins on
    // them alone. A sibling that reads the same text is weighed alike.
    const auto defectsOf = [&first](const Reading& reading) {
        const TextMess::Score& score = reading.score;
        if (isEastAsianText(score) && score.unprintables == 0 &&
            (&reading == first || reading.text == first->text))
            return score.mess - score.symbols;
        return score.mess;
    };
    for (const Candidate& candidate : candidates) {
        const auto& reading = readingOf(candidate.name);
        if (!reading) continue;
        if (first == nullptr) {
            first = &*reading;
            firstAnswer = &candidate;
        }
        // Two readings in East Asian letters (Hangul and Han or kana, or the
        // Han and kana of two sets: GB18030 reads EUC-JP's kana alike and each
        // kanji as another Han letter) are each as clean as its set's table;
        // a symbol or a letter beside a Latin word tells nothing between them
        // (EUC-JP's "♪" and "→" are Roman numerals in GB18030). Where the
        // first answer reads one, another stands only where that answer reads
        // unprintables; a sibling that reads the answer's letters is weighed
        // as ever.
        if (isEastAsianText(reading->score) && isEastAsianText(first->score) &&
            reading->text != first->text && !candidate.siblingOf.contains(firstAnswer->name) &&
            first->score.unprintables == 0)
            continue;
        const qsizetype defects = defectsOf(*reading);
        qsizetype place = candidate.mends.isEmpty() ? answerIndex(candidate.name) : 2 * last;
        bool standsIn = false;
        const auto standIn = [&place, &standsIn](qsizetype at) {
            if (at >= place) return;
            place = at;
            standsIn = true;
        };
        for (const QString& answer : candidate.mends + candidate.siblingOf) {
            const auto& answered = readingOf(answer);
            // Where the answer reads as cleanly but otherwise, its detector
            // saw those letters and chose it. A sibling reads the answer's
            // letters, and more where the answer has controls or signs;
            // where the two read the same text, a Windows page is the name.
            if (candidate.siblingOf.contains(answer) && answered &&
                defects <= defectsOf(*answered) &&
                keepsEveryLetter(answered->text, reading->text) &&
                (answered->text != reading->text || isWindowsPage(candidate.name)))
                standIn(answerIndex(answer));
            else if (!answered || defects < defectsOf(*answered))
                standIn(last + answerIndex(answer));
        }
        if (place == 2 * last) continue;
        const Key key{defects, place, !standsIn};
        if (bestKey && !(key < *bestKey)) continue;
        bestKey = key;
        best = &candidate;
    }
    if (best == nullptr) return std::nullopt;
    // English subtitles in windows-1252 hold a few names and loanwords, which
    // other Latin pages read as letters too ("Tromsø" as "Tromsų", "São" as
    // "Săo"); uchardet then often names one of those, ICU a Western page.
    // Where the Western reading shows no more defects and differs in a few
    // letters alone, nothing tells the two apart: the Western page, which
    // most legacy subtitles are written in, is the name. Not where a text has
    // more letters beyond ASCII than names and loanwords give (Hungarian
    // reads "á", "é", "ö" alike in both), nor where a detector leads with the
    // Windows page of another Latin alphabet: uchardet tells windows-1250
    // from windows-1252 by their languages, and names it for Slovene and
    // Polish whose few letters beyond ASCII read as Western ones ("č" as
    // "è", "ę" as "ê").
    const QString western = QStringLiteral("WindowsLatin1");
    bool westernLeads = false;
    for (const Candidate& c : candidates) {
        if (!c.leads) continue;
        if (isWesternPage(c.name))
            westernLeads = true;
        else if (isWindowsPage(c.name) && !DetectedCharsets::otherLatinPages(c.name).isEmpty())
            return best->name;
    }
    if (best->name != western && westernLeads &&
        !DetectedCharsets::otherLatinPages(best->name).isEmpty() && answerIndex(western) < last) {
        const auto& chosen = readingOf(best->name);
        const auto& westernReading = readingOf(western);
        if (westernReading && defectsOf(*westernReading) <= std::get<0>(*bestKey) &&
            TextMess::hasFewLettersBeyondAscii(westernReading->score) &&
            fewLettersApart(chosen->text, westernReading->text, westernReading->score.letters))
            return western;
    }
    return best->name;
}
