/*
 * Lays out a document and keeps what depends on the layout in step: selection, focus, hover,
 * hyperlink areas, scroll position and the font metric cache. Format enters Format_, which wraps
 * LayOut in RunLayoutPass; LayOut settles the widths, lets TDVLineBuilder place the lines, reports
 * the new size and, if the area changed with it, runs once more one level deeper. Events raised
 * through RaiseOutsideLayout meanwhile wait in the outermost document in a pass. Canvas, font
 * cache and selection events are handed to the absolute root, so sub-documents share its copy.
 * ClearTemporal must run before the items that draw items refer to go away.
 */
#include "richtext/view/format/formatted_data_impl.h"

#include "platform/event_guard.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>
#include <atomic>

namespace {

// Relaxed order is enough: additions from several threads are not lost, and no other data is
// published through this number.
std::atomic<std::uint64_t> LayoutWork{0};

// Sets a state flag for a scope and restores its former value afterwards.
class TStateScope
{
public:
    // The former value is read in the initializer list, before the body changes the flag.
    TStateScope(TDVStates& States, TDVState Flag, bool Set)
        : FStates(States)
        , FFlag(Flag)
        , FWas(States.Contains(Flag))
    {
        if (Set)
            FStates.Include(FFlag);
        else
            FStates.Exclude(FFlag);
    }
    // Puts back the former value instead of simply clearing the flag, so a scope nested in another
    // one on the same flag leaves the outer one's setting intact, also when an exception unwinds
    // it.
    ~TStateScope()
    {
        if (FWas)
            FStates.Include(FFlag);
        else
            FStates.Exclude(FFlag);
    }

private:
    // A reference: the states must outlive the scope.
    TDVStates& FStates;
    TDVState FFlag;
    bool FWas;
};

} // namespace

std::uint64_t DVLayoutWork()
{
    return LayoutWork.load(std::memory_order_relaxed);
}

void DVCountLayoutWork(int Items)
{
    LayoutWork.fetch_add(std::uint64_t(Items), std::memory_order_relaxed);
}

// Collapses the moving end onto the starting word, so the start fields must be filled before the
// call. Paragraph mode applies to both ends; in the other modes the given state goes to the start
// alone, and the end begins inside its word.
void TDVSelectingInfo::InitE(TDVSelectingState ASWordState)
{
    DrawItemENo = DrawItemSNo;
    DrawItemEOffs = DrawItemSOffs;
    DrawItemEWordOffs1 = DrawItemSWordOffs1;
    DrawItemEWordOffs2 = DrawItemSWordOffs2;
    if (ASWordState == dvsesParaMode) {
        SWordState = EWordState = dvsesParaMode;
    } else {
        SWordState = ASWordState;
        EWordState = dvsesInWord;
    }
}

// Both borders count as inside: for a word at 3..7, offsets 3 and 7 are in it, while 2 is above
// and 8 is below. With Offs1 not greater than Offs2, exactly one of the three tests holds for a
// position.
bool TDVSelectingInfo::IsInSWord(int No, int Offs) const
{
    return No == DrawItemSNo && Offs >= DrawItemSWordOffs1 && Offs <= DrawItemSWordOffs2;
}

bool TDVSelectingInfo::IsAboveSWord(int No, int Offs) const
{
    return No < DrawItemSNo || (No == DrawItemSNo && Offs < DrawItemSWordOffs1);
}

bool TDVSelectingInfo::IsBelowSWord(int No, int Offs) const
{
    return No > DrawItemSNo || (No == DrawItemSNo && Offs > DrawItemSWordOffs2);
}

// Compares only the places of the two words, not their states or the exact offsets of the ends.
bool TDVSelectingInfo::AreWordsEqual() const
{
    return DrawItemSNo == DrawItemENo && DrawItemSWordOffs1 == DrawItemEWordOffs1
        && DrawItemSWordOffs2 == DrawItemEWordOffs2;
}

bool TDVSelectingInfo::IsEWord(int No, int Offs1, int Offs2) const
{
    return No == DrawItemENo && Offs1 == DrawItemEWordOffs1 && Offs2 == DrawItemEWordOffs2;
}

// True when the moving end turns back towards the starting word. With that word at 10..15 and the
// last end at offset 2 of the same draw item, a move to 5 is above the word and greater than 2, so
// it answers true; a move to 1 goes further away and answers false.
bool TDVSelectingInfo::IsEFreeStateNeeded(int No, int Offs) const
{
    return (IsAboveSWord(No, Offs) && Offs > DrawItemEOffs) || (IsBelowSWord(No, Offs) && Offs < DrawItemEOffs);
}

TCustomDVFormattedData::TCustomDVFormattedData()
    : F(std::make_unique<TImpl>())
{
}

TCustomDVFormattedData::~TCustomDVFormattedData()
{
    F->DrawItems.Clear();
    F->Jumps.clear();
}

TDVDrawLines& TCustomDVFormattedData::DrawItems() { return F->DrawItems; }
const TDVDrawLines& TCustomDVFormattedData::DrawItems() const { return F->DrawItems; }
int TCustomDVFormattedData::DocumentWidth() const { return F->DocumentWidth; }
int TCustomDVFormattedData::DocumentHeight() const { return F->DocumentHeight; }
int TCustomDVFormattedData::TextWidth() const { return F->TextWidth; }
int TCustomDVFormattedData::LastItemFormatted() const { return F->LastItemFormatted; }
const TDVJumpList& TCustomDVFormattedData::Jumps() const { return F->Jumps; }
int TCustomDVFormattedData::JumpCount() const { return F->nJmps; }
int TCustomDVFormattedData::FocusedItemNo() const { return F->FocusedItemNo; }
TCustomDVItemInfo* TCustomDVFormattedData::CaptureMouseItem() const { return F->CaptureMouseItem; }
TCustomDVItemInfo* TCustomDVFormattedData::PartialSelectedItem() const { return F->PartialSelectedItem; }
void TCustomDVFormattedData::SetPartialSelectedItem(TCustomDVItemInfo* Item) { F->PartialSelectedItem = Item; }
TDVSelectingInfo* TCustomDVFormattedData::SelectingInfo() const { return F->SelectingInfo.get(); }
TCustomDVItemInfo* TCustomDVFormattedData::ActiveItem() const { return F->ActiveItem; }
void TCustomDVFormattedData::SetActiveItem(TCustomDVItemInfo* Item) { F->ActiveItem = Item; }
int TCustomDVFormattedData::LastJumpMovedAbove() const { return F->LastJumpMovedAbove; }
void TCustomDVFormattedData::SetLastJumpMovedAbove(int JumpId) { F->LastJumpMovedAbove = JumpId; }
bool TCustomDVFormattedData::AlreadyFormatted() const { return F->AlreadyFormatted; }
TDVDrawSelection TCustomDVFormattedData::Selection() const { return F->Sel; }
void TCustomDVFormattedData::SetSelection(const TDVDrawSelection& Value) { F->Sel = Value; }

// Text offsets count from 1 and lie between characters: a text draw item of 5 characters runs from
// 1 to 6. A non-text one (negative StyleNo) has just 0 before it and 1 after it.
int TCustomDVFormattedData::GetOffsBeforeDrawItem(int DrawItemNo) const
{
    return GetItem(F->DrawItems[DrawItemNo]->ItemNo)->StyleNo >= 0 ? 1 : 0;
}

int TCustomDVFormattedData::GetOffsAfterDrawItem(int DrawItemNo) const
{
    const TDVDrawLineInfo* dli = F->DrawItems[DrawItemNo];
    return GetItem(dli->ItemNo)->StyleNo >= 0 ? dli->Length + 1 : 1;
}

void TCustomDVFormattedData::SelectAll()
{
    if (F->DrawItems.Count() == 0)
        return;
    LiveSpellingCheckCurrentItem();
    DestroyInplaceEditor();
    DeselectPartiallySelectedItem(nullptr);
    // Counted after the calls above, so the number fits the draw items present once the in-place
    // editor is gone.
    const int last = F->DrawItems.Count() - 1;
    // The fields go as both numbers, then both offsets: a document of one 5-character text draw
    // item gives {0, 0, 1, 6}.
    F->Sel = {0, last, GetOffsBeforeDrawItem(0), GetOffsAfterDrawItem(last)};
    DoOnSelection(false);
    DoSelect();
}

void TCustomDVFormattedData::Normalize()
{
    // Runs from the end so that joining item i into i - 1 leaves the numbers still to be visited
    // unchanged. A run of three joins 2 into 1, then 1 into 0.
    for (int i = ItemCount() - 1; i >= 1; --i) {
        TCustomDVItemInfo* prev = GetItem(i - 1);
        TCustomDVItemInfo* item = GetItem(i);
        if (!CanConcateItems(i - 1, prev, false, item))
            continue;
        ConcateItems(i - 1, prev, item);
    }
}

void TCustomDVFormattedData::Deselect(TCustomDVItemInfo* NewPartiallySelected, bool MakeEvent)
{
    // Ends re-entry: the flag stays set until this method returns, so a Deselect called from a
    // focus change, from DeselectPartial or from a selection handler does nothing.
    if (State.Contains(dvstDeselecting))
        return;
    TStateScope deselecting(State, dvstDeselecting, true);
    State.Exclude(dvstMakingSelection);
    State.Exclude(dvstLineSelection);
    // The default value has both numbers at -1, which stands for no selection.
    F->Sel = {};
    ClearFocus();
    F->FocusedItemNo = -1;
    DeselectPartiallySelectedItem(NewPartiallySelected);
    if (MakeEvent)
        DoSelect();
}

// The former item drops its inner selection unless it is the very item being set; null just ends
// the partial selection.
void TCustomDVFormattedData::DeselectPartiallySelectedItem(TCustomDVItemInfo* NewPartiallySelected)
{
    if (F->PartialSelectedItem && F->PartialSelectedItem != NewPartiallySelected)
        F->PartialSelectedItem->DeselectPartial();
    SetPartialSelectedItem(NewPartiallySelected);
}

void TCustomDVFormattedData::DoSelect()
{
    // Sub-documents pass the event up; the test against this stops the recursion at the absolute
    // root, where this base version does nothing and an override can raise the event. The methods
    // below that look up the root follow the same pattern.
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this)
        root->DoSelect();
}

void TCustomDVFormattedData::DoDrawHyperlink(TCustomDVData* DVData, int ItemNo, const QRect& R)
{
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this)
        root->DoDrawHyperlink(DVData, ItemNo, R);
}

void TCustomDVFormattedData::ClearJumps()
{
    F->Jumps.clear();
    if (F->LastDVDataMovedAbove) {
        // A point outside the document lets it end its hover state. The document is called here,
        // so it must still exist when its hyperlink areas are cleared.
        F->LastDVDataMovedAbove->MouseMove(-1, -1, {});
        F->LastDVDataMovedAbove = nullptr;
    }
}

// Forgets everything that refers to draw items by number or pointer, while the items themselves
// stay. Afterwards the document counts as not laid out.
void TCustomDVFormattedData::ClearTemporal()
{
    F->DrawItems.Clear();
    ClearJumps();
    F->nJmps = 0;
    F->ActiveItem = nullptr;
    F->CaptureMouseItem = nullptr;
    F->LastDIMovedAbove = -1;
    F->LastDVDataMovedAbove = nullptr;
    State.Exclude(dvstMakingSelection);
    State.Exclude(dvstLineSelection);
    State.Exclude(dvstDrawHover);
    F->ClickedDrawItemNo = -1;
    F->SelectingInfo.reset();
    F->LastRaisedCP = nullptr;
    // With -1 here, a later tail pass starts at item 0, which makes it a whole pass.
    F->LastItemFormatted = -1;
    // An empty layout is as high as its two margins.
    F->DocumentHeight = GetTopMargin() + GetBottomMargin();
    // Shared items keep the draw items of the document that owns them.
    if (!ItemsAreShared())
        for (int i = 0; i < ItemCount(); ++i)
            GetItem(i)->DrawItemNo = -1;
}

void TCustomDVFormattedData::Clear()
{
    TStateScope clearing(State, dvstClearing, true);
    // Page breaks belong to the items; a document whose items only move elsewhere for a while (a
    // table cell while its editor is open) keeps them for their return.
    if (!State.Contains(dvstPreserveSoftPageBreaks))
        ClearSoftPageBreaks();
    // The partially selected item is still called here and the pointers into the items are dropped
    // next, so both steps must come before the base class takes the items away.
    Deselect(nullptr, true);
    ClearTemporal();
    TCustomDVData::Clear();
}

void TCustomDVFormattedData::DeleteItems(int FirstItemNo, int Count)
{
    // Draw items point at items: the layout is gone with them.
    if (Count > 0) {
        // No selection event: a handler would see the document in the middle of the deletion.
        Deselect(nullptr, false);
        ClearTemporal();
    }
    TCustomDVData::DeleteItems(FirstItemNo, Count);
}

TDVFSaveLimits TCustomDVFormattedData::DVFGetLimits(TDVFSaveScope SaveScope)
{
    // Only a selection needs the layout's help; the other scopes are answered from the items
    // alone.
    if (SaveScope != dvfss_Selection)
        return TCustomDVData::DVFGetLimits(SaveScope);
    TDVFSaveLimits limits;
    int startNo, endNo, startOffs, endOffs;
    // Normalized bounds put the start before the end, whichever way the selection was made.
    GetSelBounds(startNo, endNo, startOffs, endOffs, true);
    // Without a selection the limits keep their default values.
    if (startNo < 0)
        return limits;
    // The selection is held in draw item coordinates, but saving works on items, so both ends are
    // converted.
    DrawItem2Item(startNo, startOffs, limits.StartItemNo, limits.StartOffs);
    DrawItem2Item(endNo, endOffs, limits.EndItemNo, limits.EndOffs);
    limits.SelectedItem = F->PartialSelectedItem;
    return limits;
}

void TCustomDVFormattedData::AfterDeleteStyles(TDVDeleteUnusedStylesData& Data)
{
    TCustomDVData::AfterDeleteStyles(Data);
}

void TCustomDVFormattedData::InternalFreeItem(std::unique_ptr<TCustomDVItemInfo> Item, bool Clearing)
{
    // Pointers to the item are dropped before it is handed on. The comparisons must come before
    // the move at the end, which leaves Item empty.
    if (Item.get() == F->CaptureMouseItem)
        F->CaptureMouseItem = nullptr;
    if (Item.get() == F->ActiveItem)
        F->ActiveItem = nullptr;
    if (Item.get() == F->PartialSelectedItem)
        F->PartialSelectedItem = nullptr;
    // An item that goes takes its chosen sub-document with it.
    if (Item.get() == GetChosenItem())
        SilentReplaceChosenDVData(nullptr);
    TCustomDVData::InternalFreeItem(std::move(Item), Clearing);
}

void TCustomDVFormattedData::GetFirstParaListLevel(int& ListNo, int& Level, bool& Continued) const
{
    // The base answer: no list paragraph is continued from another document.
    ListNo = -1;
    Level = -1;
    Continued = false;
}

void TCustomDVFormattedData::HeldFirstParaListLevel(int& ListNo, int& Level, bool& Continued) const
{
    // The qualified name avoids the virtual call: an override that answers through this method
    // would otherwise call itself without end.
    TCustomDVFormattedData::GetFirstParaListLevel(ListNo, Level, Continued);
    if (!State.Contains(dvstFirstParaAborted))
        return;
    ListNo = FFirstParaListNo;
    Level = FFirstParaLevel;
    Continued = ListNo >= 0;
}

// The root makes its canvas on first use and keeps ownership; callers must not free it.
TCanvas* TCustomDVFormattedData::GetCanvas()
{
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this)
        return root->GetCanvas();
    if (!F->OwnCanvas)
        F->OwnCanvas = std::make_unique<TCanvas>();
    return F->OwnCanvas.get();
}

TCanvas* TCustomDVFormattedData::GetFormatCanvasEx(TCanvas* DefCanvas)
{
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this)
        return root->GetFormatCanvasEx(DefCanvas);
    return DefCanvas;
}

TCanvas* TCustomDVFormattedData::GetFormatCanvas()
{
    return GetFormatCanvasEx(GetCanvas());
}

// Fills in the resolutions only; the margins are left for the caller, as LayOut does after this
// call.
TDVScreenAndDevice TCustomDVFormattedData::InitScreenAndDevice(const TCanvas& Canvas)
{
    TDVScreenAndDevice sad;
    sad.ppixScreen = DVGetPixelsPerInch();
    sad.ppiyScreen = DVGetPixelsPerInch();
    sad.ppixDevice = Canvas.PixelsPerInchX();
    sad.ppiyDevice = Canvas.PixelsPerInchY();
    // A canvas with no image that cannot draw only measures, so it takes the screen's resolution
    // and lengths convert one to one.
    if (Canvas.Image() == nullptr && !Canvas.CanDraw()) {
        sad.ppixDevice = sad.ppixScreen;
        sad.ppiyDevice = sad.ppiyScreen;
    }
    return sad;
}

std::unique_ptr<TDVDrawLineInfo> TCustomDVFormattedData::CreateStandardDrawLineInfoFor(
    const TCustomDVItemInfo& Item, int ParaNo) const
{
    const TParaInfo& para = GetDVStyle()->ParaStyles()[ParaNo < 0 ? Item.ParaNo : ParaNo];
    // Single spacing means 100 percent, or a gap of 0 between lines.
    const bool single = (para.LineSpacingType == dvlsPercent && para.LineSpacing == 100)
        || (para.LineSpacingType == dvlsSpaceBetween && para.LineSpacing == 0);
    if (single) {
        // Justified lines and list markers need the fuller class. Outside single spacing the
        // alignment plays no part: 150 percent gives the simple line-height class, and spacing
        // types other than these two give the complex one.
        if (para.Alignment == dvaJustify || Item.StyleNo == dvsListMarker)
            return std::make_unique<TDVJustifyDrawLineInfo>();
        return std::make_unique<TDVDrawLineInfo>();
    }
    if (para.LineSpacingType == dvlsPercent || para.LineSpacingType == dvlsSpaceBetween)
        return std::make_unique<TDVSimpleLineHeightDrawLineInfo>();
    return std::make_unique<TDVComplexLineHeightDrawLineInfo>();
}

// Counts users on the root, so each call needs one DestroyFontInfoCache. With canvas A used twice,
// a pass on canvas B sets aside (A, 2) and starts at 1; when B's user leaves, A returns with its
// count of 2.
void TCustomDVFormattedData::CreateFontInfoCache(TCanvas* ACanvas, TCanvas* ADrawCanvas)
{
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this) {
        root->CreateFontInfoCache(ACanvas, ADrawCanvas);
        return;
    }
    if (F->FontCacheUsers > 0 && F->FontCache) {
        // Only the measuring canvas decides whether the running cache can be shared; the drawing
        // canvas is not compared.
        if (F->FontCache->FCanvas == ACanvas) {
            ++F->FontCacheUsers;
            return;
        }
        // A pass on another canvas inside running passes (a table laid out inside a cell editor):
        // the cache of the running passes waits aside until this pass ends.
        F->SuspendedFontCaches.emplace_back(std::move(F->FontCache), F->FontCacheUsers);
        F->FontCacheUsers = 0;
    }
    ++F->FontCacheUsers;
    TDVStyle* style = GetDVStyle();
    const bool customPPI = GetFlags().Contains(dvflCanUseCustomPPI);
    if (GetOptions().Contains(dvoFastFormatting))
        F->FontCache = std::make_unique<TDVFontInfoCacheFast>(this, style, ACanvas, ADrawCanvas, customPPI);
    else
        F->FontCache = std::make_unique<TDVFontInfoCacheLowResource>(this, style, ACanvas, ADrawCanvas, customPPI);
    if (ACanvas)
        F->FontCache->Sad = InitScreenAndDevice(*ACanvas);
}

TDVFontInfoCache* TCustomDVFormattedData::GetFontInfoCache(TCanvas* ACanvas, TCustomDVFormattedData* DVData)
{
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this)
        return root->GetFontInfoCache(ACanvas, DVData);
    // Null while no pass holds a cache.
    return F->FontCache.get();
}

void TCustomDVFormattedData::DestroyFontInfoCache(TDVFontInfoCache*& Cache)
{
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this) {
        root->DestroyFontInfoCache(Cache);
        return;
    }
    // The caller's pointer is cleared even when other users keep the cache alive.
    Cache = nullptr;
    if (F->FontCacheUsers > 0 && --F->FontCacheUsers == 0) {
        F->FontCache.reset();
        // The cache set aside last returns first, matching the nesting of the passes.
        if (!F->SuspendedFontCaches.empty()) {
            F->FontCache = std::move(F->SuspendedFontCaches.back().first);
            F->FontCacheUsers = F->SuspendedFontCaches.back().second;
            F->SuspendedFontCaches.pop_back();
        }
    }
}

void TCustomDVFormattedData::Format(bool NoCaching)
{
    // A whole forced pass at depth 0, not treated as a resize or a tail.
    Format_(false, true, false, 0, GetFormatCanvas(), false, NoCaching, false);
}

// The margins in sad must already be set. Area 800 with margins of 10 and 10 leaves 780; a minimum
// text width of 900 makes Narrowest 900.
TDVWidthRule DVWidthRule(const TCustomDVFormattedData& D, const TDVScreenAndDevice& sad)
{
    TDVWidthRule rule;
    const int areaText = D.GetWidth() - sad.LeftMargin - sad.RightMargin;
    // Clamped before the conversion to bound its input, and again after it because a finer device
    // enlarges the value.
    const int minText = DVClampLength(DVXToDevice(DVClampLength(D.GetMinTextWidth()), sad));
    rule.Narrowest = std::max(areaText, minText);
    rule.ClientTextWidth = D.GetOptions().Contains(dvoClientTextWidth);
    rule.MaxTextWidth = DVClampLength(DVXToDevice(DVClampLength(D.GetMaxTextWidth()), sad));
    return rule;
}

// Measures without touching the layout. Its margins and width rule are built as in LayOut, so a
// change to one belongs in the other as well.
int TCustomDVFormattedData::FullLayoutDocumentWidth()
{
    TCanvas* canvas = GetFormatCanvas();
    TDVScreenAndDevice sad = InitScreenAndDevice(*canvas);
    sad.LeftMargin = DVClampLength(DVXToDevice(DVClampLength(GetLeftMargin()), sad));
    sad.RightMargin = DVClampLength(DVXToDevice(DVClampLength(GetRightMargin()), sad));
    return std::max(DVWidthRule(*this, sad).Narrowest, CalculateMinDocWidthPlus(0, &sad, canvas));
}

void TCustomDVFormattedData::RunLayoutPass(const std::function<void()>& Pass)
{
    ++F->LayoutPasses;
    try {
        Pass();
    } catch (...) {
        // Only a failing outermost pass drops the held events; if an outer pass catches an inner
        // failure, they stay held for it.
        if (--F->LayoutPasses == 0)
            F->HeldEvents.clear();
        throw;
    }
    // The count is back to 0 before the events run, so this document no longer holds back what a
    // handler raises.
    if (--F->LayoutPasses > 0)
        return;
    // A handler may lay this document out again: what that pass holds, it raises itself.
    std::vector<std::function<void()>> held;
    held.swap(F->HeldEvents);
    for (const auto& event : held)
        event();
}

void TCustomDVFormattedData::RaiseOutsideLayout(const std::function<void()>& Event)
{
    TCustomDVFormattedData* outermost = nullptr;
    // Walks from this document up through its parents and keeps the last match. For a cell laid
    // out inside a document's own pass, the event goes to the document.
    for (TCustomDVData* data = this; data; data = data->GetAbsoluteParentData())
        if (auto* formatted = dynamic_cast<TCustomDVFormattedData*>(data); formatted && formatted->F->LayoutPasses > 0)
            outermost = formatted;
    // The event is copied and runs later, so whatever it captures must live until the outermost
    // pass ends.
    if (outermost)
        outermost->F->HeldEvents.push_back(Event);
    else
        Event();
}

void TCustomDVFormattedData::Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, TCanvas* Canvas,
    bool OnlyTail, bool NoCaching, bool Reformatting)
{
    // A pass that follows a change of the area's size runs inside the pass that changed it.
    if (depth > 0) {
        LayOut(OnlyResized, ForceFormat, NoScroll, depth, Canvas, OnlyTail, NoCaching, Reformatting);
        return;
    }
    RunLayoutPass([&] { LayOut(OnlyResized, ForceFormat, NoScroll, depth, Canvas, OnlyTail, NoCaching, Reformatting); });
}

// Settles the width, lays out the lines if needed, reports the size and repeats once if the area
// changed. Only depth 0 saves and restores selection and scroll position and raises the
// after-format event.
void TCustomDVFormattedData::LayOut(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, TCanvas* Canvas,
    bool OnlyTail, bool NoCaching, bool Reformatting)
{
    // Swallows the one layout call that SetDocumentAreaSize, further down, may trigger as an echo.
    if (F->AlreadyFormatted) {
        F->AlreadyFormatted = false;
        return;
    }
    // Depths 0 and 1 are the only ones that run, so an area whose size keeps changing cannot cause
    // endless passes. The skip flag also turns away unrelated calls made during a pass.
    if (depth > 1 || !GetDVStyle() || State.Contains(dvstSkipFormatting))
        return;
    if (OnlyTail && F->LastItemFormatted >= ItemCount() - 1)
        return;
    if (!Canvas)
        Canvas = GetFormatCanvas();
    // The minimum widths and the lines measure every text: each is shaped once in the pass.
    const TMeasuringPass measuring(Canvas->TextBackend());
    // The outermost pass ends, also when it fails; AfterFormat follows only a pass that ended well.
    struct TPassEnd
    {
        TCustomDVFormattedData* D;
        bool Active;
        ~TPassEnd() { End(); }
        void End()
        {
            if (!Active)
                return;
            // Makes the second call harmless: End is called explicitly before the after-format
            // event, and again by the destructor. At depth 1 Active is false from the start, so
            // the inner pass leaves the outer one's flag alone.
            Active = false;
            D->State.Exclude(dvstSkipFormatting);
            D->F->LastItemFormatted = D->ItemCount() - 1;
        }
    } passEnd{this, depth == 0};
    if (depth == 0)
        State.Include(dvstSkipFormatting);

    int selStartNo = -1, selEndNo = -1, selStartOffs = 0, selEndOffs = 0;
    int topItemNo = -1, topOffset = 0, oldVOffs = 0;
    if (depth == 0) {
        if (OnlyResized) {
            // The draw items are about to be replaced, so the selection is stored now and set
            // again after the pass.
            StoreSelBounds(selStartNo, selEndNo, selStartOffs, selEndOffs, false);
            if (!NoScroll && F->DrawItems.Count() > 0) {
                const int no = std::min(GetDrawItemNo(GetVOffs(), 0), F->DrawItems.Count() - 1);
                topItemNo = F->DrawItems[no]->ItemNo;
                const int first = std::max(0, GetItem(topItemNo)->DrawItemNo);
                // The view is tied to the first draw item of the top item. At scroll offset 250
                // with that draw item at 200 this gives 50; if the new layout puts it at 340, the
                // view scrolls to 390.
                topOffset = GetVOffs() - F->DrawItems[first]->Top;
            }
        }
        if (OnlyTail)
            oldVOffs = GetVOffs();
    }
    const int oldTextWidth = F->TextWidth;
    const int oldDocumentWidth = F->DocumentWidth;
    TDVScreenAndDevice sad = InitScreenAndDevice(*Canvas);
    sad.LeftMargin = DVClampLength(DVXToDevice(DVClampLength(GetLeftMargin()), sad));
    sad.RightMargin = DVClampLength(DVXToDevice(DVClampLength(GetRightMargin()), sad));
    const TDVWidthRule rule = DVWidthRule(*this, sad);
    // The draw items laid out before a tail were flagged against the narrowest widths of their pass.
    if (OnlyTail && F->LastItemFormatted >= 0
        && (rule.Narrowest != F->NarrowestDocumentWidth || rule.NarrowestTextWidth() != F->NarrowestTextWidth))
        OnlyTail = false;
    const int firstItemNo = OnlyTail ? F->LastItemFormatted + 1 : 0;
    // A window that changed only its height leaves a laid-out document that keeps its width in parts
    // as wide as it is: nothing is measured for it.
    const bool widthKept = OnlyResized && !ForceFormat && !OnlyTail && PartialLayoutKeepsWidth()
        && F->DrawItems.Count() > 0 && F->LastItemFormatted == ItemCount() - 1
        && rule.Narrowest == F->NarrowestDocumentWidth && rule.NarrowestTextWidth() == F->NarrowestTextWidth;
    std::vector<std::pair<int, int>> setting;
    const int minWidth = widthKept
        ? F->DocumentWidth
        : DVSectionsMinWidth(*this, firstItemNo, ItemCount() - 1, &sad, Canvas, rule.Narrowest, &setting);
    // The widest unbreakable part wins over the area: 780 available and 900 needed give a document
    // 900 wide.
    int docWidth = std::max(rule.Narrowest, minWidth);
    // A tail may widen the document but never makes it narrower than the lines already laid out.
    if (OnlyTail)
        docWidth = std::max(docWidth, F->DocumentWidth);
    F->DocumentWidth = docWidth;
    F->TextWidth = rule.TextWidthFor(docWidth);
    if (OnlyTail && oldTextWidth >= 0 && F->TextWidth != oldTextWidth) {
        // A tail pass cannot change the width of the lines laid out before it.
        OnlyTail = false;
    }

    // A resize that leaves both widths as they were skips the line building; the size, scroll and
    // selection steps below still run.
    if (!(OnlyResized && F->TextWidth == oldTextWidth && F->DocumentWidth == oldDocumentWidth && !ForceFormat)) {
        int startBaseline = GetTopMargin();
        int first = 0;
        if (OnlyTail) {
            first = F->LastItemFormatted + 1;
            // Takes off again what the former pass added below its last line. Height 500, bottom
            // margin 10 and space after 6 make the tail start at 484.
            startBaseline = F->DocumentHeight - GetBottomMargin();
            if (first > 0)
                startBaseline -= GetDVStyle()->ParaStyles()[GetItem(first - 1)->ParaNo].LaidSpaceAfter(sad);
        } else {
            ClearTemporal();
        }
        int baseline = 0, descent = 0, extra = 0;
        // Read after ClearTemporal: 0 in a whole pass, otherwise the first draw item of the tail,
        // so that packing below touches only new ones.
        const int firstDrawItem = F->DrawItems.Count();
        // Remembered so that the next pass can tell whether a tail, or a change of height alone,
        // may keep these lines.
        F->NarrowestDocumentWidth = rule.Narrowest;
        F->NarrowestTextWidth = rule.NarrowestTextWidth();
        // A tail that turned into a whole pass measured only the tail.
        if (first == 0 && firstItemNo > 0)
            DVSectionsMinWidth(*this, 0, firstItemNo - 1, &sad, Canvas, rule.Narrowest, &setting);
        // The tail may have been measured before the items ahead of it, so the sections are put
        // back in ascending order.
        std::sort(setting.begin(), setting.end());
        F->WidthSettingSections = std::move(setting);
        // The list is valid for this pass only and is emptied even when the line builder throws.
        const auto settingEnd = OnScopeExit([&] { F->WidthSettingSections.clear(); });
        TDVLineBuilder(*this).Run(first, *Canvas, sad, NoCaching, Reformatting, startBaseline, baseline, descent, extra);
        // The pass's plain lines are kept packed: a table holds one document, and so one list, per cell.
        F->DrawItems.Pack(firstDrawItem, F->DrawItems.Count() - 1);
        if (firstDrawItem == 0)
            F->DrawItems.ShrinkToFit();
        // Summed in 64 bits so that nothing overflows before the clamp below.
        long long height = (long long)baseline + descent + GetBottomMargin() + extra;
        if (ItemCount() > 0)
            height += GetDVStyle()->ParaStyles()[GetItem(ItemCount() - 1)->ParaNo].LaidSpaceAfter(sad);
        F->DocumentHeight = int(std::clamp<long long>(height, 0, DVMaxDocumentHeight));
        F->LastItemFormatted = ItemCount() - 1;
        AdjustVScrollUnits();
        AdjustJumpsCoords();
    }

    const int oldWidth = GetWidth();
    const int oldHeight = GetHeight();
    F->AlreadyFormatted = true;
    // The owner may change the visible area in response, for example by showing a scroll bar; the
    // flag set around the call absorbs a layout request made from inside it.
    SetDocumentAreaSize(F->DocumentWidth + sad.LeftMargin + sad.RightMargin, F->DocumentHeight, true);
    F->AlreadyFormatted = false;
    if (GetWidth() != oldWidth || GetHeight() != oldHeight) {
        // The nested pass would return at once with this flag set. It is set again afterwards,
        // also on failure, because the outer pass is still running.
        State.Exclude(dvstSkipFormatting);
        try {
            Format_(OnlyResized, ForceFormat, NoScroll, depth + 1, Canvas, false, NoCaching, Reformatting);
        } catch (...) {
            State.Include(dvstSkipFormatting);
            throw;
        }
        State.Include(dvstSkipFormatting);
    }
    if (depth == 0) {
        if (OnlyResized && !NoScroll && topItemNo >= 0) {
            // An item that is gone or has no draw item sends the view to the top.
            const int first = topItemNo < ItemCount() ? GetItem(topItemNo)->DrawItemNo : -1;
            ScrollTo(first >= 0 ? F->DrawItems[first]->Top + topOffset : 0, false);
        }
        AdjustChildrenCoords();
        // After a tail pass the view goes to the end if the option asks for it, otherwise back to
        // where it was.
        if (OnlyTail)
            ScrollTo(GetOptions().Contains(dvoScrollToEnd) ? F->DocumentHeight : oldVOffs, false);
        if (OnlyResized && selStartNo >= 0)
            RestoreSelBounds(selStartNo, selEndNo, selStartOffs, selEndOffs);
        // Ended before the event, so that a handler finds the document marked as laid out and may
        // lay it out again.
        passEnd.End();
        DoAfterFormat(0, ItemCount() - 1, false);
        ResetCustomCaretTimer();
    }
}
