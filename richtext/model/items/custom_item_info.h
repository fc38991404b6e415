// The base of every document item: its fields, option bits, overridable operations with their defaults, extra properties and word marks.
#pragma once

#include "platform/colors.h"
#include "richtext/model/drawing/dv_color.h"
#include "richtext/model/storage/dvf_extra_properties.h"
#include "richtext/model/items/item_options.h"
#include "richtext/model/items/item_types.h"
#include "richtext/model/export/save_options.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/items/tag.h"

#include <QByteArray>
#include <QIODevice>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TCanvas;
class TCustomDVData;
class TDVColorList;
class TDVDeleteUnusedStylesData;
class TDVDrawLineInfo;
class TDVGraphic;
class TDVHTMLBulletInfo;
class TDVJumpInfo;
class TDVIntegerList;
class TDVMultiDrawItemPart;
class TDVRTFFontTable;
class TDVStoreSubDVData;
class TDVStyle;
// An undo record of the editor, which keeps items that leave the document.
class TDVUndoInfo;
class TDVWordPainterList;
struct TDVCPInfo;
template <typename T> class TDVList;

// The export's list of image files already written for image-list images.
using TDVHTMLBulletList = TDVList<TDVHTMLBulletInfo>;

// Style numbers of the item kinds.
inline constexpr int dvsDefStyle = 2147483647;
inline constexpr int dvsBreak = -1;
inline constexpr int dvsCheckpoint = -2;
inline constexpr int dvsPicture = -3;
inline constexpr int dvsHotspot = -4;
inline constexpr int dvsComponent = -5;
inline constexpr int dvsBullet = -6;
inline constexpr int dvsBack = -7;
inline constexpr int dvsVersionInfo = -8;
inline constexpr int dvsDocProperty = -9;
inline constexpr int dvsHotPicture = -10;
inline constexpr int dvsListMarker = -11;
inline constexpr int dvsTab = -12;

class TCustomDVItemInfo
{
public:
    explicit TCustomDVItemInfo(TCustomDVData* DVData);
    virtual ~TCustomDVItemInfo();
    TCustomDVItemInfo(const TCustomDVItemInfo&) = delete;
    TCustomDVItemInfo& operator=(const TCustomDVItemInfo&) = delete;
    // A new empty item of the same class (the virtual constructor).
    virtual std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const = 0;

    // The fields are ordered so that a text item takes 120 bytes, with the two flag sets in the room
    // the tag leaves at its end: a document holds one item per run of text.
    // ANSI bytes, or UTF-16LE code units when ItemOptions hold dvioUnicode; non-text items keep their name.
    TDVRawByteString ItemText;
    int StyleNo = 0;
    int ParaNo = 0;
    int JumpID = 0;
    int DrawItemNo = -1;
    // Marked words; created on first use and freed when it becomes empty.
    std::unique_ptr<TDVWordPainterList> WordPaintList;
    // The named anchor attached to the item (its chain is kept by the document).
    std::unique_ptr<TDVCPInfo> Checkpoint;
    QString Hint;
    [[no_unique_address]] TDVTag Tag;
    TDVItemOptions ItemOptions;
    TDVItemStates ItemState;

    // Views of the paragraph bits; the setters keep the three consistent.
    bool SameAsPrev() const { return ItemOptions.Contains(dvioSameAsPrev); }
    void SetSameAsPrev(bool Value);
    bool BR() const { return ItemOptions.Contains(dvioBR); }
    // Refused (cleared) on a full-width item.
    void SetBR(bool Value);
    bool PageBreakBefore() const { return ItemOptions.Contains(dvioPageBreakBefore); }
    void SetPageBreakBefore(bool Value);
    virtual int AssociatedTextStyleNo() const { return -1; }
    virtual void SetAssociatedTextStyleNo(int) { }

    // Layout, painting and printing.
    virtual int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const;
    virtual const TDVGraphic* AsImage() const { return nullptr; }
    virtual bool GetBoolValue(TDVItemBoolProperty Prop) const;
    virtual bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const;
    virtual void PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TDVItemDrawStates State,
        const TDVStyle& Style, const QRect& ClipRect, TDVDrawLineInfo* dli, int ExtraX, int ExtraY);
    virtual void Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli);
    // Draws the item into Bkgnd (which it may enlarge); false when nothing is printed this way.
    virtual bool PrintToBitmap(QImage& Bkgnd, bool Preview, const TDVPrintComponentEvent* OnPrintComponent,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode);
    virtual void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction,
        const TDVScreenAndDevice& sad, TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData);
    virtual int GetImageWidth(const TDVStyle* DVStyle) const { return 0; }
    virtual int GetImageHeight(const TDVStyle* DVStyle) const { return 0; }
    virtual int GetBorderWidth() const { return 0; }
    virtual int GetBorderHeight() const { return 0; }
    // The draw item the item needs when it is printed; none: the one its paragraph needs.
    virtual std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad);
    virtual void Inserting(TCustomDVData* DVData, TDVRawByteString& Text, bool Safe);
    virtual void Inserted(TCustomDVData* DVData, int ItemNo);
    virtual void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas,
        TCustomDVData* DVData, const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting);
    // Appends the hyperlink areas of the documents inside the item placed at (Left, Top), numbering
    // them from StartJumpNo on (which it advances); items without documents have none.
    virtual void BuildJumps(int Left, int Top, int& StartJumpNo, std::vector<std::unique_ptr<TDVJumpInfo>>& jumps) { }
    virtual void DrawBackgroundForPrinting(
        TCanvas& Canvas, const QRect& Rect, const QRect& FullRect, TDVColorMode ColorMode, int ItemBackgroundLayer) { }

    // DVF: the tail of the header line, extra-property lines, whole records.
    virtual QByteArray SaveDVFHeaderTail(TCustomDVData* DVData) const { return {}; }
    virtual int GetDVFExtraPropertyCount() const;
    virtual void SaveDVFExtraProperties(QIODevice& Stream) const;
    virtual bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed);
    virtual bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed);
    // Text items are written by the document; other items write their whole record.
    virtual void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo,
        const TDVRawByteString& Name, TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) { }
    virtual void SaveDVFSelection(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo) { }
    virtual void SaveTextSelection(
        QIODevice& Stream, TCustomDVData* DVData, int LineWidth, const QString& Path, bool TextOnly, bool Unicode) { }

    // Copying.
    // Copies StyleNo (only from the same class), ParaNo, ItemOptions and Hint.
    virtual void Assign(const TCustomDVItemInfo& Source);
    virtual void TransferProperties(TCustomDVItemInfo& Source, TCustomDVData* DVData) { }

    // Exports.
    virtual void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& Text,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) { }
    virtual TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& Text,
        const QString& Path, bool TextOnly, bool Unicode) const { return {}; }
    virtual void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo,
        double TwipsPerPixel, int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont,
        TDVIntegerList* ListOverrideOffsetsList1, TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) { }
    virtual void FillRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, TCustomDVData* DVData) { }
    virtual void StartExport() { }
    virtual void EndExport() { }

    // Palettes (nothing to do on true-colour displays), undo, loading.
    virtual void UpdatePaletteInfo(TDVPaletteAction PaletteAction, bool ForceRecreateCopy, const void* Palette,
        const void* LogPalette) { }
    virtual void MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem);
    virtual void MovingFromUndoList(int ItemNo, TCustomDVData* DVData) { }
    virtual void FinalizeUndoGroup() { }
    virtual void BeforeUndoChangeProperty() { }
    virtual void AfterUndoChangeProperty() { }
    virtual void BeforeLoading(TDVLoadFormat FileFormat) { }
    virtual void AfterLoading(TDVLoadFormat FileFormat) { }

    // Input, focus, hyperlinks.
    virtual bool MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo, TCustomDVData* DVData);
    virtual bool MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo,
        TCustomDVData* DVData) { return false; }
    virtual bool MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo,
        TCustomDVData* DVData) { return false; }
    virtual bool EnterItem(TDVEnterDirection From, int Coord) { return false; }
    virtual int GetHypertextCursor(const TDVStyle& DVStyle) const;
    virtual void Focusing() { }
    virtual bool MoveFocus(bool GoForward, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo) { return false; }
    virtual void ClearFocus() { }
    virtual void Execute(TCustomDVData* DVData) { }
    virtual bool AdjustFocusToControl(QWidget* Control, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo)
    {
        return false;
    }
    virtual bool OwnsControl(const QWidget* AControl) const { return false; }
    virtual bool OwnsInplaceEditor(const QWidget* AEditor) const { return false; }
    virtual void KeyDown(int Key, bool Shift) { }

    // Partial selection inside the item (tables).
    virtual void DeselectPartial() { }
    virtual bool PartiallySelected() const { return false; }
    virtual bool CanDeletePartiallySelected() const { return false; }
    virtual void DeletePartiallySelected() { }

    // Styles.
    virtual void ApplyStyleConversionToSubDVDatas(int UserData, bool SelectedOnly, TDVEStyleConversionType ConvType) { }
    virtual void ApplyStyleConversion(TCustomDVData* DVData, int ItemNo, int UserData);
    virtual void MarkStylesInUse(TDVDeleteUnusedStylesData& Data);
    virtual void UpdateStyles(TDVDeleteUnusedStylesData& Data);

    // Documents held inside the item.
    virtual TCustomDVData* GetSubDVDataAt(int X, int Y) const { return nullptr; }
    virtual TCustomDVData* GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position);
    virtual void ChooseSubDVData(TDVStoreSubDVData* StoreState) { }
    virtual void CleanUpChosen() { }
    virtual void ResetSubCoords() { }
    // Items inside the documents of the item changed where no layout of theirs followed (their
    // numbers): the item's next layout lays those documents out again. Nothing for other items.
    virtual void SubDocumentsChanged() { }
    // The grid positions of a table item (cells and the positions merged cells cover), not counting
    // those of tables inside it; 0 for every other item.
    virtual long long TableCells() const { return 0; }

    // Extra properties; false when the item does not know the property.
    virtual bool SetExtraIntProperty(TDVExtraItemProperty Prop, int Value) { return false; }
    virtual bool GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const { return false; }
    virtual bool SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value);
    virtual bool GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const;
    virtual bool SetExtraCustomProperty(const QByteArray& PropName, const QString& Value) { return false; }

    // Page breaks, animation.
    virtual int GetSoftPageBreakDY(int Data) const { return Data; }
    virtual void ClearSoftPageBreaks() { }
    virtual void UpdateAnimator(TCustomDVData* DVData) { }

    bool CanBeBorderStart() const { return !ItemOptions.Contains(dvioSameAsPrev) && !ItemOptions.Contains(dvioBR); }
    bool ParaStart(bool CountBR) const;
    // StyleNo, or for dvsDefStyle the paragraph style's DefStyleNo (0 when negative).
    int GetActualStyleNo(const TDVStyle& DVStyle) const;

    // One "name=value" line of the DVF extra properties.
    void ReadDVFExtraProperty(const QByteArray& Line, bool UTF8Strings);

    // Word marks (1-based character positions).
    void AddMisspelling(int StartOffs, int Length);
    void ClearLiveSpellingResult();
    void ClearWordPainters(int Index);
    bool AdjustWordPaintersOnInsert(int Index, const QString& Text, QChar ch, TCustomDVData* DVData);
    bool AdjustWordPaintersOnDelete(int Index, int Count);
    bool GetMisspelling(int Offs, int& MisOffs, int& MisLength) const;
    bool IsMisspelled(int Index) const;
    bool ValidateMisspelledWord(const QString& AItemText, const QString& AWord);

private:
    void FreeEmptyWordPaintList();
};

// A new item of the same class with the same StyleNo and the source's properties; its checkpoint
// copied when asked; the tag copied. ItemText is not copied.
std::unique_ptr<TCustomDVItemInfo> DVDuplicateItem(
    const TCustomDVItemInfo& Source, TCustomDVData* DVData, bool CopyCheckpoint);

// A new item of class T (the usual CreateSame).
template <typename T> std::unique_ptr<TCustomDVItemInfo> DVCreateItemOf(TCustomDVData* DVData)
{
    return std::make_unique<T>(DVData);
}
