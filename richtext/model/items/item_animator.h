// What a picture knows of the animator that plays its frames, and the hook that makes animators.
#pragma once

#include <memory>

class TCanvas;
class TCustomDVData;
class TCustomDVItemInfo;

class IDVAnimator
{
public:
    virtual ~IDVAnimator() = default;
    // Binds it to Item, and to DVData unless that is null.
    virtual void Update(TCustomDVData* DVData, TCustomDVItemInfo* Item) = 0;
    // Draws the current frame with its top-left corner at (X, Y); Animation: as a step of the
    // animation rather than as part of painting the document.
    virtual void Draw(int X, int Y, TCanvas& Canvas, bool Animation) = 0;
    // The size of the picture written for export, and its drawing there (the first frame).
    virtual void GetExportImageSize(int& Width, int& Height) const = 0;
    virtual void DrawForExport(TCanvas& Canvas) = 0;
    // Whether export writes the picture at its export size, without the item's scaling.
    virtual bool ExportIgnoresScale() const = 0;
};

// Makes, re-binds or frees the animator of Item in DVData. Until one is installed at start-up
// pictures do not play.
using TDVAnimatorFactory = void (*)(TCustomDVItemInfo* Item, TCustomDVData* DVData, std::unique_ptr<IDVAnimator>& Animator);
void DVSetAnimatorFactory(TDVAnimatorFactory Factory);
TDVAnimatorFactory DVAnimatorFactory();
