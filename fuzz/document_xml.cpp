// Fuzzes document XML. An input that starts with "<" is document XML: it is read into a root
// document with a style sheet, once replacing and once merging the styles. A refused document
// leaves document and sheet as they were; an accepted one has text sizes a line holds and, written,
// read into a fresh document and written again, gives the same bytes, and what was written cut off
// in its middle is refused and changes nothing. A document read is printed on a small page: no page
// holds more than its text area and every line is placed once and in order. Any other input
// describes a document: styles with every kind of property, paragraphs and pieces of text that
// continue them, lists, page breaks, pictures taller than a page (some taller than 16,384 pixels),
// line breaks, fields, notes, and tables with merged cells, heading rows and tables nested in their
// cells. Written as document XML and read into a fresh document and sheet it gives the DVF bytes of
// the document written; inserted into an editor in the middle of a word, it is one undo group that
// Undo and Redo take back and put in again to the byte, and the insertion and its undo measure no
// more text than a few layouts of the result would (the work stays linear in what is inserted).
#include "fuzz/document_checks.h"
#include "fuzz/document_xml_io.h"
#include "fuzz/editor_fuzz.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/page_checks.h"

#include "platform/text/fixed_text_backend.h"
#include "richtext/docxml/doc_view_xml.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_styles.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_item.h"

#include <QApplication>
#include <QBuffer>

#include <cstdio>

namespace {

constexpr TDVFOptions WithStyles{dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSavePicturesBody, dvfoSaveControlsBody};

QByteArray DVFOf(TCustomDVData& Doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    return buffer.data();
}

// What a refused document must leave alone: the document with its styles, and the sheet's lists
// and selection colours.
QByteArray State(TDVRootData& Doc, const TDVStyle& Sheet)
{
    QByteArray state = DVFOf(Doc);
    TXMLTree tree("UTF-8");
    XMLWriteStyles(*tree.Items.AddTag("style", &tree, &tree), Sheet, true, false);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tree.SaveToStream(buffer, false);
    return state + buffer.data();
}

void FuzzXml(const QByteArray& Text)
{
    for (TStyleLoadingMode mode : {slmReplace, slmMerge}) {
        TDVStyle sheet;
        TDVRootData doc(&sheet);
        doc.DVFOptions = WithStyles;
        doc.AddNL(QStringLiteral("before"), 0, 0);
        const QByteArray before = State(doc, sheet);
        if (!FuzzReadXml(Text, doc, sheet, mode)) {
            FuzzCheck(State(doc, sheet) == before, "a refused document changes neither document nor sheet");
            continue;
        }
        CheckTextSizes(sheet);
        if (mode == slmReplace && doc.ItemCount() <= 400)
            PrintAndCheckPages(doc, sheet, std::uint8_t(Text.size()));
        const QByteArray first = FuzzWriteXml(doc, sheet);
        TDVStyle sheet2;
        TDVRootData doc2(&sheet2);
        FuzzCheck(FuzzReadXml(first, doc2, sheet2, slmReplace), "what was written is read again");
        const QByteArray second = FuzzWriteXml(doc2, sheet2);
        if (second != first)
            std::fprintf(stderr, "written first:\n%s\nwritten again:\n%s\n", first.constData(), second.constData());
        FuzzCheck(second == first, "written, read and written again gives the same bytes");
        // Cut off in its middle, what was written is damaged.
        const QByteArray kept = State(doc2, sheet2);
        FuzzCheck(!FuzzReadXml(first.left(first.size() / 2), doc2, sheet2, slmReplace), "a document cut off is refused");
        FuzzCheck(State(doc2, sheet2) == kept, "a document cut off changes nothing");
    }
}

// ---- documents described by the input ----

TColor AnyColor(TFuzzInput& In)
{
    static constexpr TColor colors[] = {clNone, clRed, clBlue, clWindowText, TColor(0x00123456), clDefault};
    return colors[In.Byte() % std::size(colors)];
}

// Text styles, paragraph styles and a list style whose properties the input picks.
void MakeSheet(TDVStyle& Sheet, TFuzzInput& In)
{
    const int fonts = In.Byte() % 4;
    for (int i = 0; i < fonts; ++i) {
        TFontInfo& f = Sheet.TextStyles().Add();
        f.Size = 4 + In.Byte() % 30;
        f.Style = TFontStyles::FromBits(In.Byte() & 15);
        f.StyleEx = TDVFontStyles::FromBits(In.Byte() & 3);
        f.UnderlineType = TDVUnderlineType(In.Byte() % (dvutThickDashDotDotted + 1));
        f.UnderlineColor = AnyColor(In);
        f.HoverUnderlineColor = AnyColor(In);
        f.HoverColor = AnyColor(In);
        f.Jump = In.Bool();
        f.JumpCursor = -(In.Byte() % 30);
        f.Unicode = In.Byte() % 4 != 0;
        f.Charset = In.Bool() ? 204 : DEFAULT_CHARSET;
        f.CharScale = 50 + In.Byte();
        f.CharSpacing = In.Byte() % 9 - 4;
        f.SubSuperScriptType = TDVSubSuperScriptType(In.Byte() % 3);
        f.BiDiMode = TDVBiDiMode(In.Byte() % 3);
        const int protection = In.Byte();
        f.Protection = TDVProtectOptions::FromBits(protection & In.Byte() & 0x1FFF);
        f.NextStyleNo = int(In.Byte() % 3) - 1;
        f.SetBaseStyleNo(int(In.Byte() % 3) - 1);
        f.SetStyleTemplateId(int(In.Byte() % 3) - 1);
        f.ModifiedProperties = TDVFontInfoProperties::FromBits(In.Byte());
    }
    const int paras = In.Byte() % 3;
    for (int i = 0; i < paras; ++i) {
        TParaInfo& p = Sheet.ParaStyles().Add();
        p.LineSpacingType = TDVLineSpacingType(In.Byte() % 4);
        p.LineSpacing = In.Byte();
        p.Alignment = TDVAlignment(In.Byte() % 4);
        p.SpaceBefore = In.Byte() % 20;
        p.FirstIndent = In.Byte() % 40 - 20;
        const int options = In.Byte();
        p.Options = TDVParaOptions::FromBits(options & In.Byte() & 0x7F);
        p.Border.Style = TDVBorderStyle(In.Byte() % 6);
        p.Background.Color = AnyColor(In);
        p.DefStyleNo = int(In.Byte() % 3) - 1;
        p.ModifiedProperties1 = In.Byte();
        if (In.Bool())
            p.Tabs.Add().SetPosition(In.Byte());
    }
    TDVListInfo& list = Sheet.ListStyles().Add();
    list.OneLevelPreview = In.Bool();
    const int levels = 1 + In.Byte() % 3;
    for (int i = 0; i < levels; ++i) {
        TDVListLevel& level = list.Levels.Add();
        level.ListType = TDVListType(In.Byte() % (dvlstUpperRoman + 1));
        if (level.ListType == dvlstPicture || level.ListType == dvlstImageList)
            level.ListType = dvlstDecimal;
        level.StartFrom = In.Byte();
        level.LeftIndent = In.Byte() % 50;
        level.Options = TDVListLevelOptions::FromBits(In.Byte() & 7);
        if (In.Bool()) {
            level.Font().SetStretch(50 + In.Byte() % 100);
            level.Font().SetPixelsPerInch(72 + In.Byte() % 100);
            level.Font().SetHeight(int(In.Byte() % 40) - 20);
            level.Font().Pitch = In.Byte() % 3;
        }
    }
}

QString Words(TFuzzInput& In)
{
    const int count = In.Byte() % 12;
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("слово ");
    return text;
}

void AddItems(TCustomDVData& Doc, const TDVStyle& Sheet, TFuzzInput& In, int Depth, int Records);

// A table: merged cells, heading rows, whether rows split across pages, text in its cells and, not
// too deep, tables and notes in them.
void AddTable(TCustomDVData& Doc, const TDVStyle& Sheet, TFuzzInput& In, int Depth)
{
    const int rows = 1 + In.Byte() % 6;
    const int cols = 1 + In.Byte() % 4;
    auto table = std::make_unique<TDVTableItemInfo>(rows, cols, &Doc);
    table->WriteHeadingRowCount(In.Byte() % (rows + 1));
    if (In.Bool())
        table->SetPrintOptions(TDVTablePrintOptions{dvtoHalftoneBorders});
    table->WriteBestWidth(In.Bool() ? -100 : 0);
    const int merges = In.Byte() % 3;
    for (int m = 0; m < merges; ++m) {
        const int row = In.Byte() % rows, col = In.Byte() % cols;
        const int rowSpan = 1 + In.Byte() % (rows - row), colSpan = 1 + In.Byte() % (cols - col);
        if (table->Cells(row, col) && table->CanMergeCells(row, col, colSpan, rowSpan, true))
            table->MergeCells(row, col, colSpan, rowSpan, true, false);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (TDVTableCellData* cell = table->Cells(r, c)) {
                cell->Clear();
                cell->AddNL(Words(In), 0, 0);
                if (Depth < 3 && In.Byte() % 8 == 0)
                    AddItems(*cell, Sheet, In, Depth + 1, 3);
            }
    Doc.AddItem(In.Bool() ? QStringLiteral("table") : QString(), std::move(table));
}

template <typename TNote> void AddNote(TCustomDVData& Doc, const TDVStyle& Sheet, TFuzzInput& In, int Depth)
{
    const int style = In.Byte() % Sheet.TextStyles().Count();
    const int startFrom = 1 + In.Byte() % 3;
    auto note = std::make_unique<TNote>(&Doc, style, startFrom, In.Bool());
    note->ParaNo = -1;
    TDVNoteData& document = *note->Document();
    document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document, 0));
    document.AddNL(Words(In), 0, -1);
    if (Depth < 2 && In.Byte() % 4 == 0)
        AddItems(document, Sheet, In, Depth + 1, 3);
    Doc.AddItem(QString(), std::move(note));
}

void AddItems(TCustomDVData& Doc, const TDVStyle& Sheet, TFuzzInput& In, int Depth, int Records)
{
    const int texts = Sheet.TextStyles().Count(), paras = Sheet.ParaStyles().Count();
    for (int record = 0; record < Records && !In.Empty(); ++record) {
        const bool continues = Doc.ItemCount() > 0 && In.Bool();
        const int para = continues ? -1 : In.Byte() % paras;
        switch (In.Byte() % 10) {
        case 0:
        case 1: {
            const QString words = Words(In);
            const int style = In.Byte() % texts;
            Doc.AddNLTag(words, style, para, In.Byte() % 4);
            break;
        }
        case 2: {
            // Pieces of one style that continue one another, as a fragment brings them.
            const int pieces = In.Byte();
            const int style = In.Byte() % texts;
            for (int i = 0; i < pieces; ++i)
                Doc.AddNL(QStringLiteral("p%1 ").arg(i), style, i == 0 ? para : -1);
            break;
        }
        case 3:
            // A page break before the last item, unless a marker's paragraph goes on with it.
            if (const int last = Doc.ItemCount() - 1; last >= 0 && (last == 0 || Doc.GetItem(last - 1)->StyleNo != dvsListMarker))
                Doc.GetItem(last)->SetPageBreakBefore(true);
            break;
        case 4: {
            // A picture of any size, taller than a page too; with the width's top bit up to twice
            // 16,384 pixels tall.
            const int widthByte = In.Byte();
            const int width = 1 + widthByte % 16;
            const int height = 1 + (In.Byte() << (widthByte & 0x80 ? 7 : 5));
            QImage image(width, height + In.Byte() % 32, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            Doc.AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), para, TDVVAlign(In.Byte() % 5), 0);
            auto* item = static_cast<TDVGraphicItemInfo*>(Doc.GetItem(Doc.ItemCount() - 1));
            item->SetMinHeightOnPage(In.Byte() % 64);
            item->ImageHeight = In.Bool() ? In.Byte() * 8 : 0;
            break;
        }
        case 5:
            if (Depth < 3)
                AddTable(Doc, Sheet, In, Depth);
            break;
        case 6:
            if (In.Bool())
                AddNote<TDVFootnoteItemInfo>(Doc, Sheet, In, Depth);
            else
                AddNote<TDVEndnoteItemInfo>(Doc, Sheet, In, Depth);
            break;
        case 7: {
            // A list paragraph.
            const QString words = Words(In);
            Doc.AddNL(words, 0, In.Byte() % paras);
            const int level = In.Byte() % Sheet.ListStyles()[0].Levels.Count();
            const int startFrom = In.Byte();
            Doc.SetListMarkerInfo(Doc.ItemCount() - 1, 0, level, startFrom, Doc.GetItem(Doc.ItemCount() - 1)->ParaNo, In.Bool());
            break;
        }
        case 8: {
            const int width = In.Byte() % 5;
            const auto style = TDVBreakStyle(In.Byte() % 5);
            Doc.AddBreakExTag(width, style, AnyColor(In), 0);
            break;
        }
        case 9: {
            const auto type = TDVSeqType(In.Byte() % 5);
            const int startFrom = In.Byte();
            auto seq = std::make_unique<TDVSeqItemInfo>(&Doc, QStringLiteral("n"), type, 0, startFrom, In.Bool());
            seq->ParaNo = para;
            Doc.AddItem(QString(), std::move(seq));
            break;
        }
        }
    }
}

// Fixed boxes, counting the characters measured: the work of laying out.
class TCountingTextBackend : public TFixedTextBackend
{
public:
    mutable std::uint64_t Measured = 0;
    void Advances(const TFont& font, QStringView text, QVector<int>& out) const override
    {
        Measured += std::uint64_t(text.size());
        TFixedTextBackend::Advances(font, text, out);
    }
};

void FuzzDocument(TFuzzInput& In)
{
    TDVStyle sheet;
    MakeSheet(sheet, In);
    TDVRootData doc(&sheet);
    doc.DVFOptions = WithStyles;
    AddItems(doc, sheet, In, 0, 60);
    if (doc.ItemCount() == 0)
        return;
    const QByteArray dvf = DVFOf(doc);
    const QByteArray xml = FuzzWriteXml(doc, sheet);
    TDVStyle sheet2;
    TDVRootData doc2(&sheet2);
    doc2.DVFOptions = WithStyles;
    FuzzCheck(FuzzReadXml(xml, doc2, sheet2, slmReplace), "what was written is read");
    FuzzCheck(DVFOf(doc2) == dvf, "document XML gives back the DVF bytes of the document written");
    PrintAndCheckPages(doc2, sheet2, std::uint8_t(xml.size()));

    // Into an editor, between the two halves of a word.
    TDVStyle editorSheet;
    TDocViewEdit editor;
    const auto backend = std::make_shared<TCountingTextBackend>();
    editor.SetTextBackend(backend);
    editor.SetStyle(&editorSheet);
    editor.resize(300, 200);
    TDVEditDVData& data = *editor.EditDVData();
    data.AddNL(QStringLiteral("ab"), 0, 0);
    editor.Format();
    DVPlaceCaretAtItem(data, 0, 2);
    const QByteArray before = EditorFuzzDVF(data);
    TDocViewXML component;
    component.SetDocView(&editor);
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    backend->Measured = 0;
    component.InsertFromStream(buffer);
    const std::uint64_t inserting = backend->Measured;
    const QByteArray after = EditorFuzzDVF(data);
    FuzzCheck(data.UndoList->Count() <= 1, "an insertion is one undo group");
    // What brings nothing (a lone empty paragraph) changes nothing.
    if (data.UndoList->Count() == 0) {
        FuzzCheck(after == before, "an insertion without an undo group changes nothing");
        return;
    }
    // The insertion and its undo measure the text a few times, as laying the result out whole does,
    // not once more for every item joined.
    backend->Measured = 0;
    editor.Format();
    const std::uint64_t layout = backend->Measured;
    backend->Measured = 0;
    editor.Undo();
    const std::uint64_t undoing = backend->Measured;
    FuzzCheck(inserting <= 8 * layout + 4096, "inserting takes work in proportion to what it inserts");
    FuzzCheck(undoing <= 8 * layout + 4096, "undoing an insertion takes work in proportion to it");
    FuzzCheck(EditorFuzzDVF(data) == before, "Undo takes the insertion back to the byte");
    editor.Redo();
    FuzzCheck(EditorFuzzDVF(data) == after, "Redo puts it in again to the byte");
}

} // namespace

// The font configuration library that embedded controls load keeps allocations for the whole
// process, which leak checking at its end would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Kept to the end of the process: the font caches that embedded controls fill stay reachable
    // instead of being reported as leaks while the process ends.
    StartEditorFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] == '<') {
        FuzzXml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        return 0;
    }
    TFuzzInput input(data, size);
    FuzzDocument(input);
    return 0;
}
