/*
 * Translates between places in items and places in draw items, carries the selection over a new
 * layout, and finds the draw item for a height or a point. Text offsets count from 1 in both
 * systems, and Offs tells where in its item a piece begins. The selection is held in draw item
 * numbers, so StoreSelBounds has to run before the draw items are replaced and RestoreSelBounds
 * after it.
 */
#include "richtext/view/format/formatted_data_impl.h"

#include "richtext/model/text/display_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>

// Adds the piece's start for text: with Offs 11, offset 3 in the draw item is offset 13 in the
// item. A number out of range gives ItemNo -1 and leaves ItemOffs unwritten.
void TCustomDVFormattedData::DrawItem2Item(int DrawItemNo, int DrawItemOffs, int& ItemNo, int& ItemOffs) const
{
    if (DrawItemNo < 0 || DrawItemNo >= F->DrawItems.Count()) {
        ItemNo = -1;
        return;
    }
    const TDVDrawLineInfo* dli = F->DrawItems[DrawItemNo];
    ItemNo = dli->ItemNo;
    ItemOffs = GetItem(ItemNo)->StyleNo >= 0 ? DrawItemOffs + dli->Offs - 1 : DrawItemOffs;
}

// Walks from the item's first draw item to the piece that reaches the offset. When DrawItemNo
// comes back as -1, DrawItemOffs has not been written.
void TCustomDVFormattedData::Item2DrawItem(int ItemNo, int ItemOffs, int& DrawItemNo, int& DrawItemOffs) const
{
    DrawItemNo = -1;
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return;
    int no = GetItem(ItemNo)->DrawItemNo;
    if (no < 0 || no >= F->DrawItems.Count())
        return;
    if (GetItem(ItemNo)->StyleNo < 0) {
        DrawItemNo = no;
        DrawItemOffs = ItemOffs;
        return;
    }
    const int count = F->DrawItems.Count();
    // Before the item's first draw item (a leading space swallowed at a break): the same place is
    // the end of the line before.
    if (no > 0 && ItemOffs < F->DrawItems[no]->Offs) {
        DrawItemNo = no - 1;
        DrawItemOffs = GetOffsAfterDrawItem(no - 1);
        return;
    }
    while (true) {
        const TDVDrawLineInfo* dli = F->DrawItems[no];
        // The place right after a piece still belongs to it: with pieces at Offs 1 and 7, each 5
        // long, offset 6 is place 6 of the first and offset 7 is place 1 of the second.
        if (ItemOffs <= dli->Offs + dli->Length || no == count - 1) {
            DrawItemNo = no;
            DrawItemOffs = std::clamp(ItemOffs - dli->Offs + 1, 1, dli->Length + 1);
            return;
        }
        const TDVDrawLineInfo* next = F->DrawItems[no + 1];
        if (next->ItemNo != ItemNo) {
            // Beyond the item's last draw item (a swallowed space): the start of the next one.
            DrawItemNo = no + 1;
            DrawItemOffs = GetOffsBeforeDrawItem(no + 1);
            return;
        }
        ++no;
    }
}

void TCustomDVFormattedData::Item2FirstDrawItem(int ItemNo, int& DrawItemNo) const
{
    DrawItemNo = ItemNo < 0 ? -1 : GetItem(ItemNo)->DrawItemNo;
}

void TCustomDVFormattedData::Item2LastDrawItem(int ItemNo, int& DrawItemNo) const
{
    int offs = 0;
    if (ItemNo < 0) {
        DrawItemNo = -1;
        return;
    }
    Item2DrawItem(ItemNo, GetOffsAfterItem(ItemNo), DrawItemNo, offs);
}

void TCustomDVFormattedData::GetSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const
{
    const TDVDrawSelection& s = F->Sel;
    StartNo = s.StartNo;
    EndNo = s.EndNo;
    StartOffs = s.StartOffs;
    EndOffs = s.EndOffs;
    // Draw item numbers are compared first, offsets only within the same draw item; number and
    // offset must swap together.
    if (Normalize && (StartNo > EndNo || (StartNo == EndNo && StartOffs > EndOffs))) {
        std::swap(StartNo, EndNo);
        std::swap(StartOffs, EndOffs);
    }
}

// Item numbers and offsets do not depend on where lines break, so they outlast a layout. No
// selection gives -1 for both numbers, which RestoreSelBounds turns back into none.
void TCustomDVFormattedData::StoreSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const
{
    int sNo, eNo, sOffs, eOffs;
    GetSelBounds(sNo, eNo, sOffs, eOffs, Normalize);
    StartNo = EndNo = -1;
    StartOffs = EndOffs = 0;
    if (sNo < 0)
        return;
    DrawItem2Item(sNo, sOffs, StartNo, StartOffs);
    DrawItem2Item(eNo, eOffs, EndNo, EndOffs);
}

void TCustomDVFormattedData::RestoreSelBounds(int StartNo, int EndNo, int StartOffs, int EndOffs)
{
    // Both ends are converted into a local first: if either finds no draw item, the whole
    // selection is reset, not just one end.
    TDVDrawSelection s;
    Item2DrawItem(StartNo, StartOffs, s.StartNo, s.StartOffs);
    Item2DrawItem(EndNo, EndOffs, s.EndNo, s.EndOffs);
    if (s.StartNo < 0 || s.EndNo < 0)
        s = {};
    F->Sel = s;
}

void TCustomDVFormattedData::GetScreenLineBounds(int DrawItemNo, int& First, int& Last) const
{
    const int count = F->DrawItems.Count();
    First = DrawItemNo;
    while (First > 0 && !F->DrawItems[First]->FromNewLine)
        --First;
    Last = DrawItemNo;
    while (Last + 1 < count && !F->DrawItems[Last + 1]->FromNewLine)
        ++Last;
}

// Option 1 backs up two lines from the draw item found, option 2 gives draw item 1, and option 3
// gives the last one when its top is above BoundLine. The early return of 0 comes before all of
// these.
int TCustomDVFormattedData::GetDrawItemNo(int BoundLine, int Option) const
{
    const int count = F->DrawItems.Count();
    // A single draw item is the answer for every line, also for one below it.
    if (count <= 1 || F->DrawItems.TopAt(0) >= BoundLine)
        return 0;
    if (Option == 3 && F->DrawItems.TopAt(count - 1) < BoundLine)
        return count - 1;
    if (Option == 2)
        return std::min(1, count - 1);
    // With tops 0, 20, 40, 60 and BoundLine 30, the range 1 to 3 narrows to 1 to 2 and then to 2,
    // the draw item with top 40.
    int lo = 1, hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (F->DrawItems.TopAt(mid) < BoundLine)
            lo = mid + 1;
        else
            hi = mid;
    }
    int candidate = lo;
    if (Option == 1) {
        int first, last;
        GetScreenLineBounds(candidate, first, last);
        int lines = 0;
        for (; lines < 2 && first > 0; ++lines)
            GetScreenLineBounds(first - 1, first, last);
        // Fewer than two lines above: scanning starts at the top, or the first line's items would be passed over.
        return lines < 2 ? 0 : last;
    }
    while (candidate < count - 1 && F->DrawItems.TopAt(candidate) < BoundLine)
        ++candidate;
    return candidate;
}

// Scans the draw items instead of reading the item's DrawItemNo, which the line builder does not
// set when items are shared.
int TCustomDVFormattedData::FindDrawItemByItem(int ItemNo) const
{
    if (ItemNo < 0)
        return -1;
    for (int i = 0; i < F->DrawItems.Count(); ++i)
        if (F->DrawItems[i]->ItemNo == ItemNo)
            return i;
    return -1;
}

// Picks the line by Y, the draw item on it by X, then the character position nearest to X. Strict
// leaves both results at -1 unless the point lies inside a draw item.
void TCustomDVFormattedData::FindDrawItemAtPos(int X, int Y, int& DrawItemNo, int& Offs, bool Strict)
{
    DrawItemNo = -1;
    Offs = -1;
    TDVDrawLines& items = F->DrawItems;
    const int count = items.Count();
    if (count == 0)
        return;
    TCanvas& canvas = *GetFormatCanvas();
    // The line: the last line start whose top (with the space above it) is at or above Y.
    int found = 0;
    if (Y >= items[0]->Top + items[0]->Height) {
        int lo = 1, hi = count - 1;
        found = 0;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Y >= items[mid]->Top - items[mid]->GetExtraSpaceAbove()) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    int first, last;
    GetScreenLineBounds(found, first, last);
    // Tops differ within a line, so the search can stop short of a line whose tallest item already
    // reaches up to Y. One such item is enough to choose that line.
    if (last + 1 < count) {
        int nf, nl;
        GetScreenLineBounds(last + 1, nf, nl);
        for (int i = nf; i <= nl; ++i)
            if (items[i]->Top - items[i]->GetExtraSpaceAbove() <= Y) {
                first = nf;
                last = nl;
                break;
            }
    }
    // A line whose items or characters an edit removed since the last layout gives no position.
    for (int i = first; i <= last; ++i)
        if (!DrawItemExists(i))
            return;
    const TCustomDVItemInfo* lineItem = GetItem(items[last]->ItemNo);
    const TDVBiDiMode paraMode = GetParaBiDiMode(lineItem->ParaNo);
    const bool rtl = paraMode == dvbdRightToLeft;
    // In a paragraph with a set direction, list order need not be left-to-right order. The stable
    // sort keeps draw items with an equal Left in list order.
    std::vector<int> visual(size_t(last - first + 1));
    std::iota(visual.begin(), visual.end(), first);
    if (paraMode != dvbdUnspecified)
        std::stable_sort(visual.begin(), visual.end(), [&](int a, int b) { return items[a]->Left < items[b]->Left; });
    int hit = -1;
    if (Strict) {
        for (int i : visual) {
            const TDVDrawLineInfo* d = items[i];
            if (X >= d->Left && X < d->Left + d->Width && Y >= d->Top - d->GetExtraSpaceAbove()
                && Y <= d->Top + d->Height) {
                hit = i;
                break;
            }
        }
        if (hit < 0)
            return;
    } else {
        // A gap belongs to the draw item on its left: with Lefts 10 and 60, X 55 picks the first,
        // and so does X 5, left of both.
        hit = visual.front();
        for (size_t k = 0; k < visual.size(); ++k) {
            const int next = k + 1 < visual.size() ? items[visual[k + 1]]->Left : INT_MAX;
            if (items[visual[k]]->Left <= X && X < next) {
                hit = visual[k];
                break;
            }
            if (k + 1 == visual.size() && X >= items[visual[k]]->Left)
                hit = visual[k];
        }
    }
    const TDVDrawLineInfo* d = items[hit];
    const TCustomDVItemInfo* item = GetItem(d->ItemNo);
    DrawItemNo = hit;
    if (item->StyleNo < 0) {
        // With Left 100 and Width 40, X 125 is in the right half: offset 1, after the item, in
        // left-to-right text, but 0, before it, in right-to-left text.
        const bool right = X > d->Left + d->Width / 2;
        Offs = (right != rtl) ? 1 : 0;
    } else {
        TDVStyle& style = *GetDVStyle();
        style.ApplyStyle(canvas, GetActualStyle(*item), paraMode, GetFlags().Contains(dvflCanUseCustomPPI), nullptr,
            false);
        const TDVRawByteString raw = DVUCopy(GetItemTextR(d->ItemNo), d->Offs, d->Length, item->ItemOptions);
        TDVRawByteString shown;
        DVUGetDisplayTextSimple(raw, style.TextStyles()[GetActualStyle(*item)], false, shown, false, false);
        if (d->Length == 0) {
            Offs = 1;
        } else {
            int best = 0;
            bool done = false;
            const int spaceBefore = d->GetSpaceBefore();
            // Text of an explicit direction, or holding right-to-left characters, is placed
            // character by character; a position is where its caret is drawn, a pixel left of it.
            if (GetItemBiDiMode(d->ItemNo) != dvbdUnspecified
                || DVUHasRightToLeftChars(canvas, shown, item->ItemOptions)) {
                std::vector<int> positions;
                if (DVUGetCharPositions(canvas, shown, positions, d->Width - spaceBefore, item->ItemOptions)) {
                    long long bestDist = LLONG_MAX;
                    for (size_t i = 0; i < positions.size(); ++i) {
                        const long long dist = std::llabs((long long)X - (d->Left + spaceBefore + positions[i] - 1));
                        if (dist < bestDist) {
                            bestDist = dist;
                            best = int(i);
                        }
                    }
                    done = true;
                }
            }
            if (!done) {
                QVector<int> extents;
                int fit = 0;
                DVUGetTextExtentExRaw(canvas, shown, 10 * std::max(1, d->Width), item->ItemOptions, &extents, fit);
                const int n = int(extents.size());
                // Extents are cumulative, so entry i is the place after character i, and best 0 is
                // the left edge. With Left 100, no space before and extents 8, 16, 24, X 112 is 4
                // away from both 108 and 116; left-to-right text takes 116, so best is 2 and Offs
                // 3.
                long long bestDist = std::llabs((long long)X - d->Left);
                for (int i = 0; i < n; ++i) {
                    const int x = d->Left + spaceBefore + extents[i];
                    const long long dist = std::llabs((long long)X - x);
                    // A point halfway between two positions takes the later one in left-to-right text.
                    if (dist < bestDist || (dist == bestDist && !rtl)) {
                        bestDist = dist;
                        best = i + 1;
                    }
                }
            }
            Offs = std::clamp(best + 1, 1, d->Length + 1);
        }
    }
    // A click on a list marker puts the caret before its paragraph's text, when there is text after it.
    if (!Strict && item->StyleNo == dvsListMarker && hit + 1 < count) {
        DrawItemNo = hit + 1;
        Offs = GetOffsBeforeDrawItem(hit + 1);
    }
}
