// Fuzzes pagination: a document of paragraphs with keep rules, larger and smaller fonts, list
// items, page breaks, pictures taller than a page (sliced or not, stretched or not), footnotes
// (many in a paragraph, their first paragraphs under tall space or of exact heights, numbered on
// their pages in two forms) and endnotes, and tables (merged cells, heading rows, rows split or kept, page breaks before rows,
// tables nested in cells, pictures and footnotes in cells, paddings, borders and spacings of any
// sign), laid out on a recording printer of any geometry the input picks. Checked
// (fuzz/page_checks.h): the run ends; no page holds more than its text area; every line of the
// document and of every cell is placed once and in order; every footnote, in the text or in a cell,
// is placed on exactly one page, on its reference's page or after it, inside the text area below
// the page's text, and the numbers footnotes print on their pages never widen a line past its
// room; the work of cutting stays linear in the document; a page set-up
// without room is refused with a reason; every page (and pages 0 and count + 1) can be drawn and
// printed; a viewer destroyed, or a document changed after its pages were made or while they are
// printed, is refused and nothing is left sent. The first bytes choose the resolution, paper,
// unprintable edges, margins and the viewer's margins; then each record of the rest adds one piece
// of the document.
#include "fuzz/fuzz_input.h"
#include "fuzz/page_checks.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/tables/table_cell.h"

#include <QApplication>
#include <QImage>

namespace {

std::shared_ptr<TFixedTextBackend> Backend()
{
    static auto backend = std::make_shared<TFixedTextBackend>();
    return backend;
}

// Text styles 0 .. 2: 6, 14 and 4 points (a note number beside larger text reaches less low).
// Paragraph styles 0 .. 3: none, keep lines together, keep with next, both; 4: spaced out; 5 .. 8:
// the first paragraphs of footnotes under tall space and of exact or least heights (NoteParaStyles).
// Lists 0 and 1: numbered and bulleted.
constexpr int NoteParaStyles = 5;
void MakeSheet(TDVStyle& Sheet)
{
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
        Sheet.TextStyles()[i].Size = 6;
    while (Sheet.TextStyles().Count() < 3) {
        TFontInfo& font = Sheet.TextStyles().Add();
        font.Assign(Sheet.TextStyles()[0]);
    }
    Sheet.TextStyles()[1].Size = 14;
    Sheet.TextStyles()[2].Size = 4;
    while (Sheet.ParaStyles().Count() < NoteParaStyles + 4)
        Sheet.ParaStyles().Add();
    Sheet.ParaStyles()[1].Options = {dvpaoKeepLinesTogether};
    Sheet.ParaStyles()[2].Options = {dvpaoKeepWithNext};
    Sheet.ParaStyles()[3].Options = {dvpaoKeepLinesTogether, dvpaoKeepWithNext};
    Sheet.ParaStyles()[4].SpaceBefore = 7;
    Sheet.ParaStyles()[4].SpaceAfter = 11;
    const struct
    {
        int SpaceBefore;
        TDVLineSpacingType Type;
        int Height;
    } tall[] = {{500, dvlsLineHeightExact, 700}, {3000, dvlsLineHeightExact, 0}, {0, dvlsLineHeightExact, 3000},
        {2000, dvlsLineHeightAtLeast, 100}};
    for (int k = 0; k < 4; ++k) {
        TParaInfo& para = Sheet.ParaStyles()[NoteParaStyles + k];
        para.SpaceBefore = tall[k].SpaceBefore;
        para.LineSpacingType = tall[k].Type;
        para.LineSpacing = tall[k].Height;
    }
    for (const TDVListType type : {dvlstDecimal, dvlstBullet}) {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = type;
        level.FormatString = type == dvlstDecimal ? QStringLiteral("%0:s.") : QStringLiteral("*");
        level.LeftIndent = 24;
    }
}

// What the flags byte of the input asks of notes: the first paragraphs of footnotes under tall
// space or of exact heights (bit 3), a footnote record making a paragraph of many (bit 4).
bool PaginationTallNotes = false;
bool PaginationManyNotes = false;

template <typename TNote> void AddNote(TCustomDVData& Doc, TFuzzInput& In, int StyleNo)
{
    auto note = std::make_unique<TNote>(&Doc, StyleNo, 1, false);
    note->ParaNo = Doc.ItemCount() == 0 ? 0 : -1;
    TNote* added = note.get();
    Doc.AddItem(QString(), std::move(note));
    TDVNoteData& document = *added->Document();
    auto reference = std::make_unique<TDVNoteReferenceItemInfo>(&document, StyleNo);
    if (PaginationTallNotes) {
        const int tall = In.Byte() % 5;
        reference->ParaNo = tall == 0 ? 0 : NoteParaStyles + tall - 1;
    }
    document.AddItem(QString(), std::move(reference));
    const int lines = In.Byte() % 60;
    for (int i = 0; i < lines; ++i)
        document.AddNL(QStringLiteral("note line"), 0, i == 0 ? -1 : int(In.Byte() % 5));
}

// A footnote, or with PaginationManyNotes a paragraph of words each followed by a footnote.
void AddFootnotes(TCustomDVData& Doc, TFuzzInput& In, int StyleNo)
{
    if (!PaginationManyNotes) {
        AddNote<TDVFootnoteItemInfo>(Doc, In, StyleNo);
        return;
    }
    const int count = 2 + In.Byte() % 15;
    for (int k = 0; k < count; ++k) {
        Doc.AddNL(QStringLiteral("word"), 0, k == 0 ? 0 : -1);
        AddNote<TDVFootnoteItemInfo>(Doc, In, StyleNo);
    }
}

void AddParagraph(TCustomDVData& Doc, TFuzzInput& In, int StyleNo, int ParaNo)
{
    const int words = In.Byte();
    QString text;
    for (int i = 0; i < words; ++i)
        text += QStringLiteral("word ");
    Doc.AddNL(text.isEmpty() ? QStringLiteral("x") : text, StyleNo, ParaNo);
}

void AddPicture(TCustomDVData& Doc, TFuzzInput& In, int ParaNo)
{
    // Any height, cut over pages in slices or placed whole; sometimes shown at another height.
    const int width = 1 + In.Byte();
    const int height = 1 + (In.Byte() << 4 | In.Byte() >> 4);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    Doc.AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), ParaNo, dvvaBaseline, 0);
    auto* item = static_cast<TDVGraphicItemInfo*>(Doc.GetItem(Doc.ItemCount() - 1));
    const std::uint8_t how = In.Byte();
    item->FMinHeightOnPage = how % 64;
    if (how & 64)
        item->ImageHeight = 1 + (In.Byte() << 3);
    if (how & 128)
        item->Spacing = In.Byte() % 4;
}

void AddContent(TCustomDVData& Doc, TFuzzInput& In, int Depth, int& Records);

// Whether tables take paddings, border widths and spacings of any sign, as files may give them.
bool PaginationAnyTableFrames = false;

// Paddings, border widths and spacings from three bytes: each of the eight values one of eight.
void SetAnyFrame(TDVTableItemInfo& Table, TFuzzInput& In)
{
    static constexpr int values[] = {-32767, -100, -10, -3, -1, 0, 2, 40};
    const std::uint32_t bits = std::uint32_t(In.Byte()) | std::uint32_t(In.Byte()) << 8 | std::uint32_t(In.Byte()) << 16;
    const auto value = [&](int k) { return values[bits >> (3 * k) & 7]; };
    Table.WriteCellHPadding(value(0));
    Table.WriteCellVPadding(value(1));
    Table.WriteBorderWidth(value(2));
    Table.WriteCellBorderWidth(value(3));
    Table.WriteCellHSpacing(value(4));
    Table.WriteCellVSpacing(value(5));
    Table.WriteBorderHSpacing(value(6));
    Table.WriteBorderVSpacing(value(7));
}

// A table of up to 6 × 4 cells, merged, with heading rows, rows split or kept whole, page breaks
// before rows, and in its cells lines, pictures, notes and (twice at most) tables.
void AddTable(TCustomDVData& Doc, TFuzzInput& In, int Depth, int& Records)
{
    const int rows = 1 + In.Byte() % 6, cols = 1 + In.Byte() % 4;
    auto made = std::make_unique<TDVTableItemInfo>(rows, cols, &Doc);
    TDVTableItemInfo& t = *made;
    const std::uint8_t flags = In.Byte();
    t.SetPrintOptions(flags & 1 ? TDVTablePrintOptions{dvtoRowsSplit} : TDVTablePrintOptions{});
    t.WriteHeadingRowCount(flags >> 1 & 3);
    t.WriteBorderWidth(flags >> 3 & 1);
    t.WriteCellPadding(flags >> 4 & 3);
    if (PaginationAnyTableFrames)
        SetAnyFrame(t, In);
    for (int m = In.Byte() % 3; m > 0; --m) {
        const int top = In.Byte() % rows, left = In.Byte() % cols;
        const int rowSpan = 1 + In.Byte() % (rows - top), colSpan = 1 + In.Byte() % (cols - left);
        if (t.CanMergeCells(top, left, colSpan, rowSpan, true))
            t.MergeCells(top, left, colSpan, rowSpan, true, false);
    }
    if (flags & 64)
        t.Rows().Row(In.Byte() % rows)->PageBreakBefore = true;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (TDVTableCellData* cell = t.Cells(r, c)) {
                cell->Clear();
                const int pieces = 1 + In.Byte() % 3;
                for (int k = 0; k < pieces && !In.Empty(); ++k)
                    AddContent(*cell, In, Depth + 1, Records);
                if (cell->ItemCount() == 0)
                    cell->AddNL(QStringLiteral("cell"), 0, 0);
            }
    Doc.AddItem(QString(), std::move(made));
}

// One record: a piece of content added to Doc (the document, or a cell at depth 1 or more).
void AddContent(TCustomDVData& Doc, TFuzzInput& In, int Depth, int& Records)
{
    ++Records;
    const std::uint8_t kind = In.Byte();
    const int para = In.Byte() % 5;
    switch (kind % 10) {
    case 0:
    case 1: AddParagraph(Doc, In, 0, para); break;
    case 2: AddPicture(Doc, In, para); break;
    case 3:
        if (Doc.ItemCount() > 0)
            Doc.GetItem(Doc.ItemCount() - 1)->SetPageBreakBefore(true);
        break;
    case 4: AddFootnotes(Doc, In, 0); break;
    case 5:
        if (Depth == 0)
            AddNote<TDVEndnoteItemInfo>(Doc, In, 0);
        break;
    case 6:
        Doc.SetListMarkerInfo(-1, In.Byte() % 2, 0, 1, para, false);
        AddParagraph(Doc, In, 0, -1);
        break;
    case 7:
        // A line of larger text whose note number, smaller, stands beside it.
        AddParagraph(Doc, In, 1, para);
        AddFootnotes(Doc, In, 2);
        break;
    case 8:
    case 9:
        if (Depth < 3 && Records < 300)
            AddTable(Doc, In, Depth, Records);
        break;
    }
}

void BuildDocument(TDocView& View, TFuzzInput& In)
{
    int records = 0;
    while (!In.Empty() && records < 300)
        AddContent(*View.DVData(), In, 0, records);
}

} // namespace

// The font configuration library that fonts load keeps allocations for the whole process, which
// leak checking at its end would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    DVSetPixelsPerInchOverride(96);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    auto device = std::make_unique<TRecordingPrintDevice>(24 + in.Byte() % 160);
    device->KeepPages = false;
    device->Unprintable = QMargins(in.Byte() % 64, in.Byte() % 64, in.Byte() % 64, in.Byte() % 64);
    TRecordingPrintDevice& recorder = *device;
    std::unique_ptr<TPrinter> former = SetPrinter(std::make_unique<TPrinter>(std::move(device)));
    Printer().SetTextBackend(Backend());
    const double width = 20 + in.Byte() % 200, height = 20 + in.Byte() % 300;
    Printer().SetPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    TDVStyle sheet;
    MakeSheet(sheet);
    {
        auto view = std::make_unique<TDocView>();
        view->SetTextBackend(Backend());
        view->SetStyle(&sheet);
        view->LeftMargin = in.Byte() % 40;
        view->RightMargin = in.Byte() % 40;
        view->TopMargin = in.Byte() % 40;
        view->BottomMargin = in.Byte() % 40;
        TDVPrint print;
        print.SetLeftMarginMM(in.Byte() % 120);
        print.SetRightMarginMM(in.Byte() % 120);
        print.SetTopMarginMM(in.Byte() % 160);
        print.SetBottomMarginMM(in.Byte() % 160);
        print.SetMirrorMargins(in.Bool());
        print.FixMarginsMode = in.Bool() ? dvfmmIgnore : dvfmmAutoCorrect;
        print.StartAt = in.Byte() % 128;
        // Bit 0: footnotes numbered on every page; bits 1 and 2: what happens to the viewer once
        // the pages are made (nothing; its document cleared; the viewer destroyed; its document
        // cleared by the page event of the second page); bits 3 and 4: footnotes of tall first
        // paragraphs, many in a paragraph; bit 5: footnotes numbered in lower-case roman numbers;
        // bit 7: tables take paddings, border widths and spacings of any sign.
        const std::uint8_t flags = in.Byte();
        sheet.FootnotePageReset = flags & 1;
        PaginationTallNotes = flags & 8;
        PaginationManyNotes = flags & 16;
        sheet.FootnoteNumbering = flags & 32 ? dvseqLowerRoman : dvseqDecimal;
        PaginationAnyTableFrames = flags & 128;
        const int afterwards = flags >> 1 & 3;
        BuildDocument(*view, in);
        PrintAndCheckPages(*view->DVData(), sheet, flags);
        print.AssignSource(view.get());
        const int pages = FormatAndCheckPages(print);
        // The second page is drawn (previewed, if not printed) whenever there is a page.
        const bool refusing = afterwards == 1 || afterwards == 2 || (afterwards == 3 && print.PagesCount() >= 1);
        if (afterwards == 1)
            view->Clear();
        else if (afterwards == 2)
            view.reset();
        else if (afterwards == 3)
            print.OnPagePrepaint = [&](TDVPrint*, int PageNo, TCanvas&, bool, const QRect&, const QRect&) {
                if (PageNo == 2)
                    view->Clear();
            };
        bool refused = false;
        try {
            QImage image(40, 60, QImage::Format_RGB32);
            for (int p = 0; p <= print.PagesCount() + 1; ++p)
                print.MakeScaledPreview(p, image);
            if (pages > 0 && pages < 40)
                print.PrintPages(1, pages, QStringLiteral("fuzz"), 1, false);
        } catch (const EDocViewError&) {
            refused = true;
        }
        FuzzCheck(refused == refusing, "printing is refused exactly when the viewer is gone or its document changed");
        FuzzCheck(!refused || recorder.Log.empty() || recorder.Log.back() == QStringLiteral("abort"),
            "a refused job is dropped");
        FuzzCheck(!Printer().Printing(), "every job ends");
        FuzzCheck(refused || recorder.Log.empty() || recorder.Log.back() == QStringLiteral("end"), "a job sent is finished");
    }
    SetPrinter(std::move(former));
    return 0;
}
