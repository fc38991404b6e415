// The picture a drag shows: a translucent image of the dragged rows or column, fading towards its borders,
// with a colour key that is see-through, following the pointer freely or along one axis.
#pragma once

#include "platform/colors.h"
#include "platform/flag_set.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>

class QLabel;
class QMimeData;

// What a tree's drag shows: every column of the dragged rows, their main column only, or no picture.
enum TLTDragImageKind { diComplete, diMainColumnOnly, diNoImage };
// Which movements of the pointer the picture follows.
enum TLTDragMoveRestriction { dmrNone, dmrHorizontalOnly, dmrVerticalOnly };
enum TLTDragImageState { disHidden, disInDrag, disPrepared, disSystemSupport };
using TLTDragImageStates = TFlagSet<TLTDragImageState>;
// The constant alpha of the picture (0 .. 255) and a brightness bias (-128 .. 127); setters clamp to these.
using TLTTransparency = int;
using TLTBias = int;

class TLTDragImage
{
public:
    TLTDragImage();
    ~TLTDragImage();
    TLTDragImage(const TLTDragImage&) = delete;
    TLTDragImage& operator=(const TLTDragImage&) = delete;

    TLTTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TLTTransparency value);
    // Added to every channel of the picture when it is prepared, and when it is blended for showing.
    TLTBias PreBlendBias() const { return FPreBlendBias; }
    void SetPreBlendBias(TLTBias value);
    TLTBias PostBlendBias() const { return FPostBlendBias; }
    void SetPostBlendBias(TLTBias value);
    bool Fade() const { return FFade; }
    void SetFade(bool value) { FFade = value; }
    TLTDragMoveRestriction MoveRestriction() const { return FRestriction; }
    void SetMoveRestriction(TLTDragMoveRestriction value) { FRestriction = value; }
    // Pixels of this colour are fully see-through; clNone: none.
    TColor ColorKey() const { return FColorKey; }
    void SetColorKey(TColor value) { FColorKey = value; }
    TLTDragImageStates States() const { return FStates; }

    // Takes the picture of a drag whose top-left corner is at ImagePosition and which follows the pointer
    // from HotSpot (both on the screen). With a data object the system's drag shows the picture (the states
    // get disSystemSupport and this object shows nothing itself); without one it is shown in a window of
    // its own by ShowDragImage and moved by DragTo.
    void PrepareDrag(const QImage& dragImage, QPoint imagePosition, QPoint hotSpot, const QMimeData* dataObject);
    // The prepared picture as it shows over the screen: its own alpha (with fading or a colour key) times the
    // transparency, the post-blend bias added; a null image before PrepareDrag.
    QImage BlendedImage() const;
    // Prepared and shown, not drawn by the system.
    bool IsVisible() const;
    void ShowDragImage();
    void HideDragImage();
    // Whether the pointer at P moves the picture, honouring the restriction.
    bool WillMove(QPoint p) const;
    // Moves the picture with the pointer to P; answers whether it moved (or ForceRepaint).
    bool DragTo(QPoint p, bool forceRepaint);
    // The picture's place on the screen while visible, else empty.
    QRect GetDragImageRect() const;
    QPoint ImagePosition() const { return FImagePosition; }
    // Hides the picture and lets go of it.
    void EndDrag();

private:
    // The move from the last pointer position to P that the restriction lets through (last - P).
    QPoint RestrictedDelta(QPoint p) const;
    void BuildAlphaChannel(const QImage& source);

    QImage FDragImage;
    QPoint FImagePosition;
    QPoint FLastPosition;
    TLTTransparency FTransparency = 128;
    TLTBias FPreBlendBias = 0;
    TLTBias FPostBlendBias = 0;
    bool FFade = false;
    TLTDragMoveRestriction FRestriction = dmrNone;
    TColor FColorKey = clNone;
    TLTDragImageStates FStates;
    // The window that shows the picture on the screen (no system support).
    std::unique_ptr<QLabel> FWindow;
};
