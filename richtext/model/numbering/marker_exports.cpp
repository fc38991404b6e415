// The DVF record, RTF, HTML and plain-text forms of list markers.
#include "richtext/model/numbering/marker_item.h"

#include "platform/image_list.h"
#include "richtext/model/text/charsets.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/export/rtf_font_table.h"
#include "richtext/model/export/rtf_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArrayList>

#include <algorithm>
#include <climits>

namespace {

// The three level types shown as an image. SaveToHTML and GetLICSSDeclarations send these through
// SaveImageForHTML instead of writing DisplayString.
bool IsImageType(TDVListType Type)
{
    return Type == dvlstPicture || Type == dvlstImageList || Type == dvlstImageListCounter;
}

// The whole name is compared, without regard to case: "WINGDINGS" matches "Wingdings", but
// "Wingdings 2" does not.
bool FontNamed(const TFont& Font, const char* Name)
{
    return Font.Name().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// The code page of a marker font's text: its charset's, or the sheet's default one.
int FontCodePage(const TFont& Font, const TDVStyle* DVStyle)
{
    // A result of 0 counts as "no code page known" and makes room for the sheet's default; without
    // a sheet the 0 itself goes back to the caller.
    const int codePage = DVUCharsetToCodePage(Font.Charset());
    return codePage != 0 || !DVStyle ? codePage : int(DVStyle->DefCodePage);
}

// The 8-bit codes of text in a symbol font: private-use characters U+F0xx stand for their low
// byte, others go through the code page ("?" when it lacks them).
QByteArray SymbolCodes(const QString& Text, int CodePage)
{
    QByteArray codes;
    for (const QChar c : Text) {
        // U+F0B7, for example, gives the byte 0xB7 (183) without asking the code page.
        if (c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF) {
            codes += char(c.unicode() & 0xFF);
            continue;
        }
        const std::optional<QByteArray> bytes = TextToCodePageExact(CodePage, QStringView(&c, 1));
        // A character that converts to several bytes becomes "?" as well, so each UTF-16 unit
        // gives exactly one byte. The Wingdings loop in SaveToHTML relies on that, as it looks up
        // one byte at a time.
        codes += bytes && bytes->size() == 1 ? *bytes : QByteArray("?");
    }
    return codes;
}

// The gap from the marker position to the text: left indent plus first-line indent minus marker indent.
int MarkerGap(const TDVListLevel& LevelInfo)
{
    // Summed in 64 bits, since three int indents can overflow an int, and then clamped back. A
    // left indent of 48, a first-line indent of 0 and a marker indent of 24 give a gap of 24.
    const long long gap = (long long)LevelInfo.LeftIndent + LevelInfo.FirstIndent - LevelInfo.MarkerIndent;
    return int(std::clamp<long long>(gap, INT_MIN, INT_MAX));
}

} // namespace

// Finds a Unicode character for a Wingdings code. Two runs of codes are mapped by subtraction, the
// others through a table of ranges with both ends included. The ranges do not overlap, so their
// order has no effect; a new range has to keep it that way, because the first match wins.
int DVWingdingsToUnicode(int Code)
{
    static const struct
    {
        int First, Last, Unicode;
    } ranges[] = {{40, 40, 9742}, {69, 69, 9756}, {70, 70, 9758}, {74, 74, 9786}, {82, 82, 9788}, {92, 92, 2384},
        {107, 107, 38}, {108, 108, 9679}, {109, 109, 9675}, {161, 163, 9675}, {166, 166, 9675}, {110, 110, 9632},
        {111, 114, 9633}, {120, 122, 9633}, {127, 127, 9633}, {168, 168, 9633}, {253, 255, 9633}, {115, 116, 9830},
        {119, 119, 9830}, {117, 118, 9670}, {158, 158, 183}, {160, 160, 9642}, {167, 167, 9642}, {164, 165, 9678},
        {183, 194, 9678}, {169, 182, 9733}, {213, 213, 9668}, {215, 215, 9668}, {219, 219, 9668}, {223, 223, 9668},
        {231, 231, 9668}, {239, 239, 9668}, {214, 214, 9658}, {216, 216, 9658}, {220, 220, 9658}, {224, 224, 9658},
        {232, 232, 9658}, {240, 240, 9658}, {217, 217, 9650}, {221, 221, 9650}, {225, 225, 9650}, {233, 233, 9650},
        {241, 241, 9650}, {218, 218, 9660}, {222, 222, 9660}, {226, 226, 9660}, {234, 234, 9660}, {242, 242, 9660},
        {249, 250, 9643}};
    // Two runs of codes land on the same characters: 129 - 80 and 140 - 91 both give 49.
    if (Code >= 128 && Code <= 138)
        return Code - 80;
    if (Code >= 139 && Code <= 149)
        return Code - 91;
    for (const auto& r : ranges)
        if (Code >= r.First && Code <= r.Last)
            return r.Unicode;
    // Codes that no range covers show as U+2022, the round bullet, so the marker does not vanish.
    return 8226;
}

// Builds the RTF character keywords for a marker font, leaving out those whose value is unknown or
// the default. The result ends without a delimiter: the caller has to add a space, or the first
// letters or digits of the text would be read as part of the last keyword. SaveRTF does so.
QByteArray DVListLevelFontRTF(
    const TFont& Font, const TDVStyle* DVStyle, const TDVColorList& ColorList, const TDVRTFFontTable* FontTable)
{
    QByteArray out;
    // Without a font table, or for a font that is not in it, no \f is written and the reader keeps
    // its default font.
    const int fontIndex = FontTable ? FontTable->Find(Font.Name(), Font.Charset()) : -1;
    if (fontIndex >= 0)
        out += "\\f" + QByteArray::number(fontIndex);
    const TFontStyles style = Font.Style();
    if (style.Contains(TFontStyle::fsBold))
        out += "\\b";
    if (style.Contains(TFontStyle::fsItalic))
        out += "\\i";
    if (style.Contains(TFontStyle::fsUnderline))
        out += "\\ul";
    if (style.Contains(TFontStyle::fsStrikeOut))
        out += "\\strike";
    // RTF counts font sizes in half-points, so 10 points become \fs20.
    out += "\\fs" + QByteArray::number(Font.Size() * 2);
    const int charset = Font.Charset();
    const bool style0Charset = DVStyle && DVStyle->TextStyles().Count() > 0 && DVStyle->TextStyles()[0].Charset == charset;
    const int language = DVUCharsetToLanguage(charset);
    // The language is left out when the charset is the default one, is that of the first text
    // style, or has no known language.
    if (charset != DEFAULT_CHARSET && !style0Charset && language != 0)
        out += "\\lang" + QByteArray::number(language);
    // \cf names a colour by its index, so the document's colour table has to follow the order of
    // ColorList. The window text colour, or one missing from the list, leaves the reader's default
    // colour.
    const int colorIndex = ColorList.IndexOf(Font.Color());
    if (Font.Color() != clWindowText && colorIndex >= 0)
        out += "\\cf" + QByteArray::number(colorIndex);
    return out;
}

// Writes the list, level, start value and reset flag, parted by single spaces, in the order in
// which ReadDVFHeaderTail takes them. Without a style sheet, list 2, level 1, start 5 and no reset
// give "2 1 5 0". Counter and DisplayString are not part of the record.
QByteArray TDVMarkerItemInfo::SaveDVFHeaderTail(TCustomDVData* DVData) const
{
    const TDVStyle* style = StyleOf(DVData);
    const QByteArray list = style ? DVFListNoToStr(*style, DVData->GetDVFOptions().Contains(dvfoUseStyleNames), ListNo)
                                  : QByteArray::number(ListNo);
    return list + ' ' + QByteArray::number(Level) + ' ' + QByteArray::number(StartFrom) + ' ' + (Reset ? '1' : '0');
}

bool TDVMarkerItemInfo::ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool&)
{
    const TDVStyle* style = StyleOf(DVData);
    // Everything is read into locals first and reaches the fields only after all four values have
    // parsed, so a broken record leaves the marker as it was, although P may have moved on.
    int listNo = -1, level = -1, startFrom = 1, reset = 0;
    bool nameUsed = false;
    const bool listRead = style ? DVFReadListNo(*style, P, listNo, nameUsed, UTF8Strings) : DVFReadInteger(P, listNo);
    if (!listRead || !DVFReadInteger(P, level) || !DVFReadInteger(P, startFrom) || !DVFReadInteger(P, reset))
        return false;
    // The numbers are stored as read. A list number outside the sheet is dealt with later, when
    // GetLevelInfo returns null for it.
    ListNo = listNo;
    Level = level;
    StartFrom = startFrom;
    Reset = reset != 0;
    ListNameUsed = nameUsed;
    return true;
}

// SaveDVF writes this count into the header before the properties themselves, so it has to test
// the same condition as SaveDVFExtraProperties. A property added to one of them must be added to
// the other.
int TDVMarkerItemInfo::GetDVFExtraPropertyCount() const
{
    return TDVRectItemInfo::GetDVFExtraPropertyCount() + (NoHTMLImageSize ? 1 : 0);
}

void TDVMarkerItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    TDVRectItemInfo::SaveDVFExtraProperties(Stream);
    if (NoHTMLImageSize)
        DVFWriteExtraIntProperty(Stream, dvepNoHTMLImageSize, 1);
}

bool TDVMarkerItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int Value)
{
    if (Prop != dvepNoHTMLImageSize)
        return TDVRectItemInfo::SetExtraIntProperty(Prop, Value);
    NoHTMLImageSize = Value != 0;
    return true;
}

bool TDVMarkerItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const
{
    if (Prop != dvepNoHTMLImageSize)
        return TDVRectItemInfo::GetExtraIntProperty(Prop, Value);
    Value = NoHTMLImageSize ? 1 : 0;
    return true;
}

void TDVMarkerItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString&,
    TDVMultiDrawItemPart*, bool)
{
    WriteDVFHeader(Stream, DVData, GetDVFExtraPropertyCount(), ParaNo, false, 0);
    SaveDVFExtraProperties(Stream);
}

// Counts, for each list, the markers that restart its numbering. HasRTFOverride is true only when
// the level was found, which also rules out a negative ListNo before it is used as an index.
void TDVMarkerItemInfo::FillRTFTables(TDVColorList&, TDVIntegerList* ListOverrideCountList, TCustomDVData* DVData)
{
    if (ListOverrideCountList && HasRTFOverride(StyleOf(DVData)) && ListNo < ListOverrideCountList->Count())
        ++ListOverrideCountList->Items(ListNo);
}

// Writes an image level as a bare picture, and other levels as a \listtext group followed by the
// list reference. The group holds the marker as plain text for readers that do not know RTF lists.
void TDVMarkerItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData* DVData, int, double TwipsPerPixel,
    int, TDVColorList& ColorList, TDVIntegerList*, TDVIntegerList* ListOverrideOffsetsList1,
    TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable)
{
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    if (!levelInfo)
        return;
    const TDVRTFOptions options = DVData->GetRTFOptions();
    switch (levelInfo->ListType) {
    case dvlstPicture:
        if (levelInfo->HasPicture())
            DVSaveImageToRTF(Stream, TwipsPerPixel, levelInfo->Picture(), 0, 0, options);
        return;
    case dvlstImageList:
    case dvlstImageListCounter:
        DVSaveImageListImageToRTF(Stream, levelInfo->ImageList, GetImageIndex(*levelInfo), options);
        return;
    default: break;
    }
    const TFont& font = DVLevelFont(*levelInfo);
    // A Unicode bullet keeps its text in the level itself; DisplayString is empty for that type.
    const QString text = levelInfo->ListType == dvlstUnicodeBullet ? levelInfo->FormatStringW : DisplayString;
    int overrideNo = 0;
    // A restarting marker takes the next number of its list and leaves it raised: an entry of 3
    // becomes 4 and \ls4 is written. The markers therefore have to be saved in document order, and
    // each one once per export. Other markers read their list's number from the first list
    // unchanged.
    if (HasRTFOverride(style) && ListOverrideOffsetsList2 && ListNo < ListOverrideOffsetsList2->Count())
        overrideNo = ++ListOverrideOffsetsList2->Items(ListNo);
    else if (ListOverrideOffsetsList1 && ListNo < ListOverrideOffsetsList1->Count())
        overrideNo = ListOverrideOffsetsList1->Get(ListNo);
    // \pard\plain keeps the formatting around the marker out of its text. The group closes before
    // \ls and \ilvl, because these belong to the paragraph and would be lost with the group.
    Stream.write("{\\listtext\\pard\\plain" + DVListLevelFontRTF(font, style, ColorList, FontTable) + " "
        + DVMakeRTFStrW(text, FontCodePage(font, style), options.Contains(dvrtfDuplicateUnicode), false, false)
        + "\\tab}\\ls" + QByteArray::number(overrideNo) + "\\ilvl" + QByteArray::number(GetRTFLevel(style)) + " ");
}

// Returns the address to put into the HTML for an image level. The document's event is asked
// first; if it clears doDefault, its location is final, even an empty one, and no file is saved
// here.
QString TDVMarkerItemInfo::SaveImageForHTML(const TDVListLevel& LevelInfo, TCustomDVData* DVData, int ItemNo,
    const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
    TDVSaveOptions SaveOptions, TDVHTMLBulletList* Bullets) const
{
    QString location;
    bool doDefault = true;
    if (DVData)
        DVData->HTMLSaveImage(DVData, ItemNo, Path, CurrentFileColor, location, doDefault);
    if (!doDefault)
        return location;
    // Without a list from the caller, a temporary one serves this single call, so nothing is
    // carried over to the next marker.
    TDVHTMLBulletList ownBullets;
    TDVHTMLBulletList& bullets = Bullets ? *Bullets : ownBullets;
    if (LevelInfo.ListType == dvlstPicture) {
        if (LevelInfo.HasPicture())
            location = DVSaveBulletImageForHTML(nullptr, 0, LevelInfo.Picture(), bullets, SaveOptions, CurrentFileColor,
                imgSaveNo, imgSavePrefix, Path, DVData);
        return location;
    }
    const int index = GetImageIndex(LevelInfo);
    // A counted image can run past the end of its list: ImageIndex 3 with Counter 3 gives 5, which
    // a list of five images does not have. Nothing is saved then.
    if (LevelInfo.ImageList && index >= 0 && index < LevelInfo.ImageList->Count())
        location = DVSaveBulletImageForHTML(LevelInfo.ImageList, index, nullptr, bullets, SaveOptions, CurrentFileColor,
            imgSaveNo, imgSavePrefix, Path, DVData);
    return location;
}

// Writes the marker as ordinary content, and only when markers are exported as text. Image levels
// give an img tag; the others give their text inside font markup.
void TDVMarkerItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString&,
    const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
    TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets)
{
    if (!SaveOptions.Contains(dvsoMarkersAsText))
        return;
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    if (!levelInfo)
        return;
    const int defCodePage = int(style->DefCodePage);
    // The gap is set as a width only when the marker does not stand left of the text's left
    // indent. GetLICSSDeclarations makes the same comparison to choose its text-indent. With left
    // and marker indents of 24 and a first-line indent of 30 the width is 30px.
    const bool gapApplies = levelInfo->MarkerIndent >= levelInfo->LeftIndent;
    const QByteArray gap = QByteArray::number(MarkerGap(*levelInfo));
    if (IsImageType(levelInfo->ListType)) {
        const QString location = SaveImageForHTML(
            *levelInfo, DVData, ItemNo, Path, imgSavePrefix, imgSaveNo, CurrentFileColor, SaveOptions, Bullets);
        if (location.isEmpty())
            return;
        const bool wrap = UseCSS && levelInfo->ListType != dvlstPicture && gapApplies;
        QByteArray out = wrap ? "<span style=\"width:" + gap + "px\">" : QByteArray();
        // The size attributes are glued between "<img" and "src", so they have to bring the spaces
        // that part them from both.
        out += "<img"
            + DVGetImageSizeHTMLAttrs(SaveOptions, GetImageWidth(style), GetImageHeight(style), NoHTMLImageSize) + "src=\""
            + DVWideToHTMLStr(location, SaveOptions, defCodePage) + "\"" + DVHTMLEmptyTagEnd(SaveOptions) + ">";
        if (wrap)
            out += "</span>";
        Stream.write(out + "\r\n");
        return;
    }
    const TFont& font = DVLevelFont(*levelInfo);
    // The tag helpers are told whether the font is one of the two symbol fonts. Opening and
    // closing tags must be made with the same value, or they would no longer pair up.
    const bool symbolic = FontNamed(font, "Symbol") || FontNamed(font, "Wingdings");
    QByteArray open, close;
    if (UseCSS) {
        open = "<span style=\"" + DVGetMarkerFontCSS(font, true) + (gapApplies ? " width: " + gap + "px;" : QByteArray())
            + "\">";
        close = "</span>";
    } else {
        // Without CSS the marker font is compared with the page font, taken from the first text
        // style, so the sheet needs at least one.
        TCustomDVFontInfo base;
        DVGetHTMLPageFont(style->TextStyles()[0], SaveOptions, base);
        open = DVWideToHTMLStr(DVGetHTMLMarkerFontOpenTags(font, base, !symbolic, SaveOptions), SaveOptions, defCodePage);
        close = DVWideToHTMLStr(DVGetHTMLMarkerFontCloseTags(font, base, !symbolic), SaveOptions, defCodePage);
    }
    QByteArray text;
    if (levelInfo->ListType == dvlstUnicodeBullet) {
        const TDVRawByteString raw = DVUWideToRaw(levelInfo->FormatStringW);
        text = SaveOptions.Contains(dvsoUTF8) ? DVUMakeHTMLText(raw, false) : DVUMakeHTMLTextEntities(raw, false);
    } else if (FontNamed(font, "Wingdings")) {
        // Each code becomes a numeric entity, which does not depend on the encoding of the page:
        // 168 gives "&#9633;". The cast to uchar matters where char is signed, as codes from 128
        // up would turn negative and all end as the fallback bullet.
        for (const char code : SymbolCodes(DisplayString, FontCodePage(font, style)))
            text += "&#" + QByteArray::number(DVWingdingsToUnicode(uchar(code))) + ";";
    } else if (FontNamed(font, "Symbol")) {
        text = DVSymbolTextToHTMLA(SymbolCodes(DisplayString, FontCodePage(font, style)));
    } else {
        text = DVWideToHTMLStr(DVMakeHTMLStrW(DisplayString), SaveOptions, defCodePage);
    }
    Stream.write(open + text + close + "\r\n");
}

// Moves the HTML nesting from one list level to another, where -1 means outside the list. Going
// from 2 to 0 closes levels 2 and 1; going from 0 to 2 opens 1 and 2. Equal levels write nothing.
void TDVMarkerItemInfo::HTMLOpenOrCloseTags(
    QIODevice& Stream, int OldLevelNo, int NewLevelNo, const TDVStyle* DVStyle, bool UseCSS) const
{
    if (!DVStyle || ListNo < 0 || ListNo >= DVStyle->ListStyles().Count())
        return;
    const TDVListLevelCollection& levels = DVStyle->ListStyles()[ListNo].Levels;
    if (levels.Count() == 0)
        return;
    // Levels from a file may be absurdly deep; nesting stops at the deepest level a format text can name.
    constexpr int deepest = 255;
    // Both ends get the same clamp, so opening and closing stay balanced: levels 300 and 400 both
    // count as 255 and need no tags between them.
    OldLevelNo = std::clamp(OldLevelNo, -1, deepest);
    NewLevelNo = std::clamp(NewLevelNo, -1, deepest);
    // Levels deeper than the list defines use its last definition, for opening and closing alike,
    // so the tags match.
    const auto levelAt = [&](int k) -> const TDVListLevel& { return levels[std::min(k, levels.Count() - 1)]; };
    for (int i = OldLevelNo; i > NewLevelNo; --i)
        levelAt(i).HTMLCloseTag(Stream, UseCSS);
    for (int i = OldLevelNo + 1; i <= NewLevelNo; ++i)
        levelAt(i).HTMLOpenTag(Stream, UseCSS);
    if (OldLevelNo != NewLevelNo)
        Stream.write("\r\n");
}

// Writes the list tags needed between the previous marker and this one. Within one list only the
// difference in level is written. Otherwise the previous list is closed completely, by the
// previous marker because the tags come from its own list style, and this list is then opened from
// outside.
void TDVMarkerItemInfo::SaveHTMLSpecial(
    QIODevice& Stream, const TDVMarkerItemInfo* Prev, const TDVStyle* DVStyle, bool UseCSS) const
{
    if (Prev && Prev->ListNo == ListNo) {
        HTMLOpenOrCloseTags(Stream, Prev->Level, Level, DVStyle, UseCSS);
        return;
    }
    if (Prev)
        Prev->HTMLOpenOrCloseTags(Stream, Prev->Level, -1, DVStyle, UseCSS);
    HTMLOpenOrCloseTags(Stream, -1, Level, DVStyle, UseCSS);
}

// The result starts with a space so that it can follow a tag name directly, and is empty when
// there is nothing to declare. For image levels the call runs the image export, with its event,
// just as SaveToHTML does.
QByteArray TDVMarkerItemInfo::GetLICSS(TCustomDVData* DVData, int ItemNo, const QString& Path,
    const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor, TDVSaveOptions SaveOptions,
    TDVHTMLBulletList* Bullets)
{
    const QByteArray declarations = GetLICSSDeclarations(
        DVData, ItemNo, Path, imgSavePrefix, imgSaveNo, CurrentFileColor, SaveOptions, Bullets);
    return declarations.isEmpty() ? QByteArray() : " style=\"" + declarations + "\"";
}

QByteArray TDVMarkerItemInfo::GetLICSSDeclarations(TCustomDVData* DVData, int ItemNo, const QString& Path,
    const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor, TDVSaveOptions SaveOptions,
    TDVHTMLBulletList* Bullets)
{
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    if (!levelInfo)
        return {};
    QByteArrayList parts;
    if (IsImageType(levelInfo->ListType)) {
        const QString location = SaveImageForHTML(
            *levelInfo, DVData, ItemNo, Path, imgSavePrefix, imgSaveNo, CurrentFileColor, SaveOptions, Bullets);
        if (!location.isEmpty())
            parts << "list-style-image: url('" + DVWideToHTMLStr(location, SaveOptions, int(style->DefCodePage)) + "')";
    }
    const TParaInfo& para = style->ParaStyles()[ParaNo];
    // The paragraph style's own left indent is set to 0, so that it does not add to the
    // indentation of the list.
    if (para.LeftIndent != 0)
        parts << "margin-left: 0";
    // A marker indent of 40 with a left indent of 24 gives 16; with a marker indent of 0 the
    // level's first-line indent is used. The subtraction is done in 64 bits so that extreme
    // indents cannot overflow.
    const long long indent = levelInfo->MarkerIndent >= levelInfo->LeftIndent
        ? (long long)levelInfo->MarkerIndent - levelInfo->LeftIndent
        : levelInfo->FirstIndent;
    if (indent != para.FirstIndent)
        parts << "text-indent: " + QByteArray::number(indent) + "px";
    return parts.join("; ");
}

// Gives the marker as plain text with a space after it, either as raw Unicode or in the system
// code page. Images become a star, and a marker without a valid level gives nothing.
TDVRawByteString TDVMarkerItemInfo::AsText(
    int, TCustomDVData* DVData, const TDVRawByteString&, const QString&, bool, bool Unicode) const
{
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    if (!levelInfo)
        return {};
    QString text;
    switch (levelInfo->ListType) {
    case dvlstPicture:
    case dvlstImageList:
    case dvlstImageListCounter: text = QStringLiteral("* "); break;
    case dvlstUnicodeBullet: text = levelInfo->FormatStringW + u' '; break;
    default:
        text = DisplayString;
        if (FontNamed(DVLevelFont(*levelInfo), "Symbol")) {
            text = DVUSymbolTextToPlain(text);
            // The stars have to be set before the arrows are spelled out. The three arrow codes
            // lie outside the tested range and survive this loop, and each then turns into two or
            // three characters, which an in-place loop could not do.
            for (QChar& c : text)
                if ((c.unicode() >= 0x00A7 && c.unicode() <= 0x0404) || c.unicode() == 0x0427 || c.unicode() == 0x0430)
                    c = u'*';
            text.replace(QChar(0x042B), QStringLiteral("<=>"));
            text.replace(QChar(0x042C), QStringLiteral("<="));
            text.replace(QChar(0x042E), QStringLiteral("=>"));
        }
        text += u' ';
    }
    if (Unicode)
        return DVUWideToRaw(text);
    // Characters the system code page lacks become "*", not "?".
    QByteArray ansi;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is converted as one character, so a pair the code page lacks gives one
        // star, not two. A high surrogate at the very end is taken alone, which keeps the view
        // inside the text.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::optional<QByteArray> bytes = DVWideToCodePage(CP_ACP, QStringView(text).mid(i, length));
        // A "?" that stands in the text itself is kept; the same result for another character
        // means that it could not be converted.
        ansi += bytes && (*bytes != "?" || text[i] == u'?') ? *bytes : QByteArray("*");
        i += length - 1;
    }
    return ansi;
}
