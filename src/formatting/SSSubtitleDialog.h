#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "common/SubtitleTypes.h"
#include "formatting/textFormatting.h"
#include "platform/AttributedText.h"

// The dialog text of one subtitle line in every form the editor needs: as
// loaded, with SRT tags, with ASS override tags, and for display. A value
// type, except that the three display texts are shared references: a copy
// shares them until one of the two is rebuilt.
class SSSubtitleDialog {
  public:
    using DisplayText = std::shared_ptr<platform::AttributedText>;

    SSSubtitleDialog();
    // Always yields a dialog: both syntaxes filled (converted tag for tag
    // when the text holds markup), spelling checked, display text built.
    SSSubtitleDialog(const QString& fromString, subtitleTypes forSubtitleType);
    // A dialog with nothing built and no display texts at all, for a line a
    // reader fills at once: the reader replaces it, or the line is dropped.
    static SSSubtitleDialog unbuilt() { return SSSubtitleDialog(Unbuilt{}); }

    const QString& theText() const { return theText_; }
    std::optional<subtitleTypes> originalSubtitleType() const { return originalSubtitleType_; }
    const QString& originalText() const { return originalText_; }

    DisplayText formattedText() const { return formattedText_; }
    DisplayText formattedTextSelected() const { return formattedTextSelected_; }
    // An empty text (one for every dialog) until the dialog is first greyed.
    DisplayText formattedTextUnselected() const;
    // The display of the SRT form, as the SRT export writes it, for the SRT
    // view: `formattedText` where that shows the SRT form already (its
    // display was built from it, or both forms are one text), else one of
    // its own, built, greyed and switched back with it.
    DisplayText formattedTextSRT() const;

    // Every assignment of a marked-up text re-checks its spelling.
    const QString& plainTextSRT() const { return plainTextSRT_; }
    void setPlainTextSRT(const QString& text);
    const QString& plainTextASS() const { return plainTextASS_; }
    void setPlainTextASS(const QString& text);

    // Whether the text assigned last has no misspelt word.
    bool isSpelledCorrectly() const { return isSpelledCorrectly_; }
    // The same for the SRT form alone, the text the SRT view shows.
    bool isSRTFormSpelledCorrectly() const { return isSRTFormSpelledCorrectly_; }

    // Styles the shared display text in place (copies see it too).
    void addFormatting(textFormatting kind, platform::TextRange toNSRange);
    // The plain light-grey form for a line left out of the output, and back.
    void switchDialogToUnselected();
    void switchDialogToSelected();

    // Rebuilds the other syntax and the display after the text of the given
    // syntax (SRT for srt, ASS for any other) was assigned.
    void updateForNewPlainText(subtitleTypes forSubtitleType);
    // The same for the user's edit of the SRT form, assigned while the ASS
    // form still holds the text it replaces. SRT has no codes for an ASS
    // text's line breaks and hard spaces: the new ASS form takes back the
    // codes ("\n", "\h", "\N") wherever the edit left the characters they
    // stand for, and shows them in the display as the ASS view always has.
    void updateForEditedPlainTextSRT();
    // The text with bold, italic and underline tags of one syntax replaced
    // by the other's; unchanged when it holds no markup of `from`. From ASS
    // to SRT every \b, \i and \u switch (0 or 1) counts, also one among other
    // codes of a block, resets and weights end and begin the tags as they end
    // and begin the style, and the SRT tags written pair up; outside the
    // blocks "\N" and the soft break "\n" become line breaks and "\h" a
    // no-break space, as SRT has no codes for them (ASSTextCodes). This is
    // the one SRT form of an ASS text: the SRT export writes it and the SRT
    // view shows it.
    static QString convertTextFormattingFrom(subtitleTypes from, subtitleTypes to,
                                             const QString& forString);
    // Back to the text as loaded, both syntaxes and display rebuilt.
    void resetToOriginal();
    // Deletes every tag and override block; nothing happens when none is found.
    void removeTextFormatting();

  private:
    struct Unbuilt {};
    explicit SSSubtitleDialog(Unbuilt) {}

    // Both syntaxes from a text in the given one.
    void assignConverted(const QString& text, subtitleTypes type);
    void buildBaseDisplay(const QString& text);
    // A new display of a text in the given syntax, as an update builds it.
    static DisplayText displayOf(const QString& text, subtitleTypes type);
    // Gives the SRT view its display after the display was built from the
    // form of `builtFrom`.
    void followWithSRTDisplay(subtitleTypes builtFrom);
    static void runStylingPass(platform::AttributedText& display, subtitleTypes type);
    static void colourOverrideBlocks(platform::AttributedText& display);
    // Whether the SRT text is the ASS text with each bold, italic and
    // underline tag written as SRT's, and nothing else changed.
    static bool differsOnlyByTagSyntax(QStringView srt, QStringView ass);
    static bool hasSRTMarkup(const QString& text);
    static bool hasASSMarkup(const QString& text);

    QString theText_;
    std::optional<subtitleTypes> originalSubtitleType_;
    QString originalText_;
    DisplayText formattedText_;
    DisplayText formattedTextSelected_;
    DisplayText formattedTextUnselected_;  // none until first greyed
    QString plainTextSRT_;
    QString plainTextASS_;
    bool isSpelledCorrectly_ = true;
    bool isSRTFormSpelledCorrectly_ = true;
    // The SRT form's own display and its grey form: none while the display
    // shows that form.
    DisplayText srtDisplay_;
    DisplayText srtDisplayUnselected_;
};
