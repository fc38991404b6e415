// List markers: the item that starts a numbered or bulleted paragraph, its number and text, its size and drawing, and its DVF, RTF, HTML and text forms.
#pragma once

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/ordered_item_list.h"
#include "richtext/model/styles/style_types.h"

#include <QSize>
#include <QString>

class TDVListLevel;
class TDVMarkerList;
class TFont;

// The draw item of a list marker laid out for paper: the box its picture prints in, scaled down
// with the proportions of the picture to the room its line leaves (empty for a text marker).
class TDVMarkerPrintDrawItem : public TDVComplexLineHeightDrawLineInfo
{
public:
    QSize PictureBox;
};

class TDVMarkerItemInfo : public TDVRectItemInfo
{
public:
    explicit TDVMarkerItemInfo(TCustomDVData* DVData);
    TDVMarkerItemInfo(TCustomDVData* DVData, int AListNo, int ALevel, int AStartFrom, bool AReset);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVMarkerItemInfo>(DVData);
    }

    // Size measured at the last screen formatting (pixels).
    int FWidth = 0;
    int FHeight = 0;
    int FDescent = 0;
    int FOverhang = 0;
    // The last position found in the marker list (-1: none).
    int FCachedIndexInList = -1;
    // Where the item was last found in a document.
    TDVItemPlace FCachedPlace;
    // The list style (negative: no list) and the level in it (0 the outermost; negative: none).
    int ListNo = -1;
    int Level = -1;
    // The number of this marker within its level.
    int Counter = 1;
    // Numbering restarts here at StartFrom.
    bool Reset = false;
    int StartFrom = 1;
    // The text shown by text markers, computed with the counters.
    QString DisplayString;
    // Picture markers get no width and height in HTML.
    bool NoHTMLImageSize = false;
    // The DVF header just read named the list style: ListNo is a number of the style sheet already.
    bool ListNameUsed = false;

    // Level Level of list style ListNo, or its last level when Level is beyond them; none without
    // a list or level, or for a list the sheet does not have.
    const TDVListLevel* GetLevelInfo(const TDVStyle* DVStyle) const;
    int GetIndexInList(const TDVMarkerList* List);
    // The text for this marker at position Index of List, from the counters of its parents.
    QString MakeDisplayString(const TDVStyle* DVStyle, const TDVMarkerList* List, int Index) const;
    // Whether the RTF writer gives this marker a list override of its own: a restart in a
    // numbered level that writes list text (not an image-list counter).
    bool HasRTFOverride(const TDVStyle* DVStyle) const;
    // The level of the RTF list table this marker names: the table has one level for a list style
    // of one level, nine for others; deeper markers name its last one. -1 without a level record.
    int GetRTFLevel(const TDVStyle* DVStyle) const;
    // The index of the image an image-list level shows (with the counter for the counter type).
    int GetImageIndex(const TDVListLevel& LevelInfo) const;

    void Assign(const TCustomDVItemInfo& Source) override;
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    int ReadWidth() const override { return FWidth; }
    int ReadHeight() const override { return FHeight; }
    int GetLeftOverhang() const override { return FOverhang; }
    // The part of a right-to-left paragraph's marker left of its position as its draw item holds
    // it, laid out for any device (GetLeftOverhang keeps the screen's).
    int LeftPartOf(const TDVDrawLineInfo& Dli) const;
    // On paper a picture marker may be laid out smaller than its picture on the device.
    bool PrintedSmaller(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const override;
    QSize PrintedBox(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const override;
    QSize ShownBox() const override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad) override;
    int GetImageWidth(const TDVStyle* DVStyle) const override;
    int GetImageHeight(const TDVStyle* DVStyle) const override;
    int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const override;
    // The width of the marker's own text or picture, without its gap to the text after it; on
    // paper a picture keeps to Room (the width its line leaves it).
    int MarkerWidth(TCanvas& Canvas, TCustomDVData* DVData, const TDVScreenAndDevice* sad, int Room = DVMaxItemLength) const;
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;
    void Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli) override;
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction, const TDVScreenAndDevice& sad,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData) override;
    bool PrintToBitmap(QImage& Bkgnd, bool Preview, const TDVPrintComponentEvent* OnPrintComponent,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode) override;
    void Inserted(TCustomDVData* DVData, int ItemNo) override;

    // DVF: the tail "list level start-from reset", and the "nohtmlsize" property.
    QByteArray SaveDVFHeaderTail(TCustomDVData* DVData) const override;
    bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed) override;
    int GetDVFExtraPropertyCount() const override;
    void SaveDVFExtraProperties(QIODevice& Stream) const override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const override;
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;

    // RTF, HTML and plain text.
    void FillRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, TCustomDVData* DVData) override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& Text,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    // Closes the HTML list levels from OldLevelNo down to NewLevelNo + 1, then opens those from
    // OldLevelNo + 1 up to NewLevelNo (-1: outside any list); CR LF when the levels differ.
    void HTMLOpenOrCloseTags(QIODevice& Stream, int OldLevelNo, int NewLevelNo, const TDVStyle* DVStyle, bool UseCSS) const;
    // Moves the open HTML list from the marker of the open list item (none: no list) to this one.
    void SaveHTMLSpecial(QIODevice& Stream, const TDVMarkerItemInfo* Prev, const TDVStyle* DVStyle, bool UseCSS) const;
    // The style attribute of the list item in the style-sheet variant (empty when nothing applies).
    QByteArray GetLICSS(TCustomDVData* DVData, int ItemNo, const QString& Path, const QString& imgSavePrefix,
        int& imgSaveNo, TColor CurrentFileColor, TDVSaveOptions SaveOptions, TDVHTMLBulletList* Bullets);
    // The declarations of that attribute, joined by "; " (empty when nothing applies).
    QByteArray GetLICSSDeclarations(TCustomDVData* DVData, int ItemNo, const QString& Path,
        const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor, TDVSaveOptions SaveOptions,
        TDVHTMLBulletList* Bullets);
    TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& Text, const QString& Path,
        bool TextOnly, bool Unicode) const override;

    // Styles and undo.
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data) override;
    void UpdateStyles(TDVDeleteUnusedStylesData& Data) override;
    void MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem) override;
    void MovingFromUndoList(int ItemNo, TCustomDVData* DVData) override;

private:
    struct TMarkerSize
    {
        int Width = 0;
        int Height = 0;
        int Descent = 0;
    };
    struct TMarkerPlacement
    {
        int LeftPart = 0;
        int RightPart = 0;
        int Gap = 0;
    };
    TDVStyle* StyleOf(TCustomDVData* DVData) const;
    // The measured size of the marker's picture, image or text (device pixels when sad is given).
    // On paper a picture or image keeps to a page and to Room (the width its line leaves it),
    // scaled down whole.
    TMarkerSize Measure(const TDVListLevel& LevelInfo, const TDVStyle& DVStyle, TCanvas& Canvas,
        const TDVScreenAndDevice* sad, int Room = DVMaxItemLength) const;
    TMarkerPlacement Place(const TDVListLevel& LevelInfo, int MeasuredWidth, const TDVScreenAndDevice* sad) const;
    // Box: the size (device pixels) a picture or image is drawn at; none: its own.
    void Draw(TCanvas& Canvas, int x, int y, const TDVListLevel& LevelInfo, const TDVStyle& DVStyle,
        TDVColorMode ColorMode, bool Printing, const TDVScreenAndDevice* sad, const QSize* Box = nullptr) const;
    // A picture or image-list level's image saved for HTML; its location (empty when none).
    QString SaveImageForHTML(const TDVListLevel& LevelInfo, TCustomDVData* DVData, int ItemNo, const QString& Path,
        const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor, TDVSaveOptions SaveOptions,
        TDVHTMLBulletList* Bullets) const;
    // The document the marker was made for or inserted into (for printing into a bitmap).
    TCustomDVData* FDocument;
};

// The marker font of a level (the default one when the level has none).
const TFont& DVLevelFont(const TDVListLevel& LevelInfo);
// Sets the canvas font to a level's marker font at the canvas's resolution, or at the text
// styles' resolution when the sheet sets one.
void DVApplyLevelFont(TCanvas& Canvas, const TDVListLevel& LevelInfo, const TDVStyle& DVStyle);
// The Unicode character a Wingdings code stands for (8226 for codes without one).
int DVWingdingsToUnicode(int Code);
// RTF character words of a marker font: "\f" (when the font table has it), "\b", "\i", "\ul",
// "\strike", "\fs", "\lang" (a charset other than the default one and text style 0's), "\cf"
// (unless the window-text colour).
QByteArray DVListLevelFontRTF(const TFont& Font, const TDVStyle* DVStyle, const TDVColorList& ColorList,
    const TDVRTFFontTable* FontTable);
