/*
 * Reads and changes the selection of line edits and plain-text edits through one set of functions,
 * and answers or carries out edit commands on whichever control is passed in. The selection
 * functions demand an edit box and raise std::bad_cast otherwise, while the command function
 * accepts other controls and a null pointer. Setting a start or a length ends in one helper that
 * clamps to the text.
 */
#include "richtext/interchange/actions/dva_edit_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <typeinfo>

namespace {

// The edit box of Control: itself, or the box of an editable combo box; none.
QWidget* EditBoxOf(QWidget* Control)
{
    if (qobject_cast<QLineEdit*>(Control) || qobject_cast<QPlainTextEdit*>(Control))
        return Control;
    // A combo box that only picks from its list falls through to null, so it counts as having no
    // edit box.
    if (auto* combo = qobject_cast<QComboBox*>(Control); combo && combo->isEditable())
        return combo->lineEdit();
    return nullptr;
}

// Once this has passed, Edit is one of the two classes, which is why callers cast to
// QPlainTextEdit without a null check after the QLineEdit cast fails.
QWidget* EditBoxOfClassOrRaise(QWidget* Edit)
{
    if (!qobject_cast<QLineEdit*>(Edit) && !qobject_cast<QPlainTextEdit*>(Edit))
        throw std::bad_cast();
    return Edit;
}

// Selects Length characters from Start (both clamped to the text).
void SelectInEditBox(QWidget* Edit, int Start, int Length)
{
    if (auto* line = qobject_cast<QLineEdit*>(Edit)) {
        const int size = int(line->text().size());
        // With a text of 10 characters, Start 8 and Length 5 select the 2 characters from 8; Start
        // 20 becomes 10 and leaves an empty selection at the end.
        Start = std::clamp(Start, 0, size);
        // A length of 0 drops the selection and puts the caret at Start.
        line->setSelection(Start, std::clamp(Length, 0, size - Start));
        return;
    }
    auto* plain = qobject_cast<QPlainTextEdit*>(Edit);
    QTextCursor cursor = plain->textCursor();
    // characterCount includes the final paragraph separator, which the cursor cannot pass, so an
    // empty document has size 0 here.
    const int size = int(plain->document()->characterCount()) - 1;
    Start = std::clamp(Start, 0, size);
    cursor.setPosition(Start);
    // KeepAnchor leaves the anchor at Start while the caret moves on; without it the second move
    // would only place the caret.
    cursor.setPosition(Start + std::clamp(Length, 0, size - Start), QTextCursor::KeepAnchor);
    plain->setTextCursor(cursor);
}

} // namespace

int DVAGetEditSelStart(QWidget* Edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(EditBoxOfClassOrRaise(Edit)))
        return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return qobject_cast<QPlainTextEdit*>(Edit)->textCursor().selectionStart();
}

int DVAGetEditSelLength(QWidget* Edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(EditBoxOfClassOrRaise(Edit)))
        return line->selectionLength();
    const QTextCursor cursor = qobject_cast<QPlainTextEdit*>(Edit)->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void DVASetEditSelStart(QWidget* Edit, int Value)
{
    SelectInEditBox(EditBoxOfClassOrRaise(Edit), Value, 0);
}

void DVASetEditSelLength(QWidget* Edit, int Value)
{
    // The start is read before the selection changes, so a caret at 3 with Value 4 selects
    // positions 3 to 7.
    SelectInEditBox(EditBoxOfClassOrRaise(Edit), DVAGetEditSelStart(Edit), Value);
}

void DVASetEditSelText(QWidget* Edit, const QString& Text)
{
    if (auto* line = qobject_cast<QLineEdit*>(EditBoxOfClassOrRaise(Edit)))
        line->insert(Text);
    else
        qobject_cast<QPlainTextEdit*>(Edit)->insertPlainText(Text);
}

bool EditControlCommand(QWidget* Control, TDVAEditCommand Command)
{
    QWidget* edit = Control ? EditBoxOf(Control) : nullptr;
    auto* line = qobject_cast<QLineEdit*>(edit);
    auto* plain = qobject_cast<QPlainTextEdit*>(edit);
    // Questions return from this first switch because they have an answer even without an edit
    // box. Commands leave it by break and are carried out by the second switch.
    switch (Command) {
    case dvaecCanHandle:
        return edit != nullptr;
    case dvaecHasSelection:
        // A combo box without an edit box has nothing to select; other controls say yes.
        return edit ? DVAGetEditSelLength(edit) > 0 : !qobject_cast<QComboBox*>(Control);
    case dvaecCanPaste: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    case dvaecCanUndo:
        return line ? line->isUndoAvailable() : plain && plain->document()->isUndoAvailable();
    case dvaecCopy:
    case dvaecCut:
    case dvaecPaste:
    case dvaecUndo:
        break;
    }
    // Past this check exactly one of line and plain is set, so the commands below may use plain
    // whenever line is null.
    if (!edit)
        return false;
    switch (Command) {
    case dvaecCopy: line ? line->copy() : plain->copy(); break;
    case dvaecCut: line ? line->cut() : plain->cut(); break;
    case dvaecPaste: line ? line->paste() : plain->paste(); break;
    case dvaecUndo: line ? line->undo() : plain->undo(); break;
    default: return false;
    }
    return true;
}
