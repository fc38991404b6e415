// The tree's painting properties, the paint handler, the painting dispatchers, and the edit and drag entry points.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"
#include "platform/system_metrics.h"
#include "treegrid/tree_resources.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The picture of a check state in the shared 25-image layout (Part of the check lists' numbering).
int CheckImageIndexFor(TCheckType type, TCheckState state, bool enabled, bool hot)
{
    // Each group holds four pictures in the order normal, hot, pressed, disabled. Groups start at
    // 1 (radio button), 5 (checked radio button), 9 (check box), 13 (checked check box), 17
    // (mixed) and 21 (button). A pressed, checked check box gives 13 + 2 = 15. Results are -1 or 1
    // to 24, never 0.
    if (type == ctNone)
        return -1;
    if (type == ctTriStateCheckBox)
        type = ctCheckBox;
    const bool pressed = state == csUncheckedPressed || state == csCheckedPressed || state == csMixedPressed;
    const bool mixed = state == csMixedNormal || state == csMixedPressed;
    const bool checked = state == csCheckedNormal || state == csCheckedPressed;
    int first = 0;
    // Mixed is tested before the type, so it wins over the button and radio groups. A button has
    // one group, whatever its checked state.
    if (mixed)
        first = 17;
    else if (type == ctButton)
        first = 21;
    else if (type == ctRadioButton)
        first = checked ? 5 : 1;
    else
        first = checked ? 13 : 9;
    // Disabled beats pressed and pressed beats hot, so a disabled radio button under the mouse
    // gives 1 + 3 = 4.
    if (!enabled)
        return first + 3;
    if (pressed)
        return first + 2;
    return hot ? first + 1 : first;
}

} // namespace

// The distance by which content narrower than the client area is pushed to the right edge. A
// client width of 300 and a range of 200 give 100; a range of 400 would give -100 and is held at
// 0, since scrolling covers that case.
int TBaseLazyTree::GetRTLOffset() const
{
    if (BiDiMode() != bdRightToLeft)
        return 0;
    return std::max(0, ClientWidth() - FImpl->FScroller.RangeX());
}

void TBaseLazyTree::PaintTree(TCanvas& target, const QRect& window, QPoint targetPoint,
                              TLTInternalPaintOptions options)
{
    FImpl->FPainter.PaintTree(target, window, targetPoint, options);
}

void TBaseLazyTree::paintEvent(QPaintEvent* event)
{
    Guarded("Tree painting", [&] {
        QPainter painter(viewport());
        TCanvas canvas(&painter);
        canvas.SetTextBackend(FImpl->FTextBackend);
        // AnimateToggle sets the frame and clears it when it ends, so a null frame is the sign for
        // normal painting. The return below leaves just the lambda.
        if (!FImpl->FAnimationFrame.isNull()) {
            // A running toggle animation shows its frame: the rows have not changed yet.
            painter.drawImage(QPoint(0, 0), FImpl->FAnimationFrame);
            return;
        }
        // Just the invalidated part of the client area is painted.
        FImpl->FPainter.PaintClient(canvas, event->rect());
    });
}

// ---------------------------------------------------------------- painting properties

namespace {

// Links a tree to an image list: repaint on change, forget the list when it goes away.
void LinkImages(TBaseLazyTree& tree, TImageList*& field, int& link, TImageList* value,
                const std::function<void()>& gone)
{
    // Setting the same list again must not register a second listener.
    if (field == value)
        return;
    // The link number belongs to the old list, so it is given back before the field is
    // overwritten. A null value stops after this step and leaves the tree unlinked.
    if (field)
        field->RemoveChangeListener(link);
    field = value;
    link = 0;
    // Both callbacks refer to the tree, so the link has to be removed before the tree goes away.
    if (field)
        link = field->AddChangeListener([&tree] { tree.Invalidate(); }, gone);
    tree.Invalidate();
}

} // namespace

TAlignment TBaseLazyTree::Alignment() const { return FImpl->FAlignment; }

void TBaseLazyTree::SetAlignment(TAlignment value)
{
    if (value == FImpl->FAlignment)
        return;
    FImpl->FAlignment = value;
    Invalidate();
}

TImageList* TBaseLazyTree::Images() const { return FImpl->FImages; }

void TBaseLazyTree::SetImages(TImageList* value)
{
    // When the list goes away the field is cleared without removing the listener. The old link
    // number stays behind but is not used, because LinkImages skips the removal while the field is
    // null.
    LinkImages(*this, FImpl->FImages, FImpl->FImagesLink, value, [this] {
        FImpl->FImages = nullptr;
        Invalidate();
    });
}

TImageList* TBaseLazyTree::StateImages() const { return FImpl->FStateImages; }

void TBaseLazyTree::SetStateImages(TImageList* value)
{
    LinkImages(*this, FImpl->FStateImages, FImpl->FStateImagesLink, value, [this] {
        FImpl->FStateImages = nullptr;
        Invalidate();
    });
}

TImageList* TBaseLazyTree::CustomCheckImages() const { return FImpl->FCustomCheckImages; }

void TBaseLazyTree::SetCustomCheckImages(TImageList* value)
{
    // Losing the custom list also returns the tree to the system check images, so it is not left
    // on ckCustom without a list. Passing null to this setter does not do that: the kind stays,
    // and GetCheckImageList then answers null for ckCustom.
    LinkImages(*this, FImpl->FCustomCheckImages, FImpl->FCustomCheckImagesLink, value, [this] {
        FImpl->FCustomCheckImages = nullptr;
        FImpl->FCheckImageKind = ckSystemDefault;
        Invalidate();
    });
}

TCheckImageKind TBaseLazyTree::CheckImageKind() const { return FImpl->FCheckImageKind; }

void TBaseLazyTree::SetCheckImageKind(TCheckImageKind value)
{
    if (value == FImpl->FCheckImageKind)
        return;
    FImpl->FCheckImageKind = value;
    Invalidate();
}

TLTLineMode TBaseLazyTree::LineMode() const { return FImpl->FLineMode; }

void TBaseLazyTree::SetLineMode(TLTLineMode value)
{
    if (value == FImpl->FLineMode)
        return;
    // The mode is read when PaintTreeLines runs, so unlike the line style it needs no new bitmaps.
    FImpl->FLineMode = value;
    Invalidate();
}

TLTLineStyle TBaseLazyTree::LineStyle() const { return FImpl->FLineStyle; }

void TBaseLazyTree::SetLineStyle(TLTLineStyle value)
{
    if (value == FImpl->FLineStyle)
        return;
    FImpl->FLineStyle = value;
    // The painter keeps ready-made line and button bitmaps. They must be dropped along with the
    // repaint, or the next paint would still use the old style; the two button setters below do
    // the same.
    FImpl->FPainter.InvalidateBitmaps();
    Invalidate();
}

TLTButtonStyle TBaseLazyTree::ButtonStyle() const { return FImpl->FButtonStyle; }

void TBaseLazyTree::SetButtonStyle(TLTButtonStyle value)
{
    if (value == FImpl->FButtonStyle)
        return;
    FImpl->FButtonStyle = value;
    FImpl->FPainter.InvalidateBitmaps();
    Invalidate();
}

TLTButtonFillMode TBaseLazyTree::ButtonFillMode() const { return FImpl->FButtonFillMode; }

void TBaseLazyTree::SetButtonFillMode(TLTButtonFillMode value)
{
    if (value == FImpl->FButtonFillMode)
        return;
    FImpl->FButtonFillMode = value;
    FImpl->FPainter.InvalidateBitmaps();
    Invalidate();
}

TLTDrawSelectionMode TBaseLazyTree::DrawSelectionMode() const { return FImpl->FDrawSelectionMode; }

void TBaseLazyTree::SetDrawSelectionMode(TLTDrawSelectionMode value)
{
    if (value == FImpl->FDrawSelectionMode)
        return;
    FImpl->FDrawSelectionMode = value;
    Invalidate();
}

void TBaseLazyTree::SetSelectionBlendFactor(int value)
{
    // Clamped before the comparison, so setting 300 while the factor is already 255 changes
    // nothing and causes no repaint.
    value = std::clamp(value, 0, 255);
    if (value == FImpl->FSelectionBlendFactor)
        return;
    FImpl->FSelectionBlendFactor = value;
    Invalidate();
}

const QImage& TBaseLazyTree::Background() const { return FImpl->FBackground; }

void TBaseLazyTree::SetBackground(const QImage& value)
{
    // Converted once here, so painting finds a single pixel format. There is no equality test:
    // each call repaints.
    FImpl->FBackground = value.isNull() ? QImage() : value.convertToFormat(QImage::Format_ARGB32);
    Invalidate();
}

QPoint TBaseLazyTree::BackgroundOffset() const { return FImpl->FBackgroundOffset; }

void TBaseLazyTree::SetBackgroundOffset(QPoint value)
{
    if (value == FImpl->FBackgroundOffset)
        return;
    FImpl->FBackgroundOffset = value;
    Invalidate();
}

int TBaseLazyTree::BackgroundOffsetX() const { return FImpl->FBackgroundOffset.x(); }

// The one-axis setters keep the other coordinate and go through SetBackgroundOffset, which does
// the comparison and the repaint.
void TBaseLazyTree::SetBackgroundOffsetX(int value) { SetBackgroundOffset({value, FImpl->FBackgroundOffset.y()}); }

int TBaseLazyTree::BackgroundOffsetY() const { return FImpl->FBackgroundOffset.y(); }

void TBaseLazyTree::SetBackgroundOffsetY(int value) { SetBackgroundOffset({FImpl->FBackgroundOffset.x(), value}); }

void TBaseLazyTree::SetTextBackend(std::shared_ptr<TTextBackend> backend)
{
    FImpl->FTextBackend = std::move(backend);
    // The measuring canvas was set up with the old backend; dropping it makes MeasureCanvas build
    // a new one, so that text is measured and drawn alike.
    FImpl->FMeasureCanvas.reset();
    FImpl->Header().Invalidate();
    Invalidate();
}

std::shared_ptr<TTextBackend> TBaseLazyTree::TextBackend() const { return FImpl->FTextBackend; }

void TBaseLazyTree::SetThemePainter(std::unique_ptr<ILTThemePainter> painter)
{
    // The new painter has to be in place first, because ThemesInUse looks at it.
    FImpl->FThemePainter = std::move(painter);
    // The first set is entered and the second left, so tsUseThemes ends up matching ThemesInUse: a
    // null painter always removes it.
    DoStateChange(ThemesInUse() ? TLazyTreeStates{tsUseThemes} : TLazyTreeStates{},
                  ThemesInUse() ? TLazyTreeStates{} : TLazyTreeStates{tsUseThemes});
    FImpl->FPainter.InvalidateBitmaps();
    Invalidate();
    FImpl->Header().Invalidate();
}

ILTThemePainter* TBaseLazyTree::ThemePainter() const { return FImpl->FThemePainter.get(); }

bool TBaseLazyTree::ThemesInUse() const
{
    return FImpl->FThemePainter && TreeOptions().PaintOptions().Contains(toThemeAware);
}

// The canvas is made on first use and shared by later calls. A reference to it must not be kept
// across SetTextBackend, which destroys it.
TCanvas& TBaseLazyTree::MeasureCanvas()
{
    if (!FImpl->FMeasureCanvas) {
        FImpl->FMeasureCanvas = std::make_unique<TCanvas>();
        FImpl->FMeasureCanvas->SetTextBackend(FImpl->FTextBackend);
    }
    // Set on each call, so a changed widget font or resolution takes effect, and a font that an
    // earlier caller put on the canvas is replaced.
    FImpl->FMeasureCanvas->Font = TFont::FromQFont(font(), logicalDpiY());
    return *FImpl->FMeasureCanvas;
}

int TBaseLazyTree::GetCheckImageIndex(PLazyNode node)
{
    if (!node)
        return -1;
    // The node looks disabled when either it or the whole tree is disabled.
    const bool enabled = !node->States.Contains(vsDisabled) && isEnabled();
    return CheckImageIndexFor(static_cast<TCheckType>(node->CheckType), static_cast<TCheckState>(node->CheckState),
                              enabled, node == FImpl->FNodeLinks.FCurrentHotNode);
}

// Without a node there is nothing to be hot, so this form never answers a hot picture.
int TBaseLazyTree::GetCheckImageIndex(TCheckType type, TCheckState state, bool enabled)
{
    return CheckImageIndexFor(type, state, enabled, false);
}

// The lists remain the property of the shared resources or of whoever set the custom list. The
// answer is null for ckCustom without a list and for a value outside the enumeration, so callers
// must test it.
TImageList* TBaseLazyTree::GetCheckImageList(TCheckImageKind kind)
{
    TTreeResources& r = TreeResources();
    switch (kind) {
    case ckLightCheck: return &r.LightCheckImages;
    case ckDarkCheck: return &r.DarkCheckImages;
    case ckLightTick: return &r.LightTickImages;
    case ckDarkTick: return &r.DarkTickImages;
    case ckFlat: return &r.FlatImages;
    case ckXP: return &r.XPImages;
    case ckCustom: return FImpl->FCustomCheckImages;
    case ckSystemFlat: return &r.SystemFlatCheckImages;
    case ckSystemDefault: return &r.SystemCheckImages;
    }
    return nullptr;
}

int TBaseLazyTree::CheckImageWidth()
{
    const TImageList* list = GetCheckImageList(FImpl->FCheckImageKind);
    return list ? list->Width() : 0;
}

TLTDropMode TBaseLazyTree::LastDropMode() const { return FImpl->FLastDropMode; }

// Stores the mode without a repaint; PaintDropMark reads it the next time it runs.
void TBaseLazyTree::SetLastDropMode(TLTDropMode mode) { FImpl->FLastDropMode = mode; }

void TBaseLazyTree::SetNewSelRect(const QRect& r) { FImpl->FNewSelRect = r; }

QRect TBaseLazyTree::NewSelRect() const { return FImpl->FNewSelRect; }

// ---------------------------------------------------------------- painting dispatchers

void TBaseLazyTree::DoBeforePaint(TCanvas& canvas)
{
    if (OnBeforePaint)
        OnBeforePaint(this, canvas);
}

void TBaseLazyTree::DoAfterPaint(TCanvas& canvas)
{
    if (OnAfterPaint)
        OnAfterPaint(this, canvas);
}

bool TBaseLazyTree::DoBeforeItemPaint(TCanvas& canvas, PLazyNode node, const QRect& itemRect)
{
    // Stays false without a handler, which leaves the item to the normal painting.
    bool customDraw = false;
    if (OnBeforeItemPaint)
        OnBeforeItemPaint(this, canvas, node, itemRect, customDraw);
    return customDraw;
}

void TBaseLazyTree::DoAfterItemPaint(TCanvas& canvas, PLazyNode node, const QRect& itemRect)
{
    if (OnAfterItemPaint)
        OnAfterItemPaint(this, canvas, node, itemRect);
}

void TBaseLazyTree::DoBeforeItemErase(TCanvas& canvas, PLazyNode node, const QRect& itemRect, TColor& color,
                                      TItemEraseAction& eraseAction)
{
    // Colour and action are passed by reference: the handler changes the caller's values in place,
    // and without one they stay as the caller set them.
    if (OnBeforeItemErase)
        OnBeforeItemErase(this, canvas, node, itemRect, color, eraseAction);
}

void TBaseLazyTree::DoAfterItemErase(TCanvas& canvas, PLazyNode node, const QRect& itemRect)
{
    if (OnAfterItemErase)
        OnAfterItemErase(this, canvas, node, itemRect);
}

void TBaseLazyTree::DoBeforeCellPaint(TCanvas& canvas, PLazyNode node, TColumnIndex column, TLTCellPaintMode mode,
                                      const QRect& cellRect, QRect& contentRect)
{
    // The handler may change the content rectangle but not the cell rectangle.
    if (OnBeforeCellPaint)
        OnBeforeCellPaint(this, canvas, node, column, mode, cellRect, contentRect);
}

void TBaseLazyTree::DoAfterCellPaint(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QRect& cellRect)
{
    if (OnAfterCellPaint)
        OnAfterCellPaint(this, canvas, node, column, cellRect);
}

bool TBaseLazyTree::DoPaintBackground(TCanvas& canvas, const QRect& r)
{
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, r, handled);
    return handled;
}

QString TBaseLazyTree::DoGetImageText(PLazyNode node, TLTImageKind kind, TColumnIndex column)
{
    QString imageText;
    if (OnGetImageText)
        OnGetImageText(this, node, kind, column, imageText);
    return imageText;
}

TImageList* TBaseLazyTree::DoGetImageIndex(PLazyNode node, TLTImageKind kind, TColumnIndex column, bool& ghosted,
                                           int& index)
{
    TImageList* images = nullptr;
    // The index starts at -1, meaning no image, but ghosted is left as the caller passed it;
    // FillImageInfo clears it beforehand.
    index = -1;
    // Both events run when both are set. The extended one comes first and can name its own list;
    // the plain one then sees its index and ghosted flag and has the last word on them, while the
    // list stays.
    if (OnGetImageIndexEx)
        OnGetImageIndexEx(this, node, kind, column, ghosted, index, images);
    if (OnGetImageIndex)
        OnGetImageIndex(this, node, kind, column, ghosted, index);
    return images;
}

void TBaseLazyTree::DoGetLineStyle(TBrushPattern& pattern)
{
    if (OnGetLineStyle)
        OnGetLineStyle(this, pattern);
}

TColumnIndex TBaseLazyTree::GetNextPaintColumn(TLTPaintInfo& paintInfo)
{
    return Header()->Columns().GetNextVisibleColumn(paintInfo.Column);
}

void TBaseLazyTree::FillImageInfo(TLTPaintInfo& paintInfo, TLTImageKind kind, TLTImageInfoIndex slot,
                                  TImageList* defaultImages)
{
    TLTImageInfo& info = paintInfo.ImageInfo[slot];
    // Reset first, as the slot is reused and a handler may leave the values untouched.
    info.Index = -1;
    info.Ghosted = false;
    TImageList* images = DoGetImageIndex(paintInfo.Node, kind, paintInfo.Column, info.Ghosted, info.Index);
    // A list named by the event wins over the default one.
    info.Images = images ? images : defaultImages;
    // Without a list an index has no meaning, so a valid index in the slot implies a list to draw
    // from.
    if (!info.Images)
        info.Index = -1;
}

// This class draws no text of its own.
void TBaseLazyTree::PaintNodeText(TLTPaintInfo&) {}

// ---------------------------------------------------------------- editing and dragging entry points

bool TBaseLazyTree::DoCanEdit(PLazyNode node, TColumnIndex column)
{
    // Without a handler the node may be edited.
    bool allowed = true;
    if (OnEditing)
        OnEditing(this, node, column, allowed);
    return allowed;
}

bool TBaseLazyTree::CanEdit(PLazyNode node, TColumnIndex column)
{
    const TLTMiscOptions misc = TreeOptions().MiscOptions();
    // The event comes last, so the handler is not asked when the options or a disabled tree
    // already rule out editing.
    return misc.Contains(toEditable) && isEnabled() && !misc.Contains(toReadOnly) && DoCanEdit(node, column);
}

bool TBaseLazyTree::EditNode(PLazyNode node, TColumnIndex column)
{
    // An edit already running answers true, whichever node it belongs to, and is not moved to the
    // given node.
    if (FImpl->FStates.Contains(tsEditing))
        return true;
    // Refused before the focus is touched, so a read-only tree keeps its focused node. The root is
    // the tree's internal node and cannot be edited.
    if (TreeOptions().MiscOptions().Contains(toReadOnly) || !node || node == FImpl->FRoot)
        return false;
    SetFocusedNode(node);
    // The focus change may not have taken place, so the field is checked instead of assuming that
    // it did.
    if (FImpl->FFocusedNode == node && CanEdit(node, column)) {
        // Column and node have to be ready before DoEdit starts, which is why an uninitialized
        // node is initialized first.
        FImpl->FEditColumn = column;
        if (!node->States.Contains(vsInitialized))
            InitNode(node);
        DoEdit();
    }
    // The tree's state decides the answer: if DoEdit did not bring the tree into tsEditing, the
    // caller gets false.
    return FImpl->FStates.Contains(tsEditing);
}

TColumnIndex TBaseLazyTree::EditColumn() const { return FImpl->FEditColumn; }

// BeginDrag starts an immediate drag from this point, so it has to be set before that call.
void TBaseLazyTree::SetLastClickPos(QPoint p) { FImpl->FLastClickPos = p; }

void TBaseLazyTree::BeginDrag(bool immediate, int threshold)
{
    // A drag that is running or waiting is left alone, and its threshold stays unchanged.
    if (FImpl->FStates.Intersects({tsOLEDragging, tsOLEDragPending}))
        return;
    // A negative threshold asks for the system's value, while 0 is kept as given: -1 becomes the
    // system setting and 5 stays 5.
    FImpl->FDragThreshold = threshold < 0 ? SystemMetrics().DragThreshold : threshold;
    // An immediate drag starts at the last click position; otherwise the tree just notes a pending
    // drag.
    if (immediate)
        StartDragOperation(FImpl->FLastClickPos);
    else
        DoStateChange({tsOLEDragPending});
}

// Already true while a drag is pending, before it has really started.
bool TBaseLazyTree::Dragging() const
{
    return FImpl->FStates.Intersects({tsOLEDragging, tsOLEDragPending});
}

int TBaseLazyTree::DragThreshold() const { return FImpl->FDragThreshold; }
