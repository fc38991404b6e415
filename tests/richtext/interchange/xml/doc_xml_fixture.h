// Shared set-up of the document XML tests: a root document with a style sheet, reading and writing it as document XML, and the bytes that show what a document and a sheet hold.
#pragma once

#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>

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
