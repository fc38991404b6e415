/*
 * Sends the viewer's content out as DVF, RTF or HTML and checks what arrives, by loading it back,
 * searching the raw bytes or decoding the written pictures. DVF and plain text go through memory
 * buffers, which must be rewound between saving and loading; exports go to temporary folders.
 * Options have to be set before the save or load they govern. The RTF tests use a stand-alone
 * header document and a full file system to reach cases that a plain save does not. In the HTML
 * test the viewer holds the picture prefix and number, which the export and its handler share.
 */
#include "viewer_fixture.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/graphics/graphic.h"
#include "support/full_filesystem.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

// Import settings that kept a header document from an earlier read (no reader behind them).
class THeaderOnlyReadProperties : public TDVRTFReadProperties
{
public:
    // Every read answers an error, so the header is the only thing these settings can contribute
    // to a save.
    explicit THeaderOnlyReadProperties(TCustomDVData* AHeader) : FHeader(AHeader) { }
    TDVRTFErrorCode ReadFromFile(const QString&, TCustomDVData*) override { return rtf_ec_FileOpenError; }
    TDVRTFErrorCode ReadFromStream(QIODevice&, TCustomDVData*) override { return rtf_ec_Assertion; }
    TDVRTFErrorCode InsertFromStreamEd(QIODevice&, TCustomDVData*, int&) override { return rtf_ec_Assertion; }
    TCustomDVData* Header() const override { return FHeader; }

private:
    // Not owned: the test creates the header document and must keep it alive for as long as a save
    // may ask for it.
    TCustomDVData* FHeader;
};

// A file that cannot be opened also gives an empty array. A check that some text is absent
// therefore needs one beside it that other text is present, as the selection test does with
// "second".
QByteArray ReadFile(const QString& Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ViewerTest, LoadFromStreamTakesDVFThenFallsBackToTextAndAnswersFalseForText)
{
    AddLines(2);
    QBuffer dvf;
    dvf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(View->SaveDVFToStream(dvf, false));
    // Saving leaves the position at the end of the buffer, and a load from there would find
    // nothing to read.
    dvf.seek(0);
    View->Clear();
    EXPECT_TRUE(View->LoadFromStream(dvf, dvynaAuto));
    ASSERT_EQ(View->ItemCount(), 2);
    EXPECT_EQ(View->DVData()->GetItemText(1), "line 1");

    struct TCase
    {
        QByteArray Bytes;
        TDVYesNoAuto Unicode;
        QString FirstItem;
    };
    // The length is given because the text contains zero bytes; without it the array would end
    // after "h". The four bytes are "hi" in little-endian UTF-16.
    const QByteArray utf16("h\0i\0", 4);
    // The line break splits the first text, so its first item is "plain" alone. The second is read
    // as UTF-16 on request, and the third keeps its RTF markup as literal characters.
    const TCase cases[] = {{QByteArray("plain\r\ntext"), dvynaAuto, QStringLiteral("plain")},
        {utf16, dvynaYes, QStringLiteral("hi")}, {QByteArray("{\\rtf1 x}"), dvynaNo, QStringLiteral("{\\rtf1 x}")}};
    for (const TCase& c : cases) {
        QBuffer text;
        text.setData(c.Bytes);
        text.open(QIODevice::ReadOnly);
        // False does not mean that nothing was loaded: the items checked next come from this very
        // call.
        EXPECT_FALSE(View->LoadFromStream(text, c.Unicode)) << c.Bytes.toStdString();
        ASSERT_GE(View->ItemCount(), 1);
        EXPECT_EQ(View->DVData()->GetItemText(0), c.FirstItem) << c.Bytes.toStdString();
    }
    // Zero bytes only give an empty document.
    QBuffer zeros;
    zeros.setData(QByteArray(3, '\0'));
    zeros.open(QIODevice::ReadOnly);
    View->LoadFromStream(zeros, dvynaAuto);
    // Either outcome will do, no items at all or a first item without text, so the answer of the
    // load is left unchecked.
    EXPECT_TRUE(View->ItemCount() == 0 || View->DVData()->GetItemText(0).isEmpty());
    // RTF fails until a reader is given, so its bytes came in as text above.
    QBuffer rtf;
    rtf.setData("{\\rtf1 x}");
    rtf.open(QIODevice::ReadOnly);
    EXPECT_FALSE(View->LoadRTFFromStream(rtf));
}

TEST_F(ViewerTest, SaveRTFWritesTheKeptHeaderButSavesASelectionWithoutIt)
{
    TTempDir dir;
    // The header has a style sheet of its own, apart from the viewer's. The style counts taken
    // before the save show that writing the header leaves no extra styles behind in Sheet.
    TDVStyle headerSheet;
    TDVRootData header(&headerSheet);
    header.AddNL(QStringLiteral("HEADERTEXT"), 0, 0);
    View->SetRTFReadProperties(std::make_unique<THeaderOnlyReadProperties>(&header));
    View->RTFOptions.Include(dvrtfSaveHeaderFooter);
    View->AddNL(QStringLiteral("first"), 0, 0);
    View->AddNL(QStringLiteral("second"), 0, 0);
    View->Format();
    const int textStyles = Sheet.TextStyles().Count();
    const int paraStyles = Sheet.ParaStyles().Count();

    const QString whole = dir.Path() + QStringLiteral("/whole.rtf");
    ASSERT_TRUE(View->SaveRTF(whole, false));
    const QByteArray wholeText = ReadFile(whole);
    EXPECT_TRUE(wholeText.contains("{\\header"));
    EXPECT_TRUE(wholeText.contains("HEADERTEXT"));
    EXPECT_TRUE(wholeText.contains("first"));
    EXPECT_EQ(Sheet.TextStyles().Count(), textStyles);
    EXPECT_EQ(Sheet.ParaStyles().Count(), paraStyles);

    // Only the second paragraph selected: no header, no first paragraph.
    TDVDrawSelection sel;
    // Offsets count from 1 and the end lies behind the last character, so 1 to 7 covers the six
    // letters of "second".
    sel.StartNo = sel.EndNo = 1;
    sel.StartOffs = 1;
    sel.EndOffs = 7;
    View->DVData()->SetSelection(sel);
    const QString part = dir.Path() + QStringLiteral("/part.rtf");
    ASSERT_TRUE(View->SaveRTF(part, true));
    const QByteArray partText = ReadFile(part);
    EXPECT_FALSE(partText.contains("{\\header"));
    EXPECT_FALSE(partText.contains("first"));
    EXPECT_TRUE(partText.contains("second"));
}

// An RTF save on a full disk (which refuses what was held back until the file closes) answers
// false, and the former file stays as it was.
TEST_F(ViewerTest, SaveRTFOnAFullDiskAnswersFalseAndKeepsTheFormerFile)
{
    // Where no full file system can be set up, the test is skipped with the reason given.
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    const QString file = full.KeepFile(QStringLiteral("view.rtf"), "previous");
    View->AddNL(QStringLiteral("first"), 0, 0);
    View->Format();
    EXPECT_FALSE(View->SaveRTF(file, false));
    EXPECT_EQ(ReadFile(file), "previous");
    // The former file is the only one there, so the failed save leaves no partial file beside it.
    EXPECT_EQ(full.Files(), QStringList{"view.rtf"});
}

TEST_F(ViewerTest, DVFKeepsTheLayoutAndTheColourOfTheControl)
{
    AddLines(1);
    View->LeftMargin = 17;
    View->MaxTextWidth = 300;
    View->SetColor(clAqua);
    // Each property needs a pair of options, one to write it and one to take it back. The second
    // viewer gets the same set before it loads, and its margin, width and colour are never
    // assigned directly.
    View->DVFOptions.Include(dvfoSaveLayout);
    View->DVFOptions.Include(dvfoLoadLayout);
    View->DVFOptions.Include(dvfoSaveBack);
    View->DVFOptions.Include(dvfoLoadBack);
    QBuffer dvf;
    dvf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(View->SaveDVFToStream(dvf, false));
    dvf.seek(0);
    TDocView other;
    other.DVFOptions = View->DVFOptions;
    other.SetStyle(&Sheet);
    ASSERT_TRUE(other.LoadDVFFromStream(dvf));
    EXPECT_EQ(other.LeftMargin, 17);
    EXPECT_EQ(other.MaxTextWidth, 300);
    EXPECT_EQ(other.Color(), clAqua);
    EXPECT_EQ(other.ItemCount(), 1);
}

TEST_F(ViewerTest, BuildingEntriesUseTheirFixedParagraphs)
{
    View->AddNL(QStringLiteral("x"), 0, 0);
    View->AddPicture(std::make_unique<TDVBitmapGraphic>(QImage(4, 4, QImage::Format_ARGB32)));
    View->AddCenterLine(QStringLiteral("c"), 0);
    View->Add(QStringLiteral("d"), 0);
    View->AddTextNLW(QStringLiteral("e"), 0x7FFFFFFF, -1, 0, false);
    ASSERT_EQ(View->ItemCount(), 5);
    // The picture and the centred line are given no paragraph number and both land in paragraph
    // style 1. "d" and "e" continue the line of "c", so they report its paragraph and do not start
    // a new line.
    const int paras[] = {0, 1, 1, 1, 1};
    const bool newLines[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(View->DVData()->GetItemPara(i), paras[i]) << i;
        EXPECT_EQ(View->DVData()->IsFromNewLine(i), newLines[i]) << i;
    }
    EXPECT_EQ(View->DVData()->GetItemText(4), "e");
}

TEST_F(ViewerTest, AnExportsHandlerSavesPicturesOfItsOwnInTheExportsNumbering)
{
    TTempDir dir;
    const auto solid = [](QColor Color) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Color);
        return std::make_unique<TDVBitmapGraphic>(image);
    };
    View->AddPicture(solid(Qt::red));
    View->AddPicture(solid(Qt::green));
    View->SetColor(clAqua);
    // The first picture is replaced by one of the handler's own, saved as the export saves its own.
    View->OnHTMLSaveImage = [&](TCustomDVData*, int ItemNo, const QString& Path, TColor, QString& Location,
                                bool& DoDefault) {
        // Returning with DoDefault untouched leaves the second picture to the export itself.
        if (ItemNo != 0)
            return;
        EXPECT_EQ(View->CurrentFileColor, clAqua);
        // SavePicture draws on the same prefix and counter as the export, so the blue picture
        // becomes img1.jpg and the export's own next one img2.jpg. Clearing DoDefault keeps the
        // export from saving item 0 a second time.
        Location = View->SavePicture(dvsfHTML, Path, *solid(Qt::blue));
        DoDefault = false;
    };
    // Pictures of an earlier export are overwritten in order.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(View->SaveHTML(dir.FilePath(QStringLiteral("page.html")), QStringLiteral("T"),
            QStringLiteral("img"), TDVSaveOptions{dvsoOverrideImages}));
        EXPECT_EQ(View->imgSavePrefix, QStringLiteral("img"));
        // Two in both rounds: with dvsoOverrideImages the numbering starts over, where going on
        // from the first export would end at 4.
        EXPECT_EQ(View->imgSaveNo, 2);
        const QByteArray page = ReadFile(dir.FilePath(QStringLiteral("page.html")));
        EXPECT_TRUE(page.contains("img1.jpg"));
        EXPECT_TRUE(page.contains("img2.jpg"));
        // JPEG is lossy, so the colours are compared with wide limits and taken from the middle of
        // the 8 by 8 picture.
        const QColor first = QImage(dir.FilePath(QStringLiteral("img1.jpg"))).pixelColor(4, 4);
        const QColor second = QImage(dir.FilePath(QStringLiteral("img2.jpg"))).pixelColor(4, 4);
        EXPECT_GT(first.blue(), 200);
        EXPECT_LT(first.green(), 60);
        EXPECT_GT(second.green(), 200);
        EXPECT_LT(second.blue(), 60);
    }
}
