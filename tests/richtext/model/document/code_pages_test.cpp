/*
 * Asks a document for code pages, locales, delimiters, text direction and paragraph bounds. The
 * fixture gives these tests a sheet whose text style 0 has charset 204 and whose style 1 is
 * Unicode, with an empty document over it. The tests change the sheet first and then query the
 * document, whose answers come from the sheet's current values.
 */
#include "document_fixture.h"

#include "richtext/model/text/unicode_text.h"

namespace {

QImage Dot()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

// Code pages and locales follow the charset of the effective text style; non-text items and
// default charsets take the sheet's default code page.
TEST_F(DocumentTest, CodePagesAndLocalesFollowTheStyleCharset)
{
    Sheet.DefCodePage = 1252;
    Sheet.TextStyles()[1].Charset = DEFAULT_CHARSET;
    // The fixture guarantees two text styles, so a third has to exist before index 2 is touched.
    while (Sheet.TextStyles().Count() < 3)
        Sheet.TextStyles().Add();
    Sheet.TextStyles()[2].Charset = 134;
    EXPECT_EQ(Doc.GetStyleCodePage(0), 1251);
    // Style 1 has the default charset and -3 is not a text style, so both fall back to
    // DefCodePage.
    EXPECT_EQ(Doc.GetStyleCodePage(1), 1252);
    EXPECT_EQ(Doc.GetStyleCodePage(-3), 1252);
    EXPECT_EQ(Doc.GetStyleLocale(0), 1049);
    EXPECT_EQ(Doc.GetStyleLocale(2), 3076);
    EXPECT_EQ(Doc.GetStyleLocale(-1), 1024);
    Doc.AddPictureEx("dot", std::make_unique<TDVBitmapGraphic>(Dot()), 0, dvvaBaseline);
    EXPECT_EQ(Doc.GetItemCodePage(0), 1252);

    // Without a style sheet there is no default to fall back on: the code page is 0 and the locale
    // 1024.
    TDVRootData bare;
    EXPECT_EQ(bare.GetStyleCodePage(0), 0);
    EXPECT_EQ(bare.GetStyleLocale(0), 1024);
}

TEST_F(DocumentTest, DelimitersDirectionAndParagraphRanges)
{
    Doc.Delimiters = " ,";
    const TDVRawByteString wide = DVUWideToRaw(u"а,б"_qs);
    // Positions count UTF-16 units from 1, not bytes, so position 2 is the comma although it lies
    // in the third and fourth byte.
    EXPECT_TRUE(Doc.IsDelimiterAtPos(wide, 2, 1251, TDVItemOptions{dvioUnicode}));
    EXPECT_FALSE(Doc.IsDelimiterAtPos(wide, 1, 1251, TDVItemOptions{dvioUnicode}));
    EXPECT_TRUE(Doc.IsDelimiterAtPos("x y", 2, 1251, {}));
    EXPECT_FALSE(Doc.IsDelimiterA('\xe0', 1251));

    Sheet.ParaStyles()[1].BiDiMode = dvbdRightToLeft;
    Doc.AddNL("zero", 0, 0);
    Doc.AddNL("one", 0, 1);
    Doc.AddNL("two", 0, -1);
    Doc.AddBreak();
    // With this mode off, a paragraph number of 0 or more starts a new line inside the paragraph,
    // which makes "three" part of paragraph 3..5.
    Doc.SetAddParagraphMode(false);
    Doc.AddNL("three", 0, 1);
    Doc.SetAddParagraphMode(true);
    Doc.AddNL("four", 0, -1);
    Doc.AddNL("five", 0, 0);
    // Item 2 was added with -1, yet it answers with the direction of paragraph style 1 from the
    // item it continues.
    EXPECT_EQ(Doc.GetItemBiDiMode(2), dvbdRightToLeft);
    EXPECT_EQ(Doc.GetItemBiDiMode(0), dvbdUnspecified);
    // The document's own direction applies only where the paragraph style leaves it unspecified.
    Doc.BiDiMode = dvbdLeftToRight;
    EXPECT_EQ(Doc.GetItemBiDiMode(0), dvbdLeftToRight);

    // Paragraphs: 0 | 1 2 | 3 (line) 4 5 (a line break and its continuation belong to it) | 6.
    int first = -1, last = -1;
    Doc.ExpandToPara(2, 2, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    Doc.ExpandToPara(5, 5, first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);
    // A section ends at a line break, so it starts at item 4, while the whole paragraph reaches
    // back to 3.
    Doc.ExpandToParaSection(5, 5, first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 5);
    Doc.ExpandToPara(0, 6, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 6);
}
