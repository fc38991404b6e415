/*
 * Turns mouse presses, moves, releases and double clicks on a laid-out document into selection
 * changes, hyperlink hovers and jumps, item events and drags. Client points are shifted by the
 * scroll offsets and matched to draw items. MouseDown fixes the anchor and the selection mode,
 * then MouseMove and MouseUp pass their points to a short-lived TDVSelectionExtender. What must
 * last between events stays in the document: State holds the mode flags, Sel the bounds and
 * SelectingInfo the word or paragraph anchor, while the pending-drag flag is kept on the root
 * document. A release relies on what the press recorded, including the hyperlink pressed.
 */
#include "richtext/view/format/formatted_data_impl.h"

#include "platform/cursors.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>

namespace {

// Carries over just the three keyboard keys; button and double-click flags in Shift are dropped,
// so callers that need those test Shift itself.
Qt::KeyboardModifiers Modifiers(TShiftState Shift)
{
    Qt::KeyboardModifiers m;
    if (Shift.Contains(ssShift))
        m |= Qt::ShiftModifier;
    if (Shift.Contains(ssAlt))
        m |= Qt::AltModifier;
    if (Shift.Contains(ssCtrl))
        m |= Qt::ControlModifier;
    return m;
}

// The root of the documents, which keeps the drag state and answers the drag questions.
TCustomDVFormattedData& Root(TCustomDVFormattedData& Data)
{
    auto* root = dynamic_cast<TCustomDVFormattedData*>(Data.GetAbsoluteRootData());
    return root ? *root : Data;
}

bool JumpHolds(const TDVJumpInfo& Jump, int X, int Y, bool EdgesIncluded)
{
    // With a left edge of 10 and a width of 5, X = 15 is a hit when edges are included and a miss
    // otherwise. Press and release use the wider test. Hovering uses the half-open one, so two
    // hyperlinks that touch do not both claim the shared edge.
    const int right = Jump.l + Jump.w, bottom = Jump.t + Jump.h;
    if (EdgesIncluded)
        return X >= Jump.l && X <= right && Y >= Jump.t && Y <= bottom;
    return X >= Jump.l && X < right && Y >= Jump.t && Y < bottom;
}

} // namespace

// Extends the selection of a document while the mouse moves with the button down.
class TDVSelectionExtender
{
public:
    // Keeps references to both arguments, so it must not outlive the document; callers build one
    // on the stack for a single event.
    TDVSelectionExtender(TCustomDVFormattedData& Data, TCustomDVFormattedData::TImpl& Impl) : D(Data), F(Impl) { }

    // The word of a text draw item around offset Offs: true when the characters on both sides of
    // Offs belong to a word, with its bounds in W1 .. W2.
    bool WordAt(int No, int Offs, int& W1, int& W2) const
    {
        // Offsets count from 1 and stand before a character, so offset Offs lies between
        // characters Offs - 2 and Offs - 1 counted from 0. In "ab cd", offset 5 tests c and d and
        // gives 4 .. 6, while offset 4 tests the blank first and fails: the edge of a word is not
        // inside it. The bounds may be written even when the result is false, so read them on true
        // alone.
        return WordOfChar(No, Offs - 2, W1, W2) && WordOfChar(No, Offs - 1, W1, W2);
    }

    // The word that holds character Index (from 0) of a text draw item, as offsets W1 .. W2.
    bool WordOfChar(int No, int Index, int& W1, int& W2) const
    {
        if (!D.DrawItemExists(No))
            return false;
        const TDVDrawLineInfo* d = F.DrawItems[No];
        if (D.GetItem(d->ItemNo)->StyleNo < 0)
            return false;
        // Just the part of the item's text that this draw item shows is searched, so a word
        // wrapped over two lines ends at the line break, and the bounds count from the start of
        // the draw item, not of the item.
        const QString s = D.GetItemTextW(d->ItemNo).mid(d->Offs - 1, d->Length);
        auto inWord = [&](int i) { return i >= 0 && i < s.size() && !D.IsDelimiterW(s[i]); };
        if (!inWord(Index))
            return false;
        // Both bounds start at the offset before the character and move outwards while the
        // neighbour is in a word. For "ab cd" and Index 3, W1 stays 4 because character 2 is a
        // blank, and W2 goes 4, 5, 6 and stops at the end of the text. The word's length is W2 -
        // W1, here 2.
        W1 = Index + 1;
        while (inWord(W1 - 2))
            --W1;
        W2 = Index + 1;
        while (inWord(W2 - 1))
            ++W2;
        return true;
    }

    // The character (from 0) of text draw item No under document x X; -1 when none.
    int CharAtX(int No, int X) const
    {
        // No must be a valid draw item of a text item, as nothing is checked here; WordAtPoint
        // sorts out the other items first. The format canvas is left with this item's style
        // applied.
        const TDVDrawLineInfo* d = F.DrawItems[No];
        const TCustomDVItemInfo* item = D.GetItem(d->ItemNo);
        TDVStyle& style = *D.GetDVStyle();
        TCanvas& canvas = *D.GetFormatCanvas();
        const int styleNo = D.GetActualStyle(*item);
        style.ApplyStyle(canvas, styleNo, D.GetParaBiDiMode(item->ParaNo),
            D.GetFlags().Contains(dvflCanUseCustomPPI), nullptr, false);
        TDVRawByteString shown;
        DVUGetDisplayTextSimple(DVUCopy(D.GetItemTextR(d->ItemNo), d->Offs, d->Length, item->ItemOptions),
            style.TextStyles()[styleNo], false, shown, false, false);
        QVector<int> extents;
        int fit = 0;
        // The limit is far wider than the laid-out text so that the measuring does not stop early,
        // and the max keeps it above zero for a draw item with no width.
        DVUGetTextExtentExRaw(canvas, shown, 10 * std::max(1, d->Width), item->ItemOptions, &extents, fit);
        const int left = d->Left + d->GetSpaceBefore();
        // The extents are cumulative, so the first one beyond X marks the character: with extents
        // 5, 12, 20 and X 8 units right of the text start, the answer is 1. The -1 for a miss can
        // go straight to WordOfChar, which rejects it.
        for (int i = 0; i < extents.size() && i < d->Length; ++i)
            if (X >= left && X < left + extents[i])
                return i;
        return -1;
    }

    // Character, word and paragraph modes; true when the selection changed.
    bool Extend(int X, int Y)
    {
        int n = -1, o = 0;
        D.FindDrawItemAtPos(X, Y, n, o, false);
        if (n < 0)
            return false;
        const TDVDrawSelection old = F.Sel;
        // Without a SelectingInfo the mode is by characters and just the end moves, leaving the
        // anchor from the press as it is. The word and paragraph modes may also shift the start,
        // so they work from the anchor kept in the info.
        TDVSelectingInfo* info = F.SelectingInfo.get();
        if (!info) {
            F.Sel.EndNo = n;
            F.Sel.EndOffs = o;
        } else if (info->SWordState == dvsesParaMode) {
            ExtendByParagraphs(*info, n, o);
        } else {
            ExtendByWords(*info, n, o);
        }
        return !SameSelection(old, F.Sel);
    }

    // Line mode: whole screen lines, and whole paragraphs when the sheet selects by paragraphs.
    bool ExtendByLines(int X, int Y)
    {
        int n = -1, o = 0;
        D.FindDrawItemAtPos(X, Y, n, o, false);
        if (n < 0 || F.Sel.StartNo < 0)
            return false;
        const TDVDrawSelection old = F.Sel;
        F.Sel.EndNo = n;
        F.Sel.EndOffs = o;
        TDVDrawSelection& s = F.Sel;
        // The direction is worked out before anything is widened, and the references below point
        // into the selection itself. The upper end therefore grows to the start of its line and
        // the lower one to the end of its line, whichever of them is the anchor, and a selection
        // dragged upwards keeps its start below its end.
        const bool forward = s.StartNo < s.EndNo || (s.StartNo == s.EndNo && s.StartOffs <= s.EndOffs);
        int& firstNo = forward ? s.StartNo : s.EndNo;
        int& firstOffs = forward ? s.StartOffs : s.EndOffs;
        int& lastNo = forward ? s.EndNo : s.StartNo;
        int& lastOffs = forward ? s.EndOffs : s.StartOffs;
        int a, b;
        D.GetScreenLineBounds(firstNo, a, b);
        firstNo = a;
        firstOffs = D.GetOffsBeforeDrawItem(a);
        D.GetScreenLineBounds(lastNo, a, b);
        lastNo = b;
        lastOffs = D.GetOffsAfterDrawItem(b);
        if (D.GetDVStyle()->SelectionMode == dvsmParagraph && D.IsMultiParagraphSelection())
            WidenToParagraphs(firstNo, firstOffs, lastNo, lastOffs);
        return !SameSelection(old, F.Sel);
    }

    // Selects the whole screen line of the anchor.
    void SelectAnchorLine()
    {
        int a, b;
        D.GetScreenLineBounds(F.Sel.StartNo, a, b);
        // The fields go start item, end item, start offset, end offset, and the same order holds
        // wherever a selection is written as a braced list here.
        F.Sel = {a, b, D.GetOffsBeforeDrawItem(a), D.GetOffsAfterDrawItem(b)};
    }

private:
    static bool SameSelection(const TDVDrawSelection& A, const TDVDrawSelection& B)
    {
        return A.StartNo == B.StartNo && A.StartOffs == B.StartOffs && A.EndNo == B.EndNo && A.EndOffs == B.EndOffs;
    }

    // The first and last draw items of the paragraph of draw item No.
    void ParagraphOf(int No, int& First, int& Last) const
    {
        // An item can be split over several draw items, so a new line alone does not start a
        // paragraph: the draw item must also be the first of its item, and that item must begin a
        // paragraph. Draw item 0 ends the backward search whatever this test says.
        auto startsPara = [&](int i) {
            const TDVDrawLineInfo* d = F.DrawItems[i];
            return d->FromNewLine && D.GetItem(d->ItemNo)->DrawItemNo == i && D.IsParaStart(d->ItemNo);
        };
        First = No;
        while (First > 0 && !startsPara(First))
            --First;
        Last = No;
        while (Last + 1 < F.DrawItems.Count() && !startsPara(Last + 1))
            ++Last;
    }

    // The arguments must come in document order, the upper end first; swapped ends would each grow
    // towards the inside of the selection. They are references into the selection, so the result
    // lands there directly.
    void WidenToParagraphs(int& FirstNo, int& FirstOffs, int& LastNo, int& LastOffs) const
    {
        int a, b;
        ParagraphOf(FirstNo, a, b);
        FirstNo = a;
        FirstOffs = D.GetOffsBeforeDrawItem(a);
        ParagraphOf(LastNo, a, b);
        LastNo = b;
        LastOffs = D.GetOffsAfterDrawItem(b);
    }

    void ExtendByParagraphs(TDVSelectingInfo& Info, int n, int o)
    {
        Info.DrawItemENo = n;
        Info.DrawItemEOffs = o;
        // The selection is rebuilt from the exact anchor of the press on each move, so earlier
        // widening does not pile up. Dragging from the middle of one paragraph into the next
        // selects both whole; dragging back into the first returns to the exact characters between
        // the press and the mouse.
        F.Sel = {Info.DrawItemSNo, n, Info.DrawItemSOffs, o};
        TDVDrawSelection& s = F.Sel;
        if ((s.StartNo == s.EndNo && s.StartOffs == s.EndOffs) || !D.IsMultiParagraphSelection())
            return;
        const bool forward = s.StartNo < s.EndNo || (s.StartNo == s.EndNo && s.StartOffs <= s.EndOffs);
        if (forward)
            WidenToParagraphs(s.StartNo, s.StartOffs, s.EndNo, s.EndOffs);
        else
            WidenToParagraphs(s.EndNo, s.EndOffs, s.StartNo, s.StartOffs);
    }

    void ExtendByWords(TDVSelectingInfo& Info, int n, int o)
    {
        // The start is settled first. Take a press at offset 6 in a word 4 .. 8: leaving it below
        // sets the start to 4, leaving it above sets it to 8, so the whole word is selected either
        // way. Coming back into the word restores 6 and enters free mode, after which the start no
        // longer moves. While round is false the end stays exactly under the mouse.
        bool round = true;
        switch (Info.SWordState) {
        case dvsesInWord:
            if (Info.IsAboveSWord(n, o)) {
                F.Sel.StartOffs = Info.DrawItemSWordOffs2;
                Info.SWordState = dvsesOutsideWord;
            } else if (Info.IsBelowSWord(n, o)) {
                F.Sel.StartOffs = Info.DrawItemSWordOffs1;
                Info.SWordState = dvsesOutsideWord;
            } else {
                round = false;
            }
            break;
        case dvsesOutsideWord:
            if (Info.IsInSWord(n, o)) {
                F.Sel.StartOffs = Info.DrawItemSOffs;
                Info.SWordState = dvsesFreeMode;
                round = false;
            }
            break;
        default:
            break;
        }
        if (round) {
            int w1, w2;
            // The end is rounded only when it falls strictly inside a word. Entering a different
            // word records it as the end word and takes it whole; staying in the same word keeps
            // that until IsEFreeStateNeeded asks for free mode, and from then on the end follows
            // single characters until the mouse reaches another word.
            if (WordAt(n, o, w1, w2)) {
                if (Info.IsEWord(n, w1, w2)) {
                    if (Info.EWordState == dvsesFreeMode) {
                        round = false;
                    } else if (Info.IsEFreeStateNeeded(n, o)) {
                        Info.EWordState = dvsesFreeMode;
                        round = false;
                    } else {
                        Info.DrawItemEOffs = o;
                    }
                } else {
                    Info.EWordState = dvsesInWord;
                    Info.DrawItemENo = n;
                    Info.DrawItemEWordOffs1 = w1;
                    Info.DrawItemEWordOffs2 = w2;
                    Info.DrawItemEOffs = o;
                }
                // The end goes to the far side of its word as seen from the anchor: the word's
                // start when selecting upwards, its end when selecting downwards.
                if (round && Info.IsAboveSWord(n, o))
                    o = w1;
                else if (round && Info.IsBelowSWord(n, o))
                    o = w2;
            } else {
                Info.EWordState = dvsesInWord;
                Info.DrawItemENo = n;
                // The value -1 stands for no end word. Real bounds start at 1, so the next word
                // the mouse enters, even the one just left, differs from them.
                Info.DrawItemEWordOffs1 = Info.DrawItemEWordOffs2 = -1;
            }
        }
        F.Sel.EndNo = n;
        F.Sel.EndOffs = o;
    }

    TCustomDVFormattedData& D;
    TCustomDVFormattedData::TImpl& F;
};

void TCustomDVFormattedData::UpdateLastDIMovedAbove(int X, int Y)
{
    // While an item holds the mouse the remembered draw item is frozen, so moves and the release
    // still refer to the item that was pressed.
    if (F->CaptureMouseItem)
        return;
    const TDVDrawLines& items = F->DrawItems;
    auto holds = [&](int i) {
        const TDVDrawLineInfo* d = items[i];
        return DrawItemExists(i) && X >= d->Left && X < d->Left + d->Width && Y >= d->Top - d->GetExtraSpaceAbove()
            && Y < d->Top + d->Height;
    };
    // The remembered draw item is tried first, which spares the search while the mouse stays over
    // one item.
    int& no = F->LastDIMovedAbove;
    if (no >= 0 && no < items.Count() && holds(no))
        return;
    no = -1;
    const int count = items.Count();
    if (count == 0)
        return;
    if (holds(0)) {
        no = 0;
        return;
    }
    // Finds the last draw item whose top is at or above Y. With tops 0, 20, 40 and Y = 25, mid is
    // 1 and lo becomes 1, then mid is 2 and hi becomes 1. The + 1 rounds mid up; without it lo = 1
    // and hi = 2 would give mid = 1 again and the loop would not end.
    int lo = 0, hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (items[mid]->Top <= Y)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Items on one line can have different tops and heights, so the search result is just a
    // starting point. This steps back over neighbours that still reach below Y, and the loop after
    // it runs forward to the first new line that begins below Y, counting the extra space above
    // that line, which the binary search ignored.
    int i = lo;
    while (i > 0 && items[i - 1]->Top + items[i - 1]->Height > Y)
        --i;
    for (; i < count; ++i) {
        if (holds(i)) {
            no = i;
            return;
        }
        if (items[i]->FromNewLine && items[i]->Top - items[i]->GetExtraSpaceAbove() > Y && i > lo)
            return;
    }
}

void TCustomDVFormattedData::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomDVFormattedData& root = Root(*this);
    root.LiveSpellingCheckCurrentItem();
    const int docX = X + GetHOffs(), docY = Y + GetVOffs();
    UpdateLastDIMovedAbove(docX, docY);
    const int no = F->LastDIMovedAbove;
    // Recorded before the item sees the press, since the calls below may run handlers that ask
    // what was clicked. A miss stores -1.
    F->ClickedDrawItemNo = no;
    const bool dbl = Shift.Contains(ssDouble);
    QWidget* control = GetParentControl();
    int itemNo = -1;
    if (no < 0) {
        DestroyInplaceEditor();
        if (GetChosenItem())
            UnassignChosenDVData(GetChosenDVData());
        if (!dbl && control)
            control->setFocus();
    } else {
        itemNo = F->DrawItems[no]->ItemNo;
        TCustomDVItemInfo* item = GetItem(itemNo);
        if (item != F->PartialSelectedItem && item != GetChosenItem()) {
            DeselectPartiallySelectedItem(nullptr);
            // A press outside the item that owns the chosen sub-document lets it go.
            if (GetChosenItem())
                UnassignChosenDVData(GetChosenDVData());
            if (!dbl && control)
                control->setFocus();
        }
        if (const QWidget* editor = GetInplaceEditor(); editor && !item->OwnsInplaceEditor(editor)) {
            DestroyInplaceEditor();
            if (!dbl && control)
                control->setFocus();
        }
        // Items get coordinates relative to their first draw item, whichever of their draw items
        // was hit; the max keeps the index valid for an item that has no draw item number.
        const TDVDrawLineInfo* first = F->DrawItems[std::max(0, item->DrawItemNo)];
        item->MouseDown(Button, Modifiers(Shift), docX - first->Left, docY - first->Top, itemNo, this);
    }
    // A press that went to an open cell editor is the editor's: it relays its own events.
    const bool inplace = GetInplaceEditor() != nullptr;
    if (!inplace && IsAssignedDVMouseDown())
        DoDVMouseDown(Button, Modifiers(Shift), itemNo, X, Y);
    if (!inplace && Button == Qt::LeftButton) {
        // The release follows a hyperlink only if it comes up over the one remembered here, so the
        // value is cleared first and a press elsewhere leaves -1. The first match in the list
        // wins.
        F->LastJumpDowned = -1;
        for (const auto& jump : F->Jumps)
            if (JumpHolds(*jump, docX, docY, true)) {
                F->LastJumpDowned = jump->id;
                break;
            }
    }
    // The item's own handler may just have captured the mouse, so this is tested after it ran. An
    // existing selection collapses to the pressed item and no drag selection begins, since the
    // moves that follow belong to the item or its editor.
    if (F->CaptureMouseItem || inplace) {
        if (F->Sel.StartNo >= 0 && no >= 0)
            F->Sel = {no, no, 1, 1};
        DoOnSelection(true);
        return;
    }
    if (Button != Qt::LeftButton || State.Contains(dvstIgnoreNextMouseDown) || root.State.Contains(dvstStartingDragDrop))
        return;
    if (GetOptions().Contains(dvoSingleClick) && IsAssignedDVDblClick()) {
        TDVRawByteString word;
        int styleNo = 0, wordItemNo = -1, wordOffs = 0;
        if (WordAtPoint(X, Y, word, styleNo, wordItemNo, wordOffs))
            DoDVDblClick(word, styleNo);
    }
    if (!GetOptions().Contains(dvoAllowSelection) || !Shift.Contains(ssLeft))
        return;
    State.Exclude(dvstLineSelection);
    DeselectPartiallySelectedItem(nullptr);
    int anchorNo = -1, anchorOffs = 0;
    // The anchor is read before the selection is overwritten below, because a press with Shift
    // extends from the old start.
    GetSelStart(anchorNo, anchorOffs);
    int n = -1, o = 0;
    FindDrawItemAtPos(docX, docY, n, o, false);
    const bool shift = Shift.Contains(ssShift);
    // A plain press inside the selection may begin a drag, so the selection is left alone for now.
    // Both kinds of position lookup must fall inside it. MouseMove then starts the drag once the
    // mouse has gone far enough, or MouseUp collapses the selection. With Shift the press extends
    // the selection instead.
    if (n >= 0 && !shift && docX >= GetLeftMargin() && DrawItem_InsideSelection(n, o, true) && root.CanStartDragging()) {
        int sn = -1, so = 0;
        FindDrawItemAtPos(docX, docY, sn, so, true);
        if (sn >= 0 && DrawItem_InsideSelection(sn, so, true)) {
            root.State.Include(dvstStartingDragDrop);
            root.SetClickCoords(docX, docY);
            return;
        }
    }
    F->Sel.EndNo = n;
    F->Sel.EndOffs = o;
    if (!shift || anchorNo < 0) {
        F->Sel.StartNo = n;
        F->Sel.StartOffs = o;
    } else {
        F->Sel.StartNo = anchorNo;
        F->Sel.StartOffs = anchorOffs;
    }
    if (n < 0) {
        F->Sel = {};
        State.Exclude(dvstMakingSelection);
    } else {
        State.Include(dvstMakingSelection);
        F->SelectingInfo.reset();
        TDVStyle* style = GetDVStyle();
        TDVSelectionExtender extender(*this, *F);
        if (style->LineSelectCursor != -1 && GetBiDiMode() != dvbdRightToLeft && docX < GetLeftMargin() && !shift) {
            State.Include(dvstLineSelection);
            extender.SelectAnchorLine();
        } else if (style->SelectionMode == dvsmWord) {
            // A press inside a word keeps that word's bounds, so the start can later snap to
            // either side. A press between words stores the anchor as both bounds, which leaves no
            // word to round the start to.
            auto info = std::make_unique<TDVSelectingInfo>();
            info->DrawItemSNo = F->Sel.StartNo;
            info->DrawItemSOffs = F->Sel.StartOffs;
            int w1, w2;
            if (extender.WordAt(F->Sel.StartNo, F->Sel.StartOffs, w1, w2)) {
                info->DrawItemSWordOffs1 = w1;
                info->DrawItemSWordOffs2 = w2;
                info->InitE(dvsesInWord);
            } else {
                info->DrawItemSWordOffs1 = info->DrawItemSWordOffs2 = info->DrawItemSOffs;
                info->InitE(dvsesFreeMode);
            }
            F->SelectingInfo = std::move(info);
        } else if (style->SelectionMode == dvsmParagraph) {
            auto info = std::make_unique<TDVSelectingInfo>();
            info->DrawItemSNo = F->Sel.StartNo;
            info->DrawItemSOffs = F->Sel.StartOffs;
            info->InitE(dvsesParaMode);
            F->SelectingInfo = std::move(info);
            // With Shift the old anchor may lie in another paragraph, so the selection is widened
            // at once; a plain press has equal ends and nothing to widen yet.
            if (shift)
                extender.Extend(docX, docY);
        }
    }
    DoOnSelection(!State.Contains(dvstMakingSelection));
    Invalidate();
}

void TCustomDVFormattedData::MouseMove(int X, int Y, TShiftState Shift)
{
    TDVStyle* style = GetDVStyle();
    if (!style)
        return;
    // The button may have been released where this document got no MouseUp. Ending the selection
    // here keeps it from following a mouse that has no button down.
    if (State.Contains(dvstMakingSelection) && !Shift.Contains(ssLeft)) {
        State.Exclude(dvstMakingSelection);
        State.Exclude(dvstLineSelection);
        F->SelectingInfo.reset();
    }
    ClearXorDrawing();
    if (!F->CaptureMouseItem) {
        TCustomDVFormattedData& root = Root(*this);
        if (root.State.Contains(dvstStartingDragDrop)) {
            // Until the mouse has moved far enough the flag stays set and the move goes on below
            // as usual, so a small tremble during a click starts no drag.
            if (root.CanStartDragBecauseMouseMoved(X + GetHOffs(), Y + GetVOffs())) {
                PostStartDrag();
                return;
            }
        }
        if (State.Contains(dvstMakingSelection)) {
            if (!GetFlags().Contains(dvflMouseXYAlwaysCorrect)) {
                // A mouse dragged outside the control counts as being at its nearest edge, so the
                // selection ends at what is visible there. The inner max keeps the range valid
                // when the size is not positive, which std::clamp requires.
                Y = std::clamp(Y, 0, std::max(0, GetHeight()));
                X = std::clamp(X, 0, std::max(0, GetWidth()));
            }
            TDVSelectionExtender extender(*this, *F);
            const bool lines = State.Contains(dvstLineSelection);
            const bool changed = lines ? extender.ExtendByLines(X + GetHOffs(), Y + GetVOffs())
                                       : extender.Extend(X + GetHOffs(), Y + GetVOffs());
            if (changed) {
                DoOnSelection(!lines);
                Refresh();
            }
        }
        // The margin left of the text shows the line selection cursor under the same conditions
        // MouseDown uses, apart from Shift. Returning here means neither hyperlinks nor items hear
        // of this move.
        if (style->LineSelectCursor != -1 && !State.Contains(dvstMakingSelection) && GetBiDiMode() != dvbdRightToLeft
            && X + GetHOffs() < GetLeftMargin() && GetOptions().Contains(dvoAllowSelection)) {
            SetControlHint(QString());
            SetCursor(style->LineSelectCursor);
            XorDrawingEx(X, Y);
            return;
        }
        // The item of a hyperlink under the mouse has had the move; the others get it here.
        if (!GetFlags().Contains(dvflUseJumps) || !HoverJumps(X, Y))
            HandItemMouseMove(X, Y, Shift);
    } else if (TCustomDVItemInfo* item = F->CaptureMouseItem; DrawItemExists(item->DrawItemNo)) {
        // The item that captured the mouse has every move, relative to its first draw item.
        const TDVDrawLineInfo* first = F->DrawItems[item->DrawItemNo];
        item->MouseMove(Modifiers(Shift), X + GetHOffs() - first->Left, Y + GetVOffs() - first->Top, first->ItemNo, this);
    }
    XorDrawingEx(X, Y);
}

bool TCustomDVFormattedData::HoverJumps(int X, int Y)
{
    const int docX = X + GetHOffs(), docY = Y + GetVOffs();
    TCustomDVFormattedData* hovered = F->LastDVDataMovedAbove;
    for (const auto& jump : F->Jumps) {
        if (!JumpHolds(*jump, docX, docY, false))
            continue;
        // The list belongs to this document, but a hyperlink can lie in another one, such as that
        // of a nested part. The hover flag and last id are kept on that owner, while this document
        // remembers which owner was last under the mouse.
        TCustomDVFormattedData* owner = jump->DVData ? jump->DVData : this;
        SetCursor(jump->Cursor);
        if (!hovered || hovered->F->LastJumpMovedAbove != jump->id)
            DoDVMouseMove(FFirstJumpNo + jump->id);
        // The old hyperlink is repainted before the owner's last id is overwritten below; when
        // both lie in the same document the old id would be lost otherwise.
        if (hovered && hovered->State.Contains(dvstDrawHover) && hovered->F->LastJumpMovedAbove != jump->id) {
            hovered->State.Exclude(dvstDrawHover);
            InvalidateJumpRect(hovered->F->LastJumpMovedAbove);
        }
        owner->F->LastJumpMovedAbove = jump->id;
        if (owner->DrawItemExists(jump->DrawItemNo)) {
            const int itemNo = owner->DrawItems()[jump->DrawItemNo]->ItemNo;
            TCustomDVItemInfo* item = owner->GetItem(itemNo);
            item->MouseMove({}, docX - jump->l, docY - jump->t, itemNo, owner);
            F->LastDVDataMovedAbove = owner;
            if (!owner->State.Contains(dvstDrawHover) && item->GetBoolValueEx(dvbpHotColdJump, GetDVStyle())) {
                owner->State.Include(dvstDrawHover);
                InvalidateJumpRect(jump->id);
            }
        }
        F->LastDVDataMovedAbove = owner;
        return true;
    }
    if (hovered) {
        // The id is copied before it is reset, as the repaint of the hyperlink just left still
        // needs it. The -1 passed on below reports that the mouse is over no hyperlink.
        const int id = hovered->F->LastJumpMovedAbove;
        hovered->State.Exclude(dvstDrawHover);
        hovered->F->LastJumpMovedAbove = -1;
        F->LastDVDataMovedAbove = nullptr;
        InvalidateJumpRect(id);
        DoDVMouseMove(-1);
    }
    return false;
}

void TCustomDVFormattedData::HandItemMouseMove(int X, int Y, TShiftState Shift)
{
    const int docX = X + GetHOffs(), docY = Y + GetVOffs();
    UpdateLastDIMovedAbove(docX, docY);
    const int no = F->LastDIMovedAbove;
    if (no < 0) {
        TCustomDVData* root = GetAbsoluteRootData();
        SetControlHint(
            GetOptions().Contains(dvoShowItemHints) && root ? root->GetItemHint(this, -1, QString()) : QString());
        SetCursor(GetNormalCursor());
        return;
    }
    const int itemNo = F->DrawItems[no]->ItemNo;
    TCustomDVItemInfo* item = GetItem(itemNo);
    const TDVDrawLineInfo* first = F->DrawItems[std::max(0, item->DrawItemNo)];
    // An item that returns true has dealt with the move, its cursor included, so the normal cursor
    // must not replace it.
    if (item->MouseMove(Modifiers(Shift), docX - first->Left, docY - first->Top, itemNo, this))
        return;
    // The arrow shows where a press would start a drag. Shift rules it out here as in MouseDown,
    // where it extends the selection instead.
    if (!Shift.Contains(ssShift) && Root(*this).CanStartDragging()) {
        int n = -1, o = 0;
        FindDrawItemAtPos(docX, docY, n, o, true);
        if (n >= 0 && DrawItem_InsideSelection(n, o, true)) {
            SetCursor(crArrow);
            return;
        }
    }
    SetCursor(GetNormalCursor());
}

void TCustomDVFormattedData::MouseLeave()
{
    if (!GetFlags().Contains(dvflUseJumps))
        return;
    TCustomDVFormattedData* hovered = F->LastDVDataMovedAbove;
    // Taken before the resets below, which would leave nothing to repaint. Without a hovered
    // document this document's own last id is used.
    const int id = hovered ? hovered->F->LastJumpMovedAbove : F->LastJumpMovedAbove;
    if (hovered) {
        hovered->State.Exclude(dvstDrawHover);
        hovered->F->LastJumpMovedAbove = -1;
        F->LastDVDataMovedAbove = nullptr;
        DoDVMouseMove(-1);
    }
    State.Exclude(dvstDrawHover);
    F->LastJumpMovedAbove = -1;
    if (id >= 0)
        InvalidateJumpRect(id);
}

// Collapses the selection to the position under a client point; a miss removes it.
void TCustomDVFormattedData::CollapseSelectionAt(int X, int Y)
{
    int n = -1, o = 0;
    FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), n, o, false);
    if (n < 0)
        F->Sel = {};
    else
        F->Sel = {n, n, o, o};
    DoOnSelection(true);
    Refresh();
    DoSelect();
}

void TCustomDVFormattedData::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomDVFormattedData& root = Root(*this);
    // A press inside the selection that started no drag collapses it where the button went up; the
    // selection that was there counts as existing, so that the collapsed position stays.
    bool selectionExisted = true;
    if (Button == Qt::LeftButton && root.State.Contains(dvstStartingDragDrop)) {
        root.State.Exclude(dvstStartingDragDrop);
        CollapseSelectionAt(X, Y);
    } else {
        // Read before the last extension below and before the item's handler runs. When it is true
        // the release neither moves the focus nor follows a hyperlink, so dragging a selection
        // that ends on a link does not open it.
        selectionExisted = SelectionExists(true, true);
    }
    if (!F->CaptureMouseItem) {
        State.Exclude(dvstIgnoreNextMouseDown);
        if (State.Contains(dvstMakingSelection) && Button == Qt::LeftButton) {
            if (!GetFlags().Contains(dvflMouseXYAlwaysCorrect)) {
                Y = std::clamp(Y, 0, std::max(0, GetHeight()));
                X = std::clamp(X, 0, std::max(0, GetWidth()));
            }
            // The release point is applied as one last move, since the button may come up
            // somewhere no move was reported. The mode flags must still be set for it, so they and
            // the SelectingInfo are cleared afterwards.
            TDVSelectionExtender extender(*this, *F);
            if (State.Contains(dvstLineSelection))
                extender.ExtendByLines(X + GetHOffs(), Y + GetVOffs());
            else
                extender.Extend(X + GetHOffs(), Y + GetVOffs());
            State.Exclude(dvstMakingSelection);
            State.Exclude(dvstLineSelection);
            F->SelectingInfo.reset();
            AdjustMouseUpSelection();
            DoOnSelection(true);
            if (SelectionExists(false, false))
                ChooseMe();
            Invalidate();
            DoSelect();
        } else if (Button == Qt::RightButton && GetOptions().Contains(dvoRClickDeselects)) {
            int n = -1, o = 0;
            FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), n, o, false);
            // A right click inside the selection keeps it, so that a command chosen next can work
            // on it; elsewhere the selection collapses to the click.
            if (n < 0 || !DrawItem_InsideSelection(n, o, true))
                CollapseSelectionAt(X, Y);
        }
    }
    const int docX = X + GetHOffs(), docY = Y + GetVOffs();
    UpdateLastDIMovedAbove(docX, docY);
    const int no = F->LastDIMovedAbove;
    int itemNo = -1;
    if (no >= 0) {
        itemNo = F->DrawItems[no]->ItemNo;
        TCustomDVItemInfo* item = GetItem(itemNo);
        const TDVDrawLineInfo* first = F->DrawItems[std::max(0, item->DrawItemNo)];
        item->MouseUp(Button, Modifiers(Shift), docX - first->Left, docY - first->Top, itemNo, this);
    }
    // Tested after the item's MouseUp, which may have let go of the mouse. If the item still holds
    // it, focus, events and hyperlinks are left out.
    if (F->CaptureMouseItem)
        return;
    if (!selectionExisted && (Button == Qt::LeftButton || Button == Qt::RightButton) && itemNo >= 0
        && GetItem(itemNo)->GetBoolValueEx(dvbpAllowsFocus, GetDVStyle()) && root.ItemsTakeFocusOnClick()) {
        AdjustFocus(itemNo, this, itemNo);
        GetItem(itemNo)->Focusing();
    }
    if (IsAssignedDVMouseUp())
        DoDVMouseUp(Button, Modifiers(Shift), itemNo, X, Y);
    if (Button == Qt::RightButton && IsAssignedDVRightClick()) {
        TDVRawByteString word;
        int styleNo = 0, wordItemNo = -1, wordOffs = 0;
        if (WordAtPoint(X, Y, word, styleNo, wordItemNo, wordOffs)) {
            const QPoint p = ClientToScreen(QPoint(X, Y));
            DoDVRightClick(word, styleNo, p.x(), p.y());
        }
    }
    if (Button == Qt::LeftButton && F->LastJumpDowned != -1 && IsAssignedJump() && !selectionExisted) {
        const int id = F->LastJumpDowned;
        // Cleared before DoJump, whose handler may change the document or bring further mouse
        // events. The id is then looked up again in the list instead of keeping a pointer from the
        // press, as the list may have been rebuilt since.
        F->LastJumpDowned = -1;
        bool hit = false;
        for (const auto& jump : F->Jumps)
            if (jump->id == id && JumpHolds(*jump, docX, docY, true)) {
                hit = true;
                break;
            }
        if (hit)
            DoJump(FFirstJumpNo + id);
        else
            F->ClickedDrawItemNo = -1;
    }
}

bool TCustomDVFormattedData::WordAtPoint(int X, int Y, TDVRawByteString& Word, int& StyleNo, int& ItemNo, int& Offs)
{
    int n = -1, o = 0;
    FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), n, o, true);
    if (n < 0)
        return false;
    const TDVDrawLineInfo* d = F->DrawItems[n];
    const TCustomDVItemInfo* item = GetItem(d->ItemNo);
    StyleNo = item->StyleNo;
    ItemNo = d->ItemNo;
    Word.clear();
    // An item that is not text counts as found, with an empty word and offset 0; callers tell it
    // by its negative style number.
    if (item->StyleNo < 0) {
        Offs = 0;
        return true;
    }
    // The word of the character under the point; a delimiter there is no word.
    TDVSelectionExtender extender(*this, *F);
    int w1, w2;
    if (!extender.WordOfChar(n, extender.CharAtX(n, X + GetHOffs()), w1, w2))
        return false;
    // Turns an offset in the draw item into one in the item: a draw item that begins at 21 with a
    // word at 4 .. 6 gives 24 and a length of 2. The outputs set earlier stay changed when the
    // result is false.
    Offs = d->Offs + w1 - 1;
    Word = DVUCopy(GetItemTextR(d->ItemNo), Offs, w2 - w1, item->ItemOptions);
    return true;
}

void TCustomDVFormattedData::DblClick()
{
    DblClickAt(ScreenToClient(QCursor::pos()));
}

void TCustomDVFormattedData::DblClickAt(QPoint p)
{
    const TDVOptions options = GetOptions();
    const bool selects = options.Contains(dvoDblClickSelectsWord);
    // With dvoSingleClick the press has already raised the event in MouseDown, so if double clicks
    // select no word either, nothing is left to do.
    if (!selects && !(IsAssignedDVDblClick() && !options.Contains(dvoSingleClick)))
        return;
    TDVRawByteString word;
    int styleNo = 0, itemNo = -1, offs = 0;
    const bool found = WordAtPoint(p.x(), p.y(), word, styleNo, itemNo, offs);
    if (selects && options.Contains(dvoAllowSelection)) {
        if (!found)
            return;
        // An item that is not text is selected whole, from 0 before it to 1 after it; a word runs
        // from its offset to that offset plus its length.
        if (styleNo < 0)
            SetSelectionBounds(itemNo, 0, itemNo, 1);
        else
            SetSelectionBounds(itemNo, offs, itemNo, offs + DVULength(word, GetItem(itemNo)->ItemOptions));
        ChooseMe();
        // The button can still be down after a double click; without this the next move would
        // extend the selection and spoil the chosen word.
        State.Exclude(dvstMakingSelection);
        Invalidate();
        if (IsAssignedDVDblClick())
            DoDVDblClick(word, styleNo);
        // The press that follows a double click starts no new selection.
        State.Include(dvstIgnoreNextMouseDown);
    } else if (found) {
        DoDVDblClick(word, styleNo);
    }
}
