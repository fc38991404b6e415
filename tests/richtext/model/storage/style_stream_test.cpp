/*
 * Checks that collections of text, paragraph and list styles survive being written to bytes and
 * read back, and that the reader copes with unfamiliar or broken bytes. The round trip fills one
 * style of each kind, writes the collections, reads them into a second sheet, compares the styles
 * and writes that sheet again to compare bytes. The other tests assemble collections by hand from
 * small byte helpers, which spell out the layout: a collection mark, an item mark, named and typed
 * properties, closing zero bytes. Each read takes a context, whose callbacks can count unknown
 * properties and supply image lists.
 */
#include "platform/image_list.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/storage/style_stream.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <gtest/gtest.h>

namespace {

// The six colours all differ, so two of them changing places between writing and reading would
// leave the styles unequal.
void FillTextStyle(TFontInfo& s)
{
    s.SetStyleName("Заголовок \"1\"");
    s.SetBaseStyleNo(3);
    s.SetStandard(false);
    s.SetStyleTemplateId(77);
    s.BiDiMode = dvbdRightToLeft;
    s.Jump = true;
    s.JumpCursor = -21;
    s.FontName = "Times New Roman";
    s.Size = 17;
    s.Color = 0x102030;
    s.BackColor = 0x405060;
    s.HoverColor = 0x708090;
    s.HoverBackColor = 0x0A0B0C;
    s.UnderlineColor = 0x0D0E0F;
    s.HoverUnderlineColor = clNone - 1;
    s.UnderlineType = dvutThickDashDotDotted;
    s.HoverEffects = {dvheUnderline};
    s.Style = {TFontStyle::fsBold, TFontStyle::fsStrikeOut};
    s.StyleEx = {dvfsOverline, dvfsAllCaps};
    s.VShift = -40;
    s.Charset = 204;
    s.Protection = {dvprStyleProtect, dvprDVFInsertProtect, dvprStickToBottom};
    s.Options = {dvteoRTFCode};
    s.CharScale = 150;
    s.CharSpacing = 2;
    s.SubSuperScriptType = dvsssSubscript;
    s.Unicode = false;
    s.NextStyleNo = 4;
    s.ModifiedProperties = {dvfiSize, dvfiCustom};
}

void FillParaStyle(TParaInfo& s)
{
    s.SetStyleName("Абзац");
    s.SetBaseStyleNo(1);
    s.SetStandard(false);
    s.SetStyleTemplateId(5);
    s.FirstIndent = -12;
    s.LeftIndent = 24;
    s.RightIndent = 6;
    s.SpaceBefore = 3;
    s.SpaceAfter = 9;
    s.LineSpacing = 240;
    s.LineSpacingType = dvlsLineHeightExact;
    s.Alignment = dvaJustify;
    s.Border.Color = 0x00FF00;
    s.Border.Style = dvbThickOutside;
    s.Border.Width = 3;
    s.Border.InternalWidth = 2;
    s.Border.VisibleBorders.SetValues(true, false, true, false);
    s.Border.BorderOffsets.Left = 1;
    s.Border.BorderOffsets.Top = 2;
    s.Border.BorderOffsets.Right = 3;
    s.Border.BorderOffsets.Bottom = 4;
    s.Background.Color = 0xABCDEF;
    s.Background.BorderOffsets.SetAll(7);
    s.Options = {dvpaoKeepWithNext, dvpaoWidowOrphanControl, dvpaoReadOnly};
    s.BiDiMode = dvbdLeftToRight;
    // This tab is finished before the second Add, so the reference is not used once the collection
    // has grown.
    TDVTabInfo& tab = s.Tabs.Add();
    tab.SetPosition(100);
    tab.Align = dvtaRight;
    tab.Leader = "·";
    // Position 40 comes after 100, so the tabs are added out of ascending order.
    s.Tabs.Add().SetPosition(40);
    s.NextParaNo = 2;
    s.DefStyleNo = 1;
    s.SetModifiedProperties({dvpiFirstIndent, dvpiBorder_Vis_Bottom, dvpiKeepWithNext, dvpiBiDiMode});
}

void FillListStyle(TDVListInfo& s, TImageList& Images)
{
    s.SetStyleName("Список");
    s.SetStandard(false);
    s.OneLevelPreview = true;
    s.SetListID(123456);
    TDVListLevel& numbered = s.Levels.Add();
    numbered.ListType = dvlstUpperRoman;
    numbered.FormatString = "%0:s.";
    // The surrogate pair is written as two hex units because a universal character name cannot
    // name a surrogate. D83D DE00 is the single character U+1F600, so the format string must keep
    // both halves.
    numbered.FormatStringW = QString::fromUtf16(u"\xD83D\xDE00 %0:s");
    numbered.LeftIndent = 30;
    numbered.FirstIndent = -15;
    numbered.MarkerIndent = 5;
    numbered.MarkerAlignment = dvmaCenter;
    numbered.Options = {dvloLegalStyleNumbering};
    numbered.StartFrom = 9;
    // Asking for the font is what gives this level one; the picture level below never asks, and
    // the test expects its FontIfAssigned to be null.
    TDVMarkerFont& font = numbered.Font();
    font.SetName("Courier New");
    font.SetPixelsPerInch(120);
    font.SetHeight(-19);
    font.SetStyle({TFontStyle::fsItalic});
    font.SetStretch(90);
    font.SetColor(clRed);
    font.SetCharset(238);
    font.Pitch = 2;
    TDVListLevel& pictured = s.Levels.Add();
    pictured.ListType = dvlstPicture;
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TDVBitmapGraphic picture(image);
    // The local picture is gone when this function returns, yet the test reads the level's picture
    // later, so this relies on the level keeping a copy.
    pictured.SetPicture(&picture);
    TDVListLevel& imaged = s.Levels.Add();
    imaged.ListType = dvlstImageListCounter;
    // A pointer means nothing in stored bytes: the list's Tag travels instead, and the reader asks
    // the context for the list with that tag.
    imaged.ImageList = &Images;
    imaged.ImageIndex = 2;
}

// The stored form of a property: its name, type and value.
QByteArray Property(const QByteArray& Name, char Type, const QByteArray& Value)
{
    // The leading char makes each plus a concatenation. The name's length has one byte, which
    // limits names to 255 bytes. Property("Size", 2, Int32(31)) gives 04, the four letters, 02,
    // then the four bytes of 31.
    return char(Name.size()) + Name + Type + Value;
}

QByteArray Int32(int v)
{
    // The bytes are in the machine's own order, so 31 is 1F 00 00 00 on a little-endian one.
    // QByteArray copies them, so the parameter's address does not outlive the call.
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

QByteArray StyleUtf16(const QString& s)
{
    const QByteArray raw = DVUWideToRaw(s);
    // The prefix counts bytes, not characters, so a whole UTF-16 string has an even count; the
    // "odd string" case below breaks this with a count of 1.
    return Int32(int(raw.size())) + raw;
}

} // namespace

// Every property of text, paragraph and list styles, levels with their fonts, pictures and image
// lists, tabs, borders and list identities included, reads back exactly.
TEST(StyleStream, EveryStylePropertyRoundTrips)
{
    // Declared before both sheets and therefore destroyed after them, since levels in both end up
    // pointing at it.
    TImageList images(8, 8);
    images.Tag = 31;
    TDVStyle source;
    FillTextStyle(source.TextStyles().Add());
    FillParaStyle(source.ParaStyles().Add());
    FillListStyle(source.ListStyles().Add(), images);

    TDVStyle target;
    TDVStyleStreamContext context;
    int unknown = 0;
    int askedTag = 0;
    // Must stay at zero here: a call would mean the writer stores a name that the reader does not
    // know.
    context.UnknownProperty = [&] { ++unknown; };
    context.ImageListNeeded = [&](int tag) {
        askedTag = tag;
        return &images;
    };
    const QByteArray texts = DVStyleCollectionToBytes(source.TextStyles());
    const QByteArray paras = DVStyleCollectionToBytes(source.ParaStyles());
    const QByteArray lists = DVStyleCollectionToBytes(source.ListStyles());
    EXPECT_EQ(texts.at(0), 14);
    DVStyleCollectionFromBytes(texts, target.TextStyles(), context);
    DVStyleCollectionFromBytes(paras, target.ParaStyles(), context);
    DVStyleCollectionFromBytes(lists, target.ListStyles(), context);
    EXPECT_EQ(unknown, 0);
    EXPECT_EQ(askedTag, 31);

    // Stops the test on a mismatch, because the loop indexes the target by the source's count.
    ASSERT_EQ(target.TextStyles().Count(), source.TextStyles().Count());
    for (int i = 0; i < source.TextStyles().Count(); ++i) {
        const TFontInfo& a = source.TextStyles()[i];
        const TFontInfo& b = target.TextStyles()[i];
        EXPECT_TRUE(b.IsEqual(a, {})) << i;
        EXPECT_EQ(b.StyleName(), a.StyleName());
        EXPECT_EQ(b.Standard(), a.Standard());
        EXPECT_EQ(b.FontName, a.FontName);
        EXPECT_EQ(b.HoverColor, a.HoverColor);
        EXPECT_EQ(b.JumpCursor, a.JumpCursor);
    }
    ASSERT_EQ(target.ParaStyles().Count(), source.ParaStyles().Count());
    for (int i = 0; i < source.ParaStyles().Count(); ++i) {
        const TParaInfo& a = source.ParaStyles()[i];
        const TParaInfo& b = target.ParaStyles()[i];
        EXPECT_TRUE(b.IsEqual(a, {})) << i;
        EXPECT_EQ(b.StyleName(), a.StyleName());
        EXPECT_EQ(b.BaseStyleNo(), a.BaseStyleNo());
        EXPECT_EQ(b.Options, a.Options);
        EXPECT_EQ(b.Tabs.Count(), a.Tabs.Count());
        EXPECT_EQ(b.ModifiedProperties(), a.ModifiedProperties());
    }
    const TDVListInfo& a = source.ListStyles()[0];
    const TDVListInfo& b = target.ListStyles()[0];
    EXPECT_TRUE(b.IsSimpleEqual(a, false, false));
    EXPECT_EQ(b.ListID(), 123456);
    EXPECT_EQ(b.Levels[0].StartFrom, 9);
    // An assertion rather than an expectation, since the lines below dereference this pointer.
    ASSERT_NE(b.Levels[0].FontIfAssigned(), nullptr);
    EXPECT_EQ(b.Levels[0].FontIfAssigned()->PixelsPerInch(), 120);
    EXPECT_EQ(b.Levels[0].FontIfAssigned()->Height(), -19);
    EXPECT_EQ(b.Levels[0].FontIfAssigned()->Stretch(), 90);
    EXPECT_EQ(b.Levels[0].FontIfAssigned()->Pitch, 2);
    EXPECT_EQ(b.Levels[1].FontIfAssigned(), nullptr);
    EXPECT_TRUE(DVGraphicsEqual(b.Levels[1].Picture(), a.Levels[1].Picture()));
    // Compares addresses: the level must refer to the very list that the callback returned, not to
    // an equal one.
    EXPECT_EQ(b.Levels[2].ImageList, &images);

    // Writing the target again covers stored properties that the comparisons above do not name:
    // one lost or altered in reading would change the bytes.
    EXPECT_EQ(DVStyleCollectionToBytes(target.TextStyles()), texts);
    EXPECT_EQ(DVStyleCollectionToBytes(target.ParaStyles()), paras);
    EXPECT_EQ(DVStyleCollectionToBytes(target.ListStyles()), lists);
}

// A property the reader does not know, nested collection or not, is reported and passed over;
// the properties around it are read.
TEST(StyleStream, UnknownPropertiesAreReportedAndSkipped)
{
    const QByteArray nested = QByteArray("\x0E\x01", 2) + Property("Deep", 2, Int32(1)) + QByteArray(2, 0);
    // The unknown properties come first, so StyleName and Size can be found only if skipping
    // consumed exactly the right bytes: four for Mystery, and for Gadgets the whole nested
    // collection up to its own closing zeros.
    const QByteArray bytes = QByteArray("\x0E\x01", 2) + Property("Mystery", 2, Int32(5))
        + Property("Gadgets", 8, nested) + Property("StyleName", 6, StyleUtf16("Найдено")) + Property("Size", 2, Int32(31))
        + QByteArray(2, 0);
    TFontInfos styles;
    int unknown = 0;
    TDVStyleStreamContext context;
    context.UnknownProperty = [&] { ++unknown; };
    DVStyleCollectionFromBytes(bytes, styles, context);
    ASSERT_EQ(styles.Count(), 1);
    EXPECT_EQ(styles[0].StyleName(), "Найдено");
    EXPECT_EQ(styles[0].Size, 31);
    // Mystery and Gadgets count once each; Deep, inside the skipped Gadgets, is not reported
    // separately, or this would be 3.
    EXPECT_EQ(unknown, 2);
}

// Damaged collections are refused: a wrong first byte, cut data, lengths beyond the data, a known
// property of the wrong type, a value outside its enumeration, nesting beyond levels and fonts,
// bytes after the end.
TEST(StyleStream, DamagedCollectionsAreRefused)
{
    const QByteArray item = QByteArray("\x0E\x01", 2);
    // The first zero stands where the next property's name length would be and ends the item; the
    // second stands where the next item mark would be and ends the collection.
    const QByteArray end(2, 0);
    // Each case breaks one rule. "name beyond data" announces 0x20, or 32, bytes of name and
    // supplies 9; "string beyond data" announces 1000 bytes with only the two closing zeros left.
    // "too deep" puts three collections inside the outer one, and is refused although its property
    // names are unknown and would otherwise be skipped. Arrays containing zero bytes need an
    // explicit size, as a plain C string would end at the first zero.
    const struct
    {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a collection", QByteArray("\x0F\x00", 2)},
        {"cut", item},
        {"bad item mark", QByteArray("\x0E\x05\x00\x00", 4)},
        {"name beyond data", item + QByteArray("\x20StyleName", 10)},
        {"string beyond data", item + Property("StyleName", 6, Int32(1000)) + end},
        {"odd string", item + Property("StyleName", 6, Int32(1) + "x") + end},
        {"negative length", item + Property("FontName", 6, Int32(-2)) + end},
        {"unknown type", item + Property("Size", 9, Int32(1)) + end},
        {"wrong type", item + Property("Size", 6, StyleUtf16("10")) + end},
        {"enumeration out of range", item + Property("BiDiMode", 2, Int32(3)) + end},
        {"charset out of range", item + Property("Charset", 2, Int32(300)) + end},
        {"too deep", item + Property("A", 8, item + Property("B", 8, item + Property("C", 8, item + end) + end) + end) + end},
        {"bytes after the end", item + end + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A new collection for each case, so whatever a refused read leaves behind cannot affect
        // the next.
        TFontInfos styles;
        EXPECT_THROW(DVStyleCollectionFromBytes(c.Bytes, styles, {}), EDocViewError);
    }
    // Marker fonts of list levels: a resolution or height far beyond any font.
    const auto level = [&](const QByteArray& font) {
        // Levels inside the outer collection and Font inside Levels make three collections deep,
        // the depth that must still be accepted; "too deep" above has one more.
        return item + Property("Levels", 8, item + Property("Font", 8, item + font + end) + end) + end;
    };
    TDVListInfos lists;
    EXPECT_NO_THROW(DVStyleCollectionFromBytes(level(Property("PixelsPerInch", 2, Int32(300))), lists, {}));
    // Shows that the hand-made layout reaches the font, so the refusals below come from the values
    // and not from the nesting.
    EXPECT_EQ(lists[0].Levels[0].Font().PixelsPerInch(), 300);
    EXPECT_THROW(DVStyleCollectionFromBytes(level(Property("PixelsPerInch", 2, Int32(100000))), lists, {}), EDocViewError);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    // It has no positive counterpart, so negating it to get a size would overflow.
    EXPECT_THROW(DVStyleCollectionFromBytes(level(Property("Height", 2, Int32(-2147483647 - 1))), lists, {}), EDocViewError);
}
