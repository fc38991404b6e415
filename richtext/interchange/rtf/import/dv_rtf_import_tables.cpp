// RTF import of tables: cells read row by row into a one-row table, the columns made from every cell boundary the rows give, merged cells, nested tables and the table's properties.
#include "richtext/interchange/rtf/import/dv_rtf_import.h"

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_item.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Boundaries closer than this are one.
constexpr int Tolerance = 1;
// Boundaries are kept well inside the integer range, so that moving one right never overflows;
// the distance between two of them may not fit an int.
constexpr int MaxBoundaryTw = 1 << 30;
// The width of a cell read beyond the row's definitions when the row gives none to copy.
constexpr int DefaultCellWidthTw = 1440;

// Lengths a table stores (pixels, or percent when negative) stay within what its stream keeps.
int Length(long long Value, int Least = -DVMaxTableLength)
{
    // Clamping happens in long long, before the cast, so a large sum cannot wrap on the way to
    // int. Callers pick Least by meaning: 0 for sizes, -1 for spacings, -100 where a negative
    // value is a percentage.
    return int(std::clamp<long long>(Value, Least, DVMaxTableLength));
}

// A side may be absent as well as present with no line; both count as no border. Code that reads a
// side's width or colour asks here first, since it dereferences the side.
bool HasType(const TDVRTFParaBorder& Border, TDVRTFSide Side)
{
    return Border.Sides[Side] && Border.Sides[Side]->BorderType != rtf_brdr_None;
}

TColor SideColor(const TDVRTFParaBorder& Border, TDVRTFSide First, TDVRTFSide Second)
{
    if (HasType(Border, First))
        return Border.Sides[First]->Color;
    if (HasType(Border, Second))
        return Border.Sides[Second]->Color;
    return clNone;
}

// HRules must be sorted. For a value that is in the list this is its index; otherwise it is the
// place where the value would be inserted, up to HRules.size().
int BoundaryIndex(const std::vector<int>& HRules, int Value)
{
    return int(std::lower_bound(HRules.begin(), HRules.end(), Value) - HRules.begin());
}

// A one-row table whose cell receives what is read: empty, not even a paragraph.
std::unique_ptr<TDVTableItemInfo> NewLastRow(TCustomDVData* DVData)
{
    auto row = std::make_unique<TDVTableItemInfo>(1, 1, DVData);
    row->BeforeLoading(dvlfRTF);
    // CellEnd and RowEnd tell an unused cell by an ItemCount() of 0, so the cell has to start
    // without items.
    row->Cells(0, 0)->Clear();
    return row;
}

} // namespace

TDVRTFTableSubDataInfo::TDVRTFTableSubDataInfo() = default;
TDVRTFTableSubDataInfo::~TDVRTFTableSubDataInfo() = default;

// Looks at the top entry of the stack alone: when that is not a table, or lies at or below the
// depth where the current part began, the result is null even if tables are open further down.
TDVRTFTableSubDataInfo* TDVRTFReaderProperties::TImport::CurrentTable() const
{
    // Only a table of the part being read (main text, note, header or footer) counts.
    size_t context = HFType != rtf_hf_MainText ? HFStackDepth : 0;
    if (!NoteDepth.empty())
        context = std::max(context, NoteDepth.back());
    if (SubDataList.size() <= context)
        return nullptr;
    return dynamic_cast<TDVRTFTableSubDataInfo*>(SubDataList.back().get());
}

void TDVRTFReaderProperties::TImport::Table(TDVRTFTableEventKind What, bool& Processed)
{
    // Of all the events, only an unforced table end can turn this back to false, when the table
    // has no finished row yet.
    Processed = true;
    SettleOpenedParagraph();
    // A table deeper than the document takes, and everything in it, goes on as text in the cell
    // around it: its cells' ends start new paragraphs.
    if (What == dvf_tbl_TableStart && FlattenedTables == 0) {
        // Counts the tables in the whole stack on top of TargetTableDepth, including those around
        // a note or header, whereas TableDepth stops at the first entry that is not a table.
        int open = TargetTableDepth;
        for (const std::unique_ptr<TDVRTFSubDataInfo>& entry : SubDataList)
            open += dynamic_cast<const TDVRTFTableSubDataInfo*>(entry.get()) ? 1 : 0;
        if (open >= DVRTFMaxTableNesting)
            ++FlattenedTables;
        else
            TableStart();
        return;
    }
    // Starts and ends are counted so that the matching end is found: a start at the limit gives 1,
    // one inside it 2, and two ends bring it back to 0, after which events reach the real table
    // again. Row and cell ends return here without touching the table around.
    if (FlattenedTables > 0) {
        if (What == dvf_tbl_TableStart)
            ++FlattenedTables;
        else if (What == dvf_tbl_TableEnd || What == dvf_tbl_TableForcedEnd)
            --FlattenedTables;
        return;
    }
    switch (What) {
    case dvf_tbl_TableStart: TableStart(); break;
    case dvf_tbl_TableEnd: Processed = TableEnd(false); break;
    case dvf_tbl_TableForcedEnd: TableEnd(true); break;
    case dvf_tbl_RowEnd: RowEnd(); break;
    case dvf_tbl_CellEnd: CellEnd(); break;
    }
}

// Opens a table and redirects reading into the single cell of its LastRow. The table itself starts
// with no rows; RowEnd adds them one by one, and TableEnd puts the result into the document.
void TDVRTFReaderProperties::TImport::TableStart()
{
    auto entry = std::make_unique<TDVRTFTableSubDataInfo>();
    entry->Table = std::make_unique<TDVTableItemInfo>(0, 0, CurrentDVData);
    TDVTableItemInfo& table = *entry->Table;
    // A break waiting for this same document data moves to the table, and the flag is cleared so
    // that the break is not used a second time.
    if (PageBreak && PageBreakDVData == CurrentDVData) {
        table.SetPageBreakBefore(true);
        PageBreak = false;
    }
    table.BeforeLoading(dvlfRTF);
    table.WriteColor(clNone);
    table.WriteBorderStyle(dvtbRaisedColor);
    table.WriteCellBorderStyle(dvtbLoweredColor);
    table.WriteCellBorderColor(clWindowText);
    table.WriteBorderColor(clWindowText);
    table.WriteBorderLightColor(clWindowText);
    table.WriteCellBorderLightColor(clWindowText);
    entry->LastRow = NewLastRow(CurrentDVData);
    // The way back for TableEnd: the data, row and column around the table are saved before the
    // lines below replace them.
    entry->PrevDVData = CurrentDVData;
    entry->ParentRow = CurrentRow;
    entry->ParentCol = CurrentCol;
    CurrentRow = 0;
    CurrentCol = 0;
    // Has to be read through entry before the push below moves it away.
    CurrentDVData = entry->LastRow->Cells(0, 0);
    SubDataList.push_back(std::move(entry));
}

// Closes the cell at CurrentCol and prepares the next one, so the row being read holds one cell
// more than have ended: after two cell ends it has three cells and CurrentCol is 2. RowEnd removes
// the surplus.
void TDVRTFReaderProperties::TImport::CellEnd()
{
    TDVRTFTableSubDataInfo* t = CurrentTable();
    if (!t)
        return;
    if (t->IsLastRow) {
        // The row before was the table's last: the cells read since belong to a new table.
        std::unique_ptr<TDVTableItemInfo> cells = std::move(t->LastRow);
        t->LastRow = NewLastRow(t->PrevDVData);
        t->RowFinished = true;
        TableEnd(false);
        TableStart();
        // TableEnd destroyed the entry t pointed to, so the new one must be fetched. RowEnd had
        // reset CurrentCol to 0 and TableStart does so again, so the row carried over continues at
        // its first cell.
        t = CurrentTable();
        t->LastRow = std::move(cells);
        CurrentDVData = t->LastRow->Rows().Row(0)->Cell(CurrentCol);
    }
    TDVTableRow* row = t->LastRow->Rows().Row(0);
    const bool empty = row->Cell(CurrentCol)->ItemCount() == 0;
    // Counts the run of empty cells at the end of a nested row; any other cell sets it back to 0.
    // ApplyRow may drop that many cells if the row's definition has no place for them.
    if (empty && !Reader.NestedCellEnd() && TableDepth() > 1)
        ++t->PaddingCells;
    else
        t->PaddingCells = 0;
    if (empty) {
        NewText(QByteArray(), rtf_ts_NewPara);
        if (LastMarkerIndex >= 0)
            UpdateMarker();
    }
    // A row has at most as many cells as a table has columns.
    if (CurrentCol + 1 > RTFMaxCellsPerRow)
        throw EDVRTFBadTable();
    ++CurrentCol;
    if (row->Count() == CurrentCol)
        row->Add()->Clear();
    CurrentDVData = row->Cell(CurrentCol);
}

// Returns the index in HRules of a boundary for X, always greater than After, reusing one within
// Tolerance or inserting a new one. HRules stays sorted. With {0, 1440, 2880} and After 0, X 1441
// gives index 1 without an insertion, while X 2000 is inserted at index 2.
int TDVRTFReaderProperties::TImport::PlaceBoundary(TDVRTFTableSubDataInfo& T, int X, int After)
{
    std::vector<int>& h = T.HRules;
    X = std::clamp(X, -MaxBoundaryTw, MaxBoundaryTw);
    const int pos = BoundaryIndex(h, X);
    int found = -1;
    // The left neighbour is accepted only if it lies beyond After; otherwise the right neighbour
    // still gets its chance.
    if (pos > 0 && (long long)X - h[size_t(pos - 1)] <= Tolerance && pos - 1 > After)
        found = pos - 1;
    else if (pos < int(h.size()) && (long long)h[size_t(pos)] - X <= Tolerance)
        found = pos;
    if (found > After)
        return found;
    // A list of n boundaries makes n - 1 columns, so one that already holds RTFMaxCellsPerRow + 1
    // is full.
    const auto insert = [&](int At, int Value) {
        // A table has at most as many columns as a row may have cells.
        if (int(h.size()) > RTFMaxCellsPerRow)
            throw EDVRTFBadTable();
        // This shifts the index of every boundary to the right, so an index is good only until the
        // next insertion.
        h.insert(h.begin() + At, Value);
        return At;
    };
    if (found < 0 && pos > After)
        return insert(pos, X);
    // A boundary at or left of the one before it goes just right of that one.
    const int moved = h[size_t(After)] + Tolerance + 1;
    // After is at least 0 here, since with -1 one of the returns above is taken. With {0, 1440,
    // 2880}, After 1 and X -5, moved is 1442, far from 2880, so it is inserted at index 2. Had the
    // next boundary been 1443, that one would have been used.
    if (After + 1 < int(h.size()) && (long long)h[size_t(After + 1)] - moved <= Tolerance)
        return After + 1;
    return insert(After + 1, moved);
}

// Counts the unbroken run of tables at the top of the stack, so a table directly inside a note or
// header has depth 1 whatever surrounds that part.
int TDVRTFReaderProperties::TImport::TableDepth() const
{
    int depth = 0;
    for (auto i = SubDataList.rbegin(); i != SubDataList.rend() && dynamic_cast<TDVRTFTableSubDataInfo*>(i->get()); ++i)
        ++depth;
    return depth;
}

// Hands the row just read to the table and starts an empty one, then finds the definition for it:
// the one in force, the table's last known one, or, when neither fits, a place in Pending until a
// definition comes or the table ends.
void TDVRTFReaderProperties::TImport::RowEnd()
{
    TDVRTFTableSubDataInfo* t = CurrentTable();
    if (!t)
        return;
    const TDVRTFRowProperties& r = Reader.RTFState().RowProps();
    // The cells read go to the table as its next row (without the empty ones after them); a new row
    // receives the next cells.
    TDVTableRow* read = t->LastRow->Rows().Row(0);
    // Content after the last cell end counts as a cell of its own: two cell ends followed by text
    // make three cells. The empty cells before it are then not at the row's end, so they are no
    // padding.
    const bool textAfterCells = read->Cell(CurrentCol)->ItemCount() > 0;
    const int cellsRead = CurrentCol + (textAfterCells ? 1 : 0);
    const int padding = textAfterCells ? 0 : t->PaddingCells;
    t->PaddingCells = 0;
    while (read->Count() > std::max(cellsRead, 1))
        read->Delete(read->Count() - 1);
    // Counted before the row joins the table, so a document with too many cells stops here.
    TakeCells(*t, read->Count());
    t->Table->Rows().InsertRowObject(t->Table->Rows().Count(), t->LastRow->Rows().DeleteAsPointer(0));
    // The row object went to the table with its cells, leaving LastRow without a row.
    // CurrentDVData still points into the row handed over until it is set below.
    t->LastRow->Rows().Add(1)->Cell(0)->Clear();
    // From now on an unforced TableEnd is accepted.
    t->RowFinished = true;
    ++CurrentRow;
    CurrentCol = 0;
    CurrentDVData = t->LastRow->Cells(0, 0);
    // The row of a nested table is defined inside the nested table's properties. One that ends with
    // another definition in force has none of its own (its writer put it elsewhere; the one in force is
    // a table's around it): it takes the definition of the table's rows before it, or after it.
    if (r.Nested || TableDepth() <= 1) {
        // Acted on by the next CellEnd, which then closes this table and begins another with the
        // cell just read.
        t->IsLastRow = r.LastRow;
        t->Definition = r;
        // Waiting rows go first: ApplyRow finds its table row by the number of rows already
        // applied, so applying this row before them would give their definitions to the wrong
        // rows.
        for (const TDVRTFTableSubDataInfo::TPendingRow& pending : t->Pending)
            ApplyRow(*t, r, pending.CellsRead, pending.PaddingCells);
        t->Pending.clear();
        ApplyRow(*t, r, cellsRead, padding);
    } else if (t->Definition) {
        t->IsLastRow = t->Definition->LastRow;
        ApplyRow(*t, *t->Definition, cellsRead, padding);
    } else {
        t->IsLastRow = false;
        t->Pending.push_back({cellsRead, padding, r});
    }
}

// Gives the next table row its definition, so it must run once for each row, in order. It places
// the row's boundaries in HRules, records its cells for BuildGrid, and adds spacing, padding and
// border widths to sums that FinalizeTable averages.
void TDVRTFReaderProperties::TImport::ApplyRow(TDVRTFTableSubDataInfo& T, const TDVRTFRowProperties& R, int CellsRead,
    int PaddingCells)
{
    const bool first = T.Rows.empty();
    TDVTableRow* row = T.Table->Rows().Row(int(T.Rows.size()));
    const int defined = int(R.CellProps.size());
    // Padding beyond the cells the row defines is no cell of it.
    for (int extra = std::clamp(CellsRead - std::max(defined, 1), 0, PaddingCells); extra > 0; --extra) {
        // With 2 cells defined, 4 read and the last 3 of them padding, 2 are removed. With padding
        // of 1 only one goes, and the other extra cell stays because it is not padding.
        row->Delete(row->Count() - 1);
        --CellsRead;
    }
    // The last heading row decides, and the rows above it are included: headings in the first and
    // third rows give 3.
    if (R.Heading)
        T.HeadingRowCount = int(T.Rows.size()) + 1;
    if (first) {
        T.Alignment = R.Alignment;
        T.AlignmentDefined = R.AlignmentDefined;
    }
    // Spacing between the cells and around them; a negative one is not used.
    std::array<bool, 4> useSpacing = R.FUseSpacing;
    for (int s = 0; s < 4; ++s)
        if (R.FSpacingTw[size_t(s)] < 0)
            useSpacing[size_t(s)] = false;
    if (useSpacing[rtf_side_Top]) {
        // Above the first row the top spacing separates the cells from the table's border; in
        // later rows it is part of the gap between two rows.
        if (first) {
            T.VBorderSpacing1Tw = R.SpacingTw(rtf_side_Top);
            TDVBooleanRect visible = T.Table->VisibleBorders();
            visible.Top = HasType(R.Border, rtf_side_Top);
            visible.Left = HasType(R.Border, rtf_side_Left);
            visible.Right = HasType(R.Border, rtf_side_Right);
            T.Table->WriteVisibleBorders(visible);
        } else {
            T.VSpacingTw += R.SpacingTw(rtf_side_Top);
        }
    }
    {
        // Each row overwrites this, so the last one decides whether the bottom border shows.
        TDVBooleanRect visible = T.Table->VisibleBorders();
        visible.Bottom = HasType(R.Border, rtf_side_Bottom);
        T.Table->WriteVisibleBorders(visible);
    }
    // The gap between two rows is the upper row's bottom spacing plus the lower row's top spacing.
    // VBorderSpacing2Tw still holds the value from above here, so this must stay ahead of its
    // update further down; after the last row it holds the space to the bottom border.
    if (!first)
        T.VSpacingTw += T.VBorderSpacing2Tw;
    if ((useSpacing[rtf_side_Left] && R.SpacingTw(rtf_side_Left) > 0)
        || (useSpacing[rtf_side_Right] && R.SpacingTw(rtf_side_Right) > 0))
        T.UseHSpacing = true;
    if ((useSpacing[rtf_side_Top] && R.SpacingTw(rtf_side_Top) > 0)
        || (useSpacing[rtf_side_Bottom] && R.SpacingTw(rtf_side_Bottom) > 0))
        T.UseVSpacing = true;
    if (useSpacing[rtf_side_Bottom])
        T.VBorderSpacing2Tw = R.SpacingTw(rtf_side_Bottom);
    // Both sides are added for each row, so dividing by the number of rows gives the whole gap
    // between two cells. Without spacing the gap is what GapHTw leaves after the padding: 108 with
    // a padding of 100 adds 8 a side, 16 a row.
    for (const TDVRTFSide side : {rtf_side_Left, rtf_side_Right}) {
        if (useSpacing[side])
            T.HSpacingTw += R.SpacingTw(side);
        else
            T.HSpacingTw += (long long)R.GapHTw - (R.UsePadding(side) ? R.PaddingTw(side) : 0);
    }
    for (const TDVRTFSide side : {rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom}) {
        if (HasType(R.Border, side)) {
            T.BorderWidthTw += R.Border.Sides[side]->WidthTw;
            ++T.BorderCount;
        }
        // A side without padding is still counted, as 0, and lowers the mean; a side without a
        // border is left out of the border mean.
        const bool vertical = side == rtf_side_Top || side == rtf_side_Bottom;
        (vertical ? T.CellVPaddingTw : T.CellHPaddingTw) += R.UsePadding(side) ? R.PaddingTw(side) : 0;
        ++(vertical ? T.CellVPaddingCount : T.CellHPaddingCount);
    }
    if (R.DocViewSpecial) {
        T.BestWidth = R.BestWidth;
        T.DocViewSpecial = true;
    } else if ((T.BestWidth <= 0 && R.BestWidth < T.BestWidth) || (T.BestWidth >= 0 && R.BestWidth > T.BestWidth)) {
        // Keeps the width farthest from 0, with the sign of the first one that is not 0. After
        // -2500 a row giving 3000 changes nothing, while -5000 replaces it.
        T.BestWidth = R.BestWidth;
    }
    if (HasType(R.Border, rtf_side_Left) || HasType(R.Border, rtf_side_Top))
        T.Table->WriteBorderLightColor(SideColor(R.Border, rtf_side_Left, rtf_side_Top));
    if (HasType(R.Border, rtf_side_Right) || HasType(R.Border, rtf_side_Bottom))
        T.Table->WriteBorderColor(SideColor(R.Border, rtf_side_Right, rtf_side_Bottom));

    // The cells: as many as the row defines, or as were read when more were.
    const int count = std::max({defined, CellsRead, 1});
    // The cells read were counted in RowEnd, so only those about to be added are taken here.
    TakeCells(T, std::max(0, count - row->Count()));
    while (row->Count() < count)
        row->Add()->Clear();
    TDVRTFTableSubDataInfo::TRow info;
    info.DocViewSpecial = R.DocViewSpecial;
    info.HeightTw = R.HeightTw;
    info.Cells.resize(size_t(count));
    // With -1 for After the row's left edge may fall anywhere, even before all earlier boundaries.
    int at = PlaceBoundary(T, R.LeftTw, -1);
    int left = T.HRules[size_t(at)];
    long long lastRight = R.LeftTw, lastWidth = DefaultCellWidthTw;
    for (int i = 0; i < count; ++i) {
        TDVRTFTableSubDataInfo::TCell& cell = info.Cells[size_t(i)];
        long long right;
        if (i < defined) {
            cell.Props = R.CellProps[size_t(i)];
            right = cell.Props.RightBoundaryTw;
            // A cell whose boundary does not advance leaves the last usable width in place. From a
            // left edge of 0, boundaries 1000 and 3000 make a third, undefined cell 2000 wide,
            // ending at 5000.
            if (right - lastRight > 0)
                lastWidth = right - lastRight;
        } else {
            right = lastRight + lastWidth;
        }
        lastRight = std::clamp<long long>(right, -MaxBoundaryTw, MaxBoundaryTw);
        // Passing the previous index as After makes each cell at least one column wide, even if
        // its boundary repeats or goes backwards.
        at = PlaceBoundary(T, int(lastRight), at);
        // Positions are stored rather than indexes, because later rows may insert boundaries. They
        // come from HRules and not from the row's raw numbers, so BuildGrid finds them exactly.
        cell.Left = left;
        cell.Right = T.HRules[size_t(at)];
        left = cell.Right;
    }
    T.Rows.push_back(std::move(info));
}

int TDVRTFReaderProperties::TImport::DefaultTextStyle() const
{
    return Owner.TextStyleMode == dvrsUseSpecified ? Owner.TextStyleNo() : 0;
}

// Finds a paragraph style with no indents and the given alignment. When styles may be added, it
// tries style 0, then an equal existing style, then adds one; when they may not, it is the
// specified style or 0. The left-aligned answer is cached because every filler cell asks for it.
int TDVRTFReaderProperties::TImport::DefaultParaStyle(TDVAlignment Alignment)
{
    if (Alignment == dvaLeft && FDefaultLeftParaStyle)
        return *FDefaultLeftParaStyle;
    int result = 0;
    if (Owner.ParaStyleMode == dvrsUseSpecified) {
        result = Owner.ParaStyleNo();
    } else if (Owner.ParaStyleMode == dvrsAddIfNeeded && DVStyle && DVStyle->ParaStyles().Count() > 0) {
        TParaInfos& styles = DVStyle->ParaStyles();
        const TParaInfo& base = styles[0];
        if (base.LeftIndent != 0 || base.RightIndent != 0 || base.FirstIndent != 0 || base.Alignment != Alignment) {
            TParaInfo wanted;
            wanted.Assign(base);
            wanted.LeftIndent = 0;
            wanted.RightIndent = 0;
            wanted.FirstIndent = 0;
            wanted.Alignment = Alignment;
            // The search comes before the addition so that repeated tables share one style; a
            // negative result means there is none.
            result = styles.FindSuchStyle(0, wanted, DVAllParaInfoProperties);
            if (result < 0) {
                TParaInfo& added = styles.Add();
                added.Assign(wanted);
                added.SetStandard(false);
                DVData->AfterAddStyle(added);
                result = styles.Count() - 1;
            }
        }
    }
    if (Alignment == dvaLeft)
        FDefaultLeftParaStyle = result;
    return result;
}

// A filler for grid positions the row's own cells do not reach: no visible borders, and one empty
// paragraph so that the cell is not without items.
void TDVRTFReaderProperties::TImport::MakeEmptyCell(TDVTableCellData& Cell)
{
    Cell.SetVisibleBorders(TDVBooleanRect(false));
    Cell.Clear();
    Cell.AddNLATag(QByteArray(), DefaultTextStyle(), DefaultParaStyle(dvaLeft), 0);
}

// Applies a recorded definition to a cell placed in the grid. It also adds the cell's borders to
// the table's sums and clears CellFlatBorder where needed, so FinalizeTable has to come after all
// cells.
void TDVRTFReaderProperties::TImport::ApplyCellProperties(TDVRTFTableSubDataInfo& T, TDVTableCellData& Cell,
    const TDVRTFTableSubDataInfo::TCell& Q, const TDVRTFTableSubDataInfo::TRow& R)
{
    const TDVRTFCellProperties& q = Q.Props;
    Cell.SetColor(q.Color);
    if (R.DocViewSpecial)
        Cell.SetBestHeight(Length(q.BestHeight, 0));
    else if (R.HeightTw > 0)
        Cell.SetBestHeight(Length(Px(R.HeightTw), 0));
    TDVBooleanRect visible(false);
    for (const TDVRTFSide side : {rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom})
        if (HasType(q.Border, side)) {
            ++T.CellBorderCount;
            T.CellBorderWidthTw += q.Border.Sides[side]->WidthTw;
        }
    visible.SetValues(HasType(q.Border, rtf_side_Left), HasType(q.Border, rtf_side_Top),
        HasType(q.Border, rtf_side_Right), HasType(q.Border, rtf_side_Bottom));
    Cell.SetVisibleBorders(visible);
    // The table's own border takes the pair the other way round in ApplyRow: there left and top
    // give the light colour.
    const TColor color = SideColor(q.Border, rtf_side_Left, rtf_side_Top);
    const TColor light = SideColor(q.Border, rtf_side_Right, rtf_side_Bottom);
    Cell.SetBorderColor(color);
    Cell.SetBorderLightColor(light);
    if (color != light && color != clNone && light != clNone)
        T.CellFlatBorder = false;
    if (R.DocViewSpecial) {
        Cell.SetBestWidth(Length(q.BestWidth, -100));
    } else {
        // Stays set for the rest of the table. From the first cell with a preferred width on,
        // boundaries no longer give widths, and a cell without a preferred width gets 0. Negative
        // widths are fiftieths of a percent: -2500 becomes -50.
        if (q.BestWidth != 0)
            T.Word2000 = true;
        if (!T.Word2000)
            Cell.SetBestWidth(Length(Px((long long)Q.Right - Q.Left)));
        else if (q.BestWidth <= 0)
            Cell.SetBestWidth(Length(q.BestWidth / 50, -100));
        else
            Cell.SetBestWidth(Length(Px(q.BestWidth)));
    }
    switch (q.VAlign) {
    case rtf_val_Top: Cell.SetVAlign(dvcTop); break;
    case rtf_val_Bottom: Cell.SetVAlign(dvcBottom); break;
    case rtf_val_Center: Cell.SetVAlign(dvcMiddle); break;
    }
}

// Takes cells from the count shared by the reading and throws when it refuses. T.Cells remembers
// this table's part, so BuildGrid asks only for the difference.
void TDVRTFReaderProperties::TImport::TakeCells(TDVRTFTableSubDataInfo& T, long long Cells)
{
    if (!TDVReadingCellCount::Take(Cells))
        throw EDVRTFBadTable();
    T.Cells += Cells;
}

// Rebuilds each row so that it has one position per column: a cell, or an empty slot covered by a
// cell to the left or above. Every table row must have passed through ApplyRow, since T.Rows is
// read with the same index. Returns false for a table without rows or columns.
bool TDVRTFReaderProperties::TImport::BuildGrid(TDVRTFTableSubDataInfo& T)
{
    TDVTableRows& rows = T.Table->Rows();
    const int cols = int(T.HRules.size()) - 1;
    if (rows.Count() == 0 || cols < 1)
        return false;
    // Every position of the grid holds a cell or is covered by one.
    TakeCells(T, std::max(0LL, (long long)rows.Count() * cols - T.Cells));
    // The main cell that covers each column of the row above.
    struct TOwner
    {
        int Row = -1, Col = -1;
    };
    const size_t width = size_t(cols);
    std::vector<TOwner> above(width), current(width);
    std::vector<std::unique_ptr<TDVTableCellData>> read;
    for (int r = 0; r < rows.Count(); ++r) {
        TDVTableRow* row = rows.Row(r);
        const TDVRTFTableSubDataInfo::TRow& info = T.Rows[size_t(r)];
        // The row is emptied and built anew from left to right. Going from the last cell to the
        // first keeps the remaining indexes valid, and read[i] matches info.Cells[i] because
        // ApplyRow made both counts equal.
        read.resize(size_t(row->Count()));
        for (int i = row->Count() - 1; i >= 0; --i)
            read[size_t(i)] = row->TakeCell(i);
        // One cell spans the whole gap and empty slots fill the rest. Its columns are noted in
        // current so that the next row sees who owns them.
        const auto addEmpty = [&](int Col, int Span) {
            TDVTableCellData* cell = row->Add();
            MakeEmptyCell(*cell);
            cell->SetSpans(1, Span);
            for (int k = 1; k < Span; ++k)
                row->InsertEmpty(row->Count());
            for (int k = Col; k < Col + Span; ++k)
                current[size_t(k)] = {r, Col};
        };
        int c = 0;
        for (size_t i = 0; i < info.Cells.size();) {
            // A cell and the cells that continue its horizontal merge are one.
            const TDVRTFTableSubDataInfo::TCell& q = info.Cells[i];
            // The merged cell keeps the content and properties of its first part and reaches to
            // the last part's right edge. A continuing cell with nothing before it in the row is
            // treated as a first part.
            size_t next = i + 1;
            int right = q.Right;
            while (next < info.Cells.size() && info.Cells[next].Props.HMerge == rtf_cm_Merged) {
                right = info.Cells[next].Right;
                ++next;
            }
            // With boundaries {0, 1000, 2000, 3000} a cell from 0 to 2000 gives a = 0 and b = 2, a
            // span of two columns.
            const int a = BoundaryIndex(T.HRules, q.Left), b = BoundaryIndex(T.HRules, right);
            if (a > c)
                addEmpty(c, a - c);
            bool covered = false;
            if (q.Props.VMerge == rtf_cm_Merged && r > 0) {
                // Continues the cell above when that one covers the same columns and ends above.
                const TOwner owner = above[size_t(a)];
                TDVTableCellData* main = owner.Row >= 0 ? rows.Cell(owner.Row, owner.Col) : nullptr;
                if (main && owner.Col == a && main->ColSpan() == b - a && owner.Row + main->RowSpan() == r) {
                    // A main cell in row 0 with span 1 is matched in row 1 and grows to 2, then in
                    // row 2, where 0 + 2 equals r, and grows to 3. Recording the owner rather than
                    // this row is what lets the next row find it.
                    main->SetSpans(main->RowSpan() + 1, main->ColSpan());
                    for (int k = a; k < b; ++k) {
                        row->InsertEmpty(row->Count());
                        current[size_t(k)] = owner;
                    }
                    covered = true;
                }
            }
            // A vertical continuation that does not fit the cell above lands here too and becomes
            // an ordinary cell with its own content.
            if (!covered) {
                std::unique_ptr<TDVTableCellData> cell = std::move(read[i]);
                TDVTableCellData* placed = cell.get();
                row->InsertCell(row->Count(), std::move(cell));
                placed->SetSpans(1, b - a);
                for (int k = a + 1; k < b; ++k)
                    row->InsertEmpty(row->Count());
                for (int k = a; k < b; ++k)
                    current[size_t(k)] = {r, a};
                ApplyCellProperties(T, *placed, q, info);
            }
            c = b;
            i = next;
        }
        for (; c < cols; ++c)
            addEmpty(c, 1);
        // What was read for covered positions goes.
        read.clear();
        // No clearing is needed: the next row assigns every column of current, through a placed
        // cell, a covered one or a filler.
        std::swap(above, current);
    }
    return true;
}

// Turns the sums gathered by ApplyRow and ApplyCellProperties into the table's properties, so it
// runs after BuildGrid.
void TDVRTFReaderProperties::TImport::FinalizeTable(TDVRTFTableSubDataInfo& T)
{
    TDVTableItemInfo& table = *T.Table;
    const auto px = [&](long long Twips) { return Px(Twips); };
    // The average is rounded to whole twips before it becomes pixels; with nothing counted it is
    // 0.
    const auto mean = [&](long long Sum, long long Count) {
        return Count > 0 ? px((long long)std::nearbyint(double(Sum) / double(Count))) : 0;
    };
    if (T.CellFlatBorder)
        table.WriteCellBorderStyle(dvtbColor);
    if (table.BorderColor() == table.BorderLightColor())
        table.WriteBorderStyle(dvtbColor);
    if (Owner.UseSingleCellPadding) {
        table.WriteCellPadding(Length(mean(T.CellHPaddingTw + T.CellVPaddingTw, T.CellHPaddingCount + T.CellVPaddingCount), 0));
    } else {
        table.WriteCellHPadding(Length(mean(T.CellHPaddingTw, T.CellHPaddingCount), 0));
        table.WriteCellVPadding(Length(mean(T.CellVPaddingTw, T.CellVPaddingCount), 0));
    }
    const int hPadding = table.CellHPadding();
    const int defStyle = DefaultTextStyle(), defPara = DefaultParaStyle(dvaLeft);
    // The padding is taken off widths that exceed it: 96 with a padding of 5 becomes 86.
    // Percentages are negative, so they fail the test and stay as they are.
    table.Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) {
        if (!T.DocViewSpecial && 2 * hPadding < Cell.BestWidth())
            Cell.SetBestWidth(Cell.BestWidth() - 2 * hPadding);
        if (Cell.ItemCount() == 0)
            Cell.AddNLATag(QByteArray(), defStyle, defPara, 0);
    });
    const int rows = table.RowCount();
    if (T.UseVSpacing) {
        // Gaps lie between rows, so there is one fewer than there are rows; a single row has none
        // and keeps the table's present value.
        table.WriteCellVSpacing(rows > 1 ? Length(mean(T.VSpacingTw, rows - 1), -1) : table.CellVSpacing());
        table.WriteBorderVSpacing(Length(px(T.VBorderSpacing1Tw + T.VBorderSpacing2Tw), -1));
    } else {
        table.WriteCellVSpacing(-1);
        table.WriteBorderVSpacing(-1);
    }
    table.WriteCellHSpacing(T.UseHSpacing ? Length(mean(T.HSpacingTw, rows), -1) : -1);
    table.WriteBorderHSpacing(table.CellHSpacing());
    if (T.DocViewSpecial) {
        table.WriteBestWidth(Length(T.BestWidth, -100));
    } else if (T.BestWidth > 0) {
        // The mean width of the table's borders is taken off in twips, before the conversion to
        // pixels.
        long long width = T.BestWidth;
        if (T.BorderCount > 0)
            width -= T.BorderWidthTw / T.BorderCount;
        table.WriteBestWidth(Length(px(width), 0));
    } else if (T.BestWidth < 0) {
        // Fiftieths of a percent again: -5000 gives -100, and anything below stops there.
        table.WriteBestWidth(TDVHTMLLength(std::max<long long>(T.BestWidth / 50, -100)));
    } else if (Owner.ExplicitTableWidth && T.HRules.size() > 1) {
        table.WriteBestWidth(Length(px((long long)T.HRules.back() - T.HRules.front()), 0));
    }
    // A line averaging 5 twips or more is kept at 1 pixel when it would round to 0. The second
    // test divides by Count, so callers must make sure it is above 0.
    const auto borderWidth = [&](long long Sum, int Count) {
        int w = mean(Sum, Count);
        if (w == 0 && std::llround(double(Sum) / Count) >= 5)
            w = 1;
        return w;
    };
    if (T.CellBorderCount > 0)
        table.WriteCellBorderWidth(Length(borderWidth(T.CellBorderWidthTw, T.CellBorderCount), 0));
    if (T.BorderCount > 0)
        table.WriteBorderWidth(Length(borderWidth(T.BorderWidthTw, T.BorderCount), 0));
    // Compares the final widths, so it must follow both writes above. Without spacing, and with
    // equal widths, the cells' borders are left to draw the outline alone.
    if (!T.UseVSpacing && !T.UseHSpacing && table.BorderWidth() == table.CellBorderWidth()) {
        table.WriteBorderWidth(0);
        table.WriteBorderHSpacing(0);
        table.WriteBorderVSpacing(0);
    }
    if (Owner.AutoHideTableGridLines) {
        TDVTableOptions options = table.Options();
        options.Include(dvtoHideGridLines);
        table.SetOptions(options);
    }
    table.WriteHeadingRowCount(std::min(T.HeadingRowCount, table.RowCount()));
}

// Moves the content of cells whose row never ended into the data around the table, item by item.
// TableEnd must have restored CurrentDVData first, as InsertItem is what puts the items there.
// IgnoreLists is on meanwhile and gets its former value back.
void TDVRTFReaderProperties::TImport::MoveUnfinishedRow(TDVRTFTableSubDataInfo& T)
{
    const bool ignored = IgnoreLists;
    IgnoreLists = true;
    TDVTableRow* row = T.LastRow->Rows().Row(0);
    for (int c = 0; c < row->Count(); ++c) {
        TDVTableCellData* cell = row->Cell(c);
        while (cell->ItemCount() > 0) {
            TCustomDVItemInfo* item = cell->GetItem(0);
            std::unique_ptr<TDVCPInfo> cp;
            if (item->Checkpoint) {
                cp = std::make_unique<TDVCPInfo>();
                cell->GetCheckpointInfo(item->Checkpoint.get(), cp->Tag, cp->Name, cp->RaiseEvent);
                cell->RemoveCheckpoint(0);
            }
            // The text and the list entries are dealt with while the item is still in the cell;
            // below, the item is swapped for null so that Delete removes an empty slot and not the
            // item.
            const TDVRawByteString text = cell->GetItemTextR(0);
            cell->DeleteSeqFromList(item, false);
            cell->DeleteMarkerFromList(item, false);
            std::unique_ptr<TCustomDVItemInfo> taken = cell->Items().PutObject(0, nullptr);
            cell->Items().Delete(0);
            if (cp) {
                cp->ItemInfo = taken.get();
                taken->Checkpoint = std::move(cp);
            }
            InsertItem(std::move(taken), text, rtf_ts_NewPara);
        }
    }
    IgnoreLists = ignored;
    // The remembered indexes belong to positions from before the move, so they are dropped.
    LastMarkerIndex = -1;
    LastNoteRefIndex = -1;
}

// Closes the innermost table and inserts it into the data around it. It returns false, changing
// nothing, when the end is not forced and no row has finished.
bool TDVRTFReaderProperties::TImport::TableEnd(bool Forced)
{
    TDVRTFTableSubDataInfo* t = CurrentTable();
    if (!t)
        return true;
    if (!Forced && !t->RowFinished)
        return false;
    // The entry leaves the stack first: the table goes into the document around it.
    std::unique_ptr<TDVRTFSubDataInfo> owned = std::move(SubDataList.back());
    SubDataList.pop_back();
    // owned keeps the entry alive until the function returns, so t and this reference stay valid
    // after the pop.
    TDVRTFTableSubDataInfo& entry = *t;
    // Rows still without a definition of their own keep the one that was in force.
    for (const TDVRTFTableSubDataInfo::TPendingRow& pending : entry.Pending)
        ApplyRow(entry, pending.Props, pending.CellsRead, pending.PaddingCells);
    entry.Pending.clear();
    // Needs the waiting rows applied first, since it reads a definition for every row of the
    // table.
    const bool hasCells = BuildGrid(entry);
    FinalizeTable(entry);
    // A page break waiting in the cells waits for the next item after the table.
    const bool pageBreak = PageBreak;
    TCustomDVData* pageBreakDVData = PageBreakDVData == CurrentDVData ? entry.PrevDVData : PageBreakDVData;
    PageBreak = false;
    // Restored after the comparison above, which needs the cell being read, and before the
    // insertions below, which go to the data around the table.
    CurrentDVData = entry.PrevDVData;
    CurrentRow = entry.ParentRow;
    CurrentCol = entry.ParentCol;
    std::unique_ptr<TDVTableItemInfo> table = std::move(entry.Table);
    table->ParaNo = DefaultParaStyle(entry.AlignmentDefined ? TDVAlignment(entry.Alignment) : dvaLeft);
    if (hasCells) {
        table->Rows().DeleteEmptyRows();
        // A table left without rows is dropped rather than inserted.
        if (table->RowCount() > 0)
            InsertItem(std::move(table), TDVRawByteString(), rtf_ts_NewPara);
    }
    if (Forced && !entry.RowFinished)
        MoveUnfinishedRow(entry);
    PageBreak = pageBreak;
    PageBreakDVData = pageBreakDVData;
    return true;
}

// Each forced end removes one entry, so the loop stops at Depth or at the first entry that is not
// a table of the current part.
void TDVRTFReaderProperties::TImport::ForceEndTables(size_t Depth)
{
    while (SubDataList.size() > Depth && CurrentTable())
        TableEnd(true);
}
