// Document XML as the fuzz targets write and read it: a root document written whole, and text read into a document with a style loading mode.
#pragma once

#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/root_data.h"

#include <QBuffer>

#include <exception>

// The document XML of Doc and its styles.
inline QByteArray FuzzWriteXml(TDVRootData& Doc, const TDVStyle& Sheet)
{
    TXMLTree tree("UTF-8");
    TXMLTag* root = tree.Items.AddTag("dvxml", &tree, &tree);
    DocViewToXML(Doc, Sheet, *root, TDVXMLWriteParams(), 0, -1, Doc.ItemCount() - 1, -1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tree.SaveToStream(buffer, true);
    return buffer.data();
}

// Reads Text into Doc; false when it was refused.
inline bool FuzzReadXml(const QByteArray& Text, TDVRootData& Doc, TDVStyle& Sheet, TStyleLoadingMode Mode)
{
    TDVXMLReadParams params;
    params.StyleLoadingMode = Mode;
    try {
        TXMLTree tree("UTF-8");
        tree.Parse(Text);
        const TXMLTag* root = tree.Items.FindTagOfName("dvxml");
        if (!root)
            return false;
        XMLToDocView(Doc, Sheet, *root, params);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
