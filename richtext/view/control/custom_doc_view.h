// The viewer control: a scrolling window that owns one rich-text document, holds the settings and events its documents ask for, formats, paints and forwards input to it.
#pragma once

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/export/save_options.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/numbering/background.h"
#include "richtext/view/control/dv_scroller.h"
#include "richtext/view/format/formatted_data.h"
#include "richtext/view/spelling/live_spelling.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QDrag;
class QIODevice;
class QMenu;
class QMimeData;
class TCanvas;
class TClock;
class TDVWordEnumThread;
class TDVSmartPopupButton;
class TDVSmartPopupProperties;
class TSystemClock;
class TDocViewDVData;
class TDVDocParameters;
class TDVLayoutInfo;
class TDVRTFReadProperties;
class TDVStyle;
class TTextBackend;
class TTimerService;

// The standard edit actions: the viewer serves copy and select-all, an editor the rest.
enum TDVStandardAction { dvsaCopy, dvsaSelectAll, dvsaCut, dvsaPaste, dvsaDelete, dvsaUndo };

// While false, the auto-scroll timer never starts.
extern bool DVAutoScrollEnabled;

class TCustomDocView : public TDVScroller, public IDVLiveSpelling
{
public:
    explicit TCustomDocView(QWidget* parent = nullptr);
    ~TCustomDocView() override;

    // The document, owned; the editor's subclass makes its own kind (GetDVDataClass).
    TDocViewDVData* DVData() const;
    bool Destroying() const override;
    // The time stamp of the mouse press handled last (event time, milliseconds).
    quint64 MessageTime() const;

    // Settings the documents ask for.
    TDVOptions Options = DVDefaultOptions;
    TDVFOptions DVFOptions = DVDefaultDVFOptions;
    TDVRTFOptions RTFOptions = DVDefaultRTFOptions;
    TDVFWarnings DVFWarnings;
    // Why the last DVF read, load, append or insertion failed (empty after one that read).
    QString DVFError;
    TDVFReaderStyleMode DVFTextStylesReadMode = dvf_sInsertMerge;
    TDVFReaderStyleMode DVFParaStylesReadMode = dvf_sInsertMerge;
    TDVFlags Flags = TDVFlags::FromBits(0x0D03);
    QString Delimiters;
    int MaxLength = 0;
    int MaxTextWidth = 0;
    int MinTextWidth = 0;
    int LeftMargin = 5;
    int RightMargin = 5;
    int TopMargin = 5;
    int BottomMargin = 5;
    bool WordWrap = true;
    QString NoteText = QStringLiteral("?");
    // The mouse cursor over the document (0: the default).
    int Cursor = 0;
    TTextLayout VAlign = tlTop;
    TCPEventKind CPEventKind = cpeNone;
    TDVLiveSpellingMode LiveSpellingMode = dvlspManualStart;
    QStringList DocProperties;
    // Set by an OnImportPicture handler to mark the picture it returns as invalid.
    bool CurPictureInvalid = false;
    // The menu a right click opens (none: the first one found on a parent). A menu whose dynamic
    // property "autoPopup" is false is left to the OnContextPopup handler; a menu that pops up has
    // the viewer in its dynamic property "popupComponent". Forgotten when the menu is destroyed.
    QPointer<QMenu> PopupMenu;
    // The state of the HTML export under way, for SavePicture: the pictures' file prefix, the
    // number of the last picture saved, the export's options and the colour behind the paragraph
    // being written.
    QString imgSavePrefix;
    int imgSaveNo = 0;
    TDVSaveOptions SaveOptions;
    TColor CurrentFileColor = clNone;

    // The style sheet, not owned: a sheet that goes away leaves the viewer without one.
    TDVStyle* Style() const { return FStyle; }
    void SetStyle(TDVStyle* Value) { WriteStyle(Value); }
    // The colour behind the document; clNone: the style sheet's. A change repaints the document and
    // what animated pictures keep of their background.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TDVAnimationMode AnimationMode() const { return FAnimationMode; }
    void SetAnimationMode(TDVAnimationMode Value);
    TDVTabNavigationType TabNavigation() const;
    void SetTabNavigation(TDVTabNavigationType Value);
    int FirstJumpNo() const;
    void SetFirstJumpNo(int Value);
    bool AllowSelection() const { return Options.Contains(dvoAllowSelection); }
    void SetAllowSelection(bool Value) { Options.Set(dvoAllowSelection, Value); }
    bool SingleClick() const { return Options.Contains(dvoSingleClick); }
    void SetSingleClick(bool Value) { Options.Set(dvoSingleClick, Value); }
    TDVBackground& Background() const { return *FBackground; }
    void SetBackgroundStyle(TBackgroundStyle Value);
    // Call after changing the background picture.
    void BackgroundChanged();
    // The page set-up, created on first use.
    TDVDocParameters* DocParameters();
    bool DocParametersAssigned() const { return FDocParameters != nullptr; }
    // The RTF import settings, created on first use by the registered maker (none when no maker
    // is registered); RTFReaderAssigned creates nothing.
    TDVRTFReadProperties* RTFReadProperties();
    void SetRTFReadProperties(std::unique_ptr<TDVRTFReadProperties> Value);
    bool RTFReaderAssigned() const { return FRTFReadProperties != nullptr; }
    // The measuring canvas, and the text backend that it and painting use (none: the program's).
    TCanvas& Canvas() const { return *FCanvas; }
    void SetTextBackend(std::shared_ptr<TTextBackend> Backend);
    const std::shared_ptr<TTextBackend>& TextBackend() const { return FTextBackend; }
    // The timers of auto-scroll and animation (a fake one in tests); not owned.
    void SetTimerService(TTimerService* Service);

    // The colour behind the document: Color, else the style sheet's, else clWindow.
    TColor GetEffectiveColor() const;
    int ItemCount() const;
    int LineCount() const { return ItemCount(); }
    int DocumentHeight() const;
    int FirstItemVisible() const;
    int LastItemVisible() const;

    // Formatting. Nothing is formatted while VSmallStep is 0.
    void FormatWithFlags(bool OnlyResized, bool ForceFormat, TCanvas* Canvas, bool OnlyTail, bool NoCaching,
        bool Reformatting);
    void Format();
    void Reformat();
    void FormatTail();
    // Empties the document; neither formats nor repaints.
    void Clear();
    virtual void ClearTemporal();
    // The canvas formatting measures with (OnGetFormatCanvas may replace it).
    TCanvas* GetFormatCanvas(TCanvas* DefCanvas);
    // Repaints the document after scrolling; with FullRedraw also the in-place editor.
    virtual void RefreshAfterScroll(bool Redraw);
    // Repaints later, or paints what is invalid now; both tell the document's OnRepaint.
    void InvalidateView();
    void Update();
    // Repaints the viewer and the in-place editors down its chain.
    void InvalidateWithEditors();

    // Building the document: each appends to the end and formats nothing (call Format). ParaNo -1
    // continues the paragraph, 0 and up start a new one of that paragraph style.
    void AddNLRTag(const TDVRawByteString& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddNLWTag(const QString& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddNLTag(const QString& s, int StyleNo, int ParaNo, const TDVTag& Tag) { AddNLWTag(s, StyleNo, ParaNo, Tag); }
    void AddNLATag(const QByteArray& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddNLR(const TDVRawByteString& s, int StyleNo, int ParaNo) { AddNLRTag(s, StyleNo, ParaNo, 0); }
    void AddNL(const QString& s, int StyleNo, int ParaNo) { AddNLWTag(s, StyleNo, ParaNo, 0); }
    void AddRTag(const TDVRawByteString& s, int StyleNo, const TDVTag& Tag) { AddNLRTag(s, StyleNo, -1, Tag); }
    void AddR(const TDVRawByteString& s, int StyleNo) { AddNLRTag(s, StyleNo, -1, 0); }
    void AddTag(const QString& s, int StyleNo, const TDVTag& Tag) { AddNLWTag(s, StyleNo, -1, Tag); }
    void Add(const QString& s, int StyleNo) { AddNLWTag(s, StyleNo, -1, 0); }
    void AddCenterLine(const QString& s, int StyleNo) { AddNLTag(s, StyleNo, 1, 0); }
    void AddFromNewLine(const QString& s, int StyleNo) { AddNLTag(s, StyleNo, 0, 0); }
    void AddText(const QString& s, int StyleNo) { AddTextNL(s, StyleNo, -1, 0); }
    void AddTextFromNewLine(const QString& s, int StyleNo) { AddTextNL(s, StyleNo, 0, 0); }
    bool AddTextNLR(const TDVRawByteString& s, int StyleNo, int FirstParaNo, int OtherParaNo);
    void AddTextNL(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo)
    {
        AddTextNLW(s, StyleNo, FirstParaNo, OtherParaNo, false);
    }
    bool AddTextNLA(const QByteArray& s, int StyleNo, int FirstParaNo, int OtherParaNo);
    bool AddTextBlockNLA(const QByteArray& s, int StyleNo, int ParaNo);
    // Unicode text in a Unicode style (or without a style sheet), else converted to the style's
    // code page; a default style (negative or 0x7FFFFFFF) continuing a paragraph is resolved
    // through the last item's paragraph.
    void AddTextNLW(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo, bool DefAsSingleParagraph);
    void AddItem(const QString& Text, std::unique_ptr<TCustomDVItemInfo> Item);
    void AddItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item);
    void AddTab(int TextStyleNo, int ParaNo);
    void AddBreak();
    void AddBreakTag(const TDVTag& Tag);
    void AddBreakEx(unsigned char Width, TDVBreakStyle Style, TColor Color);
    void AddBreakExTag(unsigned char Width, TDVBreakStyle Style, TColor Color, const TDVTag& Tag);
    int AddCheckpoint() { return AddNamedCheckpointExTag(QString(), false, 0); }
    int AddCheckpointTag(const TDVTag& Tag) { return AddNamedCheckpointExTag(QString(), false, Tag); }
    int AddNamedCheckpoint(const QString& CpName) { return AddNamedCheckpointExTag(CpName, false, 0); }
    int AddNamedCheckpointEx(const QString& CpName, bool RaiseEvent) { return AddNamedCheckpointExTag(CpName, RaiseEvent, 0); }
    int AddNamedCheckpointExTag(const QString& CpName, bool RaiseEvent, const TDVTag& Tag);
    void AddHotspot(int ImageIndex, TImageList* ImageList, bool FromNewLine);
    void AddHotspotExTag(const QByteArray& Name, int ImageIndex, int HotImageIndex, TImageList* ImageList, int ParaNo,
        const TDVTag& Tag);
    void AddHotspotEx(const QByteArray& Name, int ImageIndex, int HotImageIndex, TImageList* ImageList, int ParaNo)
    {
        AddHotspotExTag(Name, ImageIndex, HotImageIndex, ImageList, ParaNo, 0);
    }
    void AddBullet(int ImageIndex, TImageList* ImageList, bool FromNewLine);
    void AddBulletEx(const QByteArray& Name, int ImageIndex, TImageList* ImageList, int ParaNo)
    {
        AddBulletExTag(Name, ImageIndex, ImageList, ParaNo, 0);
    }
    void AddBulletExTag(const QByteArray& Name, int ImageIndex, TImageList* ImageList, int ParaNo, const TDVTag& Tag);
    // A picture in paragraph style 1 on a new line.
    void AddPicture(std::unique_ptr<TDVGraphic> gr);
    void AddPictureEx(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign)
    {
        AddPictureExTag(Name, std::move(gr), ParaNo, VAlign, 0);
    }
    void AddPictureExTag(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign,
        const TDVTag& Tag);
    void AddHotPicture(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign)
    {
        AddHotPictureTag(Name, std::move(gr), ParaNo, VAlign, 0);
    }
    void AddHotPictureTag(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign,
        const TDVTag& Tag);
    // A control in paragraph style 1 (Center) or 0 on a new line.
    void AddControl(std::unique_ptr<QWidget> ctrl, bool Center);
    void AddControlEx(const QByteArray& Name, std::unique_ptr<QWidget> ctrl, int ParaNo, TDVVAlign VAlign)
    {
        AddControlExTag(Name, std::move(ctrl), ParaNo, VAlign, 0);
    }
    void AddControlExTag(const QByteArray& Name, std::unique_ptr<QWidget> ctrl, int ParaNo, TDVVAlign VAlign,
        const TDVTag& Tag);
    // Format with its placeholders ("%s", "%n:s", "%%") filled from Args, as one text item.
    void AddFmt(const QString& Format, const QStringList& Args, int StyleNo, int ParaNo);
    void DeleteItems(int FirstItemNo, int Count);
    // Deletes the paragraphs of FirstItemNo..LastItemNo and lays out what is left around them.
    void DeleteParas(int FirstItemNo, int LastItemNo);
    void DeleteSection(const QString& CpName);
    void AppendFrom(TCustomDocView& Source);

    // Loading and saving with the control's colour, background and layout.
    bool LoadDVF(const QString& FileName);
    bool LoadDVFFromStream(QIODevice& Stream);
    bool InsertDVFFromStream(QIODevice& Stream, int Index);
    bool AppendDVFFromStream(QIODevice& Stream, int ParaNo);
    bool SaveDVF(const QString& FileName, bool SelectionOnly);
    bool SaveDVFToStream(QIODevice& Stream, bool SelectionOnly);
    bool SaveRTFToStream(QIODevice& Stream, bool SelectionOnly);
    // With header and footer documents from the RTF import settings and dvrtfSaveHeaderFooter,
    // writes them too (the whole document then; a selection is saved without them).
    bool SaveRTF(const QString& FileName, bool SelectionOnly);
    // True only when the reader ends without error (no reader: false).
    bool LoadRTF(const QString& FileName);
    bool LoadRTFFromStream(QIODevice& Stream);
    bool SaveHTML(const QString& FileName, const QString& Title, const QString& ImagesPrefix, TDVSaveOptions Options);
    bool SaveHTMLEx(const QString& FileName, const QString& Title, const QString& ImagesPrefix,
        const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix, TDVSaveOptions Options);
    // The same into a stream; Path is the folder pictures are saved in.
    bool SaveHTMLToStream(
        QIODevice& Stream, const QString& Path, const QString& Title, const QString& ImagesPrefix, TDVSaveOptions Options);
    bool SaveHTMLToStreamEx(QIODevice& Stream, const QString& Path, const QString& Title, const QString& ImagesPrefix,
        const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix, TDVSaveOptions Options);
    // Saves a picture as the HTML export under way saves its own (the next number after
    // imgSavePrefix, in Path, over the current file colour; replacing files under dvsoOverrideImages)
    // and answers its location; an OnHTMLSaveImage handler uses it for pictures of its own.
    virtual QString SavePicture(TDVSaveFormat DocumentSaveFormat, const QString& Path, const TDVGraphic& gr);
    bool LoadText(const QString& FileName, int StyleNo, int ParaNo, bool AsSingleParagraph);
    bool LoadTextW(const QString& FileName, int StyleNo, int ParaNo, bool DefAsSingleParagraph);
    bool LoadTextFromStream(QIODevice& Stream, int StyleNo, int ParaNo, bool AsSingleParagraph);
    bool LoadTextFromStreamW(QIODevice& Stream, int StyleNo, int ParaNo, bool DefAsSingleParagraph);
    bool SaveText(const QString& FileName, int LineWidth);
    bool SaveTextW(const QString& FileName, int LineWidth);
    // The selection of the innermost chosen sub-document with SelectionOnly.
    bool SaveTextToStream(const QString& Path, QIODevice& Stream, int LineWidth, bool SelectionOnly, bool TextOnly);
    bool SaveTextToStreamW(const QString& Path, QIODevice& Stream, int LineWidth, bool SelectionOnly, bool TextOnly);
    // Margins, text widths and direction (the caller owns the result).
    std::unique_ptr<TDVLayoutInfo> CreateLayoutInfo() const;
    // Takes margins, text widths and direction over without formatting.
    virtual void ApplyLayoutInfo(const TDVLayoutInfo& Layout);
    // Takes a reading direction without formatting (the caller lays the document out).
    void SetBiDiModeUnformatted(TDVBiDiMode Value);
    // DVF, else RTF ("{\rtf"), else text (UTF-16 by IsTextUnicode); true only for DVF or RTF: after
    // loading text the answer is false.
    bool LoadFromStream(QIODevice& Stream, TDVYesNoAuto IsTextUnicode);
    // Whether the stream holds more than 5 bytes from its position on, the first of them "{\rtf"; the
    // position goes back to the start of the stream.
    static bool IsRTFStream(QIODevice& Stream);

    // Selection (the document does the work): item positions; the rectangle in screen coordinates;
    // the word (or non-text item) under a client point; an embedded control's item.
    void Deselect();
    void SelectAll();
    bool SelectionExists() const;
    void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize) const;
    void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
    QRect GetSelectionRect() const;
    void SelectWordAt(int X, int Y);
    bool SelectControl(const QWidget* AControl);
    // A point of the window in document coordinates.
    QPoint ClientToDocument(QPoint APoint) const;
    // The selection as character indices, as plain edit controls count text (linear_selection.cpp):
    // the lower and the upper index; Start -1 removes the selection and 0 to -1 selects everything;
    // the text of indices Min .. Max - 1 (Max -1: to the end). Setting repaints the viewer.
    void GetSel(int& Lower, int& Upper) const;
    void SetSel(int Start, int End);
    QString GetTextRange(int Min, int Max) const;
    // Search (doc_view_search.cpp): finds s from the selection (or from an end with dvsroFromStart),
    // selects it and scrolls it into view; false when there is no further match. SearchTextA takes
    // 8-bit text in the document's code page.
    bool SearchText(const QString& s, TDVSearchOptions SrchOptions) { return SearchTextW(s, SrchOptions); }
    bool SearchTextW(const QString& s, TDVSearchOptions SrchOptions);
    bool SearchTextA(const QByteArray& s, TDVSearchOptions SrchOptions);

    // Standard edit actions: copy runs CopyDef, select-all selects everything and repaints; false
    // for an action the control does not serve.
    virtual bool ExecuteAction(TDVStandardAction Action);
    virtual bool IsActionEnabled(TDVStandardAction Action) const;
    // Copying the selection to the clipboard (the document does the work, in the effective colour):
    // every form; the forms the dvoAutoCopy options name (false when none is named and no copy
    // handler is set); or one form. Text is one entry on the clipboard, so it has one command.
    void Copy();
    virtual bool CopyDef();
    void CopyDVF();
    void CopyRTF();
    // Text goes to the clipboard as one entry: CopyText and CopyTextW put the selection's text,
    // CopyTextA the text as the document's 8-bit code page gives it (characters it lacks become "?").
    void CopyText();
    void CopyTextA();
    void CopyTextW();
    void CopyImage();
    // The selection as text, as the raw bytes of its items' text forms, and its picture (none).
    QString GetSelText() { return GetSelTextW(); }
    QString GetSelTextW();
    QByteArray GetSelTextA();
    const TDVGraphic* GetSelectedImage();

    // The word under a client point, in the document that holds it (ItemNo -1 and an empty word when
    // there is no item): raw, as text (through the item's code page), as 8-bit text in the
    // item's code page, and as UTF-16 text.
    void GetWordAtR(int X, int Y, TCustomDVFormattedData*& ADVData, int& AItemNo, TDVRawByteString& AWord);
    void GetWordAt(int X, int Y, TCustomDVFormattedData*& ADVData, int& AItemNo, QString& AWord);
    QByteArray GetWordAtA(int X, int Y);
    QString GetWordAtW(int X, int Y);
    QString GetWordAt(int X, int Y) { return GetWordAtW(X, Y); }

    // Item information of the root document (doc_view_items.cpp).
    TCustomDVItemInfo* GetItem(int ItemNo) const;
    int GetItemNo(const TCustomDVItemInfo* Item) const;
    int GetItemStyle(int ItemNo) const;
    TDVTag GetItemTag(int ItemNo) const;
    void SetItemTag(int ItemNo, const TDVTag& ATag);
    int GetItemPara(int ItemNo) const;
    bool IsParaStart(int ItemNo) const;
    bool IsFromNewLine(int ItemNo) const;
    int GetOffsBeforeItem(int ItemNo) const;
    int GetOffsAfterItem(int ItemNo) const;
    QString GetItemText(int ItemNo) const { return GetItemTextW(ItemNo); }
    QString GetItemTextW(int ItemNo) const;
    QByteArray GetItemTextA(int ItemNo) const;
    TDVRawByteString GetItemTextR(int ItemNo) const;
    void SetItemText(int ItemNo, const QString& s) { SetItemTextW(ItemNo, s); }
    void SetItemTextW(int ItemNo, const QString& s);
    void SetItemTextA(int ItemNo, const QByteArray& s);
    void SetItemTextR(int ItemNo, const TDVRawByteString& s);
    void GetBreakInfo(int ItemNo, unsigned char& AWidth, TDVBreakStyle& AStyle, TColor& AColor, TDVTag& ATag) const;
    void SetBreakInfo(int ItemNo, unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor, const TDVTag& ATag);
    void GetBulletInfo(int ItemNo, QByteArray& AName, int& AImageIndex, TImageList*& AImageList, TDVTag& ATag) const;
    void SetBulletInfo(int ItemNo, const QByteArray& AName, int AImageIndex, TImageList* AImageList, const TDVTag& ATag);
    void GetHotspotInfo(int ItemNo, QByteArray& AName, int& AImageIndex, int& AHotImageIndex, TImageList*& AImageList,
        TDVTag& ATag) const;
    void SetHotspotInfo(int ItemNo, const QByteArray& AName, int AImageIndex, int AHotImageIndex,
        TImageList* AImageList, const TDVTag& ATag);
    void GetPictureInfo(int ItemNo, QByteArray& AName, TDVGraphic*& Agr, TDVVAlign& AVAlign, TDVTag& ATag) const;
    bool SetPictureInfo(int ItemNo, const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign,
        const TDVTag& ATag);
    void GetControlInfo(int ItemNo, QByteArray& AName, QWidget*& Actrl, TDVVAlign& AVAlign, TDVTag& ATag) const;
    bool SetControlInfo(int ItemNo, const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag);
    void GetTextInfo(int ItemNo, QString& AText, TDVTag& ATag) const;
    bool GetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int& Value) const;
    bool SetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int Value);
    bool GetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, QString& Value) const;
    bool SetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value);
    int FindControlItemNo(const QWidget* actrl) const;
    // Where an item's first draw item stands, in document and in client coordinates.
    bool GetItemCoords(int ItemNo, int& Left, int& Top) const;
    bool GetItemClientCoords(int ItemNo, int& Left, int& Top) const;
    // The item at a client point, in the document that holds it; true when there is one.
    bool GetItemAt(int X, int Y, TCustomDVFormattedData*& DVData, int& ItemNo, int& OffsetInItem, bool Strict) const;
    // The item that has the keyboard focus (Tab navigation) and its document; ItemNo -1 when none.
    void GetFocusedItem(TCustomDVFormattedData*& ADVData, int& AItemNo) const;
    int GetLineNo(int ItemNo, int ItemOffs) const;
    void SetAddParagraphMode(bool AllowNewPara);

    // Checkpoints and hyperlinks of the root document.
    TCheckpointData GetFirstCheckpoint() const;
    TCheckpointData GetNextCheckpoint(TCheckpointData CheckpointData) const;
    TCheckpointData GetLastCheckpoint() const;
    TCheckpointData GetPrevCheckpoint(TCheckpointData CheckpointData) const;
    TCheckpointData GetItemCheckpoint(int ItemNo) const;
    TCheckpointData FindCheckpointByName(const QString& Name) const;
    TCheckpointData FindCheckpointByTag(const TDVTag& Tag) const;
    TCheckpointData GetCheckpointByNo(int No) const;
    void GetCheckpointInfo(TCheckpointData CheckpointData, TDVTag& Tag, QString& Name, bool& RaiseEvent) const;
    int GetCheckpointNo(TCheckpointData CheckpointData) const;
    int GetCheckpointItemNo(TCheckpointData CheckpointData) const;
    void GetCheckpointXY(TCheckpointData CheckpointData, int& X, int& Y) const;
    int GetCheckpointYEx(TCheckpointData CheckpointData) const;
    // The position of checkpoint number No (a number without a checkpoint raises, as GetCheckpointByNo does).
    int GetCheckpointY(int No) const;
    void SetCheckpointInfo(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent);
    bool RemoveCheckpoint(int ItemNo);
    int GetJumpPointY(int id) const;
    int GetJumpPointItemNo(int id) const;
    void GetJumpPointLocation(int id, TCustomDVFormattedData*& DVData, int& ItemNo) const;

    // Lists and styles of the root document.
    int SetListMarkerInfo(int AItemNo, int AListNo, int AListLevel, int AStartFrom, int AParaNo, bool AUseStartFrom);
    int GetListMarkerInfo(int AItemNo, int& AListNo, int& AListLevel, int& AStartFrom, bool& AUseStartFrom) const;
    void RemoveListMarker(int ItemNo);
    void RefreshListMarkers();
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data);
    void DeleteMarkedStyles(TDVDeleteUnusedStylesData& Data);
    void DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles);

    // Page breaks a print layout computed, shown in the view; removing them repaints when there were any.
    void AssignSoftPageBreaks(IDVPrintLayout& DVPrint);
    void ClearSoftPageBreaks();

    // Animation: StartAnimation marks the control as playing and runs the animation timer while the
    // document has animators; StopAnimation clears the mark and stops the timer; ResetAnimation
    // puts every animator back to its first frame. AnimationMode dvaniDisabled frees the animators,
    // dvaniOnFormat starts playing on each Format.
    void StartAnimation();
    void StopAnimation();
    void ResetAnimation();
    bool PlayingAnimation() const;
    // One tick of the animation timer: the animators whose time ran out show their next frame, and
    // the timer is re-armed only when the smallest interval left changed.
    void AnimationTimerTick();

    // Live spelling (doc_view_spelling.cpp), on the root control. StartLiveSpelling needs a root
    // control with OnSpellingCheck and a style sheet: it clears every mark and starts the worker
    // from the document's start. ClearLiveSpellingResults ends the worker and removes every mark.
    // LiveSpellingValidateWord unmarks AWord everywhere. The rest tell the worker about changes of
    // item ItemNo of DVData (the document of an item or one inside an item).
    void StartLiveSpelling();
    void ClearLiveSpellingResults();
    void LiveSpellingValidateWord(const QString& AWord);
    void LaterSetBackLiveSpellingTo(TCustomDVData* DVData, int ItemNo, int Offs, bool ClearPainters) override;
    void RemoveDVDataFromLiveSpelling(TCustomDVData* DVData);
    void AdjustLiveSpellingOnKeyPress(TCustomDVData* DVData, int ItemNo, int Index, QChar ch) override;
    void AdjustLiveSpellingOnDelete(TCustomDVData* DVData, int ItemNo, int Index, int Count) override;
    void LiveSpellingCheckCurrentItem(TCustomDVData* DVData, int ItemNo) override;
    void PauseLiveSpellingForChange(TCustomDVData* DVData, int ItemNo) override;
    // Lets a paused worker go on, from where it was told to, once typing pauses.
    void ContinueLiveSpelling();
    // Stops a working worker for an editor's change: the change lets it go on when it is done
    // (ContinueLiveSpelling), or the event loop does when the change was refused or abandoned.
    void PauseLiveSpellingUntilIdle();
    // The worker (none before StartLiveSpelling and after ClearLiveSpellingResults).
    TDVWordEnumThread* WordEnumThread() const { return FWordEnumThread.get(); }
    // The clock of the typing pause (a fake one in tests); not owned.
    void SetSpellingClock(TClock* Clock);
    // Pauses a working worker for the lifetime of the object, while a viewer entry changes items,
    // and lets it go on afterwards; one paused already (by an editor's change) stays paused.
    class TLiveSpellingPause
    {
    public:
        explicit TLiveSpellingPause(TCustomDocView& View);
        ~TLiveSpellingPause();
        TLiveSpellingPause(const TLiveSpellingPause&) = delete;
        TLiveSpellingPause& operator=(const TLiveSpellingPause&) = delete;

    private:
        TCustomDocView& FView;
        TDVWordEnumThread* FPaused = nullptr;
    };

    // The smart popup button (doc_view_smart_popup.cpp). Its settings are made on first use.
    // Showing it puts one button into the viewer, bound by UpdateSmartPopupButton; hiding it (or
    // Clear) frees the button. BindSmartPopupButton binds it to item ItemNo of DVData and places
    // it; SetSmartPopupCoords places it at its item, or frees it when the item shows nowhere.
    TDVSmartPopupProperties* SmartPopupProperties();
    bool SmartPopupVisible() const;
    void SetSmartPopupVisible(bool Value);
    TDVSmartPopupButton* SmartPopupButton() const;
    void BindSmartPopupButton(TCustomDVData* DVData, int ItemNo);
    void SetSmartPopupCoords();
    // The items of DVData moved: the button follows its item there.
    void AdjustSmartPopupCoords(TCustomDVData* DVData);

    // Auto-scroll while a button is held outside the view.
    void ActivateScrollTimer(bool Slow);
    void DeactivateScrollTimer();
    bool ScrollTimerActive() const;
    int VScrollDelta() const;
    int HScrollDelta() const;
    // The directions the timer scrolls in while something is dragged over the view.
    void SetScrollDeltas(int VDelta, int HDelta);
    // One tick of the auto-scroll timer.
    void ScrollTimerTick();
    // A mouse move at the pointer's place with the buttons and keys held now.
    void GenerateMouseMove();
    // Posts the start of dragging the selection out, so it runs after the current mouse handling.
    void BeginOleDrag();
    // The drag object a drag out of the viewer runs with (the toolkit frees it once the drag ends);
    // a descendant may make one of its own kind.
    virtual std::unique_ptr<QDrag> GetDVDropSourceClass();
    // Raise OnDragDrop and OnEndDrag.
    virtual void DragDrop(QObject* Source, int X, int Y);
    virtual void DoEndDrag(QObject* Target, int X, int Y);

    // Copies the event handlers from another viewer (an editor copies its own ones too).
    virtual void AssignEvents(const TCustomDocView& Source);

    // Events.
    std::function<void(int id)> OnJump;
    std::function<void(int id)> OnDVMouseMove;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int ItemNo, int X, int Y)> OnDVMouseDown;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int ItemNo, int X, int Y)> OnDVMouseUp;
    // The word under the mouse as raw item text, with its text style.
    std::function<void(const TDVRawByteString& ClickedWord, int StyleNo, int X, int Y)> OnDVRightClick;
    std::function<void(const TDVRawByteString& ClickedWord, int StyleNo)> OnDVDblClick;
    std::function<void()> OnSelect;
    std::function<void(TCheckpointData)> OnCheckpointVisible;
    // A copy starts; the handler may add to the data being built.
    std::function<void(QMimeData* Data)> OnCopy;
    std::function<void(TDVItemAction, TCustomDVItemInfo*, TDVRawByteString& Text, TCustomDVData*)> OnItemAction;
    std::function<void(TCustomDVData*, TDVControlAction, int ItemNo, QWidget*)> OnControlAction;
    std::function<std::unique_ptr<TDVGraphic>(const QString& Name, const TDVTag& Tag)> OnDVFPictureNeeded;
    std::function<std::unique_ptr<QWidget>(const QString& Name, const TDVTag& Tag)> OnDVFControlNeeded;
    std::function<TImageList*(int ImageListTag)> OnDVFImageListNeeded;
    std::function<QString(const QString& Path, QWidget* SaveMe, TDVSaveFormat)> OnSaveComponentToFile;
    std::function<void(const QString& Path, TCustomDVData*, int ItemNo, TDVSaveFormat, bool Unicode,
        TDVRawByteString& OutStr, bool& DoDefault)>
        OnSaveItemToFile;
    std::function<QString(int id)> OnURLNeeded;
    // A hyperlink read by an import: the handler may change the style number (a picture already
    // turned into a hot picture), the tag and the item text.
    std::function<void(const QString& Target, const QString& Extras, TDVLoadFormat, int& StyleNo, TDVTag& ItemTag,
        TDVRawByteString& ItemName)>
        OnReadHyperlink;
    // A picture an import names by location (Width x Height, 0: its own size); the handler may set
    // CurPictureInvalid.
    std::function<std::unique_ptr<TDVGraphic>(const QString& Location, int Width, int Height)> OnImportPicture;
    std::function<void(int id, TCustomDVData*, int ItemNo, TDVSaveFormat, QString& Target, QString& Extras)>
        OnWriteHyperlink;
    std::function<void(TCustomDVData*, int ItemNo, const QString& Path, TColor, QString& Location, bool& DoDefault)>
        OnHTMLSaveImage;
    std::function<void(const TDVGraphic&, TDVSaveFormat, const QString& Path, const QString& ImagePrefix,
        int& ImageSaveNo, QString& Location, bool& DoDefault)>
        OnSaveImage2;
    std::function<QByteArray(TDVRTFSaveArea, const void* Obj, int Index1, int Index2, bool InStyleSheet)> OnSaveRTFExtra;
    std::function<QString(TDVHTMLSaveArea, bool CSSVersion)> OnSaveHTMLExtra;
    std::function<QString(TCustomDVData*, int ItemNo, bool ParaStart, bool CSSVersion)> OnSaveParaToHTML;
    std::function<void(TCanvas&, bool Prepaint)> OnPaint;
    std::function<QString(TCustomDVData*, int ItemNo, const QString& HintText)> OnItemHint;
    std::function<void(TDVLongOperation, TDVProgressStage, int PercentDone)> OnProgress;
    std::function<void(TCanvas*& Canvas)> OnGetFormatCanvas;
    std::function<void()> OnBiDiModeChange;
    std::function<void(TCustomDVInfo&)> OnAddStyle;
    // A right click (MousePos in client coordinates of the root control) or the menu key (MousePos
    // (-1, -1)) asks for the context menu; a handler that sets Handled keeps it from popping up.
    std::function<void(QPoint MousePos, bool& Handled)> OnContextPopup;
    // What another part of the program dragged was dropped on the viewer (Source: what was dragged),
    // and a drag the viewer started ended (Target: where it was dropped, none when cancelled); client
    // coordinates. A table cell editor passes both on to the root viewer after its own handling.
    std::function<void(QObject* Source, int X, int Y)> OnDragDrop;
    std::function<void(QObject* Target, int X, int Y)> OnEndDrag;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    // Asked in the live spelling worker's thread, so it must be thread-safe: whether AWord,
    // written in text style StyleNo, is misspelled.
    std::function<void(const QString& AWord, int StyleNo, bool& Misspelled)> OnSpellingCheck;
    // The smart popup button was clicked (before its menu opens).
    std::function<void(TDVSmartPopupButton* Button)> OnSmartPopupClick;

protected:
    // Where the menu opened from the keyboard pops up, in client coordinates (the editor moves it
    // below the misspelled word at the caret).
    virtual void AdjustPopupMenuPos(QPoint& Point) { }
    // Binds and places the smart popup button (the editor binds it to the caret's item).
    virtual void UpdateSmartPopupButton() { }
    // The document class the constructor makes.
    virtual std::unique_ptr<TDocViewDVData> GetDVDataClass();
    virtual void WriteStyle(TDVStyle* Value);
    void WriteBiDiMode(TDVBiDiMode Value) override;
    void WriteVSmallStep(int Value) override;
    void AfterVScroll() override;
    void AfterHScroll() override;
    void ResetScrollPositions() override;
    void AdjustToClientSize() override;
    // The document is formatted again for the new client width.
    void ClientSizeChanged() override { AdjustToClientSize(); }
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // The mouse in client coordinates; the document does the work.
    virtual void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DblClick();
    virtual void Click();
    // Drags the selection out (the posted start of a drag runs this).
    virtual void StartDragging();
    // Raises OnContextPopup.
    virtual void DoContextPopup(QPoint MousePos, bool& Handled);
    bool IsDraggingFromHere() override;
    // Finishes creation once the object is complete (the document is made here).
    void CreateDocument();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Whether the document paints otherwise with the focus than without: the selection's colours,
    // or the field at the caret highlighted.
    bool ShowsFocus() const;
    // This view and the views it lies in (a cell editor's hosts) are painted again where the focus
    // shows, when their focus changed since they were last painted for it.
    void RepaintWhereFocusShows();

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    std::unique_ptr<TDVBackground> FBackground;
    std::unique_ptr<TDVDocParameters> FDocParameters;
    std::unique_ptr<TDVRTFReadProperties> FRTFReadProperties;
    std::unique_ptr<TCanvas> FCanvas;
    std::shared_ptr<TTextBackend> FTextBackend;
    TDVStyle* FStyle = nullptr;
    TColor FColor = clNone;
    TDVAnimationMode FAnimationMode = dvaniManualStart;
    std::unique_ptr<TDVSmartPopupProperties> FSmartPopupProperties;
    QPointer<TDVSmartPopupButton> FSmartPopupButton;
    std::unique_ptr<TSystemClock> FOwnSpellingClock;
    TClock* FSpellingClock = nullptr;
    std::unique_ptr<TDocViewDVData> FDVData;
    // Ended before the document goes: it reads the items.
    std::unique_ptr<TDVWordEnumThread> FWordEnumThread;
    // A stopped worker goes on once the event loop runs again (one queued call at a time); the
    // viewer entries under way (TLiveSpellingPause) hold that back until the outermost ends.
    bool FLiveSpellingResumePosted = false;
    bool FLiveSpellingResumeHeld = false;
    int FLiveSpellingPauses = 0;
    // The worker was stopped by a change of the items outside an editor's change and a viewer's
    // entry: such changes send it back themselves.
    bool FLiveSpellingWritePause = false;

    void PostLiveSpellingResume();
    void ResumeLiveSpellingWhenIdle();
    // The right click's menu: OnContextPopup of the root viewer, then the first menu found.
    void PopupAt(QPoint ClientPoint);
    // Remembers the prefix and the options of an HTML export that starts, numbering its pictures from 1.
    void StartHTMLExport(const QString& ImagesPrefix, TDVSaveOptions Options);
};

// The viewer as applications use it.
class TDocView : public TCustomDocView
{
public:
    explicit TDocView(QWidget* parent = nullptr);
};
