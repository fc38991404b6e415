// What the fuzz targets that print check of the pages made: no page holds more than its text area, every line of the document and of its tables' cells is placed once and in order, and cutting the pages takes work that grows with the document, not faster.
#pragma once

#include "fuzz/fuzz_input.h"

#include "platform/print_devices.h"
#include "platform/printer.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/doc_view_error.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QBuffer>

#include <cstdint>
#include <memory>

// The pages of a cut document (the main document or a cell's) follow its draw items: each page
// starts where the one before it ended, or with the next part of the item that page continued;
// together they hold every draw item; an item continued over pages shows one part a page.
inline void CheckPageSequence(TCustomMultiPagePtblDVData& Doc, bool EmptyFirstPageAllowed)
{
    const TDVDrawLines& items = Doc.DrawItems();
    const int pages = Doc.PageCount();
    if (pages == 0)
        return;
    int before = -1;
    for (int p = 1; p <= pages; ++p) {
        const TDVPageInfo& page = Doc.Pages->Items(p - 1);
        int start = 0, part = -1, end = -1;
        Doc.GetDrawItemsRange(p, start, part, end);
        FuzzCheck(start == page.StartDrawItemNo && start >= 0 && start < items.Count(), "pages start at a draw item");
        if (p == 1) {
            FuzzCheck(start == 0, "the first page starts at the first draw item");
        } else if (page.StartPart >= 2) {
            FuzzCheck(start == before, "a page that continues an item follows the page it began on");
            const TDVPageInfo& last = Doc.Pages->Items(p - 2);
            FuzzCheck(last.StartDrawItemNo != start || last.StartPart == page.StartPart - 1,
                "a page that continues an item shows its next part");
        } else {
            FuzzCheck(start == before + 1, "each line is placed once and in order");
        }
        if (page.StartPart >= 1) {
            auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[start]);
            FuzzCheck(multi && page.StartPart <= multi->PartsList.Count() && multi->PartsList[page.StartPart - 1],
                "a page that begins inside an item shows a part it has");
        }
        const bool emptyFirst = p == 1 && end < start;
        FuzzCheck(end >= start || (emptyFirst && EmptyFirstPageAllowed), "every page holds something");
        before = end;
    }
    FuzzCheck(before == items.Count() - 1, "every line is placed");
    // An item cut over pages shows as many parts as pages show it.
    for (int i = 0; i < items.Count(); ++i) {
        auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[i]);
        if (!multi || multi->PartsList.Count() == 0)
            continue;
        int shown = 0;
        for (int p = 1; p <= pages; ++p) {
            int start = 0, part = -1, end = -1;
            Doc.GetDrawItemsRange(p, start, part, end);
            shown += start <= i && i <= end;
        }
        for (int k = 0; k < multi->PartsList.Count(); ++k)
            FuzzCheck(multi->PartsList[k] != nullptr, "an item cut over pages keeps no place of a part it did not make");
        FuzzCheck(shown == multi->PartsList.Count(), "an item cut over pages shows each part on a page of its own");
    }
}

inline void CheckTablesOfDocument(TCustomDVFormattedData& Doc);

// A table cut over pages: its pieces take the body rows in order, each row once or continued from
// the piece before; every body cell's content is placed whole; the cells' own pages (and tables in
// them) hold to the same.
inline void CheckTablePieces(TDVTablePrintInfo& Table)
{
    const int rows = Table.FTable->RowCount(), cols = Table.FTable->ColCount();
    if (Table.PartsList.Count() == 0)
        return;
    int next = Table.FHeadingRowCount;
    bool finished = true;
    for (int k = 0; k < Table.PartsList.Count(); ++k) {
        const TDVTablePrintPart* piece = Table.Part(k);
        FuzzCheck(piece != nullptr, "a table cut over pages keeps no place of a piece it did not make");
        FuzzCheck(piece->FirstRow() == (finished ? next : next - 1), "a table's pieces take its rows in order");
        FuzzCheck(piece->LastRow() >= piece->FirstRow() && piece->LastRow() < rows, "a piece holds rows of the table");
        next = piece->LastRow() + 1;
        finished = piece->FRowFinished;
    }
    FuzzCheck(next == rows && finished, "a table's pieces take all its rows");
    if (Table.FTable->Options().Contains(dvtoIgnoreContentHeight))
        return;
    for (int r = Table.FHeadingRowCount; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (TDVTableCellPrintData* cell = Table.Printable(r, c)) {
                FuzzCheck(cell->Finished(), "every line of a cell is placed");
                if (auto* doc = dynamic_cast<TCustomMultiPagePtblDVData*>(cell->PrintDocument())) {
                    CheckPageSequence(*doc, false);
                    CheckTablesOfDocument(*doc);
                }
            }
}

inline void CheckTablesOfDocument(TCustomDVFormattedData& Doc)
{
    const TDVDrawLines& items = Doc.DrawItems();
    for (int i = 0; i < items.Count(); ++i)
        if (auto* table = dynamic_cast<TDVTablePrintInfo*>(items[i]))
            CheckTablePieces(*table);
}

// The size of a laid-out document for the bound on the work of cutting it: its draw items, and
// for each table its grid and the documents of its cells, at any depth.
inline std::uint64_t LaidOutSize(TCustomDVFormattedData& Doc)
{
    const TDVDrawLines& items = Doc.DrawItems();
    std::uint64_t size = std::uint64_t(items.Count());
    for (int i = 0; i < items.Count(); ++i) {
        auto* table = dynamic_cast<TDVTablePrintInfo*>(items[i]);
        if (!table)
            continue;
        const int rows = table->FTable->RowCount(), cols = table->FTable->ColCount();
        size += std::uint64_t(rows) * std::uint64_t(cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (TDVTableCellPrintData* cell = table->Printable(r, c); cell && cell->PrintDocument())
                    size += LaidOutSize(*cell->PrintDocument());
    }
    return size;
}

// The pages a print component made, with StartAt the offset it began the document at: the checks
// above, and that no page holds more than its text area. The only page allowed to overflow holds
// a single line that is not cut (a line, or a line and its footnotes, taller than the page), or a
// part of an item whose paragraph spacing alone takes the whole page.
inline void CheckPrintedPages(TDVPrint& Print, int StartAt)
{
    TCustomMainPtblDVData& main = *Print.MainData();
    const TDVDrawLines& items = main.DrawItems();
    const int pages = main.PageCount();
    FuzzCheck(Print.PagesCount() >= pages, "endnote pages only add to the count");
    if (pages == 0)
        return;
    CheckPageSequence(main, StartAt > 0);
    CheckTablesOfDocument(main);
    const TDVScreenAndDevice& sad = main.PrnSad;
    const int textBottom = main.TmpM.top() + main.TextAreaHeight();
    for (int p = 1; p <= pages; ++p) {
        const TDVPageInfo& page = main.Pages->Items(p - 1);
        int start = 0, part = -1, end = -1;
        main.GetDrawItemsRange(p, start, part, end);
        const int room = main.TextAreaHeight() - main.TmpTMPix - main.TmpBMPix - (p == 1 ? StartAt : 0);
        int used = page.DocumentHeight;
        if (const TDVFootnoteRefList* notes = page.FootnoteDVDataList.get(); notes && notes->Count() > 0) {
            used += Print.dv->NoteSeparatorHeight;
            for (int k = 0; k < notes->Count(); ++k) {
                used += notes->Items(k)->DocumentHeight();
                if (used <= room)
                    FuzzCheck(notes->Items(k)->Top + notes->Items(k)->DocumentHeight() <= textBottom,
                        "footnotes stay inside the text area");
            }
        }
        if (used <= room || end < start)
            continue;
        int lines = 0;
        for (int i = start + 1; i <= end; ++i)
            lines += items[i]->FromNewLine;
        auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[start]);
        const bool cut = multi && multi->PartsList.Count() > 0;
        const TParaInfo& para = main.GetDVStyle()->ParaStyles()[main.GetItem(items[start]->ItemNo)->ParaNo];
        const bool spacingTakesThePage = DVYToDevice(para.SpaceBefore + para.SpaceAfter, sad) >= room;
        FuzzCheck((lines == 0 && !cut) || (cut && spacingTakesThePage), "no page holds more than its text area");
    }
}

// Formats Print's pages and checks them; the work of cutting them must stay within a bound linear
// in the laid-out document. A page set-up without room for text must be refused with a reason and
// leave no pages. Answers the page count.
inline int FormatAndCheckPages(TDVPrint& Print)
{
    const int startAt = Print.StartAt;
    const std::uint64_t stepsBefore = DVPaginationSteps();
    int pages = 0;
    try {
        pages = Print.FormatPages();
    } catch (const EDocViewError&) {
        FuzzCheck(!Print.MainData()->NoRoomReason.isEmpty(), "formatting is refused only for want of room");
        FuzzCheck(Print.PagesCount() == 0 && !Print.Ready, "a refused formatting leaves no pages");
        return 0;
    }
    const std::uint64_t steps = DVPaginationSteps() - stepsBefore;
    FuzzCheck(pages == Print.PagesCount(), "FormatPages answers the page count");
    CheckPrintedPages(Print, startAt);
    const std::uint64_t size = LaidOutSize(*Print.MainData()) + std::uint64_t(pages);
    FuzzCheck(steps <= 64 * size + 64, "the work of cutting pages grows with the document");
    return pages;
}

// Prints a document built by another target (read from a file, say) as a viewer would: its items,
// copied into a viewer with the same style sheet, are cut into pages of a recording printer whose
// geometry Geometry picks, checked, drawn and sent.
inline void PrintAndCheckPages(const TCustomDVData& Doc, TDVStyle& Sheet, std::uint8_t Geometry)
{
    static const auto backend = std::make_shared<TFixedTextBackend>();
    auto device = std::make_unique<TRecordingPrintDevice>(72 + (Geometry & 3) * 48);
    device->KeepPages = false;
    std::unique_ptr<TPrinter> former = SetPrinter(std::make_unique<TPrinter>(std::move(device)));
    Printer().SetTextBackend(backend);
    const double height = (Geometry & 4) ? 60 : 140;
    Printer().SetPageSize(QPageSize(QSizeF(90, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (const_cast<TCustomDVData&>(Doc).SaveDVFToStream(buffer, false, clNone, nullptr, nullptr)) {
            TDocView view;
            view.SetTextBackend(backend);
            view.SetStyle(&Sheet);
            buffer.close();
            buffer.open(QIODevice::ReadOnly);
            view.LoadDVFFromStream(buffer);
            TDVPrint print;
            for (auto set : {&TDVPrint::SetLeftMarginMM, &TDVPrint::SetRightMarginMM, &TDVPrint::SetTopMarginMM,
                     &TDVPrint::SetBottomMarginMM})
                (print.*set)(10);
            print.AssignSource(&view);
            const int pages = FormatAndCheckPages(print);
            if (pages > 0 && pages < 40)
                print.Print(QStringLiteral("fuzz"), 1, false);
            FuzzCheck(!Printer().Printing(), "every job ends");
        }
    }
    SetPrinter(std::move(former));
}
