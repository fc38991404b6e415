// The document container: its item list with raw texts, checkpoints, the chain of parent and root documents, the hooks asked of the owner, adding content and item properties.
#pragma once

#include "richtext/model/document/document_types.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/styles/style_types.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QIODevice;
class QWidget;
class TCustomDVNoteItemInfo;
class TDVBackground;
class TDVColorList;
class TDVDocParameters;
class TDVFootnoteItemInfo;
class TDVIntegerList;
class TDVRTFFontTable;
class TDVMarkerList;
class TDVMultiDrawItemPart;
class TDVRTFReadProperties;
class TDVSeqList;
enum TDVRTFErrorCode : int;
class TImageList;
// Used by the DVF storage operations.
class TCustomDVInfo;
class TDVBackground;
class TDVLayoutInfo;

// The part of a document that a save covers: the first and last item with the caret offsets inside
// them (1 before the first character of a text item, its length + 1 after it; 0 before and 1 after
// a non-text item); the printed pieces of a first and last item split across pages (page saves
// only); an item that saves its own inner selection (a table with selected cells).
struct TDVFSaveLimits
{
    int StartItemNo = -1;
    int StartOffs = 0;
    int EndItemNo = -1;
    int EndOffs = 0;
    TDVMultiDrawItemPart* StartPart = nullptr;
    TDVMultiDrawItemPart* EndPart = nullptr;
    TCustomDVItemInfo* SelectedItem = nullptr;
};

class TCustomDVData
{
public:
    TCustomDVData();
    virtual ~TCustomDVData();
    TCustomDVData(const TCustomDVData&) = delete;
    TCustomDVData& operator=(const TCustomDVData&) = delete;

    // Added to an item's JumpID to form its hyperlink number.
    int FFirstJumpNo = 0;
    // The checkpoint chain, and the checkpoint that waits for the next appended item.
    TDVCPInfo* FirstCP = nullptr;
    TDVCPInfo* LastCP = nullptr;
    std::unique_ptr<TDVCPInfo> NotAddedCP;
    TDVStates State;
    int FFirstParaListNo = -1;
    int FFirstParaLevel = -1;
    // Checkpoints, the pending one included.
    int CPCount = 0;

    // Settings, answered by the root (GetWordWrap and GetMaxLength by the absolute root).
    virtual bool GetWordWrap() const;
    virtual TDVOptions GetOptions() const;
    virtual void SetOptions(TDVOptions Value);
    virtual TDVFOptions GetDVFOptions() const;
    virtual void SetDVFOptions(TDVFOptions Value);
    virtual TDVRTFOptions GetRTFOptions() const;
    virtual void SetRTFOptions(TDVRTFOptions Value);
    virtual TDVFWarnings GetDVFWarnings() const;
    virtual void SetDVFWarnings(TDVFWarnings Value);
    // Why the last DVF read failed, in words (empty after one that read).
    virtual QString GetDVFError() const;
    virtual void SetDVFError(const QString& Value);
    virtual TDVFReaderStyleMode GetDVFTextStylesReadMode() const;
    virtual TDVFReaderStyleMode GetDVFParaStylesReadMode() const;
    virtual TDVFlags GetFlags() const = 0;
    virtual void SetFlags(TDVFlags Value) = 0;
    virtual int GetMaxLength() const;
    virtual TDVStyle* GetDVStyle() const;
    virtual const void* GetDVPalette() const;
    virtual const void* GetDVLogPalette() const;
    virtual TDVPaletteAction GetDoInPaletteMode() const;
    virtual TDVBiDiMode GetBiDiMode() const;
    virtual TColor GetColor() const { return clNone; }
    virtual QString GetDelimiters() const;
    virtual TDVDocParameters* GetDocParameters(bool AllowCreate);
    virtual QStringList* GetDocProperties() { return nullptr; }
    virtual QWidget* GetParentControl() const;
    bool TagsArePChars() const { return GetOptions().Contains(dvoTagsArePChars); }

    // The chain of documents: the base answers none, itself, none and itself.
    virtual TCustomDVData* GetDVData() { return this; }
    virtual TCustomDVData* GetSourceDVData() { return this; }
    virtual TCustomDVData* GetParentData() { return nullptr; }
    virtual TCustomDVData* GetRootData() { return this; }
    virtual TCustomDVData* GetAbsoluteParentData() { return nullptr; }
    virtual TCustomDVData* GetAbsoluteRootData() { return this; }
    // The item owning this document (-1 for a main document).
    virtual int GetParentInfo(std::unique_ptr<TDVStoreSubDVData>& Location) { return -1; }
    virtual TCustomDVData* GetChosenDVData() { return nullptr; }
    virtual TCustomDVItemInfo* GetChosenItem() { return nullptr; }
    virtual TCustomDVData* Edit() { return this; }

    // Hooks asked of the owner; the base forwards to the root or absolute root, or answers empty.
    virtual bool ItemsAreShared() const { return false; }
    virtual bool CanLoadLayout() const { return false; }
    virtual bool PageBreaksAllowed() const { return true; }
    virtual QString GetURL(int id) { return {}; }
    virtual bool SaveItemToFile(const QString& Path, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat,
        bool Unicode, TDVRawByteString& Text);
    virtual void ItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, TDVRawByteString& Text, TCustomDVData* DVData) { }
    // The items change from ItemNo on: entries come or go, an item's object, text or options are
    // replaced (the item list tells it). A viewer stops what reads the items on another thread.
    virtual void BeforeItemsChange(int ItemNo) { }
    // How many times the items of this document and of the documents inside it changed, counted at
    // the outermost document (an editor that finds the count as it left it knows nothing changed).
    std::uint64_t ContentChanges() const { return FContentChanges; }
    void CountContentChange() { ++FContentChanges; }
    virtual QString SaveComponentToFile(const QString& Path, QWidget* SaveMe, TDVSaveFormat SaveFormat);
    virtual void ControlAction(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, TCustomDVItemInfo* Item);
    virtual void ControlAction2(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, QWidget* Control) { }
    virtual bool IsAssignedOnProgress();
    virtual void DoProgress(TDVLongOperation Operation, TDVProgressStage Stage, int PercentDone);
    virtual QString GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint);
    virtual void SetControlHint(const QString& Hint);
    virtual std::unique_ptr<TDVGraphic> DVFPictureNeeded(const QString& ItemName, const TDVTag& ItemTag);
    virtual std::unique_ptr<QWidget> DVFControlNeeded(const QString& ItemName, const TDVTag& ItemTag);
    virtual TImageList* DVFImageListNeeded(int ImageListTag);
    // The target and extra attributes an export writes for hyperlink id; empty by default. Asked of
    // the absolute root.
    virtual void WriteHyperlink(int id, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, QString& Target,
        QString& Extras);
    // The hyperlink an import reads (Target with the rest of its instruction in Extras): the owner
    // may change the item's style number, tag and text (raw). Asked of the absolute root; the base
    // changes nothing.
    virtual void ReadHyperlink(const QString& Target, const QString& Extras, TDVLoadFormat DocFormat, int& StyleNo,
        TDVTag& ItemTag, TDVRawByteString& ItemName);
    // The picture at a location an import names, at Width x Height (0: its own size); Invalid
    // marks a stand-in. Asked of the absolute root; none by default.
    virtual std::unique_ptr<TDVGraphic> ImportPicture(const QString& Location, int Width, int Height, bool& Invalid);
    virtual void HTMLSaveImage(TCustomDVData* DVData, int ItemNo, const QString& Path, TColor BackgroundColor,
        QString& Location, bool& DoDefault);
    virtual void SaveImage2(const TDVGraphic& Graphic, TDVSaveFormat SaveFormat, const QString& Path,
        const QString& ImagePrefix, int& ImageSaveNo, QString& Location, bool& DoDefault);
    virtual QString GetNoteText();
    // The formatter plugs in here: whether the document is laid out, hyperlink jumps, and the
    // draw item class of the printing layout.
    virtual bool IsFormattedData() const { return false; }
    virtual void DoJump(int JumpNo) { }
    virtual bool AllowAnimation() const { return false; }
    virtual std::unique_ptr<TDVDrawLineInfo> CreateStandardDrawLineInfo();
    // Footnotes numbered per printed page: the printing layer makes their draw items, and its printed
    // document of a footnote answers that footnote and its number on the page. The base makes none
    // (the paragraph's draw item is used) and answers none.
    virtual std::unique_ptr<TDVDrawLineInfo> CreateFootnoteDrawItem(
        TDVFootnoteItemInfo& Footnote, const TDVScreenAndDevice& sad);
    virtual TDVFootnoteItemInfo* GetPrintedFootnote(int& IndexOnPage) { return nullptr; }
    // Replaces the document of Note, item ItemNo of this document (-1: not known), by the DVF of
    // Stream (none: the note's document is emptied); Editing makes it an editing operation of its
    // own. The editor keeps the former document in an undo record and reports the change; the base
    // replaces it without undo. False when the owner refused the change: nothing was replaced.
    virtual bool ReplaceNoteDocument(TCustomDVNoteItemInfo& Note, int ItemNo, QIODevice* Stream, bool Editing);
    // Printing: fills bmp with what lies behind it when it is placed at (Left, Top) of the printed
    // area, in screen pixels, with the item background of the given layer; the printed documents
    // draw their own background here, the base draws nothing.
    virtual void DrawBackToBitmap(int Left, int Top, QImage& bmp, const TDVScreenAndDevice& sad,
        int ItemBackgroundLayer, bool RelativeToItem) { }
    // The mouse cursor an item asks for while the mouse is over it.
    virtual void SetCursor(int Cursor) { }
    // Lets the editor convert an item's associated text style (StyleNo) like the current text style.
    virtual void DoCurrentTextStyleConversion(
        int& StyleNo, int ParaStyleNo, int ItemNo, int UserData, bool ToWholeParagraphs) { }
    // Lists of markers and sequence fields, kept in document order by the absolute root (a document
    // inside an item may keep its own); the base forwards to the absolute root, or answers none.
    virtual TDVMarkerList* GetMarkers(bool AllowCreate);
    virtual TDVSeqList* GetSeqList(bool AllowCreate);
    virtual void DestroyMarkers();
    virtual void DestroySeqList();
    // The marker list whose counters continue into this document (none here).
    virtual TDVMarkerList* GetPrevMarkers() { return nullptr; }
    void AddMarkerInList(int ItemNo);
    void DeleteMarkerFromList(TCustomDVItemInfo* Item, bool Clearing);
    void AddSeqInList(int ItemNo);
    void DeleteSeqFromList(TCustomDVItemInfo* Item, bool Clearing);
    // How many entries of the marker list (of the sequence list) come before item ItemNo in document
    // order: the position a marker (a field) put at ItemNo takes. 0 without a list.
    int MarkerListPlace(int ItemNo);
    int SeqListPlace(int ItemNo);
    // Makes the paragraph of AItemNo a list paragraph; the marker's index, or -1.
    int SetListMarkerInfo(int AItemNo, int AListNo, int AListLevel, int AStartFrom, int AParaNo, bool AUseStartFrom);
    // The marker of the paragraph of AItemNo: its index and values, or -1.
    int GetListMarkerInfo(int AItemNo, int& AListNo, int& AListLevel, int& AStartFrom, bool& AUseStartFrom);
    void RemoveListMarker(int ItemNo);
    // Makes the markers' texts anew from their list styles (after the style sheet changed).
    void RefreshListMarkers();
    void RecalcMarker(int AItemNo, bool AllowCreateList);
    // The highest marker-list position after Index whose marker's list is in ListNos; -1 when none.
    int FindLastMarkerIndex(int Index, const TDVIntegerList& ListNos);
    // The highest sequence-list position after Index whose sequence is named in SeqNames (without
    // regard to case); -1 when none.
    int FindLastSeqIndex(int Index, const QStringList& SeqNames);
    // The nearest item at or before ItemNo, in document order across nesting levels, for which
    // IsOfClass answers true: backwards through this document, searching the documents inside
    // items from their last item, then up through the item that owns this document. None when
    // there is none.
    TCustomDVItemInfo* FindPrevItemOfClass(int ItemNo, const std::function<bool(TCustomDVItemInfo&)>& IsOfClass);
    template <typename T> T* FindPrevItemOfClass(int ItemNo)
    {
        return static_cast<T*>(
            FindPrevItemOfClass(ItemNo, [](TCustomDVItemInfo& Item) { return dynamic_cast<T*>(&Item) != nullptr; }));
    }

    // The part a save covers; the base answers the whole document (the viewer answers its
    // selection or page).
    virtual TDVFSaveLimits DVFGetLimits(TDVFSaveScope SaveScope);
    // dvfss_Selection for a selection; dvfss_FullInPage while the absolute root saves a page;
    // else dvfss_Full.
    TDVFSaveScope GetDVFSaveScope(bool SelectionOnly);
    // Sounds the style sheet's beep when its UseSound is on.
    void Beep();

    // Items.
    TDVItemList& Items() { return *FItems; }
    const TDVItemList& Items() const { return *FItems; }
    int ItemCount() const { return FItems->Count(); }
    TCustomDVItemInfo* GetItem(int ItemNo) const { return FItems->GetObject(ItemNo); }
    int GetItemNo(const TCustomDVItemInfo* Item) const { return FItems->IndexOfObject(Item); }
    void AdjustInItemsRange(int& ItemNo) const;
    void SetAddParagraphMode(bool AllowNewPara) { FAllowNewPara = AllowNewPara; }

    virtual void Clear();
    virtual void DeleteItems(int FirstItemNo, int Count);
    void DeleteSection(const QString& CpName);
    // Frees the item object after the notifications; the entry stays for the caller to remove.
    void FreeItem(int ItemNo, bool Clearing);

    // Item text.
    const TDVRawByteString& GetItemTextR(int ItemNo) const { return FItems->Get(ItemNo); }
    void SetItemTextR(int ItemNo, const TDVRawByteString& s);
    QString GetItemTextW(int ItemNo) const;
    QString GetItemText(int ItemNo) const { return GetItemTextW(ItemNo); }
    QByteArray GetItemTextA(int ItemNo) const;
    void SetItemTextW(int ItemNo, const QString& s);
    void SetItemText(int ItemNo, const QString& s) { SetItemTextW(ItemNo, s); }
    void SetItemTextA(int ItemNo, const QByteArray& s);
    TDVRawByteString GetTextInItemFormatW(int ItemNo, const QString& s) const;
    TDVRawByteString GetTextInItemFormatA(int ItemNo, const QByteArray& s) const;
    int ItemLength(int ItemNo) const;
    int GetOffsBeforeItem(int ItemNo) const;
    int GetOffsAfterItem(int ItemNo) const;
    int GetItemStyle(int ItemNo) const;
    int GetActualStyle(const TCustomDVItemInfo& Item) const;
    int GetActualStyle2(int StyleNo, int ParaNo) const;

    // Picture files beside exported documents.
    virtual QString GetNextFileName(
        const QString& ImagesPrefix, const QString& Path, const QString& Ext, int& imgSaveNo, bool OverrideFiles);
    QString SavePicture(TDVSaveFormat DocumentSaveFormat, const QString& imgSavePrefix, const QString& Path,
        int& imgSaveNo, bool OverrideFiles, TColor CurrentFileColor, const TDVGraphic& gr);
    virtual QString DoSavePicture(TDVSaveFormat DocumentSaveFormat, const QString& imgSavePrefix, const QString& Path,
        int& imgSaveNo, bool OverrideFiles, TColor CurrentFileColor, const TDVGraphic& gr);

    // Adding content (document_add.cpp).
    void AddItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item);
    // The same, but a list marker that ends its paragraph is left so (AddItemR follows it with an
    // empty text item): the item goes in as a reader placed it.
    void AddReadItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item);
    // Registers a sequence field, footnote or endnote in the sequence list as well.
    void AddItem(const QString& Text, std::unique_ptr<TCustomDVItemInfo> Item);
    void AddItemAsIsR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item);
    void AddNLRTag(const TDVRawByteString& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddNLR(const TDVRawByteString& s, int StyleNo, int ParaNo) { AddNLRTag(s, StyleNo, ParaNo, 0); }
    void AddNLATag(const QByteArray& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddNLWTagRaw(const TDVRawByteString& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddNLWTag(const QString& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddNLTag(const QString& s, int StyleNo, int ParaNo, const TDVTag& Tag) { AddNLWTag(s, StyleNo, ParaNo, Tag); }
    void AddNL(const QString& s, int StyleNo, int ParaNo) { AddNLWTag(s, StyleNo, ParaNo, 0); }
    // Format with its placeholders ("%s", "%n:s", "%%") filled from Args, as one text item.
    void AddFmt(const QString& Format, const QStringList& Args, int StyleNo, int ParaNo);
    void AddTab(int TextStyleNo, int ParaNo);
    void AddBreakExTag(unsigned char Width, TDVBreakStyle Style, TColor Color, const TDVTag& Tag);
    void AddBreakEx(unsigned char Width, TDVBreakStyle Style, TColor Color) { AddBreakExTag(Width, Style, Color, 0); }
    void AddBreakTag(const TDVTag& Tag);
    void AddBreak() { AddBreakTag(0); }
    void AddBulletExTag(const QByteArray& Name, int ImageIndex, TImageList* ImageList, int ParaNo, const TDVTag& Tag);
    void AddBulletEx(const QByteArray& Name, int ImageIndex, TImageList* ImageList, int ParaNo)
    {
        AddBulletExTag(Name, ImageIndex, ImageList, ParaNo, 0);
    }
    void AddHotspotExTag(const QByteArray& Name, int ImageIndex, int HotImageIndex, TImageList* ImageList, int ParaNo,
        const TDVTag& Tag);
    void AddHotspotEx(const QByteArray& Name, int ImageIndex, int HotImageIndex, TImageList* ImageList, int ParaNo)
    {
        AddHotspotExTag(Name, ImageIndex, HotImageIndex, ImageList, ParaNo, 0);
    }
    void AddPictureExTag(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign,
        const TDVTag& Tag);
    void AddPictureEx(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign)
    {
        AddPictureExTag(Name, std::move(gr), ParaNo, VAlign, 0);
    }
    void AddHotPictureTag(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign,
        const TDVTag& Tag);
    void AddHotPicture(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign)
    {
        AddHotPictureTag(Name, std::move(gr), ParaNo, VAlign, 0);
    }
    void AddControlExTag(const QByteArray& Name, std::unique_ptr<QWidget> ctrl, int ParaNo, TDVVAlign VAlign,
        const TDVTag& Tag);
    void AddControlEx(const QByteArray& Name, std::unique_ptr<QWidget> ctrl, int ParaNo, TDVVAlign VAlign)
    {
        AddControlExTag(Name, std::move(ctrl), ParaNo, VAlign, 0);
    }
    // Multi-line text; the 8-bit forms answer false when adding failed (what was added stays).
    bool AddTextNLR(const TDVRawByteString& s, int StyleNo, int FirstParaNo, int OtherParaNo, const TDVTag& Tag);
    bool AddTextNLA(const QByteArray& s, int StyleNo, int FirstParaNo, int OtherParaNo, const TDVTag& Tag);
    bool AddTextBlockNLA(const QByteArray& s, int StyleNo, int ParaNo, const TDVTag& Tag);
    void AddTextNLWRaw(const TDVRawByteString& s, int StyleNo, int FirstParaNo, int OtherParaNo, bool DefAsSingleParagraph);
    void AddTextNLW(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo, bool DefAsSingleParagraph);
    void AddTextNL(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo);
    TDVRawByteString ReplaceTabs(const TDVRawByteString& s, int StyleNo, bool UnicodeDef) const;

    // Item properties (document_properties.cpp).
    void GetBreakInfo(int ItemNo, unsigned char& AWidth, TDVBreakStyle& AStyle, TColor& AColor, TDVTag& ATag) const;
    void SetBreakInfo(int ItemNo, unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor, const TDVTag& ATag);
    void GetBulletInfo(int ItemNo, QByteArray& AName, int& AImageIndex, TImageList*& AImageList, TDVTag& ATag) const;
    void SetBulletInfo(int ItemNo, const QByteArray& AName, int AImageIndex, TImageList* AImageList, const TDVTag& ATag);
    void GetHotspotInfo(int ItemNo, QByteArray& AName, int& AImageIndex, int& AHotImageIndex, TImageList*& AImageList,
        TDVTag& ATag) const;
    void SetHotspotInfo(int ItemNo, const QByteArray& AName, int AImageIndex, int AHotImageIndex,
        TImageList* AImageList, const TDVTag& ATag);
    void GetPictureInfo(int ItemNo, QByteArray& AName, TDVGraphic*& Agr, TDVVAlign& AVAlign, TDVTag& ATag) const;
    // The item takes ownership of a new picture; Agr null keeps the current one. True when the
    // size or the alignment changed.
    bool SetPictureInfo(int ItemNo, const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign,
        const TDVTag& ATag);
    void GetControlInfo(int ItemNo, QByteArray& AName, QWidget*& Actrl, TDVVAlign& AVAlign, TDVTag& ATag) const;
    bool SetControlInfo(int ItemNo, const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag);
    void GetTextInfo(int ItemNo, QString& AText, TDVTag& ATag) const;
    TDVTag GetItemTag(int ItemNo) const;
    void SetItemTag(int ItemNo, const TDVTag& ATag);
    int GetItemPara(int ItemNo) const { return GetItem(ItemNo)->ParaNo; }
    TDVItemOptions GetItemOptions(int ItemNo) const { return GetItem(ItemNo)->ItemOptions; }
    bool IsParaStart(int ItemNo) const;
    bool IsFromNewLine(int ItemNo) const;
    void SetGrouped(int ItemNo, bool Grouped);
    bool IsPageBreakBeforeItem(int ItemNo) const;
    void SetPageBreakBeforeItem(int ItemNo, bool Value);
    bool SetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int Value);
    bool GetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int& Value) const;
    bool SetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value);
    bool GetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, QString& Value) const;
    int FindControlItemNo(const QWidget* actrl) const;

    // Checkpoints (document_checkpoints.cpp).
    int AddNamedCheckpointExTag(const QString& CpName, bool RaiseEvent, const TDVTag& Tag);
    void SetCheckpointInfo(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent);
    void CreateItemCheckpoint(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent);
    bool RemoveCheckpoint(int ItemNo);
    TCheckpointData GetItemCheckpoint(int ItemNo) const { return GetItem(ItemNo)->Checkpoint.get(); }
    TCheckpointData GetFirstCheckpoint() const;
    TCheckpointData GetLastCheckpoint() const;
    TCheckpointData GetNextCheckpoint(TCheckpointData CheckpointData) const;
    TCheckpointData GetPrevCheckpoint(TCheckpointData CheckpointData) const;
    TCheckpointData FindCheckpointByName(const QString& Name) const;
    TCheckpointData FindCheckpointByTag(const TDVTag& Tag) const;
    TCheckpointData GetCheckpointByNo(int No) const;
    int GetCheckpointItemNo(TCheckpointData CheckpointData);
    int GetCheckpointNo(TCheckpointData CheckpointData) const;
    void GetCheckpointInfo(TCheckpointData CheckpointData, TDVTag& Tag, QString& Name, bool& RaiseEvent) const;
    TCheckpointData FindCPBeforeItem(int ItemNo);
    void UpdateCPItemNumbers();
    // Chain maintenance.
    void SetCP(TCustomDVItemInfo* Item, TDVCPInfo*& PrevCP, std::unique_ptr<TDVCPInfo>& CP);
    // Puts cp into the chain after prev (first when prev is none).
    void LinkCheckpointAfter(TDVCPInfo* cp, TDVCPInfo* prev);
    void UnlinkCheckpoint(TDVCPInfo* cp, bool DecCPCount);
    // Unlinks (when asked) and frees a checkpoint, the item's or the pending one.
    void FreeCheckpoint(TDVCPInfo*& cp, bool AdjustLinks, bool DecCPCount);
    void UpdateCPPos(TDVCPInfo* cp, int ItemNo);

    // Code pages, delimiters, direction and positions (document_positions.cpp).
    int GetDefaultCodePage() const;
    int GetStyleCodePage(int StyleNo) const;
    int GetItemCodePage(int ItemNo) const { return GetItemCodePage2(*GetItem(ItemNo)); }
    int GetItemCodePage2(const TCustomDVItemInfo& Item) const;
    int GetStyleLocale(int StyleNo) const;
    bool IsDelimiterW(QChar ch) const;
    bool IsDelimiterA(char ch, int CodePage) const;
    bool IsDelimiterAtPos(const TDVRawByteString& s, int Pos, int CodePage, TDVItemOptions Options) const;
    TDVBiDiMode GetItemBiDiMode(int ItemNo) const;
    TDVBiDiMode GetParaBiDiMode(int ParaNo) const;
    int GetNextCharPos(const TDVRawByteString& s, int ItemNo, int Offset) const;
    int GetPrevCharPos(const TDVRawByteString& s, int ItemNo, int Offset) const;
    int GetFirstParaItem(int ItemNo) const;
    int GetFirstParaSectionItem(int ItemNo) const;
    void ExpandToPara(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const;
    void ExpandToParaSection(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const;

    // Styles: marks what the items use, purges the rest, renumbers the items.
    virtual void MarkStylesInUse(TDVDeleteUnusedStylesData& Data);
    virtual void AfterDeleteStyles(TDVDeleteUnusedStylesData& Data);
    void DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles);

    // DVF storage (storage/).
    // Writing: the whole document, the selection or the printed page; Color and Background make
    // the background record, Layout the layout record (none: no record). False when the file
    // cannot be created or writing failed (what was written stays in the stream).
    bool SaveDVF(const QString& FileName, bool SelectionOnly, TColor Color, TDVBackground* Background,
        TDVLayoutInfo* Layout);
    bool SaveDVFToStream(QIODevice& Stream, bool SelectionOnly, TColor Color, TDVBackground* Background,
        TDVLayoutInfo* Layout);
    bool SaveDVFToStreamEx(QIODevice& Stream, TDVFSaveScope SaveScope, TColor Color, TDVBackground* Background,
        TDVLayoutInfo* Layout);
    // The form of documents inside items: a 32-bit byte count, then the whole document without
    // its background.
    virtual bool SaveDVFBlockToStream(QIODevice& Stream);
    // Reading: false for a damaged stream (its warnings say what was converted); the items read
    // before the damage stay, and an item is inserted only once it was read completely. Color,
    // Background and Layout receive the records of the stream (none: not read).
    bool LoadDVF(const QString& FileName, TColor& Color, TDVBackground* Background, TDVLayoutInfo* Layout);
    bool LoadDVFFromStream(QIODevice& Stream, TColor& Color, TDVBackground* Background, TDVLayoutInfo* Layout);
    bool InsertDVFFromStream(QIODevice& Stream, int Index, TColor& Color, TDVBackground* Background,
        TDVLayoutInfo* Layout, bool AllowReplaceStyles);
    // ParaNo -1 continues the last paragraph with the first item read.
    bool AppendDVFFromStream(QIODevice& Stream, int ParaNo, TColor& Color, TDVBackground* Background);
    // Reads the rest of the stream into the document at Index (which receives the index of the
    // first item inserted); ItemsAdded counts the items after the first.
    bool ParseDVFStream(QIODevice& Stream, int& Index, bool AsSubDoc, bool& FullReformat, bool& Aborted,
        int& ItemsAdded, TDVLayoutInfo* Layout, TDVBackground* Background, TColor& Color, bool EditFlag,
        bool ForceFirstParaNo, bool AllowReplaceStyles, int ParaNo);
    // Inserts the first item a read made at Index. The document takes the item (Item becomes none);
    // an overriding editor may give it up instead (Item stays, and the reader frees it). False
    // refuses the item and fails the read.
    virtual bool InsertFirstDVFItem(int& Index, TDVRawByteString& s, std::unique_ptr<TCustomDVItemInfo>& Item,
        bool EditFlag, bool& FullReformat, int& NewListNo);
    // Reads a 32-bit byte count and that many bytes of DVF into the document (cleared first).
    bool LoadDVFBlockFromStream(QIODevice& Stream);
    void SetParaAbortsFromLayout(const TDVLayoutInfo& Layout);
    // A style property the reader of a style record does not know: reported, and reading goes on.
    void StyleReaderError();

    // Style usage: marking, purging and renumbering, and the mappings through which a read
    // renumbers the styles of a stream merged into the style sheet.
    void DoMarkStylesInUse(TDVDeleteUnusedStylesData& Data);
    void DeleteMarkedStyles(TDVDeleteUnusedStylesData& Data);
    void DoUpdateStyles(TDVDeleteUnusedStylesData& Data);
    // A style a merge added to the style sheet; the absolute root reports it.
    virtual void AfterAddStyle(TCustomDVInfo& StyleInfo);
    // The root hands out its three mapping variables (none here when this document is its own
    // root) and takes them back when the read ends.
    virtual void InitStyleMappings(PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping,
        PDVIntegerList& PListStylesMapping);
    virtual void DoneStyleMappings(PDVIntegerList PTextStylesMapping, PDVIntegerList PParaStylesMapping,
        PDVIntegerList PListStylesMapping, bool AsSubDoc) { }

    // Plain text (storage/).
    // Appends the text of a file or of the rest of a stream as paragraphs in one text and paragraph
    // style: 8-bit text in the style's code page, or UTF-16 (a leading byte-order mark is skipped, a
    // swapped one makes the rest be read byte-swapped). False when the file cannot be read or adding
    // failed; what was added before a failure stays. LoadTextW raises EStreamError for a file it
    // cannot open.
    bool LoadText(const QString& FileName, int StyleNo, int ParaNo, bool AsSingleParagraph);
    bool LoadTextFromStream(QIODevice& Stream, int StyleNo, int ParaNo, bool AsSingleParagraph);
    bool LoadTextW(const QString& FileName, int StyleNo, int ParaNo, bool DefAsSingleParagraph);
    bool LoadTextFromStreamW(QIODevice& Stream, int StyleNo, int ParaNo, bool DefAsSingleParagraph);
    // Writes the document (or the selection) as plain text, ANSI or UTF-16LE, CR LF before every
    // item that starts a line; false when writing failed.
    bool SaveText(const QString& FileName, int LineWidth, bool Unicode);
    bool SaveTextToStream(const QString& Path, QIODevice& Stream, int LineWidth, bool SelectionOnly, bool TextOnly,
        bool Unicode, bool UnicodeWriteSignature);

    // Copying, merging and walking documents (storage/).
    // Documents whose items are shared use Source's item list from then on (after Clear).
    void ShareItemsFrom(TCustomDVData* Source);
    // Uses Source's item list from then on, clearing nothing; Source must outlive that use.
    void AssignItemsFrom(TCustomDVData* Source);
    // Goes back to the document's own item list after ShareItemsFrom or AssignItemsFrom, touching
    // nothing of the other document's.
    void ReleaseSharedItems();
    // Appends copies of Source's items, or moves all of Victim's items here (Victim is left empty);
    // both raise EDocViewError when the two documents keep tags of different kinds. DrainReadFrom
    // moves the items of a document a reader filled as they are (AddReadItemR), DrainFrom adds them
    // (AddItemR).
    void AppendFrom(TCustomDVData* Source);
    void DrainFrom(TCustomDVData* Victim);
    void DrainReadFrom(TCustomDVData* Victim);
    // Tells every item that it is about to enter DVData; the texts the items answer are kept.
    void Inserting(TCustomDVData* DVData, bool Safe);
    // Every item but breaks gets paragraph style ParaNo.
    void SetParagraphStyleToAll(int ParaNo);
    // Whether the text items ItemNo (Item1) and ItemNo + 1 (Item2) can become one, and joining them.
    bool CanConcateItems(int ItemNo, const TCustomDVItemInfo* Item1, bool IgnorePara, const TCustomDVItemInfo* Item2) const;
    void ConcateItems(int ItemNo, TCustomDVItemInfo* Item1, TCustomDVItemInfo* Item2);
    // Joins the joinable neighbours of a run and normalizes the documents inside its items.
    void NormalizeItemRange(int First, int Last);
    void NormalizeSubDocuments(int ItemNo);
    // The RTF import settings of the control, forwarded to the root (none here).
    virtual TDVRTFReadProperties* GetRTFReadProperties();
    // Appends an RTF file or stream through the import settings' reader, then joins what it added;
    // rtf_ec_Assertion without import settings.
    TDVRTFErrorCode LoadRTF(const QString& FileName);
    TDVRTFErrorCode LoadRTFFromStream(QIODevice& Stream);
    // Called for every item of the document and of the documents inside its items, in document
    // order; false in ContinueEnum ends the walk. True when the walk ran to the end.
    using TDVEnumItemsProc = std::function<void(
        TCustomDVData* DVData, int ItemNo, int& UserData1, const QString& UserData2, bool& ContinueEnum)>;
    bool EnumItems(const TDVEnumItemsProc& Proc, int& UserData1, const QString& UserData2);
    // Negative, 0 or positive as item ItemNo1 of this document lies before, at or after item ItemNo2
    // of DVData2, which may lie in another document of the same nesting tree.
    int ComparePositions(int ItemNo1, TCustomDVData* DVData2, int ItemNo2);
    // The first item from ItemNo on that is Item or holds it in its documents (at any depth); -1.
    int FindItemFrom(int ItemNo, const TCustomDVItemInfo* Item) const;

    // HTML export (export/).
    // Code the owner adds to an area of the page and to a paragraph's start or end; asked of the
    // absolute root (empty by default).
    virtual QString GetExtraHTMLCode(TDVHTMLSaveArea Area, bool CSSVersion);
    virtual QString GetParaHTMLCode(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion);
    // GetParaHTMLCode in the output encoding of Options (UTF-8, or DVStyle's default code page).
    QByteArray GetParaHTMLCode2(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion,
        TDVSaveOptions Options, const TDVStyle* DVStyle);
    // The page with font tags and "div" paragraphs. A background (may be none) is saved as a picture
    // file; Bullets (may be none) lists the image files already written by this export. False without
    // a style sheet or when writing fails (what was written stays).
    bool SaveHTML(const QString& FileName, const QString& Title, const QString& ImagesPrefix, TDVSaveOptions Options,
        TColor Color, int& imgSaveNo, int LeftMargin, int TopMargin, int RightMargin, int BottomMargin,
        const TDVBackground* Background);
    virtual bool SaveHTMLToStream(QIODevice& Stream, const QString& Path, const QString& Title,
        const QString& ImagesPrefix, TDVSaveOptions Options, TColor Color, int& imgSaveNo, int LeftMargin,
        int TopMargin, int RightMargin, int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets);
    // The page with CSS classes (or inline styles) and "p" paragraphs. ExternalCSS links a style sheet
    // instead of writing the rules; CPPrefix names unnamed anchors ("DocViewCheckpoint" when empty);
    // CurrentFileColor follows the colour behind the paragraph being written.
    bool SaveHTMLEx(const QString& FileName, const QString& Title, const QString& ImagesPrefix,
        const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix, TDVSaveOptions Options,
        TColor Color, TColor& CurrentFileColor, int& imgSaveNo, int LeftMargin, int TopMargin, int RightMargin,
        int BottomMargin, const TDVBackground* Background);
    virtual bool SaveHTMLToStreamEx(QIODevice& Stream, const QString& Path, const QString& Title,
        const QString& ImagesPrefix, const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix,
        TDVSaveOptions Options, TColor Color, TColor& CurrentFileColor, int& imgSaveNo, int LeftMargin, int TopMargin,
        int RightMargin, int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets);
    // Saves the background picture for a page and answers its location (slashes only), or the
    // location the HTMLSaveImage hook gives.
    QString SaveBackgroundToHTML(const TDVGraphic& bmp, TColor Color, const QString& Path, const QString& ImagesPrefix,
        int& imgSaveNo, TDVSaveOptions SaveOptions);

    // RTF export (export/).
    // Writes the document (or its selection) to a new file, pictures relative to the file's folder;
    // false when the file cannot be created or anything fails.
    bool SaveRTF(const QString& FileName, bool SelectionOnly, TColor Color, const TDVBackground* Background);
    // Level is the table nesting depth. A call with Level 0 and CompleteDocument writes the whole
    // document with its own tables (the tables given are not used); any other call writes only the
    // body with the tables given (built for this document alone when none are given). tpp 0 takes
    // the engine's resolution. False when anything fails.
    virtual bool SaveRTFToStream(QIODevice& Stream, const QString& Path, bool SelectionOnly, int Level, TColor Color,
        const TDVBackground* Background, TDVColorList* ColorList, TDVIntegerList* StyleToFont,
        TDVIntegerList* ListOverrideOffsetsList1, TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable,
        double tpp, bool CompleteDocument, TCustomDVData* Header, TCustomDVData* Footer);
    // The colours this document needs; with TopLevel the fixed colours, the style sheet's colours and
    // one override per list style come first (ListOverrideCountList may be null).
    void MakeRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, bool TopLevel);
    // The list table and the list override table (a bare CR LF without list styles). The overrides
    // of this document, then of the header and of the footer, are numbered on from 1: per list
    // style its own override, then one for each marker that restarts a numbered level, in the order
    // the body writes them. ListOverrideOffsetsList (and the header's and footer's lists, when
    // given) receives the RTF list number of each list style's first override in its part.
    void SaveRTFListTable97(QIODevice& Stream, const TDVColorList& ColorList, TDVIntegerList& ListOverrideOffsetsList,
        const TDVRTFFontTable& FontTable, double tpp, TCustomDVData* Header, TCustomDVData* Footer,
        TDVIntegerList* HeaderOffsets = nullptr, TDVIntegerList* FooterOffsets = nullptr);
    // RTF code the owner adds at a place of the output (Obj: the style, list or level written
    // there, or none); empty by default. Asked of the absolute root.
    virtual QByteArray GetExtraRTFCode(TDVRTFSaveArea Area, const void* Obj, int Index1, int Index2, bool InStyleSheet);

protected:
    // Frees one item object: out of the marker and sequence lists, checkpoint unlinked and freed.
    virtual void InternalFreeItem(std::unique_ptr<TCustomDVItemInfo> Item, bool Clearing);
    // The root, or none when this document is its own root.
    TCustomDVData* OtherRoot() const;
    TCustomDVData* OtherAbsoluteRoot() const;

    bool FAllowNewPara = true;

private:
    // The paragraph style an item added with ParaNo will belong to.
    int ParaOfNewItem(int ParaNo) const;
    void AddItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item, bool FinishMarkerParagraph);
    void DrainFrom(TCustomDVData* Victim, bool AsRead);
    void AddTaggedItem(const TDVRawByteString& Name, std::unique_ptr<TCustomDVItemInfo> Item, int ParaNo, const TDVTag& Tag);
    int EffectiveTextStyle(int StyleNo, int ParaNo) const;
    template <typename TTextAdder> bool AddTextNL8(const QByteArray& s, int StyleNo, int FirstParaNo, int OtherParaNo,
        const TDVTag& Tag, bool Block, TTextAdder Add);

    std::unique_ptr<TDVItemList> FOwnItems;
    TDVItemList* FItems;
    std::uint64_t FContentChanges = 0;
    // Moves content without counting it as a change.
    friend class TDVContentMove;
    // Sets a document's items aside while a stream that replaces them is read (storage/).
    friend class TDVFKeptContent;
};

// While it lives, items moved between the documents inside one outermost document (a cell's content
// handed to its editor and back) do not count as changes of that document's content.
class TDVContentMove
{
public:
    explicit TDVContentMove(TCustomDVData& Doc)
        : FRoot(*Doc.GetAbsoluteRootData())
        , FBefore(FRoot.FContentChanges)
    {
    }
    ~TDVContentMove() { FRoot.FContentChanges = FBefore; }
    TDVContentMove(const TDVContentMove&) = delete;
    TDVContentMove& operator=(const TDVContentMove&) = delete;

private:
    TCustomDVData& FRoot;
    std::uint64_t FBefore;
};

// Whether a style sheet text style number stands for a Unicode style (false without a sheet).
bool DVIsUnicodeStyle(const TDVStyle* Style, int StyleNo);
