// Shared set-up of the PDF printing tests that load documents as text: an A5 printer, a viewer 500 x 400 pixels that reads document XML written in UTF-8, the RTF import registered, and pictures as document XML holds them.
#pragma once

#include "pdf_print_fixture.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

// A dark green picture of Width x Height pixels as document XML holds it; with ListPicture its
// bottom row is white, the colour a list picture shows through.
inline QByteArray BitmapHex(int Width, int Height, bool ListPicture = false)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    for (int x = 0; ListPicture && x < Width; ++x)
        image.setPixel(x, Height - 1, qRgb(255, 255, 255));
    return DVFBytesToHex(DVWriteBMP(image));
}

// A placeable metafile whose box reaches from -Half to Half units, Inch to an inch, in hex.
inline QByteArray MetafileHex(int Half, int Inch)
{
    QByteArray bytes(40, '\0');
    qToLittleEndian<quint32>(0x9AC6CDD7, bytes.data());
    for (const int at : {6, 8})
        qToLittleEndian<qint16>(qint16(-Half), bytes.data() + at);
    for (const int at : {10, 12})
        qToLittleEndian<qint16>(qint16(Half), bytes.data() + at);
    qToLittleEndian<quint16>(quint16(Inch), bytes.data() + 14);
    return DVFBytesToHex(bytes);
}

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
