// The hidden control a print job formats in: it shares the source viewer's items, holds the note lists and the margins, and draws a page with its endnotes.
#pragma once

#include "richtext/view/control/custom_doc_view.h"

#include <memory>

class TCustomDVPrint;
class TCustomMainPtblDVData;
class TDVEndnoteList;
class TDVFootnoteItemInfo;
class TDVFootnoteList;
class TDVFootnotePtblDVData;
class TPrintableDVData;

class TCustomPrintableDV : public TCustomDocView
{
public:
    explicit TCustomPrintableDV(TCustomDVPrint* APrint);
    ~TCustomPrintableDV() override;

    // The owning print component.
    TCustomDVPrint* DVPrint;
    // The height of the band above footnotes and endnotes, and the separator's pen width.
    int NoteSeparatorHeight = 0;
    int FNoteLineWidth = 1;
    std::unique_ptr<TDVEndnoteList> FEndnotes;
    std::unique_ptr<TDVFootnoteList> FFootnotes;
    // The text area (the hidden window never lays itself out).
    int ClientWidth = 0;
    int ClientHeight = 0;

    TCustomMainPtblDVData* MainData() const;
    TDVFootnotePtblDVData* GetFootnoteDVData(const TDVFootnoteItemInfo* Footnote) const;
    void FreeNotesLists();
    // The main document's page, then the endnotes that stand on it.
    void DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction);
    // Also the first paragraph's aborted state and list level of a saved page.
    void ApplyLayoutInfo(const TDVLayoutInfo& Layout) override;
};

// The hidden control of TDVPrint: its margins are millimetres, mirrored on even pages on request.
class TPrintableDV : public TCustomPrintableDV
{
public:
    explicit TPrintableDV(TCustomDVPrint* APrint);

    bool FMirrorMargins = false;
    int FLeftMarginMM = 20;
    int FRightMarginMM = 20;
    int FTopMarginMM = 20;
    int FBottomMarginMM = 20;

    TPrintableDVData* PrintableData() const;

protected:
    std::unique_ptr<TDocViewDVData> GetDVDataClass() override;
};
