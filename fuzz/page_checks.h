// What the fuzz targets that print check of the pages made: no line or table has a negative height or width, no page holds more than its text area (a picture taller than it is cut into slices), every line of the document and of its tables' cells is placed once and in order, every footnote is placed on exactly one page, on its reference's page or after it, inside the text area below the page's text, the numbers footnotes print on their pages never widen a line past its room, and cutting the pages takes work that grows with the document, not faster.
#pragma once

#include "fuzz/fuzz_input.h"

#include "platform/print_devices.h"
#include "platform/printer.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

// The pages of a cut document (the main document or a cell's) follow its draw items: each page
// starts where the one before it ended, or with the next part of the item that page continued;
// together they hold every draw item; an item continued over pages shows one part a page. Pages
// after the last draw item hold only footnotes carried to them.
inline void CheckPageSequence(TCustomMultiPagePtblDVData& Doc, bool EmptyFirstPageAllowed)
{
    const TDVDrawLines& items = Doc.DrawItems();
    const int pages = Doc.PageCount();
    if (pages == 0)
        return;
    int before = -1;
    for (int p = 1; p <= pages; ++p) {
        const TDVPageInfo& page = Doc.Pages->Items(p - 1);
        if (p > 1 && page.StartDrawItemNo == items.Count()) {
            FuzzCheck(before == items.Count() - 1 && page.StartPart == 0, "pages of footnotes alone follow the last line");
            FuzzCheck(page.FootnoteDVDataList && page.FootnoteDVDataList->Count() > 0,
                "a page after the last line holds footnotes");
            continue;
        }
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
// the piece before; a body cell cut over pages is placed to its end (one never cut is drawn whole)
// and each of its pages is shown by exactly one piece; the cells' own pages (and tables in them)
// hold to the same.
inline void CheckTablePieces(TDVTablePrintInfo& Table)
{
    const int rows = Table.FTable->RowCount(), cols = Table.FTable->ColCount();
    if (Table.PartsList.Count() == 0)
        return;
    // The first piece begins below the heading rows, unless it has no room for them.
    int next = Table.Part(0) && Table.Part(0)->FHeadingHeight > 0 ? Table.FHeadingRowCount : 0;
    bool finished = true;
    for (int k = 0; k < Table.PartsList.Count(); ++k) {
        const TDVTablePrintPart* piece = Table.Part(k);
        FuzzCheck(piece != nullptr, "a table cut over pages keeps no place of a piece it did not make");
        if (piece->FirstRow() != (finished ? next : next - 1))
            for (int q = 0; q < Table.PartsList.Count(); ++q)
                std::fprintf(stderr, "piece %d: rows %d .. %d%s of %d (%d heading)\n", q, Table.Part(q)->FirstRow(),
                    Table.Part(q)->LastRow(), Table.Part(q)->FRowFinished ? "" : " (continued)", rows, Table.FHeadingRowCount);
        FuzzCheck(piece->FirstRow() == (finished ? next : next - 1), "a table's pieces take its rows in order");
        FuzzCheck(piece->LastRow() >= piece->FirstRow() && piece->LastRow() < rows, "a piece holds rows of the table");
        next = piece->LastRow() + 1;
        finished = piece->FRowFinished;
    }
    FuzzCheck(next == rows && finished, "a table's pieces take all its rows");
    if (Table.FTable->Options().Contains(dvtoIgnoreContentHeight))
        return;
    // Each page of a body cell is shown by exactly one piece, as the pieces are drawn: a cell
    // beginning in a piece's row on its first page, one in the piece's first row on the page the
    // piece's top cut line gives (none: not shown), a cell merged from a row above on that page at
    // its first column. A cell never cut over pages shows its one whole page once.
    // Each shown page fits into the rows its cell spans on the piece, with the cell's frame: the
    // piece does not clip it.
    const TDVTableItemInfo& t = *Table.FTable;
    const int frame = 2 * DVYToDevice(t.CellVPadding() + t.CellBorderWidth(), Table.sad)
        + DVYToDevice(t.Impl().LaidCellVSpacing(), Table.sad) - 1;
    std::vector<std::vector<int>> shown(size_t(rows) * size_t(cols));
    const auto show = [&](const TDVTablePrintPart& Piece, int Row, int Col, int Page) {
        std::vector<int>& pages = shown[size_t(Row) * size_t(cols) + size_t(Col)];
        if (int(pages.size()) < Page)
            pages.resize(size_t(Page));
        ++pages[size_t(Page) - 1];
        TDVTableCellPrintData* cell = Table.Printable(Row, Col);
        const TDVTableCellData* data = t.Cells(Row, Col);
        if (!cell || !data)
            return;
        const int content = cell->HasPages() ? cell->PageContentHeight(Page) : -1;
        const int top = std::max(0, Row - Piece.FirstRow());
        const int bottom = std::min(Row + data->RowSpan() - Piece.FirstRow(), Piece.FRowStarts.Count() - 1);
        const int box = Piece.FRowStarts[bottom] - Piece.FRowStarts[top];
        if (content >= 0 && box < content + frame)
            std::fprintf(stderr, "cell %d,%d shows page %d of %d pixels in a box of %d on a piece of rows %d .. %d\n", Row,
                Col, Page, content, box, Piece.FirstRow(), Piece.LastRow());
        FuzzCheck(content < 0 || box >= content + frame, "a piece holds the cell pages it shows");
    };
    for (int k = 0; k < Table.PartsList.Count(); ++k) {
        const TDVTablePrintPart& piece = *Table.Part(k);
        const TDVIntegerList* cutLine = piece.FTableTopCutLine.get();
        for (int r = piece.FirstRow(); r <= piece.LastRow(); ++r)
            for (int c = 0; c < cols; ++c) {
                const bool first = r == piece.FirstRow();
                const int page = first && cutLine ? cutLine->Get(c) : 1;
                int mr, mc;
                if (t.Cells(r, c)) {
                    if (page > 0)
                        show(piece, r, c, page);
                } else if (first && cutLine && page > 0 && t.Rows().GetMainCell(r, c, mr, mc) && mc == c && mr < r) {
                    show(piece, mr, mc, page);
                }
            }
    }
    for (int r = Table.FHeadingRowCount; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (TDVTableCellPrintData* cell = Table.Printable(r, c)) {
                const std::vector<int>& pages = shown[size_t(r) * size_t(cols) + size_t(c)];
                const int made = std::max(1, cell->CurPageNo());
                bool once = int(pages.size()) == made;
                for (int n : pages)
                    once = once && n == 1;
                if (!once) {
                    std::fprintf(stderr, "cell %d,%d of %d pages is shown on pieces as:", r, c, cell->CurPageNo());
                    for (int n : pages)
                        std::fprintf(stderr, " %d", n);
                    std::fprintf(stderr, "\n");
                }
                FuzzCheck(once, "each page of a cell is shown by exactly one piece of its table");
            }
    for (int r = Table.FHeadingRowCount; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (TDVTableCellPrintData* cell = Table.Printable(r, c)) {
                // A cell never cut over pages is drawn whole (a page of it measured and kept aside
                // is not shown).
                FuzzCheck(!cell->HasPages() || cell->Finished(), "every line of a cell is placed");
                if (!cell->HasPages())
                    continue;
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

// Whether a piece of a table without heading rows shows, of some cell, a page of a single line:
// that line, with its paragraph's spacing and the table's frame, is the least the piece can hold,
// and may be taller than the page. Heading rows are repeated only above room for such a line.
inline bool PieceHoldsACellOfOneLine(TDVTablePrintInfo& Table, int Piece)
{
    const TDVTablePrintPart* piece = Table.Part(Piece);
    if (piece->FHeadingHeight > 0)
        return false;
    for (int r = piece->FirstRow(); r <= piece->LastRow(); ++r)
        for (int c = 0; c < Table.FTable->ColCount(); ++c) {
            int mr = 0, mc = 0;
            if (!Table.FTable->Rows().GetMainCell(r, c, mr, mc) || mc != c || (mr < r && r > piece->FirstRow()))
                continue;
            TDVTableCellPrintData* cell = Table.Printable(mr, mc);
            auto* doc = cell ? dynamic_cast<TCustomMultiPagePtblDVData*>(cell->PrintDocument()) : nullptr;
            if (!doc)
                continue;
            const int page = piece->FTableTopCutLine && mr <= piece->FirstRow() ? piece->FTableTopCutLine->Get(mc) : 1;
            if (page <= 0)
                continue;
            int first = 0, part = -1, last = -1;
            if (cell->HasPages())
                doc->GetDrawItemsRange(page, first, part, last);
            else
                last = doc->DrawItems().Count() - 1;
            int lines = 0;
            for (int i = first + 1; i <= last; ++i)
                lines += doc->DrawItems()[i]->FromNewLine;
            if (last >= first && lines == 0)
                return true;
        }
    return false;
}

// Says how the document was cut, for whoever reproduces a failure: the page that failed with its
// room and what it holds, every page, and the pieces of every table.
inline void ReportPages(TCustomMainPtblDVData& Main, int Failed, int Room, int Used)
{
    std::fprintf(stderr, "page %d: room %d, used %d\n", Failed, Room, Used);
    for (int p = std::max(1, Failed - 3); p <= std::min(Main.PageCount(), Failed + 3); ++p) {
        const TDVPageInfo& page = Main.Pages->Items(p - 1);
        std::fprintf(stderr, "  page %d: draw item %d part %d height %d footnotes %d\n", p, page.StartDrawItemNo,
            page.StartPart, page.DocumentHeight, page.FootnoteDVDataList ? page.FootnoteDVDataList->Count() : 0);
    }
    const TDVDrawLines& items = Main.DrawItems();
    int first = 0, part = -1, last = -1;
    Main.GetDrawItemsRange(Failed, first, part, last);
    for (int i = std::max(0, first - 3); i < items.Count() && i <= last + 3; ++i) {
        const TDVDrawLineInfo* d = items[i];
        const TCustomDVItemInfo* item = Main.GetItem(d->ItemNo);
        std::fprintf(stderr, "  draw item %d: item %d (style %d%s%s) top %d height %d%s\n", i, d->ItemNo, item->StyleNo,
            dynamic_cast<const TDVFootnoteItemInfo*>(item) ? ", footnote" : "",
            item->PageBreakBefore() ? ", page break" : "", d->Top, d->Height, d->FromNewLine ? ", new line" : "");
        if (auto* table = dynamic_cast<const TDVTablePrintInfo*>(d)) {
            std::fprintf(stderr, "    table of %d rows, %d heading, rows split %d\n", table->FTable->RowCount(),
                table->FHeadingRowCount, table->FTable->PrintOptions().Contains(dvtoRowsSplit));
            for (int k = 0; k < table->PartsList.Count(); ++k)
                if (const TDVTablePrintPart* piece = table->Part(k)) {
                    QString starts;
                    for (int r = 0; r < piece->FRowStarts.Count(); ++r)
                        starts += QStringLiteral(" %1").arg(piece->FRowStarts[r]);
                    std::fprintf(stderr, "    piece %d: rows %d .. %d%s, height %d, heading %d, row starts%s\n", k,
                        piece->FirstRow(), piece->LastRow(), piece->FRowFinished ? "" : " (continued)", piece->Height,
                        piece->FHeadingHeight, qPrintable(starts));
                }
            for (int r = 0; r < table->FTable->RowCount(); ++r)
                for (int c = 0; c < table->FTable->ColCount(); ++c)
                    if (TDVTableCellPrintData* cell = table->Printable(r, c)) {
                        QString heights;
                        for (int n = 1; n <= cell->CurPageNo(); ++n)
                            heights += QStringLiteral(" %1").arg(cell->PageContentHeight(n));
                        std::fprintf(stderr, "    cell %d,%d: content %d, pages%s\n", r, c, cell->DocumentHeight(),
                            qPrintable(heights));
                    }
        } else if (auto* multi = dynamic_cast<const TDVMultiDrawItemInfo*>(d)) {
            for (int k = 0; k < multi->PartsList.Count(); ++k)
                if (multi->PartsList[k])
                    std::fprintf(stderr, "    part %d: height %d\n", k, multi->PartsList[k]->Height);
        }
    }
}

// The pages a print component made, with StartAt the offset it began the document at: the checks
// above, and that no page holds more than its text area. The only page allowed to overflow holds
// a single line (a line, or a line and its footnotes, taller than the page); even then a part of
// an item cut over pages fits, unless its paragraph's spacing alone takes the whole page or it is
// a table's piece without heading rows that shows a single line of some cell (which cannot be cut
// smaller).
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
    for (int i = 0; i < items.Count(); ++i)
        FuzzCheck(items[i]->Height >= 0 && items[i]->Width >= 0, "no line or table is less than nothing high or wide");
    const TDVScreenAndDevice& sad = main.PrnSad;
    // Below 72 pixels per inch a line of text is a pixel or two tall and its spacing rounds past
    // it: no device prints that coarsely, and the room of pages is not checked there.
    if (sad.ppiyDevice < 72)
        return;
    const int textBottom = main.TmpM.top() + main.TextAreaHeight();
    const int anyPage = main.TextAreaHeight() - main.TmpTMPix - main.TmpBMPix;
    for (int p = 1; p <= pages; ++p) {
        const TDVPageInfo& page = main.Pages->Items(p - 1);
        int start = 0, part = -1, end = -1;
        main.GetDrawItemsRange(p, start, part, end);
        const int room = anyPage - (p == 1 ? StartAt : 0);
        int used = page.DocumentHeight;
        if (const TDVFootnoteRefList* notes = page.FootnoteDVDataList.get(); notes && notes->Count() > 0) {
            // The footnotes a page keeps fit below its text, unless it keeps a single one that no
            // page would hold.
            const int separator = Print.dv->NoteSeparatorHeight;
            const bool tooTall = notes->Count() == 1 && notes->Items(0)->LeastHeight() + separator > anyPage;
            used += separator;
            for (int k = 0; k < notes->Count(); ++k)
                used += notes->Items(k)->PrintedHeight();
            if (used > room && !tooTall)
                ReportPages(main, p, room, used);
            FuzzCheck(used <= room || tooTall, "the footnotes a page keeps fit below its text");
            const int contentBottom = main.TmpM.top() + main.TmpTMPix + (p == 1 ? StartAt : 0) + page.DocumentHeight;
            for (int k = 0; k < notes->Count() && !tooTall; ++k) {
                const TDVFootnotePtblDVData* note = notes->Items(k);
                FuzzCheck(note->Top >= contentBottom + separator && note->Top + note->PrintedHeight() <= textBottom,
                    "footnotes stay inside the text area below the page's text");
            }
        }
        if (end < start)
            continue;
        int lines = 0;
        for (int i = start + 1; i <= end; ++i)
            lines += items[i]->FromNewLine;
        const TParaInfo& para = main.GetDVStyle()->ParaStyles()[main.GetItem(items[start]->ItemNo)->ParaNo];
        const int spacing = DVYToDevice(para.SpaceBefore, sad) + DVYToDevice(para.SpaceAfter, sad);
        // A part at the top of the page fits there, unless its paragraph's spacing alone takes the
        // page.
        if (page.StartPart >= 1) {
            auto* multi = static_cast<TDVMultiDrawItemInfo*>(items[start]);
            const TDVMultiDrawItemPart* shown = multi->PartsList[page.StartPart - 1];
            const int height = shown->Height;
            auto* table = dynamic_cast<TDVTablePrintInfo*>(multi);
            // The least a part can be: a slice of one row of a picture, a piece of a table showing
            // a single line of a cell.
            const bool least = spacing >= room || (!table && shown->GetImageHeight() <= 1)
                || (table && PieceHoldsACellOfOneLine(*table, page.StartPart - 1));
            if (height + spacing > room && !least)
                ReportPages(main, p, room, height + spacing);
            FuzzCheck(height + spacing <= room || least, "no part of an item cut over pages is taller than the page");
        }
        if (used > room && lines > 0)
            ReportPages(main, p, room, used);
        FuzzCheck(used <= room || lines == 0, "no page holds more than its text area");
        // A line taller than the page may overfill it, but not with a picture placed whole: its rows
        // past the page's foot would be lost (a metafile, which is not drawn here, aside).
        for (int i = start; used > room && i <= end; ++i) {
            const auto* picture = dynamic_cast<const TDVGraphicItemInfo*>(main.GetItem(items[i]->ItemNo));
            const auto* multi = dynamic_cast<const TDVMultiDrawItemInfo*>(items[i]);
            if (!picture || !picture->Image || dynamic_cast<const TDVMetafileGraphic*>(picture->Image.get())
                || (multi && multi->PartsList.Count() > 0) || items[i]->Height <= room)
                continue;
            ReportPages(main, p, room, used);
            FuzzCheck(false, "a picture taller than the page is cut into slices");
        }
    }
}

// The footnotes of Doc and of its tables' cells, at any depth.
inline void CollectFootnotes(TCustomDVData& Doc, std::vector<const TDVFootnoteItemInfo*>& Notes)
{
    for (int k = 0; k < Doc.ItemCount(); ++k) {
        TCustomDVItemInfo* item = Doc.GetItem(k);
        if (auto* note = dynamic_cast<const TDVFootnoteItemInfo*>(item))
            Notes.push_back(note);
        else if (auto* table = dynamic_cast<TDVTableItemInfo*>(item))
            for (int r = 0; r < table->RowCount(); ++r)
                for (int c = 0; c < table->ColCount(); ++c)
                    if (TDVTableCellData* cell = table->Cells(r, c))
                        CollectFootnotes(*cell, Notes);
    }
}

// Every footnote of the document is placed on exactly one page of the main document, on the page
// of its reference or after it, and is numbered on its reference's page.
inline void CheckFootnotesPlaced(TCustomMainPtblDVData& Main)
{
    for (int p = 1; p <= Main.PageCount(); ++p)
        if (const TDVFootnoteRefList* list = Main.Pages->Items(p - 1).FootnoteDVDataList.get())
            for (int k = 0; k < list->Count(); ++k) {
                const TDVFootnotePtblDVData* note = list->Items(k);
                FuzzCheck(note->ReferencePage >= 1 && note->ReferencePage <= p,
                    "a footnote prints on its reference's page or after it");
                if (note->FootnoteItemDVData != &Main)
                    continue;
                int reference = 0;
                for (int q = 1; q <= Main.PageCount() && reference == 0; ++q) {
                    int first = 0, part = -1, last = -1;
                    Main.GetDrawItemsRange(q, first, part, last);
                    if (first <= note->FootnoteDItemNo && note->FootnoteDItemNo <= last)
                        reference = q;
                }
                FuzzCheck(reference == note->ReferencePage, "a footnote is numbered on its reference's page");
            }
    std::vector<const TDVFootnoteItemInfo*> notes;
    CollectFootnotes(Main, notes);
    for (const TDVFootnoteItemInfo* note : notes) {
        int placed = 0;
        for (int p = 1; p <= Main.PageCount(); ++p)
            if (const TDVFootnoteRefList* list = Main.Pages->Items(p - 1).FootnoteDVDataList.get())
                for (int k = 0; k < list->Count(); ++k)
                    placed += list->Items(k)->Footnote == note;
        if (placed != 1)
            std::fprintf(stderr, "one of the document's %d footnotes is placed on %d pages\n", int(notes.size()), placed);
        FuzzCheck(placed == 1, "every footnote of the document is placed on exactly one page");
    }
}

// Where each line of Doc ends on the right: its draw items' right ends, by the line's first draw item.
inline std::map<int, int> LineEnds(TCustomDVFormattedData& Doc)
{
    std::map<int, int> ends;
    const TDVDrawLines& items = Doc.DrawItems();
    for (int i = 0, line = 0; i < items.Count(); ++i) {
        if (i == 0 || items[i]->FromNewLine)
            line = i;
        const auto [at, made] = ends.emplace(line, items[i]->Left + items[i]->Width);
        if (!made)
            at->second = std::max(at->second, items[i]->Left + items[i]->Width);
    }
    return ends;
}

// The numbers footnotes print on their pages (narrower or wider than measured) leave every line of
// Doc inside its room: it ends where it was laid out to (Laid) or before the right edge of the text.
inline void CheckLinesKeepTheirRoom(TCustomDVFormattedData& Doc, const std::map<int, int>& Laid, int Edge)
{
    for (const auto& [line, end] : LineEnds(Doc)) {
        const auto laid = Laid.find(line);
        FuzzCheck(laid != Laid.end() && end <= std::max(laid->second, Edge),
            "the numbers of footnotes on their pages never widen a line past its room");
    }
}

// Formats Print's pages and checks them; the work of cutting them must stay within a bound linear
// in the laid-out document. A page set-up without room for text must be refused with a reason and
// leave no pages. Answers the page count.
inline int FormatAndCheckPages(TDVPrint& Print)
{
    const int startAt = Print.StartAt;
    const std::uint64_t stepsBefore = DVPaginationSteps();
    // The lines of the document and of its footnotes as laid out, before pagination numbers the
    // footnotes on their pages.
    std::map<int, int> laid;
    std::vector<std::map<int, int>> laidNotes;
    TDVPrintingEvent before = Print.OnFormatting;
    Print.OnFormatting = [&](TCustomDocView* Sender, int PageCompleted, TDVPrintingStep Step) {
        if (PageCompleted == 0 && Step == dvpsProceeding && laid.empty()) {
            laid = LineEnds(*Print.MainData());
            if (Print.dv->FFootnotes)
                for (int k = 0; k < Print.dv->FFootnotes->Count(); ++k)
                    laidNotes.push_back(LineEnds(*Print.dv->FFootnotes->Items(k)));
        }
        if (before)
            before(Sender, PageCompleted, Step);
    };
    int pages = 0;
    try {
        pages = Print.FormatPages();
    } catch (const EDocViewError&) {
        Print.OnFormatting = before;
        FuzzCheck(!Print.MainData()->NoRoomReason.isEmpty(), "formatting is refused only for want of room");
        FuzzCheck(Print.PagesCount() == 0 && !Print.Ready, "a refused formatting leaves no pages");
        return 0;
    }
    Print.OnFormatting = before;
    if (pages > 0) {
        TCustomMainPtblDVData& main = *Print.MainData();
        CheckLinesKeepTheirRoom(main, laid, DVXToDevice(Print.dv->LeftMargin, main.PrnSad) + main.TextWidth());
        for (int k = 0; Print.dv->FFootnotes && k < Print.dv->FFootnotes->Count() && k < int(laidNotes.size()); ++k) {
            TDVFootnotePtblDVData& note = *Print.dv->FFootnotes->Items(k);
            CheckLinesKeepTheirRoom(note, laidNotes[size_t(k)], note.TextWidth());
        }
    }
    const std::uint64_t steps = DVPaginationSteps() - stepsBefore;
    FuzzCheck(pages == Print.PagesCount(), "FormatPages answers the page count");
    CheckPrintedPages(Print, startAt);
    if (pages > 0)
        CheckFootnotesPlaced(*Print.MainData());
    std::uint64_t size = LaidOutSize(*Print.MainData()) + std::uint64_t(pages);
    if (Print.dv->FEndnotes)
        for (const auto& endnote : Print.dv->FEndnotes->Items)
            size += LaidOutSize(*endnote);
    if (steps > 16 * size + 64)
        std::fprintf(stderr, "%llu steps of cutting for a laid-out size of %llu\n", static_cast<unsigned long long>(steps),
            static_cast<unsigned long long>(size));
    FuzzCheck(steps <= 16 * size + 64, "the work of cutting pages grows with the document");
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
