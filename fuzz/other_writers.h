// What the fuzz targets of document readers check of a document read: its document XML and its RTF read back, the RTF with the same text.
#pragma once

#include "fuzz/document_xml_io.h"
#include "fuzz/fuzz_input.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>

#include <memory>

// The text of a document's text items, blanks simplified.
inline QString FuzzTextOf(TCustomDVData& Doc)
{
    QString text;
    for (int i = 0; i < Doc.ItemCount(); ++i)
        if (Doc.GetItem(i)->StyleNo >= 0)
            text += Doc.GetItemTextW(i);
    return text.simplified();
}

// Whether a document holds text items only, in styles whose text is text (not RTF or HTML code).
inline bool FuzzOnlyText(TCustomDVData& Doc, const TDVStyle& Sheet)
{
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        const int styleNo = Doc.GetItem(i)->StyleNo;
        if (styleNo < 0 || styleNo >= Sheet.TextStyles().Count()
            || Sheet.TextStyles()[styleNo].Options.Contains(dvteoRTFCode)
            || Sheet.TextStyles()[styleNo].Options.Contains(dvteoHTMLCode))
            return false;
    }
    return true;
}

// Every writer writes only what its reader takes: Doc's document XML reads back, and its RTF reads
// back with the options of Reading; with SameText (or when Doc holds only text) and a reading that
// keeps Unicode, with the text of Doc (what the code pages of its styles hold comes back as it was).
inline void CheckOtherWritersReadBack(TDVRootData& Doc, const TDVStyle& Sheet, const TDVRTFReaderProperties& Reading, bool SameText)
{
    TDVStyle xmlSheet;
    TDVRootData xmlDoc(&xmlSheet);
    FuzzCheck(FuzzReadXml(FuzzWriteXml(Doc, Sheet), xmlDoc, xmlSheet, slmReplace), "the document XML of a document read reads");
    QByteArray rtf;
    QBuffer out(&rtf);
    out.open(QIODevice::WriteOnly);
    FuzzCheck(Doc.SaveRTFToStream(
                  out, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr),
        "a document read writes as RTF");
    TDVStyle rtfSheet;
    TDVRootData rtfDoc(&rtfSheet);
    auto owned = std::make_unique<TDVRTFReaderProperties>();
    owned->Assign(Reading);
    TDVRTFReaderProperties& props = *owned;
    rtfDoc.RTFReadProperties = std::move(owned);
    QBuffer in(&rtf);
    in.open(QIODevice::ReadOnly);
    FuzzCheck(props.ReadFromStream(in, &rtfDoc) == rtf_ec_OK, "the RTF of a document read reads");
    FuzzCheck(!(SameText || FuzzOnlyText(Doc, Sheet)) || props.UnicodeMode == dvruNoUnicode
            || FuzzTextOf(rtfDoc) == FuzzTextOf(Doc),
        "the RTF of a document read reads back with the same text");
}
