/*
 * Keeps the formatting state of an RTF reader and the rules for copying, resetting and completing
 * it. A copied state gets its own character, paragraph and section values, while tab lists and row
 * definitions stay shared until EditTabs or RowProps is asked for one to change. These clone a
 * shared object first, up to a limit on repeated clones. When a paragraph or row is complete,
 * Finalize and FinishRow remove the blank tab or cell left open at the end and mix shading into
 * the colours.
 */
#include "richtext/interchange/rtf/rtf_reader_state.h"

#include "richtext/interchange/rtf/rtf_header_tables.h"
#include "richtext/model/graphics/graphic.h"

#include <stdexcept>

namespace {

int Channel(TColor c, int shift) { return (c >> shift) & 0xFF; }

} // namespace

// Shading is in hundredths of a percent: 0 gives the background and 10000 the pattern. White under
// a black pattern at 2500 gives 255 * 7500 / 10000 = 191 in each channel. A missing background
// counts as white.
TColor RTFMixShading(TColor Background, TColor Pattern, int Shading)
{
    if (Background == clNone)
        Background = clWhite;
    TColor result = 0;
    for (int shift : {0, 8, 16}) {
        const long long mixed = (long long)Channel(Background, shift) * (10000LL - Shading) + (long long)Channel(Pattern, shift) * Shading;
        // The sum is formed in 64 bits so that an extreme shading can be detected here and throws.
        if (mixed > INT32_MAX || mixed < INT32_MIN || 10000LL - Shading > INT32_MAX)
            throw std::overflow_error("Shading out of range");
        result |= TColor(((mixed / 10000) & 0xFF) << shift);
    }
    return result;
}

void TDVRTFCharProperties::Reset(unsigned DefLanguage, int DefFontIndex)
{
    *this = TDVRTFCharProperties();
    Language = DefLanguage;
    FontIndex = DefFontIndex;
}

// Copies everything except FontName, which stays that of the target.
void TDVRTFCharProperties::Assign(const TDVRTFCharProperties& Source)
{
    const QString name = FontName;
    *this = Source;
    FontName = name;
}

// Creates the side on first request, so the reference is always valid, but merely asking adds an
// entry.
TDVRTFBorderSide& TDVRTFParaBorder::Side(TDVRTFSide s)
{
    if (!Sides[s])
        Sides[s].emplace();
    return *Sides[s];
}

// Tests the type as well, because Side may have created an entry that draws nothing.
bool TDVRTFParaBorder::HasAnySide() const
{
    for (const auto& side : Sides)
        if (side && side->BorderType != rtf_brdr_None)
            return true;
    return false;
}

TDVRTFParaProperties::TDVRTFParaProperties() = default;
TDVRTFParaProperties::~TDVRTFParaProperties() = default;

TDVRTFParaProperties::TDVRTFParaProperties(const TDVRTFParaProperties& Source)
{
    *this = Source;
}

// Border and marker are cloned, and the tab list is shared. A new field must be added here by
// hand, or copies will silently lose it.
TDVRTFParaProperties& TDVRTFParaProperties::operator=(const TDVRTFParaProperties& Source)
{
    if (this == &Source)
        return *this;
    LeftIndentTw = Source.LeftIndentTw;
    RightIndentTw = Source.RightIndentTw;
    FirstIndentTw = Source.FirstIndentTw;
    MarkerTabTw = Source.MarkerTabTw;
    SpaceBeforeTw = Source.SpaceBeforeTw;
    SpaceAfterTw = Source.SpaceAfterTw;
    Alignment = Source.Alignment;
    BiDiMode = Source.BiDiMode;
    Border = Source.Border ? std::make_unique<TDVRTFParaBorder>(*Source.Border) : nullptr;
    if (Source.MarkerProps) {
        MarkerProps = std::make_unique<TDVRTFMarkerProperties>();
        MarkerProps->Assign(*Source.MarkerProps, false);
    } else {
        MarkerProps.reset();
    }
    FCurBorderSide = Source.FCurBorderSide;
    LineSpacing = Source.LineSpacing;
    LineSpacingMulti = Source.LineSpacingMulti;
    Color = Source.Color;
    NestingLevel = Source.NestingLevel;
    InTable = Source.InTable;
    Shading = Source.Shading;
    ForeColor = Source.ForeColor;
    ListOverrideIndex = Source.ListOverrideIndex;
    ListLevel = Source.ListLevel;
    KeepLinesTogether = Source.KeepLinesTogether;
    KeepWithNext = Source.KeepWithNext;
    NoTableEv = Source.NoTableEv;
    Tabs = Source.Tabs;
    FTabsReady = Source.FTabsReady;
    // Travels with the copy, so the count covers a whole chain of nested groups.
    FTabCopies = Source.FTabCopies;
    return *this;
}

bool TDVRTFParaProperties::HasBorder() const
{
    return Border && Border->HasAnySide();
}

// A list held elsewhere is cloned before it is changed. Once the limit is reached, the shared list
// is edited in place, which bounds the memory that deep nesting can use.
TDVRTFTabList& TDVRTFParaProperties::EditTabs()
{
    if (!Tabs) {
        Tabs = std::make_shared<TDVRTFTabList>();
    } else if (Tabs.use_count() > 1 && FTabCopies < RTFMaxNestedCopies) {
        Tabs = std::make_shared<TDVRTFTabList>(*Tabs);
        ++FTabCopies;
    }
    return *Tabs;
}

TDVRTFParaBorder& TDVRTFParaProperties::GetBorder()
{
    if (!Border)
        Border = std::make_unique<TDVRTFParaBorder>();
    return *Border;
}

TDVRTFMarkerProperties& TDVRTFParaProperties::GetMarkerProps()
{
    if (!MarkerProps)
        MarkerProps = std::make_unique<TDVRTFMarkerProperties>();
    return *MarkerProps;
}

void TDVRTFParaProperties::Reset()
{
    // Kept across the reset, or each reset would allow a fresh round of clones.
    const int copies = FTabCopies;
    *this = TDVRTFParaProperties();
    FTabCopies = copies;
}

// Can be called again without harm: Shading is zeroed after mixing, and FTabsReady stops a second
// trim.
void TDVRTFParaProperties::Finalize()
{
    if (Shading != 0) {
        Color = RTFMixShading(Color, ForeColor, Shading);
        Shading = 0;
    }
    if (Tabs && !FTabsReady) {
        TDVRTFTabList& tabs = EditTabs();
        if (!tabs.empty())
            tabs.pop_back();
        // Runs backwards so that erasing doesn't shift elements still to be visited. With several
        // list tabs, the first in the list is written last and sets MarkerTabTw.
        for (int i = int(tabs.size()) - 1; i >= 0; --i)
            if (tabs[size_t(i)].IsListTab) {
                MarkerTabTw = tabs[size_t(i)].PositionTW;
                tabs.erase(tabs.begin() + i);
            }
        FTabsReady = true;
    }
}

TDVRTFSectionProperties::TDVRTFSectionProperties() = default;
TDVRTFSectionProperties::~TDVRTFSectionProperties() = default;

TDVRTFSectionProperties::TDVRTFSectionProperties(const TDVRTFSectionProperties& Source)
{
    Assign(Source);
    // Assign leaves the header and footer positions to the target, so only construction copies
    // them.
    HeaderYTw = Source.HeaderYTw;
    FooterYTw = Source.FooterYTw;
}

void TDVRTFSectionProperties::Reset()
{
    ColumnCount = 1;
    SectionBreakType = rtf_sbk_Page;
    PageNumberXTw = PageNumberYTw = 720;
    PageNumberFormat = rtf_pg_Decimal;
    HeaderYTw = FooterYTw = 720;
    DefMarkerProps.clear();
}

void TDVRTFSectionProperties::Assign(const TDVRTFSectionProperties& Source)
{
    if (this == &Source)
        return;
    ColumnCount = Source.ColumnCount;
    SectionBreakType = Source.SectionBreakType;
    PageNumberXTw = Source.PageNumberXTw;
    PageNumberYTw = Source.PageNumberYTw;
    PageNumberFormat = Source.PageNumberFormat;
    DefMarkerProps.clear();
    for (const auto& marker : Source.DefMarkerProps) {
        auto copy = std::make_unique<TDVRTFMarkerProperties>();
        copy->Assign(*marker, false);
        DefMarkerProps.push_back(std::move(copy));
    }
}

// The defaults are made only when a section level is defined; until then the list stays empty.
void TDVRTFSectionProperties::MakeDefMarkerProps()
{
    while (DefMarkerProps.size() < 11)
        DefMarkerProps.push_back(std::make_unique<TDVRTFMarkerProperties>());
}

TDVRTFCellProperties& TDVRTFRowProperties::LastCell()
{
    if (CellProps.empty())
        throw std::out_of_range("Row has no cell being defined");
    return CellProps.back();
}

void TDVRTFRowProperties::Reset()
{
    *this = TDVRTFRowProperties(0);
}

// The argument's value is unused. It selects the constructor that starts with one open cell.
TDVRTFRowProperties::TDVRTFRowProperties(int)
{
    CellProps.emplace_back();
}

// Each step clears its flag, so a second call changes nothing.
void TDVRTFRowProperties::FinishRow()
{
    if (AssumedLastCell) {
        if (!CellProps.empty())
            CellProps.pop_back();
        AssumedLastCell = false;
    }
    if (NewCellProps) {
        for (TDVRTFCellProperties& cell : CellProps)
            if (cell.Shading > 0) {
                cell.Color = RTFMixShading(cell.Color, cell.ForeColor, cell.Shading);
                cell.Shading = 0;
            }
        NewCellProps = false;
    }
}

TDVRTFReaderState::TDVRTFReaderState() = default;
TDVRTFReaderState::~TDVRTFReaderState() = default;

QString TDVRTFReaderState::FieldCode() const
{
    return FFieldCodeBuffer ? FFieldCodeBuffer->mid(FFieldCodeStart, FFieldCodeLength) : QString();
}

TDVRTFRowProperties& TDVRTFReaderState::RowProps()
{
    if (!FRowProps) {
        FRowProps = std::make_shared<TDVRTFRowProperties>();
    } else if (FRowProps.use_count() > 1 && FRowProps->FCopies < RTFMaxNestedCopies) {
        FRowProps = std::make_shared<TDVRTFRowProperties>(*FRowProps);
        // The clone has copied the counter, so this records how many clones led to it.
        ++FRowProps->FCopies;
    }
    return *FRowProps;
}

void TDVRTFReaderState::ResetRowProps()
{
    if (!FRowProps) {
        FRowProps = std::make_shared<TDVRTFRowProperties>();
        return;
    }
    const int copies = FRowProps->FCopies;
    if (FRowProps.use_count() > 1 && copies < RTFMaxNestedCopies) {
        // The enclosing groups keep their definition.
        FRowProps = std::make_shared<TDVRTFRowProperties>();
        FRowProps->FCopies = copies + 1;
        return;
    }
    // The row is unshared or the limit is reached, so it is cleared in place. Reset also wipes the
    // counter, which is put back.
    FRowProps->Reset();
    FRowProps->FCopies = copies;
}

// The destination and parser state, rds and ris, are left alone.
void TDVRTFReaderState::Reset()
{
    DefLanguage = 0;
    CharProps.Reset(0, 0);
    ParaProps.Reset();
    SectProps.Reset();
    DocProps.Reset();
    FRowProps.reset();
    FInNote = false;
    FCurrentBorderType = rtf_bt_Para;
    // RTF assumes one replacement character after each Unicode character until told otherwise.
    SkipAnsiCount = 1;
    FFieldCodeStart = FFieldCodeLength = 0;
    FBmkStartName.clear();
    FFieldPictureIncluded = false;
    FFieldInserted = false;
    FInvalidFieldPicture.reset();
    DefFontNumber = 0;
    DefFontIndex = -1;
    FHFType = rtf_hf_MainText;
    FInNestTableProps = false;
}

// The default font fields, the bookmark name and the picture fields are not copied, so the target
// keeps its own.
void TDVRTFReaderState::Assign(const TDVRTFReaderState& Source)
{
    DefLanguage = Source.DefLanguage;
    CharProps.Assign(Source.CharProps);
    ParaProps = Source.ParaProps;
    SectProps.Assign(Source.SectProps);
    DocProps = Source.DocProps;
    // Only the pointer is copied; RowProps clones the row when either state asks to change it.
    FRowProps = Source.FRowProps;
    FInNote = Source.FInNote;
    FCurrentBorderType = Source.FCurrentBorderType;
    rds = Source.rds;
    ris = Source.ris;
    SkipAnsiCount = Source.SkipAnsiCount;
    FFieldCodeBuffer = Source.FFieldCodeBuffer;
    FFieldCodeStart = Source.FFieldCodeStart;
    FFieldCodeLength = Source.FFieldCodeLength;
    FFieldInserted = Source.FFieldInserted;
    FHFType = Source.FHFType;
    FInNestTableProps = Source.FInNestTableProps;
}

// Finds the side that type, width and colour words apply to, creating it if needed. Null means
// that these words should be ignored, and a row without cells makes LastCell throw.
TDVRTFBorderSide* TDVRTFReaderState::CurrentBorderSide()
{
    switch (FCurrentBorderType) {
    case rtf_bt_Para:
        return &ParaProps.GetBorder().Side(ParaProps.FCurBorderSide);
    case rtf_bt_Row: {
        TDVRTFRowProperties& row = RowProps();
        return &row.Border.Side(row.FCurBorderSide);
    }
    case rtf_bt_Cell: {
        TDVRTFCellProperties& cell = RowProps().LastCell();
        return &cell.Border.Side(cell.FCurBorderSide);
    }
    default:
        return nullptr;
    }
}
