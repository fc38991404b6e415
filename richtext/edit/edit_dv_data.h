// The editor's document: the viewer's document with a caret, current styles, undo and redo lists and the editing primitives that record undo.
#pragma once

#include "richtext/edit/char_positions.h"
#include "richtext/edit/undo/undo_types.h"
#include "richtext/model/items/item_list.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/data/drag_drop_caret.h"

#include <QString>

#include <memory>

class QPainter;
class TCustomDocViewEdit;
class TCustomDVNoteItemInfo;
class TDVEditPart;
class TDVIntegerList;
class TDVUndoInfo;
class TDVUndoInsertItemsInfo;
class TDVUndoList;
class TDVUndoModifyItemProps;
class TTimerService;

class TDVEditDVData : public TDocViewDVData
{
public:
    // The state and collaborators, kept out of this interface (edit_dv_data_impl.h).
    struct TImpl;

    explicit TDVEditDVData(TCustomDocViewEdit* Editor);
    ~TDVEditDVData() override;

    TImpl& Impl() const { return *FImpl; }
    // The editor control that owns the document.
    TCustomDocViewEdit* Editor() const;

    // ---- core: state, life cycle, undo routing, text-item builders (edit_dv_data.cpp, undo/) ----
    // The text style current before the last automatic switch.
    int FPrevTextStyleNo = 0;
    // The tag new text of the current style gets: the caret item's one while an insertion runs
    // (AssignCurTag), until a change clears it.
    TDVTag FCurTag;
    // Where content dragged over the editor would be dropped.
    TDVDragDropCaretInfo FDragDropCaretInfo;
    // The current text and paragraph styles that typing uses.
    int FCurTextStyleNo = 0;
    int FCurParaStyleNo = 0;
    // Set when the first item of a DVF insertion was placed at the caret.
    bool FDVFInserted = false;
    // The history (both lists are bound to the absolute root data); RedoList holds a TDVRedoList.
    std::unique_ptr<TDVUndoList> UndoList;
    std::unique_ptr<TDVUndoList> RedoList;
    // Where the primitives record now.
    TDVUndoDest UndoDest = udNone;
    // The draw item holding the caret (-1: none) and the index of its stop in CharEnds.
    int CaretDrawItemNo = -1;
    int CaretOffs = -1;
    // The caret stops of the caret's screen line.
    TDVCharPosCollection CharEnds;
    // The height of the caret shown now (0: none).
    int CaretHeight = 0;

    // Empties the document and both lists; the editor is no longer modified.
    void Clear() override;
    // A word changed at the caret is checked again once the caret leaves it.
    void LiveSpellingCheckCurrentItem() override;
    // Forgets the caret line and every collaborator's layout-bound state.
    void ClearTemporal() override;

    // The item and the offset in it at the caret (-1 and 0 without a caret).
    int GetCurItemNo() const;
    int GetOffsetInCurItem() const;
    // The current styles; setting goes through the editor control, which reports the change.
    void SetCurTextStyleNo(int Value);
    void SetCurParaStyleNo(int Value);
    // The current tag becomes a copy of the caret item's tag when that item has the current text
    // style, else none.
    void AssignCurTag();
    // A completed change: the editor is modified and reports it (ClearRedo: the redo list is
    // emptied); the current tag goes unless dvstDoNotClearCurTag is in State.
    void Change() { ChangeEx(true); }
    void ChangeEx(bool ClearRedo);

    // Undo routing: the list the primitives record into now (none: they record nothing).
    TDVUndoList* GetUndoList() const;
    // Opens a group in the undo list at the caret (AllowFinalize: an item's inner group is closed first).
    void BeginUndoSequence(TDVUndoType UndoType, bool AllowFinalize);
    void BeginNamedUndoSequence(TDVUndoType UndoType, const QString& Caption, bool AllowFinalize);
    // Opens a group in the redo list; only undoing a group does this.
    void BeginRedoSequence(TDVUndoType UndoType, const QString& Caption);
    // Closes the group of the undo list: dropped when it stayed empty, and nothing more is recorded
    // into it. In group mode the group stays open for the steps that follow.
    void EndUndoSequence();
    // Group mode (nested): while on, every group opened goes into the last one; switched off, the
    // group is closed.
    void SetUndoGroupMode(bool GroupUndo);
    // Lets a partially selected or chosen item close the undo group of its inner editor.
    void FinalizeUndoGroup();
    // Records Info into GetUndoList (the list takes it); without a list it is freed. Answers the
    // record while it is in a list, else none. Counts as an edit when it changes the document.
    TDVUndoInfo* AddUndoInfo(std::unique_ptr<TDVUndoInfo> Info);
    // How many edits the primitives made to the document, recorded or not: a command that leaves
    // it unchanged changed nothing, and reports no change.
    unsigned EditCount() const;
    void NoteEdit();

    // Text-item builders (the registered text item class).
    std::unique_ptr<TCustomDVItemInfo> CreateTextItemCopy(const TCustomDVItemInfo& Source) const;
    std::unique_ptr<TCustomDVItemInfo> CreateTextItem(
        const TDVTag& Tag, int ParaNo, bool BR, bool SameAsPrev, int StyleNo) const;
    std::unique_ptr<TCustomDVItemInfo> CreateTextItemFrom(
        const TDVTag& Tag, const TCustomDVItemInfo& Template, bool BR, bool SameAsPrev) const;
    TCustomDVItemInfo* InsertNewTextItem(const TDVRawByteString& Text, int ItemNo, bool& FullReformat, bool BR,
        bool SameAsPrev, int StyleNo, int ParaNo, const TDVTag& Tag);
    TCustomDVItemInfo* InsertTextItemCopy(const TDVRawByteString& Text, int ItemNo, bool& FullReformat, bool BR,
        bool SameAsPrev, const TCustomDVItemInfo& Template, const TDVTag& Tag);
    TCustomDVItemInfo* InsertEmptyTextItem(int ItemNo, const TDVTag& Tag, bool BR, bool SameAsPrev, int StyleNo,
        int ParaNo);
    // The last item of the paragraph that continues after ItemNo.
    int GetParaEndItemNo(int ItemNo) const;
    // Gives First..Last the paragraph style ParaNo (protected styles only where the paragraph would
    // not be split); true when anything changed.
    bool SetParaNoOfRange(int First, int Last, int ParaNo, bool& FullReformat);
    // The width rule: whether a change of a range's minimum width from Before to After needs a full
    // reformat of the document.
    bool NeedsFullReformat(int Before, int After) const;

    // Substring primitives (undo/substring_undo.cpp). Length -1: up to the end. The deleted text is
    // answered: a caller that moves it into another item shares it with the undo record.
    TDVRawByteString Do_DeleteSubstring(int ItemNo, int Index, int Length);
    void Do_InsertSubstring(int ItemNo, int Index, const TDVRawByteString& s);
    void Do_ChangeTextR(int ItemNo, const TDVRawByteString& s);

    // Hooks of the document model. A note's document replaced in the editor is kept for undo
    // (undo/change_doc_undo.cpp); as an editing operation it is a group of its own, refused while
    // read-only.
    bool ReplaceNoteDocument(TCustomDVNoteItemInfo& Note, int ItemNo, QIODevice* Stream, bool Editing) override;
    // The writers: the document of a root editor numbers its hyperlinks for the writing (an
    // editable editor keeps no link areas otherwise).
    bool SaveHTMLToStream(QIODevice& Stream, const QString& Path, const QString& Title, const QString& ImagesPrefix,
        TDVSaveOptions Options, TColor Color, int& imgSaveNo, int LeftMargin, int TopMargin, int RightMargin,
        int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets) override;
    bool SaveHTMLToStreamEx(QIODevice& Stream, const QString& Path, const QString& Title, const QString& ImagesPrefix,
        const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix, TDVSaveOptions Options,
        TColor Color, TColor& CurrentFileColor, int& imgSaveNo, int LeftMargin, int TopMargin, int RightMargin,
        int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets) override;
    bool SaveRTFToStream(QIODevice& Stream, const QString& Path, bool SelectionOnly, int Level, TColor Color,
        const TDVBackground* Background, TDVColorList* ColorList, TDVIntegerList* StyleToFont,
        TDVIntegerList* ListOverrideOffsetsList1, TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable,
        double tpp, bool CompleteDocument, TCustomDVData* Header, TCustomDVData* Footer) override;
    // ---- end of core ----


    // ---- item primitives (primitives/, undo/ item records) ----
    void Do_DeleteItem(int ItemNo, bool& FullReformat);
    // The same for a caller that has measured the item's minimum width (DVUndoItemMinWidth)
    // already, or that does not ask for FullReformat (MinWidth -1: nothing is measured).
    void Do_DeleteItemOfWidth(int ItemNo, int MinWidth, bool& FullReformat);
    void Do_DeleteItems(int StartItemNo, int EndItemNo, bool& FullReformat);
    // The same for a caller that has measured the range's minimum width (DVUndoRangeMinWidth) already.
    void Do_DeleteItemsOfWidth(int StartItemNo, int EndItemNo, int MinWidth, bool& FullReformat);
    void Do_InsertItem(int ItemNo, TDVRawByteString& s, bool& FullReformat, bool FromUndo,
        std::unique_ptr<TCustomDVItemInfo> Item);
    TDVUndoInsertItemsInfo* Do_InsertItems_1(int ItemNo, int Count);
    void Do_InsertItems_2(int ItemNo, int Count, bool& FullReformat, TDVUndoInsertItemsInfo* Info);
    void Do_InsertItems(int ItemNo, TDVItemList& List, bool& FullReformat, bool FromUndo);
    void Do_ModifyItem(int ItemNo, const TDVRawByteString& s, std::unique_ptr<TCustomDVItemInfo> Item);
    void Do_ReplaceItem(int ItemNo, std::unique_ptr<TCustomDVItemInfo> Item);
    // Joins the text item after ItemNo into it. The minimum widths are left to the caller: joining
    // text items of one paragraph section changes no section's minimum width but by the word that
    // the join may make of two.
    void Do_Concate(int ItemNo);
    // ---- end of item primitives ----


    // ---- attribute primitives (primitives/, undo/ attribute records) ----
    bool Do_Para(int FirstItemNo, int EndItemNo, bool& FullReformat, int ParaNo);
    bool Do_ParaList(int StartItemNo, const TDVIntegerList& ParaList, bool& FullReformat);
    void Do_StyleNo(int ItemNo, int StyleNo);
    void Do_AssociatedTextStyleNo(int ItemNo, int TextStyleNo);
    void Do_NewLine(int ItemNo, bool SameAsPrev, bool& FullReformat, int ParaNo);
    void Do_BR(int ItemNo, bool BR, bool& FullReformat);
    void Do_PageBreak(int ItemNo, bool PageBreak);
    void Do_ChangeVAlign(int ItemNo, TDVVAlign VAlign);
    // Resizes an embedded control (Reformat: lay it out for the new size at once; an undo leaves
    // that to its group).
    void Do_Resize(int ItemNo, int Width, int Height, bool Reformat = true);
    void Do_ExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int Value);
    void Do_ExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value);
    void Do_ItemModifyTerminator(int ItemNo, bool Opening);
    void Do_ReformateRange(int StartNo, int EndNo, bool SuperReformat);
    void Do_Tag(int ItemNo, const TDVTag& Tag, bool AssignAsIs);
    void Do_AddCP(int ItemNo, std::unique_ptr<TDVCPInfo> Checkpoint);
    void Do_DeleteCP(int ItemNo);
    void Do_MoveCP(int FromItemNo, int ToItemNo);
    // Properties by name of the item ItemNo, or of SubObject inside it: UndoInfo is an empty record
    // of the class to record (none: the plain one). Each answers the record while it is in a list,
    // else none (no undo, or nothing changed); an unknown name raises EDocViewError and writes nothing.
    class TDVUndoModifyItemIntProperty* Do_ModifyItemIntProperty(int ItemNo, class IDVNamedProperties* SubObject,
        std::unique_ptr<class TDVUndoModifyItemIntProperty> UndoInfo, bool AffectWidth, bool AffectSize, int Value,
        const QString& PropertyName);
    class TDVUndoModifyItemStrProperty* Do_ModifyItemStrProperty(int ItemNo, class IDVNamedProperties* SubObject,
        std::unique_ptr<class TDVUndoModifyItemStrProperty> UndoInfo, const QString& Value,
        const QString& PropertyName);
    // PropList: the names with their new values; only the values that differ are recorded.
    class TDVUndoModifyItemIntProperties* Do_ModifyItemIntProperties(int ItemNo, class IDVNamedProperties* SubObject,
        std::unique_ptr<class TDVUndoModifyItemIntProperties> UndoInfo, bool AffectWidth, bool AffectSize,
        const std::vector<std::pair<QString, int>>& PropList);
    // ---- end of attribute primitives ----


    // ---- insertion and deletion (insert/) ----
    // Places Item with its raw Text at the caret, splitting or replacing the item under it, and
    // reformats what changed; the item is always consumed. False (with a beep) when nothing could
    // be inserted. CaretBefore leaves the caret before the new item; Option1 lets a text item
    // inherit the tag of the text item it is appended to, Option2 runs the item-text-edited
    // notification for the halves of a split text item.
    bool InsertSomething(std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString& Text, bool Option1,
        bool CaretBefore, bool Option2, QString& ErrorText);
    // The core of InsertSomething: ItemNo receives the new item's index (-1 when a list marker was
    // dropped), ItemsAdded the items added in all; Item becomes empty once consumed or freed.
    bool PlaceItemAtCaret(std::unique_ptr<TCustomDVItemInfo>& Item, TDVRawByteString& Text, bool NewPara,
        int& ParaNoToApply, bool& FullReformat, int& ItemsAdded, int& ItemNo, bool Option1, bool Option2,
        QString& ErrorText);
    // Whether the selection may be deleted (protection, read-only paragraphs, persistent checkpoints).
    bool CanDelete();
    // Deletes the selection in an undo group of its own and leaves the caret at the deletion
    // point; true when something was deleted or nothing was selected.
    bool DeleteSelection();
    // The layout after an edit of the draw items StartDrawItemNo..EndDrawItemNo: the whole document
    // when FullFormat and the minimum document width changed, else exactly those paragraphs.
    void Reformat_(bool FullFormat, int StartDrawItemNo, int ItemsAdded, int EndDrawItemNo);
    // The item-text-edited notification: the handler of the root data may give the edited item a
    // new tag and style, recorded for undo. The second form opens a group of UndoType first when
    // the handler changed anything.
    using TDVItemTextEditEvent = std::function<void(
        const TDVRawByteString& OldText, TDVEditDVData& DVData, int ItemNo, TDVTag& NewTag, int& NewStyleNo)>;
    TDVItemTextEditEvent OnItemTextEdit;
    void ItemTextEdited(const TDVRawByteString& OldText, int ItemNo);
    void ItemTextEditedInGroup(const TDVRawByteString& OldText, int ItemNo, TDVUndoType UndoType);
    // Whether a paragraph of ItemNo holds a persistent checkpoint; moving ItemNo's persistent
    // checkpoint to a neighbour in the same paragraph that has none (false when there is none).
    bool ParaHasPersistentCP(int ItemNo) const;
    bool MovePersistentCPToNeighbour(int ItemNo);
    // ---- end of insertion and deletion ----


    // ---- caret (caret/) ----
    // Caret positions (caret/caret_position.cpp). OnChangeCaretLine rebuilds CharEnds for the line
    // of CaretDrawItemNo and selects the stop of a caret at draw item offset T + 2 (T -2: before a
    // non-text item, -1: at a text draw item's start or after a non-text item).
    void OnChangeCaretLine(int T);
    // Moves CaretDrawItemNo (or an item position) off a list marker: to the next draw item's start,
    // or backwards to the previous one's end when there is one.
    void SkipCaretMarker(bool Forward, int& DrawItemOffs);
    void SkipItemMarker(int& ItemNo, int& ItemOffs, bool Forward) const;
    // Where the caret stands in its paragraph and line; CountBR: a line break starts or ends a
    // paragraph too.
    bool IsCaretAtTheBeginningOfPara(bool CountBR) const;
    bool IsCaretAtTheEndOfPara(bool CountBR) const;
    bool IsCaretAtTheBeginningOfLine() const;
    bool IsCaretAtTheEndOfLine() const;
    bool IsCaretAtTheLastLine() const;
    bool NotFormatted() const;
    // Gives an empty document one empty paragraph of the current styles, formatted, with the caret in it.
    void PrepareForEdit();
    void GetSelStart(int& DINo, int& DIOffs) override;
    // Formatting that keeps the caret: a resize or tail pass keeps its item position, a full pass
    // puts it at the document start.
    void Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, TCanvas* Canvas, bool OnlyTail,
        bool NoCaching, bool Reformatting) override;

    // Showing the caret (caret/change_caret.cpp). ChangeCaret validates the caret (an invalid stop
    // puts it at the document start with a warning), shows it while the control has the focus,
    // makes the current styles follow it (unless KeepStyles), highlights a hyperlink under it,
    // scrolls to it (ScrollToCaret) and reports the move; RefreshBefore repaints first.
    void ChangeCaret(bool ForceCreate, bool ScrollToCaret, bool RefreshBefore, bool KeepStyles);
    // The control lost the focus: no caret is shown.
    void DestroyCaret();
    // The caret as it is painted now (client coordinates, empty when none) and the stop's point.
    QRect CaretRect() const;
    // Paints the caret over the document (the control's overlay step after painting).
    void DrawCaretOverlay(QPainter& Painter);
    // The timers of caret blinking and of the custom caret (tests give fakes; none: the event loop's).
    void SetCaretTimerService(TTimerService* Service);
    // The custom caret: timer 3 while CustomCaretInterval is above 0; drawn through the editor's
    // OnDrawCustomCaret over the document, erased by repainting its place.
    void ActivateCustomCaretTimer();
    void DeactivateCustomCaretTimer();
    void ResetCustomCaretTimer() override;
    void DrawCustomCaret();
    void ClearCustomCaret();
    int CustomCaretInterval() const;
    void SetCustomCaretInterval(int Value);
    QRect FCustomCaretRect;
    // Erases the custom caret, paints, and draws it again when active.
    void PaintBuffered(TCanvas& Canvas, const QRect& R) override;
    // The hyperlinks' areas: built in an editable editor (in a read-only one only with
    // IgnoreReadOnly: a read-only editor keeps them built), cleared again in an editable one.
    using TCustomDVFormattedData::BuildJumpsCoords;
    void BuildJumpsCoords(bool IgnoreReadOnly);
    void ClearJumpsCoords();

    // The selection with a caret (caret/edit_selection.cpp): without a selection the caret stands for it.
    void GetSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const override;
    void GetSelectionBoundsEx(
        int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize) override;
    // After a mouse selection: the caret goes to the selection's moving end.
    void DoOnSelection(bool AllowScrolling) override;
    // Selects the word around the caret in a text item.
    void SelectCurrentWord();
    void SrchStart(bool Down, bool FromStart, int& strt, int& offs) override;
    void SrchSelectIt(int strt, int offs, int len, bool Invert) override;
    // The client point of the caret for the input method window.
    QPoint GetIMEWinCoord() const;
    // The partially selected item changes: the caret-move event is raised.
    void SetPartialSelectedItem(TCustomDVItemInfo* Item) override;
    void DeselectPartiallySelectedItem(TCustomDVItemInfo* NewPartiallySelected) override;
    // The current styles survive deleting unused styles; the history does not.
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data) override;
    void AfterDeleteStyles(TDVDeleteUnusedStylesData& Data) override;

    // Drag and drop (caret/edit_dragging.cpp): the drop caret record of the root lives while any
    // drag over the control uses it; a drag out of the editor may move the selection.
    void CreateDragDropCaretInfo();
    void ReleaseDragDropCaretInfo();
    TDVDragDropCaretInfo* GetDragDropCaretInfo() override;
    bool InitDragging(Qt::DropActions& Effects) override;
    void DoneDragging(bool FDeleteSelection) override;
    // ---- end of caret ----


    // ---- styles and lists (styles/, lists/) ----
    // The conversion that the editor's style command in progress answers new styles with (none: every
    // style stays); a TDVStyleConversionEvent_ (styles/style_conversion.h). The editor sets it before
    // calling the operations below.
    std::function<void(TCustomDocViewEdit* Sender, int StyleNo, int ParaStyleNo, int UserData, bool AppliedToText,
        int& NewStyleNo, bool ToWholeParagraphs)>
        FCurStyleConversion;
    // The answer of FCurStyleConversion for one style (StyleNo itself without a handler).
    int ConvertStyleNo(int StyleNo, int ParaStyleNo, int UserData, bool AppliedToText, bool ToWholeParagraphs);
    // Gives the paragraphs of the selection (or of the caret) paragraph style ParaStyleNo; with any
    // other kind than dvscParaStyle the handler answers the style of each one (ParaStyleNo is then its
    // UserData). Keeps the selection and reports the change.
    void ApplyParaStyle(int ParaStyleNo, TDVEStyleConversionType ConvType);
    // Gives the selected text (whole paragraphs with ApplyToWholeParas) the text styles the handler
    // answers, cutting text items at the selection's edges and joining equal neighbours, in one
    // dvutStyleNo group. Without a selection only the current style changes (and an empty text item
    // at the caret takes it).
    void ApplyStyleConversion_(int UserData, TDVEStyleConversionType ConvType, bool ApplyToWholeParas);
    // A non-text item's associated text style (StyleNo, the item's own field) as the handler answers
    // it for text, recorded for undo; nothing without a handler.
    void DoCurrentTextStyleConversion(
        int& StyleNo, int ParaStyleNo, int ItemNo, int UserData, bool ToWholeParagraphs) override;

    // Renumbering bookkeeping (lists/markers_update.h) and the list operations.
    struct TMarkersUpdate;
    enum TDVParaListOperation { dvplopChange, dvplopRemove, dvplopLevel };
    // Puts the paragraphs of the selection (or of the caret) into list AListNo at level AListLevel
    // (dvplopChange; -1: the old level, or 0), takes them out of their lists (dvplopRemove) or moves
    // their levels by AListLevel (dvplopLevel), in one dvutList group; then lays out again the
    // paragraphs after them whose numbers changed width. AStartFrom restarts the numbering at the
    // first paragraph when AUseStartFrom; ARecursive is accepted for tables and not used here.
    void ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive,
        TDVParaListOperation Operation);
    // The variable-width lists and the sequences of the paragraphs of StartNo..EndNo, collected before
    // an edit adds or (ForDeletion) removes markers or sequence fields there.
    TMarkersUpdate PrepareForUpdateRangeAfterMarkersOrSeq(int StartNo, int EndNo, bool ForDeletion);
    // After the edit: lays out again the paragraphs after the range holding markers or fields whose
    // numbers can have changed, recording them for undo and redo to do the same.
    void UpdateAfterMarkersOrSeq(const TMarkersUpdate& Update);
    void UpdateRangeAfterMarkersOrSeq(int StartNo, int EndNo);
    // ---- end of styles and lists ----


    // ---- resize and controls (resize/, control/) ----
    // The resize handles of the selected picture or control (none when none is selected), and the
    // part of the document that keeps them.
    class TDVItemResizer* Resizer() const;
    class TDVResizeHandles& ResizeHandles();
    // The embedded control whose size the document is changing now (none otherwise).
    QWidget* ResizingControl() const;
    // Makes handles when the selection is exactly one whole resizable picture or control (never in
    // a read-only editor, with dvoNoImageResize or in a read-only paragraph); frees the old ones.
    void CreateResizer();
    // Makes them again when the layout replaced the draw item they stand on.
    void UpdateResizer();
    // Lays out again around item ItemNo (everything with FullFormat, as for a new size, ForceFormat
    // and NoScroll as the formatter takes them) keeping the caret where it was in the items; Update
    // scrolls to the caret and repaints at once.
    void Reformat(bool FullFormat, bool ForceFormat, bool Update, int ItemNo, bool NoScroll);
    // The mouse drags a handle; elsewhere the viewer's handling.
    void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(int X, int Y, TShiftState Shift) override;
    void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) override;
    // While a handle is dragged, shows or hides its frame (each call toggles it).
    void XorDrawing() override;
    // Ends a handle drag without resizing; true when there was one.
    bool CancelResize();
    // Resizes item ItemNo to a draw item of Width x Height (its spacing taken off, at least 1 x 1),
    // one dvutModifyItem group; raises the root editor's OnItemResize.
    void ResizeItem(int ItemNo, int Width, int Height);
    // A click on a resizable or click-select item selects it whole.
    void AdjustMouseUpSelection() override;
    // The handles, drawn after the items.
    void DrawResizer(TCanvas& Canvas, int HShift, int VShift, int First, int Last) override;
    // The drag frame in client coordinates while it is shown (empty otherwise), and drawing it.
    QRect ResizeFrameRect() const;
    void DrawResizeFrame(TCanvas& Canvas) const;
    // Bracket of a change that may alter an item's size: the saved minimum width of its section,
    // then the reformat the change needs.
    void BeginItemModify(int ItemNo, int& ModifyData);
    void EndItemModify(int ItemNo, int ModifyData);
    // An embedded control follows its draw item: reformatted when its size changed, else moved.
    void AdjustControlPlacement(int ItemNo);
    // Gives an embedded control item a new size (Reformat: lays the document out for it).
    void ResizeControl(int ItemNo, int NewWidth, int NewHeight, bool Reformat);
    // ---- end of resize and controls ----


private:
    friend class TDVEditPart;
    // The end of a pass of Format_: the caret back at its item position (Keep) or at the start.
    void PlaceCaretAfterLayout(bool keep, int caretItemNo, int caretItemOffs);
    // The pass of Reformat.
    void ReformatPass(bool FullFormat, bool ForceFormat, bool Update, int ItemNo, bool NoScroll);
    std::unique_ptr<TImpl> FImpl;
};
