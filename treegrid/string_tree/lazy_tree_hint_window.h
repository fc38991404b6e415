// The tool-tip window in which a tree shows node hints and the full content of cut-off cells.
#pragma once

#include "treegrid/input/hint_data.h"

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
    // Shows the hint at a screen rectangle, kept inside the desktop; an empty rectangle hides it.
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

    TBaseLazyTree* FTree;
    TLTHintData FHintData;
    QImage FDrawBuffer;
    QFont FHintFont;
    int FTextHeight = 0;
    int FTextTop = 2;
    // The part of the window the slide animation has uncovered (rows), -1 for all of it.
    int FShownRows = -1;
};
