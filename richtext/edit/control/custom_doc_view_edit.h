// The editor control: a viewer whose document is an edit document, with read-only mode, the change protocol and undo and redo.
#pragma once

#include "richtext/edit/control/editor_types.h"
#include "richtext/edit/undo/undo_types.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QEvent>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class TCustomDocViewEdit;
class TDVEditDVData;

// The editor's event types.
// A change is about to begin; clearing CanEdit refuses it.
using TDVChangingEvent = std::function<void(bool& CanEdit)>;
// The style a conversion gives StyleNo (a text or paragraph style) for UserData.
using TDVStyleConversionEvent
    = std::function<void(TCustomDocViewEdit* Sender, int StyleNo, int UserData, bool AppliedToText, int& NewStyleNo)>;
using TDVPasteEvent = std::function<void(TCustomDocViewEdit* Sender, bool& DoDefault)>;
using TDVOnCaretGetOutEvent = std::function<void(TCustomDocViewEdit* Sender, TDVGetOutDirection Direction)>;
using TDVDropFilesEvent = std::function<void(
    TCustomDocViewEdit* Sender, const QStringList& Files, TDVDropFileAction& FileAction, bool& DoDefault)>;
// Data dragged over the client point (X, Y) of the editor; DropEffect, one of the actions the
// source allows, may be changed (Qt::IgnoreAction refuses the drop there).
using TDVOleDragEnterEvent = std::function<void(TCustomDocViewEdit* Sender, const QMimeData& Data,
    Qt::KeyboardModifiers Shift, int X, int Y, Qt::DropActions PossibleDropEffects, Qt::DropAction& DropEffect)>;
using TDVOleDragOverEvent = std::function<void(TCustomDocViewEdit* Sender, Qt::KeyboardModifiers Shift, int X, int Y,
    Qt::DropActions PossibleDropEffects, Qt::DropAction& DropEffect)>;
using TDVOleDropEvent = std::function<void(TCustomDocViewEdit* Sender, const QMimeData& Data,
    Qt::KeyboardModifiers Shift, int X, int Y, Qt::DropActions PossibleDropEffects, Qt::DropAction& DropEffect,
    bool& DoDefault)>;
using TDVDrawCustomCaretEvent = std::function<void(TCustomDocViewEdit* Sender, TCanvas& Canvas, const QRect& Rect)>;
using TDVMeasureCustomCaretEvent = std::function<void(TCustomDocViewEdit* Sender, QRect& Rect)>;
using TDVItemResizeEvent
    = std::function<void(TCustomDVFormattedData* DVData, int ItemNo, int Val1, int Val2)>;
// The editor input method compositions go to instead of this one (none: this one).
using TDVGetSDocViewEditEvent = std::function<TCustomDocViewEdit*()>;

// The undo (redo) an editor posts to itself: it closes its cell editor first, then undoes (redoes).
class TDVEditorUndoEvent : public QEvent
{
public:
    TDVEditorUndoEvent() : QEvent(EventType()) { }
    static QEvent::Type EventType();
};

class TDVEditorRedoEvent : public QEvent
{
public:
    TDVEditorRedoEvent() : QEvent(EventType()) { }
    static QEvent::Type EventType();
};

class TCustomDocViewEdit : public TCustomDocView
{
public:
    explicit TCustomDocViewEdit(QWidget* parent = nullptr);
    ~TCustomDocViewEdit() override;

    // The document, as the edit document it is.
    TDVEditDVData* EditDVData() const;

    // Read-only: every change is refused with a beep; navigation, selection and copying stay.
    bool ReadOnly() const { return ReadReadOnly(); }
    void SetReadOnly(bool Value) { WriteReadOnly(Value); }
    // The document changed since it was last cleared.
    bool Modified() const;
    void SetModified(bool Value);
    // The limit of the undo list: -1 unlimited, 0 undo switched off.
    int UndoLimit() const;
    void SetUndoLimit(int Value);

    // The current text and paragraph styles of the innermost open cell editor (of this editor when
    // none is open); setting reports a change. CurTextStyleNo answers the paragraph's default text
    // style where the stored one stands for it; ActualCurTextStyleNo answers the stored one.
    int CurTextStyleNo() const;
    void SetCurTextStyleNo(int Value);
    int ActualCurTextStyleNo() const;
    int CurParaStyleNo() const;
    void SetCurParaStyleNo(int Value);

    // The item at the caret and the caret's offset in it (-1 and 0 before the document is laid out),
    // and that item's style, asked of the active cell editor when there is one (an empty document
    // gets its empty paragraph first; without a layout: the current text style).
    int CurItemNo() const;
    int OffsetInCurItem() const;
    int CurItemStyle();

    // The change protocol: whether a change may begin (refusal beeps); a completed change. The redo
    // list is emptied (ClearRedo) only when the document was edited since the change reported
    // before: a command that found nothing to do keeps what was undone.
    virtual bool BeforeChange(bool FromOutside);
    void Change();
    virtual void DoChange(bool ClearRedo);
    // Whether the document was edited since the last change reported (or undo or redo).
    bool EditedSinceReported() const;
    // The document as it stands counts as reported: what changed before does not empty the redo list.
    void TakeContentAsReported();

    // Runs first whenever a selection made or changed ends (the document's DoOnSelection), before
    // the caret goes to its end; does nothing here: a program overrides it to follow selections.
    virtual void Selecting();

    // Undo and redo of the last group, and what they would reverse.
    virtual void Undo();
    virtual void Redo();
    TDVUndoType UndoAction() const;
    TDVUndoType RedoAction() const;

    std::function<void()> OnChange;
    std::function<void()> OnCurTextStyleChanged;
    std::function<void()> OnCurParaStyleChanged;

    // ---- editor control (control/) ----
    // The viewer's handlers, and an editor's own ones but for OnChange, OnChanging, OnCaretGetOut
    // and OnGetSDocViewEdit (how a cell editor gets the handlers of the editor it lies in).
    void AssignEvents(const TCustomDocView& Source) override;
    // Editing options, and the formats taken from drag and drop.
    TDVEditorOptions EditorOptions = DVDefaultEditorOptions;
    TDVDragDropFormats AcceptDragDropFormats = DVDefaultAcceptDragDropFormats;
    // Stores the read-only flag alone, without rebuilding links or placing the caret (cell editors).
    void SetFReadOnly(bool Value);
    // Whether a change from outside may begin (a refusal beeps).
    bool CanChange() { return BeforeChange(true); }
    // Opens the undo group of an insertion and deletes the selection it replaces; false (with a
    // beep) when the selection cannot be deleted or the change is refused.
    bool BeforeInserting();
    // Closes what BeforeInserting opened: group mode off (the group is closed), and Change when the
    // insertion changed the document; what changed is repainted by the next paint.
    void AfterInserting();
    // Whether the selection can be deleted.
    bool CanDelete();
    // Deletes the selection after BeforeChange allows it.
    virtual void DeleteSelection();
    // Nested: while locked the control is not repainted; the last EndUpdate lays it out and repaints.
    void BeginUpdate();
    void EndUpdate();
    int LockCount() const;
    // The innermost active cell editor (this control when none), and the control of the absolute root.
    TCustomDocViewEdit* TopLevelEditor();
    TCustomDocViewEdit* RootEditor();
    // The captions of the next groups to undo and redo.
    QString UndoName() const;
    QString RedoName() const;
    // Empties both lists (a cell editor's first).
    void ClearUndo();
    // Group mode (nested): every group opened meanwhile goes into the last one, which stays open
    // until the last call switching it off closes it (an empty one is dropped).
    void SetUndoGroupMode(bool GroupUndo);
    // Opens a group of the given type (dvutCustom with a caption) for the changes that follow.
    void BeginUndoGroup(TDVUndoType UndoType);
    void BeginUndoCustomGroup(const QString& Name);
    // The standard actions while the editor has the focus: cut, paste, delete the selection and
    // undo, each enabled when the editor is not read-only and there is a selection (cut, delete),
    // something to paste, or something to undo. Other actions, and all without the focus, are the
    // viewer's.
    bool ExecuteAction(TDVStandardAction Action) override;
    bool IsActionEnabled(TDVStandardAction Action) const override;
    // Resizes an embedded control item, one dvutModifyItem group.
    void ResizeControl(int ItemNo, int NewWidth, int NewHeight);

    // The misspelled word at the caret (of the open cell editor, when one is open), or in the text
    // item right after a non-text item at the caret on the same line: its text and text style;
    // SelectIt selects it. False when there is none.
    bool GetCurrentMisspelling(bool SelectIt, QString& Word, int& StyleNo);

    // A change is about to begin; clearing CanEdit refuses it (with a beep).
    TDVChangingEvent OnChanging;
    // A picture or control was resized with the handles (the values are -1).
    TDVItemResizeEvent OnItemResize;
    // ---- end of editor control ----


    // ---- caret display (caret/) ----
    // The blink interval of a custom caret in milliseconds; 0 or less: the standard 1-pixel caret.
    int CustomCaretInterval() const;
    void SetCustomCaretInterval(int Value);
    // Draws the custom caret in Rect (client coordinates) over the document; OnMeasureCustomCaret
    // may change the rectangle first. Both are raised with the root editor as Sender.
    TDVDrawCustomCaretEvent OnDrawCustomCaret;
    TDVMeasureCustomCaretEvent OnMeasureCustomCaret;
    // The caret moved (raised by the document after every placement).
    std::function<void()> OnCaretMove;
    void AfterCaretMove();
    // ---- end of caret display ----


    // ---- keys, typing and input methods (control/editor_keys.cpp) ----
    // A key: caret moves and selection, deletion, Enter, undo and redo shortcuts. Key becomes 0
    // when the key was used up.
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Ctrl released: the hyperlinks are no longer live; then OnKeyUp.
    void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override;
    // A typed character (a surrogate pair whole): OnKeyPress hears each code unit first and may
    // change it, or clear it so that nothing is typed (a control character only goes there);
    // then it replaces the selection, Tab per SpacesInTab.
    virtual void KeyPress(const QString& Key);
    // Ctrl+X or Shift+Delete; Ctrl+V or Shift+Insert (the letters without Alt).
    static bool IsCutShortcut(int Key, Qt::KeyboardModifiers Shift);
    static bool IsPasteShortcut(int Key, Qt::KeyboardModifiers Shift);
    // Unicode text is coming: an 8-bit current style gives way to the sheet's DefUnicodeStyle.
    void BeforeUnicode();
    // The text an input method is composing now (empty when none).
    QString PreeditText() const;
    // A caret key could not move further in this document (an owner may take the caret out).
    TDVOnCaretGetOutEvent OnCaretGetOut;
    // Another editor that input method compositions go to (none: this one).
    TDVGetSDocViewEditEvent OnGetSDocViewEdit;
    // ---- end of keys, typing and input methods ----


    // ---- insertion commands (commands/) ----
    // Text at the caret in place of the selection, one undo group; CaretBefore leaves the caret
    // before it. The 8-bit form takes the current tag along.
    void InsertText(const QString& Text, bool CaretBefore = false) { InsertTextW(Text, CaretBefore); }
    void InsertTextW(const QString& Text, bool CaretBefore = false);
    void InsertTextA(const QByteArray& Text, bool CaretBefore = false);
    // A tab item in the current text style.
    bool InsertTab();
    // An item at the caret in place of the selection with its raw text (a non-text item's name),
    // one undo group; the item is always consumed (freed when the change is refused). The string
    // form stores Name as the item keeps text: UTF-16 in a Unicode item, else its code page.
    bool InsertItemR(const TDVRawByteString& Name, std::unique_ptr<TCustomDVItemInfo> Item);
    bool InsertItem(const QString& Name, std::unique_ptr<TCustomDVItemInfo> Item);
    // A horizontal line, a bullet and a hotspot (images of ImageList) on the baseline; a control
    // (hidden and given to the editor until it is laid out; always consumed).
    bool InsertBreak(unsigned char Width, TDVBreakStyle Style, TColor Color);
    bool InsertBullet(int ImageIndex, TImageList* ImageList);
    bool InsertHotspot(int ImageIndex, int HotImageIndex, TImageList* ImageList);
    bool InsertControl(const QByteArray& Name, std::unique_ptr<QWidget> ctrl, TDVVAlign VAlign);
    // One text item of the current text style with the given tag; tabs become SpacesInTab blanks,
    // and the text is stored as the style keeps text (an 8-bit style in its code page, characters
    // it lacks as "?").
    bool InsertStringWTag(const QString& s, const TDVTag& Tag);
    bool InsertStringTag(const QString& s, const TDVTag& Tag) { return InsertStringWTag(s, Tag); }
    bool InsertStringATag(const QByteArray& s, const TDVTag& Tag);
    // A control item laid out again after its control changed size; the second form finds the
    // item of Control (in the open cell editor too).
    void AdjustControlPlacement(int ItemNo);
    void AdjustControlPlacement2(QWidget* Control);
    // Clears the page break before the caret's paragraph, one undo group.
    void RemoveCurrentPageBreak();
    // A DVF fragment in place of the selection, one undo group; true also when the change was
    // refused (nothing read), false when the stream is damaged.
    bool InsertDVFFromStreamEd(QIODevice& Stream);
    // The same for an RTF fragment, read through the RTF import settings (false without them); an
    // empty stream answers true. The file form looks linked pictures up beside the file; a file
    // that cannot be read gives false and the settings' error rtf_ec_FileOpenError.
    bool InsertRTFFromStreamEd(QIODevice& Stream);
    bool InsertRTFFromFileEd(const QString& FileName);
    // Cuts the selection to the clipboard.
    void CutDef();
    // Pastes the clipboard: a DVF fragment, else RTF, else text, else picture files, else a
    // picture, else a metafile; RTF that placed nothing (unless protected text refused it) gives
    // way to the text. The handler may take the paste over (DoDefault false).
    void PasteDef() { Paste(); }
    virtual void Paste();
    // Whether the clipboard holds something to paste, a DVF fragment, RTF. CanPasteFormat: whether
    // it holds data of one format to paste here (never in a read-only editor; links are no paste
    // format).
    bool CanPaste() const;
    bool CanPasteDVF() const;
    bool CanPasteRTF() const;
    bool CanPasteFormat(TDVDragDropFormat Format) const;
    // Each format of Data alone, in place of the selection, one undo group; false when Data lacks
    // the format or nothing went in.
    bool PasteDVF(const QMimeData& Data);
    // RTF with the folder of the page it came from (the HTML data's source) for linked pictures;
    // answers whether Data held RTF, whatever the reader made of it.
    bool PasteRTF(const QMimeData& Data);
    // The text in a Unicode style (the sheet's DefUnicodeStyle replaces an 8-bit current one), and
    // in the current style's own code page (characters it lacks become "?"); both take the tag of
    // the caret's item along.
    bool PasteText(const QMimeData& Data) { return PasteTextW(Data); }
    bool PasteTextW(const QMimeData& Data);
    bool PasteTextA(const QMimeData& Data);
    // Pictures of the files Data lists, one group for all; files that are no pictures are passed
    // over. FileNamesAsNames names each after its file; StoreFileNames keeps the file's path in the
    // picture's image-file-name property.
    bool PasteGraphicFiles(const QMimeData& Data, bool FileNamesAsNames, bool StoreFileNames = false);
    // The picture of Data; TextAsName names it after Data's text when there is one.
    bool PasteBitmap(const QMimeData& Data, bool TextAsName = false);
    // The metafile of Data (shown as the invalid-picture mark: metafiles cannot be drawn here),
    // with its size kept in the picture's size properties; a metafile without its units per inch
    // gets 1440 (twips).
    bool PasteMetafile(const QMimeData& Data, bool TextAsName = false);
    // A picture, and a picture that is a hyperlink, at the caret in place of the selection (the
    // item always takes the graphic).
    bool InsertPicture(const QByteArray& Name, std::unique_ptr<class TDVGraphic> gr, TDVVAlign VAlign);
    bool InsertHotPicture(const QByteArray& Name, std::unique_ptr<class TDVGraphic> gr, TDVVAlign VAlign);
    TDVPasteEvent OnPaste;
    // A DVF file, or a text file (UTF-8, else 8-bit), in place of the selection; false when the
    // file cannot be read.
    bool InsertDVFFromFileEd(const QString& FileName);
    bool InsertTextFromFile(const QString& FileName);
    // A UTF-16 text file (a byte-order mark read as such) and an 8-bit file of the OEM code page,
    // in place of the selection; false, with nothing changed, when the file cannot be read (or
    // holds an odd number of bytes of UTF-16).
    bool InsertTextFromFileW(const QString& FileName);
    bool InsertOEMTextFromFile(const QString& FileName);
    // Lays the documents out again and repaints, the open cell editors too, and shows the controls
    // in them afresh.
    void RefreshAll();
    // The format data dragged from this editor is dropped back in: DVF, else RTF, else the
    // selected picture's own kind, else text, each when accepted; none when no accepted one fits.
    std::optional<TDVDragDropFormat> ChooseOwnDragFormat();

    // Drops. The enter and over handlers may change the action the drag gets; the drop handler
    // may insert the data itself (DoDefault false) and choose the action; the files handler may
    // take dropped files (what it did in FileAction); a dropped link becomes the text the link
    // handler answers (the link itself without one).
    TDVOleDragEnterEvent OnOleDragEnter;
    TDVOleDragOverEvent OnOleDragOver;
    std::function<void(TCustomDocViewEdit* Sender)> OnOleDragLeave;
    TDVOleDropEvent OnOleDrop;
    TDVDropFilesEvent OnDropFiles;
    std::function<void(TCustomDocViewEdit* Sender, const QString& Target, const QString& Extras, int& StyleNo,
        int& ItemTag, QString& ItemName)>
        OnReadHyperlink;
    // A page break before the caret's paragraph (the paragraph split first when the caret is
    // inside it); beeps in a table cell.
    void InsertPageBreak();
    // Splits the text item at the caret in two, the caret staying between them.
    void SplitAtCaret();
    // ---- end of insertion commands ----


    // ---- style, list and selection commands (commands/style_commands.cpp) ----
    // Styles for the selection (or the caret's paragraph; text styles without a selection change
    // the style of typing), each one undo group. The conversions ask OnStyleConversion and
    // OnParaStyleConversion; templates find or add the styles they make.
    void ApplyParaStyle(int ParaStyleNo);
    void ApplyTextStyle(int TextStyleNo);
    void ApplyStyleConversion(int UserData);
    void ApplyParaStyleConversion(int UserData);
    void ApplyParaStyleTemplate(int TemplateNo);
    void ApplyTextStyleTemplate(int TemplateNo, bool ToWholeParagraphs);
    // Both templates on whole paragraphs (no selection, or one over several paragraphs; a dvutPara
    // group), else the text template on the selection (a dvutStyleNo group).
    void ApplyStyleTemplate(int TemplateNo);
    void ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive);
    void RemoveLists(bool ARecursive);
    void ChangeListLevels(int LevelDelta);
    void SelectCurrentWord();
    void SelectCurrentLine();
    // The caret's line in the document and its column in the line (from 1).
    void GetCurrentLineCol(int& Line, int& Column);
    TDVStyleConversionEvent OnStyleConversion;
    TDVStyleConversionEvent OnParaStyleConversion;
    // ---- end of style, list and selection commands ----


    // ---- item commands (commands/item_commands.cpp) ----
    // The Ed forms address an item of this editor's document, the Current forms the caret's item
    // (in the open cell editor). Each is one undo group; a wrong kind of item raises "Can't get or
    // set this kind of information for this item".
    // The item's text as it keeps text (raw), and converted to its form from 8-bit text of the
    // system code page (A) or from Unicode (W).
    void SetItemTextEdR(int ItemNo, const TDVRawByteString& s);
    void SetItemTextEdA(int ItemNo, const QByteArray& s);
    void SetItemTextEdW(int ItemNo, const QString& s);
    void SetItemTextEd(int ItemNo, const QString& s) { SetItemTextEdW(ItemNo, s); }
    // An equal tag changes nothing and records nothing.
    void SetItemTagEd(int ItemNo, const TDVTag& ATag);
    void SetCurrentTag(const TDVTag& ATag);
    // Without AutoReformat the caller lays out and reports the change.
    void SetItemExtraIntPropertyEd(int ItemNo, TDVExtraItemProperty Prop, int Value, bool AutoReformat);
    void SetItemExtraStrPropertyEd(int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value, bool AutoReformat);
    // The bracket of a change that may alter the size of item ItemNo (made by the caller with the
    // document's primitives): ModifyData keeps what the end needs to lay the item out again.
    void BeginItemModify(int ItemNo, int& ModifyData);
    void EndItemModify(int ItemNo, int ModifyData);
    void SetBreakInfoEd(int ItemNo, unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor, const TDVTag& ATag);
    // The item takes the graphic.
    void SetPictureInfoEd(
        int ItemNo, const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign, const TDVTag& ATag);
    // A picture becomes a clickable one and back (ItemNo -1: the caret's item); other items stay.
    void ConvertToPicture(int ItemNo = -1);
    void ConvertToHotPicture(int ItemNo = -1);
    void SetCheckpointInfoEd(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent);
    void RemoveCheckpointEd(int ItemNo);
    // The checkpoint of the item that starts at the caret (none inside an item).
    TCheckpointData GetCheckpointAtCaret() const;
    // The caret's item's checkpoint set or removed (in the open cell editor), and the checkpoint of
    // the item that starts at the caret removed (none inside an item).
    void SetCurrentCheckpointInfo(const TDVTag& ATag, const QString& AName, bool ARaiseEvent);
    void RemoveCurrentCheckpoint();
    void RemoveCheckpointAtCaret();
    // A checkpoint on the item that starts at the caret (the text item there split first); beeps
    // when no item starts there or it has one already.
    void InsertCheckpoint(const TDVTag& ATag, const QString& AName, bool ARaiseEvent);
    // A bullet or hotspot item replaced by one of the given name, images and tag (keeping its own
    // image list and alignment); a control item's name, alignment and tag (laid out again when the
    // alignment changes). Each one undo group.
    void SetBulletInfoEd(int ItemNo, const QByteArray& AName, int AImageIndex, TImageList* AImageList, const TDVTag& ATag);
    void SetHotspotInfoEd(int ItemNo, const QByteArray& AName, int AImageIndex, int AHotImageIndex,
        TImageList* AImageList, const TDVTag& ATag);
    void SetControlInfoEd(int ItemNo, const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag);
    // ---- end of item commands ----


    // ---- the caret's item (commands/current_item_commands.cpp) ----
    // The item at the caret of the open cell editor (this editor's when none is open), read and
    // changed through the forms above; a wrong kind raises as they do. The item getters answer
    // none without an item.
    TCustomDVItemInfo* GetCurrentItem();
    // The caret's item when it is a T (RequiredClass: whether it is of the kind wanted), with the
    // editor that holds it: an open cell editor's item of the kind comes before this editor's (a
    // table in the cell before the table the cell is in). False when neither is of the kind.
    template <typename T> bool GetCurrentItemEx(TCustomDocViewEdit*& ItemDocViewEdit, T*& Item)
    {
        TCustomDVItemInfo* found = nullptr;
        const bool result = GetCurrentItemEx(
            [](const TCustomDVItemInfo& Candidate) { return dynamic_cast<const T*>(&Candidate) != nullptr; },
            ItemDocViewEdit, found);
        Item = static_cast<T*>(found);
        return result;
    }
    bool GetCurrentItemEx(const std::function<bool(const TCustomDVItemInfo&)>& RequiredClass,
        TCustomDocViewEdit*& ItemDocViewEdit, TCustomDVItemInfo*& Item);
    TDVTag GetCurrentTag();
    // The caret's item's text: as a string, as 8-bit text of the system code page, and as the item
    // keeps it.
    QString GetCurrentItemText() { return GetCurrentItemTextW(); }
    QString GetCurrentItemTextW();
    QByteArray GetCurrentItemTextA();
    TDVRawByteString GetCurrentItemTextR();
    // The caret's item's extra properties; false when the item has no such property.
    bool GetCurrentItemExtraIntProperty(TDVExtraItemProperty Prop, int& Value);
    bool GetCurrentItemExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value);
    // The checkpoint of the caret's item (none when it has none).
    TCheckpointData GetCurrentCheckpoint();
    // The caret's item's text changed (nothing without an item).
    void SetCurrentItemText(const QString& s) { SetCurrentItemTextW(s); }
    void SetCurrentItemTextW(const QString& s);
    void SetCurrentItemTextA(const QByteArray& s);
    void SetCurrentItemTextR(const TDVRawByteString& s);
    void SetCurrentItemExtraIntProperty(TDVExtraItemProperty Prop, int Value, bool AutoReformat);
    void SetCurrentItemExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value, bool AutoReformat);
    // The item-modify bracket around a change of the caret's item.
    void BeginCurrentItemModify(int& ModifyData);
    void EndCurrentItemModify(int ModifyData);
    void GetCurrentBreakInfo(unsigned char& AWidth, TDVBreakStyle& AStyle, TColor& AColor, TDVTag& ATag);
    void GetCurrentBulletInfo(QByteArray& AName, int& AImageIndex, TImageList*& AImageList, TDVTag& ATag);
    void GetCurrentHotspotInfo(
        QByteArray& AName, int& AImageIndex, int& AHotImageIndex, TImageList*& AImageList, TDVTag& ATag);
    void GetCurrentPictureInfo(QByteArray& AName, TDVGraphic*& Agr, TDVVAlign& AVAlign, TDVTag& ATag);
    void GetCurrentControlInfo(QByteArray& AName, QWidget*& Actrl, TDVVAlign& AVAlign, TDVTag& ATag);
    void GetCurrentTextInfo(QString& AText, TDVTag& ATag);
    void SetCurrentBreakInfo(unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor, const TDVTag& ATag);
    void SetCurrentBulletInfo(const QByteArray& AName, int AImageIndex, TImageList* AImageList, const TDVTag& ATag);
    void SetCurrentHotspotInfo(
        const QByteArray& AName, int AImageIndex, int AHotImageIndex, TImageList* AImageList, const TDVTag& ATag);
    void SetCurrentPictureInfo(
        const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign, const TDVTag& ATag);
    void SetCurrentControlInfo(const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag);
    void ResizeCurrentControl(int NewWidth, int NewHeight);
    // ---- end of the caret's item ----


protected:
    std::unique_ptr<TDocViewDVData> GetDVDataClass() override;
    // A menu opened from the keyboard pops up below the misspelled word at the caret.
    void AdjustPopupMenuPos(QPoint& Point) override;
    // The smart popup button sits at the caret's item of the top-level editor.
    void UpdateSmartPopupButton() override;
    virtual void CurTextStyleChange();
    virtual void CurParaStyleChange();
    // Raises one of this editor's notifications (when assigned and the editor has a style sheet)
    // once the documents the editor's document lies in are out of their layout passes.
    void RaiseOutsideLayout(std::function<void()> TCustomDocViewEdit::*Event);

    // ---- editor control, protected (control/) ----
    virtual void WriteReadOnly(bool Value);
    virtual bool ReadReadOnly() const;
    // The posted undo and redo requests.
    bool event(QEvent* event) override;
    // The document, then the overlay: the caret, the drag frame of the resize handles and the drop caret.
    void paintEvent(QPaintEvent* event) override;
    virtual void PaintOverlay(TCanvas& Canvas);
    // The caret is shown while the control has the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Keys and typed text; Return is left to the window (a dialog's default button) under
    // dvoDoNotWantReturns.
    void keyPressEvent(QKeyEvent* event) override;
    // The editor takes every key it may type or move with; Esc, the function keys and the lone
    // lock and modifier keys go on to the window.
    bool WantsKey(int Key, Qt::KeyboardModifiers Shift) const override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Input methods: a commit is typed text; the composition is shown at the caret.
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Tab stays in the editor under dvoWantTabs.
    bool focusNextPrevChild(bool next) override;
    // Scrolling raises no checkpoint events in an editor.
    void AfterVScroll() override;
    void AfterHScroll() override;
    // Drops: the formats AcceptDragDropFormats names; the drop caret follows the mouse.
    bool OleCanAcceptFormat(const QString& MimeType) override;
    // Raise OnOleDragEnter and OnOleDragOver.
    void DoOleDragEnter(const QMimeData& Data, Qt::KeyboardModifiers Keys, QPoint Point, Qt::DropActions Possible,
        Qt::DropAction& Action) override;
    void DoOleDragOver(
        Qt::KeyboardModifiers Keys, QPoint Point, Qt::DropActions Possible, Qt::DropAction& Action) override;
    bool OleDragEnter(int X, int Y) override;
    bool OleDragOver(int X, int Y) override;
    void OleDragLeave() override;
    Qt::DropAction OleDrop(const QMimeData& Data, bool Move, Qt::DropActions Allowed, QPoint Point,
        Qt::KeyboardModifiers Keys) override;
    // ---- end of editor control, protected ----


private:
    void UndoOrRedo(bool IsRedo);
    // OnKeyPress hears each code unit of a typed key and may change it; false when it cleared
    // one (nothing is typed then).
    bool HeardKeyPress(QString& Key);
    // A DVF or RTF fragment in place of the selection, one undo group; Taken: items went in, or
    // protected text refused them.
    bool InsertFragmentEd(QIODevice& Stream, bool Rtf, bool& Taken);
    // The dropped data in the first format that goes in; dropped files one by one.
    bool InsertDropped(const QMimeData& Data, std::optional<TDVDragDropFormat> OwnFormat);
    bool InsertDroppedFiles(const QStringList& Files);
    void ConvertPictureKind(int ItemNo, bool Hot);
    // A picture item (Hot: a hyperlink one) of gr at the caret; Setup sees it before it goes in.
    bool InsertPictureItem(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, TDVVAlign VAlign, bool Hot,
        const std::function<void(TCustomDVItemInfo& Item)>& Setup);
    // The RTF of Data at the caret; Taken: items went in, or protected text refused them. False
    // when Data holds no RTF.
    bool PasteRTFFragment(const QMimeData& Data, bool& Taken);
    // The item insertion protocol in this editor: the selection deleted (refused: false), then the
    // item Build makes (it may change the name) placed at the caret, one undo group.
    bool InsertNewItem(
        TDVRawByteString Name, const std::function<std::unique_ptr<TCustomDVItemInfo>(TDVRawByteString& Name)>& Build);
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The editor as applications use it.
class TDocViewEdit : public TCustomDocViewEdit
{
public:
    explicit TDocViewEdit(QWidget* parent = nullptr);
    // An editor navigates inside its document: anything but dvtnNone raises "Not supported in editor".
    void SetTabNavigation(TDVTabNavigationType Value);
};
