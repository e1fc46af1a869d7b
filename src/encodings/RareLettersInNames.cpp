#include "encodings/RareLettersInNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// The judge runs for every character of every reading: its helpers, these
// and the private ones below, are inline for the compiler to take them in.

// The letters windows-1252 reads for those of windows-1257's Baltic
// alphabets, in lower case.
inline bool isReadForBaltic(char32_t lower) {
    static constexpr std::u32string_view kLetters = U"àáâæçèëìîïòôðþûø";
    return lower >= 0xE0 && lower <= 0xFE && kLetters.find(lower) != std::u32string_view::npos;
}

inline bool isVowel(const TextChar& ch) {
    if (!ch.ascii || !ch.letter) return false;
    const char32_t c = ch.c | 0x20;
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

// The ASCII letter, in either case.
inline bool isAscii(const TextChar& ch, char lower) {
    return ch.ascii && (ch.c | 0x20) == char32_t(lower);
}

// Icelandic writes "ð" after a vowel, "r", "g" or "f" alone ("Guðrún",
// "orð", "sagður", "erfða"), not starting a word.
inline bool isOddBeforeEth(const TextChar& ch) {
    if (!ch.wordPart()) return true;
    const char32_t c = ch.c | 0x20;
    return ch.ascii && !isVowel(ch) && c != 'r' && c != 'g' && c != 'f';
}

inline int circumflexedIndex(char32_t lower) {
    static constexpr char32_t kLetters[] = {0xE2, 0xE7, 0xEE, 0xEF, 0xF2, 0xF4, 0xFB};
    const auto found = std::find(std::begin(kLetters), std::end(kLetters), lower);
    return found == std::end(kLetters) ? -1 : int(found - std::begin(kLetters));
}

}  // namespace

inline bool RareLettersInNames::endsInIja() const {
    return (ending_[1] == 'i' && ending_[2] == 'j' && ending_[3] == 'a') ||
           (ending_[0] == 'i' && ending_[1] == 'j' && ending_[2] == 'a' && ending_[3] == 's');
}

// An ASCII letter after one beyond ASCII: "āk" ending a word, "ąj" inside
// one, "Īs" starting one.
inline bool RareLettersInNames::endsOddPair(const TextChar& after) const {
    switch (before_.latinLower) {
        case 0xE2:
            return isAscii(middle_, 'k') && earlierInWord_ && !after.wordPart();
        case 0xE0:
            return isAscii(middle_, 'j') && earlierInWord_ && after.wordPart();
        case 0xEE:
            return isAscii(middle_, 's') && !earlierInWord_ && after.wordPart();
        default:
            return false;
    }
}

// The three letters before the one beyond ASCII last in the ending.
inline bool RareLettersInNames::endsInAitOrIen() const {
    return (ending_[0] == 'a' && ending_[1] == 'i' && ending_[2] == 't') ||
           (ending_[0] == 'i' && ending_[1] == 'e' && ending_[2] == 'n');
}

// Letters where no language whose alphabet holds them writes them, as
// windows-1252 reads the letters of the Turkish, Baltic and Central European
// pages in the same places. English text borrows few names from those
// languages, and the text's own page reads them as letters of its language.
// Counted apart, and added only where the text has few letters beyond ASCII
// (`TextMess::hasFewLettersBeyondAscii`).
// - "ð" starting a word, after a consonant but "r", "g" and "f" or before
//   "t", "þ" inside a word and "Ý": Icelandic starts no word with "ð", writes
//   "tt" for "ð" before "t" ("góður", "gott") and starts its words with "þ"
//   ("Iþýk" for "Işık", "Ðiauliai" for "Šiauliai", "Jorkðyro" for
//   "Jorkšyro", "Raðtikis" for "Raštikis"; not "Guðrún", "orð" nor "Þór").
// - "õ" ending a word or before "z": Portuguese writes it before "e" alone
//   ("Camões"), Estonian neither at the end nor before "z"; windows-1252 and
//   windows-1257 read Hungarian's "ő" so ("Gergõ", "Elõzetes").
// - "ò" before a vowel: Italian writes it at the end of a word, Catalan
//   before consonants; Latvian's "ņ" reads so ("Daïiòa" for "Daļiņa").
// - Two different letters of "âçîïòôû" in one word (a further one counts
//   again): French and Portuguese words hold one of them, Latvian's "ā",
//   "ē", "ī", "ļ", "ņ", "ō" and "ū" read as those ("Klausîtâjs" for
//   "Klausītājs", "Vçrtîbas"). Not an "î" starting a word: Romanian writes
//   "Î" there and "â" inside ("Începând").
// - "ç" before "j" and "è" before "a": Romance languages write "ç" before
//   "a", "o" and "u" or last, Albanian and Turkish before some consonants,
//   none before "j", and "è" before consonants or last; Latvian's "ē" and
//   the Baltic "č" read so ("Vçjonis", "Èakste").
// - A letter windows-1252 reads for a Baltic one ("àáâæçèëìîïòôðþûø"; not
//   an "î" starting the word) in a word ending in "ija" or "ijas": the
//   Baltic names of countries and people end so ("Spânija" for "Spānija",
//   "Mârija", "Armçnija", "Slovënija"); the Finnish and Estonian words that
//   end so ("lukija") hold "ä" or "ö", and the Romanian ones start with "î"
//   ("îngrija"; a rare "reîngrija" is the one Western word counted).
// - "ë" ending a word after "ait" or "ien": Lithuanian women's surnames end
//   so ("Grybauskaitë" for "Grybauskaitė", "Jankauskienë"); Albanian, which
//   ends many words in "ë", none of these.
// - "ŕ" ending a word: Slovak writes it between consonants alone ("vŕba",
//   "smŕť"); windows-1250 reads the Lithuanian "ą" of accusatives so
//   ("Lietuvŕ" for "Lietuvą").
// - "â" before a "k" ending a word, "à" before a "j" inside one, and "Î"
//   starting a word before an "s": Latvian comparatives end in "āk"
//   ("vairâk", "Augstâk"), Lithuanian definite forms hold "ąj"
//   ("Numatytàjá"), and Latvian words start with "īs" ("Îsais"), where no
//   Western word does (French and Portuguese put "â" and "à" before other
//   letters or last, and Romanian's "îs" is a word of its own).
// - "ø" ending a word after a vowel: Danish and Norwegian end words in "ø"
//   after consonants ("Tromsø", "Ærø"); windows-1257 reads the "ų" of
//   Lithuanian genitives so ("Lietuviø" for "Lietuvių").
void RareLettersInNames::judge(const TextChar& after) {
    if (!middle_.wordPart()) {
        circumflexed_ = 0;
        readForBaltic_ = false;
        ending_ = {};
        return;
    }
    ending_ = {ending_[1], ending_[2], ending_[3], middle_.ascii ? middle_.c | 0x20 : 0};
    const char32_t letter = middle_.latinLower;
    if (letter == 0) {
        // An ASCII letter or none of Latin; only an ASCII one ends "ija".
        if (!after.wordPart() && readForBaltic_ && endsInIja()) ++count_;
        count_ += endsOddPair(after);
        return;
    }
    const bool starts = !before_.wordPart();
    readForBaltic_ = readForBaltic_ || (isReadForBaltic(letter) && !(letter == 0xEE && starts));
    count_ += (letter == 0xF0 && (isOddBeforeEth(before_) || isAscii(after, 't'))) ||
              (letter == 0xFE && !starts) || middle_.c == 0xDD;
    if (letter == 0xF5) count_ += !after.wordPart() || isAscii(after, 'z');
    if (letter == 0xF2) count_ += isVowel(after);
    if (letter == 0xF8) count_ += isVowel(before_) && !after.wordPart();
    if (letter == 0xE7) count_ += isAscii(after, 'j');
    if (letter == 0xE8) count_ += isAscii(after, 'a');
    if (letter == 0xEB) count_ += !after.wordPart() && endsInAitOrIen();
    if (letter == 0x155) count_ += !after.wordPart();
    const int index = circumflexedIndex(letter);
    if (index < 0 || (letter == 0xEE && starts)) return;
    const unsigned bit = 1u << index;
    count_ += circumflexed_ != 0 && (circumflexed_ & bit) == 0;
    circumflexed_ |= bit;
}

qsizetype RareLettersInNames::end() {
    add(TextChar());
    return count_;
}
