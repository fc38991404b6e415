/*
 * Loads a conclusion's XML text into a viewer: the reader gets its settings and target first, then
 * reads the text from a memory buffer, and its messages are handed back.
 */
#include "app/screening/conclusion_view.h"

#include "richtext/docxml/doc_view_xml.h"

#include <QBuffer>

QStringList LoadConclusion(TCustomDocView& Viewer, const QString& Conclusion)
{
    TDocViewXML xml;
    xml.Encoding = QStringLiteral("UTF-8");
    xml.RootElement = QStringLiteral("dvxml");
    xml.StyleLoadingMode = slmReplace;
    xml.LoadTagMode = true;
    xml.LoadBackground = true;
    xml.LoadPrint = false;
    xml.BaseFilePath.clear();
    xml.SetDocView(&Viewer);
    QBuffer buffer;
    // The bytes must match the Encoding set above.
    buffer.setData(Conclusion.toUtf8());
    buffer.open(QIODevice::ReadOnly);
    xml.LoadFromStream(buffer);
    return xml.Messages;
}
