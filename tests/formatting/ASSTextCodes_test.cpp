#include "formatting/ASSTextCodes.h"

#include <gtest/gtest.h>

namespace {

const QChar kNbsp(0x00A0);

}  // namespace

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
