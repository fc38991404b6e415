// Text styles: fonts, colours, hyperlink and hover settings, comparison, searches and application to a canvas.
#pragma once

#include "platform/canvas.h"
#include "platform/font.h"
#include "richtext/model/items/item_options.h"
#include "richtext/model/styles/custom_info.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <memory>

class TDVStyle;
struct TDVScreenAndDevice;
class TDVColorList;

// The largest text size, in points either way, that documents are read with. The text layer gives
// a font's ascent right only below 16,384 pixels, and pages print at 1,200 pixels an inch: 720
// points are 12,000 pixels there, room for an ascent of 1.36 times the size.
inline constexpr int DVMaxFontSize = 720;
// The narrowest and widest horizontal scale of text, in percent.
inline constexpr int DVMinCharScale = 10;
inline constexpr int DVMaxCharScale = 600;

class TCustomDVFontInfo : public TCustomDVInfo
{
public:
    explicit TCustomDVFontInfo(TCustomDVInfos* Collection = nullptr);

    TDVBiDiMode BiDiMode = dvbdUnspecified;
    bool Jump = false;
    int JumpCursor = crJump;
    QString FontName = QStringLiteral("Arial");
    int Size = 10;
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    TColor HoverColor = clNone;
    TColor HoverBackColor = clNone;
    TColor UnderlineColor = clNone;
    TColor HoverUnderlineColor = clNone;
    TDVUnderlineType UnderlineType = dvutNormal;
    TDVHoverEffects HoverEffects;
    TFontStyles Style;
    TDVFontStyles StyleEx;
    int VShift = 0;
    int Charset = DEFAULT_CHARSET;
    TDVProtectOptions Protection;
    TDVTextOptions Options;
    int CharScale = 100;
    int CharSpacing = 0;
    TDVSubSuperScriptType SubSuperScriptType = dvsssNormal;

    // The horizontal scale, in percent, text is laid out and drawn with: as written, but no
    // narrower or wider than text stays readable. What the style holds stays as written.
    int LaidCharScale() const { return std::clamp(CharScale, DVMinCharScale, DVMaxCharScale); }
    // The text size laid out and drawn with: a size of 0, which no text has, is the size a text
    // style starts with.
    int LaidSize() const { return Size == 0 ? 10 : Size; }
    // The space added after each character on the screen: as written, held to what a length in a
    // document can be. (Drawn closer, a character never starts before the one it follows: the
    // canvas stops each at the one before.)
    int LaidCharSpacing() const;
    // Sets on a canvas the style was applied to the spacing laid out on paper or on a device of
    // another resolution than the screen's: the spacing converted to the device once, as both
    // layout and drawing take it; on paper no wider than leaves a character with its spacing room
    // on the page (a line of one such character aligned to the right would leave it). Nothing for
    // text with a direction of its own (spaced by none) or on a screen.
    void ApplyDeviceCharSpacing(TCanvas& Canvas, TDVBiDiMode DefBiDiMode, const TDVScreenAndDevice& sad) const;

    void Assign(const TCustomDVInfo& Source) override;
    // From a font: name, size, colour, style and character set only.
    void AssignFont(const TFont& Font);
    // Into a font: name, size, colour, style and character set.
    void AssignTo(TFont& Font) const;
    // Copies exactly the properties in Props (a font-style bit copies that one member).
    void AssignSelectedProperties(const TCustomDVFontInfo& Source, TDVFontInfoProperties Props);

    // The font the style stands for on a canvas of the given resolution (or the collection's when
    // CanUseCustomPPI and it has one), optionally without its underline.
    TFont LogFont(const TCanvas& Canvas, bool CanUseCustomPPI, bool ExcludeUnderline) const;
    // Sets the canvas font and the direction; SubSuperScriptHeight (may be null) is the height of a
    // sub- or superscript in pixels.
    void Apply(TCanvas& Canvas, TDVBiDiMode DefBiDiMode, bool CanUseCustomPPI, const int* SubSuperScriptHeight,
        bool IgnoreSubSuperScript) const;
    void ApplyBiDiMode(TCanvas& Canvas, TDVBiDiMode DefBiDiMode) const;
    // Font and brush colours for a draw state and colour mode.
    void ApplyColor(TCanvas& Canvas, const TDVStyle* DVStyle, TDVTextDrawStates DrawState, bool Printing,
        TDVColorMode ColorMode) const;
    // Pixel height of the reduced font of a sub- or superscript style (0 for normal text).
    int GetScriptHeight(const TCanvas& Canvas) const;
    // The reading direction that applies: the style's when specified, else the default.
    TDVBiDiMode EffectiveBiDiMode(TDVBiDiMode DefBiDiMode) const;

    virtual bool IsEqual(const TCustomDVFontInfo& Value, TDVFontInfoProperties IgnoreList) const;
    bool IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
    int SimilarityValue(const TCustomDVInfo& Value) const override;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const override;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern) override;
    // CSS properties, each on its own line unless Multiline is false; compared with BaseStyle
    // when given. Font families are UTF-8 text with UTF8, else in the system code page.
    void SaveCSSToStream(QIODevice& Stream, const TCustomDVFontInfo* BaseStyle, bool Multiline, bool UTF8) const;
    // RTF words of the style: font from StyleToFont, colours as indexes of ColorTable.
    void SaveRTFToStream(QIODevice& Stream, int StyleNo, const TDVColorList& ColorTable,
        const TDVIntegerList& StyleToFont, double TwipsPerPixel) const;
};

class TFontInfo : public TCustomDVFontInfo
{
public:
    explicit TFontInfo(TCustomDVInfos* Collection = nullptr);

    bool Unicode = true;
    int NextStyleNo = -1;
    TDVFontInfoProperties ModifiedProperties;

    void Assign(const TCustomDVInfo& Source) override;
    bool IsEqual(const TCustomDVFontInfo& Value, TDVFontInfoProperties IgnoreList) const override;
    bool IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
    bool IsSimpleEqualEx(const TCustomDVInfo& Value, const TDVIntegerList& Mapping) override;
    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const override;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern) override;

    // Draws a piece of text in this style (the canvas already carries the style's font and colours).
    void Draw(const TDVRawByteString& s, TCanvas& Canvas, int StyleNo, int SpaceBefore, int Left, int Top,
        int Width, int Height, int BaseLine, const TDVStyle* DVStyle, TDVTextDrawStates DrawState, bool Printing,
        bool PreviewCorrection, TDVColorMode ColorMode, TDVBiDiMode DefBiDiMode, TCanvas* RefCanvas) const;
    void DrawVertical(const TDVRawByteString& s, TCanvas& Canvas, TDVTextDrawStates DrawState,
        const TDVStyle* DVStyle, int Width, int Height, int Top, int Left, int SpaceBefore, int StyleNo) const;

private:
    // The marks of spaces and non-breaking spaces of a piece drawn at X.
    void DrawSpecialCharacterMarks(const QString& Text, TCanvas& Canvas, int X, int Top, const TCanvas* RefCanvas) const;
};

// A line of an underline type from Left to Right, centred on Y, of the given thickness.
void DVDrawUnderline(TCanvas& Canvas, TDVUnderlineType Type, TColor Color, int Left, int Right, int Y, int Thickness);

class TFontInfos : public TCustomDVInfos
{
public:
    explicit TFontInfos(TDVStyle* Owner = nullptr, TItemFactory Factory = {});
    ~TFontInfos() override;

    TFontInfo& Add();
    TFontInfo& AddFont(const QString& Name, int Size, TColor Color, TColor BackColor, TFontStyles Style);
    TFontInfo& AddFontEx(const QString& Name, int Size, TColor Color, TColor BackColor, TFontStyles Style, int Charset);
    // The style at Index, or the invalid style (white on red) outside 0 .. Count - 1.
    TFontInfo& operator[](int Index) const;
    TFontInfo& InvalidItem() const;
    void SetInvalidItem(const TFontInfo& Value);
    // Resolution for CanUseCustomPPI (0: the canvas's).
    int PixelsPerInch = 0;
    // The jump cursor that loading gives the jump styles 4 and 5 when their "Jump" key is absent.
    int DefJumpCursor = crJump;

    int FindSuchStyle(int BaseStyle, const TFontInfo& Style, TDVFontInfoProperties Mask) const;
    int FindStyleWithFont(int BaseStyle, const TFont& Font) const;
    int FindStyleWithFontSize(int BaseStyle, int Size) const;
    int FindStyleWithColor(int BaseStyle, TColor Color, TColor BackColor) const;
    int FindStyleWithFontName(int BaseStyle, const QString& FontName) const;
    int FindStyleWithCharset(int BaseStyle, int Charset) const;
    int FindStyleWithFontStyle(int BaseStyle, TFontStyles Value, TFontStyles Mask) const;

protected:
    void RemapReferences(TCustomDVInfo& Added, const TDVIntegerList& Mapping,
        const TDVIntegerList* TextStyleMapping) const override;
    std::vector<std::vector<int>> MapCandidates(const TCustomDVInfo& Incoming) const override;

private:
    int Find(int BaseStyle, TDVFontInfoProperties IgnoreList,
        const std::function<bool(const TFontInfo&)>& Qualifies) const;
    mutable std::unique_ptr<TFontInfo> FInvalidItem;
};
