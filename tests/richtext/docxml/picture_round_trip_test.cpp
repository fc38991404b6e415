// Pictures of every size a document may hold read back as they were written, in every form a picture is written in: DVF as text and as binary data, RTF, document XML with the picture inside or in a file of its own, the clipboard, and the picture files of an HTML page; the size a picture is shown at reads back too; a picture beyond the limits is refused when it comes in, with a message that says so.
#include "richtext/docxml/doc_view_xml.h"

#include "richtext/edit/edit_fixture.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/items/picture_items.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>

namespace {

// Rows differ from their neighbours every 64 pixels down, columns every pixel across, so that a
// picture read back with rows or columns lost, repeated or out of order differs.
QImage RoundTripPicture(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x)
            line[x] = qRgb((x * 3) % 256, (y / 64) % 256, (x / 256 + y / 16384 * 64) % 256);
    }
    return image;
}

// The mean difference of the colour channels of two pictures of one size.
double MeanChannelDifference(const QImage& A, const QImage& B)
{
    const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x]))
                + std::abs(qBlue(la[x]) - qBlue(lb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

class PictureRoundTripTest : public EditTest
{
protected:
    PictureRoundTripTest() { DVRegisterRTFImport(); }
    ~PictureRoundTripTest() override { DVSetRTFReadPropertiesFactory(nullptr); }

    // A second editor set up as the first, for reading back what the first wrote.
    std::unique_ptr<TDocViewEdit> NewEditor()
    {
        auto edit = std::make_unique<TDocViewEdit>();
        edit->SetTextBackend(std::make_shared<TFixedTextBackend>());
        edit->SetTimerService(&Timers);
        edit->SetStyle(&Sheet);
        edit->setFrameStyle(QFrame::NoFrame);
        edit->resize(200, 100);
        edit->show();
        return edit;
    }

    // The first picture item of an editor's document that has a picture (none without one).
    static TDVGraphicItemInfo* PictureItemIn(TDocViewEdit& Edit)
    {
        TDVEditDVData& data = *Edit.EditDVData();
        for (int i = 0; i < data.ItemCount(); ++i)
            if (auto* picture = dynamic_cast<TDVGraphicItemInfo*>(data.GetItem(i)); picture && picture->Image)
                return picture;
        return nullptr;
    }
    static QImage PictureIn(TDocViewEdit& Edit)
    {
        const TDVGraphicItemInfo* picture = PictureItemIn(Edit);
        return picture ? picture->Image->ToImage() : QImage();
    }
    // "before", then Picture inserted after it.
    void DocumentWithPicture(const QImage& Picture)
    {
        Edit->Clear();
        AddPara(QStringLiteral("before"));
        Format();
        Data().SetSelectionBounds(0, Data().GetOffsAfterItem(0), 0, Data().GetOffsAfterItem(0));
        ASSERT_TRUE(Edit->InsertPicture("picture", std::make_unique<TDVBitmapGraphic>(Picture), dvvaBaseline));
    }

    TTempDir Folder;
};

struct TPictureForm
{
    const char* Name;
    // Writes the source editor's document and reads it into the target (or reads the picture file
    // written); answers the picture read back.
    std::function<QImage(PictureRoundTripTest&, TDocViewEdit& Source, TDocViewEdit& Target, const TTempDir& Folder)> RoundTrip;
    // Every pixel comes back as it was (a JPEG file keeps them only nearly).
    bool Exact = true;
    // The document read is the one written, laid out alike.
    bool SameDocument = false;
};

QImage ThroughDVF(TDocViewEdit& Source, TDocViewEdit& Target, bool Binary)
{
    Source.DVFOptions.Set(dvfoSaveBinary, Binary);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(Source.SaveDVFToStream(buffer, false));
    buffer.seek(0);
    EXPECT_TRUE(Target.LoadDVFFromStream(buffer));
    EXPECT_FALSE(Target.EditDVData()->GetDVFWarnings().Contains(dvfwInvalidPicture));
    return {};
}

QImage ThroughXML(TDocViewEdit& Source, TDocViewEdit& Target, const TTempDir& Folder, bool Files)
{
    TDocViewXML writer, reader;
    writer.Encoding = QStringLiteral("UTF-8");
    writer.SaveImgToFiles = Files;
    writer.SetDocView(&Source);
    reader.SetDocView(&Target);
    const QString file = Folder.FilePath(QStringLiteral("document.xml"));
    writer.SaveToFile(file);
    reader.LoadFromFile(file);
    return {};
}

const std::vector<TPictureForm>& PictureForms()
{
    static const std::vector<TPictureForm> forms = {
        {"DVF as text", [](PictureRoundTripTest&, TDocViewEdit& S, TDocViewEdit& T, const TTempDir&) {
             return ThroughDVF(S, T, false);
         }, true, true},
        {"DVF as binary data", [](PictureRoundTripTest&, TDocViewEdit& S, TDocViewEdit& T, const TTempDir&) {
             return ThroughDVF(S, T, true);
         }, true, true},
        {"RTF", [](PictureRoundTripTest&, TDocViewEdit& S, TDocViewEdit& T, const TTempDir&) {
             QBuffer buffer;
             buffer.open(QIODevice::ReadWrite);
             EXPECT_TRUE(S.SaveRTFToStream(buffer, false));
             buffer.seek(0);
             EXPECT_TRUE(T.LoadRTFFromStream(buffer));
             return QImage();
         }},
        {"document XML", [](PictureRoundTripTest&, TDocViewEdit& S, TDocViewEdit& T, const TTempDir& F) {
             return ThroughXML(S, T, F, false);
         }},
        {"document XML with picture files", [](PictureRoundTripTest&, TDocViewEdit& S, TDocViewEdit& T, const TTempDir& F) {
             return ThroughXML(S, T, F, true);
         }},
        {"clipboard", [](PictureRoundTripTest&, TDocViewEdit& S, TDocViewEdit& T, const TTempDir&) {
             S.SelectAll();
             S.Copy();
             T.Paste();
             return QImage();
         }},
        {"picture file of an HTML page", [](PictureRoundTripTest&, TDocViewEdit& S, TDocViewEdit&, const TTempDir& F) {
             EXPECT_TRUE(S.SaveHTML(F.FilePath(QStringLiteral("page.html")), QStringLiteral("T"), QStringLiteral("img"), {}));
             const QStringList files = QDir(F.Path()).entryList({QStringLiteral("img*.jpg")}, QDir::Files);
             EXPECT_EQ(files.size(), 1);
             if (files.isEmpty())
                 return QImage();
             QFile file(F.FilePath(files.first()));
             file.open(QIODevice::ReadOnly);
             return DVDecodeJPEG(file.readAll());
         }, false},
    };
    return forms;
}

// Sizes around the old limit of 16,384 pixels a side and up to the limit of 65,500, tall and wide:
// each written in every form and read back with its size and its pixels, a fresh load of the saved
// DVF laid out as the editor that saved it.
TEST_F(PictureRoundTripTest, PicturesUpToTheLimitsReadBackAsTheyWereWritten)
{
    const QSize sizes[] = {{20, 16384}, {20, 16385}, {20, 17000}, {17000, 20}, {16385, 20}, {20, DVMaxPictureSide}};
    for (const QSize& size : sizes)
        for (const TPictureForm& form : PictureForms()) {
            SCOPED_TRACE(QStringLiteral("%1 x %2, %3").arg(size.width()).arg(size.height()).arg(form.Name).toStdString());
            const TTempDir folder;
            const QImage picture = RoundTripPicture(size.width(), size.height());
            DocumentWithPicture(picture);
            const std::unique_ptr<TDocViewEdit> target = NewEditor();
            QImage read = form.RoundTrip(*this, *Edit, *target, folder);
            if (read.isNull())
                read = PictureIn(*target);
            ASSERT_EQ(read.size(), size);
            if (form.Exact)
                EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
            else
                EXPECT_LT(MeanChannelDifference(read, picture), 2.0);
            if (form.SameDocument) {
                // The editor shows what a fresh load of the saved document shows.
                target->Format();
                EXPECT_EQ(EditLayoutDump(*target->EditDVData()), LayoutDump());
            }
        }
}

// A picture may be shown as large as a picture may be: shown at sizes beyond 32,767 pixels, up to
// the limit, it keeps them in every form that stores them.
TEST_F(PictureRoundTripTest, APictureShownLargerThanItIsKeepsItsShownSize)
{
    const QSize shown[] = {{20, 40000}, {40000, 20}, {DVMaxPictureSide, DVMaxPictureSide}};
    for (const QSize& size : shown)
        for (const TPictureForm& form : PictureForms()) {
            if (!form.Exact)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 x %2, %3").arg(size.width()).arg(size.height()).arg(form.Name).toStdString());
            const TTempDir folder;
            DocumentWithPicture(RoundTripPicture(20, 100));
            TDVGraphicItemInfo* item = PictureItemIn(*Edit);
            ASSERT_NE(item, nullptr);
            item->ImageWidth = size.width();
            item->ImageHeight = size.height();
            Format();
            const std::unique_ptr<TDocViewEdit> target = NewEditor();
            form.RoundTrip(*this, *Edit, *target, folder);
            const TDVGraphicItemInfo* read = PictureItemIn(*target);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(QSize(read->ImageWidth, read->ImageHeight), size);
            EXPECT_EQ(read->Image->ToImage().convertToFormat(QImage::Format_RGB32), RoundTripPicture(20, 100));
        }
}

// A picture beyond the limits a side or in all is refused where it would come into a document, with
// a message naming its size; the document stays as it was.
TEST_F(PictureRoundTripTest, APictureBeyondTheLimitsIsRefusedWithItsSize)
{
    AddPara(QStringLiteral("text"));
    Format();
    const QByteArray before = DVF();
    const struct
    {
        QSize Size;
        QImage::Format Format;
        const char* Message;
    } cases[] = {
        {{20, DVMaxPictureSide + 1}, QImage::Format_RGB32, "20 x 65501 pixels"},
        {{DVMaxPictureSide + 1, 20}, QImage::Format_RGB32, "65501 x 20 pixels"},
        // Eight thousand a side are more pixels in all than a picture may have (one bit a pixel here).
        {{8193, 8193}, QImage::Format_Mono, "8193 x 8193 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        QImage image(c.Size, c.Format);
        ASSERT_FALSE(image.isNull());
        try {
            Edit->InsertPicture("big", std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline);
            ADD_FAILURE() << "the picture was taken";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        if (c.Format != QImage::Format_Mono) {
            QMimeData pasted;
            pasted.setImageData(image);
            EXPECT_THROW(Edit->PasteBitmap(pasted), EInvalidGraphic);
        }
        TDVBitmapGraphic kept(RoundTripPicture(2, 2));
        EXPECT_THROW(kept.SetImage(image), EInvalidGraphic);
        EXPECT_EQ(kept.Image(), RoundTripPicture(2, 2));
        EXPECT_EQ(DVF(), before);
    }
}

} // namespace
