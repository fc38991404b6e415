// The string tree's export entry points and its rendering of the text formats for the clipboard and drags.
#include "treegrid/export/lazy_tree_exporter.h"

#include "platform/code_page.h"
#include "treegrid/clipboard/clipboard_formats.h"

#include <QLocale>

namespace {
// The separator of CSV fields: a semicolon where the decimal separator is a comma, else a comma.
QString ListSeparator()
{
    // Where the comma is the decimal sign, a number such as 3,5 would hold the separator and need
    // quotes in each field.
    return QLocale().decimalPoint() == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
}
} // namespace

// The exporter is made anew for the call and holds just a reference to the tree, so nothing is
// carried over from one export to the next.
QByteArray TCustomLazyStringTree::ContentToHTML(TLSTTextSourceType source, const QString& caption)
{
    return TLazyTreeExporter(*this).HTML(source, caption);
}

QByteArray TCustomLazyStringTree::ContentToRTF(TLSTTextSourceType source)
{
    return TLazyTreeExporter(*this).RTF(source);
}

// The filtered form: the export mode and the before-node event choose the nodes. If the conversion
// to the system code page gives no value, the result is an empty array.
QByteArray TCustomLazyStringTree::ContentToText(TLSTTextSourceType source, const QString& separator)
{
    return TextToCodePage(SystemCodePage(), TLazyTreeExporter(*this).Text(source, separator, true)).value_or(QByteArray());
}

// The unfiltered form: the export mode is ignored and no node export events are raised.
QString TCustomLazyStringTree::ContentToUnicode(TLSTTextSourceType source, const QString& separator)
{
    return TLazyTreeExporter(*this).Text(source, separator, false);
}

void TCustomLazyStringTree::ContentToCustom(TLSTTextSourceType source)
{
    TLazyTreeExporter(*this).Custom(source);
}

// Format names are compared in lower case. An unknown name gives an empty array, which
// RenderOLEData hands on as no data.
QByteArray TCustomLazyStringTree::ContentToClipboard(const QString& format, TLSTTextSourceType source)
{
    const QString name = format.toLower();
    if (name == QStringLiteral("plain text"))
        return ContentToText(source, QStringLiteral("\t"));
    if (name == QStringLiteral("unicode text"))
        return ContentToUnicode(source, QStringLiteral("\t")).toUtf8();
    if (name == QStringLiteral("csv"))
        return ContentToText(source, ListSeparator());
    if (name == QStringLiteral("rich text format") || name == QStringLiteral("rich text format without objects"))
        return ContentToRTF(source);
    if (name == QStringLiteral("html format"))
        return ContentToHTML(source);
    return {};
}

QByteArray TCustomLazyStringTree::RenderOLEData(const QString& format, bool forClipboard)
{
    // Data from the base class wins. Only when it has none is the content rendered here, from the
    // cut or copied nodes for the clipboard and from the selection for a drag.
    QByteArray data = TBaseLazyTree::RenderOLEData(format, forClipboard);
    if (data.isEmpty())
        data = ContentToClipboard(format, forClipboard ? tstCutCopySet : tstSelected);
    return data;
}
