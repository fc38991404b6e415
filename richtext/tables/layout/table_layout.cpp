// Table layout: the minimum width, column widths for free, pixel and percent columns, spanned cells spread over their columns, row heights, and the boxes of the cells.
#include "platform/event_guard.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/table_item_impl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Builds a table's layout in content widths, meaning column widths without padding, borders or
// spacing. Widths first settles the table's target width, then starts each column at its minimum
// and hands out the room left in FFree to percent columns, pixel columns and free columns, in that
// order. FKind records which columns are settled, so each step must run after the one before it.
// Column starts follow, the cells are formatted at their new widths, and row heights and row
// starts come from the result. With Fmt.Rows set, the boxes go into the print data and the cells'
// own boxes stay untouched; otherwise they go into the cells.
enum TColumnKind { ckFree, ckPixel, ckPercent };

// Limits a value to half the int range, so the sum or difference of two clamped values still fits
// in an int.
int Clamp(long long Value)
{
    return int(std::clamp<long long>(Value, INT_MIN / 2, INT_MAX / 2));
}

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 5 / 2 gives 2 and 7 / 2 gives 4. Denominator must not be 0.
int RoundHalfEven(long long Numerator, long long Denominator)
{
    return int(std::nearbyint(double(Numerator) / double(Denominator)));
}

// A × B / C rounded half away from zero, in 64 bits (C above 0).
long long MulDivL(long long A, long long B, long long C)
{
    const long long p = A * B;
    // Doubling the magnitude and adding C before dividing by 2C rounds halves up: 5 × 1 / 2 gives
    // (10 + 2) / 4 = 3. The sign is put back afterwards, so -5 × 1 / 2 gives -3.
    const long long q = (p < 0 ? -p : p) * 2 + C;
    const long long r = q / (2 * C);
    return p < 0 ? -r : r;
}

// The layout of one table for one device: the lists being built and the spreading of cells that
// span columns.
class TDVTableLayout
{
public:
    TDVTableLayout(TDVTableItemInfo& Table, TCanvas* Canvas)
        : T(Table), I(Table.Impl()), R(Table.Rows()), FCanvas(Canvas), N(Table.ColCount()), M(Table.RowCount())
    {
    }

    int X(long long Value) const { return T.XLen(Clamp(Value)); }
    int Y(long long Value) const { return T.YLen(Clamp(Value)); }
    // Width taken by everything except padding and content: the gaps between columns, the table
    // border with its spacing on both sides, and two cell borders per column. With 3 columns,
    // spacing 2, border 1, border spacing 2 and cell border 1 this is 4 + 6 + 6 = 16 before XLen.
    int HorzExtra() const
    {
        return X((long long)(N - 1) * I.LaidCellHSpacing() + 2LL * (I.BorderWidth + I.LaidBorderHSpacing())
            + 2LL * N * I.CellBorderWidth);
    }

    int MinWidth(bool IncludeBestWidth);
    void Widths(int DocWidth, TDVTableItemFormattingInfo& Fmt, bool Reformatting, bool NoCaching);

private:
    // Spreads Need (content width) of the cell at Col spanning Span columns over W in minimum mode;
    // the total increase.
    long long SpreadMinimum(std::vector<int>& W, int Col, int Span, int Need) const;
    // The best mode: only columns of a kind up to Limit take part; Free is the room left.
    void SpreadBest(std::vector<int>& W, int Col, int Span, int Need, int Limit, bool AllFixed);
    long long SpreadMergedMinimums(std::vector<int>& W) const;
    void PercentColumns(std::vector<int>& W, int CellsWidth);
    void PixelColumns(std::vector<int>& W, bool AllFixed);
    void DistributeFree(std::vector<int>& W, int CellsWidth);
    void FitToWidth(std::vector<int>& W, int DocWidth, TDVTableItemFormattingInfo& Fmt) const;
    void ColStarts(TDVTableItemFormattingInfo& Fmt, bool NoCaching, bool Reformatting);
    void RowHeights(TDVTableItemFormattingInfo& Fmt);
    void RowStarts(TDVTableItemFormattingInfo& Fmt);
    // Returns null on screen, where Fmt.Rows is unset, as well as for a place without print data.
    // Callers therefore test Fmt.Rows too before they fall back to the cell itself.
    TDVTableCellPrintData* Printable(const TDVTableItemFormattingInfo& Fmt, int Row, int Col) const
    {
        if (!Fmt.Rows)
            return nullptr;
        // Print data lies row by row, N entries to a row, so with 4 columns the cell at row 2,
        // column 1 has index 9.
        const size_t index = size_t(Row) * size_t(N) + size_t(Col);
        return index < Fmt.Rows->size() ? (*Fmt.Rows)[index].get() : nullptr;
    }
    int PrintedContentHeight(const TDVTableItemFormattingInfo& Fmt, int Row, int Col, TDVTableCellData& Cell) const;

    TDVTableItemInfo& T;
    TDVTableItemInfo::TImpl& I;
    TDVTableRows& R;
    TCanvas* FCanvas;
    const int N;
    const int M;
    // One kind per column, set back to ckFree at the start of the width calculation. A column that
    // leaves ckFree never returns to it during that calculation.
    std::vector<TColumnKind> FKind;
    // Number of columns whose kind is no longer ckFree. Each change away from ckFree must raise
    // it, because DistributeFree divides by N - FKindCount.
    int FKindCount = 0;
    // Columns made ckPixel by their own width or by a merged cell's width. DistributeFree uses it
    // to choose which columns grow when no free one is left.
    int FFixedCount = 0;
    // Content width not yet given to a column. A step that reconsiders a column first puts the
    // column's present width back here, then subtracts the width it ends up with.
    long long FFree = 0;
};

// Raises the spanned columns in W until the cell fits, evening out the narrow ones and leaving
// wide ones alone. A Need of 0 changes nothing. Span must already be cut to the columns that
// exist.
long long TDVTableLayout::SpreadMinimum(std::vector<int>& W, int Col, int Span, int Need) const
{
    if (Need == 0)
        return 0;
    const int pad = X(2LL * I.CellHPadding);
    const long long need = (long long)Need + pad;
    const int gap = X(2LL * I.CellHPadding + I.LaidCellHSpacing() + 2LL * I.CellBorderWidth);
    long long increase = 0;
    // Each round measures the columns again and stops once the cell fits. The first 31 rounds
    // level the columns; the last one shares the width in proportion instead, so the loop always
    // ends.
    for (int attempt = 0; attempt <= 31; ++attempt) {
        // The start value cancels the spacing and borders of one column, because n columns have
        // only n - 1 gaps between them. The padding inside those gaps belongs to the merged cell
        // and counts as room.
        long long avail = X(-(long long)I.LaidCellHSpacing() - 2LL * I.CellBorderWidth);
        long long sum = 0;
        for (int k = Col; k < Col + Span; ++k) {
            avail += (long long)W[size_t(k)] + gap;
            const long long w = (long long)W[size_t(k)] + pad;
            // In the proportional round a column of zero padded width counts as 1; otherwise it
            // could get no share, and a span of such columns would have the sum 0 as divisor.
            sum += attempt >= 31 && w == 0 ? 1 : w;
        }
        if (avail >= need)
            break;
        long long target = sum + (need - avail);
        if (attempt <= 30) {
            int n = Span;
            std::vector<bool> kept(size_t(Span), false);
            // Columns already at the even share drop out and take their width off the target. For
            // widths 10 and 60, a target of 100 and no padding, the share is 50: the second column
            // is kept, and the first is then raised to the 40 that remain.
            for (int k = Col; k < Col + Span && n > 0 && target > 0; ++k) {
                const long long w = (long long)W[size_t(k)] + pad;
                if (w >= RoundHalfEven(target, n)) {
                    kept[size_t(k - Col)] = true;
                    --n;
                    target -= w;
                }
            }
            for (int k = Col; k < Col + Span && n > 0 && target > 0; ++k) {
                if (kept[size_t(k - Col)])
                    continue;
                const long long w = (long long)W[size_t(k)] + pad;
                const long long share = RoundHalfEven(target, n);
                if (w < share) {
                    W[size_t(k)] = Clamp(share - pad);
                    increase += share - w;
                    --n;
                    target -= share;
                }
            }
        } else {
            // Taking each share off target and each old width off sum carries the rounding error
            // along, so the last column receives exactly what is left.
            for (int k = Col; k < Col + Span && sum > 0; ++k) {
                const long long old = W[size_t(k)];
                long long w = old + pad;
                if (w == 0)
                    w = 1;
                const long long share = MulDivL(w, target, sum);
                W[size_t(k)] = Clamp(share - pad);
                increase += W[size_t(k)] - old;
                target -= share;
                sum -= w;
            }
        }
    }
    return increase;
}

// Widens columns under a merged cell towards its preferred width. Unlike SpreadMinimum it may stop
// short: unless all columns are fixed, it spends no more than the room in FFree apart from the
// units given to zero columns.
void TDVTableLayout::SpreadBest(std::vector<int>& W, int Col, int Span, int Need, int Limit, bool AllFixed)
{
    const int pad = X(2LL * I.CellHPadding);
    const long long need = (long long)Need + pad;
    const int gap = X(2LL * I.CellHPadding + I.LaidCellHSpacing() + 2LL * I.CellBorderWidth);
    std::vector<int> part;
    // The search stops at the first level that yields a column, so free columns grow if there are
    // any, then pixel columns, then percent ones. With Limit ckPixel, a span made only of percent
    // columns is left as it is.
    for (int level = 0; part.empty() && level <= Limit; ++level)
        for (int k = Col; k < Col + Span; ++k)
            if (int(FKind[size_t(k)]) <= level)
                part.push_back(k);
    long long avail = X(-(long long)I.LaidCellHSpacing() - 2LL * I.CellBorderWidth);
    for (int k = Col; k < Col + Span; ++k)
        avail += (long long)W[size_t(k)] + gap;
    long long sum = 0;
    int zeros = 0;
    for (int k : part) {
        const long long w = (long long)W[size_t(k)] + pad;
        if (w == 0)
            ++zeros;
        sum += w == 0 ? 1 : w;
    }
    if (avail >= need || part.empty())
        return;
    long long deficit = need - avail;
    if (!AllFixed) {
        deficit = std::min(deficit, FFree);
        // Columns of zero padded width were counted as 1 in sum, so they gain one unit beyond the
        // deficit, which is paid for here as well.
        FFree -= deficit + zeros;
    }
    long long target = sum + deficit;
    for (int k : part) {
        if (sum <= 0)
            break;
        long long w = (long long)W[size_t(k)] + pad;
        if (w == 0)
            w = 1;
        const long long share = MulDivL(w, target, sum);
        W[size_t(k)] = Clamp(share - pad);
        target -= share;
        sum -= w;
    }
}

// Goes through the merged cells row by row and left to right. Widths raised for one cell already
// count for the next, so the order affects the result. A span reaching past the last column is cut
// to N - c.
long long TDVTableLayout::SpreadMergedMinimums(std::vector<int>& W) const
{
    long long increase = 0;
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < N; ++c)
            if (TDVTableCellData* cell = R.Cell(r, c); cell && cell->ColSpan() > 1)
                increase += SpreadMinimum(
                    W, c, std::min(cell->ColSpan(), N - c), R.CellMinWidth(r, c, *cell, T.cursad(), FCanvas));
    return increase;
}

// Least width of the whole table, borders and padding included. With IncludeBestWidth the
// preferred widths of columns and cells count as well, but only if the table has no width of its
// own; a positive table width acts as a lower limit instead.
int TDVTableLayout::MinWidth(bool IncludeBestWidth)
{
    if (R.Empty())
        return X(2LL * (I.BorderWidth + I.LaidBorderHSpacing()));
    const bool ignore = I.Options.Contains(dvtoIgnoreContentWidth);
    const bool best = IncludeBestWidth && I.BestWidth == 0;
    std::vector<int> w(size_t(N), 0);
    long long total = 0;
    for (int c = 0; c < N; ++c) {
        w[size_t(c)] = ignore ? 0 : R.GetColMinWidth(c, T.cursad(), FCanvas);
        if (best)
            w[size_t(c)] = std::max(w[size_t(c)], X(R.GetColBestWidth(c)));
        total += w[size_t(c)];
    }
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < N; ++c) {
            TDVTableCellData* cell = R.Cell(r, c);
            if (!cell || cell->ColSpan() <= 1)
                continue;
            int need = ignore ? 0 : R.CellMinWidth(r, c, *cell, T.cursad(), FCanvas);
            if (best)
                need = std::max(need, X(cell->BestWidth()));
            total += SpreadMinimum(w, c, std::min(cell->ColSpan(), N - c), need);
        }
    long long result = (long long)X(2LL * N * I.CellHPadding) + HorzExtra() + total;
    if (IncludeBestWidth && result < X(I.BestWidth))
        result = X(I.BestWidth);
    return Clamp(result);
}

// Gives percent columns their width, scaled down together when FFree can't hold them all.
// CellsWidth includes padding, so the padding is taken off each wish.
void TDVTableLayout::PercentColumns(std::vector<int>& W, int CellsWidth)
{
    const int pad = X(2LL * I.CellHPadding);
    std::vector<long long> want(size_t(N), 0);
    long long wantSum = 0, held = 0;
    for (int c = 0; c < N; ++c) {
        want[size_t(c)] = std::max(0, R.GetColPercentWidth(c, CellsWidth) - pad);
        // Only columns that want more than they have compete. Their minimums go back into FFree to
        // be shared anew, while held remembers how much of it must stay reserved for them.
        if (want[size_t(c)] > W[size_t(c)]) {
            wantSum += want[size_t(c)];
            held += W[size_t(c)];
            FFree += W[size_t(c)];
        }
    }
    if (wantSum == 0)
        return;
    // If the wishes fit, the divisor becomes FFree itself and each column gets just its wish. If
    // not, they shrink: wishes 80 and 60 with FFree 70 give 80 × 70 / 140 = 40, then 60 × 30 / 60
    // = 30.
    wantSum = std::max(wantSum, FFree);
    for (int c = 0; c < N; ++c) {
        if (want[size_t(c)] <= 0)
            continue;
        if (FFree == 0 && held == 0)
            break;
        // The minimum already covers the percentage, so the column is only marked as settled and
        // takes nothing from FFree.
        if (want[size_t(c)] <= W[size_t(c)]) {
            if (FKind[size_t(c)] == ckFree)
                ++FKindCount;
            FKind[size_t(c)] = ckPercent;
            continue;
        }
        held -= W[size_t(c)];
        long long share = wantSum > 0 ? MulDivL(want[size_t(c)], FFree, wantSum) : 0;
        wantSum -= want[size_t(c)];
        if (share > 0) {
            if (FKind[size_t(c)] == ckFree)
                ++FKindCount;
            FKind[size_t(c)] = ckPercent;
        }
        // held now covers just the later competing columns, so this cap keeps their minimum widths
        // available.
        share = std::min(share, FFree - held);
        W[size_t(c)] = Clamp(std::max<long long>(W[size_t(c)], share));
        FFree -= W[size_t(c)];
    }
}

// Gives columns with a preferred width that width, or less when room is short. A column already as
// wide as it wants is only marked; one without a preferred width stays free for DistributeFree.
void TDVTableLayout::PixelColumns(std::vector<int>& W, bool AllFixed)
{
    // When all columns are fixed the table's width follows from them, so each takes its full width
    // without looking at FFree.
    if (AllFixed) {
        for (int c = 0; c < N; ++c) {
            if (FKind[size_t(c)] != ckFree)
                continue;
            const int px = X(R.GetColBestWidth(c));
            if (px > 0) {
                FKind[size_t(c)] = ckPixel;
                ++FKindCount;
                ++FFixedCount;
                W[size_t(c)] = std::max(W[size_t(c)], px);
            }
        }
        return;
    }
    if (FFree <= 0)
        return;
    std::vector<long long> want(size_t(N), 0);
    long long wantSum = 0;
    for (int c = 0; c < N; ++c) {
        if (FKind[size_t(c)] != ckFree)
            continue;
        const int px = X(R.GetColBestWidth(c));
        if (px <= 0)
            continue;
        FKind[size_t(c)] = ckPixel;
        ++FKindCount;
        ++FFixedCount;
        if (W[size_t(c)] < px) {
            want[size_t(c)] = px;
            wantSum += px;
            FFree += W[size_t(c)];
        }
    }
    // Never more than the columns ask for, so spare room stays in FFree. With wishes 100 and 50
    // and FFree 90, the shares are 60 and 30.
    long long take = std::min(FFree, wantSum);
    for (int c = 0; c < N && wantSum > 0; ++c) {
        if (want[size_t(c)] <= 0)
            continue;
        long long share = MulDivL(want[size_t(c)], take, wantSum);
        // A proportional share below the column's minimum is raised to that minimum.
        share = std::max<long long>(std::min(share, FFree), W[size_t(c)]);
        FFree -= share;
        W[size_t(c)] = Clamp(share);
        wantSum -= want[size_t(c)];
        take -= share;
    }
}

// Hands out what the percent and pixel steps left over, so that the columns fill the table's
// target width.
void TDVTableLayout::DistributeFree(std::vector<int>& W, int CellsWidth)
{
    if (FFree <= 0)
        return;
    if (std::find(FKind.begin(), FKind.end(), ckFree) != FKind.end()) {
        for (int c = 0; c < N && FFree > 0; ++c) {
            if (FKind[size_t(c)] != ckFree)
                continue;
            // Dividing by the free columns still to come spreads the remainder: 10 over three
            // columns gives 3, 3 and 4. The divisor is at least 1, since the current column is
            // itself still free.
            const long long share = FFree / (N - FKindCount);
            W[size_t(c)] = Clamp(W[size_t(c)] + share);
            FFree -= share;
            FKind[size_t(c)] = ckPixel;
            ++FKindCount;
        }
        return;
    }
    const int pad = X(2LL * I.CellHPadding);
    std::vector<long long> weight(size_t(N), 0);
    long long s = 0;
    // Without a free column, the settled ones must grow. Percent columns do so if no column was
    // fixed in pixels; otherwise the columns that aren't percent columns grow, weighted by
    // preferred width. Weights 100 and 50 split 30 into 20 and 10.
    if (FFixedCount == 0) {
        for (int c = 0; c < N; ++c)
            if (R.IsPercentColumn(c)) {
                weight[size_t(c)] = std::max(1, R.GetColPercentWidth(c, CellsWidth) - pad);
                s += weight[size_t(c)];
            }
    } else {
        for (int c = 0; c < N; ++c)
            if (!R.IsPercentColumn(c)) {
                const int best = R.GetColBestWidth(c);
                weight[size_t(c)] = best == 0 ? 1 : best;
                s += weight[size_t(c)];
            }
    }
    for (int c = 0; c < N && FFree >= 1 && s > 0; ++c) {
        if (weight[size_t(c)] <= 0)
            continue;
        long long add = MulDivL(FFree, weight[size_t(c)], s);
        add = std::min(add, FFree);
        W[size_t(c)] = Clamp(W[size_t(c)] + add);
        FFree -= add;
        s -= weight[size_t(c)];
    }
}

// Fills Fmt with a complete layout for DocWidth, or leaves it alone when the one it holds still
// applies. Fmt.Rows must be set beforehand for printing, because it decides where the boxes go.
void TDVTableLayout::Widths(int DocWidth, TDVTableItemFormattingInfo& Fmt, bool Reformatting, bool NoCaching)
{
    if (R.Empty()) {
        Fmt.QuickClear();
        Fmt.FWidth = X(2LL * (I.BorderWidth + I.LaidBorderHSpacing()));
        Fmt.FHeight = Y(2LL * (I.BorderWidth + I.LaidBorderVSpacing()));
        return;
    }
    const bool allFixed = I.BestWidth == 0 && T.AllColumnsFixed();
    // A positive table width is taken as it is, a negative one is a percentage of DocWidth (-50 at
    // 600 gives 300), and 0 lets content and document decide. Target 0 means that the columns
    // alone set the width.
    long long target;
    if (I.BestWidth > 0)
        target = X(I.BestWidth);
    else if (I.BestWidth < 0)
        target = (long long)DocWidth * -(long long)I.BestWidth / 100;
    else
        target = allFixed ? 0 : std::max(MinWidth(true), DocWidth);
    // The layout held stays while the target is the one it was made for: also when the content made
    // the table wider than the target, or when the columns decide (target 0).
    if (!NoCaching && Fmt.FWidth != 0 && (target == Fmt.FWidth || target == Fmt.Target))
        return;
    if (!T.cursad() && !Fmt.Rows) {
        // A new layout on screen measures the cells again and keeps their widths for the questions
        // asked until the table changes; around a cell editor whose content changed size only the
        // edited cell is measured again (the editor forgot its width), and widths measured since
        // the table last changed serve the layout that follows the change.
        const bool forLayout = R.TakeKeptForLayout();
        const bool kept = (I.State.Contains(dvtsInplaceIsReformatting) && R.KeepsMinWidths())
            || (forLayout && !NoCaching);
        if (!kept)
            R.KeepMinWidths(true);
        // This target depends on the cells' minimum widths, which may just have been measured
        // again, so it is worked out once more.
        if (I.BestWidth == 0 && !allFixed)
            target = std::max(MinWidth(true), DocWidth);
    }
    // Target keeps the width that was asked for, while FWidth may still change below. The early
    // return above compares against both.
    Fmt.Target = target;
    Fmt.FWidth = Clamp(target);
    // cellsWidth includes the cells' padding and is the base for percentages; contentWidth leaves
    // the padding out and is what FFree is counted in.
    const int cellsWidth = allFixed ? 0 : Clamp((long long)Fmt.FWidth - HorzExtra());
    const int contentWidth = allFixed ? 0 : Clamp((long long)cellsWidth - X(2LL * N * I.CellHPadding));
    Fmt.QuickClear();
    const bool ignore = I.Options.Contains(dvtoIgnoreContentWidth);
    std::vector<int> w(size_t(N), 0);
    long long minSum = 0;
    for (int c = 0; c < N; ++c) {
        w[size_t(c)] = ignore ? 0 : R.GetColMinWidth(c, T.cursad(), FCanvas);
        minSum += w[size_t(c)];
    }
    FKind.assign(size_t(N), ckFree);
    FKindCount = 0;
    FFixedCount = 0;
    FFree = 0;
    bool mergedSpread = false;
    bool atMinimum = false;
    if (!allFixed) {
        const int minT = MinWidth(false);
        // The content needs at least the whole target, so there is no room to share: the columns
        // stay at their minimums and the table takes the width those need.
        if (minT >= Fmt.FWidth) {
            if (!ignore)
                SpreadMergedMinimums(w);
            Fmt.FWidth = minT;
            atMinimum = true;
        }
    }
    if (!atMinimum) {
        if (!allFixed) {
            if (!ignore)
                minSum += SpreadMergedMinimums(w);
            mergedSpread = true;
            FFree = contentWidth - minSum;
            PercentColumns(w, cellsWidth);
            if (FFree > 0) {
                for (int r = 0; r < M; ++r)
                    for (int c = 0; c < N; ++c) {
                        TDVTableCellData* cell = R.Cell(r, c);
                        if (!cell || cell->ColSpan() <= 1 || cell->BestWidth() >= 0)
                            continue;
                        const int span = std::min(cell->ColSpan(), N - c);
                        const int need = MulDiv(-cell->BestWidth(), cellsWidth, 100) - X(2LL * I.CellHPadding);
                        SpreadBest(w, c, span, need, ckPercent, false);
                        // Free columns under a percent cell now count as settled, so that neither
                        // the pixel step nor the even distribution treats them as free.
                        for (int k = c; k < c + span; ++k)
                            if (FKind[size_t(k)] == ckFree) {
                                FKind[size_t(k)] = ckPercent;
                                ++FKindCount;
                            }
                    }
            }
        }
        PixelColumns(w, allFixed);
        if (allFixed || FFree > 0) {
            for (int r = 0; r < M; ++r)
                for (int c = 0; c < N; ++c) {
                    TDVTableCellData* cell = R.Cell(r, c);
                    if (!cell || cell->ColSpan() <= 1 || cell->BestWidth() <= 0)
                        continue;
                    const int span = std::min(cell->ColSpan(), N - c);
                    // The limit ckPixel keeps pixel cells from widening percent columns, whose
                    // widths were settled before.
                    SpreadBest(w, c, span, X(cell->BestWidth()), ckPixel, allFixed);
                    for (int k = c; k < c + span; ++k)
                        if (FKind[size_t(k)] == ckFree) {
                            FKind[size_t(k)] = ckPixel;
                            ++FKindCount;
                            ++FFixedCount;
                        }
                }
        }
        // With all columns fixed, the merged minimums come after the pixel widths, which may
        // already be wide enough for them. Otherwise they were spread earlier, because FFree
        // depends on them.
        if (!mergedSpread && !ignore)
            SpreadMergedMinimums(w);
        if (allFixed) {
            long long sum = 0;
            for (int v : w)
                sum += v;
            Fmt.FWidth = Clamp((long long)HorzExtra() + X(2LL * N * I.CellHPadding) + sum);
        } else {
            DistributeFree(w, cellsWidth);
        }
    }
    // A printed or exported table never passes the width it is given, whatever its content or
    // its own width asks for: its columns are scaled to that width, and a cell's content wraps
    // where it must instead of running off the page.
    if (Fmt.Rows && DocWidth > 0 && Fmt.FWidth > DocWidth)
        FitToWidth(w, DocWidth, Fmt);
    for (int v : w)
        Fmt.ColWidths.Add(v);
    // The order matters: ColStarts needs the column widths and formats the cells at them,
    // RowHeights reads the heights that result, and RowStarts adds those up.
    ColStarts(Fmt, NoCaching, Reformatting);
    RowHeights(Fmt);
    RowStarts(Fmt);
}

void TDVTableLayout::FitToWidth(std::vector<int>& W, int DocWidth, TDVTableItemFormattingInfo& Fmt) const
{
    // Borders, spacing and padding keep their widths. Where the room holds the least width of
    // every column (the content's longest word), the columns give up what they have above it, in
    // proportion; otherwise they share the room in proportion to their widths, at least a pixel
    // each.
    const long long fixed = (long long)HorzExtra() + X(2LL * N * I.CellHPadding);
    long long sum = 0;
    for (int v : W)
        sum += v;
    // Keeps one unit per column even if borders and padding alone fill the page, in which case the
    // table remains wider than DocWidth.
    const long long room = std::max<long long>((long long)DocWidth - fixed, N);
    if (sum <= room)
        return;
    std::vector<int> least(size_t(N), 0);
    if (!I.Options.Contains(dvtoIgnoreContentWidth)) {
        for (int c = 0; c < N; ++c)
            least[size_t(c)] = R.GetColMinWidth(c, T.cursad(), FCanvas);
        SpreadMergedMinimums(least);
    }
    long long leastSum = 0, above = 0;
    for (int c = 0; c < N; ++c) {
        leastSum += least[size_t(c)];
        above += std::max(0, W[size_t(c)] - least[size_t(c)]);
    }
    // Since the minimums fit, the columns have at least cut to give. For widths 100 and 200,
    // minimums 50 and 50 and room 240, cut is 60 and above is 200: the columns give up 15 and 45
    // and become 85 and 155.
    if (leastSum <= room && above > 0) {
        long long cut = sum - room;
        for (int c = 0; c < N; ++c) {
            const long long over = std::max(0, W[size_t(c)] - least[size_t(c)]);
            // The columns after the last one above its least width give up nothing.
            const long long share = above > 0 ? std::min(over, MulDivL(over, cut, above)) : 0;
            W[size_t(c)] = Clamp(W[size_t(c)] - share);
            cut -= share;
            above -= over;
        }
        Fmt.FWidth = Clamp(fixed + room);
        return;
    }
    long long left = room;
    for (int c = 0; c < N; ++c) {
        // Both totals shrink as the columns pass, so the widths add up to room: 100 and 200 in a
        // room of 150 become 50 and 100.
        const long long share = sum > 0 ? MulDivL(W[size_t(c)], left, sum) : left / (N - c);
        sum -= W[size_t(c)];
        left -= share;
        W[size_t(c)] = Clamp(share);
    }
    Fmt.FWidth = Clamp(fixed + room);
}

// Places the cells horizontally and formats their content at the new widths. A box starts inside
// the cell border and includes the padding.
void TDVTableLayout::ColStarts(TDVTableItemFormattingInfo& Fmt, bool NoCaching, bool Reformatting)
{
    // Padding, borders and spacing of all columns are converted to device units in one go and then
    // dealt out column by column, so rounding doesn't add up across the table: 10 units over 3
    // columns become 3, 3 and 4.
    const int extra = X((long long)N * (2LL * (I.CellHPadding + I.CellBorderWidth) + I.LaidCellHSpacing()));
    int rest = extra;
    long long x = X((long long)I.BorderWidth + I.LaidBorderHSpacing() + I.CellBorderWidth);
    const int h = X(I.CellHPadding);
    for (int c = 0; c < N; ++c) {
        Fmt.ColStarts.Add(Clamp(x));
        const int share = rest / (N - c);
        rest -= share;
        x += (long long)Fmt.ColWidths[c] + share;
    }
    // While a cell editor's content changes size, cells whose width stays keep their lines.
    const bool keepLines = I.State.Contains(dvtsInplaceIsReformatting) && !Fmt.Rows;
    std::vector<char> sameWidth(keepLines ? std::size_t(M) * N : 0);
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < N; ++c) {
            TDVTableCellData* cell = R.Cell(r, c);
            if (!cell)
                continue;
            const int span = std::min(cell->ColSpan(), N - c);
            long long width = (long long)Fmt.ColWidths[c] + X(2LL * I.CellHPadding)
                + MulDiv(extra, span - 1, N);
            for (int k = c + 1; k < c + span; ++k)
                width += Fmt.ColWidths[k];
            if (TDVTableCellPrintData* printable = Printable(Fmt, r, c)) {
                printable->DX = Fmt.ColStarts[c] + h;
                // The content keeps the width of its columns: the padding on its left and right,
                // each rounded on its own, may take a pixel more than both rounded together.
                printable->Width = Clamp(width - X(2LL * I.CellHPadding));
            } else if (!Fmt.Rows) {
                // The old width has to be compared before SetBoxH replaces it. A cell without any
                // lines is formatted even if its width stays.
                if (keepLines)
                    sameWidth[std::size_t(r) * N + c] = cell->Width() == Clamp(width) && cell->DrawItems().Count() > 0;
                cell->SetBoxH(Fmt.ColStarts[c], Clamp(width));
            }
        }
    if (Fmt.Rows) {
        // Printing formats only the print data; the cells keep their screen layout.
        for (const auto& printable : *Fmt.Rows)
            if (printable)
                printable->Format(NoCaching);
        return;
    }
    TCustomDVData* root = R.MainDVData ? R.MainDVData->GetAbsoluteRootData() : nullptr;
    // The root may already carry this flag from formatting further out, and then it must still be
    // set on return. The flag on each cell below is treated the same way.
    const bool wasFormattingPart = root && root->State.Contains(dvstFormattingPart);
    if (root)
        root->State.Include(dvstFormattingPart);
    const auto restore = OnScopeExit([&] {
        if (root && !wasFormattingPart)
            root->State.Exclude(dvstFormattingPart);
    });
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < N; ++c)
            if (TDVTableCellData* cell = R.Cell(r, c)) {
                if (keepLines && sameWidth[std::size_t(r) * N + c])
                    continue;
                const bool keep = cell->State.Contains(dvstDoNotMoveChildren);
                cell->State.Include(dvstDoNotMoveChildren);
                const auto unset = OnScopeExit([&] { cell->State.Set(dvstDoNotMoveChildren, keep); });
                cell->Format(NoCaching);
            }
    // The edited cell's content is the cell editor's: the rows take their heights from it as the
    // cell's width lays it out.
    T.FitInplaceWidth();
}

// Height of a cell's content in device units, taken from its print data if there is any, otherwise
// scaled from the cell's own layout.
int TDVTableLayout::PrintedContentHeight(const TDVTableItemFormattingInfo& Fmt, int Row, int Col, TDVTableCellData& Cell) const
{
    if (const TDVTableCellPrintData* printable = Printable(Fmt, Row, Col))
        return printable->DocumentHeight();
    int height = Y(Cell.DocumentHeight());
    // A cell that has an item but reports no height gets the height of one line in the style of
    // its first item, with the paragraph's spacing before and after.
    if (height == 0 && Cell.ItemCount() > 0 && Cell.GetItem(0)->StyleNo >= 0 && FCanvas) {
        const TDVStyle* style = Cell.GetDVStyle();
        if (style) {
            const TCustomDVItemInfo* item = Cell.GetItem(0);
            style->TextStyles()[Cell.GetActualStyle(*item)].Apply(*FCanvas, dvbdUnspecified, true, nullptr, false);
            const TParaInfo& para = style->ParaStyles()[item->ParaNo];
            height = FCanvas->TextHeight(QStringLiteral(" ")) + Y((long long)para.LaidSpaceBefore() + para.LaidSpaceAfter());
        }
    }
    return height;
}

// Row heights without padding. Cells in a single row set them first; cells spanning rows then add
// what they still lack. FHeight gathers the rows together with all borders, spacing and padding.
void TDVTableLayout::RowHeights(TDVTableItemFormattingInfo& Fmt)
{
    const bool ignoreHeight = I.Options.Contains(dvtoIgnoreContentHeight);
    const bool printing = Fmt.Rows != nullptr;
    long long height = Y(2LL * M * I.CellVPadding + 2LL * (I.BorderWidth + I.LaidBorderVSpacing())
        + (long long)(M - 1) * I.LaidCellVSpacing() + 2LL * M * I.CellBorderWidth);
    for (int r = 0; r < M; ++r) {
        const TDVTableRow* row = R.Row(r);
        int h;
        if (!printing) {
            h = Y(row->GetHeight(ignoreHeight));
        } else {
            h = Y(row->GetBestHeight());
            if (!(h > 0 && ignoreHeight))
                for (int c = 0; c < N; ++c) {
                    TDVTableCellData* cell = row->Cell(c);
                    // Cells spanning several rows wait for the second pass, when the heights of
                    // all their rows are known.
                    if (!cell || cell->RowSpan() != 1 || (ignoreHeight && cell->BestHeight() != 0))
                        continue;
                    h = std::max(h, PrintedContentHeight(Fmt, r, c, *cell));
                }
            // A printed row that comes out at zero height still gets 10 units.
            if (h == 0)
                h = 10;
        }
        Fmt.RowHeights.Add(h);
        height += h;
    }
    const int gap = Y(2LL * I.CellVPadding + I.LaidCellVSpacing() + 2LL * I.CellBorderWidth);
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < N; ++c) {
            TDVTableCellData* cell = R.Cell(r, c);
            if (!cell || cell->RowSpan() <= 1)
                continue;
            const int span = std::min(cell->RowSpan(), M - r);
            long long need;
            if (!printing) {
                need = Y((long long)cell->GetCellHeight(ignoreHeight) + 2LL * I.CellVPadding);
            } else {
                need = Y(cell->BestHeight());
                if (!(cell->BestHeight() > 0 && ignoreHeight))
                    if (const TDVTableCellPrintData* printable = Printable(Fmt, r, c))
                        need = std::max<long long>(need, printable->DocumentHeight());
                need += Y(2LL * I.CellVPadding);
            }
            // Counted as for spanned columns: all the rows with their padding, but one gap fewer
            // than there are rows.
            long long avail = Y(-(long long)I.LaidCellVSpacing() - 2LL * I.CellBorderWidth);
            for (int k = r; k < r + span; ++k)
                avail += (long long)Fmt.RowHeights[k] + gap;
            if (avail >= need)
                continue;
            long long deficit = need - avail;
            height += deficit;
            // Rows for which HasCellEndingWithin holds are spared the extra height. If that leaves
            // no row, all the spanned rows share it.
            std::vector<int> sharing;
            for (int k = r; k < r + span; ++k)
                if (!R.Row(k)->HasCellEndingWithin(k, r, span))
                    sharing.push_back(k);
            if (sharing.empty())
                for (int k = r; k < r + span; ++k)
                    sharing.push_back(k);
            long long s = 0;
            for (int k : sharing)
                s += Fmt.RowHeights[k];
            // Each row grows in proportion to its height, and the last takes the remainder so that
            // nothing is lost: 30 over rows of 20 and 40 adds 10 and 20. Rows that are all zero
            // high split it evenly.
            for (size_t i = 0; i < sharing.size(); ++i) {
                const int k = sharing[i];
                const int old = Fmt.RowHeights[k];
                long long add;
                if (i + 1 == sharing.size())
                    add = deficit;
                else if (s > 0)
                    add = MulDivL(old, deficit, s);
                else
                    add = deficit / (long long)(sharing.size() - i);
                Fmt.RowHeights.Put(k, Clamp(old + add));
                deficit -= add;
                s -= old;
            }
        }
    Fmt.FHeight = Clamp(height);
}

// Places the cells vertically, sharing out the rounded extras as ColStarts does for columns. The
// row heights must be final by now.
void TDVTableLayout::RowStarts(TDVTableItemFormattingInfo& Fmt)
{
    const int extra = Y((long long)M * (2LL * (I.CellVPadding + I.CellBorderWidth) + I.LaidCellVSpacing()));
    int rest = extra;
    long long y = Y((long long)I.BorderWidth + I.LaidBorderVSpacing() + I.CellBorderWidth);
    const int v = Y(I.CellVPadding);
    for (int r = 0; r < M; ++r) {
        Fmt.RowStarts.Add(Clamp(y));
        for (int c = 0; c < N; ++c) {
            TDVTableCellData* cell = R.Cell(r, c);
            if (!cell)
                continue;
            const int span = std::min(cell->RowSpan(), M - r);
            long long h = (long long)Fmt.RowHeights[r] + Y(2LL * I.CellVPadding) + MulDiv(extra, span - 1, M);
            for (int k = r + 1; k < r + span; ++k)
                h += Fmt.RowHeights[k];
            if (TDVTableCellPrintData* printable = Printable(Fmt, r, c)) {
                printable->DY = Clamp(v + y);
                printable->Height = Clamp(h - 2LL * v);
            } else if (!Fmt.Rows) {
                cell->SetBoxV(Clamp(y), Clamp(h));
            }
        }
        const int share = rest / (M - r);
        rest -= share;
        y += (long long)Fmt.RowHeights[r] + share;
    }
}

} // namespace

// Measures for the device given in sad. The table's cursad is replaced for the duration of the
// call, because the measuring reads it from there, and the previous value is put back afterwards.
int TDVTableItemInfo::CalcMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, bool IncludeBestWidth)
{
    const TDVScreenAndDevice* saved = F->cursad;
    F->cursad = sad;
    const auto restore = OnScopeExit([&] { F->cursad = saved; });
    return TDVTableLayout(*this, Canvas).MinWidth(IncludeBestWidth);
}

void TDVTableItemInfo::CalcTableWidths(
    int DocWidth, TDVTableItemFormattingInfo& AFmt, bool Reformatting, bool NoCaching, TCanvas* Canvas)
{
    TDVTableLayout(*this, Canvas).Widths(DocWidth, AFmt, Reformatting, NoCaching);
}

// True if the columns alone can determine the table's width: some cell starts in each column, no
// cell has a percentage width, and in each column a cell with a positive width ends.
bool TDVTableItemInfo::AllColumnsFixed() const
{
    const int rows = RowCount(), cols = ColCount();
    for (int c = 0; c < cols; ++c) {
        bool own = false;
        for (int r = 0; r < rows && !own; ++r)
            own = Cells(r, c) != nullptr;
        if (!own)
            return false;
    }
    for (int c = 0; c < cols; ++c) {
        bool ends = false;
        for (int r = 0; r < rows; ++r) {
            int mr, mc;
            const TDVTableCellData* cell = F->Rows.GetMainCell(r, c, mr, mc);
            if (!cell)
                continue;
            if (cell->BestWidth() < 0)
                return false;
            // A merged cell counts only for its last column: one that starts at column 1 and spans
            // 2 ends at 1 + 2 - 1 = 2, so column 1 needs another cell that ends there.
            if (cell->BestWidth() > 0 && mc + cell->ColSpan() - 1 == c)
                ends = true;
        }
        if (!ends)
            return false;
    }
    return true;
}

// Lays the table out for a new document width, either on screen into F->Fmt or for a printed line
// into that line's own Fmt. The screen path is also taken when dli isn't a TDVTablePrintInfo.
void TDVTableItemInfo::OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas,
    TCustomDVData*, const TDVScreenAndDevice*, int& HShift, int& Desc, bool NoCaching, bool Reformatting)
{
    HShift = 0;
    Desc = 0;
    auto* info = Printing ? dynamic_cast<TDVTablePrintInfo*>(dli) : nullptr;
    if (!info) {
        if (F->State.Contains(dvtsModified)) {
            F->State.Exclude(dvtsModified);
            // A width of 0 marks the held layout as void, so CalcTableWidths can't keep it even if
            // the target hasn't changed.
            F->Fmt.FWidth = 0;
        }
        F->LastDocWidth = DocWidth;
        CalcTableWidths(DocWidth, F->Fmt, Reformatting, NoCaching, &Canvas);
        return;
    }
    F->cursad = &info->sad;
    const auto restore = OnScopeExit([&] { F->cursad = nullptr; });
    // The indents of the cells' paragraphs give way to their words on paper: a table whose cells
    // need more room with them than the page has is laid out for its words alone. One whose words
    // are wider than the page even where every line breaks (a number or word longer than its
    // column can be) is laid out at the narrowest width that breaks none of them and printed
    // scaled down to the page, keeping every figure whole; to half its size at most, below which a
    // word too long for its column breaks as it would on the page.
    info->sad.WordsOnly = false;
    int laidOut = DocWidth;
    if (DocWidth > 0 && CalcMinWidth(&info->sad, &Canvas, false) > DocWidth) {
        info->sad.WordsOnly = true;
        // At a page width of 600, words that need 700 are laid out at 700, while words that need
        // 1500 stop at 1200, half size in print. If the words alone fit, the layout uses the page
        // width.
        laidOut = std::clamp(CalcMinWidth(&info->sad, &Canvas, false), DocWidth, Clamp(2LL * DocWidth));
    }
    CalcTableWidths(laidOut, *info->Fmt, false, false, &Canvas);
    // The scale comes from the width the layout really took, so it is set after CalcTableWidths
    // and before ToPage converts the sizes.
    info->SetPrintedScale(DocWidth, info->Fmt->FWidth);
    info->Width = info->ToPage(info->Fmt->FWidth);
    info->Height = info->ToPage(info->Fmt->FHeight);
}
