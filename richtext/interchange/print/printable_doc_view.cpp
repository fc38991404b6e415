/*
 * Hosts the document of a print job in an invisible view without border or scroll bars, and ties
 * the lifetime of the note documents to that view. A page is drawn by the main document first and
 * then by the endnote list, which is asked only from the last main page on. The accessors cast
 * without a check, so they rely on the derived class having created a document of the matching
 * type.
 */
#include "richtext/interchange/print/printable_doc_view.h"

#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/storage/layout_info.h"

TCustomPrintableDV::TCustomPrintableDV(TCustomDVPrint* APrint)
    : TCustomDocView(nullptr)
    , DVPrint(APrint)
{
    setVisible(false);
    Flags.Include(dvflShareContents).Include(dvflAllowCustomDrawItems).Include(dvflPrinting);
    Flags.Exclude(dvflUseJumps).Exclude(dvflCanUseCustomPPI).Exclude(dvflCanProcessGetText);
    TopMargin = 0;
    BottomMargin = 0;
    SetBorderStyle(TDVFrameStyle::bsNone);
    SetVScrollVisible(false);
    SetHScrollVisible(false);
}

TCustomPrintableDV::~TCustomPrintableDV()
{
    // The note documents refer to the main document: they go first.
    FreeNotesLists();
}

TCustomMainPtblDVData* TCustomPrintableDV::MainData() const
{
    return static_cast<TCustomMainPtblDVData*>(DVData());
}

TDVFootnotePtblDVData* TCustomPrintableDV::GetFootnoteDVData(const TDVFootnoteItemInfo* Footnote) const
{
    return FFootnotes ? FFootnotes->FindByFootnote(Footnote) : nullptr;
}

void TCustomPrintableDV::FreeNotesLists()
{
    // The pages keep lists of footnote documents: they go with the documents.
    if (auto* main = dynamic_cast<TCustomMainPtblDVData*>(DVData()); main && main->Pages)
        for (int p = 0; p < main->Pages->Count(); ++p)
            main->Pages->Items(p).FootnoteDVDataList.reset();
    FEndnotes.reset();
    FFootnotes.reset();
}

void TCustomPrintableDV::DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction)
{
    TCustomMainPtblDVData* main = MainData();
    main->DrawPage(pgNo, Canvas, Preview, Correction);
    const int mainPages = main->PageCount();
    // Pages count from 1: with 5 main pages, page 5 asks for endnote page 0, the space below the
    // main text, and page 6 asks for endnote page 1.
    if (FEndnotes && pgNo >= mainPages)
        FEndnotes->DrawPage(*this, pgNo, pgNo - mainPages, Preview, Correction, Canvas);
}

void TCustomPrintableDV::ApplyLayoutInfo(const TDVLayoutInfo& Layout)
{
    TCustomDocView::ApplyLayoutInfo(Layout);
    TDocViewDVData* data = DVData();
    data->State.Set(dvstFirstParaAborted, Layout.FirstParaAborted != 0);
    data->State.Set(dvstLastParaAborted, Layout.LastParaAborted != 0);
    if (Layout.FirstParaAborted != 0) {
        data->FFirstParaListNo = Layout.FirstMarkerListNo;
        data->FFirstParaLevel = Layout.FirstMarkerLevel;
    } else {
        // Without this reset, the marker of a layout applied earlier would stay in the document.
        data->FFirstParaListNo = -1;
        data->FFirstParaLevel = -1;
    }
}

TPrintableDV::TPrintableDV(TCustomDVPrint* APrint) : TCustomPrintableDV(APrint)
{
    // The document of a print job instead of the viewer's.
    CreateDocument();
}

TPrintableDVData* TPrintableDV::PrintableData() const
{
    return static_cast<TPrintableDVData*>(DVData());
}

// A virtual call reaches this override only once the constructor body of TPrintableDV runs; from a
// base constructor it would not.
std::unique_ptr<TDocViewDVData> TPrintableDV::GetDVDataClass()
{
    return std::make_unique<TPrintableDVData>(this);
}
