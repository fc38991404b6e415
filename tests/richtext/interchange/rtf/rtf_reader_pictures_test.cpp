// Pictures, embedded objects and fields of the RTF reader: decoded graphics, metafile bitmaps, linked picture files, symbols and sequences.
#include "richtext/interchange/rtf/rtf_picture_decoding.h"
#include "richtext/interchange/rtf/rtf_reader.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "rtf_event_recorder.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QtEndian>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// One finished read: its result code and the recorder that took down the reader's events. The
// struct lives on the heap and is filled in place, so the recorder stays at the address at which
// it was attached to the reader.
struct TPictureRead
{
    TDVRTFErrorCode Code;
    TRTFEventRecorder Recorder;
};

// Runs Rtf through a fresh reader with the recorder attached. SetUp comes after the recorder is
// attached and before reading starts, so a test can replace or clear a handler the recorder relies
// on; a test that replaces OnNewPicture no longer gets picture events in the recorder.
std::unique_ptr<TPictureRead> ReadPictures(const QByteArray& Rtf, const std::function<void(TDVRTFReader&)>& SetUp = {})
{
    auto result = std::make_unique<TPictureRead>();
    TDVRTFReader reader;
    // The expected sizes depend on this value: a goal of 1440 twips is one inch and so 96 pixels,
    // and 720 twips give 48.
    reader.PixelsPerInch = 96;
    result->Recorder.Attach(reader, true);
    if (SetUp)
        SetUp(reader);
    QBuffer buffer;
    buffer.setData(Rtf);
    buffer.open(QIODevice::ReadOnly);
    result->Code = reader.ReadFromStream(buffer);
    return result;
}

// Red grows with x and green with y while blue is fixed, so all twelve pixels differ. A decoder
// that flips rows or swaps colour channels therefore fails the pixel comparison.
QImage TestImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(60 * x, 80 * y, 200));
    return image;
}

QByteArray Hex(const QByteArray& Bytes) { return Bytes.toHex(); }

QByteArray PNGFile(const QImage& Image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return buffer.data();
}

// Builds one metafile record: a 32-bit size, a 16-bit function number, then the parameters. Params
// must have an even length, because the size is counted in 16-bit words and an odd byte would be
// lost in the division.
QByteArray Record(quint16 Function, const QByteArray& Params)
{
    QByteArray r(6, '\0');
    // The size includes the 6 header bytes: 8 bytes of parameters give (6 + 8) / 2 = 7 words.
    qToLittleEndian<quint32>(quint32((6 + Params.size()) / 2), r.data());
    qToLittleEndian<quint16>(Function, r.data() + 4);
    return r + Params;
}

// A Windows metafile (no placeable header) of the given records, with its end record.
QByteArray Metafile(const QByteArrayList& Records)
{
    QByteArray body = Records.join();
    body += Record(0, {});
    QByteArray header(18, '\0');
    qToLittleEndian<quint16>(1, header.data());
    // The header gives its own length in words: 9 words are the 18 bytes allocated above, so the
    // first record starts at offset 18.
    qToLittleEndian<quint16>(9, header.data() + 2);
    qToLittleEndian<quint16>(0x300, header.data() + 4);
    // The total covers header and records, also in words. The header fields after it stay zero.
    qToLittleEndian<quint32>(quint32((18 + body.size()) / 2), header.data() + 6);
    return header + body;
}

// Wraps Image in a record that carries a whole bitmap: 22 bytes of parameters, zero except for the
// first four, followed by the bitmap data.
QByteArray StretchDIB(const QImage& Image)
{
    QByteArray params(22, '\0');
    qToLittleEndian<quint32>(0x00CC0020, params.data());
    // Inside a metafile, as in \dibitmap data, a bitmap has no file header, so the 14 bytes that
    // start a BMP file are cut off.
    QByteArray dib = DVWriteBMP(Image).mid(14);
    // Keeps the record a whole number of words, as Record needs.
    if (dib.size() % 2)
        dib += '\0';
    return Record(0x0F43, params + dib);
}

// Compares colours only; the mask drops the alpha byte, which may differ between image formats. On
// different sizes the assertion leaves just this helper, before a pixel outside b is asked for,
// and the calling test goes on.
void ExpectSamePixels(const QImage& a, const QImage& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            EXPECT_EQ(a.pixel(x, y) & 0xFFFFFF, b.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(RTFReaderPicturesTest, PicturesBecomeGraphicsOfTheirKind)
{
    const QByteArray jpeg = DVEncodeJPEG(TestImage());
    const QByteArray dib = DVWriteBMP(TestImage()).mid(14);
    struct TCase
    {
        QByteArray Rtf;
        TDVRTFErrorCode Code;
        QStringList Events;
    };
    // The checks after the loop pick cases 1, 3 and 7 by index, so a new case belongs behind them.
    // In the event lists the text after the last picture comes behind the "E". The metafile's 2540
    // x 1270 are hundredths of a millimetre, which is 1 x 0.5 inch or 96 x 48 pixels. In the depth
    // case, 2^32 + 1 cut to 32 bits would be 1, the very depth the case before it accepts. The
    // count after \bin must be the exact number of raw bytes that follow its space.
    const std::vector<TCase> cases = {
        {"{\\rtf1 a{\\pict\\jpegblip\\picwgoal1440\\pichgoal720 " + Hex(jpeg) + "}b}", rtf_ec_OK,
         {"T:a|P", "pict:TJPEGImage 4x3 suggested 96x48|C", "E", "T:b|C"}},
        {"{\\rtf1{\\pict\\dibitmap0\\picw4\\pich3 " + Hex(dib) + "}}", rtf_ec_OK, {"pict:TBitmap 4x3 suggested 0x0|P", "E"}},
        {"{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 " + Hex(Metafile({Record(0x0418, QByteArray(8, '\0'))})) + "}}",
         rtf_ec_OK, {"pict:TMetafile 96x48 suggested 96x48|P", "E"}},
        {"{\\rtf1{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " + Hex(PNGFile(TestImage())) + "}}", rtf_ec_OK,
         {"pict:TBitmap 4x3 suggested 96x48|P", "E"}},
        {"{\\rtf1{\\pict\\macpict 00}}", rtf_ec_OK, {"pict:none suggested 0x0|P", "E"}},
        // Stray bytes in hex data are skipped; an odd digit at the end is dropped.
        {"{\\rtf1{\\pict\\jpegblip " + Hex(jpeg).insert(10, " zz\r\n") + "f}}", rtf_ec_OK,
         {"pict:TJPEGImage 4x3 suggested 0x0|P", "E"}},
        // A picture that cannot be decoded is offered without a graphic, and reading goes on.
        {"{\\rtf1 abc{\\pict\\jpegblip ffd8ffe000104a4649}}", rtf_ec_OK, {"T:abc|P", "pict:none suggested 0x0|C", "E"}},
        {"{\\rtf1{\\pict\\wbitmap0\\picw8\\pich2\\wbmbitspixel1\\wbmwidthbytes2 f0000f00}}", rtf_ec_OK,
         {"pict:TBitmap 8x2 suggested 0x0|P", "E"}},
        // Bits per pixel times planes beyond an int is no depth (6,700,417 x 641 is 2^32 + 1).
        {"{\\rtf1{\\pict\\wbitmap0\\picw8\\pich2\\wbmbitspixel6700417\\wbmplanes641\\wbmwidthbytes2 f0000f00}}",
         rtf_ec_OK, {"pict:none suggested 0x0|P", "E"}},
        {"{\\rtf1{\\pict{\\pict}}}", rtf_ec_InvalidPicture, {}},
        {"{\\rtf1{\\pict\\jpegblip\\bin" + QByteArray::number(jpeg.size()) + " " + jpeg + "}}", rtf_ec_OK,
         {"pict:TJPEGImage 4x3 suggested 0x0|P", "E"}},
        // A PNG file cut after its signature.
        {"{\\rtf1 abc{\\pict\\pngblip 89504e470d0a1a0a}}", rtf_ec_OK, {"T:abc|P", "pict:none suggested 0x0|C", "E"}},
    };
    for (const TCase& c : cases) {
        const auto r = ReadPictures(c.Rtf);
        // Only the start of the RTF is printed: it is enough to tell the cases apart and leaves
        // out most of the picture data.
        EXPECT_EQ(r->Code, c.Code) << c.Rtf.left(60).constData();
        EXPECT_EQ(r->Recorder.Events, c.Events) << c.Rtf.left(60).constData() << "\n got: "
                                                << r->Recorder.Events.join("  ").toStdString();
    }
    const auto dibRead = ReadPictures(cases[1].Rtf);
    ASSERT_EQ(dibRead->Recorder.Graphics.size(), 1u);
    ExpectSamePixels(dibRead->Recorder.Graphics[0]->ToImage(), TestImage());
    const auto pngRead = ReadPictures(cases[3].Rtf);
    ASSERT_EQ(pngRead->Recorder.Graphics.size(), 1u);
    ExpectSamePixels(pngRead->Recorder.Graphics[0]->ToImage(), TestImage());
    // One bit per pixel and two bytes per row: row 0 is f0 00 and row 1 is 0f 00. Only the first
    // byte of each row holds the 8 pixels. So pixels 0 to 3 are white in the first row and 4 to 7
    // in the second, which also shows that rows run from the top down.
    const auto ddb = ReadPictures(cases[7].Rtf);
    ASSERT_EQ(ddb->Recorder.Graphics.size(), 1u);
    const QImage bits = ddb->Recorder.Graphics[0]->ToImage();
    EXPECT_EQ(bits.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(bits.pixel(4, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(bits.pixel(4, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(RTFReaderPicturesTest, AMetafileThatOnlyWrapsABitmapBecomesTheBitmap)
{
    const QImage image = TestImage();
    // Records that may stand around the bitmap without keeping it from being taken out; the call
    // below also puts one behind it.
    const QByteArray state = Record(0x0102, QByteArray(2, '\1')) + Record(0x0104, QByteArray(2, '\x0d'))
                             + Record(0x012E, QByteArray(2, '\0')) + Record(0x02FA, QByteArray(10, '\0'))
                             + Record(0x02FC, QByteArray(8, '\0')) + Record(0x02FB, QByteArray(50, '\0'))
                             + Record(0x012D, QByteArray(2, '\0'));
    ExpectSamePixels(DVRTFMetafileBitmap(Metafile({state, StretchDIB(image), Record(0x01F0, QByteArray(2, '\0'))})), image);
    // A drawing record, a second bitmap, a record size of 0 or one beyond the data keep the metafile.
    EXPECT_TRUE(DVRTFMetafileBitmap(Metafile({StretchDIB(image), Record(0x0418, QByteArray(8, '\0'))})).isNull());
    EXPECT_TRUE(DVRTFMetafileBitmap(Metafile({StretchDIB(image), StretchDIB(image)})).isNull());
    // Six zero bytes read as a record whose size is 0, which would never move a walk over the
    // records forward.
    QByteArray zero = Metafile({QByteArray(6, '\0'), StretchDIB(image)});
    EXPECT_TRUE(DVRTFMetafileBitmap(zero).isNull());
    QByteArray beyond = Metafile({StretchDIB(image)});
    // Offset 18 is the size field of the first record. Doubled to bytes, this value is
    // 4,294,967,294, which a signed 32-bit integer can't hold.
    qToLittleEndian<quint32>(0x7FFFFFFF, beyond.data() + 18);
    EXPECT_TRUE(DVRTFMetafileBitmap(beyond).isNull());

    // The same extraction through the reader: it happens by default, and with
    // ExtractMetafileBitmaps off the same data stays a metafile.
    const auto r = ReadPictures("{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich2540 " + Hex(Metafile({state, StretchDIB(image)})) + "}}");
    ASSERT_EQ(r->Recorder.Graphics.size(), 1u);
    EXPECT_EQ(r->Recorder.Graphics[0]->ClassName(), "TBitmap");
    const auto kept = ReadPictures("{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich2540 " + Hex(Metafile({state, StretchDIB(image)})) + "}}",
                           [](TDVRTFReader& reader) { reader.ExtractMetafileBitmaps = false; });
    ASSERT_EQ(kept->Recorder.Graphics.size(), 1u);
    EXPECT_EQ(kept->Recorder.Graphics[0]->ClassName(), "TMetafile");
}

// Both groups hold the same picture, so the number of pictures offered tells whether the second
// was read. Accepting the first gives one; refusing it makes the reader offer the alternative as
// well, which gives two.
TEST(RTFReaderPicturesTest, ShapePicturesReplaceTheirAlternative)
{
    const QByteArray jpeg = Hex(DVEncodeJPEG(TestImage()));
    const QByteArray rtf = "{\\rtf1{\\*\\shppict{\\pict\\jpegblip " + jpeg + "}}{\\nonshppict{\\pict\\jpegblip " + jpeg + "}}}";
    EXPECT_EQ(ReadPictures(rtf)->Recorder.Events.filter("pict:").size(), 1);
    int offered = 0;
    ReadPictures(rtf, [&](TDVRTFReader& reader) {
        reader.OnNewPicture = [&](TDVRTFReader&, TDVRTFPicture*, std::unique_ptr<TDVGraphic>&, TDVRTFPosition, const QString&,
                                  bool& inserted) {
            ++offered;
            inserted = false;
        };
    });
    EXPECT_EQ(offered, 2);
}

TEST(RTFReaderPicturesTest, APictureFrameShapeGivesItsPictureAtItsPlace)
{
    const QByteArray jpeg = Hex(DVEncodeJPEG(TestImage()));
    // A picture held as the value of the shape property pib. The cases put it in a frame shape,
    // where it is delivered, and in a \picprop group, where it is not.
    const QByteArray pib = "{\\sp{\\sn pib}{\\sv {\\pict\\jpegblip " + jpeg + "}}}";
    const QByteArray frame = "{\\*\\shpinst\\shpleft0\\shpright850{\\sp{\\sn shapeType}{\\sv 75}}" + pib + "}";
    const QByteArray result = "{\\shprslt{\\pict\\jpegblip " + jpeg + "}}";
    const QString picture = "pict:TJPEGImage 4x3 suggested 0x0";
    struct TCase
    {
        QByteArray Body;
        QStringList Events;
    };
    // An empty \shpinst gives no picture, so the shape's result is read in its place. In the
    // skipped shape neither the text box nor the footnote may leave an event, and the text after
    // it still continues the same paragraph.
    const std::vector<TCase> cases = {
        {"a{\\shp" + frame + "}b", {"T:a|P", picture + "|C", "E", "T:b|C"}},
        // The shape's result shows the same picture: it is skipped when the frame's picture was taken.
        {"a{\\shp" + frame + result + "}b", {"T:a|P", picture + "|C", "E", "T:b|C"}},
        {"{\\shp{\\*\\shpinst}" + result + "}", {picture + "|P", "E"}},
        // Other shapes, and other properties' pictures, stay skipped with all they hold.
        {"a{\\shp{\\*\\shpinst{\\sp{\\sn fillBlip}{\\sv {\\pict\\jpegblip " + jpeg + "}}}{\\shptxt t}{\\footnote n}}}b",
         {"T:a|P", "E", "T:b|C"}},
        {"{\\*\\picprop" + pib + "}x", {"E", "T:x|P"}},
    };
    for (const TCase& c : cases) {
        const auto r = ReadPictures("{\\rtf1 " + c.Body + "}");
        EXPECT_EQ(r->Code, rtf_ec_OK) << c.Body.constData();
        EXPECT_EQ(r->Recorder.Events, c.Events) << c.Body.constData() << "\n got: " << r->Recorder.Events.join("  ").toStdString();
    }
    // A frame picture the handler refuses leaves the result to be read.
    int offered = 0;
    // The handler turns down each picture, so the count is one for the frame and one for the
    // result.
    ReadPictures("{\\rtf1{\\shp" + frame + result + "}}", [&](TDVRTFReader& reader) {
        reader.OnNewPicture = [&](TDVRTFReader&, TDVRTFPicture*, std::unique_ptr<TDVGraphic>&, TDVRTFPosition, const QString&,
                                  bool& inserted) {
            ++offered;
            inserted = false;
        };
    });
    EXPECT_EQ(offered, 2);
    // Without a picture handler the shape is skipped as a whole.
    const auto plain = ReadPictures("{\\rtf1 a{\\shp" + frame + "}b}", [](TDVRTFReader& reader) { reader.OnNewPicture = nullptr; });
    EXPECT_EQ(plain->Recorder.Events, QStringList({"T:a|P", "E", "T:b|C"}));
}

TEST(RTFReaderPicturesTest, FieldInstructionsCollectTheirGroups)
{
    struct TCase
    {
        QByteArray Rtf;
        TDVRTFErrorCode Code;
        QStringList Events;
    };
    // "SEQ " takes 4 characters, so with this name the instruction is exactly as long as allowed.
    // The last case adds one more character and the read fails; the text before the field has been
    // delivered by then, but no "E" follows.
    const QByteArray longCode(RTFMaxFieldCodeLength - 4, 'x');
    // The pieces of an instruction are joined across nested groups: "SEQ ", "Fig", "ure", "s" and
    // the rest give the name Figures. The inner field is reported first because its instruction
    // ends first, and the outer one then goes on from "Ou" to "Outer" without the \*\skipped
    // group. Four backslashes here are two in the RTF, which stand for one in the instruction.
    const std::vector<TCase> cases = {
        {"{\\rtf1{\\field{\\*\\fldinst SEQ {\\b Fig}{ure{\\i s}} \\\\* ROMAN}{\\fldrslt r}}}", rtf_ec_OK,
         {"seq:Figures 4 0 0|P", "E"}},
        // A field inside an instruction has an instruction of its own; the outer one goes on after it.
        {"{\\rtf1{\\field{\\*\\fldinst SEQ Ou{\\field{\\*\\fldinst SEQ Inner}}{\\*\\skipped zz}{t}er}}}", rtf_ec_OK,
         {"seq:Inner 0 0 0|P", "seq:Outer 0 0 0|C", "E"}},
        {"{\\rtf1{\\field{\\*\\fldinst SEQ " + longCode + "}}}", rtf_ec_OK, {"seq:" + QString(longCode) + " 0 0 0|P", "E"}},
        {"{\\rtf1 a{\\field{\\*\\fldinst SEQ " + longCode + "y}}}", rtf_ec_Exception, {"T:a|P"}},
    };
    for (const TCase& c : cases) {
        const auto r = ReadPictures(c.Rtf);
        EXPECT_EQ(r->Code, c.Code) << c.Rtf.left(80).constData();
        EXPECT_EQ(r->Recorder.Events, c.Events) << c.Rtf.left(80).constData();
    }
}

// With an object handler the hex data arrives as bytes and the result picture is not reported.
// Without one, the same RTF gives its result picture instead.
TEST(RTFReaderPicturesTest, ObjectsDeliverTheirDataOrTheirResult)
{
    const QByteArray jpeg = Hex(DVEncodeJPEG(TestImage()));
    const QByteArray object = "{\\rtf1{\\object\\objemb\\objw10{\\*\\objdata 01ab}{\\result{\\pict\\jpegblip " + jpeg + "}}}}";
    EXPECT_EQ(ReadPictures(object)->Recorder.Events, QStringList({"obj:\\x01\\xab|P", "E"}));
    const auto result = ReadPictures(object, [](TDVRTFReader& reader) { reader.OnNewObject = nullptr; });
    EXPECT_EQ(result->Recorder.Events, QStringList({"pict:TJPEGImage 4x3 suggested 0x0|P", "E"}));
    EXPECT_EQ(ReadPictures("{\\rtf1 a{\\object{\\*\\objdata 01 ab}}}")->Code, rtf_ec_InvalidPicture);
}

TEST(RTFReaderPicturesTest, SymbolAndSequenceFields)
{
    TDVRTFReader reader;
    QStringList events;
    // Reads the character state while the text is being delivered, since the test needs the font
    // and size that apply to that very piece.
    reader.OnNewText = [&](TDVRTFReader& r, const QByteArray& t, TDVRTFPosition) {
        events << QString("%1 %2 %3").arg(TRTFEventRecorder::Escape(t), r.RTFState().CharProps.FontName).arg(r.RTFState().CharProps.Size);
    };
    reader.OnNewSeq = [&](TDVRTFReader&, TDVRTFPosition, const QString& name, TDVRTFSeqType type, bool reset, int from) {
        events << QString("seq %1 %2 %3 %4").arg(name).arg(int(type)).arg(reset).arg(from);
    };
    QBuffer buffer;
    buffer.setData("{\\rtf1{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}{\\fldrslt r}}"
                   "{\\field{\\*\\fldinst SEQ Figure \\\\* ROMAN \\\\r 3}{\\fldrslt skipped}}"
                   "{\\field{\\*\\fldinst SEQ Table \\\\* alphabetic}{\\fldrslt skipped}}x}");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
    // 183 is the byte b7, delivered with the field's own font and size. Neither carries over: "r"
    // and "x" have no font name, hence the two spaces, and the size 12. The result of a SYMBOL
    // field is still read, while the results of the SEQ fields are not. "\r 3" shows as reset 1,
    // from 3.
    EXPECT_EQ(events, QStringList({"\\xb7 Symbol 10", "r  12", "seq Figure 4 1 3", "seq Table 1 0 0", "x  12"}));

    TDVRTFReader bad;
    QStringList text;
    bad.OnNewText = [&](TDVRTFReader&, const QByteArray& t, TDVRTFPosition) { text << t; };
    QBuffer symbol;
    symbol.setData("{\\rtf1 a{\\field{\\*\\fldinst SYMBOL x1 \\\\f \"S\" \\\\s 10}}}");
    symbol.open(QIODevice::ReadOnly);
    // "x1" is not a character number, so the read ends with an error, but the text already
    // delivered stays with the handler.
    EXPECT_EQ(bad.ReadFromStream(symbol), rtf_ec_Exception);
    EXPECT_EQ(text, QStringList({"a"}));
}

class RTFReaderFieldPictureTest : public TTempDirTest
{
};

TEST_F(RTFReaderFieldPictureTest, IncludePictureLoadsRegularLocalFilesOnly)
{
    tmp.WriteFile("my pic.bmp", DVWriteBMP(TestImage()));
    const QString fifo = tmp.FilePath("pipe.bmp");
    // A pipe that nobody writes to: opening it for reading in the usual way would block, so a
    // reader that tried would hang the test. /dev/zero in the cases below is the counterpart that
    // never ends.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct TCase
    {
        QByteArray Field;
        QStringList Events;
    };
    // The file's name has a space, and both the form with %20 and the plain one must find it.
    const std::vector<TCase> cases = {
        {"INCLUDEPICTURE \"my%20pic.bmp\"", {"pict:TBitmap 4x3 file|P", "E"}},
        {"INCLUDEPICTURE \"my pic.bmp\" \\\\d", {"pict:TBitmap 4x3 file|P", "E"}},
        {"INCLUDEPICTURE \"/dev/zero\"", {"E"}},
        {"INCLUDEPICTURE \"" + fifo.toUtf8() + "\"", {"E"}},
        {"INCLUDEPICTURE \"missing.bmp\"", {"E"}},
    };
    for (const TCase& c : cases) {
        // The field's result holds a picture without a graphic as a marker: it shows up exactly
        // when the reader fell back to the result. BasePath is what the relative names are
        // resolved against.
        const auto r = ReadPictures("{\\rtf1{\\field{\\*\\fldinst " + c.Field + "}{\\fldrslt{\\pict\\macpict 00}}}}",
                            [&](TDVRTFReader& reader) { reader.BasePath = tmp.Path(); });
        EXPECT_EQ(r->Code, rtf_ec_OK) << c.Field.constData();
        EXPECT_EQ(r->Recorder.Events.filter("pict:TBitmap"), c.Events.filter("pict:TBitmap")) << c.Field.constData();
        if (c.Events.filter("pict:").isEmpty()) {
            EXPECT_EQ(r->Recorder.Events.filter("pict:"), QStringList({"pict:none suggested 0x0|P"})) << c.Field.constData();
        } else {
            // One picture event in all means that the result was skipped once the file had been
            // loaded.
            EXPECT_EQ(r->Recorder.Events.filter("pict:").size(), 1) << c.Field.constData();
        }
    }
    // The import handler is asked first.
    QString asked;
    const auto r = ReadPictures("{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"x.png\"}}}", [&](TDVRTFReader& reader) {
        reader.BasePath = tmp.Path();
        // No x.png exists in the folder, so the bitmap can come only from this handler. The
        // location it gets is already joined with BasePath.
        reader.OnImportPicture = [&](TDVRTFReader&, const QString& location, std::unique_ptr<TDVGraphic>& g, bool&) {
            asked = location;
            g = std::make_unique<TDVBitmapGraphic>(TestImage());
        };
    });
    EXPECT_EQ(asked, tmp.FilePath("x.png"));
    EXPECT_EQ(r->Recorder.Events.filter("pict:TBitmap").size(), 1);
}

} // namespace

namespace {

// LibreOffice writes a picture as PNG in a shape group and, for readers without PNG, as a Windows
// metafile that wraps the bitmap; the bitmap taken out of the metafile has the picture's pixels.
TEST(RTFReaderPicturesTest, LibreOfficeMetafileGivesTheOriginalBitmap)
{
    // The RTF and the PNG belong together: the pixel comparison at the end holds only while both
    // show the same picture.
    QFile seed(SourceDir() + "/fuzz/corpus/rtf_reader/libreoffice_lists_tables_notes_picture.rtf");
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QImage original(SourceDir() + "/fuzz/rtf_reader_sources/picture.png");
    ASSERT_FALSE(original.isNull());
    std::vector<std::unique_ptr<TDVGraphic>> graphics;
    const auto r = ReadPictures(seed.readAll(), [&](TDVRTFReader& reader) {
        reader.OnNewPicture = [&](TDVRTFReader&, TDVRTFPicture*, std::unique_ptr<TDVGraphic>& g, TDVRTFPosition,
                                  const QString&, bool& inserted) {
            // Must be set before the move below, which leaves g empty. A picture without a graphic
            // is refused, and the graphics that are kept move to the vector, which outlives the
            // reader.
            inserted = g != nullptr;
            if (g)
                graphics.push_back(std::move(g));
        };
    });
    EXPECT_EQ(r->Code, rtf_ec_OK);
    // Just one graphic may arrive although the document holds the picture twice; a second would
    // mean that the alternative was read too.
    ASSERT_EQ(graphics.size(), 1u);
    EXPECT_EQ(graphics[0]->ClassName(), "TBitmap");
    ExpectSamePixels(graphics[0]->ToImage(), original);
}

} // namespace
