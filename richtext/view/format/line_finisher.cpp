#include "richtext/view/format/formatted_data_impl.h"

#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QChar>

#include <algorithm>
#include <climits>

namespace {

bool IsAbsAligned(const TCustomDVItemInfo* Item)
{
    const auto* rect = dynamic_cast<const TDVRectItemInfo*>(Item);
    return rect && (rect->VAlign == dvvaAbsTop || rect->VAlign == dvvaAbsBottom || rect->VAlign == dvvaAbsMiddle);
}

// The direction a strong character gives, or Default for the others.
TDVBiDiMode DirectionOf(QChar c, TDVBiDiMode Default)
{
    switch (c.direction()) {
    case QChar::DirL:
        return dvbdLeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return dvbdRightToLeft;
    default:
        return Default;
    }
}

// Whether a draw item is a piece of text that begins with a space: a gap of a justified line.
// Empty pieces have no first character to ask about.
bool SpaceLed(const TCustomDVFormattedData& D, const TDVDrawLineInfo& Dli)
{
    const TCustomDVItemInfo* item = D.GetItem(Dli.ItemNo);
    return item->StyleNo >= 0 && Dli.Length > 0 && DVUIsSpace(D.GetItemTextR(Dli.ItemNo), Dli.Offs, item->ItemOptions);
}

// The gaps justification widens on line First..Last: those after the line's last tab (or its first
// draw item). Answers the first draw item after that point, and their count in Count.
int JustifiedGaps(const TCustomDVFormattedData& D, int First, int Last, int& Count)
{
    const TDVDrawLines& items = D.DrawItems();
    int stop = Last;
    Count = 0;
    while (stop > First && D.GetItem(items[stop]->ItemNo)->StyleNo != dvsTab) {
        if (SpaceLed(D, *items[stop]))
            ++Count;
        --stop;
    }
    return stop + 1;
}

// Pictures aligned to the line box; answers how far the line's bottom moved down.
int AlignPictures(TCustomDVFormattedData& D, const TParaInfo& Para, int First, int Last, int LHDescent, int LHAscent,
    int Baseline)
{
    TDVDrawLines& items = D.DrawItems();
    const bool exact = Para.LineSpacingType == dvlsLineHeightExact;
    int T, B;
    if (exact || Para.LineSpacingType == dvlsLineHeightAtLeast) {
        T = Baseline - LHAscent;
        B = Baseline + LHDescent;
    } else {
        T = B = items[First]->Top;
    }
    if (!exact)
        for (int i = First; i <= Last; ++i)
            if (!IsAbsAligned(D.GetItem(items[i]->ItemNo))) {
                T = std::min(T, items[i]->Top);
                B = std::max(B, items[i]->Top + items[i]->Height);
            }
    int T2 = T, B2 = B;
    for (int i = First; i <= Last; ++i) {
        const auto* rect = dynamic_cast<const TDVRectItemInfo*>(D.GetItem(items[i]->ItemNo));
        if (!IsAbsAligned(rect))
            continue;
        TDVDrawLineInfo* dli = items[i];
        if (rect->VAlign == dvvaAbsTop)
            dli->Top = T;
        else if (rect->VAlign == dvvaAbsBottom)
            dli->Top = B - dli->Height;
        else
            dli->Top = (T + B - dli->Height) / 2;
        T2 = std::min(T2, dli->Top);
        B2 = std::max(B2, dli->Top + dli->Height);
    }
    if (T2 < T && !exact) {
        for (int i = First; i <= Last; ++i)
            items[i]->Top += T - T2;
        B2 += T - T2;
    }
    return std::max(0, B2 - B);
}

// Reorders a line of a paragraph with an explicit direction into visual order.
void OrderBidi(TCustomDVFormattedData& D, const TDVScreenAndDevice& sad, TDVBiDiMode ParaMode, const TParaInfo& Para,
    int First, int Last)
{
    TDVDrawLines& items = D.DrawItems();
    const TDVStyle& style = *D.GetDVStyle();
    if (ParaMode == dvbdRightToLeft) {
        const TDVDrawLineInfo* first = items[First];
        const TCustomDVItemInfo* item = D.GetItem(first->ItemNo);
        // (A printed document shares its items: their DrawItemNo is the screen's.) A document
        // that continues its first paragraph laid its first line out without the first indent.
        const bool itemStart = First == 0 || items[First - 1]->ItemNo != first->ItemNo;
        const bool continued = D.State.Contains(dvstFirstParaAborted) && D.GetFirstParaItem(first->ItemNo) == 0;
        if (itemStart && !continued && !item->SameAsPrev() && !item->BR()) {
            // The marker's overhang as its draw item holds it on the device the line is laid out
            // for; the first indent as far as the line was laid out with it: no line leaves the
            // document's edge (on paper, the paper's).
            int shift = 0;
            if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(item)) {
                shift = marker->LeftPartOf(*first);
            } else {
                int left = 0, right = 0;
                shift = D.RightToLeftFirstLine(first->ItemNo, sad, Para, left, right);
            }
            for (int i = First; i <= Last; ++i)
                items[i]->Left += shift;
        }
    }
    if (First == Last)
        return;
    const int n = Last - First + 1;
    std::vector<TDVBiDiMode> startDir(size_t(n), ParaMode), endDir(size_t(n), ParaMode);
    for (int k = 0; k < n; ++k) {
        const TDVDrawLineInfo* dli = items[First + k];
        const TCustomDVItemInfo* item = D.GetItem(dli->ItemNo);
        if (item->StyleNo < 0)
            continue;
        const TDVBiDiMode own = style.TextStyles()[D.GetActualStyle(*item)].BiDiMode;
        const TDVBiDiMode def = own != dvbdUnspecified ? own : ParaMode;
        startDir[size_t(k)] = endDir[size_t(k)] = def;
        // An empty piece keeps the default directions.
        if (dli->Length <= 0)
            continue;
        const QString text = D.GetItemTextW(dli->ItemNo);
        if (dli->Offs < 1 || dli->Offs - 1 + dli->Length > text.size())
            continue;
        startDir[size_t(k)] = DirectionOf(text[dli->Offs - 1], def);
        endDir[size_t(k)] = DirectionOf(text[dli->Offs - 1 + dli->Length - 1], def);
    }
    std::vector<int> order;
    order.reserve(size_t(n));
    TDVBiDiMode prevEnd = ParaMode;
    int pos = 0;
    for (int k = 0; k < n; ++k) {
        const TDVBiDiMode runDir = prevEnd == startDir[size_t(k)] ? prevEnd : ParaMode;
        prevEnd = endDir[size_t(k)];
        if (runDir != dvbdRightToLeft) {
            if (ParaMode != dvbdRightToLeft)
                pos = int(order.size());
            else if (pos < int(order.size()))
                ++pos;
        } else if (ParaMode == dvbdRightToLeft) {
            pos = 0;
        }
        order.insert(order.begin() + pos, First + k);
    }
    std::vector<int> gaps(size_t(n), 0);
    for (int k = 1; k < n; ++k) {
        const TDVDrawLineInfo* prev = items[First + k - 1];
        gaps[size_t(k)] = items[First + k]->Left - (prev->Left + prev->Width);
    }
    int x = items[First]->Left;
    for (int index : order) {
        TDVDrawLineInfo* dli = items[index];
        dli->Left = x;
        x += dli->Width + gaps[size_t(index - First)];
    }
}

} // namespace

int TDVLineFinisher::FinishLine(TCustomDVFormattedData& D, const TDVScreenAndDevice& sad, int RightEdge,
    TCanvas& Canvas, bool HasAbsAligned, bool ParaEnd, int LHDescent, int LHAscent, int Baseline, int Count)
{
    Q_UNUSED(Canvas);
    if (Count <= 0)
        return 0;
    TDVDrawLines& items = D.DrawItems();
    const int last = Count - 1;
    const TCustomDVItemInfo* lastItem = D.GetItem(items[last]->ItemNo);
    if (lastItem->GetBoolValue(dvbpFullWidth))
        return 0;
    int first = last;
    while (first > 0 && !items[first]->FromNewLine)
        --first;
    const TParaInfo& para = D.GetDVStyle()->ParaStyles()[lastItem->ParaNo];
    const TDVBiDiMode paraMode = D.GetParaBiDiMode(lastItem->ParaNo);
    TDVAlignment align = para.Alignment;
    if (align == dvaJustify && paraMode == dvbdLeftToRight)
        align = dvaLeft;
    else if (align == dvaJustify && paraMode == dvbdRightToLeft)
        align = dvaRight;
    int shift = 0;
    if (align != dvaLeft && !(align == dvaJustify && ParaEnd)) {
        const int free = RightEdge - (items[last]->Left + items[last]->Width);
        shift = align == dvaCenter ? std::max(0, free / 2) : free;
    }
    const int vAlignExtra = HasAbsAligned ? AlignPictures(D, para, first, last, LHDescent, LHAscent, Baseline) : 0;

    int extra = 0;
    switch (para.LineSpacingType) {
    case dvlsPercent:
        if (para.LineSpacing != 100 && para.LineSpacing >= 50) {
            int top = INT_MAX, bottom = INT_MIN;
            for (int i = first; i <= last; ++i)
                if (D.GetItem(items[i]->ItemNo)->StyleNo >= 0) {
                    top = std::min(top, items[i]->Top);
                    bottom = std::max(bottom, items[i]->Top + items[i]->Height);
                }
            if (top != INT_MAX)
                extra = int(std::min<long long>(
                    (long long)(bottom - top) * (std::min(para.LineSpacing, DVMaxItemLength) - 100) / 100,
                    DVMaxDocumentHeight));
        }
        // On paper the space between lines is no taller than the page.
        extra = DVWithinPageHeight(extra, sad);
        break;
    case dvlsSpaceBetween:
        if (para.LineSpacing >= 0)
            extra = DVWithinPageHeight(DVClampLength(DVYToDevice(DVClampLength(para.LineSpacing), sad)), sad);
        break;
    case dvlsLineHeightAtLeast:
    case dvlsLineHeightExact: {
        const bool atLeast = para.LineSpacingType == dvlsLineHeightAtLeast;
        int top = INT_MAX, bottom = INT_MIN;
        for (int i = first; i <= last; ++i) {
            top = std::min(top, items[i]->Top);
            bottom = std::max(bottom, items[i]->Top + items[i]->Height);
        }
        int above = LHAscent - (Baseline - top);
        if (atLeast)
            above = std::max(0, above);
        if (above != 0)
            for (int i = first; i <= last; ++i)
                items[i]->SetExtraSpaceAbove(above);
        extra = LHDescent - (bottom - Baseline);
        if (atLeast)
            extra = std::max(0, extra);
        break;
    }
    }
    extra = DVClampLength(extra);
    if (extra != 0)
        for (int i = first; i <= last; ++i)
            items[i]->SetExtraSpaceBelow(extra);
    // The builder reserved an exact or minimum line height; a picture aligned to the box of a line
    // of a minimum height that reaches below it still pushes the next line down.
    int extraSpace = vAlignExtra + extra;
    if (para.LineSpacingType == dvlsLineHeightExact)
        extraSpace = 0;
    else if (para.LineSpacingType == dvlsLineHeightAtLeast)
        extraSpace = vAlignExtra;

    if (align != dvaJustify || ParaEnd) {
        for (int i = first; i <= last; ++i)
            items[i]->Left += shift;
    } else if (first < last) {
        // Widen the gaps after the last tab; the remainder goes to the later ones.
        int n = 0;
        const int from = JustifiedGaps(D, first, last, n);
        for (int i = from; i <= last; ++i) {
            TDVDrawLineInfo* dli = items[i];
            if (n > 0 && SpaceLed(D, *dli)) {
                const int share = shift / n;
                dli->SetSpaceBefore(share);
                dli->Width += share;
                shift -= share;
                --n;
            }
            dli->Left = items[i - 1]->Left + items[i - 1]->Width;
        }
    }
    if (paraMode != dvbdUnspecified)
        OrderBidi(D, sad, paraMode, para, first, last);
    return extraSpace;
}

void TCustomDVFormattedData::ChangeDItemWidth(int DItemNo, int NewWidth)
{
    TDVDrawLines& items = DrawItems();
    TDVDrawLineInfo* dli = items[DItemNo];
    const int diff = NewWidth - dli->Width;
    if (diff == 0)
        return;
    dli->Width = NewWidth;
    int first = 0, last = 0;
    GetScreenLineBounds(DItemNo, first, last);
    const TCustomDVItemInfo* item = GetItem(dli->ItemNo);
    const TDVBiDiMode paraMode = GetParaBiDiMode(item->ParaNo);
    TDVAlignment align = GetDVStyle()->ParaStyles()[item->ParaNo].Alignment;
    if (align == dvaJustify && paraMode == dvbdLeftToRight)
        align = dvaLeft;
    else if (align == dvaJustify && paraMode == dvbdRightToLeft)
        align = dvaRight;
    if (align == dvaRight) {
        for (int i = first; i <= DItemNo; ++i)
            items[i]->Left -= diff;
        return;
    }
    // The last line of a justified paragraph is not justified, nor is one that a line break or a
    // full-line item ends: its gaps stay as they are.
    const TCustomDVItemInfo* next = last + 1 < items.Count() && items[last + 1]->ItemNo != items[last]->ItemNo
        ? GetItem(items[last + 1]->ItemNo)
        : nullptr;
    const bool paraEnd = last + 1 < items.Count()
        ? next && (next->ParaStart(true) || next->GetBoolValue(dvbpFullWidth))
        : !State.Contains(dvstLastParaAborted);
    if (align == dvaJustify && !paraEnd) {
        // The gaps give the room back, or take what the item left, as justifying spread it over
        // them; none gives more than it holds.
        int n = 0;
        const int from = JustifiedGaps(*this, first, last, n);
        int rest = diff;
        int taken = 0;
        for (int i = first; i <= last; ++i) {
            TDVDrawLineInfo* d = items[i];
            d->Left -= taken;
            if (i < from || n <= 0 || !SpaceLed(*this, *d))
                continue;
            const int space = d->GetSpaceBefore();
            const int share = std::min(rest / n, rest > 0 ? std::max(0, space) : 0);
            --n;
            d->SetSpaceBefore(space - share);
            d->Width -= share;
            rest -= share;
            taken += share;
        }
    }
    for (int i = DItemNo + 1; i <= last; ++i)
        items[i]->Left += diff;
}
