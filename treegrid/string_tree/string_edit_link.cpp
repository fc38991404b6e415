/*
 * Puts a line edit or, for a multi-line node, a memo over a tree cell and writes changed text back
 * to the tree. PrepareEdit creates and fills the control, SetBounds places it, BeginEdit shows it,
 * and EndEdit or CancelEdit hides and detaches it. Enter, Escape and focus loss go through the
 * tree's EndEditNode and CancelEditNode, not straight to the link. The control holds a shared
 * pointer to the link and the link a QPointer to the control, so the link can't be destroyed until
 * the control is detached.
 */
#include "treegrid/string_tree/string_edit_link.h"

#include "treegrid/string_tree/lazy_string_tree.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace {

// What an edit control does with Enter (when it ends the edit) and Escape; false: the key is the control's own.
bool HandleEditorKey(const std::shared_ptr<TStringEditLink>& link, int key, bool endsWithEnter)
{
    // After Detach there is no link: Enter and Escape are still swallowed, but no tree is touched.
    TCustomLazyStringTree* tree = link ? link->Tree() : nullptr;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The memo passes true only while Ctrl is held, so a plain Enter goes back to it and
        // breaks the line.
        if (!endsWithEnter)
            return false;
        if (tree) {
            tree->InvalidateNode(link->Node());
            tree->EndEditNode();
            tree->setFocus();
        }
        return true;
    case Qt::Key_Escape:
        if (tree) {
            tree->CancelEditNode();
            tree->setFocus();
        }
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Neither inserts anything nor leaves the edit.
        return true;
    default:
        return false;
    }
}

// Leaving the control ends the edit (with toAutoAcceptEditChange) or cancels it.
void EditorFocusLost(const std::shared_ptr<TStringEditLink>& link)
{
    // A focus change while EndEdit or CancelEdit is running must not start a second ending.
    if (!link || link->Stopping() || !link->Tree())
        return;
    TCustomLazyStringTree* tree = link->Tree();
    if (tree->StringTreeOptions().StringOptions().Contains(toAutoAcceptEditChange))
        tree->EndEditNode();
    else
        tree->CancelEditNode();
}

} // namespace

// ---------------------------------------------------------------- the edit control

TLTEdit::TLTEdit(std::shared_ptr<TStringEditLink> link) : FLink(std::move(link))
{
    setToolTip(QString());
    setFrame(true);
    hide();
    // textEdited fires for the user's changes but not for setText, so filling the edit in
    // PrepareEdit does not resize it.
    connect(this, &QLineEdit::textEdited, this, [this] {
        Guarded("Cell editor text", [&] { TextChanged(); });
    });
}

void TLTEdit::Detach()
{
    FLink.reset();
}

void TLTEdit::Release()
{
    hide();
    deleteLater();
}

void TLTEdit::TextChanged()
{
    if (!FLink || !FLink->Tree() || FLink->Stopping())
        return;
    // With grid extensions the edit keeps the size of its cell instead of following the text.
    if (!FLink->Tree()->TreeOptions().MiscOptions().Contains(toGridExtensions) && FLink->Node()
        && !FLink->Node()->States.Contains(vsMultiline))
        AdjustWidthToText();
}

void TLTEdit::AdjustWidthToText()
{
    if (!FLink || !FLink->Tree())
        return;
    TCustomLazyStringTree* tree = FLink->Tree();
    setUpdatesEnabled(false);
    auto redraw = OnScopeExit([this] { setUpdatesEnabled(true); });
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int frame = hasFrame() ? 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    // A text 50 pixels wide with a text margin of 4 and a frame of 1 gives 50 + 8 + 2 = 60.
    const int w = textWidth + 2 * tree->TextMargin() + frame;
    // A shrinking edit uncovers part of the cell, which the tree then has to repaint.
    if (w < width())
        tree->InvalidateNode(FLink->Node());
    // A right-justified edit keeps its right edge and grows to the left. QRect::right() is the
    // last column inside, hence the + 1: from 100..139, a width of 60 gives a left of 139 + 1 - 60
    // = 80.
    const QRect r = geometry();
    if (FLink->Alignment() == taRightJustify)
        FLink->SetBounds(QRect(r.right() + 1 - w, r.top(), w, r.height()));
    else
        FLink->SetBounds(QRect(r.left(), r.top(), w, r.height()));
}

void TLTEdit::keyPressEvent(QKeyEvent* event)
{
    Guarded("Cell editor keys", [&] {
        // Ending the edit resets FLink, so this copy keeps the link alive until the key has been
        // handled.
        std::shared_ptr<TStringEditLink> link = FLink;
        if (HandleEditorKey(link, event->key(), true))
            return;
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            // One line only: up and down move the caret like left and right.
            QKeyEvent sideways(event->type(), event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                               event->modifiers(), event->text());
            QLineEdit::keyPressEvent(&sideways);
            return;
        }
        QLineEdit::keyPressEvent(event);
    });
    // An ignored key event would travel on to the parent, the tree's viewport, so keys the edit
    // has no use for stop here.
    event->accept();
}

// Qt asks this on Tab before it calls keyPressEvent. False keeps the focus here and lets the key
// reach HandleEditorKey, which swallows it.
bool TLTEdit::focusNextPrevChild(bool)
{
    return false;
}

void TLTEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    Guarded("Cell editor focus", [&] { EditorFocusLost(FLink); });
}

// ---------------------------------------------------------------- the multi-line edit control

TLTMemo::TLTMemo(std::shared_ptr<TStringEditLink> link) : FLink(std::move(link))
{
    setToolTip(QString());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    hide();
}

void TLTMemo::Detach()
{
    FLink.reset();
}

void TLTMemo::Release()
{
    hide();
    deleteLater();
}

void TLTMemo::keyPressEvent(QKeyEvent* event)
{
    Guarded("Cell editor keys", [&] {
        std::shared_ptr<TStringEditLink> link = FLink;
        if (!HandleEditorKey(link, event->key(), event->modifiers().testFlag(Qt::ControlModifier)))
            QPlainTextEdit::keyPressEvent(event);
    });
    event->accept();
}

bool TLTMemo::focusNextPrevChild(bool)
{
    return false;
}

void TLTMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    Guarded("Cell editor focus", [&] { EditorFocusLost(FLink); });
}

// ---------------------------------------------------------------- the link

TStringEditLink::~TStringEditLink()
{
    // The tree's viewport is the parent of the controls and may have deleted them already; the
    // QPointer is null then.
    if (FEdit)
        FEdit->Release();
    if (FMemo)
        FMemo->Release();
}

QWidget* TStringEditLink::Editor() const
{
    if (FMemo)
        return FMemo.data();
    return FEdit.data();
}

QString TStringEditLink::EditorText() const
{
    if (FMemo)
        return FMemo->toPlainText();
    return FEdit ? FEdit->text() : QString();
}

bool TStringEditLink::EditorModified() const
{
    if (FMemo)
        return FMemo->document()->isModified();
    return FEdit && FEdit->isModified();
}

// Breaks the ownership: without it the control's shared pointer would keep the link alive.
void TStringEditLink::DetachEditor()
{
    if (FEdit)
        FEdit->Detach();
    if (FMemo)
        FMemo->Detach();
}

void TStringEditLink::SetEdit(TLTEdit* value)
{
    // Setting the current edit again must not release it.
    if (FEdit && FEdit != value)
        FEdit->Release();
    FEdit = value;
}

bool TStringEditLink::PrepareEdit(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column)
{
    // Another kind of tree or a missing node is refused before any field changes.
    auto* stringTree = dynamic_cast<TCustomLazyStringTree*>(tree);
    if (!stringTree || !node)
        return false;
    FTree = stringTree;
    FNode = node;
    FColumn = column;
    QFont font;
    QString text;
    FTree->GetTextInfo(node, column, font, FTextBounds, text);
    QWidget* editor = nullptr;
    if (node->States.Contains(vsMultiline)) {
        // shared_from_this needs a link that a shared_ptr already owns.
        if (!FMemo)
            FMemo = new TLTMemo(shared_from_this());
        FMemo->setParent(FTree->viewport());
        FMemo->setPlainText(text);
        // EndEdit stores the text only if it is marked as modified, so the filled-in text has to
        // start unmodified. For the line edit setText clears the mark.
        FMemo->document()->setModified(false);
        editor = FMemo;
    } else {
        if (!FEdit)
            SetEdit(new TLTEdit(shared_from_this()));
        FEdit->setParent(FTree->viewport());
        FEdit->setText(text);
        editor = FEdit;
    }
    editor->setFont(font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, ToQColor(clWindowText));
    editor->setPalette(palette);
    TLTHeader* header = FTree->Header();
    if (column < 0 || !header->IsValidColumn(column))
        FAlignment = FTree->Alignment();
    else
        FAlignment = header->Columns()[column]->Alignment();
    // Mirrored before SetBounds runs, because the alignment decides there which edge stays in
    // place.
    if (FTree->BiDiMode() != bdLeftToRight)
        FAlignment = MirroredAlignment(FAlignment);
    const Qt::Alignment horizontal = ToQtAlignment(FAlignment);
    if (FEdit && editor == FEdit)
        FEdit->setAlignment(horizontal | Qt::AlignVCenter);
    editor->setLayoutDirection(FTree->BiDiMode() == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
    return true;
}

void TStringEditLink::SetBounds(QRect r)
{
    QWidget* editor = Editor();
    if (FStopping || !editor || !FTree)
        return;
    // setLeft leaves the right edge alone: -10..49 becomes 0..49, so the edit gets narrower rather
    // than moving.
    if (r.left() < 0)
        r.setLeft(0);
    if (r.width() < MinimumWidth) {
        // A right-justified edit at 100..119 is widened to the left and becomes 90..119; others
        // grow to the right.
        if (FAlignment == taRightJustify)
            r.setLeft(r.right() + 1 - MinimumWidth);
        else
            r.setWidth(MinimumWidth);
    }
    const int clientWidth = FTree->viewport()->width();
    // This comes after the widening, so the viewport's edge wins over the minimum width.
    if (r.right() + 1 > clientWidth)
        r.setRight(clientWidth - 1);
    if (editor == FEdit.data()) {
        // A line edit is at least as tall as its font needs.
        const int needed = FEdit->sizeHint().height();
        // The missing height is shared between top and bottom, the odd pixel going below: 18 high
        // with 23 needed moves the top up by 2 and the bottom down by 3.
        if (r.height() < needed)
            r.adjust(0, -(needed - r.height()) / 2, 0, (needed - r.height() + 1) / 2);
        const int offset = FTree->ThemesInUse() ? 3 : 2;
        const int margin = std::max(0, FTree->TextMargin() - offset);
        FEdit->setTextMargins(margin, 0, margin, 0);
    }
    editor->setGeometry(r);
}

QRect TStringEditLink::GetBounds()
{
    return Editor() ? Editor()->geometry() : QRect();
}

void TStringEditLink::ProcessMessage(QEvent* event)
{
    if (Editor() && event)
        QCoreApplication::sendEvent(Editor(), event);
}

bool TStringEditLink::BeginEdit()
{
    QWidget* editor = Editor();
    if (FStopping || !editor)
        return false;
    editor->show();
    if (FMemo)
        FMemo->selectAll();
    else
        FEdit->selectAll();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TStringEditLink::EndEdit()
{
    if (FStopping)
        return false;
    // Set before the text is stored, so that calls coming back meanwhile are turned away. It stays
    // set after success: a finished link does not begin another edit.
    FStopping = true;
    // If storing the text throws, the control is still shown and attached, and clearing the flag
    // lets the edit go on.
    auto resume = OnScopeFail([this] { FStopping = false; });
    if (EditorModified() && FTree)
        FTree->SetNodeText(FNode, FColumn, EditorText());
    if (QWidget* editor = Editor())
        editor->hide();
    DetachEditor();
    return true;
}

bool TStringEditLink::CancelEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    if (QWidget* editor = Editor())
        editor->hide();
    // Should the tree call CancelEdit back from here, the flag set above makes that call return
    // false.
    if (FTree)
        FTree->CancelEditNode();
    DetachEditor();
    return true;
}
