// Painting tests: trees painted into images with the fixed palette, fixed metrics and fixed-width characters.
#pragma once

#include "platform/colors.h"
#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "treegrid/string_tree/lazy_draw_tree.h"
#include "treegrid/string_tree/lazy_string_tree.h"
#include "tree_fixture.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A fixed window whose focus the test decides.
class TFocusWindow : public TFixedWindow
{
public:
    using TFixedWindow::TFixedWindow;
    bool Focused() const override { return Focus; }
    bool Focus = true;
};

// A string tree that records every text it draws, with its rectangle and format.
class TPaintTree : public TLazyStringTree
{
public:
    struct TDrawn
    {
        QString Text;
        QRect Rect;
        unsigned Format = 0;
    };
    using TBaseLazyTree::NodeLinks;
    using TBaseLazyTree::SetLastDropMode;
    using TBaseLazyTree::SetNewSelRect;
    using TBaseLazyTree::DoStateChange;
    using TBaseLazyTree::DoGetCellContentMargin;
    std::vector<TDrawn> Drawn;
    // When set, a drag of the tree runs this instead of the system's drag loop.
    std::function<Qt::DropAction(QDrag&, Qt::DropActions)> DragLoop;

protected:
    Qt::DropAction RunOLEDragDrop(QDrag& drag, Qt::DropActions okEffects) override
    {
        return DragLoop ? DragLoop(drag, okEffects) : TLazyStringTree::RunOLEDragDrop(drag, okEffects);
    }
    void DoTextDrawing(TLTPaintInfo& paintInfo, const QString& text, QRect cellRect, unsigned drawFormat) override
    {
        Drawn.push_back({text, cellRect, drawFormat});
        TLazyStringTree::DoTextDrawing(paintInfo, text, cellRect, drawFormat);
    }
};

// Characters are 10 pixels wide, lines 10 pixels high; the window is 200 x 100 unless given.
struct TPaintHarness
{
    TSysColorsScope Colors{TSysColors::Fixed()};
    TPaintTree Tree;
    TFocusWindow* Window = nullptr;
    TFakeTimerService* Timers = nullptr;
    std::shared_ptr<TFixedTextBackend> Text = std::make_shared<TFixedTextBackend>();

    explicit TPaintHarness(QSize client = QSize(200, 100))
    {
        SetSystemMetrics(TSystemMetrics::Fixed());
        auto timers = std::make_unique<TFakeTimerService>();
        Timers = timers.get();
        Tree.SetTimerService(std::move(timers));
        auto window = std::make_unique<TFocusWindow>(&Tree, client, false);
        Window = window.get();
        Tree.SetWindowServices(std::move(window));
        Tree.SetSynchronousValidation(true);
        Tree.SetTextBackend(Text);
        QFont font;
        font.setPixelSize(TFixedTextBackend::ReferencePixelHeight);
        Tree.setFont(font);
        Tree.Header()->Font().SetHeight(-TFixedTextBackend::ReferencePixelHeight);
    }

    TLazyTreeColumn* AddColumn(int width, const QString& caption = QString())
    {
        TLazyTreeColumn* c = Tree.Header()->Columns().Add();
        c->SetWidth(width);
        c->SetText(caption);
        return c;
    }

    // The client area painted as the paint handler does, without a scroll offset.
    QImage Paint(QSize size = QSize(200, 100), TLTInternalPaintOptions options = AllOptions())
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::black);
        Tree.Drawn.clear();
        {
            TCanvas canvas(&image);
            Tree.PaintTree(canvas, QRect(QPoint(0, 0), size), QPoint(0, 0), options);
        }
        return image;
    }

    static TLTInternalPaintOptions AllOptions()
    {
        return {poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poDrawDropMark, poGridLines};
    }
};

// An owner-drawn tree on a fixed window, with fixed metrics.
struct TLazyDrawTreeHarness
{
    TSysColorsScope Colors{TSysColors::Fixed()};
    TCustomLazyDrawTree Tree;

    TLazyDrawTreeHarness()
    {
        Tree.SetTimerService(std::make_unique<TFakeTimerService>());
        Tree.SetWindowServices(std::make_unique<TFocusWindow>(&Tree, QSize(200, 100), false));
        Tree.SetSynchronousValidation(true);
        Tree.SetTextBackend(std::make_shared<TFixedTextBackend>());
    }
};

inline QRgb Rgb(TColor color)
{
    const TColor c = ColorToRGB(color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
