// The caret keys: Home, End, the arrows and the page keys, word and paragraph moves, and the bracket of a keyboard selection.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"


#include <algorithm>

namespace {

// Puts the caret at draw item DrawItemNo, offset DrawOffs; a marker there is passed in the direction
// of the move.
void PlaceCaret(TDVEditDVData& D, int DrawItemNo, int DrawOffs, bool Forward)
{
    // CaretDrawItemNo is set before the marker is passed, because SkipCaretMarker is given no draw
    // item and can only start from the caret's own.
    D.CaretDrawItemNo = DrawItemNo;
    D.SkipCaretMarker(Forward, DrawOffs);
    D.OnChangeCaretLine(DrawOffs - 2);
}

// Places the caret by item instead of by draw item. The marker is passed in item terms first, then
// the position is turned into a draw item. When no draw item answers to it (drawNo stays -1), the
// caret keeps its old place.
void PlaceCaretAtItem(TDVEditDVData& D, int ItemNo, int ItemOffs, bool Forward)
{
    D.SkipItemMarker(ItemNo, ItemOffs, Forward);
    int drawNo = -1, drawOffs = 0;
    D.Item2DrawItem(ItemNo, ItemOffs, drawNo, drawOffs);
    if (drawNo >= 0)
        PlaceCaret(D, drawNo, drawOffs, Forward);
}

bool IsMarker(const TDVEditDVData& D, int DrawItemNo)
{
    return D.GetItem(D.DrawItems()[DrawItemNo]->ItemNo)->StyleNo == dvsListMarker;
}

// Guards the key handlers here. CaretOffs is an index into CharEnds, the caret stops of the
// current line, so it must lie in 0..Count - 1; an empty line list fails the test as well.
bool HasCaret(const TDVEditDVData& D)
{
    return D.CaretDrawItemNo >= 0 && D.CaretOffs >= 0 && D.CaretOffs < D.CharEnds.Count();
}

// Valid only after HasCaret has answered true, as the index is not checked here.
const TDVCharPos& Stop(const TDVEditDVData& D) { return *D.CharEnds[D.CaretOffs]; }

// One item may be laid out as several draw items, and only the first of them can start a
// paragraph: if draw items 4 and 5 share an item, 5 is never a start. Draw item 0 always counts as
// one, which is what ends the backward searches below.
bool IsParaStartDrawItem(const TDVEditDVData& D, int DrawItemNo)
{
    if (DrawItemNo == 0)
        return true;
    const TDVDrawLines& lines = D.DrawItems();
    return lines[DrawItemNo - 1]->ItemNo != lines[DrawItemNo]->ItemNo
        && D.GetItem(lines[DrawItemNo]->ItemNo)->ParaStart(false);
}

// The caret item's text as UTF-16 and the caret's position in it (characters before the caret), or
// false outside a text item.
bool CaretText(const TDVEditDVData& D, QString& Text, int& Pos)
{
    const int itemNo = D.GetCurItemNo();
    if (itemNo < 0 || D.GetItem(itemNo)->StyleNo < 0)
        return false;
    Text = D.GetItemTextW(itemNo);
    // Offsets in a text item count from 1, so offset 1 (before the first character) gives position
    // 0.
    Pos = D.GetOffsetInCurItem() - 1;
    return true;
}

// A move of the hit point at X, Y: the caret goes where the hit test finds a place, unless an
// item with a sub-document takes it.
void MoveToPoint(TDVEditDVData& D, int X, int Y, bool Shift, bool Ctrl, TDVEnterDirection From)
{
    int drawNo = -1, offs = -1;
    D.FindDrawItemAtPos(X, Y, drawNo, offs, false);
    if (drawNo < 0)
        return;
    const TDVDrawLineInfo& d = *D.DrawItems()[drawNo];
    // Only a plain move may enter an item; with Shift or Ctrl the caret passes over it. The item
    // gets X relative to its own left edge, and when it accepts, the caret of this document is not
    // placed.
    if (!Shift && !Ctrl && X >= d.Left && X < d.Left + d.Width
        && D.GetItem(d.ItemNo)->EnterItem(From, X - d.Left))
        return;
    PlaceCaret(D, drawNo, offs, From == dvedTop);
}

} // namespace

bool TDVEditKeys::OnHomePress(bool Ctrl)
{
    if (!HasCaret(D))
        return false;
    // Taken before the caret moves, so the press that reaches the start answers false and the next
    // one true. With a marker as draw item 0, the first caret place is in draw item 1.
    const bool atStart = D.CaretOffs == 0 && D.CharEnds[0]->DrawItemNo <= (IsMarker(D, 0) ? 1 : 0);
    if (Ctrl)
        PlaceCaret(D, 0, D.GetOffsBeforeDrawItem(0), true);
    else
        D.CaretOffs = 0;
    D.ChangeCaret(false, true, false, false);
    return atStart;
}

bool TDVEditKeys::OnEndPress(bool Ctrl)
{
    if (!HasCaret(D))
        return false;
    // Read before the move, as in OnHomePress: only a press that finds the caret already at the
    // end answers true.
    const bool atEnd = D.IsCaretAtTheLastLine() && D.IsCaretAtTheEndOfLine();
    if (Ctrl) {
        const int last = D.DrawItems().Count() - 1;
        PlaceCaret(D, last, D.GetOffsAfterDrawItem(last), false);
    } else {
        D.CaretOffs = D.CharEnds.Count() - 1;
    }
    D.ChangeCaret(false, true, false, false);
    return atEnd;
}

bool TDVEditKeys::OnLeftPress(bool Shift, bool Ctrl)
{
    // Without a caret the arrow keys answer true, as at the document's edge, while Home and End
    // answer false.
    if (!HasCaret(D))
        return true;
    // While an item holds a partial selection of its own, the key is passed on to it and this
    // caret stays put.
    if (Shift && D.PartialSelectedItem()) {
        D.PartialSelectedItem()->KeyDown(Qt::Key_Left, true);
        return false;
    }
    if (Shift && D.GetDVStyle()->SelectionMode == dvsmParagraph && D.IsMultiParagraphSelection()) {
        MoveCaretToTheBeginningOfThePrevParagraph();
        return false;
    }
    QString text;
    int pos = 0;
    if (Ctrl && CaretText(D, text, pos) && pos > 0) {
        // Back over the characters to the start of the word (or of the run of delimiters) before.
        int i = 1;
        // Index pos - i is the candidate place. In "one two" from position 7, with the space a
        // delimiter, i grows to 3, where ' ' stands before 't'; the caret then gets offset 7 - 3 +
        // 1 = 5, just before "two". Without a break the loop ends at offset 1, the item's start.
        while (pos - i > 0) {
            const QChar before = text[pos - i - 1], after = text[pos - i];
            // A stop lies where a word begins after a delimiter, or where a delimiter other than a
            // space follows a word. The space after a word is no stop, so it is crossed together
            // with that word.
            if ((D.IsDelimiterW(before) && !D.IsDelimiterW(after))
                || (!D.IsDelimiterW(before) && after != QLatin1Char(' ') && D.IsDelimiterW(after)))
                break;
            ++i;
        }
        PlaceCaretAtItem(D, D.GetCurItemNo(), pos - i + 1, false);
        D.ChangeCaret(false, true, false, false);
        return false;
    }
    if (D.CaretOffs == 0) {
        const int first = D.CharEnds[0]->DrawItemNo;
        // Nothing precedes the first draw item, and a marker in front of it offers the caret no
        // place, so both cases are the document's start.
        if (first == 0 || (first == 1 && IsMarker(D, 0)))
            return true;
        PlaceCaret(D, first - 1, D.GetOffsAfterDrawItem(first - 1), false);
    } else {
        const TDVCharPos& stop = Stop(D);
        // Left asks the item of the stop the caret stands on, whereas OnRightPress asks the item
        // of the stop ahead. If the item takes the caret, CaretOffs stays unchanged.
        TCustomDVItemInfo* item = D.GetItem(D.DrawItems()[stop.DrawItemNo]->ItemNo);
        if (Shift || Ctrl || !item->EnterItem(dvedRight, 0))
            --D.CaretOffs;
    }
    D.ChangeCaret(false, true, false, false);
    return false;
}

bool TDVEditKeys::OnRightPress(bool Shift, bool Ctrl)
{
    if (!HasCaret(D))
        return true;
    if (Shift && D.PartialSelectedItem()) {
        D.PartialSelectedItem()->KeyDown(Qt::Key_Right, true);
        return false;
    }
    if (Shift && D.GetDVStyle()->SelectionMode == dvsmParagraph && D.IsMultiParagraphSelection()) {
        MoveCaretToTheEndOfTheNextParagraph();
        return false;
    }
    // One stop on, crossing to the next line at the line's end.
    if (D.CaretOffs == D.CharEnds.Count() - 1) {
        const int last = D.CharEnds[D.CaretOffs]->DrawItemNo;
        if (last + 1 >= D.DrawItems().Count()) {
            D.ChangeCaret(false, true, false, false);
            return true;
        }
        PlaceCaret(D, last + 1, D.GetOffsBeforeDrawItem(last + 1), true);
    } else {
        const TDVCharPos& next = *D.CharEnds[D.CaretOffs + 1];
        TCustomDVItemInfo* item = D.GetItem(D.DrawItems()[next.DrawItemNo]->ItemNo);
        if (Ctrl || Shift || !item->EnterItem(dvedLeft, 0))
            ++D.CaretOffs;
    }
    QString text;
    int pos = 0;
    // The step above has already moved one stop, so the scan starts past the first character. At
    // position 0, for example after crossing to a new item, that step is the whole move, and
    // text[pos - 1] would lie outside the text.
    if (Ctrl && CaretText(D, text, pos) && pos >= 1) {
        // On over the characters to the start of the next word (or the end of this one before a
        // delimiter).
        int k = 0;
        while (pos + k < text.size()) {
            const QChar before = text[pos + k - 1], after = text[pos + k];
            if ((before == QLatin1Char(' ') && after != QLatin1Char(' '))
                || (D.IsDelimiterW(before) && !D.IsDelimiterW(after))
                || (!D.IsDelimiterW(before) && after != QLatin1Char(' ') && D.IsDelimiterW(after)))
                break;
            ++k;
        }
        // With k at 0 the single step already ended on a word boundary. In "one two" from position
        // 1, k reaches 3 and the caret goes to offset 1 + 3 + 1 = 5, before "two".
        if (k > 0)
            PlaceCaretAtItem(D, D.GetCurItemNo(), pos + k + 1, true);
    }
    D.ChangeCaret(false, true, false, false);
    return false;
}

bool TDVEditKeys::OnUpPress(bool Shift, bool Ctrl)
{
    if (!HasCaret(D))
        return true;
    if (Shift && D.PartialSelectedItem()) {
        D.PartialSelectedItem()->KeyDown(Qt::Key_Up, true);
        return false;
    }
    // The draw item before the line's first caret stop. If that is this line's own marker, the one
    // before it belongs to the line above; a result below 0 means there is no such line.
    int target = D.CharEnds[0]->DrawItemNo - 1;
    if (target >= 0 && IsMarker(D, target))
        --target;
    if (target < 0) {
        // The first line.
        if (Shift && D.CaretOffs != 0)
            D.CaretOffs = 0;
        else if (Ctrl)
            MoveCaretToTheBeginningOfThePara();
        else
            D.ScrollTo(0, true);
        D.ChangeCaret(false, true, false, false);
        return true;
    }
    // The plain move keeps the caret's X and tests a point one pixel below the top of the draw
    // item above. It passes dvedBottom because an item there would be entered from below.
    if (Shift && D.GetDVStyle()->SelectionMode == dvsmParagraph)
        MoveCaretToTheBeginningOfThePrevParagraph();
    else if (Ctrl)
        MoveCaretToTheBeginningOfThePara();
    else
        MoveToPoint(D, Stop(D).X, D.DrawItems()[target]->Top + 1, Shift, Ctrl, dvedBottom);
    D.ChangeCaret(false, true, false, false);
    return false;
}

bool TDVEditKeys::OnDownPress(bool Shift, bool Ctrl)
{
    if (!HasCaret(D))
        return true;
    if (Shift && D.PartialSelectedItem()) {
        D.PartialSelectedItem()->KeyDown(Qt::Key_Down, true);
        return false;
    }
    const int next = D.CharEnds[D.CharEnds.Count() - 1]->DrawItemNo + 1;
    // On the last line Shift first carries the caret to the line's end, extending the selection.
    // Otherwise plain Down only scrolls to the bottom and leaves the caret alone. Each case
    // answers true.
    if (next >= D.DrawItems().Count()) {
        // The last line.
        if (!Shift || D.CaretOffs == D.CharEnds.Count() - 1) {
            if (Ctrl)
                MoveCaretToTheBeginningOfTheNextPara();
            else
                D.ScrollTo(D.DocumentHeight(), true);
        } else {
            D.CaretOffs = D.CharEnds.Count() - 1;
        }
        D.ChangeCaret(false, true, false, false);
        return true;
    }
    if (Shift && D.GetDVStyle()->SelectionMode == dvsmParagraph)
        MoveCaretToTheEndOfTheNextParagraph();
    else if (Ctrl)
        MoveCaretToTheBeginningOfTheNextPara();
    else {
        const TDVDrawLineInfo& d = *D.DrawItems()[next];
        MoveToPoint(D, Stop(D).X, d.Top - d.GetExtraSpaceAbove() + 1, Shift, Ctrl, dvedTop);
    }
    D.ChangeCaret(false, true, false, false);
    return false;
}

void TDVEditKeys::OnPgUpPress()
{
    if (!HasCaret(D))
        return;
    const int x = Stop(D).X;
    const int h = D.GetAreaHeight();
    // A step of at least one pixel: an area under two pixels high would never move.
    const int step = std::max(1, h / 2);
    // Starts three quarters of the area's height above the current scroll offset and goes up in
    // half-height steps until the hit test finds a draw item before the caret's. With an offset of
    // 1000 and a height of 400, y takes 700, 500, 300 and 100. If none fits, the caret goes to the
    // document's start.
    for (int y = D.GetVOffs() - 3 * h / 4; y > 0; y -= step) {
        int drawNo = -1, offs = -1;
        D.FindDrawItemAtPos(x, y, drawNo, offs, false);
        if (drawNo >= 0 && drawNo < D.CaretDrawItemNo) {
            PlaceCaret(D, drawNo, offs, false);
            D.ChangeCaret(false, true, false, false);
            return;
        }
    }
    OnHomePress(true);
}

void TDVEditKeys::OnPgDownPress()
{
    if (!HasCaret(D))
        return;
    const int x = Stop(D).X;
    const int h = D.GetAreaHeight();
    const int step = std::max(1, h / 2);
    for (int y = D.GetVOffs() + 3 * h / 4; y < D.DocumentHeight(); y += step) {
        int drawNo = -1, offs = -1;
        D.FindDrawItemAtPos(x, y, drawNo, offs, false);
        // A miss leaves drawNo at -1, which this test rejects too, since HasCaret ensures that
        // CaretDrawItemNo is not negative.
        if (drawNo > D.CaretDrawItemNo) {
            PlaceCaret(D, drawNo, offs, true);
            D.ChangeCaret(false, false, false, false);
            // The caret's own draw item is read again instead of using drawNo, as passing a marker
            // may have moved the caret on.
            D.ScrollTo(D.DrawItems()[D.CaretDrawItemNo]->Top, true);
            return;
        }
    }
    OnEndPress(true);
}

void TDVEditKeys::MoveCaretToTheBeginningOfThePara()
{
    int drawNo = D.CaretDrawItemNo;
    // At a line's left edge the search begins one draw item back. Otherwise a caret at the start
    // of an unmarked paragraph would find that same paragraph again instead of the one above.
    if (D.CaretOffs == 0 && drawNo > 0)
        drawNo = D.CharEnds[0]->DrawItemNo - 1;
    drawNo = std::max(drawNo, 0);
    while (!IsParaStartDrawItem(D, drawNo))
        --drawNo;
    PlaceCaret(D, drawNo, D.GetOffsBeforeDrawItem(drawNo), true);
}

void TDVEditKeys::MoveCaretToTheBeginningOfTheNextPara()
{
    const int count = D.DrawItems().Count();
    // The search begins after the caret's draw item, so the current paragraph's own start is not
    // found again. In the last paragraph the caret goes to the document's end.
    for (int drawNo = D.CaretDrawItemNo + 1; drawNo < count; ++drawNo)
        if (IsParaStartDrawItem(D, drawNo)) {
            PlaceCaret(D, drawNo, D.GetOffsBeforeDrawItem(drawNo), true);
            return;
        }
    PlaceCaret(D, count - 1, D.GetOffsAfterDrawItem(count - 1), false);
}

// Goes to the start of the caret's paragraph, one draw item back, then to the start of the
// paragraph found there. With paragraphs starting at draw items 0, 3 and 7, a caret in 8 passes 7
// and 6 and ends at 3. In the first paragraph it ends at 0.
void TDVEditKeys::MoveCaretToTheBeginningOfThePrevParagraph()
{
    int drawNo = D.CaretDrawItemNo;
    while (drawNo > 0 && !IsParaStartDrawItem(D, drawNo))
        --drawNo;
    if (drawNo > 0)
        --drawNo;
    while (drawNo > 0 && !IsParaStartDrawItem(D, drawNo))
        --drawNo;
    PlaceCaret(D, drawNo, D.GetOffsBeforeDrawItem(drawNo), true);
}

// The mirror of the previous method: with starts at 0, 3 and 7, a caret in 1 passes 2 and 3 and
// ends after draw item 6. In the last paragraph it goes to that paragraph's end.
void TDVEditKeys::MoveCaretToTheEndOfTheNextParagraph()
{
    const int count = D.DrawItems().Count();
    int drawNo = D.CaretDrawItemNo;
    while (drawNo + 1 < count && !IsParaStartDrawItem(D, drawNo + 1))
        ++drawNo;
    if (drawNo + 1 < count)
        ++drawNo;
    while (drawNo + 1 < count && !IsParaStartDrawItem(D, drawNo + 1))
        ++drawNo;
    PlaceCaret(D, drawNo, D.GetOffsAfterDrawItem(drawNo), false);
}

void TDVEditKeys::StartShiftMoving()
{
    // Must run before the caret moves. A selection that already exists is kept, so its starting
    // point stays fixed over repeated Shift moves.
    if (D.SelectionExists(false, false) || !HasCaret(D))
        return;
    const TDVCharPos& stop = Stop(D);
    D.SetSelection({stop.DrawItemNo, stop.DrawItemNo, stop.Offset, stop.Offset});
}

void TDVEditKeys::EndShiftMoving()
{
    if (!HasCaret(D))
        return;
    const TDVCharPos& stop = Stop(D);
    TDVDrawSelection sel = D.Selection();
    // With no selection to extend, both ends fall on the caret and the result is empty.
    if (sel.StartNo < 0)
        sel.StartNo = stop.DrawItemNo, sel.StartOffs = stop.Offset;
    sel.EndNo = stop.DrawItemNo;
    sel.EndOffs = stop.Offset;
    if (D.GetDVStyle()->SelectionMode == dvsmParagraph && sel.StartNo != sel.EndNo) {
        // Whole paragraphs, in the direction of the selection.
        const bool forward = sel.EndNo > sel.StartNo;
        // The references name the earlier and the later end whichever way the selection runs, so
        // the widening can also shift the starting point. With paragraph starts at 0, 3 and 7 and
        // nine draw items, a selection from 8 back to 4 becomes 8 back to 3. Only the selection
        // grows; the caret stays where the move left it.
        int& from = forward ? sel.StartNo : sel.EndNo;
        int& to = forward ? sel.EndNo : sel.StartNo;
        while (from > 0 && !IsParaStartDrawItem(D, from))
            --from;
        while (to + 1 < D.DrawItems().Count() && !IsParaStartDrawItem(D, to + 1))
            ++to;
        (forward ? sel.StartOffs : sel.EndOffs) = D.GetOffsBeforeDrawItem(from);
        (forward ? sel.EndOffs : sel.StartOffs) = D.GetOffsAfterDrawItem(to);
    }
    D.SetSelection(sel);
    D.DoOnSelection(true);
    D.DoSelect();
}

// Unlike EndShiftMoving, it calls neither DoOnSelection nor DoSelect itself.
void TDVEditKeys::SelectCaretStop()
{
    if (!HasCaret(D))
        return;
    const TDVCharPos& stop = Stop(D);
    D.SetSelection({stop.DrawItemNo, stop.DrawItemNo, stop.Offset, stop.Offset});
}
