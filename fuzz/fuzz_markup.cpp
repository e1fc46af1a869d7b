// Dialog markup: tags and override blocks in SRT and ASS form, converted,
// displayed and removed; a script's text codes through an edit of its SRT
// form and through an export in an encoding without a no-break space.
#include "FuzzSupport.h"
#include "formatting/ASSTextCodes.h"
#include "formatting/SSSubtitleDialog.h"
#include "formatting/textFormatting.h"

namespace {

QString srtFormOf(const QString& ass) {
    return SSSubtitleDialog::convertTextFormattingFrom(subtitleTypes::ass, subtitleTypes::srt, ass);
}

// A script's line edited in the SRT view (one character taken out at `at`, or
// one added at the end): the SRT form stays as typed, the codes taken back
// change nothing of the SRT form the ASS form gives, and only no-break spaces
// become plain spaces for an encoding without them.
void checkEditOfTheSRTForm(const QString& text, uint8_t at) {
    const SSSubtitleDialog loaded(text, subtitleTypes::ass);
    QString edited = loaded.plainTextSRT();
    const qsizetype place = edited.isEmpty() ? 0 : at % (edited.size() + 1);
    if (place < edited.size())
        edited.remove(place, 1);
    else
        edited += u'x';
    SSSubtitleDialog plain = loaded;
    plain.setPlainTextSRT(edited);
    plain.updateForNewPlainText(subtitleTypes::srt);
    SSSubtitleDialog kept = loaded;
    kept.setPlainTextSRT(edited);
    kept.updateForEditedPlainTextSRT();
    if (kept.plainTextSRT() != edited) fuzzsupport::fail("the typed SRT form changed");
    if (srtFormOf(kept.plainTextASS()) != srtFormOf(plain.plainTextASS()))
        fuzzsupport::fail("a code taken back changed the SRT form");
    if (!kept.formattedTextSRT() || !kept.formattedText())
        fuzzsupport::fail("a view has no display");
    const QString written = ASSTextCodes::withHardSpacesAsSpaces(edited, kept.plainTextASS());
    if (written.size() != edited.size()) fuzzsupport::fail("the written text changed length");
    for (qsizetype i = 0; i < written.size(); ++i)
        if (written[i] != edited[i] && (edited[i] != QChar(0x00A0) || written[i] != u' '))
            fuzzsupport::fail("a character other than a no-break space was replaced");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const subtitleTypes type = data[0] % 2 ? subtitleTypes::ass : subtitleTypes::srt;
    const QString text = fuzzsupport::textOf(data + 1, size - 1);
    for (textFormatting kind : {textFormatting::bold, textFormatting::italic,
                                textFormatting::underline, textFormatting::assEffect}) {
        (void)kind.rangesInString(text, type);
        (void)kind.rangesForSpecialCharactersInString(text, type);
    }
    SSSubtitleDialog dialog(text, type);
    dialog.switchDialogToSelected();
    dialog.switchDialogToUnselected();
    dialog.removeTextFormatting();
    dialog.resetToOriginal();
    if (dialog.originalText() != text) fuzzsupport::fail("the original text changed");
    if (type == subtitleTypes::ass) checkEditOfTheSRTForm(text, size > 1 ? data[1] : 0);
    return 0;
}
