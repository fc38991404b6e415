// The item elements of document XML: every kind written and read back, the paragraph and page-break rules, pictures in files, and input that is refused.
#include "tests/richtext/interchange/xml/doc_xml_fixture.h"

#include "platform/image_list.h"
#include "richtext/model/text/ansi_numbers.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/seq_item.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

class DocXmlItems : public DocXmlEveryKind
{
protected:
    // Reads Text into a fresh document and sheet (copies of the fixture's) and answers it written again.
    QByteArray Reread(const QByteArray& Text, const TDVXMLWriteParams& Params = {})
    {
        Doc.Clear();
        Read(Text);
        return Write(Params);
    }
};

TEST_F(DocXmlItems, EveryKindIsWrittenReadAndWrittenAgainAlike)
{
    AddEveryKind();
    for (bool toFiles : {false, true}) {
        SCOPED_TRACE(toFiles);
        BaseFilePath = tmp.MakeDir(toFiles ? "files" : "inline") + '/';
        TDVXMLWriteParams params;
        params.SaveImgToFiles = toFiles;
        // Reading gives fields their numbers: the document as read is written, read and written again.
        const int count = Doc.ItemCount();
        const QByteArray first = Reread(Write(params), params);
        EXPECT_EQ(Doc.ItemCount(), count);
        const QByteArray second = Reread(first, params);
        EXPECT_EQ(Doc.ItemCount(), count);
        // Written to files, the pictures go into new files: the same text but for their numbers.
        const QRegularExpression number(QStringLiteral("([A-Za-z]+)[0-9]+\\.bmp"));
        EXPECT_EQ(QString::fromUtf8(second).replace(number, QStringLiteral("\\1.bmp")).toStdString(),
            QString::fromUtf8(first).replace(number, QStringLiteral("\\1.bmp")).toStdString());
        EXPECT_EQ(first.count("imgsource") > 0, toFiles);
    }
    Doc.Clear();
    AddEveryKind();
    static_cast<TDVBulletItemInfo*>(Doc.GetItem(6))->ImageIndex = 1;
    const QByteArray text = Write();
    // Writing numbers the pictures in the XML only: the bullets keep their own image list.
    EXPECT_EQ(static_cast<TDVBulletItemInfo*>(Doc.GetItem(6))->ImageList, &Bullets);
    EXPECT_EQ(static_cast<TDVBulletItemInfo*>(Doc.GetItem(6))->ImageIndex, 1);
    // Two bullets that share a picture share its element of the section.
    EXPECT_EQ(text.count("<img>"), 2);
    EXPECT_NE(text.indexOf("<bullet spacing=\"1\" img=\"0\">b1</bullet>"), -1);
    EXPECT_NE(text.indexOf("<bullet br=\"0\" spacing=\"1\" img=\"1\">b2</bullet>"), -1);
    static_cast<TDVBulletItemInfo*>(Doc.GetItem(6))->ImageIndex = 0;
    const QByteArray shared = Write();
    EXPECT_EQ(shared.count("<img>"), 1);
    EXPECT_EQ(shared.count("img=\"0\""), 2);
    EXPECT_EQ(text.count("<bullets>"), 1);
    EXPECT_NE(text.indexOf("<check tagnumber=\"5\" vis=\"0\">метка</check>"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("<pagebreak />\r\n<utext>после страницы</utext>"), -1);
    EXPECT_NE(text.indexOf("<text newpara=\"0\" parastyleno=\"1\" textstyleno=\"3\">"), -1);
}

TEST_F(DocXmlItems, ReadingEveryKindGivesTheItems)
{
    AddEveryKind();
    const QByteArray dvf = DVF();
    const QByteArray text = Write();
    Doc.Clear();
    // The sheet stays (a list style read anew would get a new identity).
    TDVXMLReadParams params;
    params.StyleLoadingMode = slmIgnore;
    Read(text, params);
    EXPECT_EQ(DVF().toStdString(), dvf.toStdString());
    const auto* hotspot = static_cast<const TDVHotspotItemInfo*>(Doc.GetItem(8));
    EXPECT_EQ(hotspot->ImageIndex, 0);
    EXPECT_EQ(hotspot->HotImageIndex, 1);
    EXPECT_EQ(hotspot->ImageList->Image(1), Bullets.Image(1));
    const auto* control = static_cast<const TDVControlItemInfo*>(Doc.GetItem(9));
    ASSERT_TRUE(qobject_cast<QLineEdit*>(control->Control()));
    EXPECT_EQ(qobject_cast<QLineEdit*>(control->Control())->text(), QStringLiteral("поле"));
    EXPECT_EQ(Doc.GetItemTextA(2), *DVWideToCodePage(1251, QStringLiteral("8-битный текст")));
}

TEST_F(DocXmlItems, LinesAndParagraphs)
{
    const struct
    {
        QByteArray Items;
        QString Expected; // per item: S continues the line, B a new line in the paragraph, P a paragraph
    } cases[] = {
        {"<utext>a</utext><utext br=\"0\">b</utext>", "PS"},
        {"<utext>a</utext><utext newpara=\"0\">b</utext>", "PB"},
        {"<utext>a</utext><utext>b</utext>", "PP"},
        {"<utext>a</utext><utext br=\"1\" newpara=\"1\">b</utext>", "PP"},
        // After a line across the page an item always starts a paragraph.
        {"<utext>a</utext><break /><utext br=\"0\">b</utext>", "PPP"},
        {"<utext>a</utext><break newpara=\"0\" /><utext newpara=\"0\">b</utext>", "PPB"},
        // The first item has nothing to continue.
        {"<utext br=\"0\">a</utext>", "P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items.toStdString());
        Doc.Clear();
        Read(DocXml(c.Items));
        QString got;
        for (int i = 0; i < Doc.ItemCount(); ++i)
            got += Doc.GetItem(i)->SameAsPrev() ? 'S' : Doc.GetItem(i)->BR() ? 'B' : 'P';
        EXPECT_EQ(got, c.Expected);
    }
}

TEST_F(DocXmlItems, APageBreakMarksTheNextItemAdded)
{
    const struct
    {
        QByteArray Items;
        int Marked;
    } cases[] = {
        {"<utext>a</utext><pagebreak /><image class=\"TBitmap\" img=\"" + DVFBytesToHex(DVWriteBMP(XmlPicture(3, 3, 0)))
                + "\" />",
            1},
        // An element that adds nothing (a picture without data, an unknown element) passes it on.
        {"<utext>a</utext><pagebreak /><image /><whatever /><utext br=\"0\">b</utext>", 1},
        {"<pagebreak /><utext>a</utext>", 0},
        {"<utext>a</utext><pagebreak />", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items.toStdString());
        Doc.Clear();
        Read(DocXml(c.Items));
        for (int i = 0; i < Doc.ItemCount(); ++i)
            EXPECT_EQ(Doc.GetItem(i)->PageBreakBefore(), i == c.Marked) << i;
    }
}

TEST_F(DocXmlItems, TagsFollowStringtagsAndCheckpointsTheItemBefore)
{
    Read(DocXml("<utext tag=\"имя\" tagnumber=\"4\">a</utext><check vis=\"0\" tag=\"cp\">точка</check>"
                "<utext tagnumber=\"4\">b</utext><check>вторая</check>")
                 .replace("<document>", "<document stringtags=\"1\">"));
    EXPECT_TRUE(Doc.TagsArePChars());
    EXPECT_EQ(Doc.GetItem(0)->Tag, TDVTag::FromString(QStringLiteral("имя")));
    EXPECT_EQ(Doc.GetItem(1)->Tag, TDVTag());
    ASSERT_TRUE(Doc.GetItem(0)->Checkpoint);
    EXPECT_EQ(Doc.GetItem(0)->Checkpoint->Name, QStringLiteral("точка"));
    EXPECT_FALSE(Doc.GetItem(0)->Checkpoint->RaiseEvent);
    EXPECT_EQ(Doc.GetItem(0)->Checkpoint->Tag, TDVTag::FromString("cp"));
    EXPECT_TRUE(Doc.GetItem(1)->Checkpoint->RaiseEvent);
}

TEST_F(DocXmlItems, TextOfAnEightBitStyleTakesItsCodePage)
{
    Read(DocXml("<text textstyleno=\"3\">Ёлка €</text><text textstyleno=\"0\">Ёлка €</text>"
                "<utext textstyleno=\"3\">Ёлка €</utext>"));
    EXPECT_FALSE(Doc.GetItem(0)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Doc.GetItemTextR(0), QByteArray("\xA8\xEB\xEA\xE0 \x88"));
    EXPECT_TRUE(Doc.GetItem(1)->ItemOptions.Contains(dvioUnicode));
    EXPECT_TRUE(Doc.GetItem(2)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Text(2), QStringLiteral("Ёлка €"));
    // A character the code page lacks becomes "?".
    Read(DocXml("<text textstyleno=\"3\">ĀĂ</text>"));
    EXPECT_EQ(Doc.GetItemTextR(3), QByteArray("??"));
}

// No XML can hold a NUL: read ones become what writing makes of them, so a document reads back alike.
TEST_F(DocXmlItems, NulsReadBecomeReplacementCharacters)
{
    Read(DocXml(QByteArray("<utext hint=\"a\0b\">x\0y</utext><check>c\0p</check><text textstyleno=\"3\">z\0</text>", 78)));
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_EQ(Text(0), QStringLiteral("x\uFFFDy"));
    EXPECT_EQ(Doc.GetItem(0)->Hint, QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(Doc.GetItem(0)->Checkpoint->Name, QStringLiteral("c\uFFFDp"));
    EXPECT_EQ(Doc.GetItemTextR(1), QByteArray("z?"));
    const QByteArray written = Write();
    Doc.Clear();
    Read(written);
    EXPECT_EQ(Write(), written);
}

TEST_F(DocXmlItems, PicturesSavedTwiceGoIntoNewNumberedFilesNamedAfterOneComponentOfTheirName)
{
    BaseFilePath = tmp.Path() + '/';
    Doc.AddPictureExTag("../../etc/chart", std::make_unique<TDVBitmapGraphic>(XmlPicture(2, 2, 0)), 0, dvvaBaseline, 0);
    Doc.AddPictureExTag("..", std::make_unique<TDVBitmapGraphic>(XmlPicture(2, 2, 0)), 0, dvvaBaseline, 0);
    TDVXMLWriteParams params;
    params.SaveImgToFiles = true;
    const QByteArray first = Write(params);
    const QByteArray second = Write(params);
    EXPECT_NE(first.indexOf("imgsource=\"chart1.bmp\""), -1) << first.toStdString();
    EXPECT_NE(first.indexOf("imgsource=\"Image1.bmp\""), -1);
    EXPECT_NE(second.indexOf("imgsource=\"chart2.bmp\""), -1);
    EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::Files).size(), 4);
    // Read back from the folder.
    Doc.Clear();
    Read(second);
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_EQ(static_cast<TDVGraphicItemInfo*>(Doc.GetItem(0))->Image->Width(), 2);
}

TEST_F(DocXmlItems, AHandlerForUnknownElementsMayAddSeveralItems)
{
    TDVXMLReadParams params;
    params.OnUnknownTag = [](TXMLTag* Node, TCustomDVData* DVData, int ItemNo) {
        for (int i = 0; i < 3; ++i) {
            auto item = DVCreateItemByStyleNo(DVData, 0);
            item->ItemOptions.Include(dvioUnicode);
            TDVRawByteString text = DVUWideToRaw(QString::fromLatin1(Node->Name) + QString::number(i));
            item->Inserting(DVData, text, false);
            DVData->Items().InsertObject(ItemNo + i, text, std::move(item));
        }
    };
    Read(DocXml("<utext>a</utext><pagebreak /><three /><utext>b</utext>"), params);
    QStringList texts;
    for (int i = 0; i < Doc.ItemCount(); ++i)
        texts << Text(i);
    EXPECT_EQ(texts, QStringList({"a", "three0", "three1", "three2", "b"}));
    EXPECT_TRUE(Doc.GetItem(1)->PageBreakBefore());
}

TEST_F(DocXmlItems, TheDefaultsServeItemsWithoutValuesOfTheirOwn)
{
    const QByteArray bmp = DVFBytesToHex(DVWriteBMP(XmlPicture(2, 2, 0)));
    Read(DocXml("<utext>a</utext><default textstyleno=\"2\" parastyle=\"centered\" valign=\"ABSTOP\" breakcolor=\"clRed\" "
                "breakwidth=\"4\" /><break /><image class=\"TBitmap\" img=\"" + bmp + "\" /><utext>b</utext>"
                "<utext textstyleno=\"-1\" parastyleno=\"0\">c</utext>"));
    ASSERT_EQ(Doc.ItemCount(), 5);
    // The first "default" counts from the start; later ones from where they stand.
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 2);
    EXPECT_EQ(Doc.GetItem(0)->ParaNo, 1);
    const auto* line = static_cast<const TDVBreakItemInfo*>(Doc.GetItem(1));
    EXPECT_EQ(line->LineWidth, 4);
    EXPECT_EQ(line->Color, clRed);
    EXPECT_EQ(static_cast<const TDVGraphicItemInfo*>(Doc.GetItem(2))->VAlign, dvvaAbsTop);
    EXPECT_EQ(Doc.GetItem(4)->StyleNo, 2);
    EXPECT_EQ(Doc.GetItem(4)->ParaNo, 0);
    // Written with the same defaults, the items carry no values of their own, and read back alike.
    TDVXMLWriteParams params;
    params.Defaults = {2, 1, dvvaAbsTop, clRed, 4};
    const QByteArray written = Write(params);
    EXPECT_NE(written.indexOf("<default textstyleno=\"2\" parastyleno=\"1\" valign=\"abstop\" breakcolor=\"clRed\" "
                              "breakwidth=\"4\" />\r\n<utext>a</utext>\r\n<break />"),
        -1)
        << written.toStdString();
    Doc.Clear();
    Read(written);
    EXPECT_EQ(Write(params), written);
}

TEST_F(DocXmlItems, StylesReferredToByName)
{
    Doc.AddNL(QStringLiteral("a"), 1, 1);
    Doc.AddItem(QString(), std::make_unique<TDVMarkerItemInfo>(&Doc, 0, 0, 1, false));
    Doc.AddNL(QStringLiteral("b"), 0, -1);
    Sheet.ListStyles()[0].SetStyleName(QStringLiteral("Нумерация"));
    TDVXMLWriteParams params;
    params.UseStyleNames = true;
    params.SaveStyles = false;
    const QByteArray written = Write(params);
    EXPECT_NE(written.indexOf("<utext parastyle=\"Centered\" textstyle=\"Heading\">a</utext>"), -1) << written.toStdString();
    EXPECT_NE(written.indexOf(QStringLiteral("style=\"Нумерация\"").toUtf8()), -1);
    const QByteArray dvf = DVF();
    Doc.Clear();
    Read(written);
    EXPECT_EQ(DVF(), dvf);
    // A name the sheet does not have gives the default.
    Read(DocXml("<utext textstyle=\"nothing\" parastyle=\"nothing\">c</utext>"));
    EXPECT_EQ(Doc.GetItem(3)->StyleNo, 0);
    EXPECT_EQ(Doc.GetItem(3)->ParaNo, 0);
}

TEST_F(DocXmlItems, LineWidthsBeyondAByteKeepTheDefault)
{
    Read(DocXml("<default breakwidth=\"4\" /><break width=\"300\" /><break width=\"-1\" /><break width=\"7\" />"
                "<break width=\"wide\" />"));
    std::vector<int> widths;
    for (int i = 0; i < Doc.ItemCount(); ++i)
        widths.push_back(static_cast<TDVBreakItemInfo*>(Doc.GetItem(i))->LineWidth);
    EXPECT_EQ(widths, std::vector<int>({4, 4, 7, 4}));
}

TEST_F(DocXmlItems, SavingPartOfTheDocument)
{
    Doc.AddNL(QStringLiteral("abcdef"), 0, 0);
    Doc.AddPictureExTag("p", std::make_unique<TDVBitmapGraphic>(XmlPicture(2, 2, 0)), -1, dvvaBaseline, 0);
    Doc.AddNL(QStringLiteral("ghi"), 0, -1);
    TDVXMLWriteParams params;
    params.SaveStyles = false;
    const struct
    {
        int FirstItemNo, FirstOffs, LastItemNo, LastOffs;
        QByteArray Expected;
    } cases[] = {
        {0, 3, 0, 5, "<utext>cd</utext>"},
        // Ending right before the picture leaves it out; starting at an item's end starts with the next.
        {0, 2, 1, 0, "<utext>bcdef</utext>"},
        {0, 7, 2, 2, "<image br=\"0\" spacing=\"1\" class=\"TBitmap\""},
        {2, 1, 2, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected.toStdString());
        const QByteArray text = WriteRange(params, c.FirstItemNo, c.FirstOffs, c.LastItemNo, c.LastOffs);
        const qsizetype start = text.indexOf("<document stringtags=\"0\">");
        const QByteArray body = start < 0 ? QByteArray() : text.mid(start + 27);
        if (c.Expected.isEmpty())
            EXPECT_NE(text.indexOf("<document stringtags=\"0\" />"), -1) << text.toStdString();
        else
            EXPECT_TRUE(body.startsWith(c.Expected)) << text.toStdString();
    }
    const QByteArray cut = WriteRange(params, 0, 2, 1, 0);
    EXPECT_EQ(cut.count("<image"), 0);
}

TEST_F(DocXmlItems, AnItemKindTheWriterDoesNotKnowGoesToTheHandler)
{
    Doc.AddNL(QStringLiteral("a"), 0, 0);
    Doc.AddItem(QString(), std::make_unique<TDVLabelItemInfo>(&Doc, 0, QStringLiteral("x")));
    Doc.GetItem(1)->StyleNo = -150;
    TDVXMLWriteParams params;
    params.SaveStyles = false;
    EXPECT_EQ(Write(params).count("<utext"), 1);
    EXPECT_EQ(Write(params).count("<label"), 0);
    params.OnUnknownItem = [](TCustomDVData*, int ItemNo, TCustomDVItemInfo* Item, TXMLTag* Node) {
        Node->Name = "custom";
        Node->Attr.AddAttr("no", QString::number(ItemNo) + ":" + QString::number(Item->StyleNo));
    };
    EXPECT_NE(Write(params).indexOf("<custom no=\"1:-150\" />"), -1);
}

// What hostile or broken documents get: a clear refusal, and nothing changed.
TEST_F(DocXmlItems, RefusedInputChangesNothing)
{
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    const QByteArray bmp = DVFBytesToHex(DVWriteBMP(XmlPicture(2, 2, 0)));
    const QByteArray section = "<style><font /><font /><para /></style><bullets><img>" + bmp + "</img></bullets>";
    const auto refused = [&](const QByteArray& Items, const char* Part, auto Kind) {
        SCOPED_TRACE(Items.toStdString());
        using E = decltype(Kind);
        const std::string message = Refused<E>(DocXml("<utext>kept?</utext>" + Items, section));
        EXPECT_NE(message.find(Part), std::string::npos) << message;
    };
    refused("<utext textstyleno=\"2\">x</utext>", "no style 2 (attribute \"textstyleno\" of element \"utext\")",
        EDocViewXMLError(""));
    refused("<utext parastyleno=\"1\">x</utext>", "no style 1 (attribute \"parastyleno\" of element \"utext\")",
        EDocViewXMLError(""));
    refused("<bullet img=\"1\" />", "no bullet picture 1 (attribute \"img\" of element \"bullet\")", EDocViewXMLError(""));
    refused("<break color=\"rose\" />", "rose", EConvertError(""));
    refused("<image class=\"TBitmap\" img=\"" + bmp + "\" resizable=\"x\" />", "\"resizable\"", EConvertError(""));
    refused("<image imgsource=\"/dev/zero\" />", "/dev/zero", EStreamError(""));
    refused("<image imgsource=\"missing.bmp\" />", "missing.bmp", EStreamError(""));
    refused("<control class=\"TFileDialog\" data=\"\" />", "TFileDialog", EClassNotFound(""));
    refused("<table rows=\"100000\" cols=\"100000\"><row /></table>", "\"rows\" and \"cols\"", EDocViewXMLError(""));
    refused("<table rows=\"-1\" cols=\"2\" />", "\"rows\"", EDocViewXMLError(""));
    refused("<table rows=\"2\" cols=\"2\" borderwidth=\"2000000000\" />", "\"borderwidth\"", EDocViewXMLError(""));
    refused("<image class=\"TBitmap\" img=\"" + bmp + "\" width=\"2000000000\" />", "\"width\"", EDocViewXMLError(""));
    // Elements nested past what the tree takes.
    EXPECT_NE(Refused<EXMLParseError>(DocXml(QByteArray("<x>").repeated(1100))).find("nested deeper"), std::string::npos);
    // A checkpoint needs an item before it.
    EXPECT_EQ(Refused<EDocViewXMLError>(DocXml("<check>cp</check>", section)),
        "A checkpoint needs an item before it (element \"check\")");
    // A table without a size adds nothing and stops nothing.
    Read(DocXml("<table rows=\"2\" /><utext>after</utext>"));
    EXPECT_EQ(Text(Doc.ItemCount() - 1), QStringLiteral("after"));
}

TEST_F(DocXmlItems, AControlTextThatCannotBeReadSkipsTheElement)
{
    Read(DocXml("<control class=\"TEdit\" data=\"0E47\" /><utext>a</utext>"));
    ASSERT_EQ(Doc.ItemCount(), 1);
    EXPECT_EQ(Text(0), QStringLiteral("a"));
}

} // namespace

namespace {

// The writer's documents as seeds of the document XML fuzz target (PELMAR_DOCXML_SEED_DIR names
// the folder; fuzz/corpus/document_xml keeps them).
TEST_F(DocXmlItems, WritesEveryKindAsReaderSeeds)
{
    const QString folder = qEnvironmentVariable("PELMAR_DOCXML_SEED_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PELMAR_DOCXML_SEED_DIR is not set";
    QDir().mkpath(folder);
    AddEveryKind();
    const auto save = [&](const QString& Name) {
        QFile file(folder + '/' + Name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TDVXMLWriteParams params;
        params.Defaults.VAlign = dvvaMiddle;
        params.Defaults.BreakWidth = 2;
        file.write(Write(params));
    };
    save(QStringLiteral("writer_every_item_kind.xml"));
    Doc.Options.Include(dvoTagsArePChars);
    for (int i = 0; i < Doc.ItemCount(); ++i)
        Doc.GetItem(i)->Tag = TDVTag::FromString(QStringLiteral("тег %1").arg(i));
    save(QStringLiteral("writer_string_tags.xml"));
}

} // namespace
