/*
 * Holds one ASS subtitle style: its fields, each with a setter and a Changed signal, four colour
 * objects with an RGBA mirror each, and a snapshot dictionary of the values last loaded. Fields
 * are read and written by key through StyleFields, in the order of assOrderedStyleKeys, which both
 * writing a "Style:" line and applying a dictionary follow. Loading a line replaces the snapshot
 * at once, but the fields take the new values later, on the main thread. The reset methods copy
 * snapshot values back into fields. After any apply, the colour objects are rebuilt from the hex
 * strings and the mirrors from the objects; writing a line goes the other way, from the mirrors
 * into the objects.
 */
#include "formatting/SCStyle.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <optional>

#include "formatting/StyleFields.h"
#include "formatting/StyleLineReader.h"
#include "formatting/StyleValueText.h"
#include "platform/MainQueue.h"

// Every assignment notifies, whether or not the value changed.
#define QUILLMAR_STYLE_SETTER(setter, field, Type) \
    void SCStyle::setter(Type value) {             \
        field##_ = value;                          \
        emit field##Changed();                     \
    }

// theState is set and notified like the other fields but is not among the ASS keys, so it is
// neither written nor loaded.
QUILLMAR_STYLE_SETTER(setTheState, theState, bool)
QUILLMAR_STYLE_SETTER(setName, Name, const QString&)
QUILLMAR_STYLE_SETTER(setFontname, Fontname, const QString&)
QUILLMAR_STYLE_SETTER(setFontsize, Fontsize, double)
QUILLMAR_STYLE_SETTER(setPrimaryColour, PrimaryColour, const QString&)
QUILLMAR_STYLE_SETTER(setSecondaryColour, SecondaryColour, const QString&)
QUILLMAR_STYLE_SETTER(setOutlineColour, OutlineColour, const QString&)
QUILLMAR_STYLE_SETTER(setBackColour, BackColour, const QString&)
QUILLMAR_STYLE_SETTER(setBold, Bold, const QString&)
QUILLMAR_STYLE_SETTER(setItalic, Italic, const QString&)
QUILLMAR_STYLE_SETTER(setUnderline, Underline, const QString&)
QUILLMAR_STYLE_SETTER(setStrikeOut, StrikeOut, const QString&)
QUILLMAR_STYLE_SETTER(setScaleX, ScaleX, double)
QUILLMAR_STYLE_SETTER(setScaleY, ScaleY, double)
QUILLMAR_STYLE_SETTER(setSpacing, Spacing, double)
QUILLMAR_STYLE_SETTER(setAngle, Angle, double)
QUILLMAR_STYLE_SETTER(setBorderStyle, BorderStyle, qint64)
QUILLMAR_STYLE_SETTER(setOutline, Outline, double)
QUILLMAR_STYLE_SETTER(setShadow, Shadow, double)
QUILLMAR_STYLE_SETTER(setAlignment, Alignment, const QString&)
QUILLMAR_STYLE_SETTER(setMarginL, MarginL, qint64)
QUILLMAR_STYLE_SETTER(setMarginR, MarginR, qint64)
QUILLMAR_STYLE_SETTER(setMarginV, MarginV, qint64)
QUILLMAR_STYLE_SETTER(setEncoding, Encoding, const QString&)
QUILLMAR_STYLE_SETTER(setPrimaryColorNSColor, primaryColorNSColor, const platform::RGBAColor&)
QUILLMAR_STYLE_SETTER(setSecondaryColorNSColor, secondaryColorNSColor, const platform::RGBAColor&)
QUILLMAR_STYLE_SETTER(setOutlineColorNSColor, outlineColorNSColor, const platform::RGBAColor&)
QUILLMAR_STYLE_SETTER(setBackColorNSColor, backColorNSColor, const platform::RGBAColor&)

#undef QUILLMAR_STYLE_SETTER

SCStyle::SCStyle(QObject* parent)
    : QObject(parent),
      Name_(QStringLiteral("Default")),
      Fontname_(QStringLiteral("Arial")),
      Fontsize_(30),
      PrimaryColour_(QStringLiteral("&H00FFFFFF")),
      SecondaryColour_(QStringLiteral("&H0000FFFF")),
      OutlineColour_(QStringLiteral("&H00000000")),
      BackColour_(QStringLiteral("&H00000000")),
      Bold_(QStringLiteral("-1")),
      Italic_(QStringLiteral("0")),
      Underline_(QStringLiteral("0")),
      StrikeOut_(QStringLiteral("0")),
      ScaleX_(100),
      ScaleY_(100),
      Spacing_(0),
      Angle_(0),
      BorderStyle_(1),
      Outline_(2),
      Shadow_(1),
      Alignment_(QStringLiteral("2")),
      MarginL_(20),
      MarginR_(20),
      MarginV_(20),
      Encoding_(QStringLiteral("0")),
      primaryColorSCSubtitleColor_(new SCSubtitleColor(this)),
      secondaryColorSCSubtitleColor_(new SCSubtitleColor(this)),
      outlineColorSCSubtitleColor_(new SCSubtitleColor(this)),
      backColorSCSubtitleColor_(new SCSubtitleColor(this)) {
    // The snapshot starts as the defaults above, so the reset methods restore these until a line
    // is loaded.
    for (const QString& key : assOrderedStyleKeys())
        assStyleDictionary_.insert(key, valueForKey(key));
    // Must run after the fields are set: each colour object is made from its hex string, such as
    // "&H00FFFFFF" for primary, and then its mirror from the object.
    initializeColorProperties();
    // A style made on a loading thread has its values applied, and is
    // observed, on the main thread; only the creating thread may move it.
    auto* app = QCoreApplication::instance();
    // Only a parentless style is moved, since a QObject with a parent must stay on its parent's
    // thread.
    if (parent == nullptr && app != nullptr && thread() != app->thread())
        moveToThread(app->thread());
}

const QStringList& SCStyle::assOrderedStyleKeys() {
    // The field order of an ASS Style line; the written line, the Format line and applyDictionary
    // all follow it, so a new key must go in its ASS place.
    static const QStringList keys{
        "Name",       "Fontname", "Fontsize", "PrimaryColour", "SecondaryColour", "OutlineColour",
        "BackColour", "Bold",     "Italic",   "Underline",     "StrikeOut",       "ScaleX",
        "ScaleY",     "Spacing",  "Angle",    "BorderStyle",   "Outline",         "Shadow",
        "Alignment",  "MarginL",  "MarginR",  "MarginV",       "Encoding"};
    return keys;
}

QVariant SCStyle::valueForKey(const QString& key) const {
    return StyleFields::value(*this, key);
}

bool SCStyle::setValueForKey(const QString& key, const QVariant& value) {
    return StyleFields::setValue(*this, key, value);
}

// A key whose value comes back invalid is left out of the map rather than stored empty.
QVariantMap SCStyle::dictionaryWithValuesForKeys(const QStringList& keys) const {
    QVariantMap values;
    for (const QString& key : keys) {
        QVariant value = valueForKey(key);
        if (value.isValid()) values.insert(key, value);
    }
    return values;
}

bool SCStyle::setValuesForKeysWithDictionary(const QVariantMap& values) {
    bool all = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        all = setValueForKey(it.key(), it.value()) && all;
    return all;
}

template <typename Change>
void SCStyle::forEachColour(Change change) {
    // Primary, secondary, outline, back: the colour object changes, then the
    // mirror shows it, opaque.
    const struct {
        SCSubtitleColor* object;
        // A reference to the field itself, so the change sees the current hex string.
        const QString& text;
        void (SCStyle::*setMirror)(const platform::RGBAColor&);
    } colours[] = {
        {primaryColorSCSubtitleColor_, PrimaryColour_, &SCStyle::setPrimaryColorNSColor},
        {secondaryColorSCSubtitleColor_, SecondaryColour_, &SCStyle::setSecondaryColorNSColor},
        {outlineColorSCSubtitleColor_, OutlineColour_, &SCStyle::setOutlineColorNSColor},
        {backColorSCSubtitleColor_, BackColour_, &SCStyle::setBackColorNSColor},
    };
    for (const auto& colour : colours) {
        // The mirror is set only after the change, so it shows the object's new colour; each of
        // the four mirrors notifies.
        change(colour.object, colour.text);
        (this->*colour.setMirror)(colour.object->toNSColor());
    }
}

void SCStyle::initializeColorProperties() {
    forEachColour([](SCSubtitleColor* object, const QString& text) {
        object->initializeFromHexString(text);
    });
}

// Outline and shadow are restored here along with the colours, from the snapshot.
void SCStyle::resetStyleColorsToOriginal() {
    forEachColour([](SCSubtitleColor* object, const QString&) { object->resetToOriginal(); });
    // A snapshot entry that is no plain number leaves its field as it is.
    if (const auto n = StyleValueText::numberFromVariant(assStyleDictionary_.value("Outline")))
        setOutline(*n);
    if (const auto n = StyleValueText::numberFromVariant(assStyleDictionary_.value("Shadow")))
        setShadow(*n);
}

// A Fontsize entry that is not a number leaves the size unchanged, while the text fields take
// whatever string their entries convert to, which is empty for a missing entry.
void SCStyle::resetFontsToOriginal() {
    setFontname(assStyleDictionary_.value("Fontname").toString());
    if (const auto n = StyleValueText::numberFromVariant(assStyleDictionary_.value("Fontsize")))
        setFontsize(*n);
    setBold(assStyleDictionary_.value("Bold").toString());
    setItalic(assStyleDictionary_.value("Italic").toString());
    setUnderline(assStyleDictionary_.value("Underline").toString());
}

// The keys are joined with a comma and a space: "Format: Name, Fontname, Fontsize, ...", unlike
// the bare commas of the style line.
QString SCStyle::assStyleFormatString() {
    return QStringLiteral("Format: ") + assOrderedStyleKeys().join(QStringLiteral(", "));
}

// For callers that do not need to know whether commas were replaced.
QString SCStyle::assStyleString() const {
    bool commasReplaced = false;
    return assStyleString(commasReplaced);
}

// The flag is only ever set to true here, never cleared, so the caller must start it as false.
QString SCStyle::assStyleString(bool& commasReplaced) const {
    // Colours come from the mirrors (the colour the editor shows), with the
    // alpha the style was loaded with; numbers in their shortest form.
    const QHash<QString, std::pair<SCSubtitleColor*, platform::RGBAColor>> colours{
        {QStringLiteral("PrimaryColour"), {primaryColorSCSubtitleColor_, primaryColorNSColor_}},
        {QStringLiteral("SecondaryColour"),
         {secondaryColorSCSubtitleColor_, secondaryColorNSColor_}},
        {QStringLiteral("OutlineColour"), {outlineColorSCSubtitleColor_, outlineColorNSColor_}},
        {QStringLiteral("BackColour"), {backColorSCSubtitleColor_, backColorNSColor_}},
    };
    QStringList values;
    values.reserve(assOrderedStyleKeys().size());
    for (const QString& key : assOrderedStyleKeys()) {
        if (const auto colour = colours.constFind(key); colour != colours.constEnd()) {
            // The mirror overwrites the colour object before its hex string is taken, so a colour
            // edited through the mirror reaches the line.
            colour->first->updateFromNSColor(colour->second);
            values.append(colour->first->toHexString());
            continue;
        }
        const QVariant value = valueForKey(key);
        // Any type other than double uses QVariant's own conversion to text.
        QString text = value.metaType().id() == QMetaType::Double
                           ? StyleValueText::shortestDecimal(value.toDouble())
                           : value.toString();
        // A field cannot hold a comma: the line has no escape for one, and
        // every later field would move one place when the line is read.
        if (text.contains(u',')) {
            // A Fontname of "Arial, Bold", for example, is written as "Arial; Bold", which reads
            // back as one field.
            text.replace(u',', u';');
            commasReplaced = true;
        }
        values.append(text);
    }
    // Fields are joined with a bare comma, so the defaults start "Style: Default,Arial,".
    return QStringLiteral("Style: ") + values.join(QLatin1Char(','));
}

// Returns ok as soon as the line is read, before any field changes: the snapshot is replaced at
// once, but the fields change only when the main queue runs the apply.
resultTypes SCStyle::intitializeWithFormatString(const QString& formatString,
                                                 const QString& andStyleString,
                                                 const QString& withStyleHeader) {
    const auto values =
        StyleLineReader::read(formatString, andStyleString, withStyleHeader,
                              [this](const QString& key) { return valueForKey(key); });
    // A line that cannot be read leaves both the snapshot and the fields as they were.
    if (!values) return resultTypes::error;
    assStyleDictionary_ = *values;
    // Observers live on the main thread; the style may be gone by the time
    // the queue gets there. A QPointer is checked on the main thread and
    // cannot keep the style from going on another while the values are
    // applied, so a shared style is held strongly for the apply; one without
    // shared owners is deleted by its owner, on the main thread.
    std::weak_ptr<SCStyle> shared = weak_from_this();
    // A style with shared owners is reached only through `shared`; if those owners are all gone
    // when the task runs, `owned` is null and nothing is applied.
    QPointer<SCStyle> owned(shared.expired() ? this : nullptr);
    // The values are copied into the task, so the apply does not depend on the snapshot still
    // holding them.
    platform::MainQueue::post([shared, owned, values = *values] {
        if (const auto style = shared.lock())
            style->applyDictionary(values);
        else if (owned)
            owned->applyDictionary(values);
    });
    return resultTypes::ok;
}

// Only the keys present are set, in ASS order; a missing key keeps its field.
void SCStyle::applyDictionary(const QVariantMap& values) {
    for (const QString& key : assOrderedStyleKeys())
        if (values.contains(key)) setValueForKey(key, values.value(key));
    // Rebuilds the colour objects and mirrors from the resulting hex strings, which replaces any
    // colour edited only through a mirror.
    initializeColorProperties();
}
