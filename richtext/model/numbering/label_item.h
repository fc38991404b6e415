// Labels: a piece of text drawn and exported as one block in its own text style, with a minimum width and an alignment inside it.
#pragma once

#include "richtext/model/items/rect_item_info.h"

#include <QString>

// Where a label's text stands within its width; stored as its ordinal.
enum TDVLabelAlignment { dvlaLeftJustify, dvlaRightJustify, dvlaCenter };
inline constexpr int DVLabelAlignmentCount = 3;

inline constexpr int dvsLabel = -200;

class TDVLabelItemInfo : public TDVRectItemInfo
{
public:
    explicit TDVLabelItemInfo(TCustomDVData* DVData);
    TDVLabelItemInfo(TCustomDVData* DVData, int ATextStyleNo, const QString& AText);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVLabelItemInfo>(DVData);
    }

    // The text measured at the last UpdateMe (valid while FUpdated is set).
    mutable int Width = 0;
    mutable int Height = 0;
    mutable int Descend = 0;
    QString Text;
    // The style of drawing and export, and the item's associated text style.
    int TextStyleNo = 0;
    // Style conversions leave the text style alone.
    bool ProtectTextStyleNo = false;
    // The mouse cursor over the label (0: none of its own).
    int Cursor = 0;

    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    TDVLabelAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TDVLabelAlignment Value) { FAlignment = Value; }
    TCustomDVData* ParentDVData() const { return FParentDVData; }
    virtual void WriteParentDVData(TCustomDVData* Value);
    // The text printed (here Text) and the text measured in a document (here Text).
    virtual QString GetTextForPrinting(TCustomDVData* DVData, TDVDrawLineInfo* dli) const;
    virtual QString GetTextForDVData(TCustomDVData* DVData) const;
    // Draws the text in its style; on a device given by sad (printing) spaced as the layout spaced it.
    virtual void DrawLabelText(const QRect& Rect, TCanvas& Canvas, const QString& DrawText, TDVColorMode ColorMode,
        TDVDrawLineInfo* dli, const TDVStyle& DVStyle, TDVItemDrawStates State, const TDVScreenAndDevice* sad = nullptr);
    // Measures the text in its style unless the measure is still valid or there is no style sheet.
    void UpdateMe() const;
    // The measure is no longer valid.
    void Changed() { FUpdated = false; }
    // The printed width of GetTextForPrinting in the text style on the canvas of the device sad.
    int GetFinalPrintingWidth(
        TCanvas& Canvas, TCustomDVData* DVData, TDVDrawLineInfo* dli, const TDVScreenAndDevice& sad) const;

    int AssociatedTextStyleNo() const override { return TextStyleNo; }
    void SetAssociatedTextStyleNo(int Value) override;
    void Assign(const TCustomDVItemInfo& Source) override;
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    int ReadWidth() const override;
    int ReadHeight() const override;
    int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const override;
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;
    void Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli) override;
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction, const TDVScreenAndDevice& sad,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData) override;
    void Inserted(TCustomDVData* DVData, int ItemNo) override;
    void AfterLoading(TDVLoadFormat FileFormat) override;

    // DVF: the text, then the four property lines, the name and the extra properties.
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed) override;

    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& ItemText,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& ItemText,
        const QString& Path, bool TextOnly, bool Unicode) const override;

    void Execute(TCustomDVData* DVData) override;
    bool MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo, TCustomDVData* DVData) override;
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data) override;
    void UpdateStyles(TDVDeleteUnusedStylesData& Data) override;
    void ApplyStyleConversion(TCustomDVData* DVData, int ItemNo, int UserData) override;
    void MovingFromUndoList(int ItemNo, TCustomDVData* DVData) override;

protected:
    // On paper (a device sad), the draw item takes at least the room AText needs in the label's
    // style on Canvas.
    void MakeRoomFor(const QString& AText, TDVDrawLineInfo* dli, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad) const;
    // Whether the text printed is a number its page gives it, which may need more room than the
    // draw item was measured with: it is then drawn narrower, inside its draw item.
    virtual bool PrintsNumberOnPage() const { return false; }
    // The four property lines shared with sequence fields: text style, minimum width, alignment,
    // "protect" or "no-protect".
    void SaveLabelProperties(QIODevice& Stream, TCustomDVData* DVData) const;
    // Reads property line Index (0..3); false for a value that is not valid.
    bool ReadLabelProperty(int Index, const QByteArray& s, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed);
    TDVStyle* Style() const;

private:
    int FMinWidth = 0;
    TDVLabelAlignment FAlignment = dvlaLeftJustify;
    bool FCanUseCustomPPI = false;
    TCustomDVData* FParentDVData;
    mutable bool FUpdated = false;
};
