/*
 * Implements list styles: copying, comparing and scoring them, producing HTML and CSS for their
 * levels, and storing them in INI files. A style passes most of this work to its level collection,
 * which goes through the levels in order, so two styles match only when equal levels stand at
 * equal positions. A level owns an optional picture and an optional marker font, and a missing
 * font counts as equal to a default one. The style collection searches for a match first and
 * appends a new style only on request. A list ID is drawn when first asked for, so even a const
 * call can fix a style's identity.
 */
#include "richtext/model/styles/list_info.h"

#include "platform/ini_file.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/styles/style_ini.h"
#include "richtext/model/support/random_ids.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Searched from the top in both directions. If two entries shared a value, the earlier name would
// be written, while both names would still be read.
const std::array<std::pair<TColor, const char*>, 52> ColorNames{{{clBlack, "clBlack"}, {clMaroon, "clMaroon"},
    {clGreen, "clGreen"}, {clOlive, "clOlive"}, {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"},
    {clGray, "clGray"}, {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clNone, "clNone"}, {clDefault, "clDefault"}, {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"}, {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuBar, "clMenuBar"}}};

// Charsets outside this table are still valid; the conversions below write and read them as plain
// decimal numbers.
const std::array<std::pair<int, const char*>, 18> CharsetNames{{{0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"},
    {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"}, {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"}, {134, "GB2312_CHARSET"}, {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"}, {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"}}};

// Indexed directly by ListType in GetDisplayName, so the order and number of words must follow the
// list type enumeration.
constexpr const char* TypeWords[] = {"bullet", "pic", "image-list", "1,2,3", "a,b,c", "A,B,C", "i,ii,iii", "I,II,III",
    "image-list counter", "unicode bullet"};

// Treats a null font and a default font as the same. When just one side is plain, the fonts can
// match only if both exist and IsEqual accepts them, so null against a non-default font is false.
bool FontsMatch(const TDVMarkerFont* A, const TDVMarkerFont* B)
{
    const bool plainA = !A || A->IsDefault(), plainB = !B || B->IsDefault();
    if (plainA && plainB)
        return true;
    return A && B && A->IsEqual(*B);
}

} // namespace

// Gives the constant's name where there is one, otherwise a dollar sign and eight uppercase hex
// digits: 0x123456 becomes "$00123456". DVStringToColor reads both forms back.
QString DVColorToString(TColor Color)
{
    for (const auto& [value, name] : ColorNames)
        if (value == Color)
            return QString::fromLatin1(name);
    return QLatin1Char('$') + QString::number(quint32(Color), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// For example 204 gives "RUSSIAN_CHARSET", while 200, which has no name, gives "200".
QString DVCharsetToString(int Charset)
{
    for (const auto& [value, name] : CharsetNames)
        if (value == Charset)
            return QString::fromLatin1(name);
    return QString::number(Charset);
}

// Accepts a charset name in any case or a decimal number from 0 to 255, with surrounding blanks
// ignored. On failure it returns false and leaves Charset as it was.
bool DVStringToCharset(const QString& Text, int& Charset)
{
    const QString t = Text.trimmed();
    for (const auto& [value, name] : CharsetNames)
        if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            Charset = value;
            return true;
        }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok || v < 0 || v > 255)
        return false;
    Charset = v;
    return true;
}

// Accepts a colour name in any case, hex digits after a dollar sign, or a decimal number. On
// failure Color is left untouched, so callers can preset a fallback.
bool DVStringToColor(const QString& Text, TColor& Color)
{
    const QString t = Text.trimmed();
    for (const auto& [value, name] : ColorNames)
        if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            Color = value;
            return true;
        }
    bool ok = false;
    // Parsed in 64 bits because the accepted range joins signed and unsigned 32-bit values:
    // "$FF000000" is 4278190080, too large for a signed int.
    const qint64 v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL)
        return false;
    // Going through quint32 keeps the bit pattern, so -1 and 4294967295 give the same colour.
    Color = TColor(quint32(v));
    return true;
}

// IsDefault tests for this very name and size, so the two must change together.
TDVMarkerFont::TDVMarkerFont()
{
    SetName(QStringLiteral("Arial"));
    SetSize(8);
}

// Pitch is not looked at, so a font that differs only in pitch still counts as default.
// Comparisons then treat it like no font at all.
bool TDVMarkerFont::IsDefault() const
{
    return Size() == 8 && Color() == clWindowText && Charset() == DEFAULT_CHARSET && Style().Empty()
        && Name().compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
}

// Compares Height where IsDefault looks at Size. The name is compared without regard to case, and
// Pitch takes no part.
bool TDVMarkerFont::IsEqual(const TFont& Font) const
{
    return Height() == Font.Height() && Style() == Font.Style() && Color() == Font.Color()
        && Charset() == Font.Charset() && Name().compare(Font.Name(), Qt::CaseInsensitive) == 0;
}

// Produces six comma-separated fields: name, height, style letters, pitch, colour and charset
// number. Bold italic Arial of height -11 with pitch 0, window text colour and charset 1 gives
// "Arial,-11,BI,0,clWindowText,1". FromIniText relies on this order.
QString TDVMarkerFont::ToIniText() const
{
    QString letters;
    const std::pair<TFontStyle, QChar> styleLetters[] = {{TFontStyle::fsBold, QLatin1Char('B')},
        {TFontStyle::fsItalic, QLatin1Char('I')}, {TFontStyle::fsUnderline, QLatin1Char('U')},
        {TFontStyle::fsStrikeOut, QLatin1Char('S')}};
    for (const auto& [member, letter] : styleLetters)
        if (Style().Contains(member))
            letters += letter;
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(Name())
        .arg(Height())
        .arg(letters)
        .arg(Pitch)
        .arg(DVColorToString(Color()))
        .arg(Charset());
}

// Takes the fields by position and ignores any after the sixth. A field that is missing keeps the
// current value, as does a height, pitch, colour or charset that cannot be read or is out of
// range.
void TDVMarkerFont::FromIniText(const QString& Text)
{
    const QStringList fields = Text.split(QLatin1Char(','));
    // Yields nothing past the end of the list, which lets a shortened text set just its leading
    // fields.
    const auto field = [&](int i) { return i < fields.size() ? std::optional<QString>(fields[i]) : std::nullopt; };
    bool ok = false;
    if (auto f = field(0))
        SetName(f->trimmed());
    if (auto f = field(1)) {
        const int height = f->trimmed().toInt(&ok);
        // Zero is refused, and so is anything from 10000 up or from -10000 down.
        if (ok && height != 0 && height > -10000 && height < 10000)
            SetHeight(height);
    }
    // A present field replaces the whole style, so an empty one clears it. Order and case of the
    // letters do not matter, and unknown letters are ignored.
    if (auto f = field(2)) {
        TFontStyles style;
        const QString upper = f->toUpper();
        style.Set(TFontStyle::fsBold, upper.contains(QLatin1Char('B')));
        style.Set(TFontStyle::fsItalic, upper.contains(QLatin1Char('I')));
        style.Set(TFontStyle::fsUnderline, upper.contains(QLatin1Char('U')));
        style.Set(TFontStyle::fsStrikeOut, upper.contains(QLatin1Char('S')));
        SetStyle(style);
    }
    if (auto f = field(3)) {
        const int pitch = f->trimmed().toInt(&ok);
        if (ok && pitch >= 0 && pitch <= 2)
            Pitch = pitch;
    }
    if (auto f = field(4)) {
        TColor color = clWindowText;
        if (DVStringToColor(*f, color))
            SetColor(color);
    }
    if (auto f = field(5)) {
        const int charset = f->trimmed().toInt(&ok);
        if (ok && charset >= 0 && charset <= 255)
            SetCharset(charset);
    }
}

// The collection is kept as a back pointer for Index and may be null for a level that stands
// alone.
TDVListLevel::TDVListLevel(TDVListLevelCollection* Collection)
    : FCollection(Collection)
{
}

TDVListLevel::~TDVListLevel() = default;

// Stores a clone, so the caller keeps its own graphic. Null or an empty graphic removes the
// picture.
void TDVListLevel::SetPicture(const TDVGraphic* Graphic)
{
    if (!Graphic || Graphic->Empty()) {
        FPicture.reset();
        return;
    }
    FPicture = Graphic->Clone();
    // Set on the clone, which leaves the source graphic unchanged.
    FPicture->Transparent = true;
}

// Creates the font on first use, so merely calling this makes the level own one, and SaveToINI
// then writes a Font key. Code that only wants to know whether a font exists must test FFont.
TDVMarkerFont& TDVListLevel::Font()
{
    if (!FFont)
        FFont = std::make_unique<TDVMarkerFont>();
    return *FFont;
}

void TDVListLevel::SetFont(const TFont* Value)
{
    if (!Value) {
        FFont.reset();
        return;
    }
    Font().Assign(*Value);
}

// Copies the values and gives the level its own picture and font. FCollection is left alone, since
// the level stays where it is.
void TDVListLevel::Assign(const TDVListLevel& Source)
{
    if (&Source == this)
        return;
    ListType = Source.ListType;
    ImageList = Source.ImageList;
    ImageIndex = Source.ImageIndex;
    FormatString = Source.FormatString;
    FormatStringW = Source.FormatStringW;
    LeftIndent = Source.LeftIndent;
    FirstIndent = Source.FirstIndent;
    MarkerIndent = Source.MarkerIndent;
    MarkerAlignment = Source.MarkerAlignment;
    Options = Source.Options;
    StartFrom = Source.StartFrom;
    SetPicture(Source.FPicture.get());
    SetFont(Source.FFont.get());
    // SetFont takes a plain TFont, so the marker font's pitch is copied separately. After SetFont
    // this level has a font exactly when the source has one, which makes the source pointer valid
    // here.
    if (FFont)
        FFont->Pitch = Source.FFont->Pitch;
}

// StartFrom matters only for numbered levels: two bullet levels that start from 1 and 5 can still
// be equal. The types are known to match by then, so asking one side for HasNumbering is enough.
bool TDVListLevel::IsSimpleEqual(const TDVListLevel& Value) const
{
    if (ListType != Value.ListType || (HasNumbering() && StartFrom != Value.StartFrom))
        return false;
    if (ImageList != Value.ImageList || ImageIndex != Value.ImageIndex || FormatString != Value.FormatString
        || FormatStringW != Value.FormatStringW || LeftIndent != Value.LeftIndent || FirstIndent != Value.FirstIndent
        || MarkerIndent != Value.MarkerIndent || MarkerAlignment != Value.MarkerAlignment)
        return false;
    // A missing font and a default one are interchangeable here. Once either side has a
    // non-default font, both must exist and be equal.
    const bool ownFont = FFont && !FFont->IsDefault(), otherFont = Value.FFont && !Value.FFont->IsDefault();
    if ((ownFont || otherFont) && !(FFont && Value.FFont && FFont->IsEqual(*Value.FFont)))
        return false;
    return Options == Value.Options && DVGraphicsEqual(FPicture.get(), Value.FPicture.get());
}

// Scores how close two levels are, up to 6300 for a full match: 5000 for the type, 900 for nine
// plain properties, 200 for FirstIndent and 100 each for font and picture. All but the type add up
// to 1300, so a level of the same type outranks any level of another type. StartFrom counts even
// for levels without numbering, unlike in IsSimpleEqual.
int TDVListLevel::SimilarityValue(const TDVListLevel& Value) const
{
    int score = ListType == Value.ListType ? 5000 : 0;
    const bool equal[] = {StartFrom == Value.StartFrom, ImageList == Value.ImageList, ImageIndex == Value.ImageIndex,
        FormatString == Value.FormatString, FormatStringW == Value.FormatStringW, LeftIndent == Value.LeftIndent,
        MarkerIndent == Value.MarkerIndent, MarkerAlignment == Value.MarkerAlignment, Options == Value.Options};
    for (bool e : equal)
        score += e ? 100 : 0;
    score += FirstIndent == Value.FirstIndent ? 200 : 0;
    score += FontsMatch(FFont.get(), Value.FFont.get()) ? 100 : 0;
    score += DVGraphicsEqual(FPicture.get(), Value.FPicture.get()) ? 100 : 0;
    return score;
}

int TDVListLevel::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

// The numbers are left, marker and first-line indent in that order, so indents of 24, 0 and 10
// show as "24/0/10" after the type word.
QString TDVListLevel::GetDisplayName() const
{
    return QStringLiteral("%1 %2/%3/%4")
        .arg(QString::fromLatin1(TypeWords[ListType]))
        .arg(LeftIndent)
        .arg(MarkerIndent)
        .arg(FirstIndent);
}

// The range test needs the types from dvlstDecimal to dvlstUpperRoman to stay next to each other
// in the enumeration.
bool TDVListLevel::UsesFont() const
{
    return ListType == dvlstBullet || (ListType >= dvlstDecimal && ListType <= dvlstUpperRoman)
        || ListType == dvlstUnicodeBullet;
}

QByteArray TDVListLevel::GetHTMLOpenTagForCSS() const
{
    return HasNumbering() ? "ol" : "ul";
}

// Writes the opening tag, with inline CSS for the indents on request. HTMLCloseTag chooses its tag
// by the same HasNumbering test, so the list type must not change between the two calls.
void TDVListLevel::HTMLOpenTag(QIODevice& Stream, bool UseCSS) const
{
    QByteArray style;
    if (UseCSS) {
        const int index = Index();
        // Margins of nested HTML lists add up, so only the step from the previous level is
        // written: left indents of 24 and 48 give 24px each. The test for a positive index also
        // covers a level without a collection, whose index is -1.
        const int previous = index > 0 ? FCollection->Items(index - 1).LeftIndent : 0;
        QByteArray css;
        // A marker left of the text hangs outside it, and the first line is shifted by
        // FirstIndent. Otherwise the marker flows inside the text and its distance sets the shift:
        // marker 30 and left 24 give 6px.
        if (MarkerIndent < LeftIndent)
            css = "text-indent: " + QByteArray::number(FirstIndent) + "px; margin-left: "
                + QByteArray::number(LeftIndent - previous) + "px; list-style-position: outside;";
        else
            css = "text-indent: " + QByteArray::number(MarkerIndent - LeftIndent) + "px; margin-left: "
                + QByteArray::number(LeftIndent - previous) + "px; list-style-position: inside;";
        style = " style=\"" + css + "\"";
    }
    if (HasNumbering()) {
        QByteArray type;
        switch (ListType) {
        case dvlstLowerAlpha:
            type = " type=\"a\"";
            break;
        case dvlstUpperAlpha:
            type = " type=\"A\"";
            break;
        case dvlstLowerRoman:
            type = " type=\"i\"";
            break;
        case dvlstUpperRoman:
            type = " type=\"I\"";
            break;
        // Other numbered types get no attribute, and HTML then numbers with decimals.
        default:
            break;
        }
        Stream.write("<ol" + type + style + ">");
    } else {
        Stream.write("<ul" + style + ">");
    }
}

void TDVListLevel::HTMLCloseTag(QIODevice& Stream, bool) const
{
    Stream.write(HasNumbering() ? "</ol>" : "</ul>");
}

// Unlike HTMLOpenTag, this uses absolute indents, as no enclosing list adds margins.
QByteArray TDVListLevel::GetIndentCSSForTextVersion() const
{
    const auto n = [](int v) { return QByteArray::number(v); };
    if (MarkerIndent >= LeftIndent)
        return "text-indent: " + n(MarkerIndent - LeftIndent) + "px; margin-left: " + n(LeftIndent) + "px;";
    // The negative text indent pulls the first line back to the marker, while padding and margin
    // together make up LeftIndent. Left 48 and marker 24 give -24px, 24px and 24px.
    return "text-indent: " + n(MarkerIndent - LeftIndent) + "px; padding-left: " + n(LeftIndent - MarkerIndent)
        + "px; margin-left: " + n(MarkerIndent) + "px;";
}

// The defaults passed here match those in LoadFromINI and must stay so. ImageList has no key;
// loading leaves it as it is.
void TDVListLevel::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "ListType"), ListType, dvlstBullet);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "ImageIndex"), ImageIndex, 0);
    Ini.WriteString(Section, DVKey(KeyPattern, "FormatString"), FormatString);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "LeftIndent"), LeftIndent, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "FirstIndent"), FirstIndent, 10);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "MarkerIndent"), MarkerIndent, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "MarkerAlignment"), MarkerAlignment, dvmaLeft);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "StartFrom"), StartFrom, 1);
    // The picture's bytes are stored as hex text, and the class name goes with them because
    // LoadFromINI must create the right kind of graphic before it can read the bytes.
    if (HasPicture()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FPicture->SaveToStream(buffer);
        Ini.WriteString(Section, DVKey(KeyPattern, "GraphicClass"), FPicture->ClassName());
        DVIniWriteLongString(Ini, Section, DVKey(KeyPattern, "Picture"), QString::fromLatin1(DVFBytesToHex(bytes)));
    }
    // Left out when the level has no font, which LoadFromINI reads back as no font.
    if (FFont)
        Ini.WriteString(Section, DVKey(KeyPattern, "Font"), FFont->ToIniText());
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "Continuous"), Options.Contains(dvloContinuous), true);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "LevelReset"), Options.Contains(dvloLevelReset), true);
    // Hex digits are plain ASCII, so the Latin-1 conversion loses nothing whatever characters the
    // format contains.
    if (!FormatStringW.isEmpty())
        Ini.WriteString(Section, DVKey(KeyPattern, "FormatStringW"), QString::fromLatin1(DVFWideToHex(FormatStringW)));
}

// Sets each stored property, using the default where a key is absent. A picture that cannot be
// read costs only the picture; the remaining keys are still loaded.
void TDVListLevel::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    ListType = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "ListType"), dvlstBullet, dvlstUnicodeBullet);
    ImageIndex = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "ImageIndex"), 0);
    FormatString = Ini.ReadString(Section, DVKey(KeyPattern, "FormatString"), QString());
    LeftIndent = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "LeftIndent"), 0);
    FirstIndent = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "FirstIndent"), 10);
    MarkerIndent = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "MarkerIndent"), 0);
    MarkerAlignment = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "MarkerAlignment"), dvmaLeft, dvmaCenter);
    StartFrom = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "StartFrom"), 1);
    // Dropped first, so that no earlier picture remains when the file names no usable graphic
    // class.
    FPicture.reset();
    if (auto graphic = DVCreateGraphic(Ini.ReadString(Section, DVKey(KeyPattern, "GraphicClass"), QString()))) {
        QByteArray bytes = DVFHexToBytes(DVIniReadLongString(Ini, Section, DVKey(KeyPattern, "Picture")).toLatin1());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            graphic->LoadFromStream(buffer);
            SetPicture(graphic.get());
        } catch (const std::exception&) {
            FPicture.reset();
        }
    }
    // An empty or missing text removes the font. Otherwise FromIniText works on the current font,
    // which for levels freshly added by TDVListInfo::LoadFromINI has the constructor's values.
    const QString font = Ini.ReadString(Section, DVKey(KeyPattern, "Font"), QString());
    if (font.isEmpty())
        FFont.reset();
    else
        Font().FromIniText(font);
    Options.Set(dvloContinuous, DVIniReadBool(Ini, Section, DVKey(KeyPattern, "Continuous"), true));
    Options.Set(dvloLevelReset, DVIniReadBool(Ini, Section, DVKey(KeyPattern, "LevelReset"), true));
    FormatStringW = DVFHexToWide(Ini.ReadString(Section, DVKey(KeyPattern, "FormatStringW"), QString()).toLatin1());
}

TDVListLevel& TDVListLevelCollection::Add()
{
    return Insert(Count());
}

// The new level is owned by FItems and receives this collection as its back pointer, which Index
// depends on.
TDVListLevel& TDVListLevelCollection::Insert(int Index)
{
    return FItems.Insert(Index, std::make_unique<TDVListLevel>(this));
}

// Rebuilds the collection with new level objects, so references to its former levels become
// invalid. The self-test is essential, since Clear would otherwise destroy the source before it is
// copied.
void TDVListLevelCollection::Assign(const TDVListLevelCollection& Source)
{
    if (&Source == this)
        return;
    FItems.Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Add().Assign(Source.Items(i));
}

bool TDVListLevelCollection::IsSimpleEqual(const TDVListLevelCollection& Value) const
{
    if (Count() != Value.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i).IsSimpleEqual(Value.Items(i)))
            return false;
    return true;
}

TDVListInfo::TDVListInfo(TCustomDVInfos* Collection)
    : TCustomDVInfo(Collection)
{
    SetStyleName(QStringLiteral("List Style"));
}

// Zero means that no ID has been drawn yet, hence the loop until a nonzero one comes up. The
// result is kept, so later calls return the same ID.
int TDVListInfo::ListID() const
{
    while (FListID == 0)
        FListID = DVRandomId();
    return FListID;
}

// The list ID is taken over only when the owning collection allows it; otherwise this style keeps
// its own identity. Sources of other types go straight to the base class.
void TDVListInfo::Assign(const TCustomDVInfo& Source)
{
    if (const auto* l = dynamic_cast<const TDVListInfo*>(&Source)) {
        Levels.Assign(l->Levels);
        OneLevelPreview = l->OneLevelPreview;
        const auto* infos = dynamic_cast<const TDVListInfos*>(Collection());
        if (infos && infos->DocViewAllowAssignListID)
            FListID = l->ListID();
    }
    TCustomDVInfo::Assign(Source);
}

// Compares levels, preview flag and, unless IgnoreID is set, the list ID; the second parameter has
// no effect. With IgnoreID the ID test is skipped entirely, so no ID is drawn for either style.
// Inherited properties such as the style name are not compared.
bool TDVListInfo::IsSimpleEqual(const TCustomDVInfo& Value, bool, bool IgnoreID) const
{
    const auto* l = dynamic_cast<const TDVListInfo*>(&Value);
    return l && OneLevelPreview == l->OneLevelPreview && Levels.Count() == l->Levels.Count()
        && (IgnoreID || ListID() == l->ListID()) && Levels.IsSimpleEqual(l->Levels);
}

// Demands equal list IDs, unlike the search in FindSuchStyle. The integer list is not used.
bool TDVListInfo::IsSimpleEqualEx(const TCustomDVInfo& Value, const TDVIntegerList&)
{
    return IsSimpleEqual(Value, true, false);
}

// Adds 50 for the same ID, 100 for the same preview flag and the scores of the levels both styles
// have, then takes off 100 for each surplus level. Styles with equal ID and flag, two identical
// levels and one extra level score 150 + 12600 - 100 = 12650. With few common levels the result
// can be negative, below the 0 returned for a style of another type.
int TDVListInfo::SimilarityValue(const TCustomDVInfo& Value) const
{
    const auto* l = dynamic_cast<const TDVListInfo*>(&Value);
    if (!l)
        return 0;
    int score = (ListID() == l->ListID() ? 50 : 0) + (OneLevelPreview == l->OneLevelPreview ? 100 : 0);
    const int common = std::min(Levels.Count(), l->Levels.Count());
    for (int i = 0; i < common; ++i)
        score += Levels[i].SimilarityValue(l->Levels[i]);
    return score - 100 * (std::max(Levels.Count(), l->Levels.Count()) - common);
}

bool TDVListInfo::HasNumbering() const
{
    for (int i = 0; i < Levels.Count(); ++i)
        if (Levels[i].HasNumbering())
            return true;
    return false;
}

// True for a style without levels, where HasNumbering gives false.
bool TDVListInfo::AllNumbered() const
{
    for (int i = 0; i < Levels.Count(); ++i)
        if (!Levels[i].HasNumbering())
            return false;
    return true;
}

bool TDVListInfo::HasVariableWidth() const
{
    for (int i = 0; i < Levels.Count(); ++i)
        if (Levels[i].HasVariableWidth())
            return true;
    return false;
}

void TDVListInfo::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    TCustomDVInfo::SaveToINI(Ini, Section, KeyPattern);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "LevelsCount"), Levels.Count(), 0);
    // Each style keeps its own preview flag and identity.
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "OneLevelPreview"), OneLevelPreview, false);
    // Asking through ListID draws an ID if there is none yet, so the stored value is never zero.
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "ListId"), ListID(), 0);
    // Level keys are built from this style's own prefix, "Lvl" and the level index. LoadFromINI
    // must compose them in the same way to find them.
    const QString owner = DVKey(KeyPattern, QString());
    for (int i = 0; i < Levels.Count(); ++i)
        Levels[i].SaveToINI(Ini, Section, DVStyleKeyPattern(owner + QStringLiteral("Lvl"), i));
}

void TDVListInfo::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    TCustomDVInfo::LoadFromINI(Ini, Section, KeyPattern);
    const int count = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "LevelsCount"), 0);
    // Checked before the levels are cleared, so a bad count leaves them in place, although the
    // inherited part has already been loaded. Zero is valid and gives an empty style.
    if (count < 0 || count > DVMaxStylesInINI)
        throw std::out_of_range("Range check error");
    // Files that kept one shared preview flag and identity for all list styles are read through it.
    const auto own = [&](const char* name) {
        const QString key = DVKey(KeyPattern, name);
        return Ini.ValueExists(Section, key) ? key : QString::fromLatin1(name);
    };
    OneLevelPreview = DVIniReadBool(Ini, Section, own("OneLevelPreview"), false);
    // When neither key exists the ID becomes zero, and the next call to ListID draws a new one.
    FListID = DVIniReadInteger(Ini, Section, own("ListId"), 0);
    Levels.Clear();
    const QString owner = DVKey(KeyPattern, QString());
    for (int i = 0; i < count; ++i)
        Levels.Add().LoadFromINI(Ini, Section, DVStyleKeyPattern(owner + QStringLiteral("Lvl"), i));
}

// An empty factory is replaced by one that creates plain TDVListInfo objects. A supplied factory
// must create that class or a descendant, because Add, Insert and the index operator cast without
// a check.
TDVListInfos::TDVListInfos(TDVStyle* Owner, TItemFactory Factory)
    : TCustomDVInfos(Factory ? std::move(Factory)
                             : TItemFactory([](TCustomDVInfos* c) { return std::make_unique<TDVListInfo>(c); }),
        Owner)
{
}

TDVListInfo& TDVListInfos::Add()
{
    return static_cast<TDVListInfo&>(AddItem());
}

TDVListInfo& TDVListInfos::Insert(int Index)
{
    return static_cast<TDVListInfo&>(InsertItem(Index));
}

TDVListInfo& TDVListInfos::operator[](int Index) const
{
    return static_cast<TDVListInfo&>(Item(Index));
}

// Returns the index of the first style with the same levels and preview flag, whatever its ID or
// name. Without a match it returns -1, or appends a copy and returns the last index.
int TDVListInfos::FindSuchStyle(const TDVListInfo& Style, bool AddIfNotFound)
{
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i].IsSimpleEqual(Style, false, true))
            return i;
    if (!AddIfNotFound)
        return -1;
    TDVListInfo& added = Add();
    added.Assign(Style);
    // Done after Assign, so that nothing copied from the source can override it.
    added.SetStandard(false);
    return Count() - 1;
}

// Compares the levels alone, so the found style may differ in preview flag, name and ID. An
// appended style gets the given name and has OneLevelPreview switched on.
int TDVListInfos::FindStyleWithLevels(
    const TDVListLevelCollection& Levels, const QString& StyleNameForAdding, bool AddIfNotFound)
{
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i].Levels.IsSimpleEqual(Levels))
            return i;
    if (!AddIfNotFound)
        return -1;
    TDVListInfo& added = Add();
    added.SetStandard(false);
    added.SetStyleName(StyleNameForAdding);
    added.OneLevelPreview = true;
    added.Levels.Assign(Levels);
    return Count() - 1;
}

// Carries the incoming ID over unconditionally, whereas Assign does so only when
// DocViewAllowAssignListID is set. Both arguments must be list styles, as the casts are unchecked.
void TDVListInfos::AfterAppendFrom(TCustomDVInfo& Added, const TCustomDVInfo& Incoming)
{
    static_cast<TDVListInfo&>(Added).SetListID(static_cast<const TDVListInfo&>(Incoming).ListID());
}

// One numbered level is enough for a true result.
bool TDVListInfos::TakesTargetOnce(const TCustomDVInfo& Incoming) const
{
    return static_cast<const TDVListInfo&>(Incoming).HasNumbering();
}
