#pragma once

#include <QList>
#include <QStringList>

// English subtitles whose only letters beyond ASCII are a few names and
// loanwords, as files are laid out for the charset choice and the opening
// tests: the lines with the names, first and last among plain dialogue.
namespace testsupport {

// Lines with names, and the catalogue name of the page they are written in.
struct NamedLines {
    const char* encoding;
    QStringList lines;
};

// The names' lines first, then last, among the plain lines.
inline QList<QStringList> namesFirstAndLast(const QStringList& names, const QStringList& plain) {
    return {names + plain, plain + names};
}

// Western names and loanwords in windows-1252, which detectors take for
// other Latin pages; each is laid out among two plain lines, first and after
// the first of them.
inline QList<QStringList> westernNamesAndLoanwordsLayouts() {
    const QStringList plain = {"Where were you last night?", "I waited for you until midnight."};
    const QList<QStringList> words = {
        {"We met at the station in Königstrasse.", "She flew to Tromsø on Monday.",
         "He lives in São Paulo now.", "You are so naïve sometimes."},
        {"Let's meet at the café on the corner."},
        {"She flew to Tromsø on Monday."},
        {"He has lived in São Paulo for years."},
        {"The bank in Zürich called again."},
        {"Detective Ibáñez is on his way."},
        {"We drove across the Øresund bridge."},
        {"There was a smörgåsbord at the wedding."},
        {"I'll have the crème brûlée, please."},
        {"Don't be so naïve."},
        {"His fiancée is from Malmö."},
        {"We took the night bus from Tiranë to Korçë."},
        {"Let's meet at the café in Zürich.", "Detective Ibáñez took the Øresund bridge."},
        {"We had crème brûlée at a café in Zürich.", "Detective Ibáñez flew to Tromsø.",
         "Then he drove to São Paulo."},
    };
    QList<QStringList> layouts;
    for (const QStringList& lines : words) {
        layouts.append(lines + plain);
        layouts.append(plain.mid(0, 1) + lines);
    }
    return layouts;
}

// An English film's plain dialogue, twelve cues, which a local group's
// subtitles hold beside one cue with names.
inline QStringList plainDialogue() {
    return {"Where were you last night?",
            "I waited for you until midnight.",
            "The train was late again.",
            "Did you bring the papers?",
            "We have to leave before it gets dark.",
            "Nobody told me about the meeting.",
            "Put the money back in the drawer.",
            "I think someone is following us.",
            "Can you hear that noise outside?",
            "Let me drive, you look tired.",
            "They closed the road to the harbour.",
            "Call me when you get there."};
}

// Turkish names in windows-1254, and Lithuanian and Latvian ones in
// windows-1257, which windows-1252 reads with Icelandic letters where
// Icelandic does not write them ("Iþýk", "Ðiauliai", "Meþaparks").
inline QList<NamedLines> turkishOrBalticNames() {
    return {
        {"WindowsLatin5", {"Işık and Kadıköy are here."}},
        {"WindowsLatin5", {"Tell Doğan Yıldız we are late."}},
        {"WindowsLatin5", {"Ask Ayşe Yılmaz about the boat."}},
        {"WindowsLatin5", {"The ferry to Üsküdar leaves at six.", "Ask Ayşe Yıldız."}},
        {"WindowsBalticRim", {"Šiauliai and Klaipėda are here."}},
        {"WindowsBalticRim", {"We walked through Mežaparks with Ilze."}},
    };
}

// Hungarian names in windows-1250 and Latvian and Lithuanian ones in
// windows-1257, which windows-1252 reads with letters where no Western
// language writes them: an "õ" ending a word or before "z" ("Gergõ",
// "gyõzelem"), two different letters of "âçîïòôû" in one word ("Bçrziòa"),
// an "ò" before a vowel ("Kalniòa"), an "ð" after a "k" or before a "t"
// ("Paukðtys", "Raðtikis"), a "ç" before a "j" ("Vçjonis"), an "è" before an
// "a" ("Èakste"), an "ø" ending a word after a vowel ("Lietuviø"),
// a letter read for a Baltic one in a word ending in "ija" ("Mârija",
// "Slovçnija"), an "ë" ending a woman's surname ("Grybauskaitë",
// "Jankauskienë"), an "â" before a "k" ending a word ("vairâk"), an "à"
// before a "j" inside one ("Naujàjà") and an "Î" starting a word before an
// "s" ("Îsais").
// Last, an English lesson for Hungarians, in the shape of a page of a
// detector project's tests.
inline QList<NamedLines> hungarianOrBalticNames() {
    return {
        {"WindowsLatin2", {"Ask Gergő about the keys."}},
        {"WindowsLatin2", {"Tell Enikő and Őze Lajos we are late."}},
        {"WindowsBalticRim", {"Ask Zīle Bērziņa about the keys."}},
        {"WindowsBalticRim", {"Tell Inese Kalniņa we are late."}},
        {"WindowsBalticRim", {"Ask Vytautas Paukštys about the keys."}},
        {"WindowsBalticRim", {"General Raštikis is waiting outside."}},
        {"WindowsBalticRim", {"Raimonds Vējonis flew in this morning."}},
        {"WindowsBalticRim", {"Jānis Čakste signed it in Riga."}},
        {"WindowsBalticRim", {"We stayed at the Lietuvių Namai in Riga."}},
        {"WindowsBalticRim", {"Tell Mārija we are late."}},
        {"WindowsBalticRim", {"Līvija flew in from Austrālija."}},
        {"WindowsBalticRim", {"Inga sent a card from Slovēnija."}},
        {"WindowsBalticRim", {"Ask Dalia Grybauskaitė about it."}},
        {"WindowsBalticRim", {"Tell Ona Jankauskienė we are late."}},
        {"WindowsBalticRim", {"Ilze kept saying \"vairāk\" to the waiter."}},
        {"WindowsBalticRim", {"They sang \"Tą naująją dainą\" twice."}},
        {"WindowsBalticRim", {"Their band was called Īsais Vilnis."}},
        {"WindowsLatin2",
         {"Angol nyelvleckék: the word of the week.", "Victory Day in Moscow: a győzelem napja.",
          "Listen and repeat after the teacher."}},
    };
}

// Names of the other local pages (Latvian, Estonian, Croatian, Romanian,
// Czech, Polish), and Icelandic names in windows-1252, whose "ð" and "þ"
// stand where Icelandic writes them.
inline QList<NamedLines> otherLocalOrIcelandicNames() {
    return {
        {"WindowsBalticRim", {"We drove from Kaunas to Panevėžys."}},
        {"WindowsBalticRim", {"Tell Krišjānis we are late."}},
        {"WindowsBalticRim", {"We sailed from Jūrmala with Ozoliņš."}},
        {"WindowsBalticRim", {"Kristiina Šmigun won in Pärnu."}},
        {"WindowsLatin2", {"Ask Đurđa Kovačević about the keys."}},
        {"WindowsLatin2", {"Ask Bălan about Brăila and Târgu Jiu."}},
        {"WindowsLatin2", {"Ask Dvořák about the car."}},
        {"WindowsLatin2", {"Call Łukasz in Wrocław."}},
        {"WindowsLatin1", {"Ask Guðrún about Þingvellir."}},
        {"WindowsLatin1", {"Þór drove to Reykjavík with Sigurður."}},
    };
}

}  // namespace testsupport
