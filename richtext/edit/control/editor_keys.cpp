// The editor's keys, typed characters and input methods: what each key means, the undo and redo shortcuts, typing over the selection and the composition of an input method.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/control/editor_impl.h"

#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Shift is not tested here: KeyDown accepts the chord first, then takes Shift as the choice of
// redo, so Ctrl+Shift+Z redoes. Ctrl+Alt+Z is refused, since Ctrl and Alt together can type a
// character.
bool IsUndoKey(int Key, bool Ctrl, bool Alt) { return (Ctrl && Key == Qt::Key_Z && !Alt) || (Alt && Key == Qt::Key_Backspace); }

// KeyDown wraps these keys in its selection handling: it starts or drops the selection before the
// move and settles it after the switch.
bool IsCaretKey(int Key)
{
    switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// Keys that change nothing in the document: modifiers, locks, function, system and media keys.
bool IsInertKey(int Key)
{
    // Both range tests rely on the order of Qt's key codes, and both ends are included.
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F35)
        return true;
    if (Key >= Qt::Key_Back && Key <= Qt::Key_LaunchF)
        return true;
    switch (Key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case Qt::Key_Escape:
    case Qt::Key_Print:
    case Qt::Key_SysReq:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Menu:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
    // Zero is how KeyDown marks a key as already taken.
    case 0: return true;
    default: return false;
    }
}

// The character set of a language's 8-bit text.
int CharsetOfLanguage(QLocale::Language Language)
{
    // A language not listed gives 0, so switching from Russian to English looks for a style with
    // character set 0 in place of 204.
    switch (Language) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
    case QLocale::Macedonian:
    case QLocale::Kazakh: return 204;
    case QLocale::Greek: return 161;
    case QLocale::Turkish: return 162;
    case QLocale::Hebrew: return 177;
    case QLocale::Arabic: return 178;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian: return 186;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Romanian:
    case QLocale::Croatian:
    case QLocale::Slovenian: return 238;
    default: return 0;
    }
}

} // namespace

void DVSwitchToInputLanguage(TCustomDocViewEdit& Editor, const QLocale& Locale)
{
    TDVStyle* style = Editor.Style();
    TDVEditDVData* data = Editor.EditDVData();
    // The item count is tested before the current style number is asked for, so an empty document
    // leaves the style alone.
    if (!style || data->ItemCount() == 0 || !Editor.EditorOptions.Contains(dvoAutoSwitchLang))
        return;
    const int current = TDVEditKeys(*data).GetActualCurStyleNo();
    // A Unicode style can hold the text of the new language as it is.
    if (style->TextStyles()[current].Unicode)
        return;
    const int charset = CharsetOfLanguage(Locale.language());
    int found = style->TextStyles().FindStyleWithCharset(current, charset);
    if (found < 0) {
        TFontInfo& added = style->TextStyles().Add();
        // The source is looked up by index again after Add, so no reference taken before the list
        // grew is used. The fields that differ are set after the copy, which would otherwise
        // overwrite them.
        added.Assign(style->TextStyles()[current]);
        added.SetStandard(false);
        added.Charset = charset;
        data->AfterAddStyle(added);
        // The added style is the last one: with five styles before, its index is 5.
        found = style->TextStyles().Count() - 1;
    }
    Editor.SetCurTextStyleNo(found);
}

// True for Shift+Delete and Ctrl+X. Shift is not looked at in the second test, so Ctrl+Shift+X
// cuts too, while Alt rules out both.
bool TCustomDocViewEdit::IsCutShortcut(int Key, Qt::KeyboardModifiers Shift)
{
    if ((Shift & Qt::ShiftModifier) && !(Shift & (Qt::ControlModifier | Qt::AltModifier)) && Key == Qt::Key_Delete)
        return true;
    return (Shift & Qt::ControlModifier) && !(Shift & Qt::AltModifier) && Key == Qt::Key_X;
}

// Built like IsCutShortcut: Shift+Insert needs Shift alone, Ctrl+V tolerates Shift, and Alt rules
// out both.
bool TCustomDocViewEdit::IsPasteShortcut(int Key, Qt::KeyboardModifiers Shift)
{
    if ((Shift & Qt::ShiftModifier) && !(Shift & (Qt::ControlModifier | Qt::AltModifier)) && Key == Qt::Key_Insert)
        return true;
    return (Shift & Qt::ControlModifier) && !(Shift & Qt::AltModifier) && Key == Qt::Key_V;
}

// Moves the current text style to the sheet's default Unicode style before Unicode text goes in.
// If the current style is Unicode already, or the default index lies outside the sheet, the style
// stays as it is.
void TCustomDocViewEdit::BeforeUnicode()
{
    const TDVStyle* style = Style();
    TDVEditDVData* data = EditDVData();
    if (!style || style->TextStyles()[TDVEditKeys(*data).GetActualCurStyleNo()].Unicode)
        return;
    if (style->DefUnicodeStyle >= 0 && style->DefUnicodeStyle < style->TextStyles().Count())
        SetCurTextStyleNo(style->DefUnicodeStyle);
}

QString TCustomDocViewEdit::PreeditText() const { return FImpl->Preedit; }

// Key is in and out: setting it to 0 says the key is used up, and keyPressEvent then sends no
// character to KeyPress. Paths that return with Key unchanged let the character follow.
void TCustomDocViewEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TDVEditDVData* data = EditDVData();
    if (Style())
        data->PrepareForEdit();
    const bool isReturn = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    // Return is the editor's: the viewer would run the focused item with it.
    if (!isReturn)
        TCustomDocView::KeyDown(Key, Shift);
    // keyPressEvent turns such an Enter away earlier; this covers a direct call of KeyDown.
    if (isReturn && EditorOptions.Contains(dvoDoNotWantReturns))
        Key = 0;
    // The base class or a handler it calls may have zeroed the key above.
    if (Key == 0 || !Style())
        return;
    const bool shift = Shift & Qt::ShiftModifier;
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool alt = Shift & Qt::AltModifier;
    // Tested before the Backspace branch below, or Alt+Backspace would delete instead of undoing.
    if (IsUndoKey(Key, ctrl, alt)) {
        // Undone from the event loop, after the cell editor (if any) is closed.
        if (shift)
            QCoreApplication::postEvent(this, new TDVEditorRedoEvent());
        else
            QCoreApplication::postEvent(this, new TDVEditorUndoEvent());
        Key = 0;
        return;
    }
    // If no resize was cancelled, Esc goes on to the inert keys and returns unchanged, so that the
    // window can still receive it.
    if (Key == Qt::Key_Escape && data->CancelResize()) {
        Key = 0;
        return;
    }
    // Scrolls the outermost editor by one position and leaves the caret where it is: Up at
    // position 10 gives 9. With Shift held as well, the key goes on to move the caret.
    if (ctrl && !shift && (Key == Qt::Key_Up || Key == Qt::Key_Down)) {
        TCustomDocViewEdit* root = RootEditor();
        root->SetVScrollPos(root->VScrollPos() + (Key == Qt::Key_Up ? -1 : 1));
        return;
    }

    // Remembered here and reported after the switch, when the caret has reached its new place.
    bool selectionChanged = false;
    // Enter and a character replace the selection: its deletion is a step of its own, before them.
    const auto deleteSelectionFirst = [&] {
        if (!BeforeChange(false))
            return false;
        data->DeleteSelection();
        Change();
        InvalidateView();
        return true;
    };
    if (Key == Qt::Key_Backspace || Key == Qt::Key_Delete) {
        // With a selection the key is finished here, and Shift+Delete cuts it. Without one,
        // control falls through to the switch, which deletes at the caret.
        if (data->SelectionExists(true, false)) {
            if (IsCutShortcut(Key, Shift))
                CutDef();
            else
                DeleteSelection();
            Key = 0;
            return;
        }
    } else if (Key == Qt::Key_Control) {
        // Built while Ctrl is held; KeyUp clears the coordinates again when it is released.
        if (EditorOptions.Contains(dvoCtrlJumps) && !Flags.Contains(dvflUseJumps)) {
            data->BuildJumpsCoords(false);
            GenerateMouseMove();
        }
        return;
    } else if (IsInertKey(Key)) {
        return;
    } else if (IsCaretKey(Key)) {
        data->LiveSpellingCheckCurrentItem();
        if (shift) {
            // Paired with EndShiftMoving after the switch. The caret cases there must therefore
            // break, not return, or the move would be left open.
            TDVEditKeys(*data).StartShiftMoving();
            selectionChanged = true;
        } else if (data->SelectionExists(false, false)) {
            selectionChanged = true;
            data->Deselect(nullptr, true);
        }
    } else if (isReturn) {
        // If the deletion is refused, Enter is dropped too, so no paragraph is added beside a
        // selection that had to stay.
        if (!alt && !ctrl && !data->PartialSelectedItem() && data->SelectionExists(true, false)
            && !deleteSelectionFirst()) {
            Key = 0;
            return;
        }
    } else if (Key != Qt::Key_Tab) {
        if (IsCutShortcut(Key, Shift)) {
            CutDef();
            Key = 0;
            return;
        }
        if (IsPasteShortcut(Key, Shift)) {
            PasteDef();
            Key = 0;
            return;
        }
        // The base class has already been given this key above; here it is only kept from going
        // further.
        if ((ctrl && Key == Qt::Key_C) || (ctrl && Key == Qt::Key_Insert)) {
            Key = 0;
            return;
        }
        // Ctrl and Alt together may still type a character; its selection is then deleted in
        // KeyPress, not here.
        if (alt || ctrl || Key == Qt::Key_Insert || data->PartialSelectedItem())
            return;
        // The character itself comes later through KeyPress. A refused deletion zeroes Key, so
        // that character is not typed either.
        if (data->SelectionExists(true, false) && !deleteSelectionFirst())
            Key = 0;
        return;
    }

    // The caret calls return true when the caret would leave the document in that direction; the
    // handler is optional.
    auto getOut = [this](bool Out, TDVGetOutDirection Direction) {
        if (Out && OnCaretGetOut)
            OnCaretGetOut(this, Direction);
    };
    const bool rightToLeft = BiDiMode() == dvbdRightToLeft;
    switch (Key) {
    case Qt::Key_Backspace:
        if (TDVEditKeys(*data).OnBackSpacePress_(ctrl, false, false) && !ReadOnly())
            Change();
        return;
    case Qt::Key_Delete:
        if (TDVEditKeys(*data).OnDeletePress_(ctrl, false) && !ReadOnly())
            Change();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A selection Enter leaves in place (Ctrl or Alt held) is dropped at the caret: what it
        // covered is painted again.
        const bool selected = data->SelectionExists(false, false);
        // The order matters: Shift+Enter that is not wanted is turned away before BeforeChange is
        // asked, and the document is touched only after its consent. Key is zeroed below in either
        // case.
        if (!(shift && EditorOptions.Contains(dvoDoNotWantShiftReturns)) && BeforeChange(false)
            && TDVEditKeys(*data).OnEnterPress_(shift)) {
            if (selected)
                InvalidateView();
            // Shows the new paragraph at once: what the edit changed was invalidated (the partial
            // reformat has painted its part already), the rest of the window is as it was.
            data->UpdateView();
            Change();
        }
        Key = 0;
        return;
    }
    case Qt::Key_Tab:
        // Ctrl+Tab is typed from here because keyPressEvent drops text that comes with Ctrl alone.
        // Plain Tab returns unchanged and reaches KeyPress as ordinary text.
        if (ctrl) {
            KeyPress(QStringLiteral("\t"));
            Key = 0;
        }
        return;
    case Qt::Key_PageUp: TDVEditKeys(*data).OnPgUpPress(); break;
    case Qt::Key_PageDown: TDVEditKeys(*data).OnPgDownPress(); break;
    case Qt::Key_End: getOut(TDVEditKeys(*data).OnEndPress(ctrl), dvdBottom); break;
    case Qt::Key_Home: getOut(TDVEditKeys(*data).OnHomePress(ctrl), dvdTop); break;
    case Qt::Key_Left:
        // In a right-to-left control the arrows swap both the movement and the direction reported:
        // Left calls OnRightPress and reports dvdRight.
        if (rightToLeft)
            getOut(TDVEditKeys(*data).OnRightPress(shift, ctrl), dvdRight);
        else
            getOut(TDVEditKeys(*data).OnLeftPress(shift, ctrl), dvdLeft);
        break;
    case Qt::Key_Right:
        if (rightToLeft)
            getOut(TDVEditKeys(*data).OnLeftPress(shift, ctrl), dvdLeft);
        else
            getOut(TDVEditKeys(*data).OnRightPress(shift, ctrl), dvdRight);
        break;
    case Qt::Key_Up: getOut(TDVEditKeys(*data).OnUpPress(shift, ctrl), dvdUp); break;
    case Qt::Key_Down: getOut(TDVEditKeys(*data).OnDownPress(shift, ctrl), dvdDown); break;
    default: break;
    }
    if (shift) {
        TDVEditKeys(*data).EndShiftMoving();
    } else {
        // Without Shift the selection is empty, at the caret.
        TDVEditKeys(*data).SelectCaretStop();
    }
    if (selectionChanged) {
        data->DoOnSelection(true);
        InvalidateView();
    }
    if (CustomCaretInterval() > 0)
        data->DrawCustomCaret();
}

void TCustomDocViewEdit::KeyUp(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Control) {
        EditDVData()->ClearJumpsCoords();
        GenerateMouseMove();
    }
    TCustomDocView::KeyUp(Key, Shift);
}

// Passes the characters one by one to the key-press handler, which may replace them in place. A
// character set to null rejects the whole text: if "b" of "ab" is cleared, "a" is not typed
// either, though it was heard.
bool TCustomDocViewEdit::HeardKeyPress(QString& Key)
{
    for (QChar& c : Key) {
        TDVScroller::KeyPress(c);
        if (c.isNull())
            return false;
    }
    return true;
}

void TCustomDocViewEdit::KeyPress(const QString& Key)
{
    TDVEditDVData* data = EditDVData();
    if (Key.isEmpty() || data->State.Contains(dvstIgnoreNextChar))
        return;
    QString typed = Key;
    const char16_t first = Key[0].unicode();
    // Control characters act in KeyDown (Enter, Backspace) or not at all; Tab is typed. The
    // key-press handler hears them all the same.
    if ((first < 32 || first == 127) && first != u'\t') {
        HeardKeyPress(typed);
        return;
    }
    if (!Style())
        return;
    // The state marks typing for the time of BeforeChange alone, so it is removed on the normal
    // path and when an exception passes through.
    data->State.Include(dvstKeyPress);
    bool allowed = false;
    try {
        allowed = BeforeChange(false);
    } catch (...) {
        data->State.Exclude(dvstKeyPress);
        throw;
    }
    data->State.Exclude(dvstKeyPress);
    if (!allowed || !HeardKeyPress(typed))
        return;
    if (data->PartialSelectedItem()) {
        data->Beep();
        return;
    }
    // KeyDown has usually removed the selection by now; this covers Tab, characters typed with
    // Ctrl and Alt together, and direct calls.
    DeleteSelection();
    // The handler's version is tested, not Key, since it may have put in or replaced a tab. With
    // SpacesInTab at 4 four spaces are inserted; at 0 or less, a real tab.
    if (typed[0] == u'\t') {
        const int spaces = Style()->SpacesInTab;
        if (spaces <= 0)
            InsertTab();
        else
            InsertTextW(QString(spaces, QLatin1Char(' ')), false);
        return;
    }
    TDVEditKeys(*data).KeyPress(typed);
}

void TCustomDocViewEdit::keyPressEvent(QKeyEvent* event)
{
    // A key whose handling failed is kept: it may have been half done.
    bool used = true;
    Guarded("Key in the editor", [&] {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Left unaccepted before KeyDown sees it, so Enter can serve the parent window.
        if (isReturn && EditorOptions.Contains(dvoDoNotWantReturns)) {
            used = false;
            return;
        }
        int key = event->key();
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        KeyDown(key, modifiers);
        // Text typed with Ctrl or Alt alone is a shortcut's, not a character (both together are the
        // third level of some layouts).
        const bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
        // Ctrl+B may carry a control character as its text, but ctrl and alt differ, so it is not
        // typed. With neither or both held they are equal and the text goes in.
        if (key != 0 && !event->text().isEmpty() && ctrl == alt)
            KeyPress(event->text());
        // A key a handler took stays here; of the others, those the editor does nothing with go on
        // to the window (a dialog's Esc, the help key).
        used = key == 0 || WantsKey(event->key(), modifiers);
    });
    event->setAccepted(used);
}

void TCustomDocViewEdit::keyReleaseEvent(QKeyEvent* event)
{
    Guarded("Key release in the editor", [&] {
        int key = event->key();
        KeyUp(key, event->modifiers());
    });
}

void TCustomDocViewEdit::inputMethodEvent(QInputMethodEvent* event)
{
    Guarded("Input method in the editor", [&] {
        event->accept();
        // An inner editor, if the handler names one, gets the event instead. The comparison with
        // this keeps the event from being sent back here endlessly.
        if (OnGetSDocViewEdit)
            if (TCustomDocViewEdit* other = OnGetSDocViewEdit(); other && other != this) {
                QCoreApplication::sendEvent(other, event);
                return;
            }
        if (!Style())
            return;
        // The old composition counts as well: an event with both strings empty is how one is
        // cancelled, and it must get through to clear Preedit.
        const bool composing = !event->preeditString().isEmpty() || !FImpl->Preedit.isEmpty();
        if (event->commitString().isEmpty() && !composing)
            return;
        // The composition is dropped as well, so that text which cannot be stored does not stay
        // drawn at the caret.
        if (!BeforeChange(false)) {
            FImpl->Preedit.clear();
            viewport()->update();
            return;
        }
        // Done before the insertion, so that the committed text takes the Unicode style.
        BeforeUnicode();
        // Replaced before the commit is inserted, so the finished text is not drawn as a
        // composition and stored at once.
        FImpl->Preedit = event->preeditString();
        if (!event->commitString().isEmpty()) {
            EditDVData()->State.Include(dvstDoNotClearCurTag);
            InsertTextW(event->commitString(), false);
        }
        viewport()->update();
        // The caret may have moved; this makes the input method ask inputMethodQuery for the
        // rectangle again and move its window.
        if (QGuiApplication::inputMethod())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    });
}

QVariant TCustomDocViewEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant result;
    Guarded("Input method query in the editor", [&] {
        TDVEditDVData* data = EditDVData();
        switch (query) {
        case Qt::ImEnabled: result = !ReadOnly(); break;
        case Qt::ImCursorRectangle: {
            // The viewport's offset turns the point into the control's own coordinates: (10, 20)
            // in a viewport at (2, 2) becomes (12, 22). The height is kept at 1 or more, so the
            // rectangle is not empty when the caret has no height.
            const QPoint p = data->GetIMEWinCoord() + viewport()->pos();
            result = QRect(p, QSize(1, std::max(data->CaretHeight, 1)));
            break;
        }
        case Qt::ImFont:
            // Without a style sheet the result stays an invalid QVariant, which tells the caller
            // there is no font to give.
            if (Style()) {
                TCanvas canvas;
                Style()->ApplyStyle(canvas, TDVEditKeys(*data).GetActualCurStyleNo(), dvbdUnspecified, false, nullptr, false);
                result = canvas.Font.ToQFont();
            }
            break;
        case Qt::ImHints: result = int(Qt::ImhMultiLine); break;
        default: result = TCustomDocView::inputMethodQuery(query);
        }
    });
    return result;
}
