// The page margins of a print component as document XML reads and writes them: whole millimetres, mirroring, preview correction and background printing.
#pragma once

#include "platform/free_link.h"

// A print component offers its margins through this interface; readers take a copy of the values
// first and set them only after the whole document was read.
class IDVPrintMargins
{
public:
    virtual ~IDVPrintMargins() = default;

    // Margins and the header and footer positions, in millimetres.
    virtual int LeftMarginMM() const = 0;
    virtual void SetLeftMarginMM(int Value) = 0;
    virtual int RightMarginMM() const = 0;
    virtual void SetRightMarginMM(int Value) = 0;
    virtual int TopMarginMM() const = 0;
    virtual void SetTopMarginMM(int Value) = 0;
    virtual int BottomMarginMM() const = 0;
    virtual void SetBottomMarginMM(int Value) = 0;
    virtual int HeaderYMM() const = 0;
    virtual void SetHeaderYMM(int Value) = 0;
    virtual int FooterYMM() const = 0;
    virtual void SetFooterYMM(int Value) = 0;
    // Left and right margins swap on even pages.
    virtual bool MirrorMargins() const = 0;
    virtual void SetMirrorMargins(bool Value) = 0;
    virtual bool PreviewCorrection() const = 0;
    virtual void SetPreviewCorrection(bool Value) = 0;
    // The document's background is not printed.
    virtual bool TransparentBackground() const = 0;
    virtual void SetTransparentBackground(bool Value) = 0;

    // What a TFreeLink to the component follows, so that holders forget it when it is destroyed.
    const TFreeNotifier& FreeNotifier() const { return FFreeNotifier; }

private:
    TFreeNotifier FFreeNotifier;
};
