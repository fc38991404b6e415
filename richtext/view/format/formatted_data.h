// A document with a layout: draw items in screen lines, the selection, hyperlink areas and the abstract area it is shown in.
#pragma once

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/view/format/shift_state.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/format/shift_state.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QDrag;
class QMimeData;
class TCanvas;
class TCustomDVFormattedData;
class TDVBackground;
class TDVDragDropCaretInfo;
class TDVFontInfoCache;
class TDVAnimator;
class IDVLiveSpelling;
class TDVSoftPageBreakList;
class IDVPrintLayout;

// One hyperlink rectangle of a draw item, in the coordinates of its document.
class TDVJumpInfo
{
public:
    TCustomDVFormattedData* DVData = nullptr;
    int l = 0;
    int t = 0;
    int w = 0;
    int h = 0;
    int id = 0;
    int DrawItemNo = -1;
    int Cursor = 0;
};
using TDVJumpList = std::vector<std::unique_ptr<TDVJumpInfo>>;

enum TDVSelectingState { dvsesInWord, dvsesOutsideWord, dvsesFreeMode, dvsesParaMode };

// Where a word-wise mouse selection started and where it ends now.
class TDVSelectingInfo
{
public:
    int DrawItemSOffs = 0;
    int DrawItemEOffs = 0;
    int DrawItemSWordOffs1 = 0;
    int DrawItemSWordOffs2 = 0;
    int DrawItemEWordOffs1 = 0;
    int DrawItemEWordOffs2 = 0;
    int DrawItemSNo = -1;
    int DrawItemENo = -1;
    TDVSelectingState SWordState = dvsesInWord;
    TDVSelectingState EWordState = dvsesInWord;

    void InitE(TDVSelectingState ASWordState);
    bool IsInSWord(int No, int Offs) const;
    bool IsAboveSWord(int No, int Offs) const;
    bool IsBelowSWord(int No, int Offs) const;
    bool AreWordsEqual() const;
    bool IsEWord(int No, int Offs1, int Offs2) const;
    bool IsEFreeStateNeeded(int No, int Offs) const;
};

// A selection or caret position in draw item coordinates (start may lie after end).
struct TDVDrawSelection
{
    int StartNo = -1;
    int EndNo = -1;
    int StartOffs = 0;
    int EndOffs = 0;
};

// Which checkpoints raise the checkpoint-visible event while the view scrolls: none, the one whose
// section the view shows, or the one inside the view.
enum TCPEventKind { cpeNone, cpeAsSectionStart, cpeWhenVisible };

// Why the document asks for a repaint.
enum TDVRepaintReason { dvrrInvalidate, dvrrUpdate };
// A repaint of the control Sender: rectangle R of its client area (none: all of it) was
// invalidated, or what was invalid was painted.
using TDVRepaintEvent = std::function<void(QWidget* Sender, TDVRepaintReason Reason, const QRect* R)>;

class TCustomDVFormattedData : public TCustomDVData, public IDVStyleDocument
{
public:
    // The state, kept out of this interface.
    struct TImpl;

    TCustomDVFormattedData();
    ~TCustomDVFormattedData() override;

    // The layout and what it measured.
    TDVDrawLines& DrawItems();
    const TDVDrawLines& DrawItems() const;
    int DocumentWidth() const;
    int DocumentHeight() const;
    int TextWidth() const;
    int LastItemFormatted() const;
    // Hyperlink rectangles of the last pass and the number of hyperlink ids it handed out.
    const TDVJumpList& Jumps() const;
    int JumpCount() const;
    int FocusedItemNo() const;
    TCustomDVItemInfo* CaptureMouseItem() const;
    TCustomDVItemInfo* PartialSelectedItem() const;
    virtual void SetPartialSelectedItem(TCustomDVItemInfo* Item);
    TDVSelectingInfo* SelectingInfo() const;

    // The stored selection.
    TDVDrawSelection Selection() const;
    void SetSelection(const TDVDrawSelection& Value);
    void SelectAll();
    void Normalize();
    int GetOffsBeforeDrawItem(int DrawItemNo) const;
    int GetOffsAfterDrawItem(int DrawItemNo) const;

    bool IsFormattedData() const override { return true; }
    void Clear() override;
    void DeleteItems(int FirstItemNo, int Count) override;
    TDVFSaveLimits DVFGetLimits(TDVFSaveScope SaveScope) override;
    void AfterDeleteStyles(TDVDeleteUnusedStylesData& Data) override;

    // Layout.
    void Format(bool NoCaching);
    virtual void Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, TCanvas* Canvas, bool OnlyTail,
        bool NoCaching, bool Reformatting);
    // Runs Pass as a layout pass of this document (passes nest). What this document and those inside
    // it raise meanwhile through RaiseOutsideLayout waits until the outermost pass is over; a pass
    // that fails drops it.
    void RunLayoutPass(const std::function<void()>& Pass);
    // Runs Event now or, while this document or one it lies in is in the middle of a layout pass,
    // once the outermost such pass is over (in the order raised): no handler sees a document whose
    // draw items and caret are half replaced.
    void RaiseOutsideLayout(const std::function<void()>& Event);
    virtual void ClearTemporal();
    void ClearJumps();
    TCanvas* GetFormatCanvas();
    virtual TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas);
    virtual TDVScreenAndDevice InitScreenAndDevice(const TCanvas& Canvas);
    // The draw item class an item's paragraph needs (ParaNo -1: the item's own).
    std::unique_ptr<TDVDrawLineInfo> CreateStandardDrawLineInfoFor(const TCustomDVItemInfo& Item, int ParaNo = -1) const;
    virtual void GetFirstParaListLevel(int& ListNo, int& Level, bool& Continued) const;
    virtual int GetVAlignShift() const { return 0; }
    // Re-fits one line after a non-text draw item got a new width (printing).
    void ChangeDItemWidth(int DItemNo, int NewWidth);

    // The area the document is shown in, answered by its owner.
    virtual int GetAreaWidth() const = 0;
    virtual int GetAreaHeight() const = 0;
    virtual int GetLeftMargin() const = 0;
    virtual int GetRightMargin() const = 0;
    virtual int GetTopMargin() const = 0;
    virtual int GetBottomMargin() const = 0;
    // How far lines may reach left and right beyond the area and its margins, in the units of the
    // layout: a printed page's margins. None on screen.
    virtual int GetOuterLeftMargin() const { return 0; }
    virtual int GetOuterRightMargin() const { return 0; }
    // The left and right indents (device pixels of sad) of a line of the paragraph of ItemNo as its
    // lines were laid out from those given: no line starts left of the document's edge or ends
    // right of it (a printed page's: the paper's), and on paper the indents leave the paragraph's
    // widest word room within the text width, giving up in proportion what they take beyond.
    void LaidIndents(int ItemNo, const TDVScreenAndDevice& sad, int& Left, int& Right) const;
    // The first line of a right-to-left paragraph (not a list's) stands with its first indent on
    // the right, bounded there as LaidIndents bounds a line. It is laid out from the left indent
    // and first indent of a left-to-right line, as wide as it stands: Left and Right (device
    // pixels of sad) are the indents it is laid out with; answers how far it then moves right.
    int RightToLeftFirstLine(int ItemNo, const TDVScreenAndDevice& sad, const TParaInfo& Para, int& Left, int& Right) const;
    virtual int GetMinTextWidth() const = 0;
    virtual int GetMaxTextWidth() const = 0;
    int GetWidth() const override = 0;
    virtual int GetHeight() const = 0;
    virtual void SetDocumentAreaSize(int Width, int Height, bool UpdateH) = 0;
    virtual void AdjustVScrollUnits() = 0;
    virtual int GetHOffs() const { return 0; }
    virtual int GetVOffs() const { return 0; }
    virtual void ScrollTo(int Y, bool Redraw) = 0;
    virtual void HScrollTo(int X) = 0;
    virtual int GetVSmallStep() const = 0;
    virtual TDVBackground* GetBackground() const = 0;
    // The canvas of the root document (a measuring canvas of its own here).
    virtual TCanvas* GetCanvas();

    // Font metric caches: the absolute root keeps one while any of its documents is being laid out.
    virtual void CreateFontInfoCache(TCanvas* ACanvas, TCanvas* ADrawCanvas);
    virtual void DestroyFontInfoCache(TDVFontInfoCache*& Cache);
    virtual TDVFontInfoCache* GetFontInfoCache(TCanvas* ACanvas, TCustomDVFormattedData* DVData);

    // Positions: item and draw item forms, lines, hit testing.
    void DrawItem2Item(int DrawItemNo, int DrawItemOffs, int& ItemNo, int& ItemOffs) const;
    void Item2DrawItem(int ItemNo, int ItemOffs, int& DrawItemNo, int& DrawItemOffs) const;
    void Item2FirstDrawItem(int ItemNo, int& DrawItemNo) const;
    void Item2LastDrawItem(int ItemNo, int& DrawItemNo) const;
    virtual void GetSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const;
    void StoreSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const;
    void RestoreSelBounds(int StartNo, int EndNo, int StartOffs, int EndOffs);
    void GetScreenLineBounds(int DrawItemNo, int& First, int& Last) const;
    int GetDrawItemNo(int BoundLine, int Option) const;
    void FindDrawItemAtPos(int X, int Y, int& DrawItemNo, int& Offs, bool Strict);
    int FindDrawItemByItem(int ItemNo) const;

    // Minimum widths.
    int CalculateMinItemWidthPlusEx(int ItemNo);
    int CalculateMinItemsWidthPlusEx(int StartItemNo, int EndItemNo);
    int CalculateParaSectionsMinWidthDef(int StartItemNo, int EndItemNo);
    int CalculateParaSectionMinWidthDef(int StartItemNo);
    int CalculateMinDocWidthPlus(int FirstItemNo, const TDVScreenAndDevice* sad, TCanvas* Canvas);
    // The document width a full layout would choose now: the widest unbreakable run, at least the
    // text area and the minimum text width.
    int FullLayoutDocumentWidth();
    int CalculateMinWidthAfterInsert(TCustomDVItemInfo& Item, int InsertItemNo);
    void AdjustJumpsCoords();
    // The embedded items of the draw items From..To (all by default) take the places of their draw
    // items, and the parent control's children their true tops.
    void AdjustChildrenCoords(int From = 0, int To = INT_MAX);
    // The first half of AdjustChildrenCoords: the embedded items take the places of their draw
    // items, without placing the parent control's children at their true tops, which a caller
    // adjusting many documents on one control does once; false when nothing was to be moved.
    bool AdjustItemsCoords(int From = 0, int To = INT_MAX);

    // Hyperlinks, checkpoints, coordinates and focus.
    virtual void BuildJumpsCoords(int& StartJumpNo, TDVJumpList* jumps);
    int GetJumpPointY(int id);
    int GetJumpPointItemNo(int id);
    void GetJumpPointLocation(int id, TCustomDVFormattedData*& DVData, int& ItemNo);
    void GetCheckpointXY(TCheckpointData CheckpointData, int& X, int& Y) const;
    int GetCheckpointYEx(TCheckpointData CheckpointData) const;
    virtual void GetOrigin(int& ALeft, int& ATop) const;
    virtual void GetOriginEx(int& ALeft, int& ATop) const;
    void ConvertCoordToAbsRootData(int& X, int& Y) const;
    int GetZHOffs() const { return GetHOffs(); }
    int GetZVOffs() const { return GetVOffs(); }
    bool GetItemCoords(int ItemNo, int& Left, int& Top) const;
    bool GetItemClientCoords(int ItemNo, int& Left, int& Top) const;
    virtual QPoint ClientToScreen(QPoint p) const;
    virtual QPoint ScreenToClient(QPoint p) const;
    void SetCursor(int Cursor) override;
    virtual void ShowRectangle(int Left, int Top, int Width, int Height);
    int GetNextFocusedItem(int ItemNo, bool GoForward, TCustomDVFormattedData*& TopLevelDVData, int& TopLevelItemNo);
    void ClearFocus();
    virtual void AdjustFocus(int NewFocusedItemNo, TCustomDVData* TopLevelDVData, int TopLevelItemNo);
    virtual int GetFirstItemVisible() const;
    virtual int GetLastItemVisible() const;

    // Events of the control, raised by the absolute root; abstract ones are the owner's.
    virtual bool IsAssignedDVMouseUp() const = 0;
    virtual bool IsAssignedDVMouseDown() const = 0;
    virtual bool IsAssignedJump() const = 0;
    virtual bool IsAssignedCheckpointVisible() const = 0;
    virtual void DoDVMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ItemNo, int X, int Y) = 0;
    virtual void DoDVMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ItemNo, int X, int Y) = 0;
    virtual void DoDVMouseMove(int id) = 0;
    virtual void DoCheckpointVisible(TCheckpointData CheckpointData) = 0;
    virtual int GetNormalCursor() const = 0;
    virtual void DoSelect();
    virtual void DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial) { }
    virtual void ResetCustomCaretTimer() { }
    virtual void DoDrawHyperlink(TCustomDVData* DVData, int ItemNo, const QRect& R);

    // Mouse, selection, copy and drag; the viewer control fills them.
    virtual void MouseMove(int X, int Y, TShiftState Shift);
    virtual void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
    virtual void AdjustMouseUpSelection() { }
    virtual void Deselect(TCustomDVItemInfo* NewPartiallySelected, bool MakeEvent);
    virtual void DeselectPartiallySelectedItem(TCustomDVItemInfo* NewPartiallySelected);
    virtual void DoOnSelection(bool AllowScrolling) { }
    virtual bool CanStartDragging() { return false; }
    // Starts a drag of the selection: false refuses it; Effects, copying on entry, may gain moving.
    virtual bool InitDragging(Qt::DropActions& Effects) { return false; }
    virtual void DoneDragging(bool FDeleteSelection) { }
    virtual bool IsDragging() { return false; }
    virtual void SetClickCoords(int X, int Y) { }
    virtual bool CanStartDragBecauseMouseMoved(int X, int Y) { return false; }
    // Raised when a copy to the clipboard starts; the handler may add formats of its own to Data.
    virtual void DoCopy(QMimeData& Data) { }
    virtual bool IsAssignedCopy() const { return false; }
    // The open in-place editor of the control (a table cell's), none without one.
    virtual QWidget* GetInplaceEditor() const { return nullptr; }
    virtual void DestroyInplaceEditor() { }
    // The control that edits this document in place (the open editor of a table cell), or none.
    virtual QWidget* GetEditor() const { return nullptr; }
    // The active sub-document (a table cell) and the item that owns it, kept by the root's control
    // and by a cell for a cell of a table inside it (GetChosenDVData and GetChosenItem answer them);
    // the base keeps none. Silent replacing tells nobody; none forgets the item too.
    virtual void AssignChosenDVData(TCustomDVData* DVData, TCustomDVItemInfo* Item) { }
    virtual void UnassignChosenDVData(TCustomDVData* DVData) { }
    virtual void SilentReplaceChosenDVData(TCustomDVData* DVData) { }
    // Brings the coordinates that items keep of their sub-documents up to date (none here).
    virtual void ResetSubCoords() { }

    // Live spelling, kept by the control of the absolute root (none: these do nothing). The editor
    // calls them around its changes: check the item at the caret again once a word there was
    // changed; check again from item ItemNo at offset Offs (ClearPainters: the item loses its marks
    // from there first); shift the marks of item ItemNo for the character ch typed at Index, or
    // for Count characters deleted from Index.
    virtual IDVLiveSpelling* GetLiveSpelling();
    virtual void LiveSpellingCheckCurrentItem() { }
    void LaterSetBackLiveSpellingTo(int ItemNo, int Offs, bool ClearPainters);
    void AdjustLiveSpellingOnKeyPress(int ItemNo, int Index, QChar ch);
    void AdjustLiveSpellingOnDelete(int ItemNo, int Index, int Count);
    // Any change of the items stops the worker first (see IDVLiveSpelling::PauseLiveSpellingForChange).
    void BeforeItemsChange(int ItemNo) override;

    // Animated pictures (richtext/view/animation/): they play where the absolute root allows it,
    // and their animators join the absolute root's list (false: refused, the caller frees the
    // animator); what lies behind them changed.
    bool AllowAnimation() const override;
    virtual bool InsertAnimator(TDVAnimator* Animator);
    virtual void ResetAniBackground();
    // Controls placed at items, not in the document (the smart popup button), follow the items of
    // DVData to their new places; the absolute root keeps them.
    virtual void AdjustSpecialControlsCoords(TCustomDVFormattedData* DVData) { }

    // Mouse selection, selection queries, mouse capture and XOR drawing (mouse_selection.cpp,
    // selection_bounds.cpp). Mouse points are client points of the control; a document point adds
    // the scroll offsets.
    // A double click at the mouse cursor's position.
    virtual void DblClick();
    virtual void DblClickAt(QPoint p);
    virtual void MouseLeave();
    bool SelectionExists(bool AllowReset, bool UsePartialSelected);
    virtual void GetSelStart(int& DINo, int& DIOffs);
    void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize);
    virtual void GetSelectionBoundsEx(
        int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize);
    void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
    bool Item_InsideSelection(int ItemNo, int ItemOffs, bool IncludeBorders);
    bool DrawItem_InsideSelection(int DrawItemNo, int DrawItemOffs, bool IncludeBorders);
    bool IsMultiParagraphSelection() const;
    // The selection's rectangle in screen coordinates (the visible area without a selection).
    QRect GetSelectionRect();
    void ChooseMe();
    // Deletes the paragraphs of items FirstItemNo..LastItemNo and lays out what is left around them.
    void DeleteParas(int FirstItemNo, int LastItemNo);
    void SetMouseCapture(TCustomDVItemInfo* Item, int& Left, int& Top);
    void ReleaseMouseCapture(TCustomDVItemInfo* Item);
    // A rubber drawing that follows the mouse (drawn twice it disappears); Owner identifies it. It is
    // overlay state: P is called at every toggle (it invalidates what the drawing covers) and Paint
    // paints it, in client coordinates, after the items while it is shown.
    using TDVXorDrawingEvent = std::function<void(TCustomDVFormattedData* Sender, TShiftState Shift, int X, int Y)>;
    using TDVXorPaintEvent = std::function<void(TCustomDVFormattedData* Sender, TCanvas& Canvas, int X, int Y)>;
    void AssignXorDrawing(const void* Owner, TDVXorDrawingEvent P, TDVXorPaintEvent Paint = {});
    // Paints the shown rubber drawing on a canvas whose origin shows the client point (ClientX, ClientY).
    void PaintXorDrawing(TCanvas& Canvas, int ClientX, int ClientY);
    void UnAssignXorDrawing(const void* Owner);
    bool UsingThisXorDrawing(const void* Owner) const;
    bool ClearXorDrawing();
    void XorDrawingEx(int X, int Y);
    virtual void XorDrawing();
    // Events of the control about words and the drag start, raised by the absolute root.
    virtual bool IsAssignedDVDblClick() const;
    virtual bool IsAssignedDVRightClick() const;
    virtual void DoDVDblClick(const TDVRawByteString& ClickedWord, int StyleNo);
    virtual void DoDVRightClick(const TDVRawByteString& ClickedWord, int StyleNo, int X, int Y);
    // The root control starts dragging the selection later, from its event loop.
    virtual void PostStartDrag();
    // Whether a click gives the focus to an item that can take it (the control's Tab navigation).
    virtual bool ItemsTakeFocusOnClick() const { return false; }
    // Whether draw item DrawItemNo still shows an existing item and characters it still has (edits
    // between two layouts may remove them).
    bool DrawItemExists(int DrawItemNo) const;

    // Soft page breaks, line numbers, items at a point and protection (document_services.cpp).
    TDVSoftPageBreakList* SoftPageBreaks() const;
    virtual TDVSoftPageBreakList* GetSoftPageBreaks();
    void AssignSoftPageBreaks(IDVPrintLayout& DVPrint);
    void AssignSoftPageBreak(IDVPrintLayout& DVPrint, int PageNo);
    bool ClearSoftPageBreaks();
    int GetLineNo(int ItemNo, int ItemOffs) const;
    void GetItemAt(int X, int Y, int& ItemNo, int& OffsetInItem);
    void GetItemAtEx(int X, int Y, TCustomDVFormattedData*& DVData, int& ItemNo, int& OffsetInItem, bool Strict,
        bool& InSubDVDataOwnerItem);
    void SelectLine(int ItemNo, int Offs);
    bool SelectControl(const QWidget* AControl);
    bool CanInsertHere(int ItemNo, int Offs);
    bool IsProtected(int ItemNo, TDVProtectOption Option) const;
    bool IsParaProtected(int ParaNo, TDVParaOption Option) const;
    bool IsItemParaProtected(int ItemNo) const;
    bool IsSticking(int FirstItemNo, bool NoSound);

    // Entry points the viewer control calls: an auto-scroll tick extends the selection being made
    // (a posted drag start runs DoDrag).
    virtual void OnTimerScroll() { }

    // Painting and repainting.
    // Paints the draw items that meet AClipRect (client coordinates) on a canvas whose origin shows
    // the clip rectangle's top-left corner; the background is left to DrawBackground. StrictTop and
    // StrictBottom leave out lines cut by the clip's edges; PrintMode draws no selection and no marks.
    void PaintTo(TCanvas& Canvas, const QRect& AClipRect, bool StrictTop, bool StrictBottom,
        bool InplaceOnMainCanvas, bool PrintMode, int ExtraXOffs, int ExtraYOffs);
    virtual void DrawBackground(TCanvas& Canvas, const QRect& r);
    // What lies behind an item: its paragraph's colour, or (UseBitmap) the document background drawn into bmp.
    virtual void GetItemBackground(
        int ItemNo, QRect& r, bool MakeImageRect, TColor& Color, std::unique_ptr<QImage>& bmp, bool& UseBitmap);
    void InvalidateRect(const QRect& r);
    void InvalidateDrawItem(int DrawItemNo, int Spacing);
    void InvalidateJumpRect(int id);
    void Invalidate();
    void Refresh();
    void UpdateView();
    int GetFirstVisible(int TopLine) const;
    // True when the control showing the document, or a widget inside it, has the keyboard focus.
    virtual bool IsControlFocused() const;
    // Raised on the absolute root for every repaint of a control showing one of its documents.
    TDVRepaintEvent OnRepaint;
    // Tells the absolute root's OnRepaint about a repaint of this document's control.
    void DoRepaint(TDVRepaintReason Reason, const QRect* R);
    // Overlays drawn after the items (the editor's resize handles).
    virtual void DrawResizer(TCanvas& Canvas, int HShift, int VShift, int First, int Last) { }

    // Partial layout, checkpoint-visible events and the background palette (partial_format.cpp,
    // checkpoint_events.cpp).
    // The draw items of the paragraphs around DINo1..DINo2: one more paragraph on each side.
    void GetParaBounds(int DINo1, int DINo2, int& ParaStart, int& ParaEnd) const;
    // Lays out again the whole paragraphs of the old draw items StartDrawItemNo..EndDrawItemNo
    // after ItemsInserted items were inserted (negative: deleted) among their items.
    void FormatParas(int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted, bool UpdateParentControl);
    // Lays out again exactly those draw items; the layout below moves by the change in height. When
    // the document keeps its width in parts (PartialLayoutKeepsWidth), it takes the width a whole
    // pass would give it: the lines laid out again take it, and the paragraphs elsewhere whose
    // lines follow the width (centred, right-aligned, right to left, wrapped) are laid out again.
    void FormatParasExact(
        int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted, bool NoCaching, bool UpdateParentControl);
    // Lays out again the paragraphs of the draw items outside StartDrawItemNo..EndDrawItemNo that
    // follow the width, after the document took a new one.
    void LayOutFollowersOutside(int StartDrawItemNo, int EndDrawItemNo, bool NoCaching);
    // Whether a partial layout leaves the document as wide as a whole pass would, measuring what it
    // lays out again (an absolute root document; sub-documents take the widths their owners give):
    // an edit that may change the document's width needs no whole pass for it.
    bool PartialLayoutKeepsWidth() const;
    // When checkpoint-visible events are wanted: raises one for the checkpoint of the section the
    // view shows now (or clears it), once per change.
    void AfterVScroll();
    // The checkpoint-visible events the control wants; asked of the absolute root (none by default).
    virtual TCPEventKind GetCPEventKind() const;
    TCheckpointData LastRaisedCP() const;
    void UpdateBackgroundPaletteInfo(TDVBackground* Background);
    bool UpdatingBackgroundPalette() const { return State.Contains(dvstChangingBkPalette); }

    // Text search and words at a point (text_search.cpp). The search string s is raw text: UTF-16
    // bytes when Unicode, 8-bit text otherwise.
    bool SearchTextR(
        bool Down, bool MatchCase, bool WholeWord, bool FromStart, bool Unicode, const TDVRawByteString& s);
    // Where a search starts: an item and an offset in it.
    virtual void SrchStart(bool Down, bool FromStart, int& strt, int& offs);
    // Selects Len characters of item strt from offs; Invert puts the moving end before them.
    virtual void SrchSelectIt(int strt, int offs, int len, bool Invert);
    // The word under the point (document coordinates, or client ones with ClientCoords), in the
    // innermost document there; false when no draw item is there.
    bool FindWordAtR(TDVRawByteString& Word, int X, int Y, int& StyleNo, int& ItemNo, int& Offs,
        TCustomDVFormattedData*& DVData, bool ClientCoords);
    // The word under a client point; ItemNo -1 and an empty word when there is none.
    void GetWordAtR(int X, int Y, TCustomDVFormattedData*& DVData, int& ItemNo, TDVRawByteString& Word);
    // Selects the word (a non-text item: the item) under a client point in the document holding it,
    // when selection is allowed.
    void SelectWordAt(int X, int Y);

    // Copying and dragging the selection, and the drop caret (richtext/view/data/).
    // Copy puts every format on the clipboard; CopyDef the formats the dvoAutoCopy options name (it
    // answers whether any is named or a copy handler is assigned); the others one format each. A
    // chosen sub-document copies from itself; without a selection the clipboard stays as it was.
    void Copy(TColor Color, TDVBackground* Background);
    bool CopyDef(TColor Color, TDVBackground* Background);
    void CopyDVF(TColor Color, TDVBackground* Background);
    void CopyRTF(TColor Color, TDVBackground* Background);
    void CopyText();
    void CopyImage();
    // The selection as plain text (UTF-16 bytes when Unicode), and the picture it is made of (none).
    TDVRawByteString GetSelTextR(bool Unicode);
    const TDVGraphic* GetSelectedImage();
    // Drags the selection out (the root allows copying only) and tells the root how it ended.
    virtual void DoDrag();
    // Runs the drag of Data with the toolkit and answers the action taken (Qt::IgnoreAction when
    // cancelled); a document without a control drags nothing.
    virtual Qt::DropAction ExecuteDrag(std::unique_ptr<QMimeData> Data, Qt::DropActions Allowed);
    // The drag object ExecuteDrag runs with (the toolkit frees it once the drag ended), none
    // without a control; a viewer's document has its control make it.
    virtual std::unique_ptr<QDrag> GetDVDropSourceClass();
    // The drop caret of the root (none: this document shows no drop caret). SetDragDropCaretTo places
    // it at the item under a client point and scrolls it into view; SetDragDropCaret at an item
    // position; RemoveDragDropCaret hides it. Its bar in client coordinates, empty while hidden.
    virtual TDVDragDropCaretInfo* GetDragDropCaretInfo();
    void SetDragDropCaretTo(int X, int Y);
    void SetDragDropCaret(int ItemNo, int Offs);
    void RemoveDragDropCaret();
    QRect GetDragDropCaretRect();

    // What the editor's caret follows: the item shown in its active state, the hyperlink drawn
    // hovered, and the one-shot mark that the next layout call is the echo of a size change.
    TCustomDVItemInfo* ActiveItem() const;
    void SetActiveItem(TCustomDVItemInfo* Item);
    int LastJumpMovedAbove() const;
    void SetLastJumpMovedAbove(int JumpId);
    bool AlreadyFormatted() const;

private:
    // The passes of Format_ and FormatParasExact, which run them as layout passes.
    void LayOut(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, TCanvas* Canvas, bool OnlyTail,
        bool NoCaching, bool Reformatting);
    void LayOutParasExact(int StartDrawItemNo, int EndDrawItemNo, int ItemsInserted, bool NoCaching,
        bool UpdateParentControl);
    // Keeps the hyperlink rectangles in step with the draw items after a partial pass.
    void UpdateJumpsAfterPart(bool LinksChanged, size_t KeptJumps, int EndDrawItemNo, int CountDelta, int Shift);

protected:
    void InternalFreeItem(std::unique_ptr<TCustomDVItemInfo> Item, bool Clearing) override;
    // The list and level held for a first paragraph that continues one begun elsewhere (while
    // dvstFirstParaAborted): the answer of the documents that continue a paragraph of another.
    void HeldFirstParaListLevel(int& ListNo, int& Level, bool& Continued) const;

private:
    friend class TDVLineBuilder;
    friend class TDVLineFinisher;
    friend class TDVMinWidths;
    friend class TDVDocumentPainter;
    // Mouse handling (mouse_selection.cpp).
    void UpdateLastDIMovedAbove(int X, int Y);
    bool HoverJumps(int X, int Y);
    void HandItemMouseMove(int X, int Y, TShiftState Shift);
    void CollapseSelectionAt(int X, int Y);
    bool WordAtPoint(int X, int Y, TDVRawByteString& Word, int& StyleNo, int& ItemNo, int& Offs);
    std::unique_ptr<TImpl> F;
};

// With lengths read from files limited to DVMaxItemLength (DVClampLength), the baseline and the
// document height saturate at DVMaxDocumentHeight, so that no sum of them overflows.
inline constexpr int DVMaxDocumentHeight = 1000000000;

// The work of layout passes so far, in the whole process (any thread): the items placed on lines and
// the items measured for the width below which their document cannot be laid out. A full layout
// costs at least one unit for every item of the document.
std::uint64_t DVLayoutWork();
void DVCountLayoutWork(int Items);
