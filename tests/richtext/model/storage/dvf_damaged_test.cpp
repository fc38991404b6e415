/*
 * Loads damaged DVF data and checks how far the reader goes with it. The first test runs a table
 * of hand-written streams through one document and compares the result, item count, warnings and
 * error text. The second saves a real document, spoils the list picture inside the saved bytes and
 * loads the result into another document. The last works on the layout block alone, without a
 * document, and cuts, stretches or alters its bytes to check the sizes it announces against the
 * data that is there.
 */
#include "dvf_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/styles/list_info.h"

namespace {

const QByteArray Version = "-8 1 3 1\r\n";
// A sound text record of one line. The damaged headers in the table show the order of its numbers:
// text style or record kind, line count, paragraph, options, read type and tag. It is put before
// or after the damage so that a case can tell whether sound records beside it survive.
const QByteArray First = "0 1 0 0 0 0\r\nfirst\r\n";

} // namespace

// Damaged streams are refused with false, the (empty) document keeps nothing of them, and the
// document says why. Damage that a warning can describe is reported; a picture that cannot be
// decoded, a background too, shows as the invalid picture and the rest is read.
TEST_F(DVFTest, DamagedStreamsAreRefused)
{
    // A layout block that announces 24 bytes, one fewer than the 25 its view fields take. With the
    // 8 bytes of its two leading numbers it is 32 bytes long, which is the length written before
    // it in the table.
    const QByteArray layout25 = LE32(0) + LE32(24) + QByteArray(24, 0);
    const struct
    {
        const char* What;
        // The layout cases and two of the background cases switch on loading of their part. A
        // background style out of range is refused with no options at all, so the header is
        // checked even when the background is not asked for.
        TDVFOptions Options;
        // Several streams are wrong by the smallest step. "414" has an odd number of hexadecimal
        // digits; "41" is one whole byte but half a UTF-16 unit; the bitmap block announces 1000
        // bytes and is followed by three.
        QByteArray Stream;
        bool Result;
        // Refused streams expect 0 even where First was read before the damage, so items already
        // read must be dropped again.
        int Items;
        // Compared as a whole set, so an extra warning fails as well. A refusal can carry one: the
        // text style beyond the sheet is both refused and warned about.
        TDVFWarnings Warnings;
        const char* Error = "Invalid DVF format"; // how the refusal's message starts
    } cases[] = {
        {"not a header", {}, First + "x y z\r\n", false, 0, {}},
        {"no line count", {}, First + "0\r\n", false, 0, {}},
        {"no read type", {}, First + "0 1 0 0\r\nx\r\n", false, 0, {}},
        {"negative line count", {}, First + "0 -1 0 0 0 0\r\n", false, 0, {}},
        {"read type out of range", {}, First + "0 1 0 0 7 0\r\nx\r\n", false, 0, {}},
        {"paragraph below -1", {}, First + "0 1 -5 0 0 0\r\nx\r\n", false, 0, {}},
        {"negative options", {}, First + "0 1 0 -1 0 0\r\nx\r\n", false, 0, {}},
        {"fewer lines than announced", {}, Version + "0 3 0 0 0 0\r\none\r\n", false, 0, {},
            "Invalid DVF format: the data ends inside a record"},
        {"version without its numbers", {}, "-8 1\r\n" + First, false, 0, {}},
        {"records before a version record", {}, First, true, 1, {}},
        {"tag that is no number", {}, First + "0 1 0 0 0 abc\r\nx\r\n", false, 0, {},
            "DVF tag \"abc\" is text, not a number: it reads only into a control whose tags are strings (option dvoTagsArePChars)"},
        {"break style out of range", {}, First + "-1 0 0 0 0 0 0 9 1\r\n", false, 0, {}},
        {"alignment out of range", {}, First + "-3 1 0 0 1 0 8\r\npic\r\n", false, 0, {}},
        {"background style out of range", {}, "-7 0 -1 0 0 0 12 0\r\n" + First, false, 0, {}},
        {"checkpoint flag that is no number", {}, "-2 1 0 0 0 0 x\r\nname\r\n" + First, false, 0, {}},
        {"odd hexadecimal text", {}, First + "1 1 0 8 3 0\r\n414\r\n", false, 0, {}},
        {"odd UTF-16 in hexadecimal", {}, First + "1 1 0 8 3 0\r\n41\r\n", false, 0, {}},
        {"odd raw UTF-16", {}, Version + First + Bytes("1 1 0 8 0 0\r\nH\0i"), false, 0, {}},
        {"no CR LF before raw UTF-16", {}, Version + First + Bytes("1 1 0 8 0 0\nH\0"), false, 0, {}},
        {"block beyond the data", {}, First + "-3 3 0 0 2 0 0\r\npic\r\nTBitmap\r\n" + LE32(1000) + "abc", false, 0, {}},
        {"block of negative length", {}, First + "-3 3 0 0 2 0 0\r\npic\r\nTBitmap\r\n" + LE32(-5) + "abc", false, 0, {}},
        {"no CR LF before a block", {}, First + "-3 3 0 0 2 0 0\r\npic\r\nTBitmap\n" + LE32(3) + "abc", false, 0, {}},
        {"style collection without its mark", {}, "-9 2 0 0 0 0 1\r\nDVStyle\r\n0F00\r\n" + First, false, 0, {}},
        {"style collection cut", {}, "-9 2 0 0 0 0 1\r\nDVStyle\r\n0E01\r\n" + First, false, 0, {}},
        {"style collection not hexadecimal", {}, "-9 2 0 0 0 0 1\r\nDVStyle\r\n0E0G\r\n" + First, false, 0, {}},
        {"style block beyond the data", {}, "-9 2 0 0 2 0 1\r\nDVStyle\r\n" + LE32(50) + "\x0E", false, 0, {}},
        {"layout shorter than its fields", {dvfoLoadLayout}, "-9 2 0 0 2 0 3\r\n\r\n" + LE32(32) + layout25 + First,
            false, 0, {}},
        {"layout size beyond the data", {dvfoLoadLayout}, "-9 2 0 0 0 0 3\r\n\r\n0000000064000000\r\n" + First, false, 0,
            {}},
        {"layout of unknown kind", {dvfoLoadLayout}, "-9 2 0 0 0 0 3\r\n\r\n0500000000000000\r\n" + First, false, 0, {}},
        {"page width that is no number", {dvfoLoadDocProperties}, "-9 1 0 0 0 0 7\r\nPageWidth=8,5\r\n" + First, false,
            0, {}, "'8,5' is not a valid floating point value"},
        {"background that is no picture", {dvfoLoadBack}, "-7 2 0 0 0 0 1 0\r\nTBitmap\r\n4142\r\n" + First, true, 1,
            {dvfwInvalidPicture}},
        {"background of an unknown class", {dvfoLoadBack}, "-7 2 0 0 0 0 1 0\r\nTPicture\r\n4142\r\n" + First, false,
            0, {}},
        {"styles replaced after items", {}, First + "-9 2 0 0 0 0 1\r\nDVStyle\r\n0E010000\r\n", false, 0, {}},
        {"text style beyond the sheet", {}, First + "9 1 0 0 0 0\r\nnine\r\n", false, 0, {dvfwConvUnknownStyles}},
        {"unknown style property", {}, "-9 2 0 0 0 0 1\r\nDVStyle\r\n0E010141020000000007556E69636F646502000000000000\r\n" + First, true, 1,
            {dvfwUnknownStyleProperties}},
        {"picture data that is no picture", {}, First + "-3 3 0 0 0 0 0\r\npic\r\nTBitmap\r\n4142\r\n", true, 2,
            {dvfwInvalidPicture}},
        {"unknown item kind", {}, "-150 2 0 0 0 0\r\na\r\nb\r\n" + First, true, 1, {}},
        {"a zero byte ends the text", {}, First + Bytes("\0garbage"), true, 1, {}},
    };
    OtherSheet.TextStyles()[0].Unicode = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // One document serves all cases, so the items and options of the previous case are
        // replaced before the next load.
        Other.Clear();
        Other.DVFOptions = c.Options;
        // Streams start with the version record that announces the option field and UTF-8 names.
        TDVLayoutInfo layout;
        // Streams that begin with "-8" bring their own version record, whole or broken, and are
        // passed as they are.
        EXPECT_EQ(LoadedDVF(Other, c.Stream.startsWith("-8") ? c.Stream : Version + c.Stream, nullptr, &layout), c.Result);
        EXPECT_EQ(Other.ItemCount(), c.Items);
        EXPECT_EQ(Other.GetDVFWarnings(), c.Warnings);
        // The style mapping must be gone after a load, whether it succeeded or was refused.
        EXPECT_EQ(Other.TextStylesMapping(), nullptr);
        // A stream accepted with warnings still leaves the error text empty; the two are reported
        // separately.
        if (c.Result)
            EXPECT_TRUE(Other.GetDVFError().isEmpty()) << Other.GetDVFError().toStdString();
        else
            EXPECT_TRUE(Other.GetDVFError().startsWith(QLatin1String(c.Error))) << Other.GetDVFError().toStdString();
    }
}

// A list level's picture that cannot be decoded shows as the invalid picture, with the warning of
// the document's pictures, and the rest of the stream is read.
TEST_F(DVFTest, AListPictureThatCannotBeDecodedShowsAsInvalid)
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const TDVBitmapGraphic picture(image);
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstPicture;
    level.SetPicture(&picture);
    Doc.DVFOptions = {dvfoSaveParaStyles};
    Doc.AddNL(QStringLiteral("after"), 0, 0);
    QByteArray dvf = SavedDVF(Doc);
    // The picture's file, its signature made wrong.
    const QByteArray file = DVFBytesToHex(DVGraphicStreamForm(picture));
    // The picture must occur exactly once, or the replacement below would miss it or spoil
    // something else too.
    ASSERT_EQ(dvf.count(file), 1);
    // Four hexadecimal digits, the first two bytes, are swapped for four others. The length stays
    // the same, so the record around the picture is still sound and only decoding it fails.
    dvf.replace(file, "0000" + file.mid(4));
    ASSERT_TRUE(LoadedDVF(Other, dvf)) << Other.GetDVFError().toStdString();
    EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwInvalidPicture));
    // Equal counts make the last list read the one added above, which the next lines rely on.
    ASSERT_EQ(OtherSheet.ListStyles().Count(), Sheet.ListStyles().Count());
    // The cast gives null for a missing picture and for one of another kind, so the assertion
    // below covers both.
    const auto* read = dynamic_cast<const TDVBitmapGraphic*>(
        OtherSheet.ListStyles()[OtherSheet.ListStyles().Count() - 1].Levels[0].Picture());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Image(), DVInvalidPictureGraphic(&OtherSheet)->ToImage());
    ASSERT_EQ(Other.ItemCount(), 1);
    EXPECT_EQ(Other.GetItemTextW(0), QStringLiteral("after"));
}

// The layout block: a full block shorter than its view fields fails with the format message; a
// longer one is read up to its paragraph fields and the rest is skipped; a block of page
// information only has no view fields; what does not fit the data fails.
TEST(DVFLayout, BlocksAreReadWithinTheirSizes)
{
    // Fields from both parts of the block get values of their own: margin, width and direction
    // belong to the view fields, the rest to the paragraph fields, which are also written when
    // only page information is saved.
    TDVLayoutInfo written;
    written.LeftMargin = 7;
    written.MaxTextWidth = 900;
    written.BiDiMode = dvbdRightToLeft;
    written.LastParaAborted = 1;
    written.FirstMarkerListNo = 3;
    written.FirstMarkerLevel = 2;
    for (const bool pageInfo : {false, true}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        written.SaveToStream(buffer, true, pageInfo);
        // Four bytes of length, eight for kind and size, 25 of view fields unless only page
        // information is saved, and 16 of paragraph fields: 53 or 28 in all.
        EXPECT_EQ(bytes.size(), 4 + 8 + (pageInfo ? 0 : 25) + 16);
        // Writing leaves the buffer at its end, so it has to be rewound before reading.
        buffer.seek(0);
        TDVLayoutInfo read;
        read.LoadFromStream(buffer, true);
        EXPECT_TRUE(read.Loaded);
        EXPECT_EQ(read.LeftMargin, pageInfo ? 0 : 7);
        EXPECT_EQ(read.BiDiMode, pageInfo ? dvbdUnspecified : dvbdRightToLeft);
        EXPECT_EQ(read.LastParaAborted, 1);
        EXPECT_EQ(read.FirstMarkerListNo, 3);
        EXPECT_EQ(read.FirstMarkerLevel, 2);
    }

    QByteArray longer = written.Bytes(false);
    // The size is the second number, at offset 4. The fields take 25 + 16 = 41 bytes, so
    // announcing 60 calls for the 19 filler bytes added below.
    longer.replace(4, 4, LE32(60));
    longer += QByteArray(19, 'x') + "after";
    QBuffer buffer(&longer);
    buffer.open(QIODevice::ReadOnly);
    TDVLayoutInfo read;
    read.LoadFromStream(buffer, false);
    EXPECT_EQ(read.MaxTextWidth, 900);
    EXPECT_EQ(read.FirstMarkerListNo, 3);
    // Exactly "after" remains, so the reader skipped the filler by the announced size and did not
    // stop behind the last field it knows.
    EXPECT_EQ(buffer.readAll(), "after");

    // The size is lowered along with the data, so the block fits its own announcement and fails
    // only because 24 bytes cannot hold the 25 of view fields.
    QByteArray shorter = written.Bytes(false).left(8 + 24);
    shorter.replace(4, 4, LE32(24));
    try {
        read.LoadBinary(shorter);
        ADD_FAILURE() << "a block of 24 bytes was read";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Invalid DVF format");
    }
    // Two bytes are too few even for the kind and size.
    EXPECT_THROW(read.LoadText("0000"), EDocViewError);
    // The extra digit leaves an odd number of hexadecimal digits, so the last byte is incomplete.
    EXPECT_THROW(read.LoadText(written.Bytes(false).toHex() + "0"), EDocViewError);
    QByteArray badDirection = written.Bytes(false);
    // Offset 32 is the last of the 25 view bytes, which start at offset 8. It holds the text
    // direction, and 5 is not one of its values.
    badDirection[32] = 5;
    EXPECT_THROW(read.LoadBinary(badDirection), EDocViewError);
}
