// Lays out again only the paragraphs an edit touched and moves the layout below by the change in height.
#include "richtext/view/format/formatted_data_impl.h"

#include "platform/event_guard.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/styles/style_sheet.h"

#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// Whether a partial pass can keep the layout: the range lies inside the draw items and starts and
// ends at item bounds, and the count of inserted items maps the draw items below it onto the items
// after the range and the last one onto the last item (otherwise only a full pass is right).
bool FitsLayout(const TCustomDVFormattedData& D, int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted)
{
    const TDVDrawLines& items = D.DrawItems();
    const int count = items.Count();
    if (count == 0 || D.ItemCount() == 0 || StartDrawItemNo < 0 || EndDrawItemNo >= count
        || StartDrawItemNo > EndDrawItemNo || items[StartDrawItemNo]->ItemNo >= D.ItemCount())
        return false;
    if (StartDrawItemNo > 0 && items[StartDrawItemNo - 1]->ItemNo == items[StartDrawItemNo]->ItemNo)
        return false;
    if (EndDrawItemNo == count - 1)
        return true;
    const long long last = (long long)items.ItemNoAt(count - 1) + ItemsInserted;
    const long long next = (long long)items[EndDrawItemNo + 1]->ItemNo + ItemsInserted;
    return last == D.ItemCount() - 1 && items[EndDrawItemNo + 1]->ItemNo != items[EndDrawItemNo]->ItemNo
        && next > items[StartDrawItemNo]->ItemNo;
}

// What a partial pass does with the width of the document.
enum class TPartWidth { Kept, Changed, WholePass };

// The width a whole pass would give the document, when only the items FirstItemNo..LastItemNo of
// the old draw items Start..End changed since the last pass: the widest of the narrowest width,
// the sections of those items and the sections the draw items outside them set. The document
// takes it (and the sections of the items that set it are left for the pass); the paragraphs
// outside them whose lines follow the width are laid out again after the pass. Sub-documents keep
// theirs: their owners lay them out at their widths.
TPartWidth PlanPartWidth(TCustomDVFormattedData& D, TCustomDVFormattedData::TImpl& F, int Start, int End,
    int FirstItemNo, int LastItemNo, const TDVScreenAndDevice& sad, TCanvas& Canvas)
{
    F.WidthSettingSections.clear();
    if (!D.PartialLayoutKeepsWidth())
        return TPartWidth::Kept;
    const TDVWidthRule rule = DVWidthRule(D, sad);
    // The draw items were flagged against the narrowest widths of another window or option.
    if (rule.Narrowest != F.NarrowestDocumentWidth || rule.NarrowestTextWidth() != F.NarrowestTextWidth
        || rule.TextWidthFor(F.DocumentWidth) != F.TextWidth)
        return TPartWidth::WholePass;
    std::vector<std::pair<int, int>> setting;
    const int width = std::max({rule.Narrowest,
        DVSectionsMinWidth(D, FirstItemNo, LastItemNo, &sad, &Canvas, rule.Narrowest, &setting),
        F.DrawItems.WidestSetOutside(Start, End)});
    F.WidthSettingSections = std::move(setting);
    if (width == F.DocumentWidth)
        return TPartWidth::Kept;
    F.DocumentWidth = width;
    F.TextWidth = rule.TextWidthFor(width);
    return TPartWidth::Changed;
}

// Whether a line in the window, or near enough for a frame around it to reach in, belongs to a
// paragraph whose style number lies outside the sheet: the style shown for it is framed up to the
// right edge the width places.
bool ShowsParaOutsideTheSheet(const TCustomDVFormattedData& D, int StyleCount)
{
    const TDVDrawLines& items = D.DrawItems();
    if (items.Count() == 0)
        return false;
    const int bottom = D.GetVOffs() + D.GetHeight() + 10;
    for (int i = D.GetFirstVisible(std::max(0, D.GetVOffs() - 10)); D.DrawItemExists(i) && items[i]->Top <= bottom; ++i) {
        const int paraNo = D.GetItem(items[i]->ItemNo)->ParaNo;
        if (paraNo < 0 || paraNo >= StyleCount)
            return true;
    }
    return false;
}

} // namespace

void TCustomDVFormattedData::LayOutFollowersOutside(int StartDrawItemNo, int EndDrawItemNo, bool NoCaching)
{
    // The paragraphs of the followers, in runs of adjacent ones, laid out from the last one up, so
    // that the draw items above a run keep their places while it is laid out.
    std::vector<std::pair<int, int>> runs;
    for (const int drawItemNo : F->DrawItems.FollowersOutside(StartDrawItemNo, EndDrawItemNo)) {
        const int itemNo = F->DrawItems.ItemNoAt(drawItemNo);
        if (!runs.empty() && itemNo <= runs.back().second)
            continue;
        int first, last;
        ExpandToPara(itemNo, itemNo, first, last);
        if (!runs.empty() && first <= runs.back().second + 1)
            runs.back().second = std::max(runs.back().second, last);
        else
            runs.emplace_back(first, last);
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        int firstDI, lastDI;
        Item2FirstDrawItem(run->first, firstDI);
        Item2LastDrawItem(run->second, lastDI);
        if (firstDI >= 0 && lastDI >= firstDI)
            FormatParasExact(firstDI, lastDI, 0, NoCaching, false);
    }
}

bool TCustomDVFormattedData::PartialLayoutKeepsWidth() const
{
    // Asking for the root changes nothing.
    return const_cast<TCustomDVFormattedData*>(this)->GetAbsoluteRootData() == this;
}

void TCustomDVFormattedData::UpdateJumpsAfterPart(
    bool LinksChanged, size_t KeptJumps, int EndDrawItemNo, int CountDelta, int Shift)
{
    // Hyperlink ids follow the document order: when links were laid out again the list is built
    // anew (a sub-document's ids start at its owner's, which only the owner's pass knows: it keeps
    // the new ones until then).
    if (LinksChanged && GetAbsoluteRootData() == this) {
        F->Jumps.clear();
        int start = 0;
        BuildJumpsCoords(start, nullptr);
        AdjustJumpsCoords();
        return;
    }
    for (size_t i = 0; i < KeptJumps; ++i) {
        TDVJumpInfo& jump = *F->Jumps[i];
        if (jump.DVData == this && jump.DrawItemNo > EndDrawItemNo) {
            jump.DrawItemNo += CountDelta;
            jump.t += Shift;
        }
    }
}

void TCustomDVFormattedData::GetParaBounds(int DINo1, int DINo2, int& ParaStart, int& ParaEnd) const
{
    const TDVDrawLines& items = F->DrawItems;
    const int count = items.Count();
    // Back to the first draw item of the paragraph of draw item i.
    const auto paraStart = [&](int i) {
        while (i > 0) {
            const TCustomDVItemInfo* item = GetItem(items[i]->ItemNo);
            if (item->CanBeBorderStart() && items[i - 1]->ItemNo != items[i]->ItemNo)
                break;
            --i;
        }
        return i;
    };
    // Past the last draw item of the paragraph of draw item i.
    const auto paraStop = [&](int i) {
        const int itemNo = items[i]->ItemNo;
        while (i < count && items[i]->ItemNo == itemNo)
            ++i;
        while (i < count && !GetItem(items[i]->ItemNo)->CanBeBorderStart())
            ++i;
        return i;
    };
    ParaStart = paraStart(std::clamp(DINo1, 0, count - 1));
    if (ParaStart > 0)
        ParaStart = paraStart(ParaStart - 1);
    int stop = paraStop(std::clamp(DINo2, 0, count - 1));
    if (stop < count)
        stop = paraStop(stop);
    ParaEnd = stop - 1;
}

void TCustomDVFormattedData::FormatParas(
    int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted, bool UpdateParentControl)
{
    const TDVDrawLines& items = F->DrawItems;
    const int count = items.Count();
    if (!FitsLayout(*this, StartDrawItemNo, EndDrawItemNo, ItemsInserted)) {
        FormatParasExact(StartDrawItemNo, EndDrawItemNo, ItemsInserted, false, UpdateParentControl);
        return;
    }
    // The draw items still carry the item numbers from before the insertion.
    const auto itemOf = [&](int DrawItemNo) { return GetItem(items[DrawItemNo]->ItemNo); };
    const auto continues = [&](int DrawItemNo) {
        return itemOf(DrawItemNo)->SameAsPrev() || items[DrawItemNo - 1]->ItemNo == items[DrawItemNo]->ItemNo;
    };
    while (StartDrawItemNo > 0 && continues(StartDrawItemNo))
        --StartDrawItemNo;
    const int endItemNo = items[EndDrawItemNo]->ItemNo;
    if (endItemNo + ItemsInserted >= ItemCount() - 1) {
        EndDrawItemNo = count - 1;
    } else {
        int i = EndDrawItemNo;
        while (i < count && items[i]->ItemNo == endItemNo)
            ++i;
        while (i < count) {
            const int shifted = items[i]->ItemNo + ItemsInserted;
            if (shifted < 0 || shifted >= ItemCount() || !GetItem(shifted)->SameAsPrev())
                break;
            ++i;
        }
        EndDrawItemNo = i - 1;
    }
    FormatParasExact(StartDrawItemNo, EndDrawItemNo, ItemsInserted, false, UpdateParentControl);
}

void TCustomDVFormattedData::FormatParasExact(
    int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted, bool NoCaching, bool UpdateParentControl)
{
    RunLayoutPass(
        [&] { LayOutParasExact(StartDrawItemNo, EndDrawItemNo, ItemsInserted, NoCaching, UpdateParentControl); });
}

void TCustomDVFormattedData::LayOutParasExact(
    int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted, bool NoCaching, bool UpdateParentControl)
{
    TDVDrawLines& items = F->DrawItems;
    const int oldCount = items.Count();
    if (!FitsLayout(*this, StartDrawItemNo, EndDrawItemNo, ItemsInserted)) {
        // A caller's range that does not fit the layout (taken after the edit, or stale): the
        // layout stays right, but the cost of a full pass is reported.
        qWarning("A partial layout of draw items %d..%d (%d items inserted, %d draw items) does not fit the layout: "
                 "the whole document is laid out again",
            StartDrawItemNo, EndDrawItemNo, ItemsInserted, items.Count());
        Format_(false, true, false, 0, GetFormatCanvas(), false, NoCaching, false);
        return;
    }
    const int lastItem = ItemCount() - 1;
    const int firstItemNo = std::clamp(items[StartDrawItemNo]->ItemNo, 0, lastItem);
    // At the end of the layout the pass goes on to the last item.
    const int lastItemNo = EndDrawItemNo == oldCount - 1
        ? lastItem
        : std::clamp(items[EndDrawItemNo]->ItemNo + ItemsInserted, firstItemNo, lastItem);

    TCanvas* canvas = GetFormatCanvas();
    TDVScreenAndDevice sad = InitScreenAndDevice(*canvas);
    sad.LeftMargin = DVClampLength(DVXToDevice(DVClampLength(GetLeftMargin()), sad));
    sad.RightMargin = DVClampLength(DVXToDevice(DVClampLength(GetRightMargin()), sad));
    const TPartWidth width = PlanPartWidth(*this, *F, StartDrawItemNo, EndDrawItemNo, firstItemNo, lastItemNo, sad, *canvas);
    const auto settingEnd = OnScopeExit([&] { F->WidthSettingSections.clear(); });
    // As the rest of a partial pass, it leaves the caret and the selection to the caller (they may
    // name items the edit took away).
    const auto wholePass = [&] {
        TCustomDVFormattedData::Format_(false, true, false, 0, canvas, false, NoCaching, false);
        Invalidate();
        if (UpdateParentControl)
            UpdateView();
    };
    if (width == TPartWidth::WholePass) {
        wholePass();
        return;
    }

    TCustomDVData* root = GetAbsoluteRootData();
    const bool wasFormattingPart = root->State.Contains(dvstFormattingPart);
    root->State.Include(dvstFormattingPart);
    const auto endPart = [&] {
        if (!wasFormattingPart)
            root->State.Exclude(dvstFormattingPart);
    };
    auto restore = OnScopeFail(endPart);

    // Where the range starts: under the line before it; where the line after it starts now.
    int top = GetTopMargin();
    if (StartDrawItemNo > 0) {
        int first = StartDrawItemNo - 1;
        while (first > 0 && !items[first]->FromNewLine)
            --first;
        for (int i = first; i < StartDrawItemNo; ++i) {
            const TDVDrawLineInfo* dli = items[i];
            top = std::max(top, dli->Top + dli->Height + dli->GetExtraSpaceBelow());
        }
    }
    int nextTop = -1;
    if (EndDrawItemNo < oldCount - 1) {
        nextTop = INT_MAX;
        for (int i = EndDrawItemNo + 1; i < oldCount && (i == EndDrawItemNo + 1 || !items[i]->FromNewLine); ++i)
            nextTop = std::min(nextTop, items[i]->Top - items[i]->GetExtraSpaceAbove());
    }
    const int oldDocumentHeight = F->DocumentHeight;
    QRect repaint(0, top - GetVOffs() - 10, GetWidth(), 0);

    // The hyperlink rectangles of the old draw items go; the pass adds those of the new ones.
    const size_t oldJumps = F->Jumps.size();
    std::erase_if(F->Jumps, [&](const std::unique_ptr<TDVJumpInfo>& Jump) {
        return Jump->DVData == this && Jump->DrawItemNo >= StartDrawItemNo && Jump->DrawItemNo <= EndDrawItemNo;
    });
    const size_t keptJumps = F->Jumps.size();

    const auto dy = [&](int V) { return DVClampLength(DVYToDevice(DVClampLength(V), sad)); };
    const bool lastOfDocument = lastItemNo == lastItem;
    const bool nextStartsPara = !lastOfDocument && GetItem(lastItemNo + 1)->CanBeBorderStart();

    items.MarkForDelete(StartDrawItemNo, EndDrawItemNo);
    int baseline = 0, descent = 0, extra = 0;
    try {
        TDVLineBuilder(*this).RunRange(firstItemNo, lastItemNo, StartDrawItemNo,
            !lastOfDocument || !State.Contains(dvstLastParaAborted), *canvas, sad, NoCaching, false, top, baseline,
            descent, extra);
    } catch (...) {
        // The old layout is half replaced: lay out everything again.
        items.DeleteMarked();
        ClearTemporal();
        throw;
    }
    items.DeleteMarked();
    const int countDelta = items.Count() - oldCount;
    // The first draw item after the new ones.
    const int newEnd = EndDrawItemNo + 1 + countDelta;
    items.Pack(StartDrawItemNo, newEnd - 1);
    baseline += extra;
    const TDVStyle* style = GetDVStyle();
    if (lastOfDocument || nextStartsPara)
        descent += dy(style->ParaStyles()[GetItem(lastItemNo)->ParaNo].LaidSpaceAfter());
    if (nextStartsPara) {
        const TCustomDVItemInfo* next = GetItem(lastItemNo + 1);
        descent += dy(style->ParaStyles()[next->ParaNo].LaidSpaceBefore());
        // A break adds the first paragraph style's space before, as in a full pass.
        if (next->StyleNo == dvsBreak)
            descent += dy(style->ParaStyles()[0].LaidSpaceBefore());
    }
    const int newBottom = baseline + descent;
    repaint.setBottom(newBottom - GetVOffs() + 10);

    const bool below = nextTop >= 0;
    int shift = 0;
    // A scroll of the view moves every embedded item on the screen.
    const int hOffsBefore = GetZHOffs(), vOffsBefore = GetZVOffs();
    if (ItemsInserted != 0 || countDelta != 0 || newBottom != nextTop) {
        shift = below ? newBottom - nextTop : 0;
        // The draw items below move lazily; the items after the range keep their first draw items,
        // now countDelta places away.
        items.ShiftTail(newEnd, shift, ItemsInserted);
        if (countDelta != 0 && newEnd < items.Count() && !ItemsAreShared())
            Items().ShiftDrawItemNos(items.ItemNoAt(newEnd), countDelta);
        // The old height was that of a full pass: below the range it moves with the layout.
        int height = below ? oldDocumentHeight + shift : newBottom + GetBottomMargin();
        height = std::clamp(height, 0, DVMaxDocumentHeight);
        // What lies below moved, or the end of the document did: repainted down to the end. Draw
        // items that only took other item numbers look as they did.
        if (shift != 0 || !below) {
            int bottom = height - GetBottomMargin() - GetVOffs() + 10;
            bottom = std::max(bottom, oldDocumentHeight - GetBottomMargin() + 10);
            repaint.setBottom(std::min(bottom, GetHeight()));
        }
        if (height != F->DocumentHeight) {
            const int oldVOffs = GetVOffs();
            F->DocumentHeight = height;
            AdjustVScrollUnits();
            F->AlreadyFormatted = true;
            SetDocumentAreaSize(GetAreaWidth(), F->DocumentHeight, false);
            F->AlreadyFormatted = false;
            if (GetVOffs() != oldVOffs)
                if (QWidget* control = GetParentControl())
                    repaint = control->rect();
        }
    }
    // The area takes the new width, as after a whole pass. Should that change the room the window
    // gives the document (a scroll bar comes or goes), only a whole pass lays it out.
    bool windowChanged = false;
    if (width == TPartWidth::Changed) {
        const int oldWindowWidth = GetWidth();
        F->AlreadyFormatted = true;
        SetDocumentAreaSize(F->DocumentWidth + sad.LeftMargin + sad.RightMargin, F->DocumentHeight, true);
        F->AlreadyFormatted = false;
        windowChanged = GetWidth() != oldWindowWidth;
    }
    const bool linksChanged = oldJumps != keptJumps || F->Jumps.size() != keptJumps;
    UpdateJumpsAfterPart(linksChanged, keptJumps, EndDrawItemNo, countDelta, shift);
    // The embedded items of the range take their places, and those below when they moved.
    const bool scrolled = GetZHOffs() != hOffsBefore || GetZVOffs() != vOffsBefore;
    // Outside the range, the width moves the lines that follow it (laid out again below, which
    // repaints them) and the right edges of paragraph backgrounds and borders: with those, or a
    // scroll, the whole window is painted again.
    if (width == TPartWidth::Changed
        && (scrolled || style->DrawsAnyParaBack() || ShowsParaOutsideTheSheet(*this, style->ParaStyles().Count())))
        if (QWidget* control = GetParentControl())
            repaint = control->rect();
    AdjustChildrenCoords(StartDrawItemNo, shift != 0 || scrolled ? INT_MAX : newEnd - 1);
    F->LastItemFormatted = ItemCount() - 1;
    InvalidateRect(repaint);
    DoAfterFormat(firstItemNo, lastItemNo, true);
    // The pass is over before the control is updated: a paint during it paints nothing, and the
    // region it was asked for would stay on the screen as it was.
    restore.Dismiss();
    endPart();
    if (windowChanged) {
        wholePass();
        return;
    }
    // The lines elsewhere that follow the width take the new one.
    if (width == TPartWidth::Changed)
        LayOutFollowersOutside(StartDrawItemNo, newEnd - 1, NoCaching);
    if (UpdateParentControl)
        UpdateView();
}

void TCustomDVFormattedData::UpdateBackgroundPaletteInfo(TDVBackground* Background)
{
    if (!Background)
        return;
    const bool was = State.Contains(dvstChangingBkPalette);
    State.Include(dvstChangingBkPalette);
    const auto restore = OnScopeExit([&] {
        if (!was)
            State.Exclude(dvstChangingBkPalette);
    });
    Background->UpdatePaletted(GetDoInPaletteMode(), GetDVPalette(), GetDVLogPalette());
}
