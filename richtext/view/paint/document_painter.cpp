/*
 * Paints the visible part of a laid-out document onto a canvas, in layers from back to front. Run
 * sets up the state the passes share: the clip in document coordinates, the shifts to canvas
 * coordinates and the selection bounds. FindFirst and then PaintParagraphs settle the range of
 * draw items from FFirst to FLast, so both come before the passes that loop over it. Text backs,
 * soft page breaks, items and word painters follow, each over the one before. The last text style
 * applied is remembered between draw items, so a step that may disturb the canvas font calls
 * ForgetStyle.
 */
#include "richtext/view/paint/document_painter.h"

#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/word_painters.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/format/formatted_data_impl.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// The paragraph mark and the mark of a line break inside a paragraph.
const QString ParagraphMark = QString(QChar(0x00B6));
const QString LineBreakMark = QString(QChar(0x21B5));

// Matches by character set or by two font names, ignoring case. Such fonts show other pictures for
// ordinary character codes, so PaintParagraphMark cannot draw its marks with them.
bool IsSymbolFont(const TFont& Font)
{
    return Font.Charset() == SYMBOL_CHARSET || Font.Name().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
        || Font.Name().compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0;
}

// Lends a canvas another canvas's font, alignment and character extra while it measures.
class TMeasureScope
{
public:
    // A null Target makes the whole scope do nothing. Callers pass null when the measuring canvas
    // is the painted canvas itself, which already has the right font.
    TMeasureScope(TCanvas* Target, const TCanvas& Source)
        : FTarget(Target)
    {
        if (!FTarget)
            return;
        // The state is saved before the three settings are overwritten, so that the destructor
        // brings back what the canvas had.
        FTarget->Save();
        FTarget->Font.Assign(Source.Font);
        FTarget->TextAlign = Source.TextAlign;
        FTarget->TextCharacterExtra = Source.TextCharacterExtra;
    }
    ~TMeasureScope()
    {
        if (FTarget)
            FTarget->Restore();
    }
    // A copy would restore the same canvas a second time, for a single Save.
    TMeasureScope(const TMeasureScope&) = delete;
    TMeasureScope& operator=(const TMeasureScope&) = delete;

private:
    // Borrowed, and null when there is nothing to restore; the canvas must outlive the scope.
    TCanvas* FTarget;
};

} // namespace

TDVDocumentPainter::TDVDocumentPainter(TCustomDVFormattedData& Data, TCanvas& Canvas, const TDVPaintRequest& Request)
    : D(Data)
    , FCanvas(Canvas)
    , R(Request)
{
}

// Without a style sheet nothing is painted. The order of the calls below is the stacking order:
// whatever is painted later covers what came before.
void TDVDocumentPainter::Run()
{
    FStyle = D.GetDVStyle();
    if (!FStyle)
        return;
    FFormatCanvas = D.GetFormatCanvasEx(&FCanvas);
    const int hOffs = D.GetHOffs();
    const int vOffs = D.GetVOffs();
    FDocClip = R.ClipRect.translated(hOffs, vOffs);
    // Subtracting the shifts turns a document position into a canvas position whose origin is the
    // clip's top left corner. With a scroll offset of 100, a clip that starts at 20 and no extra
    // offset the shift is 120, so an item at 150 is drawn at 30.
    FHShift = hOffs + R.ClipRect.left() + R.ExtraXOffs;
    FVShift = vOffs + R.ClipRect.top() + R.ExtraYOffs;
    D.GetSelBounds(FStartNo, FEndNo, FStartOffs, FEndOffs, true);
    FCompletely = D.State.Contains(dvstCompletelySelected);
    // Equal start and end positions are just a caret and count as no selection, unless the
    // document is marked as completely selected.
    FSelectionExists = FCompletely || (FStartNo >= 0 && (FStartNo != FEndNo || FStartOffs != FEndOffs));
    FCanvas.Brush.Style = TBrushStyle::bsClear;
    ForgetStyle();
    FSpecial = D.GetOptions().Contains(dvoShowSpecialCharacters) && !R.PrintMode;
    FFocused = D.IsControlFocused();
    // Draw items beside the clip are skipped only in plain screen painting. Extra offsets would
    // move the drawing away from the positions the test compares, and an OnDrawStyleText handler
    // goes on being called for text outside the clip.
    FCullSideways = !R.PrintMode && !R.InplaceOnMainCanvas && R.ExtraXOffs == 0 && R.ExtraYOffs == 0
        && !FStyle->OnDrawStyleText;
    // The painter's clip is in canvas coordinates; adding the shifts gives document coordinates,
    // which can be compared with draw items directly. Without clipping the region stays as it was
    // and OutsideThePainted can fall back on FDocClip.
    if (const QPainter* painter = FCanvas.Handle(); FCullSideways && painter && painter->hasClipping())
        FDocRegion = painter->clipRegion().translated(FHShift, FVShift);

    FindFirst();
    PaintParagraphs();
    PaintTextBacks();
    PaintSoftPageBreaks();
    PaintItems();
    PaintWordPainters();
    if (!R.PrintMode) {
        // This checkpoint belongs to no item, hence the item number -1, and is drawn at the end of
        // the document, above the bottom margin.
        if (D.NotAddedCP && D.GetOptions().Contains(dvoShowCheckpoints)) {
            QWidget* control = D.GetParentControl();
            FStyle->DrawCheckpoint(FCanvas, -1, D.DocumentHeight() - FVShift - D.GetBottomMargin(), 0,
                control ? control->width() : D.GetWidth(), &D, -1, FHShift, D.NotAddedCP->RaiseEvent, control);
        }
        D.DrawResizer(FCanvas, FHShift, FVShift, FFirst, FLast);
        // Taking the scroll offsets out again leaves only the clip's corner and the extra offsets,
        // so this drawing is placed relative to the window and not to the document.
        D.PaintXorDrawing(FCanvas, FHShift - D.GetHOffs(), FVShift - D.GetVOffs());
    }
}

// The page breaks a print layout placed, where they fall among the visible lines.
void TDVDocumentPainter::PaintSoftPageBreaks()
{
    const TDVSoftPageBreakList* breaks = D.GetSoftPageBreaks();
    // An empty range has to be refused here, because items[FFirst] is read next and FFirst may
    // equal the number of draw items.
    if (!breaks || !D.GetOptions().Contains(dvoShowPageBreaks) || FFirst < 0 || FFirst > FLast)
        return;
    const TDVDrawLines& items = D.DrawItems();
    const int firstItemNo = items[FFirst]->ItemNo;
    for (int i = 0; i < breaks->Count(); ++i) {
        const TDVSoftPageBreakInfo& b = *breaks->Items(i);
        if (b.ItemNo < firstItemNo)
            continue;
        int no = -1;
        int offs = 0;
        D.Item2DrawItem(b.ItemNo, b.Offset, no, offs);
        // Leaving the loop here relies on the list being in document order: a break after this one
        // falls no higher.
        if (no > FLast)
            break;
        // A break before the very first draw item would stand above the document, so it is left
        // out. One with extra data lies inside the item, such as at a later table row, and is
        // still drawn.
        if (no < 0 || (no == 0 && b.ExtraData < 0))
            continue;
        // A break between lines goes above the highest draw item of its screen line. A break
        // inside an item is placed by the item, as a distance from its own top.
        const int y = b.ExtraData < 0 ? ScreenLineTop(no)
                                      : D.GetItem(b.ItemNo)->GetSoftPageBreakDY(b.ExtraData) + items[no]->Top;
        FStyle->DrawPageBreak(FCanvas, y - FVShift - 1, FHShift, dvpbSoftPageBreak, D.GetParentControl(), &D, b.ItemNo);
        ForgetStyle();
    }
}

// One item may be split over several draw items; it starts where the item number differs from that
// of the draw item before.
bool TDVDocumentPainter::IsFirstDrawItemOfItem(int n) const
{
    const TDVDrawLines& items = D.DrawItems();
    return n == 0 || items[n - 1]->ItemNo != items[n]->ItemNo;
}

bool TDVDocumentPainter::IsLastDrawItemOfItem(int n) const
{
    const TDVDrawLines& items = D.DrawItems();
    return n + 1 >= items.Count() || items[n + 1]->ItemNo != items[n]->ItemNo;
}

// Only the first draw item counts, so the wrapped lines of an item never begin a new background
// section.
bool TDVDocumentPainter::BeginsBorderItem(int n) const
{
    return IsFirstDrawItemOfItem(n) && D.GetItem(D.DrawItems()[n]->ItemNo)->CanBeBorderStart();
}

// Draw items on one line may have different tops. With tops of 40 and 32 the answer is 32, so a
// page break drawn above it crosses none of them.
int TDVDocumentPainter::ScreenLineTop(int n) const
{
    int first, last;
    D.GetScreenLineBounds(n, first, last);
    int top = INT_MAX;
    for (int i = first; i <= last; ++i)
        top = std::min(top, D.DrawItems()[i]->Top);
    return top;
}

// Sets FFirst and a provisional FLast, the last draw item of the document, which later passes
// lower. In an empty document the range is 0 to -1, so loops over it do not run.
void TDVDocumentPainter::FindFirst()
{
    const TDVDrawLines& items = D.DrawItems();
    const int count = items.Count();
    FLast = count - 1;
    FFirst = count == 0 ? 0 : D.GetFirstVisible(FDocClip.top());
    if (!R.StrictTop || count == 0)
        return;
    // The first line that holds a draw item starting at or below the clip's top.
    int i = FFirst;
    // Goes line by line, so that FFirst is the start of a whole screen line even if only a later
    // draw item on it meets the condition.
    while (i < count) {
        int first, last;
        D.GetScreenLineBounds(i, first, last);
        for (int k = first; k <= last; ++k)
            if (items[k]->Top >= FDocClip.top()) {
                FFirst = first;
                return;
            }
        i = last + 1;
    }
    // No line qualifies: FFirst now lies past FLast and nothing is painted from the range.
    FFirst = count;
}

// Groups draw items into sections that share one background and border, paints each section and
// lowers FLast to the last draw item worth painting.
void TDVDocumentPainter::PaintParagraphs()
{
    const TDVDrawLines& items = D.DrawItems();
    const int count = items.Count();
    if (FFirst >= count)
        return;
    // A section may begin above the window. Starting from its real beginning keeps its top border
    // and its height right; starting at FFirst would draw a border across the middle of the
    // paragraph.
    int i = FFirst;
    while (i > 0 && (!D.DrawItemExists(i) || !BeginsBorderItem(i)))
        --i;
    const int clipBottom = FDocClip.top() + FDocClip.height();
    int sectionStart = -1;
    bool passedBottom = false;
    for (; i < count; ++i) {
        if (!D.DrawItemExists(i)) {
            FLast = std::min(FLast, i - 1);
            break;
        }
        const TDVDrawLineInfo* d = items[i];
        // The line that starts below the clip is still finished, and the loop stops at the next
        // new line. A section cut off there therefore ends below the clip, and its false bottom
        // edge is not seen.
        if (passedBottom && d->FromNewLine) {
            FLast = std::min(FLast, i - 1);
            break;
        }
        if (d->Top > clipBottom)
            passedBottom = true;
        if (BeginsBorderItem(i)) {
            if (sectionStart >= 0)
                PaintParagraphSection(sectionStart, i - 1);
            // A break item has no paragraph background, so the draw items from it to the next
            // border start belong to no section.
            sectionStart = D.GetItem(d->ItemNo)->StyleNo == dvsBreak ? -1 : i;
        }
    }
    if (sectionStart >= 0)
        PaintParagraphSection(sectionStart, i - 1);
}

void TDVDocumentPainter::PaintParagraphSection(int First, int Last)
{
    const TDVDrawLines& items = D.DrawItems();
    const TCustomDVItemInfo* item = D.GetItem(items[First]->ItemNo);
    const int paraNo = item->ParaNo;
    const TParaInfo& para = FStyle->ParaStyles()[paraNo];
    if (!FStyle->DrawsParaBack(paraNo))
        return;
    // A negative first indent hangs to the left of the paragraph, and the background must reach
    // it: margin 5, left indent 40 and first indent -15 give 30.
    int left = D.GetLeftMargin() + para.LeftIndent;
    if (para.FirstIndent < 0)
        left += para.FirstIndent;
    // The right edge comes from the client width, the area width or the maximum text width. The
    // last is counted from the left margin, so that margin is added and the right one plays no
    // part.
    int right;
    if (D.GetOptions().Contains(dvoClientTextWidth))
        right = D.GetWidth() - (D.GetRightMargin() + para.RightIndent);
    else if (D.GetMaxTextWidth() < 1)
        right = D.GetAreaWidth() - (D.GetRightMargin() + para.RightIndent);
    else
        right = D.GetMaxTextWidth() + D.GetLeftMargin() - para.RightIndent;
    const TDVDrawLineInfo* d = items[First];
    int top = d->Top - d->GetExtraSpaceAbove();
    int bottom = d->Top + d->Height + d->GetExtraSpaceBelow();
    for (int i = First + 1; i <= Last; ++i) {
        d = items[i];
        top = std::min(top, d->Top - d->GetExtraSpaceAbove());
        bottom = std::max(bottom, d->Top + d->Height + d->GetExtraSpaceBelow());
        right = std::max(right, d->Left + d->Width);
    }
    // A QRect made from two corners includes both of them, hence the -1 on the right and bottom.
    const QRect rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(-FHShift, -FVShift);
    // The background works on its own copy, which PrepareDraw may change, while the border is
    // still drawn around the unchanged rectangle.
    QRect grown = rect;
    para.Background.PrepareDraw(grown);
    FStyle->ItemNo = items[Last]->ItemNo;
    FStyle->DVData = &D;
    FStyle->DrawParaBack(FCanvas, paraNo, grown, dvcmColor, false);
    para.Border.Draw(rect, FCanvas);
    // Puts back the clear brush set in Run, which the later passes expect, so that text does not
    // get a filled background.
    FCanvas.Brush.Style = TBrushStyle::bsClear;
}

// Runs only for a handler, as a pass of its own before the items, so that a back drawn wider than
// its text cannot cover a neighbour already painted.
void TDVDocumentPainter::PaintTextBacks()
{
    if (!FStyle->OnDrawTextBack)
        return;
    const TDVDrawLines& items = D.DrawItems();
    for (int n = FFirst; n <= FLast; ++n) {
        const TDVDrawLineInfo* d = items[n];
        const TCustomDVItemInfo* item = D.GetItem(d->ItemNo);
        if (item->StyleNo < 0)
            continue;
        const int style = D.GetActualStyle(*item);
        TDVTextDrawStates state;
        if (IsHover(*item, FStyle->TextStyles()[style].Jump))
            state.Include(dvtsHover);
        FStyle->DrawTextBack(
            FCanvas, d->ItemNo, style, &D, d->Left - FHShift, d->Top - FVShift, d->Width, d->Height, state);
    }
}

// Compares the jump under the mouse with the item's own, so all the draw items of a wrapped link
// light up together. The value -1 means that no jump is under the mouse.
bool TDVDocumentPainter::IsHover(const TCustomDVItemInfo& Item, bool Jump) const
{
    const int last = D.F->LastJumpMovedAbove;
    return Jump && D.State.Contains(dvstDrawHover) && last != -1 && last == Item.JumpID;
}

// Finds the full height of the screen line for a selection drawn by lines, so that low and tall
// draw items get an even highlight. When no band is in force, PaintTextPiece uses the draw item's
// own top and height.
void TDVDocumentPainter::ComputeLineBand(int n)
{
    FBand.InForce = false;
    const TDVDrawLines& items = D.DrawItems();
    if (!FSelectionExists || FStyle->SelectionStyle != dvssLines || D.GetItemBiDiMode(items[n]->ItemNo) != dvbdUnspecified)
        return;
    int first, last;
    D.GetScreenLineBounds(n, first, last);
    int top = INT_MAX, bottom = INT_MIN;
    for (int i = first; i <= last; ++i) {
        const TDVDrawLineInfo* d = items[i];
        top = std::min(top, d->Top);
        bottom = std::max(bottom, d->Top + d->Height + d->GetExtraSpaceBelow());
    }
    // The first and last lines of a paragraph also take in the space before and after it, so the
    // highlight has no gap between paragraphs. A line from 100 to 120 with 6 before its paragraph
    // gets a band from 94 to 120.
    const TCustomDVItemInfo* firstItem = D.GetItem(items[first]->ItemNo);
    if (IsFirstDrawItemOfItem(first) && firstItem->ParaStart(false))
        top -= FStyle->ParaStyles()[firstItem->ParaNo].LaidSpaceBefore();
    const bool paraEnds = last + 1 >= items.Count() || D.GetItem(items[last + 1]->ItemNo)->ParaStart(false);
    if (IsLastDrawItemOfItem(last) && paraEnds)
        bottom += FStyle->ParaStyles()[D.GetItem(items[last]->ItemNo)->ParaNo].LaidSpaceAfter();
    FBand = {true, top, bottom};
}

void TDVDocumentPainter::PaintItems()
{
    const TDVDrawLines& items = D.DrawItems();
    const int clipBottom = FDocClip.top() + FDocClip.height();
    const bool showBreaks = D.GetOptions().Contains(dvoShowPageBreaks);
    const bool showCheckpoints = D.GetOptions().Contains(dvoShowCheckpoints);
    for (int n = FFirst; n <= FLast; ++n) {
        if (!D.DrawItemExists(n)) {
            FLast = n - 1;
            break;
        }
        TDVDrawLineInfo& d = *items[n];
        TCustomDVItemInfo& item = *D.GetItem(d.ItemNo);
        // Goes on instead of stopping, because a shorter draw item later on the same line may
        // still fit.
        if (R.StrictBottom && d.Top + d.Height > clipBottom)
            continue;
        // The first visible draw item is included because it need not begin a line.
        if (d.FromNewLine || n == FFirst)
            ComputeLineBand(n);
        const bool firstOfItem = IsFirstDrawItemOfItem(n);
        if (firstOfItem && item.PageBreakBefore() && showBreaks) {
            FStyle->DrawPageBreak(FCanvas, ScreenLineTop(n) - FVShift - 1, FHShift, dvpbPageBreak,
                D.GetParentControl(), &D, d.ItemNo);
            ForgetStyle();
        }
        if (firstOfItem && !R.PrintMode && item.Checkpoint && showCheckpoints) {
            QWidget* control = D.GetParentControl();
            FStyle->DrawCheckpoint(FCanvas, d.Left - FHShift, d.Top - FVShift, 0,
                control ? control->width() : D.GetWidth(), &D, d.ItemNo, FHShift, item.Checkpoint->RaiseEvent,
                control);
            ForgetStyle();
        }
        if (item.GetBoolValueEx(dvbpJump, FStyle))
            D.DoDrawHyperlink(&D, d.ItemNo, QRect(d.Left, d.Top, d.Width, d.Height));
        // This test comes after the page break, the checkpoint and the hyperlink call, since these
        // are still due when the item itself lies outside the clip.
        if (FCullSideways && OutsideThePainted(d, item))
            continue;
        if (item.StyleNo < 0)
            PaintNonTextItem(n, d, item);
        else
            PaintTextItem(n, d, item);
    }
}

// Allows for strokes that reach beyond the draw item, such as slanted letters, by a margin of its
// height on all sides: left 100, width 50 and height 20 are tested as 80 to 170. Full-width items
// are always kept because they are painted wider than their draw item.
bool TDVDocumentPainter::OutsideThePainted(const TDVDrawLineInfo& d, const TCustomDVItemInfo& Item) const
{
    if (Item.StyleNo < 0 && Item.GetBoolValue(dvbpFullWidth))
        return false;
    const int room = std::max(d.Height, 0);
    const QRect ink(d.Left - room, d.Top - room, d.Width + 2 * room, d.Height + 2 * room);
    if (!FDocRegion.isEmpty())
        return !FDocRegion.intersects(ink);
    return ink.right() < FDocClip.left() || ink.left() > FDocClip.right();
}

// Collects the states and lets the item paint itself. A non-text item spans offsets 0 to 1, so a
// selection that ends at 0 or starts at 1 only touches it and does not select it.
void TDVDocumentPainter::PaintNonTextItem(int n, const TDVDrawLineInfo& d, TCustomDVItemInfo& Item)
{
    TDVDrawLineInfo& dli = *D.DrawItems()[n];
    TDVItemDrawStates state;
    if (FFocused)
        state.Include(dvidsControlFocused);
    // An empty selection (the caret, whose offset may still be that of an item an edit took away
    // when a paint comes during the edit) selects nothing.
    const bool selected = !R.PrintMode && FSelectionExists
        && (FCompletely
            || (FStartNo <= n && n <= FEndNo && !(n == FEndNo && FEndOffs == 0)
                && !(n == FStartNo && FStartOffs == 1)));
    if (selected)
        state.Include(dvidsSelected);
    if (IsHover(Item, Item.GetBoolValueEx(dvbpJump, FStyle)))
        state.Include(dvidsHover);
    if (D.GetParaBiDiMode(Item.ParaNo) == dvbdRightToLeft)
        state.Include(dvidsRTL);
    if (FSpecial)
        state.Include(dvidsShowSpecialCharacters);
    if (&Item == D.F->ActiveItem)
        state.Include(dvidsCurrent);
    if (D.GetFlags().Contains(dvflCanUseCustomPPI))
        state.Include(dvidsCanUseCustomPPI);
    if (R.InplaceOnMainCanvas)
        state.Include(dvidsDrawInplaceOnMainCanvas);
    if (R.PrintMode)
        state.Include(dvidsPrintSimulation);

    const int x = d.Left - FHShift;
    const int y = d.Top - FVShift;
    if (Item.GetBoolValue(dvbpFullWidth)) {
        int w = D.GetOptions().Contains(dvoClientTextWidth) ? D.GetWidth() : D.GetAreaWidth();
        const int max = D.GetMaxTextWidth();
        // The maximum text width narrows the item but never widens it: an area of 800, a maximum
        // of 600 and margins of 5 give 610.
        if (max > 0 && max + D.GetLeftMargin() + D.GetRightMargin() < w)
            w = max + D.GetLeftMargin() + D.GetRightMargin();
        // FHShift and FVShift already hold the extra offsets. They are added back here because the
        // item receives them separately, as its last two arguments.
        Item.PaintFullWidth(x + R.ExtraXOffs, w - D.GetRightMargin() - FHShift + R.ExtraXOffs, y + R.ExtraYOffs,
            FCanvas, state, *FStyle, QRect(QPoint(0, 0), R.ClipRect.size()), &dli, R.ExtraXOffs, R.ExtraYOffs);
    } else {
        // The band is filled before the item is painted, so it shows above and below an item lower
        // than its line. List markers are left out.
        if (selected && FBand.InForce && Item.StyleNo != dvsListMarker) {
            const TColor color = FFocused ? FStyle->SelColor : FStyle->InactiveSelColor;
            if (color != clNone) {
                FCanvas.Brush.Style = TBrushStyle::bsSolid;
                FCanvas.Brush.Color = color;
                FCanvas.FillRect(QRect(x, FBand.Top - FVShift, d.Width, FBand.Bottom - FBand.Top));
                FCanvas.Brush.Style = TBrushStyle::bsClear;
            }
        }
        if (R.PrintMode && Item.GetBoolValueEx(dvbpPrintToBMP, FStyle)) {
            const int w = Item.GetImageWidth(FStyle);
            const int h = Item.GetImageHeight(FStyle);
            // An image with a zero side would be a null image that cannot be painted on, so each
            // side is at least 1.
            QImage bmp(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
            bmp.fill(Qt::white);
            // After the space its draw item keeps before it (a marker at the end of its width).
            if (Item.PrintToBitmap(bmp, false, nullptr, &dli, -1, dvcmColor))
                DVPictureToDevice(FCanvas, x + dli.GetSpaceBefore() + Item.GetBorderWidth(), y + Item.GetBorderHeight(),
                    w, h, nullptr, bmp, false);
        } else {
            Item.Paint(x, y, FCanvas, state, *FStyle, &dli);
        }
    }
    PaintParagraphMark(n, d);
    if (Item.GetBoolValue(dvbpDrawingChangesFont))
        ForgetStyle();
}

// First and Count are in characters of the draw item, counted from 1. Measuring and painting both
// use this converted text, so widths agree with what is shown, special characters included.
TDVRawByteString TDVDocumentPainter::DisplayText(int n, int First, int Count, bool LineEnd) const
{
    const TDVDrawLineInfo* d = D.DrawItems()[n];
    const TCustomDVItemInfo* item = D.GetItem(d->ItemNo);
    const TDVRawByteString raw =
        D.DrawItems().GetSubString(n, D.GetItemTextR(d->ItemNo), item->ItemOptions, First, Count);
    TDVRawByteString shown;
    DVUGetDisplayTextSimple(raw, FStyle->TextStyles()[D.GetActualStyle(*item)], LineEnd, shown, false, FSpecial);
    return shown;
}

// With mixed directions the characters before a position are not simply those to its left, so the
// width of the preceding text does not give the position. Callers then ask for coordinates
// character by character.
bool TDVDocumentPainter::PlacedByCharacters(int n) const
{
    const TDVDrawLineInfo* d = D.DrawItems()[n];
    if (D.GetItemBiDiMode(d->ItemNo) != dvbdUnspecified)
        return true;
    return DVUHasRightToLeftChars(
        MeasureCanvas(), DisplayText(n, 1, d->Length, false), D.GetItem(d->ItemNo)->ItemOptions);
}

int TDVDocumentPainter::TextWidth(
    const TCanvas& Canvas, const TDVRawByteString& Display, const TCustomDVItemInfo& Item) const
{
    if (Display.isEmpty())
        return 0;
    if (Item.ItemOptions.Contains(dvioUnicode))
        return DVUGetTextExtentW(Canvas, DVURawToWide(Display)).width();
    return Canvas.TextWidth(DVUItemTextToWide(Display, false, D.GetItemCodePage2(Item)));
}

// In-place painting on the main canvas measures with the formatting canvas, if there is one;
// otherwise text is measured where it is painted.
TCanvas& TDVDocumentPainter::MeasureCanvas() const
{
    return R.InplaceOnMainCanvas && FFormatCanvas ? *FFormatCanvas : FCanvas;
}

void TDVDocumentPainter::ApplyTextStyle(TCanvas& Canvas, int StyleNo, TDVBiDiMode ParaBiDiMode)
{
    // The remembered style does not say which canvas it was applied to, so a caller that changes
    // canvases must call ForgetStyle first.
    if (StyleNo == FLastStyle && ParaBiDiMode == FLastBiDiMode)
        return;
    // A paragraph without a direction of its own must not read right to left after one that has it.
    Canvas.TextAlign &= ~TA_RTLREADING;
    FStyle->ApplyStyle(Canvas, StyleNo, ParaBiDiMode, D.GetFlags().Contains(dvflCanUseCustomPPI), nullptr, false);
    FLastStyle = StyleNo;
    FLastBiDiMode = ParaBiDiMode;
}

// True only where a line was wrapped, when the next line continues the same item or the same
// paragraph line; a real paragraph or line break gives false.
bool TDVDocumentPainter::WrappedLineEnd(int n) const
{
    const TDVDrawLines& items = D.DrawItems();
    if (n + 1 >= items.Count() || !items[n + 1]->FromNewLine)
        return false;
    const TDVDrawLineInfo* next = items[n + 1];
    return next->ItemNo == items[n]->ItemNo || D.GetItem(next->ItemNo)->SameAsPrev();
}

// Text that is wholly selected or not selected at all is drawn once. Otherwise the whole is drawn
// plain first and the selected part again on top, which keeps the letters around it in place.
void TDVDocumentPainter::PaintTextItem(int n, TDVDrawLineInfo& d, const TCustomDVItemInfo& Item)
{
    const int style = D.GetActualStyle(Item);
    ApplyTextStyle(FCanvas, style, D.GetParaBiDiMode(Item.ParaNo));
    const TDVRawByteString whole = DisplayText(n, 1, d.Length, WrappedLineEnd(n));
    const bool unselected = R.PrintMode || !FSelectionExists || (!FCompletely && (n < FStartNo || n > FEndNo));
    const bool wholly = !unselected
        && (FCompletely
            || ((FStartNo < n || (FStartNo == n && FStartOffs <= 1))
                && (n < FEndNo || (FEndNo == n && FEndOffs > d.Length))));
    if (unselected || wholly) {
        PaintTextPiece(d, Item, whole, 1, d.Left, d.Width, true, wholly);
        PaintParagraphMark(n, d);
        return;
    }
    PaintTextPiece(d, Item, whole, 1, d.Left, d.Width, true, false);
    // S and E are the first and last selected characters, while FEndOffs is the position after the
    // last one. In 10 characters, offsets 4 to 8 select 4 to 7. A selection that ends at offset 1
    // gives E = 0, below S, and nothing more is drawn.
    const int S = n == FStartNo && FStartOffs > 1 ? FStartOffs : 1;
    const int E = n == FEndNo ? (d.Length < FEndOffs ? d.Length : FEndOffs - 1) : d.Length;
    if (E >= S) {
        bool drawn = false;
        if (PlacedByCharacters(n)) {
            TDVTextDrawStates state{dvtsSelected};
            if (FFocused)
                state.Include(dvtsControlFocused);
            if (IsHover(Item, FStyle->TextStyles()[style].Jump))
                state.Include(dvtsHover);
            FStyle->ApplyStyleColor(FCanvas, style, state, false, dvcmColor);
            const TDVRawByteString raw = D.DrawItems().GetString(n, D.GetItemTextR(d.ItemNo), Item.ItemOptions);
            TCanvas& measure = MeasureCanvas();
            const TMeasureScope scope(&measure != &FCanvas ? &measure : nullptr, FCanvas);
            drawn = DVUDrawTextBiDi(d.Left - FHShift, d.Top - FVShift, d.Width, true, Item.ItemOptions, S, E, measure,
                FCanvas, raw, d.Height);
        }
        // Reached for plain left-to-right text, and also when the bidirectional drawing reports
        // failure. The piece starts after the width of the characters before it.
        if (!drawn) {
            TCanvas& measure = MeasureCanvas();
            int left = 0, w = 0;
            const TDVRawByteString piece = DisplayText(n, S, E - S + 1, E == d.Length && WrappedLineEnd(n));
            {
                const TMeasureScope scope(&measure != &FCanvas ? &measure : nullptr, FCanvas);
                left = TextWidth(measure, DisplayText(n, 1, S - 1, false), Item);
                // The width of the piece is needed only by a handler or the line-high fill;
                // otherwise it stays 0 and the measuring is saved.
                if (FStyle->OnDrawStyleText || FStyle->SelectionStyle == dvssLines)
                    w = TextWidth(measure, piece, Item);
            }
            PaintTextPiece(d, Item, piece, S, d.Left + left, w, false, true);
        }
    }
    PaintParagraphMark(n, d);
}

// S is the piece's first character within the draw item, and x is still in document coordinates.
// Whole means that w is the draw item's full width, which already includes the space before the
// text.
void TDVDocumentPainter::PaintTextPiece(TDVDrawLineInfo& d, const TCustomDVItemInfo& Item,
    const TDVRawByteString& Text, int S, int x, int w, bool Whole, bool Selected)
{
    const int style = D.GetActualStyle(Item);
    const TFontInfo& font = FStyle->TextStyles()[style];
    TDVTextDrawStates state;
    if (FFocused)
        state.Include(dvtsControlFocused);
    if (Selected)
        state.Include(dvtsSelected);
    if (IsHover(Item, font.Jump))
        state.Include(dvtsHover);
    if (FStyle->OnDrawStyleText) {
        const int pieceLength = Whole ? d.Length : DVULength(Text, Item.ItemOptions);
        if (S == 1) {
            state.Include(dvtsDrawItemStart);
            if (d.Offs == 1)
                state.Include(dvtsItemStart);
        }
        if (Whole || S + pieceLength - 1 >= d.Length) {
            state.Include(dvtsDrawItemEnd);
            // The draw item is the item's last when it ends with the item's text: offset 8 and
            // length 5 make 13, one more than an item of 12 characters.
            if (d.Offs + d.Length == DVULength(D.GetItemTextR(d.ItemNo), Item.ItemOptions) + 1)
                state.Include(dvtsItemEnd);
        }
    }
    if (FSpecial)
        state.Include(dvtsSpecialCharacters);
    FStyle->ApplyStyleColor(FCanvas, style, state, false, dvcmColor);
    const int extra = d.GetSpaceBefore();
    int spaceBefore = 0;
    // The piece with the first character carries the space before the text, and its measured width
    // grows by it. A later piece is moved past it: left 100, preceding text 30 and space 6 put it
    // at 136.
    if (S == 1) {
        spaceBefore = extra;
        if (!Whole)
            w += extra;
    } else {
        x += extra;
    }
    if (Selected && FStyle->SelectionStyle == dvssLines && w > 0) {
        const int top = FBand.InForce ? FBand.Top : d.Top;
        const int bottom = FBand.InForce ? FBand.Bottom : d.Top + d.Height;
        FCanvas.FillRect(QRect(x - FHShift - 1, top - FVShift, w + 2, bottom - top));
    }
    FStyle->DrawStyleText(Text, FCanvas, d.ItemNo, S + d.Offs - 1, style, &D, spaceBefore, x - FHShift,
        d.Top - FVShift, w, d.Height, 0, state, R.InplaceOnMainCanvas, R.InplaceOnMainCanvas, dvcmColor,
        D.GetItemBiDiMode(d.ItemNo), FFormatCanvas);
}

// Marks the end of an item only if the next one does not continue its line. The end of the
// document counts as a paragraph end.
void TDVDocumentPainter::PaintParagraphMark(int n, const TDVDrawLineInfo& d)
{
    if (!FSpecial || !ShownSpecialCharacters.Contains(dvscParagraph) || !IsLastDrawItemOfItem(n))
        return;
    const TDVDrawLines& items = D.DrawItems();
    const bool documentEnd = n + 1 >= items.Count();
    const TCustomDVItemInfo* next = documentEnd ? nullptr : D.GetItem(items[n + 1]->ItemNo);
    if (next && next->SameAsPrev())
        return;
    const TCustomDVItemInfo* item = D.GetItem(d.ItemNo);
    const TDVBiDiMode paraBiDi = D.GetParaBiDiMode(item->ParaNo);
    const int style = FLastStyle >= 0 ? FLastStyle : 0;
    // Painting the item may have left selection colours or another font on the canvas, so the
    // style is applied afresh even if its number is unchanged.
    ForgetStyle();
    ApplyTextStyle(FCanvas, style, paraBiDi);
    FStyle->ApplyStyleColor(FCanvas, style, {}, false, dvcmColor);
    if (IsSymbolFont(FCanvas.Font)) {
        FCanvas.Font.SetName(QStringLiteral("Arial"));
        FCanvas.Font.SetCharset(DEFAULT_CHARSET);
        // The canvas font no longer matches the remembered style, and the next text item would
        // otherwise be drawn in Arial.
        ForgetStyle();
    }
    QString mark = ParagraphMark;
    if (next && !next->ParaStart(false)) {
        mark = LineBreakMark;
        ForgetStyle();
    }
    const QSize size = FCanvas.TextExtent(mark);
    // The mark follows the text in reading direction, so in a right-to-left paragraph it stands
    // left of the draw item. Its bottom is aligned with the draw item's bottom.
    const int x = paraBiDi == dvbdRightToLeft ? d.Left - size.width() : d.Left + d.Width;
    FCanvas.TextOut(x - FHShift, d.Top + d.Height - size.height() - FVShift, mark);
}

void TDVDocumentPainter::PaintWordPainters()
{
    if (R.PrintMode)
        return;
    // The styles below go to the formatting canvas, and a style remembered from the painted canvas
    // would make ApplyTextStyle skip the first of them.
    ForgetStyle();
    const TDVDrawLines& items = D.DrawItems();
    const int clipBottom = FDocClip.top() + FDocClip.height();
    for (int n = FFirst; n <= FLast; ++n) {
        TDVDrawLineInfo& d = *items[n];
        if (R.StrictBottom && d.Top + d.Height > clipBottom)
            break;
        const TCustomDVItemInfo& item = *D.GetItem(d.ItemNo);
        if (item.StyleNo < 0 || !item.WordPaintList || item.WordPaintList->Count() == 0)
            continue;
        const int style = D.GetActualStyle(item);
        ApplyTextStyle(*FFormatCanvas, style, D.GetParaBiDiMode(item.ParaNo));
        const bool bidi = PlacedByCharacters(n);
        for (int i = 0; i < item.WordPaintList->Count(); ++i) {
            TDVWordPainter& painter = *item.WordPaintList->Get(i);
            // Cuts the painter's range, given in item offsets, to this draw item, so a range that
            // wraps is drawn in parts. Start 6 and length 8 against a draw item at offset 10 with
            // length 20 give from 10, to 14, so first is 1 and count is 4.
            const int from = std::max(painter.StartOffs, d.Offs);
            const int to = std::min(painter.StartOffs + painter.Length, d.Offs + d.Length);
            if (from >= to)
                continue;
            const int first = from - d.Offs + 1;
            const int count = to - from;
            int left = 0, right = 0;
            bool measured = false;
            if (bidi) {
                const TDVRawByteString raw = items.GetString(n, D.GetItemTextR(d.ItemNo), item.ItemOptions);
                measured =
                    DVUGetRangeCoords(*FFormatCanvas, raw, first, left, right, d.Width, item.ItemOptions, count);
            }
            if (!measured) {
                left = TextWidth(*FFormatCanvas, DisplayText(n, 1, first - 1, false), item);
                right = left + TextWidth(*FFormatCanvas, DisplayText(n, first, count, false), item);
            }
            // Both edges are measured from the start of the text, so the space kept before it is
            // added along with the draw item's position.
            const QRect r = QRect(left, 0, right - left, d.Height)
                                .translated(d.GetSpaceBefore() + d.Left - FHShift, d.Top - FVShift);
            painter.Draw(FCanvas, &d, *FStyle, r, i);
        }
    }
}
