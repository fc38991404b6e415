#include "dvf_fixture.h"

#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/storage/style_stream.h"

namespace {

std::unique_ptr<TDVGraphic> SmallBitmap()
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return std::make_unique<TDVBitmapGraphic>(image);
}

} // namespace

// An empty document writes nothing at all, and an empty stream reads as an empty document.
TEST_F(DVFTest, EmptyDocumentIsAnEmptyStream)
{
    Doc.DVFOptions = TDVFOptions::FromBits(0xFFFF);
    TDVBackground background(true);
    TDVLayoutInfo layout;
    EXPECT_EQ(SavedDVF(Doc, false, clRed, &background, &layout), "");
    Other.AddNL("old", 0, 0);
    EXPECT_TRUE(LoadedDVF(Other, ""));
    EXPECT_EQ(Other.ItemCount(), 0);
}

// Text records: consecutive paragraphs of one style share a record; a run that continues the
// line has paragraph -1; Unicode text is hexadecimal in the text form and raw UTF-16 ending in
// U+2029 in the binary form; a checkpoint stands before its item and splits the record.
TEST_F(DVFTest, TextRecordsAreWrittenByteForByte)
{
    Doc.AddNL("Hello", 0, 0);
    Doc.AddNL("World", 0, 0);
    EXPECT_EQ(SavedDVF(Doc), "-8 1 3 1\r\n0 2 0 0 0 0\r\nHello\r\nWorld\r\n");

    Doc.Clear();
    Doc.AddNL("Hi", 1, 1);
    Doc.AddNL("a", 0, -1);
    EXPECT_EQ(SavedDVF(Doc), "-8 1 3 1\r\n1 1 1 8 3 0\r\n48006900\r\n0 1 -1 1 0 0\r\na\r\n");
    Doc.DVFOptions = DVFBinaryForm;
    EXPECT_EQ(SavedDVF(Doc), Bytes("-8 1 3 1\r\n1 1 1 8 0 0\r\nH\0i\0\x29\x20" "0 1 -1 1 0 0\r\na\r\n"));

    Doc.DVFOptions = DVFTextForm;
    Doc.Clear();
    Doc.AddNL("a", 0, 0);
    Doc.AddNamedCheckpointExTag("cp\nname", true, 0);
    Doc.AddNL("b", 0, 0);
    Doc.AddNL("c", 0, 0);
    EXPECT_EQ(SavedDVF(Doc), "-8 1 3 1\r\n0 1 0 0 0 0\r\na\r\n-2 1 0 0 0 0 1 0\r\ncp\x02name\r\n0 2 0 0 0 0\r\nb\r\nc\r\n");
}

// A checkpoint waiting for the next item is written after the last item, also when that item
// is text, and reads back as the pending checkpoint.
TEST_F(DVFTest, PendingCheckpointTravelsAfterTheLastItem)
{
    for (const bool textLast : {true, false}) {
        Doc.Clear();
        if (textLast)
            Doc.AddNL("end", 0, 0);
        else
            Doc.AddBreakEx(1, dvbsLine, clNone);
        Doc.AddNamedCheckpointExTag("after", false, 7);
        const QByteArray saved = SavedDVF(Doc);
        EXPECT_TRUE(saved.endsWith("-2 1 0 0 0 7 0 0\r\nafter\r\n")) << saved.constData();
        ASSERT_TRUE(LoadedDVF(Other, saved));
        ASSERT_TRUE(Other.NotAddedCP);
        EXPECT_EQ(Other.NotAddedCP->Name, "after");
        EXPECT_EQ(Other.NotAddedCP->Tag.IntValue(), 7);
        EXPECT_EQ(Other.CPCount, 1);
    }
}

// Items write their own records: a break its colour, style and width; a picture its name,
// class and data, as hexadecimal text or as a binary block.
TEST_F(DVFTest, ItemRecordsAreWrittenByteForByte)
{
    Doc.AddBreakEx(3, dvbsDashed, clRed);
    EXPECT_EQ(SavedDVF(Doc), "-8 1 3 1\r\n-1 0 0 0 0 0 255 4 3\r\n");

    Doc.Clear();
    Doc.DVFOptions = {dvfoSavePicturesBody};
    Doc.AddPictureEx("pic", SmallBitmap(), 0, dvvaMiddle);
    const QByteArray data = DVGraphicStreamForm(*SmallBitmap());
    EXPECT_EQ(SavedDVF(Doc), "-8 1 3 1\r\n-3 3 0 0 0 0 1\r\npic\r\nTBitmap\r\n" + data.toHex().toUpper() + "\r\n");
    Doc.DVFOptions = {dvfoSavePicturesBody, dvfoSaveBinary};
    EXPECT_EQ(SavedDVF(Doc), "-8 1 3 1\r\n-3 3 0 0 2 0 1\r\npic\r\nTBitmap\r\n" + LE32(int(data.size())) + data);
}

// Document records in their order: background, text, paragraph and list styles, document
// properties, page parameters (always, with no lines when every value is the default), layout;
// the style collections start with the byte 14.
TEST_F(DVFTest, DocumentRecordsAreWrittenInOrder)
{
    Doc.DVFOptions = {dvfoSaveBack, dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSaveDocProperties, dvfoSaveLayout};
    Doc.DocProperties = QStringList({"Author=Я", "two\nlines"});
    Doc.AddNL("a", 0, 0);
    TDVBackground background(false);
    TDVLayoutInfo layout;
    layout.LeftMargin = 1;
    layout.RightMargin = 2;
    layout.TopMargin = 3;
    layout.BottomMargin = 4;
    layout.MinTextWidth = 5;
    layout.MaxTextWidth = 6;
    layout.BiDiMode = dvbdRightToLeft;
    const auto hex = [](const TCustomDVInfos& styles) { return DVStyleCollectionToBytes(styles).toHex().toUpper(); };
    EXPECT_EQ(SavedDVF(Doc, false, clNone, &background, &layout),
        "-8 1 3 1\r\n"
        "-7 0 -1 0 0 0 0 536870911\r\n"
        "-9 2 0 0 0 0 1\r\nDVStyle\r\n" + hex(Sheet.TextStyles()) + "\r\n"
        "-9 2 0 0 0 0 2\r\nDVStyle\r\n" + hex(Sheet.ParaStyles()) + "\r\n"
        "-9 2 0 0 0 0 4\r\nDVStyle\r\n0E00\r\n"
        "-9 2 0 0 0 0 5\r\nAuthor=\xD0\xAF\r\ntwo\x02lines\r\n"
        "-9 0 0 0 0 0 7\r\n"
        "-9 2 0 0 0 0 3\r\n\r\n"
        "000000001900000001000000020000000300000004000000050000000600000002\r\n"
        "0 1 0 0 0 0\r\na\r\n");
    EXPECT_TRUE(hex(Sheet.TextStyles()).startsWith("0E01"));

    // The binary form: blocks with their lengths; a picture background with its class and data.
    Doc.DVFOptions = {dvfoSaveBack, dvfoSaveParaStyles, dvfoSaveLayout, dvfoSaveBinary};
    background.Style = bsTiled;
    background.AssignImage(SmallBitmap());
    const QByteArray picture = DVGraphicStreamForm(*SmallBitmap());
    const QByteArray paras = DVStyleCollectionToBytes(Sheet.ParaStyles());
    layout.FirstParaAborted = 1;
    EXPECT_EQ(SavedDVF(Doc, false, clRed, &background, &layout),
        "-8 1 3 1\r\n"
        "-7 2 0 0 2 0 2 255\r\nTBitmap\r\n" + LE32(int(picture.size())) + picture +
        "-9 2 0 0 2 0 2\r\nDVStyle\r\n" + LE32(int(paras.size())) + paras +
        "-9 2 0 0 2 0 4\r\nDVStyle\r\n" + LE32(2) + QByteArray("\x0E\x00", 2) +
        "-9 2 0 0 2 0 3\r\n\r\n" + LE32(49) + LE32(0) + LE32(41) + LE32(1) + LE32(2) + LE32(3) + LE32(4) + LE32(5)
            + LE32(6) + QByteArray(1, 2) + LE32(1) + LE32(0) + LE32(-1) + LE32(0) +
        "0 1 0 0 0 0\r\na\r\n");
}

// Page parameters write the values that differ from their defaults.
TEST_F(DVFTest, PageParametersRecordHoldsTheChangedValues)
{
    Doc.DVFOptions = {dvfoSaveDocProperties};
    Doc.AddNL("a", 0, 0);
    Doc.GetDocParameters(true)->Orientation = poLandscape;
    Doc.GetDocParameters(true)->ZoomPercent = 150;
    EXPECT_EQ(SavedDVF(Doc), "-8 1 3 1\r\n-9 2 0 0 0 0 7\r\nOrientation=1\r\nZoomPercent=150\r\n0 1 0 0 0 0\r\na\r\n");
}
