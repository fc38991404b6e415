// Cutting a laid-out document into pages: page breaks, keep rules, items continued over pages and the room footnotes take.
#include "richtext/interchange/print/printable_data.h"

#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/styles/style_sheet.h"

#include <algorithm>
#include <climits>

// One call of FormatNextPage with its variables.
struct TCustomMultiPagePtblDVData::TPagination
{
    TCustomMultiPagePtblDVData& D;
    int& i;
    int& StartAt;
    int& StartY;
    int& Y;
    bool& Splitting;
    int& MaxHeight;
    TDVFootnoteRefList*& List;
    bool FootnotesChangeHeight;
    TDVScreenAndDevice sad{};
    // The page being filled: the last page on entry; the height the caller gave it.
    int FCount = 0;
    int FullHeight = 0;
    bool PageClosed = false;

    const TDVDrawLines& Items() const { return D.DrawItems(); }
    int Count() const { return D.DrawItems().Count(); }
    TDVPageInfo& Page(int PageNo) const { return D.Pages->Items(PageNo - 1); }
    const TParaInfo& ParaOf(int DrawItemNo) const
    {
        return D.GetDVStyle()->ParaStyles()[D.GetItem(Items()[DrawItemNo]->ItemNo)->ParaNo];
    }
    // Where the content of the current page ends when its last line is the one of draw item k: an
    // item begun on the page and cut there (it may have ended in that one part) ends with that
    // part, which can be shorter than its layout.
    int ContentBottom(int k) const
    {
        if (k >= 0 && k != Page(FCount).StartDrawItemNo)
            if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(Items()[k]);
                multi && multi->PartsList.Count() > 0 && multi->PartsList[0])
                return Items()[k]->Top + multi->PartsList[0]->Height + ParaOf(k).LaidSpaceAfter(sad);
        return D.LineBottom(k, sad);
    }
    // The bottom of draw item n with its paragraph's space after.
    int ItemBottom(int n) const
    {
        const TDVDrawLineInfo* r = Items()[n];
        return r->Top + r->Height + r->GetExtraSpaceBelow() + ParaOf(n).LaidSpaceAfter(sad);
    }
    bool ParaStartAt(int n) const
    {
        return n == 0 || (Items()[n - 1]->ItemNo != Items()[n]->ItemNo && D.GetItem(Items()[n]->ItemNo)->ParaStart(false));
    }
    // Where page PageNo's content starts: at its first line, or at the part of an item it continues.
    int PageTop(int PageNo) const
    {
        const TDVPageInfo& page = Page(PageNo);
        return page.StartPart == 0 ? page.StartY : page.StartY2;
    }
    // The page content's height: from the page's start to the content bottom B.
    void FinishPage(int PageNo, int B) { Page(PageNo).DocumentHeight = B - PageTop(PageNo); }
    TDVPageInfo& AddPage(int StartDrawItemNo, int AStartY, int AStartPart)
    {
        TDVPageInfo& page = D.Pages->Add();
        page.StartDrawItemNo = StartDrawItemNo;
        page.StartY = AStartY;
        page.StartPart = AStartPart;
        return page;
    }
    // The page takes the footnotes gathered for it and places them.
    void TakeFootnotes(int PageNo)
    {
        if (D.IgnoreFootnotes())
            return;
        Page(PageNo).FootnoteDVDataList.reset(std::exchange(List, nullptr));
        D.CalcFootnotesCoords(Page(PageNo).FootnoteDVDataList.get(), PageNo);
    }

    // Where a page beginning with the line of draw item n may begin at the lowest: space above a
    // line that leaves it no room on a page ends at the page break, so the line begins as low as
    // the page still holds it whole, or at its own top. The page's content begins StartAt below
    // the top of its text area. INT_MIN when no page height is known.
    int LowestStart(int n, int PageStartAt) const
    {
        if (sad.PageHeight <= 0)
            return INT_MIN;
        int top = 0, bottom = 0;
        D.LineBox(n, top, bottom);
        return std::min(top, bottom - (sad.PageHeight - std::max(0, PageStartAt)));
    }

    void Run();
    // Continues the multi-page item at i; false when its last part was placed (the loop goes on).
    bool Continue();
    void MainLoop();
    bool BreakSearch(bool MultiPage, bool UndoLast);
    void AddFootnotesOf(int n);
    // After the last draw item: pages of the footnotes still carried, as many as they need.
    void AddFootnotePages();
};

void TCustomMultiPagePtblDVData::TPagination::Run()
{
    sad = D.InitScreenAndDevice(*D.GetFormatCanvas());
    if (D.Pages->Count() == 0) {
        i = 0;
        StartAt = D.GetInitialStartAt();
        Splitting = false;
        // The first line at the top of the first page is held by it as by any other page (an
        // item cut over pages begins where its parts are counted from); so is the first line of a
        // document that may not leave its first page empty, below what stands above it there.
        const bool line = Count() > 0 && (StartAt <= 0 || !D.CanLeaveFirstPageEmpty())
            && !dynamic_cast<TDVMultiDrawItemInfo*>(Items()[0]);
        StartY = line ? std::max(0, LowestStart(0, StartAt)) : 0;
        AddPage(0, StartY, 0);
    }
    FCount = D.Pages->Count();
    FullHeight = MaxHeight;
    // Footnotes carried from the pages before take their room on this one first, as far as they
    // leave its first line its room (an item cut over pages a line of text's besides its
    // paragraph's spacing).
    if (!D.IgnoreFootnotes() && D.HasCarriedFootnotes() && i < Count()) {
        int need = D.GetNoteSeparatorHeight();
        if (Splitting || dynamic_cast<TDVMultiDrawItemInfo*>(Items()[i])) {
            need += ParaOf(i).LaidSpaceBefore(sad) + ParaOf(i).LaidSpaceAfter(sad);
        } else {
            int end = i;
            while (end + 1 < Count() && !Items()[end + 1]->FromNewLine)
                ++end;
            need = std::max(need, D.LineBottom(end, sad) - StartY);
        }
        D.JoinCarriedFootnotes(List, MaxHeight, MaxHeight - StartAt - need, false);
    }
    if (Splitting && Continue())
        return;
    MainLoop();
}

bool TCustomMultiPagePtblDVData::TPagination::Continue()
{
    auto* r = static_cast<TDVMultiDrawItemInfo*>(Items()[i]);
    const TParaInfo& para = ParaOf(i);
    const int spaceBefore = para.LaidSpaceBefore(sad);
    Y = MaxHeight + Y;
    const bool firstOnPage = Page(FCount).StartDrawItemNo == i;
    const int parts = r->PartsList.Count();
    // A page that begins with this very part and offers it no room cannot take less of it: the
    // rest stays here, so that every page takes at least one part. An item not cut yet (its only
    // part is the place of the first piece to come) is cut with the least room there is.
    const bool begun = parts > 0 && r->PartsList[parts - 1] != nullptr;
    const bool noRoom = firstOnPage && Page(FCount).StartPart == parts && Y <= 0;
    if (noRoom && !begun)
        Y = 1;
    if (noRoom && begun) {
        r->PlaceLastPartWhole();
    } else if (r->SplitAt(Y, sad, firstOnPage, List, MaxHeight, FootnotesChangeHeight)) {
        AddPage(i, -spaceBefore, r->PartsList.Count());
        const int placed = r->PartsList[r->PartsList.Count() - 2]->Height;
        TDVPageInfo& page = Page(FCount);
        if (page.StartDrawItemNo == i) {
            page.StartY2 = r->Top + r->Height - placed - spaceBefore;
            // As drawn: the part below its paragraph's space before, the space after below it
            // (each rounded alone, as the room for the part was reckoned).
            page.DocumentHeight = spaceBefore + placed + para.LaidSpaceAfter(sad);
        } else {
            // The item's top holds its paragraph's space before already.
            FinishPage(FCount, placed + r->Top + para.LaidSpaceAfter(sad));
        }
        TakeFootnotes(FCount);
        D.DoFormatting(FCount, dvpsProceeding);
        StartAt = D.GetNextStartAt();
        StartY = 0;
        Y = -StartAt - spaceBefore - para.LaidSpaceAfter(sad);
        return true;
    }
    // The part placed last (a table may still hold the place of a piece it did not need).
    const TDVMultiDrawItemPart* last = nullptr;
    for (int k = r->PartsList.Count() - 1; k >= 0 && !last; --k)
        last = r->PartsList[k];
    if (firstOnPage && last) {
        StartY = r->Top + r->Height - last->Height - spaceBefore;
        Page(FCount).StartY2 = StartY;
    }
    ++i;
    Splitting = false;
    return false;
}

void TCustomMultiPagePtblDVData::TPagination::AddFootnotesOf(int n)
{
    TDVDrawLineInfo* r = Items()[n];
    if (auto* footnote = dynamic_cast<TDVFootnoteItemInfo*>(D.GetItem(r->ItemNo))) {
        TDVFootnotePtblDVData* doc = D.GetFootnoteDVData(footnote);
        if (doc && (!List || List->GetFootnoteIndex(footnote) < 0)) {
            if (auto* drawItem = dynamic_cast<TDVFootnoteDrawItem*>(r)) {
                drawItem->DocumentDVData = doc;
                doc->FootnoteItemDVData = &D;
                doc->FootnoteDItemNo = n;
            }
            if (FootnotesChangeHeight)
                MaxHeight -= D.GetNoteHeight(*doc);
            if (!List) {
                List = new TDVFootnoteRefList;
                if (FootnotesChangeHeight)
                    MaxHeight -= D.GetNoteSeparatorHeight();
            }
            List->Add(doc);
        }
    }
    if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(r))
        multi->AddAllFootnotes(List, MaxHeight, FootnotesChangeHeight);
}

void TCustomMultiPagePtblDVData::TPagination::MainLoop()
{
    while (i < Count()) {
        DVCountPaginationStep();
        TDVDrawLineInfo* r = Items()[i];
        const TParaInfo& para = ParaOf(i);
        const bool forced = i >= 1 && Items()[i - 1]->ItemNo != r->ItemNo && D.GetItem(r->ItemNo)->PageBreakBefore()
            && Page(FCount).StartDrawItemNo != i;
        auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(r);
        const bool firstOnPage = Page(FCount).StartDrawItemNo == i;
        // The page cannot be left for the next one: its top is the top of every page.
        const bool pageAtTop = firstOnPage && (StartAt <= 0 || !D.CanLeaveFirstPageEmpty());
        bool split = multi && multi->InitSplit(sad);
        // An item that is not to be cut but is taller than a whole page is cut all the same, so
        // that nothing of it goes past the page's end.
        if (multi && !split && pageAtTop && StartY + MaxHeight - StartAt < ItemBottom(i))
            split = multi->InitSplitTooTall(sad);
        if (split) {
            const int spaceBefore = para.LaidSpaceBefore(sad);
            const int spaceAfter = para.LaidSpaceAfter(sad);
            // At the top of a page the item stands below its paragraph's space before, as the page
            // shows it (space above it dropped to fit the page is shown after all).
            Y = firstOnPage ? MaxHeight - StartAt - spaceBefore - spaceAfter
                            : StartY + MaxHeight - StartAt - r->Top - spaceAfter;
            // Low on a first page that may stay empty, the item begins there only when its first
            // piece fits; else it moves to the next page like any item that cannot begin here.
            if (!forced
                && (pageAtTop || multi->CanSplitFirst(Y, sad, false, List != nullptr, FootnotesChangeHeight))) {
                if (firstOnPage) {
                    Page(FCount).StartPart = 1;
                    Page(FCount).StartY = -spaceBefore;
                }
                Splitting = true;
                Y = Y - MaxHeight;
                if (Continue())
                    return;
                continue;
            }
            if (!forced && BreakSearch(true, true))
                return;
            AddPage(i, -spaceBefore, 1);
            FinishPage(FCount, ContentBottom(i - 1));
            D.DoFormatting(FCount, dvpsProceeding);
            StartY = 0;
            StartAt = D.GetNextStartAt();
            Y = -StartAt - spaceBefore - spaceAfter;
            Splitting = true;
            TakeFootnotes(FCount);
            return;
        }
        Y = ItemBottom(i);
        if (StartY + MaxHeight - StartAt < Y || forced) {
            BreakSearch(false, false);
            break;
        }
        if (!D.IgnoreFootnotes()) {
            const int before = MaxHeight;
            AddFootnotesOf(i);
            // The room the footnotes took is taken from the whole line placed so far: an item
            // earlier on the line (a larger font beside a raised note number) may reach lower.
            if (MaxHeight != before)
                Y = std::max(Y, D.LineBottom(i, sad));
            if (StartY + MaxHeight - StartAt < Y) {
                BreakSearch(false, true);
                break;
            }
        }
        ++i;
    }
    const int bottom = ContentBottom(std::min(i, Count()) - 1);
    FinishPage(FCount, bottom);
    if (!PageClosed)
        TakeFootnotes(FCount);
    D.SetEndAt(Page(FCount).DocumentHeight);
    D.AdjustEndAt(FCount);
    D.DoFormatting(FCount, dvpsProceeding);
    if (i >= Count())
        AddFootnotePages();
}

void TCustomMultiPagePtblDVData::TPagination::AddFootnotePages()
{
    while (D.HasCarriedFootnotes()) {
        AddPage(Count(), 0, 0);
        FCount = D.Pages->Count();
        int maxHeight = FullHeight;
        D.JoinCarriedFootnotes(List, maxHeight, FullHeight - D.GetNextStartAt(), true);
        TakeFootnotes(FCount);
        D.SetEndAt(0);
        D.AdjustEndAt(FCount);
        D.DoFormatting(FCount, dvpsProceeding);
    }
}

bool TCustomMultiPagePtblDVData::TPagination::BreakSearch(bool MultiPage, bool UndoLast)
{
    const int b = i;
    const int S = Page(FCount).StartDrawItemNo;
    const bool pageAtTop = StartAt <= 0;
    int n = b;
    const TParaInfo* para = &ParaOf(b);
    int first = -1;
    // The start of the line (or paragraph) of draw item From. The draw items before the page's
    // first stay where they are whatever is found there, so a search stops at the page's top and
    // answers S - 1 for anything above it: a paragraph kept together over many pages is not
    // searched again on each of them.
    const auto startOf = [&](int From, bool Paragraph) {
        for (int c = From; c >= S; --c, DVCountPaginationStep())
            if (Items()[c]->FromNewLine && (!Paragraph || ParaStartAt(c)))
                return c;
        return S - 1;
    };
    while (true) {
        if (n < S) {
            // The paragraphs kept with the next reach above the page: what stands there stays; at
            // the top of a page the break falls after the first of those paragraphs.
            n = pageAtTop && first >= 0 ? first : S - 1;
            break;
        }
        const int d = startOf(n, false);
        if (!para->Options.Contains(dvpaoKeepLinesTogether) && !para->Options.Contains(dvpaoKeepWithNext))
            n = d;
        else
            n = startOf(n, true);
        if (pageAtTop && d >= 0 && n <= S) {
            if (first >= 0) {
                n = first;
                break;
            }
            n = d;
        }
        if (pageAtTop && (n <= S || n <= 0))
            break;
        if (n <= 0)
            break;
        para = &ParaOf(n - 1);
        if (ParaStartAt(n) && para->Options.Contains(dvpaoKeepWithNext)
            && !D.GetItem(Items()[n]->ItemNo)->PageBreakBefore()) {
            if (first < 0)
                first = n;
            --n;
            continue;
        }
        break;
    }
    // Nothing before the page's first draw item moves: those are on earlier pages.
    n = std::max(n, S);
    if ((pageAtTop || !D.CanLeaveFirstPageEmpty()) && n <= S) {
        // At least one line stays on the page.
        int next = Count();
        for (int c = n + 1; c < Count(); ++c, DVCountPaginationStep())
            if (Items()[c]->FromNewLine) {
                next = c;
                break;
            }
        n = next;
        if (n < b && !ParaStartAt(n)) {
            // Towards the next paragraph start that still fits; else the line that does not.
            int paraStart = -1;
            for (int c = n + 1; c <= b; ++c, DVCountPaginationStep())
                if (Items()[c]->FromNewLine && ParaStartAt(c)) {
                    paraStart = c;
                    break;
                }
            if (paraStart >= 0) {
                n = paraStart;
            } else {
                for (int c = b; c > n; --c, DVCountPaginationStep())
                    if (Items()[c]->FromNewLine) {
                        n = c;
                        break;
                    }
            }
        }
    }
    // The lines kept on the page although they do not fit (every page takes at least one) bring
    // their footnotes along; an item whose own footnotes were what did not fit added them already.
    if (!D.IgnoreFootnotes())
        for (int c = UndoLast && !MultiPage ? b + 1 : b; c < n; ++c, DVCountPaginationStep())
            AddFootnotesOf(c);
    if (List && !D.IgnoreFootnotes()) {
        for (int c = std::min(b, Count() - 1); c >= n; --c) {
            DVCountPaginationStep();
            if (c == b && !UndoLast)
                continue;
            TDVDrawLineInfo* d = Items()[c];
            if (auto* footnote = dynamic_cast<TDVFootnoteItemInfo*>(D.GetItem(d->ItemNo)); footnote && List) {
                List->DeleteByFootnote(footnote);
                if (List->Count() == 0) {
                    delete List;
                    List = nullptr;
                }
            }
            // An item that moves gives back its parts and the footnotes it added; the item that
            // did not fit, placed whole, added its footnotes too.
            if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(d); multi && (n != b || !MultiPage)) {
                int released = 0;
                multi->ResetPages(List, released, FootnotesChangeHeight);
            }
        }
        // The room the page's content takes, as the page records it: a cell answers it to its
        // table, which leaves the rest of the room to the footnotes the page keeps.
        if (FootnotesChangeHeight && n < Count())
            MaxHeight = ContentBottom(n - 1) - PageTop(FCount) + StartAt;
    } else if (n != b) {
        for (int c = n; c <= std::min(b, Count() - 1); ++c, DVCountPaginationStep())
            if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(Items()[c])) {
                int released = 0;
                multi->ResetPages(List, released, FootnotesChangeHeight);
            }
    }
    if (n != Count() && (n != b || !MultiPage)) {
        StartY = std::max(D.LineTop(n, sad), LowestStart(n, D.GetNextStartAt()));
        AddPage(n, StartY, 0);
        FinishPage(FCount, ContentBottom(n - 1));
        TakeFootnotes(FCount);
        PageClosed = true;
        StartAt = D.GetNextStartAt();
        Splitting = false;
        if (MultiPage) {
            if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(Items()[b]))
                multi->PartsList.Clear();
            D.DoFormatting(FCount, dvpsProceeding);
        }
    }
    const bool moved = i != n;
    i = n;
    return moved;
}

void TCustomMultiPagePtblDVData::FormatNextPage(int& i, int& StartAt, int& StartY, int& Y, bool& Splitting,
    int& MaxHeight, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight)
{
    if (!Pages)
        Pages = std::make_unique<TDVPageCollection>();
    TPagination pass{*this, i, StartAt, StartY, Y, Splitting, MaxHeight, FootnoteDVDataList, FootnotesChangeHeight};
    pass.Run();
}

bool TCustomMultiPagePtblDVData::CanPlaceFirstPageHere(int& Height, bool ParentIsFirstItemOnPage,
    const TDVScreenAndDevice& sad, bool ThisPageHasFootnotes, bool FootnotesChangeHeight)
{
    const TDVDrawLines& items = DrawItems();
    if (items.Count() == 0)
        return true;
    if (ParentIsFirstItemOnPage) {
        for (int h = 1; h < items.Count(); ++h, DVCountPaginationStep())
            if (items[h]->FromNewLine)
                return true;
        return false;
    }
    const auto paraOf = [&](int n) -> const TParaInfo& {
        return GetDVStyle()->ParaStyles()[GetItem(items[n]->ItemNo)->ParaNo];
    };
    const auto bottomOf = [&](int n) {
        const TDVDrawLineInfo* d = items[n];
        return d->Top + d->Height + d->GetExtraSpaceBelow() + paraOf(n).LaidSpaceAfter(sad);
    };
    // Whether an item may be cut, asked as never cut (Ask then runs on it so): a cut it holds (a
    // page kept aside to be put back) stays as it was.
    const auto splitsAsNeverCut = [&](TDVMultiDrawItemInfo& Multi, const auto& Ask) {
        std::unique_ptr<TDVSplitState> kept = Multi.TakeSplitState();
        const bool splits = Multi.InitSplit(sad);
        if (splits)
            Ask();
        Multi.PutSplitState(std::move(kept));
        return splits;
    };
    const auto trySplit = [&](int n, bool& Answer) {
        auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[n]);
        return multi && splitsAsNeverCut(*multi, [&] {
            const TDVDrawLineInfo* d = items[n];
            Answer = multi->CanSplitFirst(
                Height - (d->Top + d->GetExtraSpaceBelow() + paraOf(n).LaidSpaceAfter(sad)), sad, false,
                ThisPageHasFootnotes, FootnotesChangeHeight);
        });
    };
    // Footnotes inside draw item n take their room from Height.
    const auto countFootnotes = [&](int n) {
        if (!FootnotesChangeHeight)
            return;
        TDVDrawLineInfo* d = items[n];
        if (auto* footnote = dynamic_cast<TDVFootnoteItemInfo*>(GetItem(d->ItemNo))) {
            if (TDVFootnotePtblDVData* doc = GetFootnoteDVData(footnote)) {
                Height -= GetNoteHeight(*doc);
                if (!ThisPageHasFootnotes) {
                    Height -= GetNoteSeparatorHeight();
                    ThisPageHasFootnotes = true;
                }
            }
        } else if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(d)) {
            if (!splitsAsNeverCut(*multi, [] { }))
                multi->DecHeightByFootnotes(Height, ThisPageHasFootnotes);
        }
    };
    const TParaInfo* para = &paraOf(0);
    bool answer = false;
    if (trySplit(0, answer))
        return answer;
    // The lowest bottom of the line so far: the room footnotes take is taken from the whole line.
    int lineBottom = bottomOf(0);
    if (lineBottom >= Height)
        return false;
    countFootnotes(0);
    if (lineBottom >= Height)
        return false;
    for (int h = 1; h < items.Count(); ++h) {
        DVCountPaginationStep();
        if (items[h]->FromNewLine) {
            lineBottom = INT_MIN;
            const bool paraStart = items[h - 1]->ItemNo != items[h]->ItemNo && GetItem(items[h]->ItemNo)->ParaStart(false);
            if (paraStart) {
                if (!para->Options.Contains(dvpaoKeepWithNext) || GetItem(items[h]->ItemNo)->PageBreakBefore())
                    return true;
                para = &paraOf(h);
            } else if (!para->Options.Contains(dvpaoKeepLinesTogether) && !para->Options.Contains(dvpaoKeepWithNext)) {
                return true;
            }
        }
        if (trySplit(h, answer))
            return answer;
        lineBottom = std::max(lineBottom, bottomOf(h));
        if (lineBottom >= Height)
            return false;
        countFootnotes(h);
        if (lineBottom >= Height)
            return false;
    }
    return true;
}
