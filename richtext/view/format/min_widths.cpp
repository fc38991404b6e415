#include "richtext/view/format/formatted_data_impl.h"

#include "richtext/model/text/display_text.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/control/dv_scroller.h"

#include <QWidget>

#include <algorithm>
#include <climits>

// The widths below which a document cannot be laid out without cutting words.
class TDVMinWidths
{
public:
    TDVMinWidths(TCustomDVFormattedData& D, const TDVScreenAndDevice* sad, TCanvas* Canvas)
        : D(D)
        , sad(sad && (sad->ppixScreen != sad->ppixDevice || sad->ppiyScreen != sad->ppiyDevice) ? sad : nullptr)
        , Given(sad)
        , PageWidth(sad ? sad->PageWidth : 0)
        , Canvas(Canvas ? *Canvas : *D.GetFormatCanvas())
    {
    }

    // With Wider, the sections wider than Narrowest are appended to it (first item, width).
    int SectionsMinWidth(
        int StartItemNo, int EndItemNo, int Narrowest = 0, std::vector<std::pair<int, int>>* Wider = nullptr);
    int SectionMinWidth(int StartItemNo);
    int ItemsWidthPlus(int StartItemNo, int EndItemNo);
    int ItemWidthPlus(int ItemNo);
    int PureSectionWidth(int ItemNo);
    // With LeadingBlanks, blanks that begin the item stay with its first word.
    int ItemMinWidth(int ItemNo, bool LeadingBlanks = false);
    int ParagraphContentWidth(int ItemNo);
    // The width of the whole of an item on one line.
    int WholeWidth(int ItemNo);
    bool Wraps(int ItemNo) const
    {
        return D.GetWordWrap() && !D.GetDVStyle()->ParaStyles()[D.GetItem(ItemNo)->ParaNo].Options.Contains(dvpaoNoWrap);
    }

private:
    int DX(int V) const
    {
        return DVClampLength(sad ? DVXToDevice(DVClampLength(V), *sad) : DVClampLength(V));
    }
    // An indent on the left or right as the lines hold it: no line starts left of the document's
    // edge or ends right of it, however far a negative indent reaches.
    long long LaidLeft(long long Indent) const
    {
        return std::max<long long>(Indent, -((long long)DX(D.GetLeftMargin()) + D.GetOuterLeftMargin()));
    }
    long long LaidRight(long long Indent) const
    {
        return std::max<long long>(Indent, -((long long)DX(D.GetRightMargin()) + D.GetOuterRightMargin()));
    }
    // The text of a text item as drawn, and the cumulative extents of its characters.
    QVector<int> TextExtents(int ItemNo, TDVRawByteString& Shown);
    // The width a line needs for Content with Indents beside it: on paper the indents count only as
    // far as the page's text area holds them with the content.
    int WithIndents(long long Indents, long long Content) const
    {
        const long long width = Indents + Content;
        if (PageWidth > 0 && width > PageWidth)
            return int(std::min<long long>(std::max<long long>(PageWidth, Content), DVMaxItemLength));
        return int(std::min<long long>(width, DVMaxItemLength));
    }

    TCustomDVFormattedData& D;
    // Null when the device measures as the screen does.
    const TDVScreenAndDevice* sad;
    // The record given: text is spaced on paper as the layout spaces it at any resolution.
    const TDVScreenAndDevice* Given;
    // On paper, the width of a page's text area (0 on screen).
    int PageWidth;
    TCanvas& Canvas;
};

namespace {

int LastSectionItem(const TCustomDVData& D, int ItemNo)
{
    int last = ItemNo;
    while (last + 1 < D.ItemCount() && !D.IsFromNewLine(last + 1))
        ++last;
    return last;
}

const TDVListLevel* ListLevelOf(TCustomDVFormattedData& D, int ItemNo)
{
    const int first = D.GetFirstParaItem(ItemNo);
    if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(D.GetItem(first)))
        return marker->GetLevelInfo(D.GetDVStyle());
    return nullptr;
}

} // namespace

QVector<int> TDVMinWidths::TextExtents(int ItemNo, TDVRawByteString& Shown)
{
    const TCustomDVItemInfo* item = D.GetItem(ItemNo);
    TDVStyle& style = *D.GetDVStyle();
    const int styleNo = D.GetActualStyle(*item);
    style.ApplyStyle(Canvas, styleNo, D.GetParaBiDiMode(item->ParaNo), D.GetFlags().Contains(dvflCanUseCustomPPI),
        nullptr, false);
    if (Given)
        style.TextStyles()[styleNo].ApplyDeviceCharSpacing(Canvas, D.GetParaBiDiMode(item->ParaNo), *Given);
    DVUGetDisplayTextSimple(D.GetItemTextR(ItemNo), style.TextStyles()[styleNo], false, Shown, false, false);
    QVector<int> extents;
    int fit = 0;
    DVUGetTextExtentExRaw(Canvas, Shown, INT_MAX, item->ItemOptions, &extents, fit);
    return extents;
}

int TDVMinWidths::ItemMinWidth(int ItemNo, bool LeadingBlanks)
{
    DVCountLayoutWork(1);
    const TCustomDVItemInfo* item = D.GetItem(ItemNo);
    if (item->StyleNo < 0)
        return DVClampLength(item->GetMinWidth(sad, &Canvas, &D));
    // A text item needs its widest word.
    TDVRawByteString shown;
    const QVector<int> extents = TextExtents(ItemNo, shown);
    const int n = int(extents.size());
    // Spaces read from the shown text's units: two bytes each in Unicode items, one otherwise.
    const bool unicode = item->ItemOptions.Contains(dvioUnicode);
    const char* units = shown.constData();
    const qsizetype unitCount = shown.size() / (unicode ? 2 : 1);
    const auto isSpace = [&](int i) {
        if (i >= unitCount)
            return false;
        return unicode ? units[2 * i] == ' ' && units[2 * i + 1] == 0 : units[i] == ' ';
    };
    int widest = 0;
    int wordStart = 0;
    // Blanks part words: a line narrower than a blank and the word after it breaks between them.
    // With LeadingBlanks those that begin the item count with its first word. Blanks with no word
    // after them need no width: a line may end with them however narrow it is.
    bool leading = LeadingBlanks;
    bool word = false;
    for (int i = 0; i <= n; ++i) {
        const bool space = i < n && isSpace(i) && !leading;
        if (i < n && !isSpace(i)) {
            leading = false;
            word = true;
        }
        if (i == n || space) {
            if (i > wordStart && word) {
                const int w = extents[i - 1] - (wordStart > 0 ? extents[wordStart - 1] : 0);
                widest = std::max(widest, w);
            }
            wordStart = i + 1;
            word = false;
        }
    }
    return DVClampLength(widest);
}

int TDVMinWidths::PureSectionWidth(int ItemNo)
{
    const TCustomDVItemInfo* item = D.GetItem(ItemNo);
    const TParaInfo& para = D.GetDVStyle()->ParaStyles()[item->ParaNo];
    if (const TDVListLevel* level = ListLevelOf(D, ItemNo)) {
        const long long levelIndent = (long long)DX(level->LeftIndent) + std::max(0, DX(level->FirstIndent));
        if (D.GetParaBiDiMode(item->ParaNo) == dvbdRightToLeft)
            return DVClampLength(int(LaidRight(levelIndent) + LaidLeft(DX(para.LeftIndent))));
        return DVClampLength(int(LaidLeft(levelIndent) + LaidRight(DX(para.RightIndent))));
    }
    long long left = DX(para.LeftIndent);
    if (para.FirstIndent > 0 && !item->GetBoolValue(dvbpFullWidth))
        left += DX(para.FirstIndent);
    return DVClampLength(int(LaidLeft(left) + LaidRight(DX(para.RightIndent))));
}

int TDVMinWidths::ItemWidthPlus(int ItemNo)
{
    int width = ItemMinWidth(ItemNo);
    const TCustomDVItemInfo* item = D.GetItem(ItemNo);
    if (ItemNo > 0 && item->SameAsPrev() && D.GetItem(ItemNo - 1)->StyleNo == dvsListMarker)
        width += ItemMinWidth(ItemNo - 1);
    return width;
}

int TDVMinWidths::ItemsWidthPlus(int StartItemNo, int EndItemNo)
{
    if (EndItemNo < StartItemNo)
        return 0;
    int result = 0;
    int indents = PureSectionWidth(StartItemNo);
    for (int i = StartItemNo; i <= EndItemNo; ++i) {
        if (i > StartItemNo && D.IsFromNewLine(i))
            indents = PureSectionWidth(i);
        // A marker's gap to its text counts as an indent of the text after it.
        const TCustomDVItemInfo* item = D.GetItem(i);
        if (item->StyleNo == dvsListMarker)
            result = std::max(result, WithIndents((long long)indents + ItemMinWidth(i), 0));
        else if (i > 0 && item->SameAsPrev() && D.GetItem(i - 1)->StyleNo == dvsListMarker)
            result = std::max(result, WithIndents((long long)indents + ItemMinWidth(i - 1), ItemMinWidth(i)));
        else
            result = std::max(result, WithIndents(indents, ItemWidthPlus(i)));
    }
    return DVClampLength(result);
}

int TDVMinWidths::SectionMinWidth(int StartItemNo)
{
    if (Given && Given->WordsOnly)
        return ParagraphContentWidth(StartItemNo);
    const int first = D.GetFirstParaSectionItem(StartItemNo);
    const int last = LastSectionItem(D, first);
    if (Wraps(first))
        return ItemsWidthPlus(first, last);
    // The whole line must fit.
    long long width = 0;
    for (int i = first; i <= last; ++i)
        width += WholeWidth(i);
    return DVClampLength(WithIndents(PureSectionWidth(first), width));
}

int TDVMinWidths::WholeWidth(int ItemNo)
{
    if (D.GetItem(ItemNo)->StyleNo < 0)
        return ItemMinWidth(ItemNo);
    DVCountLayoutWork(1);
    TDVRawByteString shown;
    const QVector<int> extents = TextExtents(ItemNo, shown);
    return extents.isEmpty() ? 0 : extents.back();
}

int TDVMinWidths::ParagraphContentWidth(int ItemNo)
{
    const int first = D.GetFirstParaItem(ItemNo);
    int last = first;
    while (last + 1 < D.ItemCount() && !D.GetItem(last + 1)->ParaStart(false))
        ++last;
    long long widest = 0, line = 0;
    const bool wraps = Wraps(first);
    for (int i = first; i <= last; ++i) {
        if (i > first && D.IsFromNewLine(i))
            line = 0;
        const TCustomDVItemInfo* item = D.GetItem(i);
        // A marker's gap to its text is an indent of its own, not part of a word.
        if (item->StyleNo == dvsListMarker && wraps)
            continue;
        if (wraps) {
            // The text after a marker begins its line with its blanks.
            widest = std::max<long long>(widest, ItemMinWidth(i, i > first && D.GetItem(i - 1)->StyleNo == dvsListMarker));
        } else {
            line += WholeWidth(i);
        }
        widest = std::max(widest, line);
    }
    // The line of a marker holds the marker itself before the text (on paper a picture of it
    // no larger than a page).
    if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(D.GetItem(first)); marker && wraps)
        widest += marker->MarkerWidth(Canvas, &D, Given);
    return DVClampLength(int(std::min<long long>(widest, DVMaxItemLength)));
}

int TDVMinWidths::SectionsMinWidth(int StartItemNo, int EndItemNo, int Narrowest, std::vector<std::pair<int, int>>* Wider)
{
    int result = 0;
    int i = StartItemNo < 0 ? 0 : D.GetFirstParaSectionItem(StartItemNo);
    while (i <= EndItemNo && i < D.ItemCount()) {
        const int width = SectionMinWidth(i);
        if (Wider && width > Narrowest)
            Wider->emplace_back(i, width);
        result = std::max(result, width);
        i = LastSectionItem(D, i) + 1;
    }
    return result;
}

int DVSectionsMinWidth(TCustomDVFormattedData& D, int FirstItemNo, int LastItemNo, const TDVScreenAndDevice* sad,
    TCanvas* Canvas, int Narrowest, std::vector<std::pair<int, int>>* Wider)
{
    if (!D.GetDVStyle() || D.ItemCount() == 0 || FirstItemNo >= D.ItemCount())
        return 0;
    return TDVMinWidths(D, sad, Canvas).SectionsMinWidth(FirstItemNo, LastItemNo, Narrowest, Wider);
}

int DVParagraphContentWidth(TCustomDVFormattedData& D, int ItemNo, const TDVScreenAndDevice* sad, TCanvas& Canvas)
{
    if (!D.GetDVStyle() || ItemNo < 0 || ItemNo >= D.ItemCount())
        return 0;
    return TDVMinWidths(D, sad, &Canvas).ParagraphContentWidth(ItemNo);
}

int TCustomDVFormattedData::CalculateMinDocWidthPlus(int FirstItemNo, const TDVScreenAndDevice* sad, TCanvas* Canvas)
{
    return DVSectionsMinWidth(*this, FirstItemNo, ItemCount() - 1, sad, Canvas);
}

int TCustomDVFormattedData::CalculateParaSectionsMinWidthDef(int StartItemNo, int EndItemNo)
{
    return TDVMinWidths(*this, nullptr, nullptr).SectionsMinWidth(StartItemNo, EndItemNo);
}

int TCustomDVFormattedData::CalculateParaSectionMinWidthDef(int StartItemNo)
{
    return TDVMinWidths(*this, nullptr, nullptr).SectionMinWidth(StartItemNo);
}

int TCustomDVFormattedData::CalculateMinItemWidthPlusEx(int ItemNo)
{
    return CalculateParaSectionMinWidthDef(ItemNo);
}

int TCustomDVFormattedData::CalculateMinItemsWidthPlusEx(int StartItemNo, int EndItemNo)
{
    if (EndItemNo < StartItemNo)
        return 0;
    TDVMinWidths widths(*this, nullptr, nullptr);
    const int firstEnd = LastSectionItem(*this, StartItemNo);
    int result = widths.Wraps(StartItemNo) ? widths.ItemsWidthPlus(StartItemNo, std::min(firstEnd, EndItemNo))
                                           : widths.SectionMinWidth(StartItemNo);
    if (EndItemNo > firstEnd) {
        const int lastStart = GetFirstParaSectionItem(EndItemNo);
        result = std::max(result, widths.Wraps(lastStart) ? widths.ItemsWidthPlus(lastStart, EndItemNo)
                                                          : widths.SectionMinWidth(lastStart));
        if (lastStart > firstEnd + 1)
            result = std::max(result, widths.SectionsMinWidth(firstEnd + 1, lastStart - 1));
    }
    return result;
}

int TCustomDVFormattedData::CalculateMinWidthAfterInsert(TCustomDVItemInfo& Item, int InsertItemNo)
{
    int width = DVClampLength(Item.GetMinWidth(nullptr, nullptr, this));
    if (InsertItemNo >= 0 && InsertItemNo < ItemCount()) {
        TDVMinWidths widths(*this, nullptr, nullptr);
        if (!widths.Wraps(InsertItemNo))
            width += widths.SectionMinWidth(InsertItemNo);
    }
    return width;
}

void TCustomDVFormattedData::AdjustJumpsCoords()
{
    for (const auto& jump : F->Jumps) {
        int x = 0, y = 0;
        if (!jump->DVData || jump->DrawItemNo < 0 || jump->DrawItemNo >= jump->DVData->DrawItems().Count())
            continue;
        jump->DVData->GetOrigin(x, y);
        y -= jump->DVData->GetVAlignShift();
        const TDVDrawLineInfo* dli = jump->DVData->DrawItems()[jump->DrawItemNo];
        jump->l = dli->Left + x;
        jump->t = dli->Top + y;
    }
}

bool TCustomDVFormattedData::AdjustItemsCoords(int From, int To)
{
    if (GetFlags().Contains(dvflShareContents) || State.Contains(dvstDoNotMoveChildren))
        return false;
    QWidget* parent = GetParentControl();
    if (!parent || parent->children().isEmpty())
        return false;
    for (int i = std::max(From, 0); i < F->DrawItems.Count() && i <= To; ++i) {
        // Text lines stay packed: only the draw items of embedded items are asked for.
        TCustomDVItemInfo* item = GetItem(F->DrawItems.ItemNoAt(i));
        if (item->StyleNo >= 0)
            continue;
        if (auto* nonText = dynamic_cast<TDVNonTextItemInfo*>(item)) {
            const TDVDrawLineInfo* dli = F->DrawItems[i];
            nonText->AdjustInserted(dli->Left - GetZHOffs(), dli->Top - GetZVOffs(), true);
        }
    }
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()))
        root->AdjustSpecialControlsCoords(this);
    return true;
}

void TCustomDVFormattedData::AdjustChildrenCoords(int From, int To)
{
    // The items give their controls new true tops: a layout of part of the document moves the
    // controls below it there too.
    if (AdjustItemsCoords(From, To))
        DVPlaceControlsAtTrueTops(*GetParentControl());
}
