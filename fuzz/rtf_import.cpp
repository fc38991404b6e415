// Fuzzes the RTF import: any bytes are read into a document that has content, appended or inserted
// between its items, with reading options taken from the input. Whatever the result, the document
// stays consistent (checkpoints, styles, markers, notes) and what was there before the import is
// unchanged; after a read that succeeds the document saves as DVF, reads back, and saves the same.
// An input that starts with "{" is read with the usual options; otherwise its first two bytes
// choose them and the rest is the RTF.
#include "fuzz/document_checks.h"
#include "fuzz/fuzz_input.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/screen_and_device.h"
#include "richtext/tables/table_item.h"

#include <QApplication>
#include <QBuffer>

namespace {

QByteArray SaveDVF(TCustomDVData& Doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FuzzCheck(Doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr), "a document read saves");
    return bytes;
}

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    DVSetPixelsPerInchOverride(96);
    DVRegisterTableItemType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    std::uint8_t options = 0x14, more = 0;
    if (size > 0 && data[0] != '{') {
        options = input.Byte();
        more = input.Byte();
    }
    const QByteArray rtf = input.Rest();

    TDVStyle sheet;
    sheet.SpacesInTab = more & 1 ? 2 : 0;
    TDVRootData doc(&sheet);
    doc.Options.Set(dvoTagsArePChars, more & 2);
    auto owned = std::make_unique<TDVRTFReaderProperties>();
    TDVRTFReaderProperties& props = *owned;
    doc.RTFReadProperties = std::move(owned);
    props.UnicodeMode = TDVReaderUnicode(options % 3);
    props.TextStyleMode = TDVReaderStyleMode((options >> 2) % 3);
    props.ParaStyleMode = TDVReaderStyleMode((options >> 4) % 3);
    props.IgnorePictures = options & 0x40;
    props.IgnoreNotes = options & 0x80;
    props.SkipHiddenText = !(more & 4);
    props.LineBreaksAsParagraphs = more & 8;
    props.AllowNewPara = !(more & 16);
    props.UseSingleCellPadding = more & 1;
    props.ExplicitTableWidth = more & 2;
    props.AutoHideTableGridLines = options & 0x80;
    props.ReadDocParameters = more & 32;
    TDVRootData header(&sheet), footer(&sheet);
    if (more & 64) {
        props.SetHeader(&header);
        props.SetFooter(&footer);
    }
    const bool inserting = more & 128;
    doc.AddNL(QStringLiteral("first"), 0, 0);
    doc.AddNamedCheckpointExTag(QStringLiteral("kept"), false, 0);
    doc.AddNL(QStringLiteral("last"), 0, 0);
    QStringList before;
    DescribeItems(doc, before);

    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TDVRTFErrorCode code;
    int index = 1;
    if (inserting)
        code = props.InsertFromStreamEd(buffer, &doc, index);
    else
        code = props.ReadFromStream(buffer, &doc);
    FuzzCheck(code >= rtf_ec_OK && code <= rtf_ec_Aborted, "a valid result code");
    if (inserting && index >= 0) {
        // The editor links the checkpoints of the items it records as inserted.
        for (int i = index; i <= index + props.NonFirstItemsAdded && i < doc.ItemCount(); ++i)
            if (std::unique_ptr<TDVCPInfo> cp = std::move(doc.GetItem(i)->Checkpoint))
                doc.CreateItemCheckpoint(i, cp->Tag, cp->Name, cp->RaiseEvent);
    }
    CheckConsistent(doc, sheet);
    CheckConsistent(header, sheet);
    CheckConsistent(footer, sheet);

    // The items that were there keep their places and contents.
    QStringList after;
    DescribeItems(doc, after);
    if (!inserting || index < 0) {
        FuzzCheck(after.mid(0, before.size()) == before || (inserting && after == before),
            "what was there before the import is unchanged");
    } else {
        const int added = props.NonFirstItemsAdded + 1;
        FuzzCheck(doc.ItemCount() == 2 + added, "the insertion reports what it added");
        FuzzCheck(after.first() == before.first() && after.last() == before.last(),
            "the items around an insertion are unchanged");
    }
    if (code != rtf_ec_OK)
        return 0;

    const QByteArray saved = SaveDVF(doc);
    TDVRootData again(&sheet);
    QByteArray copy = saved;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    TColor color = clNone;
    FuzzCheck(again.LoadDVFFromStream(in, color, nullptr, nullptr), "the DVF of an import reads");
    CheckConsistent(again, sheet);
    const QByteArray resaved = SaveDVF(again);
    if (resaved != saved) {
        QStringList a, b;
        DescribeItems(doc, a);
        DescribeItems(again, b);
        ReportDifference(a, b);
    }
    FuzzCheck(resaved == saved, "the DVF of an import reads back to the same document");
    return 0;
}
