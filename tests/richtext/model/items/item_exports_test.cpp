#include "../written.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage Filled(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    return image;
}

QByteArray PictureRTF(const TDVGraphic& graphic, int imageWidth, int imageHeight, TDVRTFOptions options)
{
    return Written([&](QIODevice& s) { DVSaveImageToRTF(s, 15, &graphic, imageWidth, imageHeight, options); });
}

} // namespace

// A bitmap as a DIB (its BMP file less the 14-byte file header) with the scale of its displayed
// size; a JPEG picture as itself under the option; the data as hex or as a binary group.
TEST(ItemExports, PicturesInRTF)
{
    const TDVBitmapGraphic bitmap(Filled(2, 3));
    const QByteArray dib = DVWriteBMP(Filled(2, 3)).mid(14);
    EXPECT_EQ(PictureRTF(bitmap, 4, 0, DVDefaultRTFOptions),
        "{\\pict\\picscalex200\\dibitmap0\\wbmwidthbytes8\\picw2\\pich3\\picwgoal30\\pichgoal45 " + dib.toHex().toUpper()
            + "}");
    EXPECT_EQ(PictureRTF(bitmap, 0, 0, TDVRTFOptions{dvrtfSavePicturesBinary}),
        "{\\pict\\dibitmap0\\wbmwidthbytes8\\picw2\\pich3\\picwgoal30\\pichgoal45 {\\bin" + QByteArray::number(dib.size())
            + " " + dib + "}}");
    // One row: the width stands for the bytes per scan line.
    EXPECT_TRUE(PictureRTF(TDVBitmapGraphic(Filled(5, 1)), 0, 3, {}).startsWith(
        "{\\pict\\picscaley300\\dibitmap0\\wbmwidthbytes5\\picw5\\pich1\\picwgoal75\\pichgoal15 "));

    TDVJPEGGraphic jpeg;
    jpeg.SetData(DVEncodeJPEG(Filled(16, 8)));
    EXPECT_EQ(PictureRTF(jpeg, 0, 0, TDVRTFOptions{dvrtfSaveJpegAsJpeg}),
        "{\\pict\\jpegblip\\picw16\\pich8 " + jpeg.Data().toHex().toUpper() + "}");
    EXPECT_TRUE(PictureRTF(jpeg, 0, 0, {}).startsWith("{\\pict\\dibitmap0\\wbmwidthbytes48\\picw16\\pich8"));
    EXPECT_EQ(Written([&](QIODevice& s) { DVSaveImageToRTF(s, 15, nullptr, 0, 0, {}); }), "");
}

// Horizontal lines: text of the export's width ("-" for thin lines, "=" for thick), the RTF
// border paragraph with the colour's index, and HTML rules with and without CSS.
TEST(ItemExports, HorizontalLinesAndTabs)
{
    TDVBreakItemInfo thin(nullptr, 1, dvbsLine, clNone);
    TDVBreakItemInfo thick(nullptr, 2, dvbsDotted, TColor(0x0000FF));
    EXPECT_EQ(thin.AsText(5, nullptr, {}, {}, false, false), "-----");
    EXPECT_EQ(thick.AsText(0, nullptr, {}, {}, false, false), "=");

    TDVColorList colors;
    colors.AddUnique(0x00FF00);
    thick.FillRTFTables(colors, nullptr, nullptr);
    const auto rtf = [&](TDVBreakItemInfo& line, int level) {
        return Written([&](QIODevice& s) { line.SaveRTF(s, {}, nullptr, 0, 15, level, colors, nullptr, nullptr, nullptr, nullptr); });
    };
    EXPECT_EQ(rtf(thick, 0), "\\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw30\\brdrcf1\\par\\pard");
    EXPECT_EQ(rtf(thin, 1), "\\pard\\intbl\\itap1\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf0\\par\\pard\\intbl\\itap1");

    int imgNo = 0;
    const auto html = [&](TDVBreakItemInfo& line, TDVSaveOptions options, bool css) {
        return Written([&](QIODevice& s) { line.SaveToHTML(s, nullptr, 0, {}, {}, {}, imgNo, clNone, options, css, nullptr); });
    };
    EXPECT_EQ(html(thin, {}, false), "<hr noshade size=1>");
    EXPECT_EQ(html(thick, {}, false), "<hr noshade size=2 color=\"#ff0000\">");
    EXPECT_EQ(html(thick, {}, true), "<hr noshade size=2 style=\"color : #ff0000; border-style: dotted\">");
    EXPECT_EQ(html(thin, TDVSaveOptions{dvsoXHTML}, false), "<hr noshade=\"noshade\" size=\"1\" />");

    TDVTabItemInfo tab(nullptr);
    EXPECT_EQ(Written([&](QIODevice& s) { tab.SaveRTF(s, {}, nullptr, 0, 15, 0, colors, nullptr, nullptr, nullptr, nullptr); }),
        "\\tab ");
    EXPECT_EQ(tab.AsText(80, nullptr, {}, {}, false, false), "\t");
}

// A picture in HTML: the file is written beside the document as a JPEG picture (the main road's
// "img" prefix), the element carries size, alt and spacing; the save event may take over.
TEST(ItemExports, PicturesInHTMLWriteTheirFiles)
{
    QTemporaryDir dir;
    TDVRootData doc;
    TDVGraphicItemInfo picture(&doc, std::make_unique<TDVBitmapGraphic>(Filled(6, 4)), dvvaMiddle);
    picture.ImageWidth = 12;
    picture.Alt = "a \"chart\" <1>";
    int imgNo = 0;
    const auto html = [&](TDVSaveOptions options) {
        return Written([&](QIODevice& s) {
            picture.SaveToHTML(s, &doc, 0, {}, dir.path() + "/", "img", imgNo, clNone, options, false, nullptr);
        });
    };
    EXPECT_EQ(html({}), "<img align=middle width=12 height=4 alt=\"a &quot;chart&quot; &lt;1&gt;\" hspace=1 vspace=1 src=\"img1.jpg\">");
    EXPECT_EQ(QImage(dir.path() + "/img1.jpg").size(), QSize(6, 4));
    EXPECT_EQ(html(TDVSaveOptions{dvsoXHTML}),
        "<img align=\"middle\" width=\"12\" height=\"4\" alt=\"a &quot;chart&quot; &lt;1&gt;\" hspace=\"1\" vspace=\"1\" src=\"img2.jpg\" />");

    doc.OnHTMLSaveImage = [](TCustomDVData*, int, const QString&, TColor, QString& location, bool& doDefault) {
        location = "charts\\own.png";
        doDefault = false;
    };
    EXPECT_TRUE(html({}).endsWith("src=\"charts/own.png\">"));
    doc.OnHTMLSaveImage = [](TCustomDVData*, int, const QString&, TColor, QString& location, bool& doDefault) {
        location.clear();
        doDefault = false;
    };
    EXPECT_EQ(html({}), "");
    EXPECT_EQ(imgNo, 2);
}
