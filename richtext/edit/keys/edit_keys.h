// The editing keys of the edit document: caret moves and keyboard selection, Enter, Delete and Backspace, typed characters and text inserted at the caret, each edit one undo step.
#pragma once

#include "richtext/edit/edit_dv_data.h"

#include <QString>

class QIODevice;

class TDVEditKeys
{
public:
    explicit TDVEditKeys(TDVEditDVData& Data) : D(Data) { }

    // Caret keys. Each ends with the caret shown and scrolled into view; Home, End, Left, Right,
    // Up and Down answer true when the caret could not move further in this document (the owner
    // may take it out). Ctrl: words for Left and Right, paragraphs for Up and Down, the document's
    // edges for Home and End.
    bool OnHomePress(bool Ctrl);
    bool OnEndPress(bool Ctrl);
    bool OnLeftPress(bool Shift, bool Ctrl);
    bool OnRightPress(bool Shift, bool Ctrl);
    bool OnUpPress(bool Shift, bool Ctrl);
    bool OnDownPress(bool Shift, bool Ctrl);
    void OnPgUpPress();
    void OnPgDownPress();
    void MoveCaretToTheBeginningOfThePara();
    void MoveCaretToTheBeginningOfTheNextPara();
    void MoveCaretToTheBeginningOfThePrevParagraph();
    void MoveCaretToTheEndOfTheNextParagraph();
    // The bracket of a Shift move: the selection starts at the caret when there is none; after the
    // move it ends at the caret (whole paragraphs in paragraph selection mode).
    void StartShiftMoving();
    void EndShiftMoving();
    // After a move without Shift: the selection is empty, at the caret.
    void SelectCaretStop();

    // Enter: a new paragraph, with Shift a line break in the paragraph; lists continue, an empty
    // list item leaves its list. True when something was inserted.
    bool OnEnterPress_(bool Shift, bool Repeated = false);
    // Inserts at ItemNo a copy of the list marker that starts the paragraph of FromItemNo (list,
    // level, no restart, not protected); false when that paragraph has none.
    bool CopyListMarker(int FromItemNo, int ItemNo, bool& FullReformat);
    // Delete and Backspace without a selection (Ctrl: to the previous word start for Backspace);
    // both answer whether the document changed.
    bool OnDeletePress_(bool Ctrl, bool FromLineEnd = false);
    bool OnBackSpacePress_(bool Ctrl, bool WholeSequence, bool FromNextLine);

    // Typing: one character (a surrogate pair goes in whole) in the current text style, converted
    // with the style's own code page when it is not Unicode; beeps when it cannot be typed.
    void KeyPress(const QString& Key);
    // Types raw text (the current style's form) at the caret, coalescing with the typing before.
    void InsertTextTyping(const TDVRawByteString& Text);
    // Inserts text at the caret, cut into paragraphs and lines at its separators, one undo record;
    // AutoTag gives new items the current tag; CaretBefore leaves the caret before the text.
    // UTF-16 text of odd length raises "Can't perform Unicode operation".
    void InsertTextA_(const QByteArray& Text, bool AutoTag, bool CaretBefore);
    void InsertTextW_(const TDVRawByteString& Text, bool AutoTag, bool CaretBefore);
    // The rest of Stream inserted as text, as InsertTextA_ does: OEM text is of the OEM code page,
    // other text UTF-8 when it is that, else of the current style's code page; zero bytes become
    // "?". The UTF-16 form inserts as InsertTextW_. Both answer true for an empty rest, false
    // (what went in stays) when the insertion failed.
    bool InsertTextFromStream(QIODevice& Stream, bool OEM, bool AutoTag);
    bool InsertTextFromStreamW(QIODevice& Stream, bool AutoTag);
    // The same for a file; false also when it cannot be opened.
    bool InsertTextFromFile(const QString& FileName, bool OEM, bool AutoTag);
    bool InsertTextFromFileW(const QString& FileName, bool AutoTag);
    // The current text style with the paragraph's default resolved.
    int GetActualCurStyleNo() const;

private:
    // The common part of the text insertions: Wide tells the separators of UTF-16 text from those
    // of 8-bit text.
    void InsertText_(const QString& Text, bool Wide, bool AutoTag, bool CaretBefore);
    // Lays out the caret's paragraphs again after the text of item ItemNo changed (the whole
    // document when that item's paragraph section no longer fits).
    void ReformatCaretParas(int ItemNo);
    // Delete at the end of item ItemNo before a new paragraph or line: the two are joined (the
    // draw items First..Last laid out again).
    bool JoinWithNext(int ItemNo, int First, int Last);

    TDVEditDVData& D;
};
