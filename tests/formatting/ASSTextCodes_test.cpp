#include "formatting/ASSTextCodes.h"

#include <gtest/gtest.h>

namespace {

const QChar kNbsp(0x00A0);

}  // namespace

// Only the no-break spaces that stand for a "\h" become plain spaces: one
// typed into the text, and one of a text whose ASS form has no code there,
// stays the user's character.
TEST(ASSTextCodes, HardSpacesBecomePlainSpacesWhereTheASSTextHoldsTheCode) {
    struct Case {
        const char* name;
        QString srt;
        QString ass;
        QString written;
    } cases[] = {
        {"hard space", QString("Chapter") + kNbsp + "2", "Chapter\\h2", "Chapter 2"},
        {"typed", QString("Chapter") + kNbsp + "2", QString("Chapter") + kNbsp + "2",
         QString("Chapter") + kNbsp + "2"},
        {"one of each", QString("a") + kNbsp + "b" + kNbsp + "c", QString("a\\hb") + kNbsp + "c",
         QString("a b") + kNbsp + "c"},
        {"after tags", QString("<i>第二章</i>") + kNbsp + kNbsp + "終わり",
         "{\\i1}第二章{\\i0}\\h\\h終わり", "<i>第二章</i>  終わり"},
        {"edited since", QString("Cap.") + kNbsp + "2" + kNbsp + "bis", "Capítulo\\h2",
         QString("Cap. 2") + kNbsp + "bis"},
        {"in a block", QString("{\\fnA\\h}x") + kNbsp, QString("{\\fnA\\h}x") + kNbsp,
         QString("{\\fnA\\h}x") + kNbsp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ASSTextCodes::withHardSpacesAsSpaces(c.srt, c.ass), c.written);
    }
}

// An edit that rewrites a very long stretch pairs only the ends it left
// alone: the codes there are kept, and the work stays bounded.
TEST(ASSTextCodes, AVeryLongRewrittenStretchPairsOnlyItsEnds) {
    const QString before = "\\h" + QString(3000, 'x') + "\\h" + QString(3000, 'y') + "\\h";
    const QString edited = kNbsp + QString(3000, 'z') + kNbsp + QString(3000, 'w') + QString(kNbsp);
    EXPECT_EQ(ASSTextCodes::withCodesKept(before, edited),
              "\\h" + QString(3000, 'z') + kNbsp + QString(3000, 'w') + "\\h");
}

// A code's character inside an override block of the edit is no code there.
TEST(ASSTextCodes, CodesComeBackOnlyOutsideBlocks) {
    EXPECT_EQ(ASSTextCodes::withCodesKept("a\\hb", QString("{a") + kNbsp + "}b"),
              QString("{a") + kNbsp + "}b");
    EXPECT_EQ(ASSTextCodes::withCodesKept("{\\an8}a\\hb", QString("{\\an8}a") + kNbsp + "c"),
              "{\\an8}a\\hc");
}
