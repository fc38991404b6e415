#include "richtext/view/format/formatted_data_impl.h"

#include "richtext/model/text/display_text.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/label_item.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/line_break.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <utility>

namespace {

bool IsSpaceChar(QChar c)
{
    return c == QLatin1Char(' ');
}

// Adds to a vertical position, saturating at the largest document height.
int AddY(int Y, int Delta)
{
    const long long r = (long long)Y + Delta;
    return int(std::clamp<long long>(r, -DVMaxDocumentHeight, DVMaxDocumentHeight));
}

// Value × Numerator / Denominator in 64 bits, rounded half away from zero and held to what a
// document's height can be.
int LaidLength(long long Value, int Numerator, int Denominator)
{
    if (Denominator <= 0)
        return 0;
    const long long product = Value * Numerator;
    const long long q = (std::llabs(product) * 2 + Denominator) / (2LL * Denominator);
    return int(std::clamp<long long>(product < 0 ? -q : q, -DVMaxDocumentHeight, DVMaxDocumentHeight));
}

// The draw items a pass places before it guesses how many it will make in all.
constexpr int RoomGuessDrawItems = 512;

bool IsMarker(const TCustomDVItemInfo* Item)
{
    return Item && Item->StyleNo == dvsListMarker;
}

} // namespace

// The working record of one pass.
struct TDVLineBuilder::TState
{
    TCanvas* Canvas = nullptr;
    const TDVScreenAndDevice* sad = nullptr;
    TDVFontInfoCache* Cache = nullptr;
    TDVStyle* Style = nullptr;
    int CurX = 0;
    int Baseline = 0;
    int Descent = 0;
    int Ascent = 0;
    bool NewPara = true;
    int AvailWidth = -1;
    int LineStartX = 0;
    int Count = 0;
    int WrappedIndent = 0;
    int RightIndent = 0;
    int LastStyleNo = -1;
    int ParaFirstItemNo = -1;
    int LHAscent = 0;
    int LHDescent = 0;
    int CharsOnLine = 0;
    int MaxLength = 0;
    bool NoCaching = false;
    bool Reformatting = false;
    bool SkipFinish = true;
    bool HasAbsAligned = false;
    int PendingTab = -1;
    TDVTabAlign PendingTabAlign = dvtaLeft;
    int PendingTabPos = 0;
    bool SpaceConsumed = false;
    bool WordWrap = true;
    bool Trim = false;
    bool UseJumps = false;
    bool Printing = false;
    // Extra space the last finishing asked for above the next line.
    int ExtraSpace = 0;
    // A line was started and holds no draw item yet.
    bool FreshLine = false;
    TDVFontInfoCacheItem* Font = nullptr;
    // The display text of the item being placed and the cumulative extent after every unit.
    int MeasuredItemNo = -1;
    QString Text;
    QString Raw;
    QVector<int> Extents;
    // No line is open: the next draw item starts one (pass start, after a full-line item).
    bool LineClosed = true;
    // How far the line's content may reach and still fit at the narrowest width of the document's
    // lines (no limit for lines that do not wrap).
    int NarrowestRoom = 0;
    // The sections of the pass that set the width (first item, width), the next one, and the
    // width the next draw item sets.
    const std::vector<std::pair<int, int>>* Setting = nullptr;
    size_t NextSetting = 0;
    int SetsWidth = 0;
    // On paper: the canvas the content of indented paragraphs is measured on for their indents,
    // which leaves the measuring canvas's font to the pass.
    std::unique_ptr<TCanvas> NeedCanvas;
};

namespace {

// The layout steps over the shared state; one object per pass.
class TPass
{
public:
    TPass(TCustomDVFormattedData& D, TCustomDVFormattedData::TImpl& F, TDVLineBuilder::TState& S)
        : D(D)
        , F(F)
        , S(S)
    {
    }

    void PlaceItem(int ItemNo);
    void SettlePendingTab();
    void FinishLastLine(bool ParaEnd);

private:
    const TParaInfo& Para(int ParaNo) const { return S.Style->ParaStyles()[ParaNo]; }
    int DX(int V) const { return DVClampLength(DVXToDevice(DVClampLength(V), *S.sad)); }
    int DY(int V) const { return DVClampLength(DVYToDevice(DVClampLength(V), *S.sad)); }
    // Whether the pass lays out for paper, where a page's text area holds the words.
    bool OnPaper() const { return S.sad->PageWidth > 0; }
    // The indents of a line of the paragraph of ItemNo as laid out (device pixels): see
    // LaidIndents; on paper the paragraph's content is measured first when its indents take room.
    void BoundIndents(int ItemNo, int& Left, int& Right);
    // On paper, the width the content of the paragraph of ItemNo needs on a line, measured once,
    // on a canvas of its own.
    int ParagraphNeed(int ItemNo);
    TCanvas& NeedCanvas();
    // The size of a full-line item on the device. Its size is not read from a file but made by its
    // own layout (a table's grows with its rows), so it may be as large as a document.
    int FullLineWidth(int V) const { return LaidLength(V, S.sad->ppixDevice, S.sad->ppixScreen); }
    int FullLineHeight(int V) const { return LaidLength(V, S.sad->ppiyDevice, S.sad->ppiyScreen); }
    bool Wraps(const TCustomDVItemInfo& Item) const
    {
        return S.WordWrap && !Para(Item.ParaNo).Options.Contains(dvpaoNoWrap);
    }
    bool PrevIsMarker(int ItemNo) const { return ItemNo > 0 && IsMarker(D.GetItem(ItemNo - 1)); }
    void SelectFont(int StyleNo);
    void MeasureItem(int ItemNo, const TCustomDVItemInfo& Item);
    int PieceWidth(int Start, int Length) const;
    int FitCount(const TCustomDVItemInfo& Item, int Start, int Count, int Room) const;
    void NewLine(int ItemNo, bool TrailingSpaceRule);
    void ApplyTrailingSpaceRule();
    void RaiseAscent(int A, const TParaInfo& Para);
    void PlaceVertically(TDVDrawLineInfo& dli, int A, int D, const TParaInfo& Para, bool OnNewLine);
    // Adds a draw item that needed Need of its line's room (-1: a full-line item).
    void InsertDrawItem(std::unique_ptr<TDVDrawLineInfo> dli, TCustomDVItemInfo& Item, bool FirstPiece, int Need);
    bool FollowsWidth(const TDVDrawLineInfo& dli, const TCustomDVItemInfo& Item, bool FirstPiece, int Need) const;
    // Places CharCount characters of a text item from StartOffset on.
    void FormatItemPart(int ItemNo, TCustomDVItemInfo& Item, int StartOffset, int CharCount);
    // Places a text item of a justified paragraph word by word, each with the space before it.
    void FormatJustifiedTextItem(int ItemNo, TCustomDVItemInfo& Item);
    void FormatInline(int ItemNo, TDVRectItemInfo& Item);
    void FormatFullLine(int ItemNo, TCustomDVItemInfo& Item);
    void AddJump(int DrawItemNo, const TDVDrawLineInfo& dli, int id, int Cursor);
    bool IsListParagraph(int ItemNo, const TDVListLevel*& Level) const;

    TCustomDVFormattedData& D;
    TCustomDVFormattedData::TImpl& F;
    TDVLineBuilder::TState& S;
};

TCanvas& TPass::NeedCanvas()
{
    if (!S.NeedCanvas) {
        S.NeedCanvas = std::make_unique<TCanvas>();
        // The measuring canvas's backend, not owned: it outlives the pass.
        S.NeedCanvas->SetTextBackend(
            std::shared_ptr<TTextBackend>(std::shared_ptr<TTextBackend>(), &S.Canvas->TextBackend()));
        S.NeedCanvas->Font.SetPixelsPerInch(S.Canvas->Font.PixelsPerInch());
    }
    return *S.NeedCanvas;
}

int TPass::ParagraphNeed(int ItemNo)
{
    const int first = D.GetFirstParaItem(ItemNo);
    const auto known = F.PaperNeeds.find(first);
    if (known != F.PaperNeeds.end())
        return known->second;
    const int need = DVParagraphContentWidth(D, first, S.sad, NeedCanvas());
    F.PaperNeeds[first] = need;
    return need;
}

void TPass::BoundIndents(int ItemNo, int& Left, int& Right)
{
    if (OnPaper() && std::max(0, Left) + (long long)std::max(0, Right) > 0)
        ParagraphNeed(ItemNo);
    D.LaidIndents(ItemNo, *S.sad, Left, Right);
}

void TPass::SelectFont(int StyleNo)
{
    if (StyleNo == S.LastStyleNo && S.Font)
        return;
    S.Font = &S.Cache->GetItems(StyleNo);
    S.LastStyleNo = StyleNo;
    S.MeasuredItemNo = -1;
}

void TPass::MeasureItem(int ItemNo, const TCustomDVItemInfo& Item)
{
    if (S.MeasuredItemNo == ItemNo)
        return;
    const TDVRawByteString& raw = D.GetItemTextR(ItemNo);
    const bool unicode = Item.ItemOptions.Contains(dvioUnicode);
    const int length = DVULength(raw, Item.ItemOptions);
    TDVRawByteString shown;
    DVUGetDisplayTextSimple(raw, *S.Font->FontInfo, false, shown, false,
        D.GetOptions().Contains(dvoShowSpecialCharacters));
    QString text = unicode ? DVURawToWide(shown) : DVUItemTextToWide(shown, false, D.GetItemCodePage(ItemNo));
    // Positions in the text must be positions in the item: other lengths measure the raw units.
    if (text.size() != length)
        text = unicode ? DVURawToWide(raw) : QString::fromLatin1(raw);
    S.Text = text;
    S.Raw = unicode ? DVURawToWide(raw) : QString();
    int fit = 0;
    if (unicode)
        DVUGetTextExtentEx(*S.Font->Canvas, S.Text, &S.Extents, fit, INT_MAX);
    else
        S.Font->Canvas->TextExtentEx(S.Text, INT_MAX, &fit, &S.Extents);
    S.Extents.resize(S.Text.size());
    S.MeasuredItemNo = ItemNo;
}

int TPass::PieceWidth(int Start, int Length) const
{
    if (Length <= 0)
        return 0;
    const int end = S.Extents[Start + Length - 1];
    return end - (Start > 0 ? S.Extents[Start - 1] : 0);
}

int TPass::FitCount(const TCustomDVItemInfo& Item, int Start, int Count, int Room) const
{
    const bool unicode = Item.ItemOptions.Contains(dvioUnicode);
    const auto isSoftHyphen = [&](int i) { return unicode && i >= 0 && i < S.Raw.size() && S.Raw[i] == QChar(0x00AD); };
    const auto width = [&](int k) {
        int w = PieceWidth(Start, k);
        if (k > 0 && isSoftHyphen(Start + k - 1) && S.Text[Start + k - 1] == QChar(0x200B))
            w += S.Font->HyphenWidth;
        return w;
    };
    if (!Wraps(Item) || PieceWidth(Start, Count) <= Room)
        return Count;
    int lo = 0;
    if (S.Printing) {
        // Extents only grow: the first count that does not fit, less one.
        const int base = Start > 0 ? S.Extents[Start - 1] : 0;
        const auto first = std::upper_bound(S.Extents.begin() + Start, S.Extents.begin() + Start + Count, base + Room);
        lo = int(first - (S.Extents.begin() + Start));
        if (lo > 0 && width(lo) > Room)
            --lo;
    } else {
        int wlo = 0;
        int hi = Count;
        int whi = PieceWidth(Start, Count);
        while (lo + 1 < hi) {
            if (whi == wlo)
                ++whi;
            // 64 bits: the width and the count multiplied overflow 32 on long items.
            long long mid = lo + (long long)(Room - wlo) * (hi - lo) / (whi - wlo);
            mid = std::clamp<long long>(mid, lo + 1, hi - 1);
            const int w = width(int(mid));
            if (w == Room) {
                lo = int(mid);
                break;
            }
            if (w < Room) {
                lo = int(mid);
                wlo = w;
            } else {
                hi = int(mid);
                whi = w;
            }
        }
    }
    if (lo > 0 && lo < Count && isSoftHyphen(Start + lo))
        --lo;
    // Never between the two units of a surrogate pair.
    if (lo > 0 && lo < Count && S.Text[Start + lo - 1].isHighSurrogate() && S.Text[Start + lo].isLowSurrogate()) {
        if (width(lo + 1) <= Room)
            ++lo;
        else
            --lo;
    }
    return lo;
}

bool TPass::IsListParagraph(int ItemNo, const TDVListLevel*& Level) const
{
    Level = nullptr;
    const int first = D.GetFirstParaItem(ItemNo);
    if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(D.GetItem(first))) {
        Level = marker->GetLevelInfo(S.Style);
        return Level != nullptr;
    }
    if (first == 0 && D.State.Contains(dvstFirstParaAborted)) {
        int listNo = -1, level = -1;
        bool continued = false;
        D.GetFirstParaListLevel(listNo, level, continued);
        if (listNo >= 0 && listNo < S.Style->ListStyles().Count() && level >= 0) {
            const TDVListInfo& list = S.Style->ListStyles()[listNo];
            if (list.Levels.Count() > 0) {
                Level = &list.Levels[std::min(level, list.Levels.Count() - 1)];
                return true;
            }
        }
    }
    return false;
}

void TPass::ApplyTrailingSpaceRule()
{
    if (S.Count == 0 || S.SpaceConsumed)
        return;
    TDVDrawLineInfo* last = F.DrawItems[S.Count - 1];
    const TCustomDVItemInfo* item = D.GetItem(last->ItemNo);
    if (item->StyleNo < 0 || last->Length == 0 || last->FromNewLine)
        return;
    if (last->Offs == 1 && PrevIsMarker(last->ItemNo))
        return;
    const TDVRawByteString& raw = D.GetItemTextR(last->ItemNo);
    if (!DVUIsSpace(raw, last->Offs + last->Length - 1, item->ItemOptions))
        return;
    const bool sameItemBefore = S.Count >= 2 && F.DrawItems[S.Count - 2]->ItemNo == last->ItemNo;
    if (last->Length == 1 && sameItemBefore) {
        if (!F.Jumps.empty() && F.Jumps.back()->DrawItemNo == S.Count - 1)
            F.Jumps.pop_back();
        F.DrawItems.Delete(S.Count - 1);
        --S.Count;
    } else {
        --last->Length;
        const TDVRawByteString piece = DVUCopy(raw, last->Offs, last->Length, item->ItemOptions);
        const QString text = item->ItemOptions.Contains(dvioUnicode)
            ? DVURawToWide(piece)
            : DVUItemTextToWide(piece, false, D.GetItemCodePage(last->ItemNo));
        // Measured in the piece's style; the item being placed goes on in its own.
        const int placingStyleNo = S.LastStyleNo;
        last->Width = DVUGetTextExtentW(*S.Cache->GetItems(D.GetActualStyle(*item)).Canvas, text).width();
        if (placingStyleNo >= 0)
            S.Font = &S.Cache->GetItems(placingStyleNo);
    }
    S.SpaceConsumed = true;
}

void TPass::NewLine(int ItemNo, bool TrailingSpaceRule)
{
    TCustomDVItemInfo& item = *D.GetItem(ItemNo);
    if (TrailingSpaceRule)
        ApplyTrailingSpaceRule();
    // A soft hyphen at a wrapped line's end is drawn: its width joins the line.
    if (!S.NewPara && S.Count > 0) {
        TDVDrawLineInfo* last = F.DrawItems[S.Count - 1];
        const TCustomDVItemInfo* lastItem = D.GetItem(last->ItemNo);
        if (lastItem->StyleNo >= 0 && lastItem->ItemOptions.Contains(dvioUnicode) && last->Length > 0
            && !(D.GetOptions().Contains(dvoShowSpecialCharacters) && ShownSpecialCharacters.Contains(dvscSoftHyphen))) {
            const QString text = DVURawToWide(D.GetItemTextR(last->ItemNo));
            const int end = last->Offs + last->Length - 2;
            if (end >= 0 && end < text.size() && text[end] == QChar(0x00AD))
                last->Width += S.Cache->GetItems(D.GetActualStyle(*lastItem)).HyphenWidth;
        }
    }
    SettlePendingTab();
    if (S.SkipFinish) {
        S.SkipFinish = false;
        S.ExtraSpace = 0;
    } else {
        S.ExtraSpace = TDVLineFinisher::FinishLine(D, *S.sad, S.LineStartX + S.AvailWidth, *S.Canvas, S.HasAbsAligned,
            S.NewPara, S.LHDescent, S.LHAscent, S.Baseline, S.Count);
    }
    const TParaInfo& para = Para(item.ParaNo);
    const bool fullWidth = item.GetBoolValue(dvbpFullWidth);
    const bool firstLine = S.NewPara && !item.BR() && !fullWidth
        && !(D.State.Contains(dvstFirstParaAborted) && D.GetFirstParaItem(ItemNo) == 0);
    int left = DX(para.LeftIndent) + (firstLine ? DX(para.FirstIndent) : 0);
    int right = DX(para.RightIndent);
    S.WrappedIndent = DX(para.LeftIndent);
    const TDVListLevel* level = nullptr;
    if (IsListParagraph(ItemNo, level)) {
        const int levelIndent = IsMarker(&item) ? DX(level->MarkerIndent) : DX(level->LeftIndent);
        S.WrappedIndent = DX(level->LeftIndent);
        if (D.GetParaBiDiMode(item.ParaNo) == dvbdRightToLeft) {
            left = DX(para.LeftIndent);
            right = levelIndent;
        } else {
            left = levelIndent;
            right = DX(para.RightIndent);
        }
    }
    if (S.NewPara && !item.BR()) {
        int gap = para.LaidSpaceBefore(*S.sad);
        if (ItemNo > 0)
            gap = AddY(gap, Para(D.GetItem(ItemNo - 1)->ParaNo).LaidSpaceAfter(*S.sad));
        S.Descent = AddY(S.Descent, gap);
    }
    const int width = Wraps(item) ? F.TextWidth : F.DocumentWidth;
    BoundIndents(ItemNo, left, right);
    if (firstLine && !level && D.GetParaBiDiMode(item.ParaNo) == dvbdRightToLeft) {
        // Its indents as it stands once moved, bounded on its right; the paragraph's content is
        // measured first on paper.
        if (OnPaper())
            ParagraphNeed(ItemNo);
        D.RightToLeftFirstLine(ItemNo, *S.sad, para, left, right);
    }
    int wrappedRight = right;
    BoundIndents(ItemNo, S.WrappedIndent, wrappedRight);
    S.RightIndent = right;
    S.AvailWidth = width - right - left;
    // Before any whole pass nothing is known of the narrowest lines.
    if (!Wraps(item))
        S.NarrowestRoom = INT_MAX;
    else if (F.NarrowestTextWidth < 0)
        S.NarrowestRoom = -1;
    else
        S.NarrowestRoom = S.AvailWidth - std::max(0, F.TextWidth - F.NarrowestTextWidth);
    S.LineStartX = S.sad->LeftMargin + left;
    S.CharsOnLine = 0;
    S.HasAbsAligned = false;
    S.CurX = 0;
    S.FreshLine = true;
    S.LineClosed = false;
    if (para.LineSpacingType == dvlsLineHeightAtLeast || para.LineSpacingType == dvlsLineHeightExact) {
        // On paper a line is no taller than the page.
        const int h = std::max(4, DVWithinPageHeight(DY(para.LineSpacing), *S.sad));
        S.LHAscent = int(std::nearbyint(h * 0.8));
        S.LHDescent = h - S.LHAscent;
    }
}

void TPass::RaiseAscent(int A, const TParaInfo& Para)
{
    if (A <= S.Ascent || Para.LineSpacingType == dvlsLineHeightExact)
        return;
    const int delta = A - S.Ascent;
    for (int i = S.Count - 1; i >= 0; --i) {
        TDVDrawLineInfo* dli = F.DrawItems[i];
        dli->Top += delta;
        if (dli->FromNewLine)
            break;
    }
    S.Baseline = AddY(S.Baseline, delta);
    S.Ascent = A;
}

void TPass::PlaceVertically(TDVDrawLineInfo& dli, int A, int Desc, const TParaInfo& Para, bool OnNewLine)
{
    const bool exact = Para.LineSpacingType == dvlsLineHeightExact;
    const bool atLeast = Para.LineSpacingType == dvlsLineHeightAtLeast;
    if (OnNewLine) {
        dli.FromNewLine = true;
        S.Baseline = AddY(S.Baseline, S.ExtraSpace);
        S.ExtraSpace = 0;
        dli.Top = AddY(S.Baseline, S.Descent);
        S.Ascent = A;
        if (exact || (atLeast && A < S.LHAscent)) {
            S.Ascent = S.LHAscent;
            dli.Top = AddY(dli.Top, S.LHAscent - A);
        }
        S.Baseline = AddY(S.Baseline, S.Descent + S.Ascent);
        S.Descent = Desc;
    } else {
        RaiseAscent(A, Para);
        dli.Top = AddY(S.Baseline, -A);
        dli.FromNewLine = false;
        S.Descent = std::max(S.Descent, Desc);
    }
    if (exact || (atLeast && S.Descent < S.LHDescent))
        S.Descent = S.LHDescent;
}

// A draw item keeps its place at any width the document's lines can take when it starts a line only
// where its paragraph or a line break starts one, fits into the room of the narrowest line, is text,
// a list marker or a label (which measure themselves alone) and lies in a paragraph aligned to its
// left edge from left to right.
bool TPass::FollowsWidth(const TDVDrawLineInfo& dli, const TCustomDVItemInfo& Item, bool FirstPiece, int Need) const
{
    if (Need < 0 || Need > S.NarrowestRoom || (dli.FromNewLine && !(FirstPiece && !Item.SameAsPrev())))
        return true;
    if (Item.StyleNo < 0 && Item.StyleNo != dvsListMarker && !dynamic_cast<const TDVLabelItemInfo*>(&Item))
        return true;
    const TDVAlignment alignment = Para(Item.ParaNo).Alignment;
    return (alignment != dvaLeft && alignment != dvaJustify) || D.GetParaBiDiMode(Item.ParaNo) == dvbdRightToLeft;
}

void TPass::InsertDrawItem(std::unique_ptr<TDVDrawLineInfo> dli, TCustomDVItemInfo& Item, bool FirstPiece, int Need)
{
    dli->FollowsWidth = FollowsWidth(*dli, Item, FirstPiece, Need);
    dli->SetsWidth = std::exchange(S.SetsWidth, 0);
    if (FirstPiece && !D.ItemsAreShared())
        Item.DrawItemNo = S.Count;
    F.DrawItems.Insert(S.Count, std::move(dli));
    ++S.Count;
    S.FreshLine = false;
}

void TPass::AddJump(int DrawItemNo, const TDVDrawLineInfo& dli, int id, int Cursor)
{
    auto jump = std::make_unique<TDVJumpInfo>();
    jump->DVData = &D;
    jump->l = dli.Left;
    jump->t = dli.Top;
    jump->w = dli.Width;
    jump->h = dli.Height;
    jump->id = id;
    jump->DrawItemNo = DrawItemNo;
    jump->Cursor = Cursor;
    F.Jumps.push_back(std::move(jump));
}

void TPass::FormatItemPart(int ItemNo, TCustomDVItemInfo& Item, int StartOffset, int CharCount)
{
    const bool continues = Item.SameAsPrev();
    if (!continues && StartOffset == 0) {
        S.NewPara = true;
        S.SpaceConsumed = false;
    }
    const int styleNo = D.GetActualStyle(Item);
    const TFontInfo& fontInfo = S.Style->TextStyles()[styleNo];
    SelectFont(styleNo);
    const TParaInfo& para = Para(Item.ParaNo);
    const int A = S.Font->TextMetric.Ascent + S.Font->VerticalOffset;
    const int Desc = S.Font->TextMetric.Descent - S.Font->VerticalOffset;
    const bool jump = S.UseJumps && fontInfo.Jump;
    bool needNewLine = (!continues && StartOffset == 0) || S.LineClosed;

    if (CharCount == 0) {
        if (needNewLine)
            NewLine(ItemNo, false);
        const bool onNewLine = S.FreshLine || needNewLine;
        auto dli = D.CreateStandardDrawLineInfoFor(Item);
        dli->ItemNo = ItemNo;
        dli->Offs = StartOffset + 1;
        dli->Length = 0;
        dli->Width = 0;
        dli->Height = S.Font->EmptyLineHeight;
        dli->Left = S.LineStartX + S.CurX;
        PlaceVertically(*dli, A, Desc, para, onNewLine);
        InsertDrawItem(std::move(dli), Item, StartOffset == 0, S.CurX);
        if (jump && StartOffset == 0)
            Item.JumpID = -3;
        S.NewPara = false;
        return;
    }

    MeasureItem(ItemNo, Item);
    const bool unicode = Item.ItemOptions.Contains(dvioUnicode);
    const bool wraps = Wraps(Item);
    bool atItemStart = StartOffset == 0;
    // The item's first draw item is its first piece placed, wherever a break leaves it (a leading
    // space trimmed, the draw item before it deleted by the trailing-space rule).
    bool firstPiece = StartOffset == 0;
    int pos = StartOffset;
    int remaining = std::min(CharCount, int(S.Text.size()) - StartOffset);
    while (remaining > 0) {
        if (needNewLine) {
            NewLine(ItemNo, !S.NewPara);
            if (S.Trim && !S.SpaceConsumed && !S.NewPara && remaining > 1 && IsSpaceChar(S.Text[pos])) {
                ++pos;
                --remaining;
            }
            S.SpaceConsumed = false;
            needNewLine = false;
        }
        const bool onNewLine = S.FreshLine;
        // A line holding no characters yet (at most empty items) is fresh: a word is cut there.
        const bool fresh = S.CharsOnLine == 0;
        const int room = std::max(0, S.AvailWidth - S.CurX);
        int limit = remaining;
        if (S.MaxLength > 0 && wraps)
            limit = std::clamp(S.MaxLength - S.CharsOnLine, 0, remaining);
        int fit = limit == 0 ? 0 : FitCount(Item, pos, limit, room);
        if (fit == 0) {
            if (fresh) {
                // One whole character, within the units that remain.
                fit = unicode && remaining >= 2 && S.Text[pos].isHighSurrogate() && S.Text[pos + 1].isLowSurrogate()
                    ? 2
                    : 1;
            } else if (atItemStart && PrevIsMarker(ItemNo)) {
                fit = 1;
            } else {
                S.NewPara = false;
                needNewLine = true;
                continue;
            }
        }
        int piece = fit;
        bool consumed = false;
        if (fit < remaining) {
            int brk = -1;
            if (unicode) {
                // The stored text: a non-breaking hyphen shown as a hyphen still joins its word.
                brk = DVUFindLineBreakIndex(QStringView(S.Raw).mid(pos, remaining), fit, fit + 1 == remaining);
            } else {
                const int last = fit + 1 == remaining ? fit : fit + 1;
                for (int i = last - 1; i >= 0; --i)
                    if (IsSpaceChar(S.Text[pos + i])) {
                        brk = i;
                        break;
                    }
            }
            if (S.Trim && brk < 0) {
                const bool lastOfLine = ItemNo + 1 >= D.ItemCount() || !D.GetItem(ItemNo + 1)->SameAsPrev();
                if (!(fit + 1 == remaining && lastOfLine) && IsSpaceChar(S.Text[pos + fit])) {
                    brk = fit;
                    ++fit;
                }
            }
            if (brk >= 0) {
                if (S.Trim && IsSpaceChar(S.Text[pos + brk]) && brk > 0) {
                    piece = brk;
                    consumed = true;
                } else {
                    piece = brk + 1;
                }
            } else if (!fresh && !(atItemStart && PrevIsMarker(ItemNo))) {
                S.NewPara = false;
                needNewLine = true;
                continue;
            } else {
                piece = fit;
            }
        }
        auto dli = D.CreateStandardDrawLineInfoFor(Item);
        dli->ItemNo = ItemNo;
        dli->Offs = pos + 1;
        dli->Length = piece;
        dli->Width = PieceWidth(pos, piece);
        dli->Height = S.Font->TextMetric.Height;
        dli->Left = S.LineStartX + S.CurX;
        PlaceVertically(*dli, A, Desc, para, onNewLine);
        const int width = dli->Width;
        S.CharsOnLine += piece;
        const int drawItemNo = S.Count;
        const TDVDrawLineInfo& placed = *dli;
        if (jump)
            AddJump(drawItemNo, placed, StartOffset > 0 ? F.nJmps - 1 : F.nJmps, fontInfo.JumpCursor);
        InsertDrawItem(std::move(dli), Item, firstPiece, S.CurX + width);
        firstPiece = false;
        pos += piece;
        remaining -= piece;
        if (consumed) {
            ++pos;
            --remaining;
            S.SpaceConsumed = true;
        }
        S.CurX += width;
        needNewLine = true;
        S.NewPara = false;
        atItemStart = false;
    }
    if (jump && StartOffset == 0) {
        Item.JumpID = F.nJmps;
        ++F.nJmps;
    }
}

void TPass::FormatJustifiedTextItem(int ItemNo, TCustomDVItemInfo& Item)
{
    const int length = DVULength(D.GetItemTextR(ItemNo), Item.ItemOptions);
    if (length == 0) {
        FormatItemPart(ItemNo, Item, 0, 0);
        return;
    }
    SelectFont(D.GetActualStyle(Item));
    MeasureItem(ItemNo, Item);
    const QString text = S.Text;
    int start = 0;
    while (start < length) {
        int end = start;
        if (IsSpaceChar(text[end]))
            ++end;
        while (end < length && !IsSpaceChar(text[end]))
            ++end;
        FormatItemPart(ItemNo, Item, start, end - start);
        // Placing may measure another item (a deleted trailing space): measure this one again.
        SelectFont(D.GetActualStyle(Item));
        MeasureItem(ItemNo, Item);
        start = end;
    }
}

void TPass::SettlePendingTab()
{
    if (S.PendingTab < 0)
        return;
    TDVDrawLineInfo* tab = F.DrawItems[S.PendingTab];
    TDVDrawLineInfo* last = F.DrawItems[S.Count - 1];
    const int textEnd = last->Left + last->Width;
    const int stop = std::min(S.PendingTabPos, S.LineStartX + S.AvailWidth);
    int shift = S.PendingTabAlign == dvtaRight ? stop - textEnd
                                               : ((stop - tab->Left - tab->Width) + stop - textEnd) / 2;
    shift = std::max(0, shift);
    tab->Width += shift;
    for (int i = S.PendingTab + 1; i < S.Count; ++i)
        F.DrawItems[i]->Left += shift;
    S.CurX += shift;
    S.PendingTab = -1;
}

void TPass::FormatInline(int ItemNo, TDVRectItemInfo& Item)
{
    const bool continues = Item.SameAsPrev();
    if (!continues) {
        S.NewPara = true;
        S.SpaceConsumed = false;
    }
    const TParaInfo& para = Para(Item.ParaNo);
    // A printed item may need a draw item of its own (cut over pages, numbered on its page).
    std::unique_ptr<TDVDrawLineInfo> dli;
    if (D.GetFlags().Contains(dvflAllowCustomDrawItems))
        dli = Item.CreatePrintingDrawItem(&D, *S.sad);
    if (!dli)
        dli = D.CreateStandardDrawLineInfoFor(Item);
    dli->ItemNo = ItemNo;
    int hShift = 0;
    int desc = 0;
    int indent = DX(para.LeftIndent) + DX(para.FirstIndent), rightIndent = DX(para.RightIndent);
    BoundIndents(ItemNo, indent, rightIndent);
    int docWidth = F.TextWidth - indent - rightIndent;
    // On paper a list marker leaves the paragraph's widest word room on its line (the text after
    // it begins there): a picture of it wider than the rest is laid out smaller.
    const auto* marker = OnPaper() ? dynamic_cast<const TDVMarkerItemInfo*>(&Item) : nullptr;
    if (marker) {
        const int need = ParagraphNeed(ItemNo);
        docWidth = F.TextWidth - (need - marker->MarkerWidth(NeedCanvas(), &D, S.sad));
    }
    Item.OnDocWidthChange(docWidth, dli.get(), S.Printing, *S.Canvas, &D, S.sad, hShift, desc, S.NoCaching,
        S.Reformatting);
    // Items may draw with the measuring canvas: its font is unknown now.
    S.LastStyleNo = -1;
    S.Font = nullptr;
    S.MeasuredItemNo = -1;
    int width, height;
    if (Item.GetBoolValueEx(dvbpActualPrintSize, S.Style)) {
        width = DVClampLength(dli->Width);
        height = DVClampLength(dli->Height);
    } else {
        width = DX(Item.Width());
        height = DY(Item.Height());
        desc = DY(desc);
    }
    hShift = DVClampLength(hShift);
    const bool isTab = Item.StyleNo == dvsTab;
    TDVNextTab tabStop;
    if (isTab) {
        SettlePendingTab();
        tabStop = S.Style->GetNextTab(Item.ParaNo, S.LineStartX + S.CurX, S.RightIndent, S.WrappedIndent,
            D.GetParaBiDiMode(Item.ParaNo), *S.sad);
        width = tabStop.Position - (S.LineStartX + S.CurX);
        if (S.CurX + width <= S.AvailWidth) {
            if (tabStop.Align == dvtaRight)
                width = 0;
            else if (tabStop.Align == dvtaCenter)
                width = std::max(0, (tabStop.Position - (S.LineStartX + S.CurX))
                        - (S.LineStartX + S.AvailWidth - tabStop.Position));
        }
    }
    int shiftY;
    if (Item.AssociatedTextStyleNo() < 0)
        shiftY = Item.VShiftAbs ? DY(Item.VShift) : MulDiv(height, DVClampLength(Item.VShift), 100);
    else
        shiftY = S.Cache->GetItems(D.GetActualStyle2(Item.AssociatedTextStyleNo(), Item.ParaNo)).VerticalOffset;
    shiftY = DVClampLength(shiftY);
    // On paper an item's line stays within a page: no page would show a line taller.
    if (OnPaper()) {
        const int room = std::max(0, S.sad->PageHeight - std::max(0, height));
        shiftY = std::clamp(shiftY, -room, room);
    }
    const bool absAligned = Item.VAlign == dvvaAbsTop || Item.VAlign == dvvaAbsBottom || Item.VAlign == dvvaAbsMiddle;
    int above = Item.VAlign == dvvaBaseline ? height - desc : Item.VAlign == dvvaMiddle ? height / 2 : 0;
    const bool maxLengthReached = S.MaxLength > 0 && Wraps(Item) && S.CharsOnLine >= S.MaxLength;
    // An item printed over several pages takes a line of its own: the text beside it would stand
    // on none of its pages.
    const bool multiPage = dynamic_cast<const TDVMultiDrawItemInfo*>(dli.get()) != nullptr;
    const bool stays = continues && !multiPage && !S.FreshLine && !S.LineClosed
        && ((S.CurX + width <= S.AvailWidth && !maxLengthReached) || !Wraps(Item) || PrevIsMarker(ItemNo));
    if (stays) {
        if (absAligned)
            S.HasAbsAligned = true;
        else
            RaiseAscent(above + shiftY, para);
        dli->Top = AddY(S.Baseline, -(absAligned ? 0 : above + shiftY));
        if (!absAligned)
            S.Descent = std::max(S.Descent, height - above - shiftY);
        dli->FromNewLine = false;
        ++S.CharsOnLine;
    } else {
        if (continues)
            S.NewPara = false;
        if (!S.FreshLine)
            NewLine(ItemNo, continues);
        dli->FromNewLine = true;
        S.CurX = 0;
        S.Baseline = AddY(S.Baseline, S.ExtraSpace);
        S.ExtraSpace = 0;
        dli->Top = AddY(S.Baseline, S.Descent);
        S.Ascent = absAligned ? 0 : above + shiftY;
        if (absAligned)
            S.HasAbsAligned = true;
        const bool exact = para.LineSpacingType == dvlsLineHeightExact;
        if (exact || (para.LineSpacingType == dvlsLineHeightAtLeast && S.Ascent < S.LHAscent)) {
            dli->Top = AddY(dli->Top, S.LHAscent - S.Ascent);
            S.Ascent = S.LHAscent;
        }
        S.Baseline = AddY(S.Baseline, S.Descent + S.Ascent);
        // The item's own part below the baseline, not what a raised minimum ascent leaves of it.
        S.Descent = absAligned ? 0 : height - above - shiftY;
        ++S.CharsOnLine;
        if (isTab) {
            tabStop = S.Style->GetNextTab(Item.ParaNo, S.LineStartX, S.RightIndent, S.WrappedIndent,
                D.GetParaBiDiMode(Item.ParaNo), *S.sad);
        }
    }
    if (para.LineSpacingType == dvlsLineHeightExact
        || (para.LineSpacingType == dvlsLineHeightAtLeast && S.Descent < S.LHDescent))
        S.Descent = S.LHDescent;
    // On paper a list marker's gap to its text leaves the paragraph's widest word room on the line
    // (the marker itself keeps its width): the text after it would leave the page. A marker drawn
    // at the end of its width keeps it there.
    if (marker) {
        const int room = S.AvailWidth - S.CurX - hShift - ParagraphNeed(ItemNo);
        const int own = marker->MarkerWidth(NeedCanvas(), &D, S.sad, docWidth);
        const int laid = std::max(std::min(width, room), std::min(width, own));
        dli->SetSpaceBefore(std::max(0, dli->GetSpaceBefore() - (width - laid)));
        width = laid;
    }
    dli->Left = S.LineStartX + S.CurX + hShift;
    if (isTab) {
        tabStop = S.Style->GetNextTab(Item.ParaNo, dli->Left, S.RightIndent, S.WrappedIndent,
            D.GetParaBiDiMode(Item.ParaNo), *S.sad);
        width = tabStop.Position - dli->Left;
        if (tabStop.Align == dvtaRight)
            width = 0;
        else if (tabStop.Align == dvtaCenter)
            width = std::max(0, (tabStop.Position - dli->Left) - (S.LineStartX + S.AvailWidth - tabStop.Position));
        if (tabStop.Align != dvtaLeft) {
            S.PendingTab = S.Count;
            S.PendingTabAlign = tabStop.Align;
            S.PendingTabPos = tabStop.Position;
        }
    }
    dli->Width = width;
    dli->Height = height;
    dli->Offs = 0;
    dli->Length = 0;
    S.CurX += width + hShift;
    const int drawItemNo = S.Count;
    const int left = dli->Left;
    const int top = dli->Top;
    const TDVDrawLineInfo& placed = *dli;
    const bool hyper = Item.GetBoolValueEx(dvbpJump, S.Style);
    if (hyper && S.UseJumps)
        AddJump(drawItemNo, placed, F.nJmps, Item.GetHypertextCursor(*S.Style));
    // It had to fit before its shift, and ends after it.
    InsertDrawItem(std::move(dli), Item, true, S.CurX + std::max(0, -hShift));
    if (S.UseJumps) {
        int counter = F.nJmps;
        Item.BuildJumps(left, top, counter, F.Jumps);
        if (!hyper)
            F.nJmps = counter;
    }
    if (hyper && S.UseJumps) {
        Item.JumpID = F.nJmps;
        ++F.nJmps;
    }
    S.NewPara = false;
    // A space taken at a break before the item stands before it: the next break has a space of its
    // own to take.
    S.SpaceConsumed = false;
}

void TPass::FormatFullLine(int ItemNo, TCustomDVItemInfo& Item)
{
    SettlePendingTab();
    if (S.SkipFinish) {
        S.SkipFinish = false;
    } else if (S.Count > 0) {
        S.Baseline = AddY(S.Baseline,
            TDVLineFinisher::FinishLine(D, *S.sad, S.LineStartX + S.AvailWidth, *S.Canvas, S.HasAbsAligned, true,
                S.LHDescent, S.LHAscent, S.Baseline, S.Count));
    }
    S.Baseline = AddY(S.Baseline, S.ExtraSpace);
    S.ExtraSpace = 0;
    const TParaInfo& para = Para(Item.ParaNo);
    int gap = para.LaidSpaceBefore(*S.sad);
    if (ItemNo > 0)
        gap = AddY(gap, Para(D.GetItem(ItemNo - 1)->ParaNo).LaidSpaceAfter(*S.sad));
    S.Descent = AddY(S.Descent, gap);
    std::unique_ptr<TDVDrawLineInfo> dli;
    int height;
    if (Item.StyleNo == dvsBreak) {
        S.Descent = AddY(S.Descent, Para(0).LaidSpaceBefore(*S.sad));
        const int m = DVYToDevice(5, *S.sad);
        dli = D.CreateStandardDrawLineInfoFor(Item);
        dli->SetData(S.sad->LeftMargin, AddY(S.Baseline, S.Descent), ItemNo, true);
        dli->SetSize(F.TextWidth, 2 * m + 1);
        S.Baseline = AddY(S.Baseline, S.Descent + m + 1);
        S.Descent = m;
        S.Ascent = m;
    } else {
        int leftIndent = DX(para.LeftIndent), rightIndent = DX(para.RightIndent);
        BoundIndents(ItemNo, leftIndent, rightIndent);
        const int avail = F.TextWidth - leftIndent - rightIndent;
        int x = leftIndent + S.sad->LeftMargin;
        if (D.GetFlags().Contains(dvflAllowCustomDrawItems))
            dli = Item.CreatePrintingDrawItem(&D, *S.sad);
        // A printing draw item of its own holds the item's size as laid out for the device (a
        // table's printed layout), which the item's screen size need not match.
        const bool printedSize = dli != nullptr;
        if (!dli)
            dli = D.CreateStandardDrawLineInfoFor(Item);
        int hShift = 0, desc = 0;
        Item.OnDocWidthChange(avail, dli.get(), S.Printing, *S.Canvas, &D, S.sad, hShift, desc, S.NoCaching,
            S.Reformatting);
        S.LastStyleNo = -1;
        S.Font = nullptr;
        S.MeasuredItemNo = -1;
        const auto* nonText = dynamic_cast<const TDVNonTextItemInfo*>(&Item);
        const int width = printedSize ? LaidLength(dli->Width, 1, 1) : nonText ? FullLineWidth(nonText->Width()) : 0;
        height = printedSize ? LaidLength(dli->Height, 1, 1) : nonText ? FullLineHeight(nonText->Height()) : 0;
        if (para.Alignment == dvaRight)
            x += avail - width;
        else if (para.Alignment == dvaCenter)
            x = std::max(0, x + (avail - width) / 2);
        dli->SetData(x + DVClampLength(hShift), AddY(S.Baseline, S.Descent), ItemNo, true);
        dli->SetSize(width, height);
        S.Baseline = AddY(S.Baseline, S.Descent + height);
        S.Ascent = height;
        S.Descent = 0;
    }
    const int left = dli->Left;
    const int top = dli->Top;
    InsertDrawItem(std::move(dli), Item, true, -1);
    if (S.UseJumps) {
        int counter = F.nJmps;
        Item.BuildJumps(left, top, counter, F.Jumps);
        F.nJmps = counter;
    }
    // The next item starts a line of its own, after this one.
    S.NewPara = true;
    S.SkipFinish = true;
    S.FreshLine = false;
    S.LineClosed = true;
    S.AvailWidth = F.TextWidth;
    S.LineStartX = S.sad->LeftMargin;
    S.CurX = 0;
}

void TPass::PlaceItem(int ItemNo)
{
    DVCountLayoutWork(1);
    TCustomDVItemInfo& item = *D.GetItem(ItemNo);
    if (S.Setting) {
        while (S.NextSetting < S.Setting->size() && (*S.Setting)[S.NextSetting].first < ItemNo)
            ++S.NextSetting;
        if (S.NextSetting < S.Setting->size() && (*S.Setting)[S.NextSetting].first == ItemNo)
            S.SetsWidth = (*S.Setting)[S.NextSetting++].second;
    }
    if (!item.SameAsPrev() && !item.BR())
        S.ParaFirstItemNo = ItemNo;
    S.Cache->CurParaBiDiMode = D.GetParaBiDiMode(item.ParaNo);
    if (item.StyleNo < 0) {
        auto* rect = dynamic_cast<TDVRectItemInfo*>(&item);
        if (rect && !item.GetBoolValue(dvbpFullWidth))
            FormatInline(ItemNo, *rect);
        else
            FormatFullLine(ItemNo, item);
        return;
    }
    if (Para(item.ParaNo).Alignment == dvaJustify) {
        FormatJustifiedTextItem(ItemNo, item);
        return;
    }
    FormatItemPart(ItemNo, item, 0, DVULength(D.GetItemTextR(ItemNo), item.ItemOptions));
}

void TPass::FinishLastLine(bool ParaEnd)
{
    SettlePendingTab();
    if (S.SkipFinish || S.Count == 0) {
        S.ExtraSpace = 0;
        return;
    }
    S.ExtraSpace = TDVLineFinisher::FinishLine(D, *S.sad, S.LineStartX + S.AvailWidth, *S.Canvas, S.HasAbsAligned,
        ParaEnd, S.LHDescent, S.LHAscent, S.Baseline, S.Count);
}

} // namespace

void TCustomDVFormattedData::LaidIndents(int ItemNo, const TDVScreenAndDevice& sad, int& Left, int& Right) const
{
    const int leftMargin = DVClampLength(DVXToDevice(DVClampLength(GetLeftMargin()), sad));
    const int rightMargin = DVClampLength(DVXToDevice(DVClampLength(GetRightMargin()), sad));
    Left = std::max(Left, -leftMargin - GetOuterLeftMargin());
    Right = std::max(Right, -rightMargin - GetOuterRightMargin());
    if (sad.PageWidth <= 0)
        return;
    const long long taken = (long long)std::max(0, Left) + std::max(0, Right);
    const auto need = F->PaperNeeds.find(GetFirstParaItem(ItemNo));
    if (taken <= 0 || need == F->PaperNeeds.end())
        return;
    const long long over = (long long)Left + Right - std::max(0, F->TextWidth - need->second);
    if (over <= 0)
        return;
    const long long cut = std::min(over, taken);
    const long long leftCut = cut * std::max(0, Left) / taken;
    Left -= int(leftCut);
    Right -= int(cut - leftCut);
}

int TCustomDVFormattedData::RightToLeftFirstLine(
    int ItemNo, const TDVScreenAndDevice& sad, const TParaInfo& Para, int& Left, int& Right) const
{
    const auto device = [&](int V) { return DVClampLength(DVXToDevice(DVClampLength(V), sad)); };
    int firstLeft = device(Para.LeftIndent), firstRight = device(Para.RightIndent) + device(Para.FirstIndent);
    LaidIndents(ItemNo, sad, firstLeft, firstRight);
    int othersLeft = device(Para.LeftIndent);
    Right = device(Para.RightIndent);
    LaidIndents(ItemNo, sad, othersLeft, Right);
    Left = firstLeft + firstRight - Right;
    return firstLeft - Left;
}

TDVLineBuilder::TDVLineBuilder(TCustomDVFormattedData& Data)
    : D(Data)
{
}

void TDVLineBuilder::Run(int FirstItemNo, TCanvas& Canvas, const TDVScreenAndDevice& sad, bool NoCaching,
    bool Reformatting, int StartBaseline, int& Baseline, int& Descent, int& ExtraSpace)
{
    if (FirstItemNo == 0)
        D.F->PaperNeeds.clear();
    RunRange(FirstItemNo, D.ItemCount() - 1, D.F->DrawItems.Count(), !D.State.Contains(dvstLastParaAborted), Canvas,
        sad, NoCaching, Reformatting, StartBaseline, Baseline, Descent, ExtraSpace);
}

void TDVLineBuilder::RunRange(int FirstItemNo, int LastItemNo, int StartCount, bool ParaEnd, TCanvas& Canvas,
    const TDVScreenAndDevice& sad, bool NoCaching, bool Reformatting, int StartBaseline, int& Baseline, int& Descent,
    int& ExtraSpace)
{
    TCustomDVFormattedData::TImpl& F = *D.F;
    TState S;
    S.Canvas = &Canvas;
    S.sad = &sad;
    S.Style = D.GetDVStyle();
    S.Baseline = StartBaseline;
    S.Count = StartCount;
    S.MaxLength = D.GetMaxLength();
    S.NoCaching = NoCaching;
    S.Reformatting = Reformatting;
    S.WordWrap = D.GetWordWrap();
    const TDVFlags flags = D.GetFlags();
    S.Trim = flags.Contains(dvflTrim);
    S.UseJumps = flags.Contains(dvflUseJumps);
    S.Printing = flags.Contains(dvflPrinting);
    S.AvailWidth = F.TextWidth;
    S.LineStartX = sad.LeftMargin;
    S.Setting = &F.WidthSettingSections;
    D.CreateFontInfoCache(&Canvas, &Canvas);
    S.Cache = D.GetFontInfoCache(&Canvas, &D);
    TPass pass(D, F, S);
    // The draw items of a paragraph are packed once the paragraph after it is laid out (a
    // paragraph's last line is finished only when the next one starts), so that a pass holds the
    // objects of two paragraphs at a time, not of the whole document.
    int unpacked = StartCount;
    int paraStart = StartCount;
    // A pass that adds its draw items at the end of the list makes room for all of them once,
    // guessed from the items placed so far, instead of growing the list again and again.
    const bool appending = StartCount == F.DrawItems.Count();
    bool roomMade = false;
    try {
        for (int i = FirstItemNo; i <= LastItemNo; ++i) {
            const TCustomDVItemInfo& item = *D.GetItem(i);
            if (i > FirstItemNo && !item.SameAsPrev() && !item.BR()) {
                F.DrawItems.Pack(unpacked, paraStart - 1);
                unpacked = paraStart;
                paraStart = S.Count;
            }
            if (appending && !roomMade && S.Count - StartCount >= RoomGuessDrawItems) {
                roomMade = true;
                // The draw items the items left will make at the rate so far, at most four each.
                const long long left = LastItemNo - i + 1;
                const long long guess
                    = std::min((S.Count - StartCount) * left / std::max(1, i - FirstItemNo), 4 * left);
                F.DrawItems.Reserve(int(std::min<long long>(S.Count + guess + guess / 16, INT_MAX)));
            }
            pass.PlaceItem(i);
        }
        pass.FinishLastLine(ParaEnd);
    } catch (...) {
        D.DestroyFontInfoCache(S.Cache);
        throw;
    }
    D.DestroyFontInfoCache(S.Cache);
    Baseline = S.Baseline;
    Descent = S.Descent;
    ExtraSpace = S.ExtraSpace;
}
