// The formatting the RTF reader keeps while it reads: character, paragraph, section, document, row and cell properties.
#pragma once

#include "platform/colors.h"
#include "platform/font.h"
#include "richtext/model/styles/font_info.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TDVGraphic;
class TDVRTFMarkerProperties;

enum TDVRTFAlignment { rtf_al_Left, rtf_al_Right, rtf_al_Center, rtf_al_Justify };
enum TDVRTFBiDiMode { rtf_bidi_Unspecified, rtf_bidi_LTR, rtf_bidi_RTL };
enum TDVRTFVAlign { rtf_val_Top, rtf_val_Bottom, rtf_val_Center };
enum TDVRTFSScriptType { rtf_ss_Normal, rtf_ss_Subscript, rtf_ss_Superscript };
enum TDVRTFUnderlineType {
    rtf_rvut_Normal, rtf_rvut_Thick, rtf_rvut_Double, rtf_rvut_Dotted, rtf_rvut_ThickDotted, rtf_rvut_Dashed,
    rtf_rvut_ThickDashed, rtf_rvut_LongDashed, rtf_rvut_ThickLongDashed, rtf_rvut_DashDotted,
    rtf_rvut_ThickDashDotted, rtf_rvut_DashDotDotted, rtf_rvut_ThickDashDotDotted
};
enum TDVRTFBorderType {
    rtf_brdr_None, rtf_brdr_SingleThickness, rtf_brdr_DoubleThickness, rtf_brdr_Shadow, rtf_brdr_Double,
    rtf_brdr_Dot, rtf_brdr_Dash, rtf_brdr_Hairline, rtf_brdr_DashSmall, rtf_brdr_DotDash, rtf_brdr_DotDotDash,
    rtf_brdr_Triple, rtf_brdr_ThickThinSmall, rtf_brdr_ThinThickSmall, rtf_brdr_ThinThickThinSmall,
    rtf_brdr_ThickThinMed, rtf_brdr_ThinThickMed, rtf_brdr_ThinThickThinMed, rtf_brdr_ThickThinLarge,
    rtf_brdr_ThinThickLarge, rtf_brdr_ThinThickThinLarge, rtf_brdr_Wavy, rtf_brdr_DoubleWavy, rtf_brdr_Striped,
    rtf_brdr_Emboss, rtf_brdr_Engrave, rtf_brdr_Inset, rtf_brdr_Outset
};
enum TDVRTFSide { rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom };
enum TDVRTFTabAlign { rtf_tab_Left, rtf_tab_Right, rtf_tab_Center, rtf_tab_Decimal };
enum TDVRTFTabLeader { rtf_tl_None, rtf_tl_Dot, rtf_tl_MiddleDot, rtf_tl_Hyphen, rtf_tl_Underline, rtf_tl_EqualSign };
enum TDVRTFCellMerge { rtf_cm_None, rtf_cm_First, rtf_cm_Merged };
enum TDVRTFSectionBreakType { rtf_sbk_None, rtf_sbk_Column, rtf_sbk_Even, rtf_sbk_Odd, rtf_sbk_Page };
enum TDVRTFPageNumberFormat { rtf_pg_Decimal, rtf_pg_UpperRoman, rtf_pg_LowerRoman, rtf_pg_UpperLetter, rtf_pg_LowerLetter };
enum TDVRTFZoomKind { rtf_zk_None, rtf_zk_FullPage, rtf_zk_BestFit };
enum TDVRTFCurrentBorderType { rtf_bt_Char, rtf_bt_Para, rtf_bt_Row, rtf_bt_Cell, rtf_bt_Other };
enum TDVRTFHeaderFooterType { rtf_hf_MainText, rtf_hf_Header, rtf_hf_Footer };
enum TRTFrds {
    rdsNorm, rdsSkip, rdsFontTable, rdsStyleSheet, rdsColorTable, rdsStyleSheetEntry, rdsPict, rdsShpPict,
    rdsObject, rdsObjData, rdsBmkStart, rdsField, rdsFldInst, rdsPN, rdsPNTextAfter, rdsPNTextBefore, rdsPNSecLvl,
    rdsListTable, rdsList, rdsListLevel, rdsListName, rdsListLevelText, rdsListLevelNumbers, rdsLOTable, rdsLO,
    rdsLOLevel, rdsUpr,
    // Inside a shape's instructions: its properties, a property's name, and the picture of a picture frame.
    rdsShape, rdsShapeProperty, rdsShapePropertyName, rdsShapePicture
};
enum TRTFris { risNorm, risBin, risHex };

// Limits on what one paragraph or row may declare: beyond them further stops, cells and levels are ignored.
inline constexpr int RTFMaxTabsPerPara = 256;
inline constexpr int RTFMaxCellsPerRow = 1024;
inline constexpr int RTFMaxTableNesting = 64;
// Copies of a row definition or of a tab list that nested groups keep apart from the enclosing
// groups' (each group changes its own copy); groups nested deeper change the innermost copy.
inline constexpr int RTFMaxNestedCopies = 64;
// Characters of one field instruction; a longer one ends the read with an error.
inline constexpr int RTFMaxFieldCodeLength = 65536;
// Font sizes in points are kept within this either way: the largest that documents are read with
// (a larger one takes this size: RTF from elsewhere is shown whole rather than refused).
inline constexpr int RTFMaxFontSize = DVMaxFontSize;

// The mix of a background and a pattern colour by a shading in hundredths of a percent; raises
// std::overflow_error when the arithmetic leaves 32 bits.
TColor RTFMixShading(TColor Background, TColor Pattern, int Shading);

struct TDVRTFCharProperties
{
    bool Hidden = false;
    TDVRTFBiDiMode BiDiMode = rtf_bidi_Unspecified;
    int Size = 12;
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    TColor UnderlineColor = clNone;
    int FontIndex = 0;
    TFontStyles Style;
    bool AllCaps = false; // the one member of the extended styles
    int CharScaleX = 100;
    TDVRTFSScriptType SScriptType = rtf_ss_Normal;
    int VShiftPt = 0;
    int CharSpacingTw = 0;
    unsigned Language = 0;
    // Set only while a SYMBOL field's character is delivered.
    QString FontName;
    TDVRTFUnderlineType UnderlineType = rtf_rvut_Normal;
    int FHighlight = -1;
    // No f since the last reset: FontIndex is the document's default font, whenever that becomes known.
    bool FDefaultFont = true;

    void Reset(unsigned DefLanguage, int DefFontIndex);
    // Everything but FontName.
    void Assign(const TDVRTFCharProperties& Source);
};

struct TDVRTFBorderSide
{
    TDVRTFBorderType BorderType = rtf_brdr_None;
    int WidthTw = 0;
    TColor Color = clNone;
    int SpaceTw = 0;
};

// Four sides, each made on demand.
struct TDVRTFParaBorder
{
    std::array<std::optional<TDVRTFBorderSide>, 4> Sides;
    TDVRTFBorderSide& Side(TDVRTFSide s);
    bool HasAnySide() const;
};

struct TDVRTFTab
{
    int PositionTW = 0;
    TDVRTFTabAlign Align = rtf_tab_Left;
    TDVRTFTabLeader Leader = rtf_tl_None;
    bool IsListTab = false;
};
using TDVRTFTabList = std::vector<TDVRTFTab>;

struct TDVRTFParaProperties
{
    TDVRTFParaProperties();
    TDVRTFParaProperties(const TDVRTFParaProperties& Source);
    TDVRTFParaProperties& operator=(const TDVRTFParaProperties& Source);
    ~TDVRTFParaProperties();

    int LeftIndentTw = 0, RightIndentTw = 0, FirstIndentTw = 0;
    int MarkerTabTw = -1000;
    int SpaceBeforeTw = 0, SpaceAfterTw = 0;
    TDVRTFAlignment Alignment = rtf_al_Left;
    TDVRTFBiDiMode BiDiMode = rtf_bidi_Unspecified;
    std::unique_ptr<TDVRTFParaBorder> Border;
    std::unique_ptr<TDVRTFMarkerProperties> MarkerProps;
    TDVRTFSide FCurBorderSide = rtf_side_Left;
    int LineSpacing = 240;
    bool LineSpacingMulti = true;
    TColor Color = clNone;
    int NestingLevel = 1;
    bool InTable = false;
    int Shading = 0;
    TColor ForeColor = 0;
    int ListOverrideIndex = -1;
    int ListLevel = 0;
    bool KeepLinesTogether = false, KeepWithNext = false;
    bool NoTableEv = false;
    // Shared between the saved copies of groups until one of them changes its tabs.
    std::shared_ptr<TDVRTFTabList> Tabs;
    bool FTabsReady = false;
    // The copies of tab lists made for the enclosing groups (kept by pard).
    int FTabCopies = 0;

    bool HasBorder() const;
    bool HasMarker() const { return MarkerProps != nullptr; }
    bool HasTabs() const { return Tabs && !Tabs->empty(); }
    // The tab list to change (made, or unshared from the saved copies).
    TDVRTFTabList& EditTabs();
    TDVRTFParaBorder& GetBorder();
    TDVRTFMarkerProperties& GetMarkerProps();
    void Reset();
    // Mixes the shading into the background and settles the tab stops; before each delivery.
    void Finalize();
};

class TDVRTFMarkerList;

struct TDVRTFSectionProperties
{
    TDVRTFSectionProperties();
    TDVRTFSectionProperties(const TDVRTFSectionProperties& Source);
    TDVRTFSectionProperties& operator=(const TDVRTFSectionProperties&) = delete;
    ~TDVRTFSectionProperties();

    int ColumnCount = 1;
    TDVRTFSectionBreakType SectionBreakType = rtf_sbk_Page;
    int PageNumberXTw = 720, PageNumberYTw = 720;
    TDVRTFPageNumberFormat PageNumberFormat = rtf_pg_Decimal;
    int HeaderYTw = 720, FooterYTw = 720;
    // The 11 default markers of pnseclvl 1-9, 10 (body), 11 (bullet); made on demand.
    std::vector<std::unique_ptr<TDVRTFMarkerProperties>> DefMarkerProps;

    void Reset();
    // All but HeaderYTw and FooterYTw.
    void Assign(const TDVRTFSectionProperties& Source);
    void MakeDefMarkerProps();
};

struct TDVRTFDocProperties
{
    int PaperWidthTw = 12240, PaperHeightTw = 15480;
    int LeftMarginTw = 1800, TopMarginTw = 1440, RightMarginTw = 1800, BottomMarginTw = 1440;
    int PageNumberStart = 1;
    bool FacingPages = false, MirrorMargins = false, Landscape = false;
    int ViewScale = 100;
    TDVRTFZoomKind ZoomKind = rtf_zk_None;
    bool FootnotePageRestart = false;
    void Reset() { *this = TDVRTFDocProperties(); }
};

struct TDVRTFCellProperties
{
    TDVRTFCellMerge HMerge = rtf_cm_None, VMerge = rtf_cm_None;
    bool InvertWidth = false;
    int BestWidth = 0;
    TColor Color = clNone;
    TDVRTFVAlign VAlign = rtf_val_Top;
    TDVRTFParaBorder Border;
    TDVRTFSide FCurBorderSide = rtf_side_Left;
    int RightBoundaryTw = 0;
    TColor ForeColor = 0;
    int Shading = 0;
    int BestHeight = 0;
};

struct TDVRTFRowProperties
{
    TDVRTFRowProperties() : TDVRTFRowProperties(0) { }
    bool InvertWidth = false;
    bool Heading = false;
    bool LastRow = false;
    int GapHTw = 0, LeftTw = 0, HeightTw = 0;
    int BestWidth = 0;
    TDVRTFParaBorder Border;
    TDVRTFSide FCurBorderSide = rtf_side_Left;
    std::vector<TDVRTFCellProperties> CellProps;
    bool NewCellProps = true, AssumedLastCell = true;
    TDVRTFAlignment Alignment = rtf_al_Left;
    bool AlignmentDefined = false;
    bool DocViewSpecial = false;
    // Defined inside a nested table's properties: the row of a nested table, not of one around it.
    bool Nested = false;
    std::array<int, 4> FPaddingTw{}, FSpacingTw{};
    std::array<bool, 4> FUsePadding{}, FUseSpacing{};

    int PaddingTw(TDVRTFSide s) const { return FPaddingTw[s]; }
    int SpacingTw(TDVRTFSide s) const { return FSpacingTw[s]; }
    bool UsePadding(TDVRTFSide s) const { return FUsePadding[s]; }
    bool UseSpacing(TDVRTFSide s) const { return FUseSpacing[s]; }
    // The cell being defined; raises std::out_of_range when a row end left none.
    TDVRTFCellProperties& LastCell();
    void Reset();
    // At a row end: drops the entry cellx opened for a cell that does not come, mixes the shadings.
    void FinishRow();

private:
    friend struct TDVRTFReaderState;
    explicit TDVRTFRowProperties(int);
    // The definitions the enclosing groups keep below this one.
    int FCopies = 0;
};

struct TDVRTFReaderState
{
    TDVRTFReaderState();
    ~TDVRTFReaderState();
    TDVRTFReaderState(const TDVRTFReaderState&) = delete;
    TDVRTFReaderState& operator=(const TDVRTFReaderState&) = delete;

    unsigned DefLanguage = 0;
    TDVRTFCharProperties CharProps;
    TDVRTFParaProperties ParaProps;
    TDVRTFSectionProperties SectProps;
    TDVRTFDocProperties DocProps;
    bool FInNote = false;
    TDVRTFCurrentBorderType FCurrentBorderType = rtf_bt_Para;
    TRTFrds rds = rdsNorm;
    TRTFris ris = risNorm;
    // Fallback characters skipped after each u (uc).
    int SkipAnsiCount = 1;
    QString FBmkStartName;
    bool FFieldPictureIncluded = false;
    bool FFieldInserted = false;
    std::unique_ptr<TDVGraphic> FInvalidFieldPicture;
    int DefFontNumber = 0;
    int DefFontIndex = -1;
    TDVRTFHeaderFooterType FHFType = rtf_hf_MainText;
    // The group holds a nested table's properties.
    bool FInNestTableProps = false;

    // The instruction of the field being read in this group.
    QString FieldCode() const;
    // The field instruction becomes Source's.
    void TakeFieldCode(const TDVRTFReaderState& Source)
    {
        FFieldCodeStart = Source.FFieldCodeStart;
        FFieldCodeLength = Source.FFieldCodeLength;
    }
    // The row being defined, made on first use; shared with the saved copies until changed.
    TDVRTFRowProperties& RowProps();
    const TDVRTFRowProperties* RowPropsIfAny() const { return FRowProps.get(); }
    void ResetRowProps();
    void Reset();
    // Copies the group-scoped fields.
    void Assign(const TDVRTFReaderState& Source);
    // The border side the border words change; null for character and other borders.
    TDVRTFBorderSide* CurrentBorderSide();

    // Where FieldCode lies in the reader's one field-code buffer, which the groups share.
    const QString* FFieldCodeBuffer = nullptr;
    int FFieldCodeStart = 0;
    int FFieldCodeLength = 0;

private:
    std::shared_ptr<TDVRTFRowProperties> FRowProps;
};
