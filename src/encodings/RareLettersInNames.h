#pragma once

#include <QtGlobal>
#include <array>

#include "encodings/TextChar.h"

// Letters where no language whose alphabet holds them writes them. English
// text takes few names from such languages, and those places are where
// windows-1252 reads the letters of other pages' names; TextMess counts them
// only in text with few letters beyond ASCII
// (TextMess::hasFewLettersBeyondAscii):
// - "ð" or "Ð" starting a word or after an ASCII consonant but "r", "g"
//   and "f", "þ" or "Þ" inside a word, and "Ý", for the Turkish letters of
//   windows-1254 ("Işık" as "Iþýk", "İzmir" as "Ýzmir") and an "š" or "ž"
//   there in windows-1257 ("Ðiauliai", "Jorkðyro", "Meþaparks"). Not
//   "Guðrún", "orð", "sagður" nor "Þór".
// - "õ" ending a word or before "z", for Hungarian's "ő" in windows-1250
//   ("Gergõ", "Elõzetes"). Not "Camões" nor "Tõnis".
// - "ò" before a vowel, and two different letters of "âçîïòôû" in a word
//   (but an "î" starting it), for Latvian's "ā ē ī ļ ņ ō ū" in
//   windows-1257 ("Daïiòa", "Klausîtâjs"). Not "però", "château",
//   "Începând".
// - "ð" before "t", "ç" before "j", "è" before "a" and "ø" ending a word
//   after a vowel, for the Baltic "š", "ē", "č" and "ų" ("Raðtikis",
//   "Vçjonis", "Èakste", "Lietuviø"). Not "Tromsø" nor "conèixer".
// - "â", "î" or "û" in a word ending in "ija" or "ijas", for the Latvian
//   long vowels of names ("Spânija", "Mârija"). Not "château" nor "lukija".
// Like each of TextMess's measures, it takes the text's characters one at a
// time (add) and gives its count at the end (end).
class RareLettersInNames {
  public:
    // Here, for TextMess's one pass over the text to take it in.
    void add(const TextChar& after) {
        judge(after);
        earlierInWord_ = before_.wordPart();
        before_ = middle_;
        middle_ = after;
    }
    qsizetype end();

  private:
    void judge(const TextChar& after);
    bool endsInIja() const;
    bool endsOddPair(const TextChar& after) const;
    bool endsInAitOrIen() const;

    qsizetype count_ = 0;
    // The character judged, the one before it, whether the one before that
    // was part of a word, and the letters of "âçîïòôû" its word holds so
    // far (one bit each).
    TextChar before_, middle_;
    bool earlierInWord_ = false;
    unsigned circumflexed_ = 0;
    // Whether the word so far holds a letter read for a Baltic one.
    bool readForBaltic_ = false;
    // The last four letters of the word so far, the ASCII ones in lower case
    // and any other as 0, for its ending.
    std::array<char32_t, 4> ending_{};
};
