/*
 * Saves one document, loads the bytes into a second one and compares the two, so writer and reader
 * are checked against each other. Doc and Sheet are the writing side, Other and OtherSheet the
 * reading side; SavedDVF and LoadedDVF carry the bytes between them. The larger fixture gives both
 * documents one image list and names some styles before a test adds items. Where the written form
 * itself matters, the tests also look for exact records in the saved bytes. Those records are a
 * header line, whose second field counts the text lines that follow, and then the lines
 * themselves.
 */
#include "dvf_fixture.h"

#include "platform/image_list.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/control_streaming.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/storage/style_stream.h"

#include <QLineEdit>

namespace {

// Builds a small picture whose pixels all differ, so a shifted, flipped or cropped copy does not
// compare equal. Red grows by 50 per column and green by 70 per row: in the 4 by 4 background the
// last pixel is (150, 210, 90). Widths above 6 or heights above 4 would pass 255 and wrap, since
// qRgb keeps eight bits of each part.
std::unique_ptr<TDVGraphic> RoundTripBitmap(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 70, 90));
    return std::make_unique<TDVBitmapGraphic>(image);
}

// The three style collections of a sheet in their stored form.
QByteArray StoredStyles(const TDVStyle& Sheet)
{
    return DVStyleCollectionToBytes(Sheet.TextStyles()) + DVStyleCollectionToBytes(Sheet.ParaStyles())
        + DVStyleCollectionToBytes(Sheet.ListStyles());
}

// Both documents resolve image lists through the same callback, and the writing sheet gets one
// named text style, one list style and a centred paragraph style, so that each style collection
// has something beyond its defaults to carry.
class DVFRoundTrip : public DVFTest
{
protected:
    DVFRoundTrip()
    {
        // The tag is what links a stored bullet or hotspot to a live list: the callback answers
        // &List for 5 and null for any other number. Changing the tag here without changing the
        // callback leaves the reader without a list.
        List.Tag = 5;
        List.Add(QImage(8, 8, QImage::Format_ARGB32));
        List.Add(QImage(8, 8, QImage::Format_ARGB32));
        Other.OnDVFImageListNeeded = [this](int tag) { return tag == 5 ? &List : nullptr; };
        Doc.OnDVFImageListNeeded = Other.OnDVFImageListNeeded;
        // This style is the last one in the sheet, and the style name test finds it as Count() -
        // 1, so further text styles must be added before it. The quotes in its name make the
        // writer double them.
        TFontInfo& named = Sheet.TextStyles().Add();
        named.SetStyleName("quoted \"name\"");
        named.Size = 14;
        named.Unicode = false;
        TDVListInfo& list = Sheet.ListStyles().Add();
        list.SetStyleName("numbered");
        list.Levels.Add().ListType = dvlstDecimal;
        Sheet.ParaStyles()[2].Alignment = dvaCenter;
    }

    // Every item kind of the model, with the properties their records carry.
    void BuildDocument()
    {
        // Items are numbered from 0 in the order of these calls, and both this method and the
        // checks use fixed numbers: 5 is the tagged text, 7 the break, 8 the picture, 11 the
        // hotspot, 12 the control. An item inserted in the middle shifts every later number. For
        // the same reason the method has to run on an empty document.
        Doc.AddNL("Привет, мир", 0, 0);
        Doc.AddNL("Unicode ☺ текст", 1, -1);
        Doc.AddNL("line break", 0, 2);
        Doc.AddNL("second line", 0, 2);
        Doc.GetItem(3)->SetBR(true);
        Doc.AddNL("new page", 2, 1);
        Doc.SetPageBreakBeforeItem(4, true);
        Doc.AddNLTag("tagged", 0, 1, 42);
        // The hint holds quotes and a line end, and the checkpoint name below holds CR and LF.
        // Both are stored in line-based records, so they come back whole only if the line ends are
        // escaped.
        Doc.GetItem(5)->Hint = "hint \"quoted\"\nsecond";
        Doc.CreateItemCheckpoint(5, 9, "check\r\npoint", true);
        Doc.GetItem(5)->Checkpoint->Persistent = true;
        Doc.AddTab(1, -1);
        Doc.AddBreakEx(2, dvbs3d, clBlue);
        Doc.AddPictureEx("picture", RoundTripBitmap(3, 2), 0, dvvaAbsMiddle);
        auto* picture = static_cast<TDVGraphicItemInfo*>(Doc.GetItem(8));
        picture->VShift = 20;
        picture->Spacing = 3;
        picture->ImageWidth = 30;
        picture->Alt = "alternative";
        picture->ImageFileName = "c:\\pictures\\p.bmp";
        picture->DeleteProtect = true;
        Doc.AddHotPicture("hot", RoundTripBitmap(2, 2), -1, dvvaBaseline);
        Doc.AddBulletEx("bullet", 1, &List, -1);
        Doc.AddHotspotEx("hotspot", 0, 1, &List, -1);
        auto edit = std::make_unique<QLineEdit>();
        edit->setText("поле");
        Doc.AddControlEx("control", std::move(edit), 1, dvvaMiddle);
        Doc.AddNL("", 1, 0);
        // No item is added after this checkpoint, so it stays pending at the end of the document.
        // Together with the one on item 5 it makes the CPCount of 2 expected after loading.
        Doc.AddNamedCheckpointExTag("pending", false, 3);
        Doc.DocProperties = QStringList({"Title=Заключение", "multi\nline"});
        Doc.GetDocParameters(true)->Orientation = poLandscape;
        // 2.5 has an exact binary value, so the test can compare the loaded margin with plain
        // equality.
        Doc.GetDocParameters(true)->LeftMargin = 2.5L;
    }

    TImageList List{8, 8};
};

} // namespace

// A document of every item kind with style sheet, document properties, page parameters,
// background and layout saves and loads back identical in both forms, and saves again to the
// same bytes.
TEST_F(DVFRoundTrip, EveryItemKindAndRecordLoadsBackIdentical)
{
    // Built once, outside the loop: the same items are saved in both forms, and the second load
    // has to replace what the first one left in Other.
    BuildDocument();
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        Doc.DVFOptions = {dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoSaveBack, dvfoLoadBack, dvfoSaveTextStyles,
            dvfoSaveParaStyles, dvfoSaveLayout, dvfoLoadLayout, dvfoSaveDocProperties, dvfoLoadDocProperties};
        Doc.DVFOptions.Set(dvfoSaveBinary, binary);
        // The reader needs the load options for background, layout and document properties, and
        // the save options matter as well, because Other is saved at the end and must produce the
        // same bytes.
        Other.DVFOptions = Doc.DVFOptions;
        TDVBackground background(false);
        background.Style = bsCentered;
        background.AssignImage(RoundTripBitmap(4, 4));
        TDVLayoutInfo layout;
        layout.LeftMargin = 11;
        layout.MaxTextWidth = 600;
        layout.BiDiMode = dvbdLeftToRight;
        const QByteArray saved = SavedDVF(Doc, false, 0x123456, &background, &layout);

        TDVBackground loadedBackground(false);
        TDVLayoutInfo loadedLayout;
        // Starts at a value other than the saved 0x123456, so the later check proves that the load
        // has set it.
        TColor color = clNone;
        ASSERT_TRUE(LoadedDVF(Other, saved, &loadedBackground, &loadedLayout, &color));
        EXPECT_EQ(Other.GetDVFWarnings(), TDVFWarnings());
        EXPECT_EQ(DescribedItems(Other), DescribedItems(Doc));
        EXPECT_EQ(StoredStyles(OtherSheet), StoredStyles(Sheet));
        EXPECT_EQ(Other.DocProperties, Doc.DocProperties);
        EXPECT_EQ(Other.GetDocParameters(false)->Orientation, poLandscape);
        EXPECT_EQ(Other.GetDocParameters(false)->LeftMargin, 2.5L);
        EXPECT_EQ(color, 0x123456);
        EXPECT_EQ(loadedBackground.Style, bsCentered);
        EXPECT_TRUE(DVGraphicsEqual(loadedBackground.Bitmap(), background.Bitmap()));
        EXPECT_TRUE(loadedLayout.Loaded);
        EXPECT_EQ(loadedLayout.LeftMargin, 11);
        EXPECT_EQ(loadedLayout.MaxTextWidth, 600);
        EXPECT_EQ(loadedLayout.BiDiMode, dvbdLeftToRight);
        EXPECT_EQ(Other.CPCount, 2);
        EXPECT_EQ(Other.FindCheckpointByName("check\r\npoint"), Other.GetItem(5)->Checkpoint.get());

        const auto* picture = dynamic_cast<const TDVGraphicItemInfo*>(Other.GetItem(8));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->VAlign, dvvaAbsMiddle);
        EXPECT_EQ(picture->ImageFileName, "c:\\pictures\\p.bmp");
        EXPECT_TRUE(DVGraphicsEqual(picture->Image.get(), static_cast<TDVGraphicItemInfo*>(Doc.GetItem(8))->Image.get()));
        EXPECT_NE(dynamic_cast<const TDVHotGraphicItemInfo*>(Other.GetItem(9)), nullptr);
        const auto* hotspot = dynamic_cast<const TDVHotspotItemInfo*>(Other.GetItem(11));
        ASSERT_NE(hotspot, nullptr);
        // Compares addresses, not contents: the reader must take the list that the callback
        // returns for the stored tag and not build one of its own.
        EXPECT_EQ(hotspot->ImageList, &List);
        EXPECT_EQ(hotspot->HotImageIndex, 1);
        const auto* control = dynamic_cast<const TDVControlItemInfo*>(Other.GetItem(12));
        ASSERT_NE(control, nullptr);
        ASSERT_NE(qobject_cast<QLineEdit*>(control->Control()), nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(control->Control())->text(), "поле");
        const auto* line = dynamic_cast<const TDVBreakItemInfo*>(Other.GetItem(7));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Style, dvbs3d);
        EXPECT_EQ(line->Color, clBlue);

        // The second save uses the colour, background and layout that were just read. Any value
        // lost in loading therefore shows up as a byte difference, even one that has no check of
        // its own above.
        Other.Color = color;
        EXPECT_EQ(SavedDVF(Other, false, color, &loadedBackground, &loadedLayout), saved);
    }
}

// String tags travel quoted; an empty one is written as "0" and reads back as no tag, so items
// with an empty tag and without one share a record as they will after reading.
TEST_F(DVFTest, StringTagsRoundTrip)
{
    // Both sides need this option, since it decides whether a tag is a string or a number; the
    // quoted tags below are strings.
    Doc.Options.Include(dvoTagsArePChars);
    Other.Options.Include(dvoTagsArePChars);
    OtherSheet.TextStyles()[0].Unicode = false;
    Doc.AddNLTag("a", 0, 0, TDVTag::FromString("say \"hi\""));
    Doc.AddNLTag("b", 0, 0, TDVTag::FromString(""));
    Doc.AddNL("b2", 0, 0);
    // Written with quotes, unlike the bare 0 that stands for no tag, so this string is still there
    // after loading.
    Doc.AddNLTag("c", 0, 0, TDVTag::FromString("0"));
    Doc.AddBreakTag(TDVTag::FromString("line tag"));
    const QByteArray saved = SavedDVF(Doc);
    EXPECT_TRUE(saved.contains("0 1 0 0 0 \"say \"\"hi\"\"\"\r\na\r\n")) << saved.constData();
    // The count of 2 shows that "b" and "b2" went into one record.
    EXPECT_TRUE(saved.contains("0 2 0 0 0 0\r\nb\r\nb2\r\n")) << saved.constData();
    ASSERT_TRUE(LoadedDVF(Other, saved));
    EXPECT_EQ(Other.GetItem(0)->Tag.StringValue(), "say \"hi\"");
    EXPECT_FALSE(Other.GetItem(1)->Tag.HasString());
    EXPECT_EQ(Other.GetItem(3)->Tag.StringValue(), "0");
    EXPECT_EQ(Other.GetItem(4)->Tag.StringValue(), "line tag");
    // Whole streams are compared here, so the options of the second save matter as much as the
    // items; they are emptied first.
    Other.DVFOptions = {};
    EXPECT_EQ(SavedDVF(Other), saved);
}

// With style names the records name their styles; a name with a quote reads back to its style,
// and the numbers of the reading sheet are used.
TEST_F(DVFRoundTrip, StyleNamesAreWrittenAndFound)
{
    Doc.DVFOptions = {dvfoUseStyleNames};
    Sheet.ParaStyles()[1].SetStyleName("Body");
    Doc.AddNL("named", Sheet.TextStyles().Count() - 1, 1);
    Doc.AddTab(Sheet.TextStyles().Count() - 1, -1);
    const QByteArray saved = SavedDVF(Doc);
    EXPECT_TRUE(saved.contains("\"quoted \"\"name\"\"\" 1 \"Body\" 0 0 0\r\nnamed\r\n")) << saved.constData();
    // Adds styles until index 8 exists. The paragraph name likewise moves from 1 in the writing
    // sheet to 3 in the reading one, so a reader that kept the stored position would fail.
    while (OtherSheet.TextStyles().Count() < 9)
        OtherSheet.TextStyles().Add();
    OtherSheet.TextStyles()[8].SetStyleName("quoted \"name\"");
    while (OtherSheet.ParaStyles().Count() < 4)
        OtherSheet.ParaStyles().Add();
    OtherSheet.ParaStyles()[3].SetStyleName("Body");
    ASSERT_TRUE(LoadedDVF(Other, saved));
    EXPECT_EQ(Other.GetItem(0)->StyleNo, 8);
    EXPECT_EQ(Other.GetItem(0)->ParaNo, 3);
    // A tab has no text style of its own kind but an associated one, and that number too must be
    // found by name.
    EXPECT_EQ(Other.GetItem(1)->AssociatedTextStyleNo(), 8);
}

// Text that the line form of its encoding cannot carry travels as hexadecimal UTF-16 in a record
// of its own: 8-bit text holding line ends or a zero byte (read back into its 8-bit style, with
// the conversion reported), and in the binary form UTF-16 text holding the paragraph separator.
TEST_F(DVFTest, TextThatLinesCannotCarryTravelsAsHexadecimal)
{
    Doc.AddNL("plain", 0, 0);
    Doc.AddNL("x", 0, 0);
    // The length is given because the text has a zero byte inside: 4 + 2 + 3 + 1 + 4 = 14. Without
    // it the array would end at "end".
    Doc.SetItemTextR(1, QByteArray("line\r\nend\0zero", 14));
    Doc.AddNL("after", 0, 0);
    Doc.AddNL("u", 1, 0);
    // U+2029 is the mark that closes a raw UTF-16 line in the binary form, so inside the text it
    // would end the line too early.
    Doc.SetItemTextW(3, QString::fromUtf16(u"para\u2029graph"));
    OtherSheet.TextStyles()[0].Unicode = false;
    OtherSheet.TextStyles()[0].Charset = 204;
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        Doc.DVFOptions.Set(dvfoSaveBinary, binary);
        const QByteArray saved = SavedDVF(Doc);
        // All three items have style 0 and paragraph style 0, yet the middle one gets its own
        // record, as its header differs (8 3 in place of 0 0). The digits are UTF-16 with the low
        // byte first: "l" is 6C00 and the zero byte 0000.
        EXPECT_TRUE(saved.contains("0 1 0 0 0 0\r\nplain\r\n0 1 0 8 3 0\r\n6C0069006E0065000D000A0065006E0064000000"
                                   "7A00650072006F00\r\n0 1 0 0 0 0\r\nafter\r\n"));
        EXPECT_TRUE(saved.contains("1 1 0 8 3 0\r\n70006100720061002920"));
        ASSERT_TRUE(LoadedDVF(Other, saved));
        EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwConvFromUnicode));
        EXPECT_EQ(DescribedItems(Other), DescribedItems(Doc));
    }
}
