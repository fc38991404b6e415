#include "treegrid/string_tree/string_edit_link.h"

#include "treegrid/string_tree/lazy_string_tree.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

// ---------------------------------------------------------------- the edit control

TLTEdit::TLTEdit(std::shared_ptr<TStringEditLink> link) : FLink(std::move(link))
{
    setToolTip(QString());
    setFrame(true);
    hide();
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
    const int w = textWidth + 2 * tree->TextMargin() + frame;
    if (w < width())
        tree->InvalidateNode(FLink->Node());
    const QRect r = geometry();
    if (FLink->Alignment() == taRightJustify)
        FLink->SetBounds(QRect(r.right() + 1 - w, r.top(), w, r.height()));
    else
        FLink->SetBounds(QRect(r.left(), r.top(), w, r.height()));
}

void TLTEdit::keyPressEvent(QKeyEvent* event)
{
    Guarded("Cell editor keys", [&] {
        std::shared_ptr<TStringEditLink> link = FLink;
        TCustomLazyStringTree* tree = link ? link->Tree() : nullptr;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (tree) {
                tree->InvalidateNode(link->Node());
                tree->EndEditNode();
                tree->setFocus();
            }
            return;
        case Qt::Key_Escape:
            if (tree) {
                tree->CancelEditNode();
                tree->setFocus();
            }
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Neither inserts anything nor leaves the edit.
            return;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            QKeyEvent sideways(event->type(), event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                               event->modifiers(), event->text());
            QLineEdit::keyPressEvent(&sideways);
            return;
        }
        default:
            QLineEdit::keyPressEvent(event);
            return;
        }
    });
    event->accept();
}

bool TLTEdit::focusNextPrevChild(bool)
{
    return false;
}

void TLTEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    Guarded("Cell editor focus", [&] {
        std::shared_ptr<TStringEditLink> link = FLink;
        if (!link || link->Stopping() || !link->Tree())
            return;
        TCustomLazyStringTree* tree = link->Tree();
        if (tree->StringTreeOptions().StringOptions().Contains(toAutoAcceptEditChange))
            tree->EndEditNode();
        else
            tree->CancelEditNode();
    });
}

// ---------------------------------------------------------------- the link

TStringEditLink::~TStringEditLink()
{
    if (FEdit)
        FEdit->Release();
}

void TStringEditLink::SetEdit(TLTEdit* value)
{
    if (FEdit && FEdit != value)
        FEdit->Release();
    FEdit = value;
}

bool TStringEditLink::PrepareEdit(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column)
{
    auto* stringTree = dynamic_cast<TCustomLazyStringTree*>(tree);
    if (!stringTree)
        return false;
    FTree = stringTree;
    FNode = node;
    FColumn = column;
    if (!FEdit)
        SetEdit(new TLTEdit(shared_from_this()));
    QFont font;
    QString text;
    FTree->GetTextInfo(node, column, font, FTextBounds, text);
    FEdit->setParent(FTree->viewport());
    FEdit->setFont(font);
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Text, ToQColor(clWindowText));
    FEdit->setPalette(palette);
    FEdit->setText(text);
    TLTHeader* header = FTree->Header();
    if (column < 0 || !header->IsValidColumn(column))
        FAlignment = FTree->Alignment();
    else
        FAlignment = header->Columns()[column]->Alignment();
    if (FTree->BiDiMode() != bdLeftToRight && FAlignment != taCenter)
        FAlignment = FAlignment == taLeftJustify ? taRightJustify : taLeftJustify;
    const Qt::Alignment horizontal = FAlignment == taRightJustify ? Qt::AlignRight
                                     : FAlignment == taCenter     ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
    FEdit->setAlignment(horizontal | Qt::AlignVCenter);
    FEdit->setLayoutDirection(FTree->BiDiMode() == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
    return true;
}

void TStringEditLink::SetBounds(QRect r)
{
    if (FStopping || !FEdit || !FTree)
        return;
    if (r.left() < 0)
        r.setLeft(0);
    if (r.width() < MinimumWidth) {
        if (FAlignment == taRightJustify)
            r.setLeft(r.right() + 1 - MinimumWidth);
        else
            r.setWidth(MinimumWidth);
    }
    const int clientWidth = FTree->viewport()->width();
    if (r.right() + 1 > clientWidth)
        r.setRight(clientWidth - 1);
    // The editor is at least as tall as its font needs.
    const int needed = FEdit->sizeHint().height();
    if (r.height() < needed)
        r.adjust(0, -(needed - r.height()) / 2, 0, (needed - r.height() + 1) / 2);
    FEdit->setGeometry(r);
    const int offset = FTree->ThemesInUse() ? 3 : 2;
    const int margin = std::max(0, FTree->TextMargin() - offset);
    FEdit->setTextMargins(margin, 0, margin, 0);
}

QRect TStringEditLink::GetBounds()
{
    return FEdit ? FEdit->geometry() : QRect();
}

void TStringEditLink::ProcessMessage(QEvent* event)
{
    if (FEdit && event)
        QCoreApplication::sendEvent(FEdit, event);
}

bool TStringEditLink::BeginEdit()
{
    if (FStopping || !FEdit)
        return false;
    FEdit->show();
    FEdit->selectAll();
    FEdit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TStringEditLink::EndEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    auto resume = OnScopeFail([this] { FStopping = false; });
    if (FEdit && FEdit->isModified() && FTree)
        FTree->SetNodeText(FNode, FColumn, FEdit->text());
    if (FEdit) {
        FEdit->hide();
        FEdit->Detach();
    }
    return true;
}

bool TStringEditLink::CancelEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    if (FEdit)
        FEdit->hide();
    if (FTree)
        FTree->CancelEditNode();
    if (FEdit)
        FEdit->Detach();
    return true;
}
