// Pages saved as files: pictures beside them under the prefix with their counter, the page colour, the background picture in every style, failures.
#include "html_fixture.h"

#include "richtext/model/support/dv_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/image_list_items.h"
#include "platform/image_list.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

// A new QImage of a given size has undefined pixels, so it is filled before use.
QImage Picture(int Width, int Height, Qt::GlobalColor Color)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Color);
    return image;
}

// A file that cannot be opened gives an empty array, so a missing page or picture fails the
// caller's expectation instead of stopping the test.
QByteArray FileBytes(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks at the first three bytes, the JPEG signature, and not at the extension. A missing file
// reads as empty and so answers false.
bool IsJPEG(const QString& FileName)
{
    return FileBytes(FileName).startsWith("\xFF\xD8\xFF");
}

// The document holds a line of text as item 0 and two pictures as items 1 and 2, both continuing
// its paragraph. The tests count on these numbers and on two pictures plus one background when
// they check the picture counter.
class HTMLFilesTest : public HTMLExportTest
{
protected:
    HTMLFilesTest()
    {
        Doc.AddNL(QString::fromUtf8("Картинки:"), 0, 0);
        Doc.AddPictureEx("a", std::make_unique<TDVBitmapGraphic>(Picture(4, 3, Qt::red)), -1, dvvaBaseline);
        Doc.AddPictureEx("b", std::make_unique<TDVBitmapGraphic>(Picture(2, 2, Qt::blue)), -1, dvvaBaseline);
        Background.Style = bsTiled;
        Background.AssignImage(std::make_unique<TDVBitmapGraphic>(Picture(8, 8, Qt::yellow)));
    }

    // Saves get this by address and only when a test passes it. Tests change its style or image
    // between saves.
    TDVBackground Background{false};
};

} // namespace

// Saves a page with a background and two pictures through both file methods, then checks the
// counter, the files on disk and the links in the page.
TEST_F(HTMLFilesTest, PicturesAreSavedBesideThePageUnderThePrefixWithTheirCounter)
{
    for (const bool css : {false, true}) {
        SCOPED_TRACE(css);
        // Each pass has its own folder. In a shared one the second pass would find the files of
        // the first and move on to higher numbers.
        TTempDir folder;
        // The folder of the prefix has to exist before the save; a prefix in a missing folder
        // makes a save fail.
        folder.MakeDir("pics");
        const QString page = folder.FilePath("page.html");
        // The counter holds the last number used. Starting from 5, the background becomes img6 and
        // the pictures img7 and img8, and the counter comes back as 8.
        int imgSaveNo = 5;
        TColor current = clNone;
        const bool saved = css
            ? Doc.SaveHTMLEx(page, "T", "pics/img", {}, {}, {}, {}, clWhite, current, imgSaveNo, 1, 2, 3, 4, &Background)
            : Doc.SaveHTML(page, "T", "pics/img", {}, clWhite, imgSaveNo, 1, 2, 3, 4, &Background);
        ASSERT_TRUE(saved);
        // The background goes first, with the head; then the pictures in document order.
        EXPECT_EQ(imgSaveNo, 8);
        EXPECT_EQ(QDir(folder.FilePath("pics")).entryList(QDir::Files),
            (QStringList{"img6.jpg", "img7.jpg", "img8.jpg"}));
        for (const char* name : {"pics/img6.jpg", "pics/img7.jpg", "pics/img8.jpg"})
            EXPECT_TRUE(IsJPEG(folder.FilePath(name))) << name;
        const QByteArray html = FileBytes(page);
        EXPECT_TRUE(html.contains(css ? "  background-image: url(\"pics/img6.jpg\");\r\n" : " background=\"pics/img6.jpg\""));
        EXPECT_TRUE(html.contains("src=\"pics/img7.jpg\""));
        EXPECT_TRUE(html.contains("src=\"pics/img8.jpg\""));
        // The arguments 1, 2, 3, 4 are left, top, right and bottom. The CSS margin property lists
        // top, right, bottom, left, hence 2px 3px 4px 1px.
        EXPECT_TRUE(html.contains(css ? "  margin: 2px 3px 4px 1px;\r\n" : " leftmargin=1 topmargin=2 rightmargin=3 bottommargin=4>"));
        if (const std::optional<THTMLParsed> parsed = DVParseHTML(html)) {
            EXPECT_EQ(parsed->BodyText, DVCollapsedText(DocumentText()));
            EXPECT_TRUE(parsed->Attributes.contains("img@src=pics/img7.jpg"));
        }
        // Saving again finds the next free numbers; overriding takes the first ones again.
        if (!css) {
            // No background is passed now, so two pictures move the counter from 8 to 10. With
            // overriding and a counter reset to 5 they take 6 and 7 again, which leaves the five
            // files img6 to img10.
            ASSERT_TRUE(Doc.SaveHTML(page, "T", "pics/img", {}, clNone, imgSaveNo, 0, 0, 0, 0, nullptr));
            EXPECT_EQ(imgSaveNo, 10);
            imgSaveNo = 5;
            ASSERT_TRUE(Doc.SaveHTML(page, "T", "pics/img", {dvsoOverrideImages}, clNone, imgSaveNo, 0, 0, 0, 0, nullptr));
            EXPECT_EQ(imgSaveNo, 7);
            EXPECT_EQ(QDir(folder.FilePath("pics")).entryList(QDir::Files).size(), 5);
        }
    }
}

// Goes through the background styles in plain and CSS form, then through the special cases of
// colour and empty picture.
TEST_F(HTMLFilesTest, PageColourAndEveryBackgroundStyle)
{
    struct TCase
    {
        TBackgroundStyle Style;
        QByteArray PlainAttributes;
        QByteArray CSSLines;
    };
    // Plain HTML can only tell a fixed background from a scrolled one, so the styles other than
    // bsNoBitmap and bsTiledAndScrolled share one attribute string. The CSS lines tell them apart
    // further, except that bsStretched and bsCentered expect the same lines.
    const TCase cases[] = {
        {bsNoBitmap, "", ""},
        {bsStretched, " background=\"img1.jpg\" bgproperties=fixed",
            "  background-repeat: no-repeat;\r\n  background-attachment: fixed;\r\n  background-position: center center;\r\n"},
        {bsTiled, " background=\"img1.jpg\" bgproperties=fixed",
            "  background-repeat: repeat;\r\n  background-attachment: fixed;\r\n"},
        {bsTiledAndScrolled, " background=\"img1.jpg\"",
            "  background-repeat: repeat;\r\n  background-attachment: scroll;\r\n"},
        {bsCentered, " background=\"img1.jpg\" bgproperties=fixed",
            "  background-repeat: no-repeat;\r\n  background-attachment: fixed;\r\n  background-position: center center;\r\n"},
        {bsTopLeft, " background=\"img1.jpg\" bgproperties=fixed",
            "  background-repeat: no-repeat;\r\n  background-attachment: fixed;\r\n  background-position: top left;\r\n"},
        {bsTopRight, " background=\"img1.jpg\" bgproperties=fixed",
            "  background-repeat: no-repeat;\r\n  background-attachment: fixed;\r\n  background-position: top right;\r\n"},
        {bsBottomLeft, " background=\"img1.jpg\" bgproperties=fixed",
            "  background-repeat: no-repeat;\r\n  background-attachment: fixed;\r\n  background-position: bottom left;\r\n"},
        {bsBottomRight, " background=\"img1.jpg\" bgproperties=fixed",
            "  background-repeat: no-repeat;\r\n  background-attachment: fixed;\r\n  background-position: bottom right;\r\n"},
    };
    // Stopping after the head lets the plain page be checked by its ending. Overriding makes each
    // save write img1.jpg again, although the saves share one folder; without it the number would
    // grow from case to case.
    const TDVSaveOptions head{dvsoFirstOnly, dvsoOverrideImages};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Style));
        Background.Style = c.Style;
        const QByteArray plain = Save(THTMLVariant::Plain, head, "T", clRed, &Background).Bytes;
        EXPECT_TRUE(plain.endsWith("<body bgcolor=\"#ff0000\"" + c.PlainAttributes
                        + " leftmargin=0 topmargin=0 rightmargin=0 bottommargin=0>\r\n"))
            << plain.toStdString();
        const QByteArray css = Save(THTMLVariant::Classes, head, "T", clRed, &Background).Bytes;
        // Empty CSS lines mark the case without a bitmap, where no image line may appear either.
        const QByteArray image = c.CSSLines.isEmpty() ? QByteArray() : "  background-image: url(\"img1.jpg\");\r\n";
        EXPECT_TRUE(css.contains("body {\r\n  margin: 0px 0px 0px 0px;\r\n  background-color: #ff0000;\r\n" + image
            + c.CSSLines + "}\r\n"))
            << css.toStdString();
    }
    // XHTML quotes the value; no page colour, no colour; the system's text colour is black; an empty
    // picture is no background.
    Background.Style = bsCentered;
    EXPECT_TRUE(Save(THTMLVariant::Plain, head + dvsoXHTML, "T", clNone, &Background)
                    .Bytes.endsWith("<body background=\"img1.jpg\" bgproperties=\"fixed\" leftmargin=\"0\" topmargin=\"0\" "
                                    "rightmargin=\"0\" bottommargin=\"0\">\r\n"));
    EXPECT_TRUE(Save(THTMLVariant::Classes, head, "T", clNone, &Background)
                    .Bytes.contains("body {\r\n  margin: 0px 0px 0px 0px;\r\n  background-image:"));
    EXPECT_TRUE(Save(THTMLVariant::Plain, head, "T", clWindowText).Bytes.contains("<body bgcolor=\"#000000\" leftmargin"));
    // The style is still bsCentered, so the missing background in the two saves below comes from
    // the empty picture and not from the style.
    Background.AssignImage(std::make_unique<TDVBitmapGraphic>());
    EXPECT_TRUE(Save(THTMLVariant::Plain, head, "T", clNone, &Background).Bytes.contains("<body leftmargin=0"));
    EXPECT_TRUE(Save(THTMLVariant::Classes, head, "T", clNone, &Background)
                    .Bytes.contains("body {\r\n  margin: 0px 0px 0px 0px;\r\n}\r\n"));
}

// Installs a handler that names the location of each picture itself, and records which item it was
// asked about and with which colour.
TEST_F(HTMLFilesTest, TheOwnerMayPlaceThePicturesAndLearnsTheColourBehindThem)
{
    // The picture added next becomes item 3 and the only one in paragraph style 1, so it alone
    // should be reported on this colour.
    Sheet.ParaStyles()[1].Background.Color = clAqua;
    Doc.AddPictureEx("c", std::make_unique<TDVBitmapGraphic>(Picture(2, 2, Qt::blue)), 1, dvvaBaseline);
    QList<std::pair<int, TColor>> asked;
    Doc.OnHTMLSaveImage = [&](TCustomDVData* DVData, int ItemNo, const QString& Path, TColor BackColor,
                              QString& Location, bool& DoDefault) {
        EXPECT_EQ(DVData, &Doc);
        EXPECT_EQ(Path, Folder.Path() + "/");
        asked << std::pair{ItemNo, BackColor};
        Location = QStringLiteral("http://pictures/%1.png").arg(ItemNo);
        // Turning the default off means no file is written and no number is used, which is why the
        // counter stays 0 and the folder stays empty below.
        DoDefault = false;
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TColor current = clNone;
    int imgSaveNo = 0;
    // Called directly and not through Save, because the test needs the current colour and the
    // counter after the call.
    ASSERT_TRUE(Doc.SaveHTMLToStreamEx(buffer, Folder.Path() + "/", "T", "img", {}, {}, {}, {}, clWhite, current,
        imgSaveNo, 0, 0, 0, 0, &Background, nullptr));
    // The background (item -1) and each picture on the colour of its paragraph or of the page.
    EXPECT_EQ(asked, (QList<std::pair<int, TColor>>{{-1, clWhite}, {1, clWhite}, {2, clWhite}, {3, clAqua}}));
    // The variable went in as clNone and comes out as the colour behind the last picture.
    EXPECT_EQ(current, clAqua);
    EXPECT_EQ(imgSaveNo, 0);
    EXPECT_TRUE(QDir(Folder.Path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(bytes.contains("background-image: url(\"http://pictures/-1.png\");"));
    EXPECT_TRUE(bytes.contains("src=\"http://pictures/3.png\""));
    // The plain page gives every picture the page colour.
    asked.clear();
    // The handler is still installed. No background is passed this time, so there is no request
    // for item -1.
    Save(THTMLVariant::Plain, {}, "T", clWhite);
    EXPECT_EQ(asked, (QList<std::pair<int, TColor>>{{1, clWhite}, {2, clWhite}, {3, clWhite}}));
}

// Two bullets show the same image of one list, so the image needs a single file however often it
// is used.
TEST_F(HTMLFilesTest, ImagesOfImageListsAreWrittenOncePerExport)
{
    TImageList images(4, 4);
    images.Add(Picture(4, 4, Qt::red));
    // Both bullets use image 0 of the list; the second continues the paragraph of the first.
    Doc.AddBulletEx("b", 0, &images, 0);
    Doc.AddBulletEx("b", 0, &images, -1);
    // Without a list from the caller each save keeps its own; a list from the caller spans saves.
    const THTMLSaved first = Save(THTMLVariant::Plain);
    // The two pictures take img1 and img2 and the bullets share img3.
    EXPECT_EQ(first.ImgSaveNo, 3);
    TDVHTMLBulletList bullets;
    // The counter restarts at 0, but img1 to img3 are on disk and overriding is off. The first
    // pass therefore writes img4 and img5 for the pictures and img6 for the bullets. The second
    // writes img7 and img8, and finds the bullet image in the shared list, so it links to img6
    // again.
    int imgSaveNo = 0;
    for (int i = 0; i < 2; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Doc.SaveHTMLToStream(buffer, Folder.Path() + "/", "T", "img", {}, clNone, imgSaveNo, 0, 0, 0, 0,
            nullptr, &bullets));
        // One link for each of the two bullets, in both passes.
        EXPECT_EQ(bytes.count("src=\"img6.jpg\""), 2);
    }
    EXPECT_EQ(bullets.Count(), 1);
    // Four files for the two pictures of the two saves, one for the image.
    EXPECT_EQ(imgSaveNo, 8);
}

// Covers a document without a style sheet, a page and a picture that cannot be created, and a
// stream that refuses writing. In each case the save has to report false.
TEST_F(HTMLFilesTest, FailuresAnswerFalse)
{
    // No style sheet: nothing is written.
    TDVRootData bare(nullptr);
    bare.AddNL("x", 0, 0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int imgSaveNo = 0;
    TColor current = clNone;
    EXPECT_FALSE(bare.SaveHTMLToStream(buffer, {}, "T", "img", {}, clNone, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(
        bare.SaveHTMLToStreamEx(buffer, {}, "T", "img", {}, {}, {}, {}, clNone, current, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(bare.SaveHTML(Folder.FilePath("bare.html"), "T", "img", {}, clNone, imgSaveNo, 0, 0, 0, 0, nullptr));

    // A page in a folder that does not exist.
    EXPECT_FALSE(Doc.SaveHTML(Folder.FilePath("none/page.html"), "T", "img", {}, clNone, imgSaveNo, 0, 0, 0, 0, nullptr));
    EXPECT_FALSE(Doc.SaveHTMLEx(Folder.FilePath("none/page.html"), "T", "img", {}, {}, {}, {}, clNone, current,
        imgSaveNo, 0, 0, 0, 0, nullptr));

    // A picture that cannot be written stops the save; what came before it is in the stream.
    for (const bool css : {false, true}) {
        // Clearing the array does not move the buffer's position. Without the seek the second pass
        // would start writing where the first one stopped.
        bytes.clear();
        buffer.seek(0);
        const bool saved = css ? Doc.SaveHTMLToStreamEx(buffer, Folder.Path() + "/", "T", "missing/img", {}, {}, {}, {},
                                     clNone, current, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr)
                               : Doc.SaveHTMLToStream(buffer, Folder.Path() + "/", "T", "missing/img", {}, clNone,
                                     imgSaveNo, 0, 0, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(saved);
        // The title shows that the head was written before the picture failed, and the missing
        // closing tag shows that the save ended there.
        EXPECT_TRUE(bytes.contains("<title>T</title>"));
        EXPECT_FALSE(bytes.contains("</html>"));
    }

    // A stream that takes no bytes.
    QByteArray readOnly("x");
    // A QBuffer opened only for reading rejects each write, which stands in for a device that
    // fails.
    QBuffer refusing(&readOnly);
    refusing.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Doc.SaveHTMLToStream(refusing, Folder.Path() + "/", "T", "img", {}, clNone, imgSaveNo, 0, 0, 0, 0,
        nullptr, nullptr));
}
