// The style section of document XML: loading modes, value forms, and a style sheet written and read back.
#include "tests/richtext/interchange/xml/doc_xml_fixture.h"

#include "platform/image_list.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_styles.h"
#include "richtext/model/text/ansi_numbers.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/graphics/graphic.h"

namespace {

// Checks how the style section turns into a sheet and how the document's style numbers are
// translated to the sheet's. Some tests read whole documents through the fixture, others call
// XMLReadStyles and XMLWriteStyles directly on a tree, each time with fresh style maps and a
// picture collector tied to the sheet being filled. Most expected numbers rest on the fixture's
// sheet of six text and two paragraph styles, so changing that sheet shifts them. Replacing needs
// at least one font and one paragraph style, which is why nearly every section here carries both,
// even when only one is tested.
class DocXmlStyles : public DocXmlTest
{
};

// A null style element stands for a document without the section. Even slmReplace must then leave
// the sheet alone, and the maps become the identity: 0 to 5 for text and 0 to 1 for paragraphs.
TEST_F(DocXmlStyles, WithoutAStyleSectionEveryModeKeepsTheSheetAndMapsEachNumberToItself)
{
    // A snapshot of the whole sheet, so a change to any style it records is noticed, not just a
    // changed count.
    const QByteArray sheet = SheetText();
    for (TStyleLoadingMode mode : {slmIgnore, slmReplace, slmMerge, slmMap}) {
        SCOPED_TRACE(int(mode));
        TDVXMLStyleMaps maps;
        TDVXMLInvalidPictures pictures(&Sheet);
        XMLReadStyles(nullptr, Sheet, mode, maps, pictures);
        EXPECT_EQ(SheetText(), sheet);
        EXPECT_EQ(maps.Text.Values(), std::vector<std::int32_t>({0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(maps.Para.Values(), std::vector<std::int32_t>({0, 1}));
    }
    // An item refers to the sheet's own style 5.
    Read(DocXml("<utext textstyleno=\"5\">x</utext>"));
    // An assertion, not an expectation, because the next line dereferences item 0.
    ASSERT_EQ(Doc.ItemCount(), 1);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 5);
}

// With two fonts in the section the valid numbers are 0 and 1, so 2 is refused although the sheet
// held six styles before.
TEST_F(DocXmlStyles, ReplacingLeavesExactlyTheDocumentsStylesAndAnUnknownNumberIsRefused)
{
    const QByteArray styles = "<style><font fontname=\"Arial\" /><font bold=\"1\" /><para /></style>";
    const std::string message
        = Refused<EDocViewXMLError>(DocXml("<utext>a</utext><utext textstyleno=\"2\">b</utext>", styles));
    EXPECT_EQ(message, "The document has no style 2 (attribute \"textstyleno\" of element \"utext\")");
    // Still six styles: the refused read must not leave the sheet half replaced, though the
    // section itself was sound and only an item was wrong.
    EXPECT_EQ(Sheet.TextStyles().Count(), 6);

    Read(DocXml("<utext>a</utext><utext textstyleno=\"1\">b</utext>", styles));
    EXPECT_EQ(Sheet.TextStyles().Count(), 2);
    EXPECT_EQ(Sheet.ParaStyles().Count(), 1);
    EXPECT_TRUE(Sheet.TextStyles()[1].Style.Contains(TFontStyle::fsBold));
    // Index 1 is the second text of this read, so it also shows that the refused read left no item
    // behind. Had its first text stayed, this would be a text with style 0.
    EXPECT_EQ(Doc.GetItem(1)->StyleNo, 1);
}

TEST_F(DocXmlStyles, ReplacingWithoutAFontOrAParagraphStyleIsRefused)
{
    // No text could be shown with such a sheet.
    for (const QByteArray& styles :
        {QByteArray("<style><para /></style>"), QByteArray("<style><font /></style>"), QByteArray("<style />")}) {
        SCOPED_TRACE(styles.toStdString());
        const std::string message = Refused<EDocViewXMLError>(DocXml("<utext>a</utext>", styles));
        // Only the element name is looked for, as the three sections lack different things and may
        // be refused in different words.
        EXPECT_NE(message.find("\"style\""), std::string::npos) << message;
    }
    // Merging them adds nothing and is fine.
    TDVXMLReadParams merge;
    // The section that is refused for replacing passes here, because merging keeps the sheet's own
    // fonts.
    merge.StyleLoadingMode = slmMerge;
    Read(DocXml("<break />", "<style><para /></style>"), merge);
    EXPECT_EQ(Sheet.TextStyles().Count(), 6);
}

// Merging translates by content, not by position. The document's font 0 equals the sheet's style 0
// and maps to it, while font 1 matches nothing, is appended as number 6 and raises the count from
// 6 to 7.
TEST_F(DocXmlStyles, MergingReusesEqualStylesAndAppendsOthersMappingHasNothingAdded)
{
    TDVXMLReadParams params;
    // Style 0 of the sheet is "Normal text" with the defaults; the second font is new.
    const QByteArray styles
        = "<style><font name=\"Normal text\" unicode=\"1\" /><font name=\"New\" size=\"31\" unicode=\"1\" />"
          "<para /></style>";
    params.StyleLoadingMode = slmMerge;
    Read(DocXml("<utext>a</utext><utext textstyleno=\"1\">b</utext>", styles), params);
    ASSERT_EQ(Sheet.TextStyles().Count(), 7);
    EXPECT_EQ(Sheet.TextStyles()[6].Size, 31);
    // The default paragraph style equals one already there, so the count stays at 2.
    EXPECT_EQ(Sheet.ParaStyles().Count(), 2);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 0);
    EXPECT_EQ(Doc.GetItem(1)->StyleNo, 6);

    params.StyleLoadingMode = slmMap;
    // Mapping may not add, so a font with no equal goes to a similar style of the sheet. Here the
    // document's number 0 becomes 1.
    Read(DocXml("<utext textstyleno=\"0\">c</utext>",
             "<style><font name=\"Bold blue\" bold=\"1\" color=\"clBlue\" unicode=\"1\" /><para /></style>"),
        params);
    EXPECT_EQ(Sheet.TextStyles().Count(), 7);
    // Item 2, because this read appends to the two texts of the merge above.
    EXPECT_EQ(Doc.GetItem(2)->StyleNo, 1); // "Heading": bold and blue
}

TEST_F(DocXmlStyles, ValueFormsOfFonts)
{
    // Pins down how lenient the reader is. Charset names ignore case and an unknown one gives the
    // default charset. Numbers may be decimal or hexadecimal with $, x or 0x, so $10 is 16 and x11
    // is 17. A size that is no number falls back to 10, and "yes" does not switch bold on. Colours
    // keep red in the lowest byte, so 255 and $000000FF are both clRed.
    const struct
    {
        QByteArray Attributes;
        std::function<bool(const TFontInfo&)> Check;
    } cases[] = {
        {"charset=\"RUSSIAN_CHARSET\"", [](const TFontInfo& f) { return f.Charset == 204; }},
        {"charset=\"russian_charset\"", [](const TFontInfo& f) { return f.Charset == 204; }},
        {"charset=\"KLINGON_CHARSET\"", [](const TFontInfo& f) { return f.Charset == DEFAULT_CHARSET; }},
        {"color=\"$000000FF\"", [](const TFontInfo& f) { return f.Color == clRed; }},
        {"color=\"clRed\" backcolor=\"255\"", [](const TFontInfo& f) { return f.Color == clRed && f.BackColor == clRed; }},
        {"color=\"clBtnFace\"", [](const TFontInfo& f) { return f.Color == clBtnFace; }},
        {"size=\"$10\"", [](const TFontInfo& f) { return f.Size == 16; }},
        {"size=\"x11\"", [](const TFontInfo& f) { return f.Size == 17; }},
        {"size=\"0x12\"", [](const TFontInfo& f) { return f.Size == 18; }},
        {"size=\"large\"", [](const TFontInfo& f) { return f.Size == 10; }},
        {"bold=\"yes\" italic=\"1\"",
            [](const TFontInfo& f) { return !f.Style.Contains(TFontStyle::fsBold) && f.Style.Contains(TFontStyle::fsItalic); }},
        {"bidimode=\"RTL\" subsuperscripttype=\"SUB\"",
            [](const TFontInfo& f) { return f.BiDiMode == dvbdRightToLeft && f.SubSuperScriptType == dvsssNormal; }},
        {"texteditingprotect=\"1\" sticktotop=\"1\"",
            [](const TFontInfo& f) { return f.Protection == TDVProtectOptions{dvprModifyProtect, dvprStickToTop}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Attributes.toStdString());
        TXMLTree tree("UTF-8");
        // The empty paragraph style is there only because replacing is refused without one.
        tree.Parse("<style><font " + c.Attributes + " /><para /></style>");
        TDVStyle sheet;
        TDVXMLStyleMaps maps;
        TDVXMLInvalidPictures pictures(&sheet);
        // Replacing puts the font of the case at index 0, where the check looks for it.
        XMLReadStyles(tree.Items[0], sheet, slmReplace, maps, pictures);
        EXPECT_TRUE(c.Check(sheet.TextStyles()[0]));
    }
}

TEST_F(DocXmlStyles, ColoursAreWrittenByNameWhenTheyHaveOneAndBadOnesAreRefused)
{
    // Three kinds of colour: a plain value that has a name, one that has none, and a system
    // colour. The first is given as a number to show that the name is found from the value.
    Sheet.TextStyles()[0].Color = TColor(0x000000FF);
    Sheet.TextStyles()[1].Color = TColor(0x00123456);
    Sheet.TextStyles()[2].Color = clWindow;
    TXMLTree tree("UTF-8");
    TXMLTag* style = tree.Items.AddTag("style", &tree, &tree);
    XMLWriteStyles(*style, Sheet, false, false);
    // The text styles are written first and in sheet order, so child i of the element is text
    // style i for these three.
    EXPECT_EQ(style->Items[0]->Attr.FindAttrOfName("color")->Value, "clRed");
    // An unnamed colour is written as $ and eight hexadecimal digits, leading zeros kept.
    EXPECT_EQ(style->Items[1]->Attr.FindAttrOfName("color")->Value, "$00123456");
    EXPECT_EQ(style->Items[2]->Attr.FindAttrOfName("color")->Value, "clWindow");

    TDVStyle back;
    TDVXMLStyleMaps maps;
    TDVXMLInvalidPictures pictures(&back);
    // Reads the element just written, straight from the tree in memory.
    XMLReadStyles(style, back, slmReplace, maps, pictures);
    EXPECT_EQ(back.TextStyles()[1].Color, TColor(0x00123456));

    // Unlike an unreadable size, an unknown colour stops the reading. The message has to name the
    // value, the attribute and the element, so that the place can be found in the document.
    const std::string message = Refused<EConvertError>(
        DocXml("<utext>a</utext>", "<style><font color=\"reddish\" /><para /></style>"));
    EXPECT_NE(message.find("reddish"), std::string::npos);
    EXPECT_NE(message.find("\"color\" of element \"font\""), std::string::npos) << message;
}

// Two kinds of refusal: text that is no number raises EConvertError, while a number out of range
// raises EDocViewXMLError. Both name the attribute and the element.
TEST_F(DocXmlStyles, TabPositionsMustBeNumbersAndLengthsSane)
{
    const std::string message = Refused<EConvertError>(
        DocXml("<utext>a</utext>", "<style><font /><para><tab position=\"x\" /></para></style>"));
    EXPECT_NE(message.find("\"position\" of element \"tab\""), std::string::npos) << message;
    // A border two thousand million pixels wide, and the like, are refused by name.
    const struct
    {
        // Named is the part of the message looked for; one case gives the full sentence to fix its
        // wording.
        QByteArray Styles;
        const char* Named;
    } cases[] = {
        {"<font /><para borderstyle=\"triple\" borderwidth=\"2000000000\" />", "\"borderwidth\" of element \"para\""},
        {"<font size=\"-40000\" /><para />", "\"size\" of element \"font\""},
        {"<font size=\"721\" /><para />", "The value 721 is beyond 720 either way (attribute \"size\" of element \"font\")"},
        {"<font /><para><tab position=\"32768\" /></para>", "\"position\" of element \"tab\""},
        {"<font /><para backtopoffset=\"$7FFFFFFF\" />", "\"backtopoffset\" of element \"para\""},
        {"<font /><para /><list><marker leftindent=\"99999\" /></list>", "\"leftindent\" of element \"marker\""},
    };
    // The limits are tested just outside where it matters: 721 against 720 for a font size, 32768
    // against 32767 for a tab position. The hexadecimal $7FFFFFFF, which is 2147483647, shows that
    // the range is checked after the number is decoded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Styles.toStdString());
        const std::string refused = Refused<EDocViewXMLError>(DocXml("<utext>a</utext>", "<style>" + c.Styles + "</style>"));
        EXPECT_NE(refused.find(c.Named), std::string::npos) << refused;
    }
    // The largest values still accepted, one of them negative, so tightening either bound by one
    // makes this read fail.
    Read(DocXml("<utext>a</utext>", "<style><font size=\"720\" /><para leftindent=\"-32767\" /></style>"));
    EXPECT_EQ(Sheet.TextStyles()[0].Size, 720);
}

// A sheet with something of every kind survives writing and reading.
TEST_F(DocXmlStyles, ASheetWrittenAndReadBackIsTheSame)
{
    TFontInfo& font = Sheet.TextStyles().Add();
    font.SetStyleName(QStringLiteral("Все свойства"));
    font.FontName = QStringLiteral("Times New Roman");
    font.Size = 13;
    font.Charset = 204;
    font.BackColor = clYellow;
    font.CharScale = 90;
    font.CharSpacing = -2;
    font.StyleEx = TDVFontStyles{dvfsOverline, dvfsAllCaps};
    font.VShift = 30;
    font.SubSuperScriptType = dvsssSuperScript;
    font.BiDiMode = dvbdLeftToRight;
    font.HoverColor = clRed;
    font.HoverEffects.Include(dvheUnderline);
    font.Jump = true;
    font.NextStyleNo = 2;
    font.Unicode = false;
    font.SetStandard(false);
    font.Options = TDVTextOptions{dvteoRTFCode};
    font.Protection = TDVProtectOptions{dvprStyleProtect, dvprSticking3, dvprParaStartProtect};
    TParaInfo& para = Sheet.ParaStyles().Add();
    para.SetStyleName(QStringLiteral("Рамка"));
    para.Alignment = dvaJustify;
    para.FirstIndent = 20;
    para.LeftIndent = -5;
    para.SpaceAfter = 4;
    para.LineSpacing = 12;
    para.LineSpacingType = dvlsSpaceBetween;
    para.Background.Color = clSilver;
    para.Background.BorderOffsets.Top = 3;
    para.Border.Style = dvbDouble;
    para.Border.Width = 2;
    para.Border.Color = clGreen;
    para.Border.BorderOffsets.Left = 7;
    // Only one side is hidden, so the four flags must be kept apart. One flag for the whole border
    // would not pass.
    para.Border.VisibleBorders.Right = false;
    para.NextParaNo = 0;
    para.Options = TDVParaOptions{dvpaoNoWrap, dvpaoKeepWithNext, dvpaoReadOnly};
    para.BiDiMode = dvbdRightToLeft;
    TDVTabInfo& tab = para.Tabs.Add();
    tab.SetPosition(100);
    tab.Align = dvtaCenter;
    tab.Leader = QStringLiteral(".");
    // Added after the tab at 100 although it lies before it, so the tabs are not given in
    // ascending order.
    para.Tabs.Add().SetPosition(50);
    TDVListInfo& list = Sheet.ListStyles().Add();
    list.SetStyleName(QStringLiteral("Нумерация"));
    TDVListLevel& numbered = list.Levels.Add();
    numbered.ListType = dvlstUpperRoman;
    numbered.FormatString = QStringLiteral("%0:s.");
    numbered.FormatStringW = QStringLiteral("§%0:s");
    numbered.LeftIndent = 24;
    numbered.MarkerAlignment = dvmaRight;
    numbered.Options = TDVListLevelOptions{dvloLegalStyleNumbering};
    numbered.Font().SetName(QStringLiteral("Courier New"));
    numbered.Font().SetSize(11);
    numbered.Font().SetStyle(TFontStyles{TFontStyle::fsBold});
    numbered.Font().SetCharset(204);
    TDVListLevel& picture = list.Levels.Add();
    picture.ListType = dvlstPicture;
    picture.FormatString.clear();
    QImage dot(6, 6, QImage::Format_RGB32);
    dot.fill(Qt::red);
    const TDVBitmapGraphic graphic(dot);
    picture.SetPicture(&graphic);
    // Lives outside the loop below because the level keeps only a pointer to it, and both passes
    // write from it.
    TImageList images(8, 8);
    QImage square(8, 8, QImage::Format_ARGB32);
    square.fill(qRgba(0, 0, 255, 255));
    // One fully transparent pixel in an opaque blue square, so that losing the alpha channel
    // changes the image compared later.
    square.setPixel(0, 0, 0);
    images.Add(square);
    TDVListLevel& imageLevel = list.Levels.Add();
    imageLevel.ListType = dvlstImageList;
    imageLevel.ImageList = &images;
    Sheet.InactiveSelColor = clGray;
    Sheet.InactiveSelTextColor = clWhite;

    for (bool toFiles : {false, true}) {
        SCOPED_TRACE(toFiles);
        TXMLTree tree("UTF-8");
        // Set before writing, since the writer is given only the element and the flag and has to
        // learn from the tree where picture files go.
        tree.BaseFilePath = tmp.Path() + '/';
        TXMLTag* style = tree.Items.AddTag("style", &tree, &tree);
        XMLWriteStyles(*style, Sheet, true, toFiles);
        TDVStyle back;
        TDVXMLStyleMaps maps;
        TDVXMLInvalidPictures pictures(&back);
        XMLReadStyles(style, back, slmReplace, maps, pictures);
        // The counts are asserted first, because the loops below index both sheets by the count of
        // the original.
        ASSERT_EQ(back.TextStyles().Count(), Sheet.TextStyles().Count());
        ASSERT_EQ(back.ParaStyles().Count(), Sheet.ParaStyles().Count());
        ASSERT_EQ(back.ListStyles().Count(), Sheet.ListStyles().Count());
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            EXPECT_TRUE(back.TextStyles()[i].IsSimpleEqual(Sheet.TextStyles()[i], false, false)) << i;
        for (int i = 0; i < Sheet.ParaStyles().Count(); ++i)
            EXPECT_TRUE(back.ParaStyles()[i].IsSimpleEqual(Sheet.ParaStyles()[i], false, false)) << i;
        const TDVListInfo& read = back.ListStyles()[0];
        EXPECT_EQ(read.StyleName(), list.StyleName());
        ASSERT_EQ(read.Levels.Count(), 3);
        // The references numbered and picture were taken before later levels were added, so this
        // relies on the level collection keeping its elements in place as it grows.
        EXPECT_TRUE(read.Levels[0].IsSimpleEqual(numbered));
        EXPECT_TRUE(read.Levels[1].IsSimpleEqual(picture));
        EXPECT_EQ(read.Levels[0].Font().Name(), QStringLiteral("Courier New"));
        // Must hold before the picture is cast and dereferenced. The cast to a bitmap fits because
        // a bitmap was set on this level.
        ASSERT_TRUE(read.Levels[1].HasPicture());
        EXPECT_EQ(static_cast<const TDVBitmapGraphic*>(read.Levels[1].Picture())->Image().pixel(2, 2), qRgb(255, 0, 0));
        ASSERT_TRUE(read.Levels[2].ImageList);
        // Compares the whole image, including the transparent corner pixel.
        EXPECT_EQ(read.Levels[2].ImageList->Image(0), images.Image(0));
        EXPECT_EQ(back.InactiveSelColor, clGray);
        EXPECT_EQ(back.InactiveSelTextColor, clWhite);
        // Written again, the same elements.
        TXMLTree again("UTF-8");
        again.BaseFilePath = tree.BaseFilePath;
        TXMLTag* style2 = again.Items.AddTag("style", &again, &again);
        // Always written inline, even in the pass that saved to files, so that the lines compared
        // do not depend on file names.
        XMLWriteStyles(*style2, back, true, false);
        TXMLTree first("UTF-8");
        TXMLTag* style1 = first.Items.AddTag("style", &first, &first);
        // The original sheet is written anew instead of reusing the element from the start of the
        // pass, which refers to files when toFiles is set.
        XMLWriteStyles(*style1, Sheet, true, false);
        TDVXMLRawByteStringList lines1, lines2;
        style1->GetDocument(lines1, false, true);
        style2->GetDocument(lines2, false, true);
        // Without equal counts the loop would index past the end of the shorter list.
        ASSERT_EQ(lines1.Count(), lines2.Count());
        for (int i = 0; i < lines1.Count(); ++i)
            EXPECT_EQ(lines1[i], lines2[i]);
    }
}

} // namespace
