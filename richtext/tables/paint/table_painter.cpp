// Painting a table on screen and on printed pages: background, rules, the outer border, cells with their backgrounds, contents and borders, the grid of invisible borders and row page breaks.
#include "platform/event_guard.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/paint/table_grid.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/table_item_impl.h"

#include <algorithm>
#include <climits>

// Paints a table onto a canvas and answers hit tests against the same laid-out row and column
// starts. PaintTable builds a short-lived painter that draws the background, the rules, the outer
// border and then the cells, so later layers cover earlier ones. A cell in turn gets its colour or
// image, its content and its borders; DrawBorders serves cells and the outer border alike, and
// draws the grid of hidden borders. Screen painting limits itself to rows near the clip, while
// printing walks the rows of a piece below its repeated heading rows. Both need formatting that is
// already finished.
TDVTableGridSettings& DVTableGrid()
{
    // Created at the first call and shared from then on; DrawBorders reads it anew for a border,
    // so a change shows at the next paint.
    static TDVTableGridSettings settings;
    return settings;
}

namespace {

// The pixels after which a thin line of the pen style repeats its dashes (1 for a solid line); each
// pattern ends in a gap.
int DashRepeat(TPenStyle Style)
{
    switch (Style) {
    case TPenStyle::psDot: return 3;
    case TPenStyle::psDash: return 6;
    case TPenStyle::psDashDot: return 9;
    case TPenStyle::psDashDotDot: return 12;
    // Clear and solid pens land here: a repeat of 1 lets a cut line start exactly at the clip
    // edge.
    default: return 1;
    }
}

// Half of the int range leaves headroom: two clamped values can still be added or subtracted
// without overflowing int.
int ClampPixels(long long Value)
{
    return int(std::clamp<long long>(Value, INT_MIN / 2, INT_MAX / 2));
}

// A frame of width Width filled inside r in the pen colour; a frame as wide as half the rectangle
// fills it, so no wider one is drawn.
void FrameInside(TCanvas& Canvas, const QRect& r, int Width, TColor Color)
{
    // An empty rectangle or a zero width draws nothing and leaves the brush as it was.
    if (r.width() <= 0 || r.height() <= 0 || Width <= 0)
        return;
    // Half is rounded up so the opposite bars meet: in a rectangle 5 pixels high w is at most 3,
    // the top bar covers rows 0 to 2 and the bottom bar rows 2 to 4.
    const int w = std::min({Width, (r.width() + 1) / 2, (r.height() + 1) / 2});
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = Color;
    Canvas.FillRect(QRect(r.left(), r.top(), r.width(), w));
    // QRect's bottom() is the last row inside, hence the + 1: with bottom 9 and w 3 the bar starts
    // at row 7 and ends at row 9.
    Canvas.FillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
    Canvas.FillRect(QRect(r.left(), r.top(), w, r.height()));
    Canvas.FillRect(QRect(r.right() - w + 1, r.top(), w, r.height()));
    // Leaves the brush clear, as the other fills here do, so that shapes drawn later are not
    // filled by accident.
    Canvas.Brush.Style = TBrushStyle::bsClear;
}

// The passes 0 .. Width - 1 of a border drawn inward from (Left, Top, Right, Bottom) whose lines
// can meet the clip: no more passes than the rectangle's half, and of those only the ones whose
// line falls inside the clip (a huge border costs what it shows).
std::vector<int> VisiblePasses(int Width, int Left, int Top, int Right, int Bottom, const QRect& Clip)
{
    // Right and Bottom are the last pixels inside, not one past them: Left 0 and Right 9 allow (9
    // + 1) / 2 = 5 passes. The sums are long long because the coordinates may lie near the limits
    // of int, and one pass remains even for a degenerate rectangle.
    const long long most = std::max(1LL, (std::min((long long)Right - Left, (long long)Bottom - Top) + 1) / 2);
    const long long w = std::min<long long>(Width, most);
    // One range of passes for the top, bottom, left and right side, each with a pixel of slack.
    // The bottom line of pass i lies at Bottom - i, so with Bottom 100 and a clip from 40 to 60
    // the passes 39 to 61 put it between rows 61 and 39.
    std::vector<std::pair<long long, long long>> ranges{
        {(long long)Clip.top() - 1 - Top, (long long)Clip.bottom() + 1 - Top},
        {(long long)Bottom - Clip.bottom() - 1, (long long)Bottom - Clip.top() + 1},
        {(long long)Clip.left() - 1 - Left, (long long)Clip.right() + 1 - Left},
        {(long long)Right - Clip.right() - 1, (long long)Right - Clip.left() + 1}};
    std::vector<int> passes;
    for (auto [from, to] : ranges)
        for (long long i = std::max(0LL, from); i <= std::min(to, w - 1); ++i)
            passes.push_back(int(i));
    // The four ranges can overlap. Sorting restores the order from outside inward, and dropping
    // duplicates keeps a pass from being drawn twice.
    std::sort(passes.begin(), passes.end());
    passes.erase(std::unique(passes.begin(), passes.end()), passes.end());
    return passes;
}

// The painting of one table (or one printed piece of it) on one canvas, in canvas coordinates.
class TDVTablePainter
{
public:
    // The table, canvas, style and formatting are held by reference and must outlive the painter;
    // PaintTable uses it as a temporary within one statement.
    TDVTablePainter(TDVTableItemInfo& Table, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style,
        TDVTableItemFormattingInfo& Fmt, TDVColorMode ColorMode, TCustomDVData* PrintingDVData, int ExtraX, int ExtraY)
        : T(Table), I(Table.Impl()), R(Table.Rows()), C(Canvas), S(State), St(Style), Fm(Fmt), Mode(ColorMode),
          PrintingData(PrintingDVData), EX(ExtraX), EY(ExtraY), Printing(State.Contains(dvidsPrinting))
    {
    }

    void Paint(int Left, int Top, const QRect& ClipRect, bool UseHeadingRows, TDVTablePrintPart* Part);

private:
    // Takes a long long so that callers can add up several spacings and widths before the clamp,
    // where an int sum could overflow.
    int X(long long v) const { return T.XLen(ClampPixels(v)); }
    int Y(long long v) const { return T.YLen(ClampPixels(v)); }
    void Background(const QRect& TableRect);
    void VerticalRules(const QRect& TableRect, bool HRules);
    void HorizontalRules(const QRect& TableRect, bool VRules, int FirstRow, TDVTablePrintPart* Part, int HP);
    void HRuleAt(int y, int Thickness, int x1, int x2);
    // A solid one-pixel pen of Color (rules are drawn line by line).
    void RulePen(TColor Color);
    void PaintCell(int Row, int Col, TDVTableCellData& Cell, const QRect& Box, int Page, bool Content,
        TDVTablePrintPart* Part, int PieceIndex);
    void PrintContent(int Row, int Col, TDVTableCellData& Cell, const QRect& Box, int Page, TDVTablePrintPart* Part,
        int PieceIndex);
    // The canvas rectangle of a printed cell with its padding but without its borders; PieceIndex
    // is the row's index within Part, or -1 outside a piece.
    QRect PrintedBox(int Row, int Col, const TDVTableCellData& Cell, int x, int y, TDVTablePrintPart* Part, int PieceIndex) const;

    TDVTableItemInfo& T;
    TDVTableItemInfo::TImpl& I;
    TDVTableRows& R;
    TCanvas& C;
    TDVItemDrawStates S;
    const TDVStyle& St;
    // The table's own formatting when called through PaintFullWidth, otherwise the one handed to
    // PaintTable; starts, widths and print data must be read from here and not from the table.
    TDVTableItemFormattingInfo& Fm;
    TDVColorMode Mode;
    TCustomDVData* PrintingData;
    // The shift between the two coordinate systems: canvas = client - EX, and likewise for EY.
    // Paint applies it to the position and the clip, and PaintCell undoes it for the cell's own
    // painting.
    int EX;
    int EY;
    bool Printing;
    // The clip in canvas coordinates, the selection colour, and whether the grid is the editable one.
    QRect Clip;
    // Set by Paint for the screen alone; in printing it stays clNone and PaintCell does not
    // consult it.
    TColor SelColor = clNone;
    bool EditableGrid = false;
    // The table's corner on the canvas. Paint must set it before cells are printed, because
    // PrintContent places the content relative to it.
    int TableLeft = 0;
    int TableTop = 0;
};

// Paints the lowest layer, clipped to the part of the table that is visible, and leaves a solid
// one-pixel pen for what follows.
void TDVTablePainter::Background(const QRect& TableRect)
{
    TColor color = I.Color;
    // The white option replaces a colour that exists; a table without a colour stays without one,
    // so nothing is filled for it.
    if (color != clNone && Printing && I.PrintOptions.Contains(dvtoWhiteBackground))
        color = clWhite;
    const TColor fill = color == clNone ? clNone : DVGetBackColorForMode(color, Mode);
    const QRect visible = TableRect.intersected(Clip);
    if (I.Background && I.Background->Visible()) {
        if (visible.isEmpty())
            return;
        // The image's printing route needs the screen and device resolutions. Without them, or on
        // screen, the image is drawn directly, placed by the full table rectangle and not by the
        // clipped part.
        if (Printing && T.cursad())
            I.Background->Print(C, visible, TableRect, *T.cursad(), fill, S.Contains(dvidsPreview), nullptr,
                PrintingData, 0);
        else
            I.Background->Draw(C, visible, 0, 0, TableRect.left(), TableRect.top(), TableRect.width(),
                TableRect.height(), fill, true, false);
    } else if (fill != clNone && !visible.isEmpty()) {
        C.Brush.Style = TBrushStyle::bsSolid;
        C.Brush.Color = fill;
        C.FillRect(visible);
        C.Brush.Style = TBrushStyle::bsClear;
    }
    C.Pen.Width = 1;
    C.Pen.Style = TPenStyle::psSolid;
}

// Draws a rule in the middle of the gap between neighbouring columns, then the outermost pair if
// the table asks for it. The lines run over the whole table height, so the cells painted later
// cover them where a cell has a fill.
void TDVTablePainter::VerticalRules(const QRect& TableRect, bool HRules)
{
    const int thickness = X(I.VRuleWidth);
    if (thickness <= 0)
        return;
    RulePen(I.VRuleColor);
    const int d = HRules && I.HOutermostRule ? X(I.BorderWidth + I.LaidBorderVSpacing() / 2) : 0;
    const int top = std::max(TableRect.top() + d, Clip.top() - 1);
    // LineTo stops before its end point, so this is one past the last row; Clip.bottom() + 2
    // includes one row of slack below the clip.
    const int bottom = std::min(TableRect.bottom() + 1 - d, Clip.bottom() + 2);
    // Centres the thickness on x: 3 at x = 10 covers columns 9 to 11, and 4 covers 8 to 11, the
    // extra line falling on the left.
    const auto rule = [&](int x) {
        // At most as many lines as there are pixels in the clip across.
        const int first = std::max(x - thickness / 2, Clip.left() - 1);
        const int last = std::min(x - thickness / 2 + thickness - 1, Clip.right() + 1);
        for (int px = first; px <= last; ++px) {
            C.MoveTo(px, top);
            C.LineTo(px, bottom);
        }
    };
    const int n = Fm.ColStarts.Count();
    // Moves the clip's left edge into table coordinates to find the column from which to start, so
    // that a wide table does not walk the columns scrolled out on the left.
    const int f = TDVTableItemInfo::FindFirstVisibleIndex(
        Clip.left() - TableRect.left() - X((long long)I.LaidCellHSpacing() + I.BorderWidth + I.LaidBorderHSpacing()), Fm.ColStarts);
    // Column starts mark cell boxes without borders, so the gap before one is the spacing plus two
    // cell borders. Half of it, rounded up, leads to its middle: a gap of 5 pixels steps back 3.
    const int half = (X((long long)I.LaidCellHSpacing() + 2LL * I.CellBorderWidth) + 1) / 2;
    for (int c = f + 1; c < n; ++c) {
        const int x = TableRect.left() + Fm.ColStarts[c] - half;
        // The starts ascend, so once a rule lies past the clip the later ones do too.
        if (x - thickness > Clip.right())
            break;
        rule(x);
    }
    if (I.VOutermostRule) {
        const int inset = X(I.BorderWidth + I.LaidBorderHSpacing() / 2);
        if (f == 0)
            rule(TableRect.left() + inset);
        // The + 1 for an even thickness mirrors the uneven centring. With width 100, inset 5 and
        // thickness 4 the left rule covers columns 3 to 6, and here x = 95 gives 93 to 96, the
        // same distance from the right edge.
        rule(TableRect.left() + Fm.FWidth - inset - 1 + (thickness % 2 == 0 ? 1 : 0));
    }
}

void TDVTablePainter::RulePen(TColor Color)
{
    C.Pen.Color = DVGetColorForMode(Color, Mode);
    C.Pen.Width = 1;
    C.Pen.Style = TPenStyle::psSolid;
}

// Draws one horizontal rule centred on y, from x1 up to but not including x2. A rule outside the
// clip ends up with first greater than last and draws nothing, and a very thick one costs no more
// lines than the clip is high.
void TDVTablePainter::HRuleAt(int y, int Thickness, int x1, int x2)
{
    const int first = std::max(y - Thickness / 2, Clip.top() - 1);
    const int last = std::min(y - Thickness / 2 + Thickness - 1, Clip.bottom() + 1);
    const int left = std::max(x1, Clip.left() - 1);
    const int right = std::min(x2, Clip.right() + 2);
    for (int py = first; py <= last; ++py) {
        C.MoveTo(left, py);
        C.LineTo(right, py);
    }
}

// The counterpart of VerticalRules for rows. It takes row positions from the formatting for a
// whole table, but from the piece's own starts for a printed piece, whose rows move up to the top
// of the page.
void TDVTablePainter::HorizontalRules(const QRect& TableRect, bool VRules, int FirstRow, TDVTablePrintPart* Part, int HP)
{
    const int thickness = Y(I.HRuleWidth);
    if (thickness <= 0)
        return;
    RulePen(I.HRuleColor);
    const int d = VRules && I.VOutermostRule ? Y(I.BorderWidth + I.LaidBorderHSpacing() / 2) : 0;
    const int x1 = TableRect.left() + d;
    const int x2 = TableRect.left() + Fm.FWidth - d;
    const int g = (Y((long long)I.LaidCellVSpacing() + 2LL * I.CellBorderWidth) + 1) / 2;
    const int top = TableRect.top();
    if (!Part) {
        // A rule belongs to the gap above row r, so the loop starts at the row after the first
        // painted one.
        for (int r = FirstRow + 1; r < Fm.RowStarts.Count(); ++r) {
            const int y = top + Fm.RowStarts[r] - g;
            if (y - thickness > Clip.bottom())
                break;
            HRuleAt(y, thickness, x1, x2);
        }
    } else {
        // Repeated heading rows keep their positions from the full formatting; the rules here
        // separate them from one another.
        for (int i = 1; i < HP; ++i)
            HRuleAt(top + Fm.RowStarts[i] - g, thickness, x1, x2);
        const int cbw = Y(I.CellBorderWidth);
        const int last = Part->LastRow() - Part->FirstRow();
        // With headings above, the piece's first row needs a rule too, between it and the last
        // heading row; without them the count starts at the second row. Adding the cell border
        // turns a piece's row start into the top of the cell box, as Paint does, before stepping
        // back by half the gap.
        for (int k = HP > 0 ? 0 : 1; k <= last && k < Part->FRowStarts.Count(); ++k)
            HRuleAt(top + Part->FRowStarts[k] + cbw - g, thickness, x1, x2);
    }
    if (I.HOutermostRule) {
        const int inset = Y(I.BorderWidth + I.LaidBorderVSpacing() / 2);
        // On screen the top rule is skipped once the painting starts further down than the second
        // row; a printed piece gets it regardless of its first row.
        if (FirstRow <= 1 || Printing)
            HRuleAt(top + inset, thickness, x1, x2);
        // The same correction for an even thickness as at the right-hand vertical rule, so that
        // the top and bottom rules are mirror images.
        HRuleAt(TableRect.bottom() + 1 - inset - 1 + (thickness % 2 == 0 ? 1 : 0), thickness, x1, x2);
    }
}

// Paints one cell in the order fill, content, borders; with dvtoCellBelowBorders the fill reaches
// under the borders, so they have to come last. Box is the cell without its borders, in canvas
// coordinates.
void TDVTablePainter::PaintCell(
    int Row, int Col, TDVTableCellData& Cell, const QRect& Box, int Page, bool Content, TDVTablePrintPart* Part, int PieceIndex)
{
    TColor color = clNone;
    bool selected = false;
    const bool wasCompletelySelected = Cell.State.Contains(dvstCompletelySelected);
    if (!Printing) {
        if (S.Contains(dvidsSelected)) {
            color = SelColor;
            // When the whole table is selected the cell is marked as completely selected while it
            // paints, so that its state agrees with the selection colour behind it.
            Cell.State.Include(dvstCompletelySelected);
        } else if (T.IsCellSelected(Row, Col)) {
            color = SelColor;
        }
        // If the style's selection colour is clNone the cell does not count as selected here and
        // keeps its own colour and image.
        selected = color != clNone;
    }
    // Runs on leaving the function, also through an exception, and removes the temporary mark
    // unless the cell carried it before.
    const auto restoreSelection = OnScopeExit([&] {
        if (!wasCompletelySelected)
            Cell.State.Exclude(dvstCompletelySelected);
    });
    if (!selected)
        color = Cell.Color();
    // Under a cell editor that scrolls its own content (the cell is taller than an editor can be)
    // the cell is hatched, on the window colour when it has none.
    const TDVTableInplaceEdit* editor = T.InplaceEditor();
    const bool hatched = !Printing && editor && editor->Cell() == &Cell && editor->NormalScrolling
        && !S.Contains(dvidsDrawInplaceOnMainCanvas);
    if (hatched && color == clNone)
        color = clWindow;
    const bool image = Cell.GetBackground() && Cell.GetBackground()->Visible();
    if (hatched) {
        QRect fillBox = Box;
        if (I.Options.Contains(dvtoCellBelowBorders))
            fillBox.adjust(-X(I.CellBorderWidth), -Y(I.CellBorderWidth), X(I.CellBorderWidth), Y(I.CellBorderWidth));
        // Two fills, in this order: the solid colour first, then the diagonal pattern in the
        // border colour on top of it.
        C.Brush.Style = TBrushStyle::bsSolid;
        C.Brush.Color = DVGetBackColorForMode(color, Mode);
        C.FillRect(fillBox.intersected(Clip));
        C.Brush.Style = TBrushStyle::bsFDiagonal;
        C.Brush.Color = DVGetColorForMode(I.CellBorderColor, Mode);
        C.FillRect(fillBox.intersected(Clip));
        C.Brush.Style = TBrushStyle::bsClear;
    } else if (color != clNone || image) {
        QRect fillBox = Box;
        if (I.Options.Contains(dvtoCellBelowBorders))
            fillBox.adjust(-X(I.CellBorderWidth), -Y(I.CellBorderWidth), X(I.CellBorderWidth), Y(I.CellBorderWidth));
        const bool white = Printing && I.PrintOptions.Contains(dvtoWhiteBackground);
        // A cell without a colour stays at clNone even in white printing; the white under its
        // image is handled separately below.
        TColor fill = color == clNone ? clNone : DVGetBackColorForMode(white ? clWhite : color, Mode);
        // Selection wins over the image: a selected cell skips this branch and is filled with the
        // selection colour alone.
        if (image && !selected) {
            const QRect visible = fillBox.intersected(Clip);
            if (!visible.isEmpty()) {
                // White printing leaves the image out and fills the cell white itself, because
                // fill may still be clNone here.
                if (white) {
                    C.Brush.Style = TBrushStyle::bsSolid;
                    C.Brush.Color = clWhite;
                    C.FillRect(visible);
                    C.Brush.Style = TBrushStyle::bsClear;
                } else if (Printing && T.cursad()) {
                    Cell.GetBackground()->Print(C, visible, fillBox, *T.cursad(), fill, S.Contains(dvidsPreview),
                        nullptr, PrintingData, 0);
                } else {
                    Cell.GetBackground()->Draw(C, visible, 0, 0, fillBox.left(), fillBox.top(), fillBox.width(),
                        fillBox.height(), fill, true, false);
                }
            }
        } else if (fill != clNone) {
            C.Brush.Style = TBrushStyle::bsSolid;
            C.Brush.Color = fill;
            C.FillRect(fillBox.intersected(Clip));
            C.Brush.Style = TBrushStyle::bsClear;
        }
    }
    // False for a continued merged cell that has nothing to show on this piece; its fill and
    // borders are still painted.
    if (Content) {
        if (Printing) {
            PrintContent(Row, Col, Cell, Box, Page, Part, PieceIndex);
        } else {
            const QRect visible = Box.intersected(Clip);
            if (!visible.isEmpty()) {
                // The clip is narrowed to the visible part of the cell, so content larger than the
                // cell cannot run into its neighbours, and the guard restores the canvas
                // afterwards.
                C.Save();
                const auto restore = OnScopeExit([&] { C.Restore(); });
                C.IntersectClipRect(visible);
                // The cell paints itself in client coordinates: the box with the table's shift undone.
                const QRect client = visible.translated(EX, EY);
                Cell.PaintTo(C, client, false, false, S.Contains(dvidsDrawInplaceOnMainCanvas),
                    S.Contains(dvidsPrintSimulation), EX - client.left(), EY - client.top());
            }
        }
    }
    const int cbw = Y(I.CellBorderWidth);
    const QRect border = Box.adjusted(-cbw, -cbw, cbw, cbw);
    // The cell's own border colours take precedence over the table's. The right and bottom edges
    // are passed as one past the last pixel, as DrawBorders expects, and Row and Col let it look
    // at the neighbouring cells.
    T.DrawBorders(C, border.left(), border.top(), border.right() + 1, border.bottom() + 1, I.CellBorderWidth,
        Cell.BorderLightColor() != clNone ? Cell.BorderLightColor() : I.CellBorderLightColor,
        Cell.BorderColor() != clNone ? Cell.BorderColor() : I.CellBorderColor, I.Color, I.CellBorderStyle,
        !I.Options.Contains(dvtoHideGridLines), EditableGrid, Printing, Clip, &Cell.VisibleBorders(), Row, Col, Mode);
}

// Computes the size of a printed cell from its print data or, without it, from the columns and
// rows it spans; within a piece the height then comes from the piece's row starts instead.
QRect TDVTablePainter::PrintedBox(
    int Row, int Col, const TDVTableCellData& Cell, int x, int y, TDVTablePrintPart* Part, int PieceIndex) const
{
    const int n = R.ColCount(), m = R.Count();
    long long w, h;
    // Print data is stored row by row: with 4 columns, row 2 and column 1 give index 2 * 4 + 1 =
    // 9.
    const size_t index = size_t(Row) * size_t(n) + size_t(Col);
    const TDVTableCellPrintData* printable = Fm.Rows && index < Fm.Rows->size() ? (*Fm.Rows)[index].get() : nullptr;
    if (printable) {
        w = (long long)printable->Width + X(2LL * I.CellHPadding);
        h = (long long)printable->Height + Y(2LL * I.CellVPadding);
    } else {
        w = (long long)Fm.ColWidths[Col] + X(2LL * I.CellHPadding);
        // A further spanned column adds its width and padding plus the spacing and two borders in
        // between. At one pixel per unit, two columns of 50 with padding 1, spacing 2 and border 1
        // give 52 + 6 + 50 = 108.
        for (int k = Col + 1; k < std::min(Col + Cell.ColSpan(), n); ++k)
            w += X(2LL * I.CellHPadding + I.LaidCellHSpacing() + 2LL * I.CellBorderWidth) + Fm.ColWidths[k];
        h = (long long)Fm.RowHeights[Row] + Y(2LL * I.CellVPadding);
        for (int k = Row + 1; k < std::min(Row + Cell.RowSpan(), m); ++k)
            h += Y(2LL * I.CellVPadding + I.LaidCellVSpacing() + 2LL * I.CellBorderWidth) + Fm.RowHeights[k];
    }
    if (Part && PieceIndex >= 0) {
        // The index within the piece of the row after the cell's last one. A cell from row 3
        // spanning 4 rows, in a piece whose entry 0 is row 5, gives 3 + 4 - 5 + 0 = 2: rows 5 and
        // 6 remain.
        int e = Row + Cell.RowSpan() - Part->FRowIndices[PieceIndex] + PieceIndex;
        // A cell that reaches beyond the piece ends with it: the last row start serves as the end
        // of the piece's rows.
        e = std::min(e, Part->FRowStarts.Count() - 1);
        // Row starts include the gap between rows, so the spacing and two borders are taken off to
        // get back to the cell box.
        h = (long long)Part->FRowStarts[e] - Part->FRowStarts[PieceIndex] - Y((long long)I.LaidCellVSpacing() + 2LL * I.CellBorderWidth);
    }
    return QRect(x, y, ClampPixels(w), std::max(0, ClampPixels(h)));
}

// Prints the part of a cell's content that belongs to Page. The position fields of the print data
// and the table's current print cell have to be set before DrawPage is called.
void TDVTablePainter::PrintContent(
    int Row, int Col, TDVTableCellData& Cell, const QRect& Box, int Page, TDVTablePrintPart* Part, int PieceIndex)
{
    const size_t index = size_t(Row) * size_t(R.ColCount()) + size_t(Col);
    TDVTableCellPrintData* printable = Fm.Rows && index < Fm.Rows->size() ? (*Fm.Rows)[index].get() : nullptr;
    // A cell without print data, or a page of 0 or less from the piece's cut line, has no content
    // to print here.
    if (!printable || Page <= 0)
        return;
    printable->Left = TableLeft;
    // A negative height means there is none for this page, and the height of the whole document is
    // used instead.
    int content = printable->PageContentHeight(Page);
    if (content < 0)
        content = printable->DocumentHeight();
    const int avail = Box.height() - Y(2LL * I.CellVPadding);
    int shift = 0;
    // Vertical alignment moves the content within the space left between the paddings: with 100
    // available and 40 of content the shift is 30 for the middle and 60 for the bottom.
    switch (Cell.GetActualVAlign()) {
    case dvcMiddle: shift = (avail - content) / 2; break;
    case dvcBottom: shift = avail - content; break;
    default: break;
    }
    printable->Top = TableTop + shift;
    // In a piece the vertical offset comes from the piece's own row start, with the border and
    // padding added to reach the content.
    if (Part && PieceIndex >= 0)
        printable->DY = Part->FRowStarts[PieceIndex] + Y((long long)I.CellVPadding + I.CellBorderWidth);
    // The table names the cell being printed for the duration of DrawPage; the guard clears it
    // again, even when printing throws.
    I.PrintCell = &Cell;
    C.Save();
    const auto restore = OnScopeExit([&] {
        I.PrintCell = nullptr;
        C.Restore();
    });
    C.IntersectClipRect(Box);
    QRect relative = Box.translated(-TableLeft, -TableTop);
    // Converts the edges one past the last pixel and then steps back by one, so that cells which
    // touch on the device still touch after rounding to screen units.
    if (const TDVScreenAndDevice* sad = T.cursad())
        relative = QRect(QPoint(DVXToScreen(relative.left(), *sad), DVYToScreen(relative.top(), *sad)),
            QPoint(DVXToScreen(relative.right() + 1, *sad) - 1, DVYToScreen(relative.bottom() + 1, *sad) - 1));
    I.PrintCellRect = relative;
    printable->DrawPage(Cell, Page, C, S.Contains(dvidsPreview), S.Contains(dvidsPreviewCorrection));
}

// Sets up the coordinates, the selection colour and the range of rows, paints the layers common to
// screen and print, and then takes one of two paths through the cells.
void TDVTablePainter::Paint(int Left, int Top, const QRect& ClipRect, bool UseHeadingRows, TDVTablePrintPart* Part)
{
    // The client position is stored on the table before the shift to canvas coordinates is applied
    // below.
    I.MyClientLeft = Left;
    I.MyClientTop = Top;
    // From here on positions are in canvas coordinates; ClipRect, Left and Top stay in client
    // coordinates.
    Clip = ClipRect.translated(-EX, -EY);
    const int left = Left - EX, top = Top - EY;
    TableLeft = left;
    TableTop = top;
    if (!Printing) {
        auto* doc = dynamic_cast<TCustomDVFormattedData*>(R.MainDVData);
        const bool focused = doc && doc->IsControlFocused();
        SelColor = focused ? St.SelColor : St.InactiveSelColor;
        // The grid of invisible borders shows where the table can be edited: not in a read-only
        // editor (whose cell editors are read-only too).
        TCustomDVData* root = R.MainDVData ? R.MainDVData->GetAbsoluteRootData() : nullptr;
        const auto* editor = dynamic_cast<TDVEditDVData*>(root);
        EditableGrid = I.State.Contains(dvtsEditMode) && !(editor && editor->Editor() && editor->Editor()->ReadOnly());
    }
    const bool vRules = I.VRuleWidth > 0 && I.VRuleColor != clNone;
    const bool hRules = I.HRuleWidth > 0 && I.HRuleColor != clNone;
    const int rows = R.Count(), cols = R.ColCount();
    int first = 0, last = rows - 1, hp = 0;
    int height = Fm.FHeight;
    if (Printing && Part) {
        first = Part->FirstRow();
        last = Part->LastRow();
        // Headings are repeated only for rows that lie before the piece: with 2 heading rows, a
        // piece starting at row 0 repeats none, one starting at row 1 repeats one, and later
        // pieces repeat both.
        hp = UseHeadingRows ? std::min(I.HeadingRowCount, first) : 0;
        // Replaces the heading height counted into the piece by the height of the heading rows
        // really painted, so that the background and outer border fit.
        height = Part->Height - Part->FHeadingHeight + (hp > 0 ? Fm.RowStarts[hp] - Fm.RowStarts[0] : 0);
    } else if (!Printing) {
        // Finds the first row to paint from the clip, both in client coordinates, so rows scrolled
        // out at the top cost nothing.
        first = TDVTableItemInfo::FindFirstVisibleIndex(ClipRect.top() - Top - Y(I.BorderWidth), Fm.RowStarts);
    }
    const QRect tableRect(left, top, Fm.FWidth, height);
    Background(tableRect);
    if (vRules)
        VerticalRules(tableRect, hRules);
    if (hRules)
        HorizontalRules(tableRect, vRules, first, Printing ? Part : nullptr, hp);
    TColor docColor = clNone;
    if (TCustomDVData* doc = R.MainDVData)
        docColor = doc->GetColor();
    // The document's colour is passed as the background around the table, and -1 for row and
    // column marks this as the table's border, which has no neighbouring cells to look at.
    T.DrawBorders(C, tableRect.left(), tableRect.top(), tableRect.right() + 1, tableRect.bottom() + 1, I.BorderWidth,
        I.BorderLightColor, I.BorderColor, docColor, I.BorderStyle, !I.Options.Contains(dvtoHideGridLines), EditableGrid,
        Printing, Clip, &I.VisibleBorders, -1, -1, Mode);
    // An empty table, or formatting with fewer starts than the table has rows or columns, ends
    // here with its background, rules and border painted; going on would index past the starts.
    if (rows == 0 || cols == 0 || Fm.RowStarts.Count() < rows || Fm.ColStarts.Count() < cols)
        return;
    const int cbw = Y(I.CellBorderWidth);
    if (!Printing) {
        // Cells from rows above that reach into the first painted row.
        for (int c = cols - 1; c >= 0;) {
            int mr, mc;
            TDVTableCellData* cell = R.GetMainCell(first, c, mr, mc);
            if (cell && mr < first)
                PaintCell(mr, mc, *cell,
                    QRect(left + Fm.ColStarts[mc], top + Fm.RowStarts[mr], cell->Width(), cell->Height()), 1, true,
                    nullptr, -1);
            // Jumps to the column left of the main cell, so that a merged cell several columns
            // wide is painted once.
            c = mc - 1;
        }
        auto* doc = dynamic_cast<TCustomDVFormattedData*>(R.MainDVData);
        const bool showBreaks = doc && doc->GetOptions().Contains(dvoShowPageBreaks);
        for (int r = first; r <= last; ++r) {
            const int y = top + Fm.RowStarts[r];
            // The border lies outside the cell box, so a row counts as below the clip only when
            // its upper border is below it too.
            if (y - cbw > Clip.bottom())
                break;
            for (int c = 0; c < cols; ++c) {
                const int x = left + Fm.ColStarts[c];
                if (x - cbw > Clip.right())
                    break;
                // A slot covered by a merged cell yields no cell of its own and is skipped; the
                // main cell paints the whole area.
                if (TDVTableCellData* cell = R.Cell(r, c))
                    PaintCell(r, c, *cell, QRect(x, y, cell->Width(), cell->Height()), 1, true, nullptr, -1);
            }
            // A break before the first row is not marked, since there is no gap between rows to
            // put it in.
            if (r > 0 && showBreaks && R.Row(r)->PageBreakBefore) {
                const int gap = (Y((long long)I.LaidCellVSpacing() + 2LL * I.CellBorderWidth) + 1) / 2;
                const_cast<TDVStyle&>(St).DrawPageBreak(C, y - cbw - gap, I.MyLeft - left, dvpbPageBreak, doc->GetParentControl(), doc,
                    T.GetMyItemNo());
            }
        }
        C.Pen.Width = 1;
        return;
    }
    // Printing: the heading rows first, then the rows of the piece (or the whole table).
    for (int r = 0; r < hp; ++r)
        for (int c = 0; c < cols; ++c)
            if (TDVTableCellData* cell = R.Cell(r, c))
                PaintCell(r, c, *cell, PrintedBox(r, c, *cell, left + Fm.ColStarts[c], top + Fm.RowStarts[r], nullptr, -1),
                    1, true, nullptr, -1);
    for (int r = first; r <= last && r < rows; ++r) {
        // The index of the row within the piece; -1 tells PaintCell and PrintedBox that the table
        // is printed whole.
        const int k = Part ? r - first : -1;
        // A piece's row start lies at the outer edge of the cell border, so the border width is
        // added; the formatting's start is already the top of the cell box.
        const int y = Part ? top + Part->FRowStarts[k] + cbw : top + Fm.RowStarts[r];
        for (int c = 0; c < cols; ++c) {
            const int x = left + Fm.ColStarts[c];
            int page = 1;
            // A piece may begin in the middle of a row. The cut line then tells, column by column,
            // which page of the cell's content continues at the top; rows further down start at
            // page 1.
            if (Part && k == 0 && Part->FTableTopCutLine)
                page = Part->FTableTopCutLine->Get(c);
            TDVTableCellData* cell = R.Cell(r, c);
            if (cell) {
                PaintCell(r, c, *cell, PrintedBox(r, c, *cell, x, y, Part, k), page, true, Part, k);
                continue;
            }
            if (!Part || k != 0)
                continue;
            // A merged cell from a row above continues on this piece, once, at its first column.
            int mr, mc;
            TDVTableCellData* main = R.GetMainCell(r, c, mr, mc);
            // Requiring the main cell's first column paints it once. Its content is printed only
            // if a cut line exists and names a page for this column; otherwise the piece shows
            // just the fill and borders.
            if (main && mc == c && mr < r)
                PaintCell(mr, mc, *main, PrintedBox(mr, mc, *main, x, y, Part, 0), page,
                    page > 0 && Part->FTableTopCutLine != nullptr, Part, k);
        }
    }
    C.Pen.Width = 1;
}

} // namespace

// The screen entry: paints the whole table with its own formatting, in full colour, without
// repeated headings or a piece.
void TDVTableItemInfo::PaintFullWidth(int Left, int, int Top, TCanvas& Canvas, TDVItemDrawStates State,
    const TDVStyle& Style, const QRect& ClipRect, TDVDrawLineInfo* dli, int ExtraX, int ExtraY)
{
    // Remembers where the line placed the table; the page break marks use this position to find
    // their horizontal offset.
    if (dli) {
        F->MyLeft = dli->Left;
        F->MyTop = dli->Top;
    }
    PaintTable(Left, 0, Top, Canvas, State, Style, F->Fmt, false, ClipRect, dvcmColor, nullptr, nullptr, ExtraX, ExtraY);
}

void TDVTableItemInfo::PaintTable(int Left, int, int Top, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style,
    TDVTableItemFormattingInfo& AFmt, bool UseHeadingRows, const QRect& ClipRect, TDVColorMode ColorMode,
    TCustomDVData* PrintingDVData, TDVTablePrintPart* Part, int ExtraX, int ExtraY)
{
    TDVTablePainter(*this, Canvas, State, Style, AFmt, ColorMode, PrintingDVData, ExtraX, ExtraY)
        .Paint(Left, Top, ClipRect, UseHeadingRows, Part);
}

// Draws the border of a cell or of the table, with Right and Bottom one past the last pixel.
// Hidden sides are drawn as grid lines first and the visible sides after them, so a real border
// covers the grid where they meet.
void TDVTableItemInfo::DrawBorders(TCanvas& Canvas, int Left, int Top, int Right, int Bottom, int Width,
    TColor LightColor, TColor Color, TColor BackgroundColor, TDVTableBorderStyle Style, bool ShowGrid,
    bool EditableGrid, bool Printing, const QRect& ClipRect, const TDVBooleanRect* VisibleBorders, int Row, int Col,
    TDVColorMode ColorMode)
{
    if (Right <= ClipRect.left() - 1 || Left > ClipRect.right() + 1 || Bottom <= ClipRect.top() - 1
        || Top > ClipRect.bottom() + 1)
        return;
    // A handler can take over the border: clearing doDefault ends the drawing, and since it runs
    // first nothing has been drawn by then, not even the grid.
    if (OnDrawBorder) {
        bool doDefault = true;
        OnDrawBorder(this, Canvas, Left, Top, Right, Bottom, Width, LightColor, Color, BackgroundColor, Style, Printing,
            VisibleBorders, Row, Col, doDefault);
        if (!doDefault)
            return;
    }
    const TDVTableGridSettings& grid = DVTableGrid();
    const TPenStyle gridStyle = EditableGrid ? grid.TableGridPenStyle : grid.TableGridReadOnlyPenStyle;
    // The grid is an editing aid: it is left out in print, when the table hides it, and when the
    // chosen pen is clear, as the read-only pen is by default.
    const bool showGrid = ShowGrid && !Printing && gridStyle != TPenStyle::psClear;
    const int clipTop = ClipRect.top() - 1, clipBottom = ClipRect.bottom() + 2;
    const int clipLeft = ClipRect.left() - 1, clipRight = ClipRect.right() + 2;
    // A line that starts before the clip starts at the first repeat of its dash pattern inside it:
    // its dots lie where a paint of the whole window puts them, whatever part of the window is
    // painted, and the painter never begins the pattern anew where the line enters its device.
    const int repeat = DashRepeat(gridStyle);
    const auto cutStart = [repeat](int From, int Clip) {
        // With a repeat of 3, a line from 10 cut at 20 starts at 10 + 12 / 3 * 3 = 22, a whole
        // number of patterns from its true start.
        return From < Clip ? From + (Clip - From + repeat - 1) / repeat * repeat : From;
    };
    const auto vline = [&](int x, int y1, int y2) {
        y1 = cutStart(y1, ClipRect.top());
        y2 = std::min(y2, clipBottom);
        // Skips a line that is empty after the cut or lies beside the clip; the end y2 is
        // exclusive, as for LineTo.
        if (y1 >= y2 || x < clipLeft || x >= clipRight)
            return;
        Canvas.MoveTo(x, y1);
        Canvas.LineTo(x, y2);
    };
    const auto hline = [&](int y, int x1, int x2) {
        x1 = cutStart(x1, ClipRect.left());
        x2 = std::min(x2, clipRight);
        if (x1 >= x2 || y < clipTop || y >= clipBottom)
            return;
        Canvas.MoveTo(x1, y);
        Canvas.LineTo(x2, y);
    };
    const auto gridPen = [&] {
        Canvas.Pen.Width = 1;
        Canvas.Pen.Color = grid.TableGridColor;
        Canvas.Pen.Style = gridStyle;
        Canvas.Brush.Style = TBrushStyle::bsClear;
    };
    const auto plainPen = [&] {
        Canvas.Pen.Mode = TPenMode::pmCopy;
        Canvas.Pen.Style = TPenStyle::psSolid;
        Canvas.Pen.Width = 1;
    };
    // Without a border width there is no real border, so the grid shows on all four sides whatever
    // the visible sides say.
    if (Width <= 0) {
        if (showGrid) {
            // The four sides of the rectangle, each cut as a line.
            gridPen();
            hline(Top, Left, Right - 1);
            hline(Bottom - 1, Left, Right - 1);
            vline(Left, Top, Bottom - 1);
            vline(Right - 1, Top, Bottom - 1);
            plainPen();
        }
        return;
    }
    // Needed only if at least one side is hidden; without a set of visible sides the whole frame
    // is drawn below.
    if (showGrid && VisibleBorders && !VisibleBorders->IsAllEqual(true)) {
        // Invisible sides show as grid lines, unless a neighbour draws a real border there.
        bool top = !VisibleBorders->Top, bottom = !VisibleBorders->Bottom;
        bool left = !VisibleBorders->Left, right = !VisibleBorders->Right;
        if (Row >= 0 && Col >= 0) {
            const TDVTableCellData* cell = Cells(Row, Col);
            // The row after the cell's last one, where the neighbour below begins; a merged cell
            // has to look past its whole span.
            const int rowEnd = Row + (cell ? cell->RowSpan() : 1);
            const int colEnd = Col + (cell ? cell->ColSpan() : 1);
            int mr, mc;
            // Only with negative spacing do neighbouring borders overlap: at border 1 and spacing
            // -1 the gap is -1 + 2 = 1 pixel, so both cells share one line. Otherwise the
            // neighbour's border lies elsewhere and does not replace this side.
            if (F->LaidCellVSpacing() < 0) {
                if (top && Row > 0)
                    if (const TDVTableCellData* above = F->Rows.GetMainCell(Row - 1, Col, mr, mc); above && above->VisibleBorders().Bottom)
                        top = false;
                if (bottom && rowEnd < RowCount())
                    if (const TDVTableCellData* below = F->Rows.GetMainCell(rowEnd, Col, mr, mc); below && below->VisibleBorders().Top)
                        bottom = false;
            }
            if (F->LaidCellHSpacing() < 0) {
                if (left && Col > 0)
                    if (const TDVTableCellData* before = F->Rows.GetMainCell(Row, Col - 1, mr, mc); before && before->VisibleBorders().Right)
                        left = false;
                if (right && colEnd < ColCount())
                    if (const TDVTableCellData* after = F->Rows.GetMainCell(Row, colEnd, mr, mc); after && after->VisibleBorders().Left)
                        right = false;
            }
        }
        gridPen();
        if (top)
            hline(Top, Left, Right);
        if (bottom)
            hline(Bottom - 1, Left, Right);
        if (left)
            vline(Left, Top, Bottom);
        if (right)
            vline(Right - 1, Top, Bottom);
        plainPen();
    }
    Canvas.Brush.Style = TBrushStyle::bsClear;
    // True when no set of visible sides was given, which counts as four visible sides; testing it
    // first keeps the null pointer from being read.
    const bool has = !VisibleBorders;
    const bool sideL = has || VisibleBorders->Left, sideT = has || VisibleBorders->Top;
    const bool sideR = has || VisibleBorders->Right, sideB = has || VisibleBorders->Bottom;
    const TDVScreenAndDevice* sad = F->cursad;
    // True when printing on a device finer than the screen. The width then grows by one pixel, and
    // the left and top edges move out by one.
    const bool finer = Printing && sad && sad->ppiyDevice > sad->ppiyScreen;
    const bool halftone = Printing && F->PrintOptions.Contains(dvtoHalftoneBorders);
    if (Style != dvtbColor) {
        TColor light, dark;
        // On a background of the highlight colour a highlight line would disappear, so the raised
        // and lowered styles use the button face colour there.
        const bool onHighlight = ColorToRGB(BackgroundColor) == ColorToRGB(clBtnHighlight);
        switch (Style) {
        case dvtbRaised:
            light = onHighlight ? clBtnFace : clBtnHighlight;
            dark = clBtnShadow;
            break;
        case dvtbLowered:
            light = clBtnShadow;
            dark = onHighlight ? clBtnFace : clBtnHighlight;
            break;
        case dvtbRaisedColor:
            light = LightColor;
            dark = Color;
            break;
        // The lowered colour style is the raised one with its two colours exchanged.
        default:
            light = Color;
            dark = LightColor;
            break;
        }
        light = DVGetColorForMode(light, ColorMode);
        dark = DVGetColorForMode(dark, ColorMode);
        // From here on Right and Bottom are the last pixels inside, as VisiblePasses and the lines
        // below count them.
        --Right;
        --Bottom;
        int w = YLen(Width);
        if (halftone) {
            int l = Left, t = Top;
            if (finer) {
                ++w;
                --l;
                --t;
            }
            const QRect r(QPoint(l, t), QPoint(Right, Bottom));
            if (light != clNone)
                FrameInside(Canvas, r, w, light);
            plainPen();
            return;
        }
        Canvas.Pen.Width = 1;
        Canvas.Pen.Style = TPenStyle::psSolid;
        // Within a pass the light top and left come first and the dark bottom and right after
        // them, so the dark colour takes the two corners they share.
        for (const int i : VisiblePasses(w, Left, Top, Right, Bottom, ClipRect)) {
            Canvas.Pen.Color = light;
            if (light != clNone) {
                if (sideT)
                    hline(Top + i, Left + i, Right - i + 1);
                if (sideL)
                    vline(Left + i, Top + i, Bottom - i + 1);
            }
            Canvas.Pen.Color = dark;
            if (dark != clNone) {
                if (sideB)
                    hline(Bottom - i, Left + i, Right - i + 1);
                if (sideR)
                    vline(Right - i, Top + i, Bottom - i + 1);
            }
        }
        plainPen();
        return;
    }
    if (Color == clNone)
        return;
    const TColor color = DVGetColorForMode(Color, ColorMode);
    int w = YLen(Width);
    int l = Left, t = Top;
    if (finer) {
        ++w;
        --l;
        --t;
    }
    // A frame with its four sides visible is filled as bars in one go; if a side is hidden,
    // control falls through to the line-by-line passes.
    if (has || VisibleBorders->IsAllEqual(true) || halftone) {
        if (has || VisibleBorders->IsAllEqual(true) || !halftone) {
            FrameInside(Canvas, QRect(QPoint(l, t), QPoint(Right - 1, Bottom - 1)), w, color);
            plainPen();
            return;
        }
    }
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Color = color;
    const int right = Right - 1, bottom = Bottom - 1;
    const bool overlapping = Options().Contains(dvtoOverlappingCorners);
    for (const int i : VisiblePasses(w, l, t, right, bottom, ClipRect)) {
        // Overlapping corners run every line over the full side; otherwise the passes are concentric.
        const int x1 = overlapping ? l : l + i, x2 = overlapping ? right : right - i;
        const int y1 = overlapping ? t : t + i, y2 = overlapping ? bottom : bottom - i;
        if (sideL)
            vline(l + i, y1, y2 + 1);
        if (sideR)
            vline(right - i, y1, y2 + 1);
        if (sideT)
            hline(t + i, x1, x2 + 1);
        if (sideB)
            hline(bottom - i, x1, x2 + 1);
    }
    plainPen();
}

// Paints what lies behind a cell in its in-place editor, so that the editor appears to sit on the
// table's background.
void TDVTableItemInfo::DrawBackgroundUnderCell(TCanvas& Canvas, const TDVTableCellData& Cell, const QRect& Rect)
{
    TColor color = F->Color;
    // A table without a colour shows the colour of its paragraph.
    if (color == clNone)
        color = GetParaBackColor();
    // The canvas has the cell editor's client coordinates, whose corner lies at the cell's content
    // top: the table's corner lies up and left of it.
    if (F->Background && F->Background->Visible()) {
        // The image keeps the size and place it has in the table: for a cell at left 30 and top 50
        // with an extra offset of 4, the image starts at (-30, -54) in the editor.
        F->Background->Draw(Canvas, Rect, 0, 0, -Cell.Left(), -(Cell.Top() + Cell.GetExtraVOffs()), F->Fmt.FWidth,
            F->Fmt.FHeight, color, true, false);
    } else if (color != clNone) {
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = color;
        Canvas.FillRect(Rect);
        Canvas.Brush.Style = TBrushStyle::bsClear;
    }
}

// A table colour lies under the image and makes the whole opaque, so the image's transparency
// matters only without one.
bool TDVTableItemInfo::IsSemiTransparentBackground() const
{
    return F->Color == clNone && F->Background && F->Background->IsSemitransparent();
}

// Binary search over ascending starts for the last one below Coord, or 0 if there is none. With
// starts 0, 20, 40, 60 the value 21 gives 1, but 20 gives 0: on an exact hit the item before is
// included as well.
int TDVTableItemInfo::FindFirstVisibleIndex(int Coord, const TDVIntegerList& List)
{
    const int count = List.Count();
    // Also returns 0 for an empty list, so the caller has to check the count before using the
    // index.
    if (count < 2)
        return 0;
    if (Coord >= List[count - 1])
        return count - 1;
    // The loop keeps the start at high at or above Coord and narrows the span until low and high
    // are neighbours.
    int low = 0, high = count - 1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (List[middle] < Coord)
            low = middle;
        else
            high = middle;
    }
    return low;
}

namespace {

bool Near(int p, int q, int Gap)
{
    // Half the gap, but at least 2 pixels, so that a thin rule can still be hit with the mouse: a
    // gap of 10 allows 5 pixels, a gap of 1 allows 2.
    return std::abs(p - q) <= std::max(Gap / 2, 2);
}

// The rule between columns (or rows) near P: the edges and every inner boundary.
int RuleAt(int P, int Size, int Gap, int EdgeGap, const TDVIntegerList& Starts, int& Start, int& Rule)
{
    // Returns 0 for the first edge, n for the last, c for the boundary before item c, and -1 for
    // none; on -1 Start and Rule are left untouched.
    if (P < 0 || P > Size)
        return -1;
    const int n = Starts.Count();
    const int edge = EdgeGap / 2;
    // The edges are tested before the inner boundaries and the first edge before the last, which
    // settles a point near several of them in a very small table.
    if (Near(P, edge, EdgeGap)) {
        // No column or row lies before the first edge, so there is no start to report.
        Start = -1;
        Rule = edge;
        return 0;
    }
    if (n > 0 && Near(P, Size - edge, EdgeGap)) {
        Start = Starts[n - 1];
        Rule = Size - edge;
        return n;
    }
    for (int c = 1; c < n; ++c)
        if (Near(P, Starts[c] - Gap / 2, Gap)) {
            Start = Starts[c - 1];
            // Rounds the half gap up as the painter does for its rules; the hit test above rounds
            // down, which at a gap of 5 differs by one pixel.
            Rule = Starts[c] - (Gap + 1) / 2;
            return c;
        }
    return -1;
}

// Finds the item containing P, with its end counted as inside. A start beyond P means that P lies
// before the first item or in the gap between two, and gives -1.
int IndexAt(int P, const TDVIntegerList& Starts, const TDVIntegerList& Sizes)
{
    for (int i = 0; i < Starts.Count() && i < Sizes.Count(); ++i) {
        if (Starts[i] > P)
            return -1;
        if (P <= Starts[i] + Sizes[i])
            return i;
    }
    return -1;
}

} // namespace

// The gap between columns is two cell borders plus the spacing; at the edges it is the table
// border, its spacing and one cell border. X is measured from the table's left edge.
int TDVTableItemInfo::GetVRuleAt(int X, int& ColStart, int& RuleX) const
{
    return RuleAt(X, F->Fmt.FWidth, 2 * F->CellBorderWidth + F->LaidCellHSpacing(),
        F->BorderWidth + F->LaidBorderHSpacing() + F->CellBorderWidth, F->Fmt.ColStarts, ColStart, RuleX);
}

// Works like GetVRuleAt with the rows: RowStart receives the start of the row above the rule, or
// -1 at the top edge.
int TDVTableItemInfo::GetHRuleAt(int Y, int& RowStart, int& RuleY) const
{
    return RuleAt(Y, F->Fmt.FHeight, 2 * F->CellBorderWidth + F->LaidCellVSpacing(),
        F->BorderWidth + F->LaidBorderVSpacing() + F->CellBorderWidth, F->Fmt.RowStarts, RowStart, RuleY);
}

// Gives -1 over borders and spacing, where GetVRuleAt may report a rule instead.
int TDVTableItemInfo::GetColumnAt(int X) const
{
    return IndexAt(X, F->Fmt.ColStarts, F->Fmt.ColWidths);
}

int TDVTableItemInfo::GetRowAt(int Y) const
{
    return IndexAt(Y, F->Fmt.RowStarts, F->Fmt.RowHeights);
}
