// Documents written by every writer that has a reader (DVF in its text and binary forms, document XML, RTF) and read back are the documents written: right-to-left paragraphs (those a picture opens too), list levels, bullets and hotspots that show pictures of an image list, list markers that end their paragraphs, and fields and labels without a text style.
#include "richtext/docxml/doc_view_xml.h"

#include "platform/image_list.h"
#include "richtext/edit/edit_fixture.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/numbering/label_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <QBuffer>

namespace {

// A bitmap of Width x Height in one colour but for its white top-left pixel (which a bullet's
// picture loses), as document XML holds it.
QByteArray BitmapHex(int Width, int Height, QRgb Color)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Color);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    return DVFBytesToHex(DVWriteBMP(image));
}

QByteArray Xml(const QByteArray& Styles, const QByteArray& Items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><style><font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" />"
        + Styles + "</style><document>" + Items + "</document></dvxml>";
}

class WriterRoundTripTest : public EditTest
{
protected:
    WriterRoundTripTest()
    {
        DVRegisterRTFImport();
        Component.Encoding = QStringLiteral("UTF-8");
        Component.SetDocView(Edit.get());
        Edit->DVFOptions = Options;
    }
    ~WriterRoundTripTest() override { DVSetRTFReadPropertiesFactory(nullptr); }

    void LoadXml(const QByteArray& Text)
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        Component.LoadFromStream(buffer);
    }
    QByteArray SaveXml()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Component.SaveToStream(buffer);
        return buffer.data();
    }
    bool LoadDvf(const QByteArray& Dvf)
    {
        QBuffer buffer;
        buffer.setData(Dvf);
        buffer.open(QIODevice::ReadOnly);
        return Edit->LoadDVFFromStream(buffer);
    }
    QByteArray SaveDvf(TDVFOptions With)
    {
        Edit->DVFOptions = With;
        const QByteArray dvf = DVF();
        Edit->DVFOptions = Options;
        return dvf;
    }
    QByteArray SaveRtf()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Edit->SaveRTFToStream(buffer, false);
        return buffer.data();
    }
    // Reads Rtf as the document (with Fresh into a sheet of a new style sheet's styles, adding the
    // styles it needs; else into the sheet it has, choosing the closest styles).
    TDVRTFErrorCode LoadRtf(const QByteArray& Rtf, bool Fresh)
    {
        auto& reading = dynamic_cast<TDVRTFReaderProperties&>(*Edit->RTFReadProperties());
        reading.TextStyleMode = reading.ParaStyleMode = Fresh ? dvrsAddIfNeeded : dvrsUseClosest;
        Edit->Clear();
        if (Fresh) {
            const TDVStyle fresh;
            Sheet.SetTextStyles(fresh.TextStyles());
            Sheet.SetParaStyles(fresh.ParaStyles());
        }
        QBuffer buffer;
        buffer.setData(Rtf);
        buffer.open(QIODevice::ReadOnly);
        return Edit->DVData()->LoadRTFFromStream(buffer);
    }

    // What a reader that keeps everything reads back: the DVF of the document with its styles.
    // What changes of it when the document goes through DVF (text and binary), document XML, and
    // a second round of each.
    std::vector<std::string> ChangesThroughEveryWriter()
    {
        std::vector<std::string> changes;
        const QByteArray written = DVF();
        const auto compare = [&](const std::string& Writer) {
            const QByteArray read = DVF();
            if (read != written)
                changes.push_back(Writer + " reads back otherwise:\n" + read.toStdString() + "\ninstead of\n"
                    + written.toStdString());
        };
        for (int round = 1; round <= 2; ++round) {
            const std::string which = round == 1 ? "" : " again";
            const QByteArray text = SaveDvf(Options);
            EXPECT_TRUE(LoadDvf(text));
            compare("DVF" + which);
            const QByteArray binary = SaveDvf(Options + dvfoSaveBinary);
            EXPECT_TRUE(LoadDvf(binary));
            compare("binary DVF" + which);
            try {
                LoadXml(SaveXml());
                compare("document XML" + which);
            } catch (const std::exception& e) {
                changes.push_back("document XML" + which + " is refused: " + e.what());
                EXPECT_TRUE(LoadDvf(text));
            }
        }
        return changes;
    }

    // What RTF holds of a document: each item's kind and text, where it starts (P a paragraph, L a
    // line), and the reading direction of its paragraph; the documents of table cells and notes
    // in brackets after their items.
    static std::string Outline(const TCustomDVData& Data)
    {
        std::string outline;
        for (int i = 0; i < Data.ItemCount(); ++i) {
            const TCustomDVItemInfo* item = Data.GetItem(i);
            outline += item->SameAsPrev() ? " " : item->BR() ? "\nL " : "\nP ";
            const TDVBiDiMode direction = Data.GetParaBiDiMode(item->ParaNo);
            outline += direction == dvbdRightToLeft ? "rtl:" : direction == dvbdLeftToRight ? "ltr:" : "";
            outline += item->StyleNo >= 0 ? "\"" + Data.GetItemTextW(i).toStdString() + "\"" : "<" + std::to_string(item->StyleNo) + ">";
            if (const auto* table = dynamic_cast<const TDVTableItemInfo*>(item))
                for (int r = 0; r < table->RowCount(); ++r)
                    for (int c = 0; c < table->ColCount(); ++c)
                        if (const TDVTableCellData* cell = table->Cells(r, c))
                            outline += "[" + Outline(*cell) + "]";
            if (const auto* note = dynamic_cast<const TCustomDVNoteItemInfo*>(item))
                outline += "[" + Outline(*note->Document()) + "]";
        }
        return outline;
    }
    std::string Outline() const { return Outline(Data()); }

    static constexpr TDVFOptions Options{dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSavePicturesBody};
    TDocViewXML Component;
};

// Right-to-left paragraphs in a document of no direction of its own, of text, opened by a picture,
// ended by one and of a picture alone, with a left-to-right paragraph among them, and such
// paragraphs in a table's cell and in a footnote: RTF writes each with its direction (and the
// pictures in it left to right), and reading it back into the sheet the document has, or into a
// new one that gets the styles it needs, gives each paragraph its direction again.
TEST_F(WriterRoundTripTest, RightToLeftParagraphsReadBackRightToLeft)
{
    const QByteArray picture = "class=\"TBitmap\" img=\"" + BitmapHex(2, 2, qRgb(0, 100, 0)) + "\"";
    LoadXml(Xml("<para /><para bidimode=\"rtl\" firstindent=\"-100\" leftindent=\"100\" rightindent=\"20\" />"
                "<para bidimode=\"ltr\" />",
        "<utext parastyleno=\"1\">AA01 AA02 AA03</utext><utext>ZZ01 after</utext>"
        "<image parastyleno=\"1\" " + picture + " /><utext br=\"0\">BB01</utext>"
        "<image parastyleno=\"1\" " + picture + " /><utext parastyleno=\"2\">CC01</utext>"
        "<utext parastyleno=\"1\">DD01 </utext><image br=\"0\" " + picture + " />"
        "<table rows=\"1\" cols=\"1\"><row><cell><image parastyleno=\"1\" " + picture + " /><utext br=\"0\">EE01</utext>"
        "<utext parastyleno=\"1\">FF01 </utext><image br=\"0\" " + picture + " /></cell></row></table>"
        "<utext parastyleno=\"1\">GG01</utext><footnote br=\"0\" textstyleno=\"0\"><image parastyleno=\"1\" " + picture
        + " /><utext br=\"0\">HH01</utext></footnote><utext br=\"0\"> II01</utext><footnote br=\"0\" textstyleno=\"0\">"
        "<utext parastyleno=\"1\">JJ01</utext></footnote>"));
    const std::string outline = Outline();
    ASSERT_EQ(outline, "\nP rtl:\"AA01 AA02 AA03\"\nP \"ZZ01 after\"\nP rtl:<-3> rtl:\"BB01\"\nP rtl:<-3>\nP ltr:\"CC01\""
                       "\nP rtl:\"DD01 \" rtl:<-3>\nP <-60>[\nP rtl:<-3> rtl:\"EE01\"\nP rtl:\"FF01 \" rtl:<-3>]"
                       "\nP rtl:\"GG01\" rtl:<-203>[\nP rtl:<-3> rtl:\"HH01\"] rtl:\" II01\" rtl:<-203>[\nP rtl:\"JJ01\"]");
    for (const std::string& change : ChangesThroughEveryWriter())
        ADD_FAILURE() << change;
    const QByteArray rtf = SaveRtf();
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "styles added" : "closest styles");
        ASSERT_EQ(LoadRtf(rtf, fresh), rtf_ec_OK);
        EXPECT_EQ(Outline(), outline);
    }
}

// List levels that number with an image list (bullets and counters) keep their pictures through
// DVF, which stores the list's pictures beside its tag: a program that gives no list for the tag
// gets one of the pictures stored.
TEST_F(WriterRoundTripTest, ImageListLevelsKeepTheirPictures)
{
    const QByteArray images = "<img>" + BitmapHex(4, 4, qRgb(0, 100, 0)) + "</img><img>" + BitmapHex(4, 4, qRgb(200, 0, 0))
        + "</img>";
    LoadXml(Xml("<para /><list><marker type=\"imglist\">" + images + "</marker></list><list><marker type=\"imglistcounter\">"
            + images + "</marker></list>",
        "<marker styleno=\"0\" /><utext br=\"0\">PX01</utext><marker styleno=\"1\" /><utext br=\"0\">PX02</utext>"));
    for (int list = 0; list < 2; ++list) {
        const TDVListLevel& level = Sheet.ListStyles()[list].Levels[0];
        ASSERT_TRUE(level.ImageList);
        ASSERT_EQ(level.ImageList->Count(), 2);
    }
    for (const std::string& change : ChangesThroughEveryWriter())
        ADD_FAILURE() << change;
    for (int list = 0; list < 2; ++list) {
        const TDVListLevel& level = Sheet.ListStyles()[list].Levels[0];
        ASSERT_TRUE(level.ImageList) << "list " << list;
        EXPECT_EQ(level.ImageList->Image(1).pixel(1, 1), qRgb(200, 0, 0)) << "list " << list;
    }
}

// Bullets and hotspots keep their pictures through DVF, which stores the pictures each shows
// beside the tag of its image list, as it does for list levels.
TEST_F(WriterRoundTripTest, BulletsAndHotspotsKeepTheirPictures)
{
    const QByteArray green = BitmapHex(4, 4, qRgb(0, 100, 0)), red = BitmapHex(4, 4, qRgb(200, 0, 0));
    // A picture of one colour, which the colour of its corner masks whole.
    QImage oneColour(4, 4, QImage::Format_RGB32);
    oneColour.fill(qRgb(0, 100, 0));
    LoadXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><bullets><img>" + green + "</img><img>" + red + "</img><img>"
        + DVFBytesToHex(DVWriteBMP(oneColour)) + "</img></bullets><document><utext>a</utext><bullet br=\"0\" img=\"1\" />"
        + "<hotspot br=\"0\" img=\"" + green + "\" hotimg=\"" + red + "\" /><bullet br=\"0\" img=\"0\" />"
        + "<bullet br=\"0\" img=\"2\" /></document></dvxml>");
    ASSERT_EQ(Outline(), "\nP \"a\" <-6> <-4> <-6> <-6>");
    const auto shown = [&](int ItemNo, bool Hot) {
        const auto& bullet = dynamic_cast<const TDVBulletItemInfo&>(*Data().GetItem(ItemNo));
        return bullet.ImageList->Image(bullet.GetImageIndex(Hot)).pixel(1, 1);
    };
    ASSERT_EQ(qAlpha(shown(4, false)), 0);
    for (const std::string& change : ChangesThroughEveryWriter())
        ADD_FAILURE() << change;
    ASSERT_EQ(Outline(), "\nP \"a\" <-6> <-4> <-6> <-6>");
    EXPECT_EQ(qAlpha(shown(4, false)), 0) << "the masked picture";
    EXPECT_EQ(shown(1, false), qRgb(200, 0, 0));
    EXPECT_EQ(shown(2, false), qRgb(0, 100, 0));
    EXPECT_EQ(shown(2, true), qRgb(200, 0, 0));
    EXPECT_EQ(shown(3, false), qRgb(0, 100, 0));
}

// A list marker that ends its paragraph (as DVF stores a list paragraph without text) stays so:
// document XML writes it so and reads it back so, without an empty text after it.
TEST_F(WriterRoundTripTest, AMarkerThatEndsItsParagraphStaysSo)
{
    Sheet.ListStyles().Add().Levels.Add().ListType = dvlstBullet;
    const QByteArray item = DVFBytesToHex(QByteArray("i\0t\0e\0m\0", 8));
    const QByteArray marker = "-11 0 0 0 0 0 0 0 1 0\r\n";
    ASSERT_TRUE(LoadDvf("-8 1 3 1\r\n" + marker + marker + "0 1 -1 9 3 0\r\n" + item + "\r\n" + marker + "0 1 0 8 3 0\r\n"
        + item + "\r\n"));
    ASSERT_EQ(Outline(), "\nP <-11>\nP <-11> \"item\"\nP <-11>\nP \"item\"");
    for (const std::string& change : ChangesThroughEveryWriter())
        ADD_FAILURE() << change;
}

// Sequence fields and labels without a text style (a negative number) keep none; one whose style
// document XML names by a name the sheet lacks has none either.
TEST_F(WriterRoundTripTest, FieldsWithoutATextStyleKeepNone)
{
    for (const int style : {-1, -7}) {
        Edit->Clear();
        Edit->AddNL(QStringLiteral("before"), 0, 0);
        auto seq = std::make_unique<TDVSeqItemInfo>(&Data(), QStringLiteral("n"), dvseqUpperAlpha, style, 1, false);
        seq->ParaNo = -1;
        Edit->AddItem(QString(), std::move(seq));
        auto label = std::make_unique<TDVLabelItemInfo>(&Data(), style, QStringLiteral("L"));
        label->ParaNo = -1;
        Edit->AddItem(QString(), std::move(label));
        for (const std::string& change : ChangesThroughEveryWriter())
            ADD_FAILURE() << "text style " << style << ": " << change;
    }
    LoadXml(Xml("<para />", "<utext>a</utext><label br=\"0\" textstyle=\"no such style\" text=\"L\" />"
                            "<seq br=\"0\" seqname=\"n\" textstyle=\"no such style\" />"));
    ASSERT_EQ(Data().ItemCount(), 3);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(Data().GetItem(i)->AssociatedTextStyleNo(), -1) << i;
}

} // namespace
