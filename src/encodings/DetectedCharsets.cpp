#include "encodings/DetectedCharsets.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <vector>

#include "encodings/TextMess.h"
#include "encodings/myEncodings.h"
#include "platform/CharsetDetector.h"
#include "platform/TextCodec.h"
#include "platform/UchardetDetector.h"

std::optional<QString> DetectedCharsets::markedForm(const QByteArray& bytes) {
    const auto starts = [&bytes](const char* mark, qsizetype size) {
        return bytes.startsWith(QByteArray::fromRawData(mark, size));
    };
    if (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4)) return QStringLiteral("UTF32");
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) return QStringLiteral("Unicode");
    if (starts("\xEF\xBB\xBF", 3)) return QStringLiteral("UTF8");
    return std::nullopt;
}

std::optional<QString> DetectedCharsets::decodedStart(const QByteArray& bytes,
                                                      const QString& name) {
    const platform::StringEncoding encoding = myEncodings::encodingForName(name);
    for (qsizetype dropped = 0; dropped < 4 && dropped < bytes.size(); ++dropped)
        if (auto text = platform::TextCodec::decode(bytes.chopped(dropped), encoding)) return text;
    return std::nullopt;
}

std::optional<QString> DetectedCharsets::catalogueNameFor(const QString& charset) {
    // Keyed in upper case: uchardet spells every name so, ICU mixes cases.
    static const QHash<QString, QString> names{
        {"ASCII", "ASCII"},
        {"UTF-8", "UTF8"},
        // Without an order in the name, the byte-order mark is there.
        {"UTF-16", "Unicode"},
        {"UTF-16BE", "UTF16BE"},
        {"UTF-16LE", "UTF16LE"},
        {"UTF-32", "UTF32"},
        {"UTF-32BE", "UTF32BE"},
        {"UTF-32LE", "UTF32LE"},
        {"SHIFT_JIS", "ShiftJIS"},
        {"ISO-2022-JP", "ISO_2022_JP"},
        {"ISO-2022-CN", "ISO_2022_CN"},
        {"ISO-2022-KR", "ISO_2022_KR"},
        {"GB18030", "GB_18030_2000"},
        {"HZ-GB-2312", "HZ_GB_2312"},
        {"EUC-JP", "EUC_JP"},
        {"EUC-KR", "EUC_KR"},
        {"EUC-TW", "EUC_TW"},
        // Windows' extension of EUC-KR.
        {"UHC", "DOSKorean"},
        {"BIG5", "Big5"},
        {"ISO-8859-1", "ISOLatin1"},
        {"ISO-8859-2", "ISOLatin2"},
        {"ISO-8859-3", "ISOLatin3"},
        {"ISO-8859-4", "ISOLatin4"},
        {"ISO-8859-5", "ISOLatinCyrillic"},
        {"ISO-8859-6", "ISOLatinArabic"},
        {"ISO-8859-7", "ISOLatinGreek"},
        {"ISO-8859-8", "ISOLatinHebrew"},
        {"ISO-8859-8-I", "ISOLatinHebrew"},
        {"ISO-8859-9", "ISOLatin5"},
        {"ISO-8859-10", "ISOLatin6"},
        {"ISO-8859-11", "ISOLatinThai"},
        // ISO-8859-11 without its no-break space.
        {"TIS-620", "ISOLatinThai"},
        {"ISO-8859-13", "ISOLatin7"},
        {"ISO-8859-15", "ISOLatin9"},
        {"ISO-8859-16", "ISOLatin10"},
        {"IBM852", "DOSLatin2"},
        {"IBM855", "DOSCyrillic"},
        {"IBM866", "DOSRussian"},
        {"KOI8-R", "KOI8_R"},
        {"MAC-CENTRALEUROPE", "MacCentralEurRoman"},
        {"MAC-CYRILLIC", "MacCyrillic"},
        {"VISCII", "VISCII"},
        {"WINDOWS-1250", "WindowsLatin2"},
        {"WINDOWS-1251", "WindowsCyrillic"},
        {"WINDOWS-1252", "WindowsLatin1"},
        {"WINDOWS-1253", "WindowsGreek"},
        {"WINDOWS-1254", "WindowsLatin5"},
        {"WINDOWS-1255", "WindowsHebrew"},
        {"WINDOWS-1256", "WindowsArabic"},
        {"WINDOWS-1257", "WindowsBalticRim"},
        {"WINDOWS-1258", "WindowsVietnamese"},
        // ICU's EBCDIC Arabic and Hebrew (IBM420, IBM424) have no converter
        // here: the catalogue lacks them.
    };
    const auto found = names.constFind(charset.toUpper());
    if (found == names.constEnd()) return std::nullopt;
    return *found;
}

QStringList DetectedCharsets::siblingsOf(const QString& name) {
    static const QHash<QString, QStringList> siblings{
        {"ISOLatin1", {"WindowsLatin1"}},
        {"ISOLatin2", {"WindowsLatin2"}},
        {"MacCentralEurRoman", {"WindowsLatin2"}},
        {"ISOLatinCyrillic", {"WindowsCyrillic"}},
        {"KOI8_R", {"WindowsCyrillic", "KOI8_U"}},
        {"MacCyrillic", {"WindowsCyrillic"}},
        {"ISOLatinGreek", {"WindowsGreek"}},
        {"ISOLatin5", {"WindowsLatin5"}},
        {"ISOLatinHebrew", {"WindowsHebrew"}},
        {"ISOLatinArabic", {"WindowsArabic"}},
        {"ISOLatin4", {"WindowsBalticRim"}},
        {"ISOLatin7", {"WindowsBalticRim"}},
        {"ISOLatinThai", {"DOSThai"}},
        {"EUC_KR", {"DOSKorean"}},
    };
    return siblings.value(name);
}

QStringList DetectedCharsets::otherLatinPages(const QString& name) {
    static const QStringList windowsPages{"WindowsLatin1", "WindowsLatin2", "WindowsLatin5",
                                          "WindowsBalticRim"};
    static const QStringList latinPages =
        windowsPages + QStringList{"ISOLatin1",  "ISOLatin2",          "ISOLatin3", "ISOLatin4",
                                   "ISOLatin5",  "ISOLatin6",          "ISOLatin7", "ISOLatin9",
                                   "ISOLatin10", "MacCentralEurRoman", "DOSLatin2"};
    if (!latinPages.contains(name)) return {};
    const QStringList siblings = siblingsOf(name);
    QStringList others;
    for (const QString& page : windowsPages)
        if (page != name && !siblings.contains(page)) others.append(page);
    if (name == QLatin1String("ISOLatin1") || name == QLatin1String("WindowsLatin1"))
        others.append(QStringLiteral("ISOLatin9"));
    return others;
}

QList<DetectedCharsets::Candidate> DetectedCharsets::candidatesFor(const QByteArray& bytes) {
    QList<Candidate> candidates;
    const auto answer = [&candidates](const std::optional<QString>& name, int confidence,
                                      bool leads) {
        if (!name) return false;
        for (Candidate& known : candidates) {
            if (known.name != *name) continue;
            known.confidence = std::max(known.confidence, confidence);
            known.leads = known.leads || leads;
            return true;
        }
        candidates.append(Candidate{*name, confidence, {}, {}, leads});
        return true;
    };
    if (const auto name = platform::UchardetDetector::detect(bytes))
        answer(catalogueNameFor(*name), kUchardetConfidence, true);
    // ICU's first answer leads where it is ahead of the next one: where two
    // tie, its language models saw nothing between them.
    const auto guesses = platform::CharsetDetector::detectAll(bytes);
    bool icuAnswered = false;
    for (qsizetype i = 0; i < guesses.size(); ++i) {
        if (guesses[i].confidence <= kConfidenceFloor) continue;
        const bool ahead =
            i + 1 == guesses.size() || guesses[i + 1].confidence < guesses[i].confidence;
        icuAnswered = answer(catalogueNameFor(guesses[i].name), guesses[i].confidence,
                             !icuAnswered && ahead) ||
                      icuAnswered;
    }
    const qsizetype answers = candidates.size();
    // A page of several answers stands in for each of them, with the
    // highest confidence they give it.
    const auto standIn = [&candidates, answers](const QString& name, const Candidate& of,
                                                int confidence, bool sibling) {
        const auto named = [&name](const Candidate& c) { return c.name == name; };
        auto known = std::find_if(candidates.begin(), candidates.end(), named);
        const bool answer = known < candidates.begin() + answers;
        if (known == candidates.end()) {
            candidates.append(Candidate{name, confidence, {}, {}});
            known = candidates.end() - 1;
        } else if (!answer) {
            known->confidence = std::max(known->confidence, confidence);
        }
        if (!answer && !known->mends.contains(of.name)) known->mends.append(of.name);
        if (sibling && !known->siblingOf.contains(of.name)) known->siblingOf.append(of.name);
    };
    for (qsizetype i = 0; i < answers; ++i) {
        const Candidate answered = candidates[i];
        // A sibling is as likely as its answer; the other Latin pages are
        // tried with no confidence of their own.
        for (const QString& name : siblingsOf(answered.name))
            standIn(name, answered, answered.confidence, true);
        for (const QString& name : otherLatinPages(answered.name))
            standIn(name, answered, 0, false);
    }
    return candidates;
}

namespace {

using Candidate = DetectedCharsets::Candidate;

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
    // The loop runs over the whole text: plain pointers keep it tight.
    const QChar* a = one.constData();
    const QChar* b = other.constData();
    qsizetype apart = 0;
    for (qsizetype i = 0; i < one.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (!a[i].isLetter() || !b[i].isLetter() || ++apart > few) return false;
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

// A page a detector names for the letters of another Latin alphabet than
// the Western one: the Windows pages of Central Europe, Turkey and the Baltic,
// and ISO-8859-9, which uchardet names for Turkish. Not ISO-8859-13 nor
// ISO-8859-2: uchardet names them for English with Western names too
// ("Tromsø", "Øresund").
bool isOtherAlphabetsPage(const QString& name) {
    return (isWindowsPage(name) || name == QLatin1String("ISOLatin5")) && !isWesternPage(name) &&
           !DetectedCharsets::otherLatinPages(name).isEmpty();
}

// Where a candidate's reading stands among the others; the first one is the
// name. Fewer defects first. Then the detectors' order: an answer at its own
// place; a sibling that reads an answer's letters with no more defects at
// that answer's place and before it (not in its own place); a page no
// detector gave that reads with fewer defects than an answer after every
// answer, in that answer's order. Then the order of the candidates. Last,
// the Western page for English with a few names: it takes the standing of
// a Latin reading it is preferred to (westernBefore) and comes just before
// that reading, and so before every reading as clean that comes after it.
struct Standing {
    qsizetype defects;
    qsizetype place;
    bool ownPlace;
    qsizetype order;
    bool ownStanding = true;
    auto operator<=>(const Standing&) const = default;
};

struct Weighed {
    Standing standing;
    const Candidate* candidate;
    const Reading* reading;
};

bool comesBefore(const Weighed& one, const Weighed& other) {
    return one.standing < other.standing;
}

// The candidates' readings of one file's bytes, weighed against each other.
class Weighing {
  public:
    Weighing(const QByteArray& bytes, const QList<Candidate>& candidates)
        : bytes_(bytes), candidates_(candidates) {}

    std::optional<QString> choice();

  private:
    const std::optional<Reading>& readingOf(const QString& name);
    qsizetype indexOf(const QString& name) const;
    qsizetype defectsOf(const Reading& reading) const;
    bool setAside(const Candidate& candidate, const Reading& reading) const;
    std::optional<Standing> standingOf(const Candidate& candidate, const Reading& reading,
                                       qsizetype order);
    std::vector<Weighed> weighedReadings();
    bool westernLeads() const;
    std::optional<Weighed> westernBefore(const std::vector<Weighed>& weighed);

    const QByteArray& bytes_;
    const QList<Candidate>& candidates_;
    // Each name decodes once; a text that another name read alike is not
    // measured again. (A map keeps its values in place as it grows.)
    std::map<QString, std::optional<Reading>> readings_;
    // The first candidate that decodes the bytes, and its reading.
    const Candidate* firstAnswer_ = nullptr;
    const Reading* first_ = nullptr;
};

const std::optional<Reading>& Weighing::readingOf(const QString& name) {
    const auto known = readings_.find(name);
    if (known != readings_.end()) return known->second;
    std::optional<Reading> reading;
    if (auto text = DetectedCharsets::decodedStart(bytes_, name)) {
        const auto same =
            std::find_if(readings_.cbegin(), readings_.cend(),
                         [&text](const auto& r) { return r.second && r.second->text == *text; });
        const TextMess::Score score =
            same != readings_.cend() ? same->second->score : TextMess::score(*text);
        reading = Reading{std::move(*text), score};
    }
    return readings_.emplace(name, std::move(reading)).first->second;
}

qsizetype Weighing::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < candidates_.size(); ++i)
        if (candidates_[i].name == name) return i;
    return candidates_.size();
}

// East Asian text marks songs, references and list items with symbols
// its sets hold, also before a Latin word ("♪Oh", "○A組"): in the first
// answer's East Asian reading they are not held against it, or a
// single-byte page that reads the same bytes as letters and quotation
// marks (windows-1251 reads Shift_JIS "○A組の" as "Ѓ›A‘g‚М") wins on
// them alone. A sibling that reads the same text is weighed alike.
qsizetype Weighing::defectsOf(const Reading& reading) const {
    const TextMess::Score& score = reading.score;
    if (isEastAsianText(score) && score.unprintables == 0 &&
        (&reading == first_ || reading.text == first_->text))
        return score.mess - score.symbols;
    return score.mess;
}

// Two readings in East Asian letters (Hangul and Han or kana, or the Han
// and kana of two sets: GB18030 reads EUC-JP's kana alike and each kanji as
// another Han letter) are each as clean as its set's table; a symbol or a
// letter beside a Latin word tells nothing between them (EUC-JP's "♪" and
// "→" are Roman numerals in GB18030). Where the first answer reads one,
// another stands only where that answer reads unprintables; a sibling that
// reads the answer's letters is weighed as ever.
bool Weighing::setAside(const Candidate& candidate, const Reading& reading) const {
    return isEastAsianText(reading.score) && isEastAsianText(first_->score) &&
           reading.text != first_->text && !candidate.siblingOf.contains(firstAnswer_->name) &&
           first_->score.unprintables == 0;
}

// None for a page no detector gave that reads with no fewer defects than
// each answer it stands in for.
std::optional<Standing> Weighing::standingOf(const Candidate& candidate, const Reading& reading,
                                             qsizetype order) {
    const qsizetype last = candidates_.size();
    const qsizetype defects = defectsOf(reading);
    qsizetype place = candidate.mends.isEmpty() ? indexOf(candidate.name) : 2 * last;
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
        if (candidate.siblingOf.contains(answer) && answered && defects <= defectsOf(*answered) &&
            keepsEveryLetter(answered->text, reading.text) &&
            (answered->text != reading.text || isWindowsPage(candidate.name)))
            standIn(indexOf(answer));
        else if (!answered || defects < defectsOf(*answered))
            standIn(last + indexOf(answer));
    }
    if (place == 2 * last) return std::nullopt;
    return Standing{defects, place, !standsIn, order};
}

// A detector leads with a Western page, and none with the Windows page of
// another Latin alphabet or with ISO-8859-9.
bool Weighing::westernLeads() const {
    bool western = false;
    for (const Candidate& c : candidates_) {
        if (!c.leads) continue;
        if (isOtherAlphabetsPage(c.name)) return false;
        western = western || isWesternPage(c.name);
    }
    return western;
}

// English subtitles in windows-1252 hold a few names and loanwords, which
// other Latin pages read as letters too ("Tromsø" as "Tromsų", "São" as
// "Săo"); uchardet then often names one of those, ICU a Western page.
// Where the Western reading shows no more defects than another Latin
// reading and differs from it in a few letters alone, nothing tells the
// two apart: the Western page, which most legacy subtitles are written in,
// stands just before that reading. Not where a text has more letters
// beyond ASCII than names and loanwords give (Hungarian reads "á", "é",
// "ö" alike in both), nor where a detector leads with the Windows page of
// another Latin alphabet: uchardet tells windows-1250 from windows-1252 by
// their languages, and names it for Slovene and Polish whose few letters
// beyond ASCII read as Western ones ("č" as "è", "ę" as "ê"), and
// ISO-8859-9 for Turkish whose "ı" reads as "ý". The letters the Western
// page reads out of place for Turkish, Baltic and Hungarian ones ("Iþýk"
// for "Işık", "Gergõ" for "Gergő") are defects of its reading (TextMess)
// and count first. Its standing: just before the reading that comes first
// where it is preferred to that one (before a reading that comes later it
// would still come after the first one).
std::optional<Weighed> Weighing::westernBefore(const std::vector<Weighed>& weighed) {
    const auto first = std::min_element(weighed.begin(), weighed.end(), comesBefore);
    const qsizetype at = indexOf(QStringLiteral("WindowsLatin1"));
    if (first == weighed.end() || at == candidates_.size() ||
        first->candidate == &candidates_[at] ||
        DetectedCharsets::otherLatinPages(first->candidate->name).isEmpty() || !westernLeads())
        return std::nullopt;
    const auto& reading = readingOf(candidates_[at].name);
    if (!reading || !TextMess::hasFewLettersBeyondAscii(reading->score) ||
        defectsOf(*reading) > first->standing.defects ||
        !fewLettersApart(first->reading->text, reading->text, reading->score.letters))
        return std::nullopt;
    Standing before = first->standing;
    before.ownStanding = false;
    return Weighed{before, &candidates_[at], &*reading};
}

std::vector<Weighed> Weighing::weighedReadings() {
    std::vector<Weighed> weighed;
    for (qsizetype i = 0; i < candidates_.size(); ++i) {
        const Candidate& candidate = candidates_[i];
        const auto& reading = readingOf(candidate.name);
        if (!reading) continue;
        if (first_ == nullptr) {
            first_ = &*reading;
            firstAnswer_ = &candidate;
        }
        if (setAside(candidate, *reading)) continue;
        if (const auto standing = standingOf(candidate, *reading, i))
            weighed.push_back(Weighed{*standing, &candidate, &*reading});
    }
    return weighed;
}

std::optional<QString> Weighing::choice() {
    std::vector<Weighed> weighed = weighedReadings();
    if (const auto western = westernBefore(weighed)) weighed.push_back(*western);
    const auto best = std::min_element(weighed.begin(), weighed.end(), comesBefore);
    if (best == weighed.end()) return std::nullopt;
    return best->candidate->name;
}

}  // namespace

std::optional<QString> DetectedCharsets::catalogueNameForBytes(const QByteArray& bytes) {
    if (const auto form = markedForm(bytes); form && decodedStart(bytes, *form)) return form;
    return Weighing(bytes, candidatesFor(bytes)).choice();
}
