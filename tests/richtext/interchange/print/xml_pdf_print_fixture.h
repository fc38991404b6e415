// Shared set-up of the PDF printing tests that load documents as text: an A5 printer, a viewer 500 x 400 pixels that reads document XML written in UTF-8, and the RTF import registered.
#pragma once

#include "pdf_print_fixture.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QBuffer>

class XmlPdfPrintTest : public PdfPrintTest
{
protected:
    XmlPdfPrintTest() : PdfPrintTest(QPageSize::A5)
    {
        View->resize(500, 400);
        Xml.SetDocView(View.get());
        Xml.Encoding = QStringLiteral("UTF-8");
        DVRegisterRTFImport();
    }
    ~XmlPdfPrintTest() override { DVSetRTFReadPropertiesFactory(nullptr); }
    // Loads document XML into the viewer and lays it out.
    void Load(const QByteArray& Text)
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        Xml.LoadFromStream(buffer);
        View->Format();
    }
    // The viewer's document as DVF with its text styles.
    QByteArray ViewDVF() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        View->DVData()->SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
        return buffer.data();
    }

    TDocViewXML Xml;
};
