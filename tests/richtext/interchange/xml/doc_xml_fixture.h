// Shared set-up of the document XML tests: a root document with a style sheet, reading and writing it as document XML, the bytes that show what a document and a sheet hold, and a document with an item of every kind.
#pragma once

#include "platform/image_list.h"
#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

// Everything a style sheet stores (its INI form, written into a file of Folder).
inline QByteArray StyleSheetBytes(const TDVStyle& Sheet, const TTempDir& Folder)
{
    const QString file = Folder.FilePath(QStringLiteral("sheet.ini"));
    QFile::remove(file);
    Sheet.SaveINI(file);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class DocXmlTest : public ::testing::Test
{
protected:
    DocXmlTest() { Doc.DVFOptions = TDVFOptions{dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSavePicturesBody}; }

    // "<?xml ... UTF-8 ?><dvxml>" + Body + "</dvxml>"
    static QByteArray Xml(const QByteArray& Body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml>" + Body + "</dvxml>";
    }
    // Body inside a "document" element.
    static QByteArray DocXml(const QByteArray& Items, const QByteArray& Sections = {})
    {
        return Xml(Sections + "<document>" + Items + "</document>");
    }

    // Reads Text into Doc and Sheet; the tree's picture folder is BaseFilePath.
    void Read(const QByteArray& Text, const TDVXMLReadParams& Params = {})
    {
        TXMLTree tree("UTF-8");
        tree.BaseFilePath = BaseFilePath;
        tree.Parse(Text);
        ASSERT_GT(tree.Items.Count(), 0);
        XMLToDocView(Doc, Sheet, *tree.Items[0], Params, Print);
    }

    // The whole document as UTF-8 document XML.
    QByteArray Write(const TDVXMLWriteParams& Params = {}) { return WriteRange(Params, 0, -1, Doc.ItemCount() - 1, -1); }
    QByteArray WriteRange(const TDVXMLWriteParams& Params, int FirstItemNo, int FirstOffs, int LastItemNo, int LastOffs)
    {
        TXMLTree tree("UTF-8");
        tree.BaseFilePath = BaseFilePath;
        TXMLTag* root = tree.Items.AddTag("dvxml", &tree, &tree);
        DocViewToXML(Doc, Sheet, *root, Params, FirstItemNo, FirstOffs, LastItemNo, LastOffs);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        tree.SaveToStream(buffer, false);
        return buffer.data();
    }

    // The document with its text and paragraph styles as DVF.
    QByteArray DVF()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
        return buffer.data();
    }
    QByteArray SheetText() { return StyleSheetBytes(Sheet, tmp); }

    // Reading that must fail: it raises E and leaves document and sheet as they were.
    template <typename E> std::string Refused(const QByteArray& Text, const TDVXMLReadParams& Params = {})
    {
        const QByteArray dvf = DVF();
        const QByteArray sheet = SheetText();
        std::string message;
        try {
            Read(Text, Params);
            ADD_FAILURE() << "accepted: " << Text.toStdString();
        } catch (const E& e) {
            message = e.what();
        }
        EXPECT_EQ(DVF(), dvf);
        EXPECT_EQ(SheetText(), sheet);
        return message;
    }

    // The text of item i as Unicode.
    QString Text(int i) const { return Doc.GetItemTextW(i); }

    TTempDir tmp;
    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
    QString BaseFilePath;
    IDVPrintMargins* Print = nullptr;
};

// A picture of one colour with another in its bottom right corner.
inline QImage XmlPicture(int Width, int Height, QRgb Colour)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Colour);
    image.setPixel(Width - 1, Height - 1, qRgb(1, 2, 3));
    return image;
}

// The fixture with one item of each kind the format has long known: a sheet whose text style 3 is
// an 8-bit one and whose list style 0 numbers, and two bullet pictures.
class DocXmlEveryKind : public DocXmlTest
{
protected:
    DocXmlEveryKind()
    {
        // As bullets have them: the colour of the corner is transparent.
        Bullets.AddMasked(XmlPicture(10, 10, qRgb(200, 0, 0)), RGBColor(200, 0, 0));
        Bullets.AddMasked(XmlPicture(10, 10, qRgb(0, 200, 0)), RGBColor(0, 200, 0));
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        Sheet.TextStyles()[3].Unicode = false;
        Sheet.TextStyles()[3].Charset = 204;
    }

    // One item of each kind the format knows, with values that differ from the defaults.
    void AddEveryKind()
    {
        Doc.AddNLTag(QStringLiteral("Первый абзац"), 0, 0, 7);
        Doc.AddNL(QStringLiteral(" продолжение"), 1, -1);
        Doc.GetItem(1)->Hint = QStringLiteral("подсказка");
        Doc.AddNL(QStringLiteral("8-битный текст"), 3, 1);
        Doc.GetItem(2)->SetBR(true);
        Doc.AddNamedCheckpointExTag(QStringLiteral("метка"), false, 5);
        Doc.AddBreakExTag(3, dvbsDotted, clRed, 0);
        auto picture = std::make_unique<TDVBitmapGraphic>(XmlPicture(12, 8, qRgb(10, 20, 30)));
        picture->Transparent = true;
        picture->TransparentMode = tmFixed;
        picture->TransparentColor = clWhite;
        Doc.AddPictureExTag("chart", std::move(picture), 0, dvvaMiddle, 0);
        auto* image = static_cast<TDVGraphicItemInfo*>(Doc.GetItem(Doc.ItemCount() - 1));
        image->ImageWidth = 24;
        image->Alt = QStringLiteral("диаграмма");
        image->FResizable = false;
        image->Spacing = 3;
        image->VShift = 10;
        image->DeleteProtect = true;
        Doc.AddHotPictureTag("hot", std::make_unique<TDVBitmapGraphic>(XmlPicture(4, 4, qRgb(0, 0, 255))), -1,
            dvvaAbsTop, 0);
        Doc.AddBulletExTag("b1", 0, &Bullets, 0, 0);
        Doc.AddBulletExTag("b2", 0, &Bullets, -1, 0);
        Doc.AddHotspotExTag("spot", 0, 1, &Bullets, -1, 0);
        auto edit = std::make_unique<QLineEdit>();
        edit->setText(QStringLiteral("поле"));
        edit->resize(80, 20);
        Doc.AddControlExTag("control", std::move(edit), 1, dvvaAbsMiddle, 0);
        Doc.AddItem(QString(), std::make_unique<TDVMarkerItemInfo>(&Doc, 0, 0, 4, true));
        Doc.AddNL(QStringLiteral("пункт"), 0, -1);
        auto tab = std::make_unique<TDVTabItemInfo>(&Doc);
        tab->TextStyleNo = 2;
        tab->ParaNo = -1;
        Doc.AddItem(QString(), std::move(tab));
        auto label = std::make_unique<TDVLabelItemInfo>(&Doc, 1, QStringLiteral("ярлык"));
        label->SetMinWidth(40);
        label->SetAlignment(dvlaCenter);
        label->ProtectTextStyleNo = true;
        label->ParaNo = -1;
        Doc.AddItem(QStringLiteral("label"), std::move(label));
        auto seq = std::make_unique<TDVSeqItemInfo>(&Doc, QStringLiteral("Рисунок"), dvseqUpperRoman, 0, 5, true);
        seq->FormatString = QStringLiteral("(%s)");
        seq->ParaNo = -1;
        Doc.AddItem(QString(), std::move(seq));
        Doc.AddNL(QStringLiteral("после страницы"), 0, 0);
        Doc.GetItem(Doc.ItemCount() - 1)->SetPageBreakBefore(true);
        Doc.AddNL(QString(), 0, 0);
    }

    TImageList Bullets{10, 10};
};
