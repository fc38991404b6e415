// The style sheet shared by documents: styles, templates, colours, cursors, tab settings and drawing entries.
#pragma once

#include "richtext/model/styles/font_info.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/para_info.h"
#include "richtext/model/styles/style_templates.h"

#include <QImage>
#include <QIODevice>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

// What the drawing entries ask of the document being drawn.
class IDVStyleDocument
{
public:
    virtual ~IDVStyleDocument() = default;
    // The width of the document in pixels.
    virtual int GetWidth() const = 0;
};

// The classes of the three style collections; a descendant sheet passes its own.
struct TDVStyleClasses
{
    TCustomDVInfos::TItemFactory TextStyle;
    TCustomDVInfos::TItemFactory ParaStyle;
    TCustomDVInfos::TItemFactory ListStyle;
};

// A tab stop found by GetNextTab.
struct TDVNextTab
{
    int Position = 0;
    TDVTabAlign Align = dvtaLeft;
    QString Leader;
};

// How many text, paragraph and list styles a sheet holds: taken before something adds styles for a
// while, and handed back to remove what it added.
struct TDVStyleCounts
{
    int Text = 0, Para = 0, List = 0;
};

// The controls that show documents with the sheet learn through Freeing that it goes away.
class TDVStyle : public QObject
{
    Q_OBJECT

public:
    explicit TDVStyle(const TDVStyleClasses& Classes = {});
    // Says Freeing before any of the sheet is freed.
    ~TDVStyle() override;
    TDVStyle(const TDVStyle&) = delete;
    TDVStyle& operator=(const TDVStyle&) = delete;

    TFontInfos& TextStyles() { return *FTextStyles; }
    const TFontInfos& TextStyles() const { return *FTextStyles; }
    void SetTextStyles(const TFontInfos& Value) { FTextStyles->Assign(Value); }
    TParaInfos& ParaStyles() { return *FParaStyles; }
    const TParaInfos& ParaStyles() const { return *FParaStyles; }
    void SetParaStyles(const TParaInfos& Value) { FParaStyles->Assign(Value); }
    TDVListInfos& ListStyles() { return *FListStyles; }
    const TDVListInfos& ListStyles() const { return *FListStyles; }
    void SetListStyles(const TDVListInfos& Value) { FListStyles->Assign(Value); }
    TDVStyleTemplateCollection& StyleTemplates() { return *FStyleTemplates; }
    const TDVStyleTemplateCollection& StyleTemplates() const { return *FStyleTemplates; }
    void SetStyleTemplates(const TDVStyleTemplateCollection& Value);

    int SpacesInTab = 0;
    int DefTabWidth = 48;
    int JumpCursor = crJump;
    int LineSelectCursor = crDVFlipArrow;
    bool FullRedraw = false;
    bool UseSound = true;
    TColor Color = clWindow;
    TColor HoverColor = clNone;
    TColor CurrentItemColor = clNone;
    TColor SelColor = clHighlight;
    TColor SelTextColor = clHighlightText;
    TColor InactiveSelColor = clHighlight;
    TColor InactiveSelTextColor = clHighlightText;
    TColor CheckpointColor = clGreen;
    TColor CheckpointEvColor = clLime;
    TColor PageBreakColor = clBtnShadow;
    TColor SoftPageBreakColor = clBtnFace;
    TColor LiveSpellingColor = clRed;
    TDVSelectionMode SelectionMode = dvsmWord;
    TDVSelectionStyle SelectionStyle = dvssItems;
    TColor FieldHighlightColor = clBtnFace;
    TDVFieldHighlightType FieldHighlightType = dvfhCurrent;
    TDVSeqType FootnoteNumbering = dvseqDecimal;
    TDVSeqType EndnoteNumbering = dvseqLowerRoman;
    bool FootnotePageReset = true;
    int DefUnicodeStyle = -1;
    unsigned DefCodePage = 0;

    // The picture shown for pictures that cannot be read (made on first use); setting copies it,
    // a null image resets it.
    const QImage& InvalidPicture() const;
    void SetInvalidPicture(const QImage& Value);

    // Set just before some events, for the handler to ask what is drawn.
    int ItemNo = -1;
    int OffsetInItem = 0;
    const IDVStyleDocument* DVData = nullptr;

    // New text styles are Unicode while this is set (from creation on).
    bool DefaultUnicodeStyles() const { return FDefaultUnicode; }

    std::function<void(TDVStyle&, TCanvas&, int StyleNo, bool& DoDefault)> OnApplyStyle;
    std::function<void(TDVStyle&, TCanvas&, int StyleNo)> OnAfterApplyStyle;
    std::function<void(TDVStyle&, TCanvas&, int StyleNo, TDVTextDrawStates, bool& DoDefault)> OnApplyStyleColor;
    std::function<void(TDVStyle&, const TDVRawByteString&, TCanvas&, int StyleNo, int SpaceBefore, int Left, int Top,
        int Width, int Height, TDVTextDrawStates, bool& DoDefault)>
        OnDrawStyleText;
    std::function<void(TDVStyle&, int StyleNo, bool& Sensitive)> OnStyleHoverSensitive;
    std::function<void(TDVStyle&, TCanvas&, int StyleNo, int Left, int Top, int Width, int Height, TDVTextDrawStates,
        bool& DoDefault)>
        OnDrawTextBack;
    std::function<void(TDVStyle&, TCanvas&, int X, int Y, int ItemNo, int XShift, bool RaiseEvent, QObject* Control,
        bool& DoDefault)>
        OnDrawCheckpoint;
    std::function<void(TDVStyle&, TCanvas&, int Y, int XShift, TDVPageBreakType, QObject* Control, bool& DoDefault)>
        OnDrawPageBreak;
    std::function<void(TDVStyle&, TCanvas&, int ParaNo, const QRect&, bool& DoDefault)> OnDrawParaBack;

    void ResetTextStyles();
    void ResetParaStyles();
    int AddTextStyle();
    void DeleteTextStyle(int Index);
    TDVStyleCounts Counts() const;
    // Deletes the styles beyond Counts: the ones added since they were taken.
    void TrimTo(const TDVStyleCounts& Counts);

    TColor GetHoverColor(int StyleNo) const;
    // The sheet's hover colour when the given one is clNone.
    TColor GetHoverColorOf(TColor Color) const { return Color == clNone ? HoverColor : Color; }

    void ApplyStyle(TCanvas& Canvas, int StyleNo, TDVBiDiMode DefBiDiMode, bool CanUseCustomPPI,
        const int* SubSuperScriptHeight, bool IgnoreSubSuperScript);
    void ApplyStyleColor(TCanvas& Canvas, int StyleNo, TDVTextDrawStates DrawState, bool Printing,
        TDVColorMode ColorMode);
    void DrawStyleText(const TDVRawByteString& s, TCanvas& Canvas, int ItemNo, int OffsetInItem, int StyleNo,
        const IDVStyleDocument* DVData, int SpaceBefore, int Left, int Top, int Width, int Height, int BaseLine,
        TDVTextDrawStates DrawState, bool Printing, bool PreviewCorrection, TDVColorMode ColorMode,
        TDVBiDiMode DefBiDiMode, TCanvas* RefCanvas);
    bool StyleHoverSensitive(int StyleNo);
    void DrawTextBack(TCanvas& Canvas, int ItemNo, int StyleNo, const IDVStyleDocument* DVData, int Left, int Top,
        int Width, int Height, TDVTextDrawStates DrawState);
    void DrawCheckpoint(TCanvas& Canvas, int X, int Y, int Left, int Width, const IDVStyleDocument* DVData,
        int ItemNo, int XShift, bool RaiseEvent, QObject* Control);
    void DrawPageBreak(TCanvas& Canvas, int Y, int XShift, TDVPageBreakType PageBreakType, QObject* Control,
        const IDVStyleDocument* DVData, int ItemNo);
    void DrawParaBack(TCanvas& Canvas, int ParaNo, const QRect& Rect, TDVColorMode ColorMode, bool Printing);
    // Whether paragraphs of style ParaNo (of any style) draw a background or a border behind their
    // lines, whose right edge the document's width places.
    bool DrawsParaBack(int ParaNo) const;
    bool DrawsAnyParaBack() const;

    // The next tab stop after X (device pixels) in paragraph ParaNo; RightIndent and WrappedIndent are
    // the paragraph's indents in device pixels, WrappedIndent acting as an extra stop.
    TDVNextTab GetNextTab(int ParaNo, int X, int RightIndent, int WrappedIndent, TDVBiDiMode BiDiMode,
        const TDVScreenAndDevice& sad) const;

    // Storage: INI files (section "DVStyle" by default), CSS.
    bool SaveINI(const QString& FileName, const QString& Section = QStringLiteral("DVStyle")) const;
    // False when the file cannot be read; a malformed value raises and leaves the sheet as it was.
    bool LoadINI(const QString& FileName, const QString& Section = QStringLiteral("DVStyle"));
    void SaveToINI(TIniFile& Ini, const QString& Section) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section);
    // The per-user settings store (OpenSettingsStore) under the key path BaseKey, group "DVStyle",
    // with the keys and values of the INI form. False when the store cannot be read or written
    // (it is then left as it was); a malformed value raises as LoadINI does.
    bool SaveReg(const QString& BaseKey) const;
    bool LoadReg(const QString& BaseKey);
    // False on any failure.
    bool SaveCSS(const QString& FileName, TDVSaveCSSOptions Options) const;
    void SaveCSSToStream(QIODevice& Stream, TDVSaveCSSOptions Options) const;

    // Resolves the parent links of the templates after loading.
    void Loaded();

    // The classes of the collections.
    const TDVStyleClasses& Classes() const { return FClasses; }

signals:
    // The sheet is about to go: whoever shows documents with it lets go of it now.
    void Freeing(TDVStyle* Sheet);

private:
    TDVStyleClasses FClasses;
    bool FDefaultUnicode = true;
    std::unique_ptr<TFontInfos> FTextStyles;
    std::unique_ptr<TParaInfos> FParaStyles;
    std::unique_ptr<TDVListInfos> FListStyles;
    std::unique_ptr<TDVStyleTemplateCollection> FStyleTemplates;
    mutable QImage FInvalidPicture;
};
