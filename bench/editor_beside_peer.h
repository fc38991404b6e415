// Our editor with its document XML reader, and the Qt editor it is compared with, shown at one size.
#pragma once

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/model/styles/style_sheet.h"

#include <QApplication>
#include <QTextEdit>

inline void ShowEditorBesidePeer(TDVStyle& Sheet, TDocViewEdit& Edit, TDocViewXML& Xml, QTextEdit& Peer)
{
    Edit.SetStyle(&Sheet);
    Edit.resize(800, 600);
    Edit.show();
    Xml.Encoding = QStringLiteral("UTF-8");
    Xml.SetDocView(&Edit);
    Peer.resize(800, 600);
    Peer.show();
    QApplication::processEvents();
}
