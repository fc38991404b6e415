// The tool-tip window in which a tree shows node hints and the full content of cut-off cells.
#pragma once

#include "treegrid/input/hint_data.h"
#include "treegrid/input/input_types.h"

#include <QFont>
#include <QImage>
#include <QWidget>

class TBaseLazyTree;

class TLazyTreeHintWindow : public QWidget
{
public:
    explicit TLazyTreeHintWindow(TBaseLazyTree* tree);

    // The size of the hint for the tree's data (top-left at (-1, -1)); empty: no hint.
    QRect CalcHintRect(int maxWidth, const TLTHintData& data);
    // Shows the hint at a screen rectangle, kept inside the desktop; an empty rectangle hides it. A fade or slide
    // animation runs over a copy of the screen under the window, taken before it shows.
    void ActivateHint(QRect rect);
    // One step of the show animation; false ends the animation.
    bool AnimationStep(int step, int stepSize);
    const TLTHintData& HintData() const { return FHintData; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Paints the whole hint into the buffer: the owner-drawn tree draws a node's hint itself.
    void PaintBuffer();
    // Copies the screen under the window (which is hidden) into the background; null where it cannot be read.
    void CaptureBackground();
    // The frame of an animation step (a step size of 0: the whole hint) as the window shows it next.
    void PaintHintFrame(int step, int stepSize);

    TBaseLazyTree* FTree;
    TLTHintData FHintData;
    QImage FDrawBuffer;
    // The screen under the window and the frame an animation step shows over it (null: the whole hint).
    QImage FBackground;
    QImage FFrame;
    QFont FHintFont;
    int FTextHeight = 0;
    int FTextTop = 2;
    THintAnimationType FAnimation = hatNone;
    // Where the screen cannot be read: the part of the window the slide has uncovered (rows), -1 for all of it.
    int FShownRows = -1;
};
