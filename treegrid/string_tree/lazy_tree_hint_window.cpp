#include "treegrid/string_tree/lazy_tree_hint_window.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/string_tree/lazy_draw_tree.h"
#include "treegrid/tree_routines.h"

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/event_guard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cmath>

TLazyTreeHintWindow::TLazyTreeHintWindow(TBaseLazyTree* tree)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), FTree(tree)
{
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TLazyTreeHintWindow::CalcHintRect(int maxWidth, const TLTHintData& data)
{
    if (!data.Tree)
        return QRect();
    FHintData = data;
    TLTHeader* header = FTree->Header();
    const bool tooltip = data.Node && FTree->HintMode() == hmTooltip;
    // A tooltip looks like its cell; a hint takes the toolkit's hint font.
    if (tooltip) {
        QRect textRect;
        QString text;
        FTree->GetTextInfo(data.Node, data.Column, FHintFont, textRect, text);
    } else {
        FHintFont = QToolTip::font();
    }
    const QFontMetrics metrics(FHintFont);
    FTextHeight = metrics.height();
    // The owner-drawn tree gave its node's hint the size it draws it in.
    if (data.Node && dynamic_cast<TCustomLazyDrawTree*>(FTree))
        return data.HintRect;

    if (data.Column < 0 || !header->IsValidColumn(data.Column)) {
        FHintData.BidiMode = FTree->BiDiMode();
        FHintData.Alignment = FTree->Alignment();
    } else {
        FHintData.BidiMode = header->Columns()[data.Column]->BiDiMode();
        FHintData.Alignment = header->Columns()[data.Column]->Alignment();
    }
    if (FHintData.BidiMode != bdLeftToRight)
        FHintData.Alignment = MirroredAlignment(FHintData.Alignment);

    FHintData.LineBreakStyle = hlbDefault;
    if (!data.DefaultHint.isEmpty())
        FHintData.HintText = data.DefaultHint;
    else if (tooltip)
        FHintData.HintText = FTree->DoGetNodeTooltip(data.Node, data.Column, FHintData.LineBreakStyle);
    else
        FHintData.HintText = FTree->DoGetNodeHint(data.Node, data.Column, FHintData.LineBreakStyle);
    if (FHintData.HintText.isEmpty())
        return QRect();

    QRect r;
    const int textMargin = FTree->TextMargin();
    if (!tooltip) {
        // Explicit line breaks start new lines; nothing is wrapped.
        const QRect bounds = metrics.boundingRect(QRect(0, 0, maxWidth, FTextHeight), Qt::AlignLeft | Qt::AlignTop,
                                                  FHintData.HintText);
        r = QRect(0, 0, bounds.width() + 2 * textMargin + 2, std::max(bounds.height(), FTextHeight) + 6);
        FTextTop = 2;
    } else {
        if (FHintData.LineBreakStyle == hlbDefault)
            FHintData.LineBreakStyle = data.Node->States.Contains(vsMultiline) ? hlbForceMultiLine : hlbForceSingleLine;
        if (FHintData.LineBreakStyle == hlbForceMultiLine) {
            r = FTree->GetDisplayRect(data.Node, data.Column, true);
            const QRect wrapped = metrics.boundingRect(QRect(r.left(), r.top(), std::max(1, r.width()), 100000),
                                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                       FHintData.HintText);
            if (FHintData.BidiMode != bdLeftToRight)
                r.setLeft(wrapped.left() - textMargin + 1);
            else
                r.setRight(wrapped.left() + wrapped.width() + textMargin - 1);
            r.setBottom(wrapped.top() + wrapped.height() - 1);
            r.setRight(r.right() + 1);
            // A tree without columns has no column width to compare with: the client width stands for it.
            const int cellWidth = header->IsValidColumn(data.Column) ? header->Columns()[data.Column]->Width()
                                                                     : FTree->viewport()->width();
            const int clientWidth = FTree->viewport()->width();
            const int clientHeight = FTree->viewport()->height();
            if (FTree->NodeHeight(data.Node) + 2 >= r.height() && cellWidth + 2 >= r.width() && r.left() >= 0
                && r.top() >= 0 && r.right() + 1 <= clientWidth + 3 && r.bottom() + 1 <= clientHeight + 3)
                return QRect();
            FTextTop = 1;
        } else {
            r = FTree->LastHintRect();
            if (FTree->TreeOptions().PaintOptions().Contains(toShowHorzGridLines))
                r.setBottom(r.bottom() - 1);
            FTextTop = (r.height() - FTextHeight) / 2 + 1;
        }
    }
    r.adjust(-1, -1, 1, 1);
    return QRect(QPoint(-1, -1), r.size());
}

void TLazyTreeHintWindow::ActivateHint(QRect rect)
{
    if (rect.isEmpty()) {
        hide();
        return;
    }
    const bool wasAnimating = FTree->TreeStates().Contains(tsInAnimation);
    if (wasAnimating)
        FTree->StopHintAnimation();
    // Kept inside the desktop.
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect desktop = screen->virtualGeometry();
        if (rect.top() - desktop.top() + rect.height() > desktop.height())
            rect.moveTop(desktop.height() - rect.height() + desktop.top());
        if (rect.left() - desktop.left() + rect.width() > desktop.width())
            rect.moveLeft(desktop.width() - rect.width() + desktop.left());
        if (rect.left() < desktop.left())
            rect.moveLeft(desktop.left());
    }
    // The screen is read where the window is going, with the window itself hidden and the tree painted as it is now
    // (hiding forgets the hint data, which belongs to the hint shown next here).
    if (isVisible()) {
        const TLTHintData data = FHintData;
        hide();
        FHintData = data;
    }
    setGeometry(rect);
    PaintBuffer();
    FAnimation = FTree->GetHintAnimationType();
    FFrame = QImage();
    FShownRows = -1;
    FBackground = QImage();
    if (FAnimation != hatNone)
        CaptureBackground();
    // Where the screen cannot be read, a slide uncovers the hint on its own colour and a fade is left to the
    // window's opacity.
    const bool captured = !FBackground.isNull();
    if (FAnimation == hatSlide && !captured)
        FShownRows = 0;
    setWindowOpacity(FAnimation == hatFade && !captured ? 0.0 : 1.0);
    if (FAnimation != hatNone && captured)
        PaintHintFrame(0, 1);
    show();
    raise();
    // Steps process pending events, and a window closed from one of them may take the tree with it and this window
    // too: nothing of either is touched once it is gone.
    const QPointer<TLazyTreeHintWindow> self(this);
    const QPointer<TBaseLazyTree> tree(FTree);
    const auto step = [self](int step, int size) { return self && self->AnimationStep(step, size); };
    if (FAnimation == hatFade)
        FTree->RunAnimation(255, 2 * FTree->AnimationDuration(), step);
    else if (FAnimation == hatSlide)
        FTree->RunAnimation(height(), FTree->AnimationDuration(), step);
    if (!self || !tree)
        return;
    PaintHintFrame(0, 0);
    update();
    // The animation this hint replaced ends at its next step.
    if (wasAnimating)
        FTree->DoStateChange({tsCancelHintAnimation});
}

void TLazyTreeHintWindow::CaptureBackground()
{
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        return;
    // What is pending on the tree is painted first, so that the copy shows it as it is now.
    if (FTree->isVisible())
        FTree->repaint();
    const QRect onScreen = geometry().translated(-screen->geometry().topLeft());
    const QImage shot =
        screen->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height()).toImage();
    if (shot.isNull())
        return;
    FBackground = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FBackground.setDevicePixelRatio(1);
    if (FBackground.size() != size())
        FBackground = FBackground.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool TLazyTreeHintWindow::AnimationStep(int step, int stepSize)
{
    if (FTree->TreeStates().Contains(tsCancelHintAnimation)) {
        FTree->DoStateChange({}, {tsCancelHintAnimation});
        return false;
    }
    if (!isVisible())
        return false;
    PaintHintFrame(step, stepSize);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void TLazyTreeHintWindow::PaintHintFrame(int step, int stepSize)
{
    // The last step, or a cut-short animation's end, shows the whole hint.
    if (stepSize == 0) {
        FFrame = QImage();
        FShownRows = -1;
        setWindowOpacity(1.0);
        return;
    }
    const int h = height();
    if (FBackground.isNull()) {
        if (FAnimation == hatFade)
            setWindowOpacity(std::clamp(step / 255.0, 0.0, 1.0));
        else
            FShownRows = std::clamp(step, 0, h);
        return;
    }
    if (FAnimation == hatFade) {
        // The hint blended over the screen under it, more opaque with every step.
        FFrame = FBackground.copy();
        const int alpha = static_cast<int>(std::lround(step * 256.0 / 255.0));
        BlendBitmapRect(&FDrawBuffer, &FFrame, FDrawBuffer.rect(), QPoint(0, 0), brmConstant, alpha, 0);
        return;
    }
    // Sliding in: the bottom rows of the hint come down from the top over the screen under the window.
    const int rows = std::clamp(step, 0, h);
    FFrame = FBackground.copy();
    QPainter painter(&FFrame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, width(), rows), FDrawBuffer, QRect(0, h - rows, width(), rows));
}

void TLazyTreeHintWindow::PaintBuffer()
{
    FDrawBuffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    const QRect r = FDrawBuffer.rect();
    if (auto* drawTree = dynamic_cast<TCustomLazyDrawTree*>(FTree); drawTree && FHintData.Node) {
        FDrawBuffer.fill(ToQColor(clInfoBk));
        TCanvas canvas(&FDrawBuffer);
        canvas.SetTextBackend(FTree->TextBackend());
        canvas.Font = TFont::FromQFont(FHintFont, FTree->logicalDpiY());
        drawTree->DoDrawHint(canvas, FHintData.Node, r, FHintData.Column);
        return;
    }
    QPainter painter(&FDrawBuffer);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(clInfoBk));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setFont(FHintFont);
    painter.setPen(ToQColor(clInfoText));
    QRect textRect = r.adjusted(1, 1, -1, -1);
    int flags = Qt::AlignTop | Qt::TextExpandTabs;
    if (FHintData.BidiMode != bdLeftToRight) {
        // Set from the right edge and read right to left.
        painter.setLayoutDirection(Qt::RightToLeft);
        flags |= Qt::AlignRight | Qt::AlignAbsolute;
        textRect.setRight(textRect.right() - (FTree->TextMargin() - 1));
    } else {
        flags |= Qt::AlignLeft;
        textRect.setLeft(textRect.left() + FTree->TextMargin());
    }
    textRect.setTop(FTextTop);
    if (FHintData.Node && FHintData.LineBreakStyle == hlbForceMultiLine)
        flags |= Qt::TextWordWrap;
    painter.drawText(textRect, flags, FHintData.HintText);
}

void TLazyTreeHintWindow::paintEvent(QPaintEvent*)
{
    Guarded("Hint painting", [&] {
        QPainter painter(this);
        if (FDrawBuffer.size() != size())
            PaintBuffer();
        if (!FFrame.isNull() && FFrame.size() == size()) {
            painter.drawImage(0, 0, FFrame);
            return;
        }
        if (FShownRows < 0) {
            painter.drawImage(0, 0, FDrawBuffer);
            return;
        }
        // Sliding in without a copy of the screen: the bottom rows of the hint come down from the top.
        painter.fillRect(rect(), ToQColor(clInfoBk));
        painter.drawImage(QRect(0, 0, width(), FShownRows), FDrawBuffer,
                          QRect(0, height() - FShownRows, width(), FShownRows));
    });
}

void TLazyTreeHintWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Guarded("Hint hiding", [&] { FHintData = TLTHintData(); });
}
