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
    // The tag new text of the current style gets.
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
    // Forgets the caret line and every collaborator's layout-bound state.
    void ClearTemporal() override;

    // The item and the offset in it at the caret (-1 and 0 without a caret).
    int GetCurItemNo() const;
    int GetOffsetInCurItem() const;
    // The current styles; setting goes through the editor control, which reports the change.
    void SetCurTextStyleNo(int Value);
    void SetCurParaStyleNo(int Value);

    // Undo routing: the list the primitives record into now (none: they record nothing).
    TDVUndoList* GetUndoList() const;
    // Opens a group in the undo list at the caret (AllowFinalize: an item's inner group is closed first).
    void BeginUndoSequence(TDVUndoType UndoType, bool AllowFinalize);
    void BeginNamedUndoSequence(TDVUndoType UndoType, const QString& Caption, bool AllowFinalize);
    // Opens a group in the redo list; only undoing a group does this.
    void BeginRedoSequence(TDVUndoType UndoType, const QString& Caption);
    // Drops the last group of the undo list when it stayed empty.
    void EndUndoSequence();
    void SetUndoGroupMode(bool GroupUndo);
    // Lets a partially selected or chosen item close the undo group of its inner editor.
    void FinalizeUndoGroup();
    // Records Info into GetUndoList (the list takes it); without a list it is freed. Answers the
    // record while it is in a list, else none.
    TDVUndoInfo* AddUndoInfo(std::unique_ptr<TDVUndoInfo> Info);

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

    // Substring primitives (undo/substring_undo.cpp). Length -1: up to the end.
    void Do_DeleteSubstring(int ItemNo, int Index, int Length);
    void Do_InsertSubstring(int ItemNo, int Index, const TDVRawByteString& s);
    void Do_ChangeTextR(int ItemNo, const TDVRawByteString& s);
    // ---- end of core ----


    // ---- item primitives (primitives/, undo/ item records) ----
    void Do_DeleteItem(int ItemNo, bool& FullReformat);
    void Do_DeleteItems(int StartItemNo, int EndItemNo, bool& FullReformat);
    void Do_InsertItem(int ItemNo, TDVRawByteString& s, bool& FullReformat, bool FromUndo,
        std::unique_ptr<TCustomDVItemInfo> Item);
    TDVUndoInsertItemsInfo* Do_InsertItems_1(int ItemNo, int Count);
    void Do_InsertItems_2(int ItemNo, int Count, bool& FullReformat, TDVUndoInsertItemsInfo* Info);
    void Do_InsertItems(int ItemNo, TDVItemList& List, bool& FullReformat, bool FromUndo);
    void Do_ModifyItem(int ItemNo, const TDVRawByteString& s, std::unique_ptr<TCustomDVItemInfo> Item);
    void Do_ReplaceItem(int ItemNo, std::unique_ptr<TCustomDVItemInfo> Item);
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
    void Do_Resize(int ItemNo, int Width, int Height);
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
    // ---- end of caret ----


    // ---- styles and lists (styles/, lists/) ----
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
    std::unique_ptr<TImpl> FImpl;
};
