// Fuzzes the DVF reader: any bytes are read into a document or refused, and a refused read leaves
// the document as it was; the document read is consistent (every checkpoint counted once, every
// item in a style of the sheet, every marker in a list of the sheet or none, the same in the
// documents of notes) and its text styles have sizes a line holds; a document that was read saves
// in the text and the binary form, and each reads back to the same document, and its document XML
// and RTF read back (the RTF of a document of text alone with the same text). The first byte
// chooses reading options, the rest is the stream.
#include "fuzz/document_checks.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/other_writers.h"

#include "platform/image_list.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/storage/style_stream.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_item.h"

#include <QApplication>
#include <QBuffer>

namespace {

constexpr TDVFOptions SaveEverything{dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoSaveBack, dvfoLoadBack,
    dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSaveLayout, dvfoLoadLayout, dvfoSaveDocProperties,
    dvfoLoadDocProperties};

TImageList& Images()
{
    static TImageList list(4, 4);
    if (list.Count() == 0) {
        list.Tag = 1;
        for (int i = 0; i < 3; ++i)
            list.Add(QImage(4, 4, QImage::Format_ARGB32));
    }
    return list;
}

// A document that continues the numbering of a list before it, as a printed page does, so that
// reads fill that list from a numbering record.
class TContinuingDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    TDVMarkerList* GetPrevMarkers() override { return &Before; }
    TDVMarkerList Before;
};

// A document with what a read fills: background, colour, layout and the numbering before it.
struct TReading
{
    explicit TReading(std::uint8_t Flags)
    {
        Doc.DVFOptions = SaveEverything;
        Doc.DVFOptions.Set(dvfoConvUnknownStylesToZero, Flags & 1);
        Doc.DVFOptions.Set(dvfoIgnoreUnknownPicFmt, Flags & 2);
        Doc.DVFOptions.Set(dvfoIgnoreUnknownCtrls, Flags & 2);
        Doc.DVFOptions.Set(dvfoConvLargeImageIdxToZero, Flags & 4);
        Doc.Options.Set(dvoTagsArePChars, Flags & 8);
        Doc.DVFTextStylesReadMode = TDVFReaderStyleMode((Flags >> 4) % 3);
        Doc.DVFParaStylesReadMode = TDVFReaderStyleMode((Flags >> 6) % 3);
        Doc.OnDVFImageListNeeded = [](int tag) { return tag == 1 ? &Images() : nullptr; };
    }

    bool Read(QByteArray Bytes)
    {
        QBuffer buffer(&Bytes);
        buffer.open(QIODevice::ReadOnly);
        return Doc.LoadDVFFromStream(buffer, Color, &Background, &Layout);
    }

    QByteArray Written(bool Binary)
    {
        Doc.DVFOptions.Set(dvfoSaveBinary, Binary);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FuzzCheck(Doc.SaveDVFToStream(buffer, false, Color, &Background, &Layout), "a document read saves");
        return bytes;
    }

    // What a refused load must leave: the items, the style sheet and the document's properties.
    QStringList Kept()
    {
        QStringList out;
        DescribeItems(Doc, out);
        if (Doc.NotAddedCP)
            out << QStringLiteral("pending %1").arg(Doc.NotAddedCP->Name);
        out << QString::fromLatin1(DVStyleCollectionToBytes(Sheet.TextStyles()).toHex())
            << QString::fromLatin1(DVStyleCollectionToBytes(Sheet.ParaStyles()).toHex())
            << QString::fromLatin1(DVStyleCollectionToBytes(Sheet.ListStyles()).toHex()) << Doc.DocProperties;
        return out;
    }

    // The content a save and a read must keep.
    QStringList Described()
    {
        QStringList out = Kept();
        QByteArray parameters;
        QBuffer buffer(&parameters);
        buffer.open(QIODevice::WriteOnly);
        if (const TDVDocParameters* p = Doc.GetDocParameters(false))
            p->SaveToDVF(buffer);
        // A background that shows no picture keeps none.
        const TDVGraphic* picture = Background.Style != bsNoBitmap ? Background.Bitmap() : nullptr;
        out << QString::fromLatin1(parameters) << QString::number(Color) << QString::number(Background.Style)
            << QString::fromLatin1(picture && !picture->Empty() ? DVGraphicStreamForm(*picture).toHex() : "")
            << QString::fromLatin1(Layout.Bytes(false).toHex());
        return out;
    }

    TDVStyle Sheet;
    TContinuingDoc Doc{&Sheet};
    TDVBackground Background{false};
    TDVLayoutInfo Layout;
    TColor Color = clNone;
};

} // namespace

// The font configuration library that embedded controls load keeps allocations for the whole
// process, which leak checking at its end would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: the font caches that embedded controls fill stay reachable
    // instead of being reported as leaks while the process ends.
    new QApplication(*argc, *argv);
    // Documents hold tables.
    DVRegisterTableItemType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const QByteArray stream = input.Rest();

    // Inserted into a document that has content, with the styles merged or mapped by the flags.
    {
        TReading host(flags);
        host.Doc.AddNL(QStringLiteral("before"), 0, 0);
        host.Doc.AddNamedCheckpointExTag(QStringLiteral("waiting"), false, 0);
        host.Doc.AddNL(QStringLiteral("after"), 0, 0);
        QByteArray bytes = stream;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        host.Doc.InsertDVFFromStream(buffer, 1, host.Color, nullptr, nullptr, false);
        CheckConsistent(host.Doc, host.Sheet);
        FuzzCheck(host.Doc.TextStylesMapping() == nullptr && host.Doc.ParaStylesMapping() == nullptr
                && host.Doc.ListStylesMapping() == nullptr,
            "style mappings are handed back");
    }

    // Read into a document that has content: a refused stream leaves it as it was.
    TReading first(flags);
    first.Doc.AddNL(QStringLiteral("kept"), 0, 0);
    first.Doc.AddNamedCheckpointExTag(QStringLiteral("waiting"), false, 0);
    first.Doc.DocProperties << QStringLiteral("kept");
    const QStringList before = first.Kept();
    const int checkpoints = first.Doc.CPCount;
    if (!first.Read(stream)) {
        FuzzCheck(first.Kept() == before && first.Doc.CPCount == checkpoints,
            "a refused load leaves the document as it was");
        CheckConsistent(first.Doc, first.Sheet);
        return 0;
    }
    CheckConsistent(first.Doc, first.Sheet);
    CheckTextSizes(first.Sheet);
    const QStringList content = first.Described();
    for (const bool binary : {false, true}) {
        const QByteArray saved = first.Written(binary);
        // A document without items is written as nothing at all, its records included.
        if (first.Doc.ItemCount() == 0) {
            FuzzCheck(saved.isEmpty(), "a document without items writes nothing");
            continue;
        }
        TReading second(flags);
        FuzzCheck(second.Read(saved), "a saved document reads back");
        const QStringList readBack = second.Described();
        if (readBack != content)
            ReportDifference(content, readBack);
        FuzzCheck(readBack == content, "a saved document reads back to the same content");
        FuzzCheck(second.Written(binary) == saved, "a document read back saves to the same bytes");
    }
    // Its other writers write only what their readers take.
    if (first.Doc.ItemCount() > 0)
        CheckOtherWritersReadBack(first.Doc, first.Sheet, TDVRTFReaderProperties(), false);
    return 0;
}
