/*
 * Specialises the editing view for ASS subtitles. It supplies the ViewASS layout, a style editor
 * bound to the selected row of the styles table, and a pop-up for the selected line's style. The
 * installed font families are listed once at construction and handed to the style editor in
 * layoutDidLoad, which runs inside view() after the base class has found the tables.
 */
#include "editor/SCViewControllerASS.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QSet>
#include <QSignalBlocker>

#include "editor/StyleEditorBinding.h"
#include "editor/SubtitleStylesTableModel.h"
#include "formatting/SCStyle.h"
#include "ui_ViewASS.h"

SCViewControllerASS::SCViewControllerASS(QObject* parent)
    : SCMainViewController(parent),
      availableFontsList_(plainFamilyNames(QFontDatabase::families())) {}

// Example: "Serif [abc]", "Serif [xyz]" and "serif" give the single entry "Serif", the first
// spelling met. A bracket at position 0 is not taken as a suffix, and names that end up empty are
// dropped.
QStringList SCViewControllerASS::plainFamilyNames(const QStringList& databaseFamilies) {
    QStringList plain;
    QSet<QString> seen;
    for (const QString& name : databaseFamilies) {
        QString family = name;
        // The foundry is put after the family as " [foundry]".
        const qsizetype bracket = name.lastIndexOf(QLatin1String(" ["));
        if (bracket > 0 && name.endsWith(u']')) family = name.left(bracket).trimmed();
        // Font matching ignores case, so a family differing only in case is
        // the same family.
        if (!family.isEmpty() && !seen.contains(family.toCaseFolded())) {
            seen.insert(family.toCaseFolded());
            plain.append(family);
        }
    }
    return plain;
}

SCViewControllerASS::~SCViewControllerASS() = default;

void SCViewControllerASS::setUpLayout(QWidget* view) {
    Ui::ViewASS ui;
    ui.setupUi(view);
}

void SCViewControllerASS::layoutDidLoad() {
    // view() returns the widget already being built, so the style editor works on this same view.
    styleEditor_ = std::make_unique<StyleEditorBinding>(view(), availableFontsList_);
    bindLineStylePopUp();
    selectedStyleDidChange();
}

void SCViewControllerASS::selectedStyleDidChange() {
    // The styles model's reset is wired in connectOutlets, before layoutDidLoad makes the editor,
    // so this can run with no editor yet.
    if (!styleEditor_) return;
    const SCStyleList selected = stylesTableController()->selectedObjects();
    styleEditor_->setStyle(selected.isEmpty() ? nullptr : selected.first());
}

void SCViewControllerASS::bindLineStylePopUp() {
    // The style names offered for the selected line, which the pop-up sets.
    auto* popUp = view()->findChild<QComboBox*>(QStringLiteral("lineStylePopUp"));
    if (!popUp) return;
    // Rebuilt whenever the style names change or the dialog text does, and a change of line
    // selection sets the dialog text. The blocker keeps clearing and refilling from emitting the
    // box's signals. A style name not in the list leaves no item current, and the box is enabled
    // only with one line selected.
    const auto show = [this, popUp] {
        const QSignalBlocker blocker(popUp);
        popUp->clear();
        popUp->addItems(subtitleStylesNamesList());
        const SCSubtitleLineList lines = selectedLines();
        popUp->setCurrentIndex(lines.isEmpty() ? -1 : popUp->findText(lines.first()->Style()));
        popUp->setEnabled(lines.size() == 1);
    };
    show();
    connect(this, &SCMainViewController::subtitleStylesNamesListChanged, popUp, show);
    connect(this, &SCMainViewController::dialogTextChanged, popUp, show);
    // Only a user's pick (activated) writes the style, and only to a single selected line.
    connect(popUp, &QComboBox::activated, this, [this, popUp](int index) {
        const SCSubtitleLineList lines = selectedLines();
        if (lines.size() == 1) lines.first()->setStyle(popUp->itemText(index));
    });
}

void SCViewControllerASS::assTestButton(QObject*) {}

void SCViewControllerASS::resetColorsButton(QObject*) {
    const SCStyleList selected = stylesTableController()->selectedObjects();
    if (!selected.isEmpty()) selected.first()->resetStyleColorsToOriginal();
}

void SCViewControllerASS::resetFontButton(QObject*) {
    const SCStyleList selected = stylesTableController()->selectedObjects();
    if (!selected.isEmpty()) selected.first()->resetFontsToOriginal();
}
