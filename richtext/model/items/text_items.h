// Text runs, horizontal lines and tabs.
#pragma once

#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/styles/style_types.h"

// Defines the document items for text runs, full-width lines and tabs, which the document handles
// through virtual methods of their base classes. The text run adds behaviour but no fields; the
// line adds a width, a style and a colour, the tab a text style and a leader. Those fields have to
// travel through copying, painting, printing and each export format, so a new field touches
// several overrides at once. In the DVF format the methods that write and read the header tail
// form a pair and must agree on the order of values.
class TDVTextItemInfo : public TCustomDVItemInfo
{
public:
    using TCustomDVItemInfo::TCustomDVItemInfo;
    // Names its own class, so a subclass that kept this version would get a plain text item
    // instead of one of its own kind.
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVTextItemInfo>(DVData);
    }
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    void Execute(TCustomDVData* DVData) override;
    // Deleting unused styles shifts the indexes of those that stay. An index in use is marked here
    // first and rewritten in UpdateStyles afterwards, so both must cover the same references.
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data) override;
    void UpdateStyles(TDVDeleteUnusedStylesData& Data) override;
    // A quoted hint may follow the tag.
    bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed) override;
};

// A horizontal line across the whole width.
class TDVBreakItemInfo : public TDVFullLineItemInfo
{
public:
    explicit TDVBreakItemInfo(TCustomDVData* DVData);
    TDVBreakItemInfo(TCustomDVData* DVData, unsigned char ALineWidth, TDVBreakStyle AStyle, TColor AColor);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVBreakItemInfo>(DVData);
    }
    // One byte, so 0 to 255: a 256 stored here unchecked would wrap to 0.
    unsigned char LineWidth = 0;
    TDVBreakStyle Style = dvbsLine;
    // clNone: the colour of text style 0.
    TColor Color = 0;

    // Source arrives as the base type, so its class has to be established before LineWidth, Style
    // and Color can be read from it.
    void Assign(const TCustomDVItemInfo& Source) override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    // The parameter Style is the style sheet and hides the field of the same name; the line's own
    // style is this->Style in the body.
    void PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style,
        const QRect& ClipRect, TDVDrawLineInfo* dli, int ExtraX, int ExtraY) override;
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction, const TDVScreenAndDevice& sad,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData) override;
    // The parameter LineWidth hides the field here, so the two must not be mixed up.
    TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& Text, const QString& Path,
        bool TextOnly, bool Unicode) const override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& Text,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    // RTF keeps its colour table ahead of the text, which refers to colours by index. The line's
    // colour must therefore be in ColorList before SaveRTF looks it up.
    void FillRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, TCustomDVData* DVData) override;
    QByteArray SaveDVFHeaderTail(TCustomDVData* DVData) const override;
    // Refuses a style outside the enumeration or a width beyond a byte.
    bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed) override;
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;

private:
    // Const, so Color keeps clNone and the line follows later changes to text style 0 instead of
    // being fixed to one colour.
    TColor ActualColor(const TDVStyle& DVStyle) const;
};

// Unlike the line, a tab refers to a text style, hence the style marking and renumbering overrides
// that the line does not declare.
class TDVTabItemInfo : public TDVRectItemInfo
{
public:
    explicit TDVTabItemInfo(TCustomDVData* DVData);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVTabItemInfo>(DVData);
    }
    // dvsDefStyle: the default text style of the paragraph.
    int TextStyleNo = 0;
    // Characters repeated across the tab.
    QString Leader;

    // Returns the stored value, which may be dvsDefStyle and then is no index. Use
    // GetActualTextStyleNo where a real text style is needed.
    int AssociatedTextStyleNo() const override { return TextStyleNo; }
    void SetAssociatedTextStyleNo(int Value) override { TextStyleNo = Value; }
    int GetActualTextStyleNo(const TDVStyle& DVStyle) const;
    void Assign(const TCustomDVItemInfo& Source) override;
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data) override;
    void UpdateStyles(TDVDeleteUnusedStylesData& Data) override;
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;
    void Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli) override;
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction, const TDVScreenAndDevice& sad,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData) override;
    // Takes plain coordinates, a size and a Printing flag rather than a draw item, so it does not
    // depend on how the caller laid the tab out.
    void DrawTab(TCanvas& Canvas, const TDVStyle& Style, int X, int Y, int Width, int Height, TDVColorMode ColorMode,
        bool Printing, bool SpecialChars, bool RTL, bool CanUseCustomPPI, TDVTextDrawStates DrawState);
    QByteArray SaveDVFHeaderTail(TCustomDVData* DVData) const override;
    // P is a reference to the caller's pointer, so whatever is consumed here decides where the
    // caller goes on reading.
    bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed) override;
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& Text,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& Text, const QString& Path,
        bool TextOnly, bool Unicode) const override;
};

// Width times (at least once) a frame in TopLeftColor above and left, BottomRightColor below and right.
void DVDraw3DFrame(TCanvas& Canvas, QRect Rect, TColor TopLeftColor, int Width, TColor BottomRightColor);
