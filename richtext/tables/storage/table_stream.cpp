// Writing and reading a table and its cells as a component stream: the wrapper "TDVTableSW" with the table's properties, the cells as nested "TD" components, row alignments and page breaks.
#include "richtext/tables/storage/table_stream.h"

#include "platform/event_guard.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/storage/dvf_pictures.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/storage/component_stream.h"
#include "richtext/tables/table_item_impl.h"

#include <QBuffer>
#include <QtEndian>

#include <array>
#include <cstdlib>
#include <string>

namespace {

// Each name stands at the position of its enum value, because SetNames and NamesToSet turn the
// index into the enum and back. The names are also what the stream holds, so a changed spelling
// makes earlier streams unreadable, and a changed order swaps meanings.
constexpr std::array<const char*, DVTableOptionCount> OptionNames{"dvtoEditing", "dvtoRowSizing", "dvtoColSizing",
    "dvtoRowSelect", "dvtoColSelect", "dvtoNoCellSelect", "dvtoRTFSaveCellPixelBestWidth", "dvtoRTFAllowAutofit",
    "dvtoHideGridLines", "dvtoOverlappingCorners", "dvtoCellBelowBorders", "dvtoIgnoreContentWidth",
    "dvtoIgnoreContentHeight"};
constexpr std::array<const char*, DVTablePrintOptionCount> PrintOptionNames{
    "dvtoHalftoneBorders", "dvtoRowsSplit", "dvtoWhiteBackground"};
// Indexed directly with the border style when writing, and by IdentIndex when reading; the order
// must follow the enum.
constexpr std::array<const char*, DVTableBorderStyleCount> BorderStyleNames{
    "dvtbRaised", "dvtbLowered", "dvtbColor", "dvtbRaisedColor", "dvtbLoweredColor"};
constexpr std::array<const char*, DVCellVAlignCount> VAlignNames{"dvcTop", "dvcMiddle", "dvcBottom", "dvcVDefault"};
constexpr std::array<const char*, 4> BackStyleNames{"dvbsColor", "dvbsStretched", "dvbsTiled", "dvbsCentered"};

// Declared as never returning, which lets IdentIndex end with a call to it instead of a return
// value.
[[noreturn]] void Invalid(const char* Message = "Invalid stream format")
{
    throw EStreamError(Message);
}

// Serves both mismatches of the cell list: it ends while a cell is still due, or goes on after the
// last one.
[[noreturn]] void WrongEnd()
{
    Invalid("Wrong end of cells list");
}

// TEnum cannot be deduced from the arguments, so callers spell out all the template arguments.
template <size_t N, typename TSet, typename TEnum> QStringList SetNames(const std::array<const char*, N>& Names, TSet Set)
{
    QStringList result;
    for (size_t i = 0; i < N; ++i)
        if (Set.Contains(TEnum(i)))
            result.append(QString::fromLatin1(Names[i]));
    return result;
}

template <size_t N, typename TSet, typename TEnum> TSet NamesToSet(const std::array<const char*, N>& Names, const QStringList& List)
{
    // Starts from the empty set, not from the defaults: an option missing from the list is
    // switched off. A repeated name changes nothing, and an unknown one raises.
    TSet result;
    for (const QString& name : List) {
        size_t i = 0;
        while (i < N && name.compare(QLatin1String(Names[i]), Qt::CaseInsensitive) != 0)
            ++i;
        if (i == N)
            Invalid();
        result.Include(TEnum(i));
    }
    return result;
}

// Case does not matter in the identifier. The result is below N, so callers can cast it to the
// enum the table of names belongs to.
template <size_t N> int IdentIndex(const std::array<const char*, N>& Names, const QByteArray& Ident)
{
    for (size_t i = 0; i < N; ++i)
        if (Ident.compare(Names[i], Qt::CaseInsensitive) == 0)
            return int(i);
    Invalid();
}

// A length of the property Name (of a table or cell); one beyond what a table keeps is damage.
int Length(TDVComponentReader& R, const QByteArray& Name)
{
    const int v = R.ReadInteger();
    // Widened before taking the absolute value, since the lowest 32-bit integer has no positive
    // counterpart in 32 bits. Negative lengths within the limit pass.
    if (std::abs((long long)v) > DVMaxTableLength)
        throw EStreamError("The value " + std::to_string(v) + " of \"" + Name.toStdString() + "\" is beyond "
            + std::to_string(DVMaxTableLength) + " either way");
    return v;
}

// Nesting of tables being read on this thread.
thread_local int ReadDepth = 0;

class TTableWriter
{
public:
    TTableWriter(TDVTableItemInfo& Table, TDVTableStreamSaveInfo& Info) : T(Table), I(Table.Impl()), Info(Info) { }

    // The order matters to TTableReader: "C" must come before the row values, because the reader
    // accepts those only for rows its cell list has loaded. The result is returned as a whole, so
    // nothing reaches the target stream if a cell fails.
    QByteArray Write()
    {
        W.WriteSignature();
        W.WriteStr("TDVTableSW");
        W.WriteStr(QByteArray());
        TableProperties();
        W.WriteStr("C");
        Cells();
        RowValues();
        // Two ends follow each other: the first closes the property list, the second the child
        // list, which is empty because the cells travel inside "C".
        W.WriteEnd();
        W.WriteEnd();
        return W.Bytes();
    }

private:
    void Name(const QByteArray& Path) { W.WriteStr(Path); }
    // A value equal to Default is left out, and the reader then leaves its table's value alone.
    // Default must therefore be the value a newly made table or cell has.
    void Integer(const QByteArray& Path, int Value, int Default)
    {
        if (Value != Default) {
            Name(Path);
            W.WriteInteger(Value);
        }
    }
    void Color(const QByteArray& Path, TColor Value, TColor Default)
    {
        if (Value != Default) {
            Name(Path);
            W.WriteColor(Value);
        }
    }
    void Ident(const QByteArray& Path, const char* Value, const char* Default)
    {
        // Compares the text of the names, not their addresses.
        if (qstrcmp(Value, Default) != 0) {
            Name(Path);
            W.WriteIdent(Value);
        }
    }
    void String(const QByteArray& Path, const QString& Value)
    {
        if (!Value.isEmpty()) {
            Name(Path);
            W.WriteString(Value);
        }
    }
    // For properties that are off by default: false is expressed by leaving the entry out.
    void Boolean(const QByteArray& Path, bool Value)
    {
        if (Value) {
            Name(Path);
            W.WriteBoolean(true);
        }
    }
    void Sides(const QByteArray& Path, const TDVBooleanRect& Sides)
    {
        // All four sides visible is the default and takes no entry.
        if (Sides.IsAllEqual(true))
            return;
        const std::pair<const char*, bool> sides[] = {
            {"Left", Sides.Left}, {"Right", Sides.Right}, {"Top", Sides.Top}, {"Bottom", Sides.Bottom}};
        for (const auto& [side, value] : sides)
            if (!value) {
                // Only hidden sides are written, each under its own path: a table without its left
                // border gets the single entry "T.VisibleBorders.Left" with false. The reader
                // changes that side and keeps the others.
                Name(Path + ".VisibleBorders." + side);
                W.WriteBoolean(false);
            }
    }

    void TableProperties()
    {
        if (I.Options != DVDefaultTableOptions) {
            Name("T.Options");
            W.WriteSet(SetNames<DVTableOptionCount, TDVTableOptions, TDVTableOption>(OptionNames, I.Options));
        }
        if (I.PrintOptions != DVDefaultTablePrintOptions) {
            Name("T.PrintOptions");
            W.WriteSet(SetNames<DVTablePrintOptionCount, TDVTablePrintOptions, TDVTablePrintOption>(PrintOptionNames, I.PrintOptions));
        }
        Integer("T.BestWidth", I.BestWidth, 0);
        Color("T.Color", I.Color, clWindow);
        Ident("T.BackgroundStyle", BackStyleNames[T.BackgroundStyle()], BackStyleNames[dvbsColor]);
        Integer("T.HeadingRowCount", I.HeadingRowCount, 0);
        // Always written, also when empty: a table read back starts from CR LF, which an empty
        // separator left out would turn into.
        Name("T.TextRowSeparator");
        W.WriteString(I.TextRowSeparator);
        Name("T.TextColSeparator");
        W.WriteString(I.TextColSeparator);
        Integer("T.BorderWidth", I.BorderWidth, 0);
        Color("T.BorderColor", I.BorderColor, clWindowText);
        Color("T.BorderLightColor", I.BorderLightColor, clBtnHighlight);
        Ident("T.BorderStyle", BorderStyleNames[I.BorderStyle], BorderStyleNames[dvtbRaised]);
        Integer("T.BorderVSpacing", I.BorderVSpacing, 2);
        Integer("T.BorderHSpacing", I.BorderHSpacing, 2);
        Sides("T", I.VisibleBorders);
        Integer("T.CellBorderWidth", I.CellBorderWidth, 0);
        Color("T.CellBorderColor", I.CellBorderColor, clWindowText);
        Color("T.CellBorderLightColor", I.CellBorderLightColor, clBtnHighlight);
        // Equal paddings share one entry: 3 and 3 become "CellPadding" 3. Unequal ones are written
        // apart, each against its default of 1, so 3 and 1 give just "CellHPadding" 3.
        if (I.CellHPadding != I.CellVPadding) {
            Integer("T.CellHPadding", I.CellHPadding, 1);
            Integer("T.CellVPadding", I.CellVPadding, 1);
        } else {
            Integer("T.CellPadding", I.CellHPadding, 1);
        }
        Ident("T.CellBorderStyle", BorderStyleNames[I.CellBorderStyle], BorderStyleNames[dvtbLowered]);
        Integer("T.VRuleWidth", I.VRuleWidth, 0);
        Color("T.VRuleColor", I.VRuleColor, clWindowText);
        Integer("T.HRuleWidth", I.HRuleWidth, 0);
        Color("T.HRuleColor", I.HRuleColor, clWindowText);
        Integer("T.CellVSpacing", I.CellVSpacing, 2);
        Integer("T.CellHSpacing", I.CellHSpacing, 2);
        Boolean("T.VOutermostRule", I.VOutermostRule);
        Boolean("T.HOutermostRule", I.HOutermostRule);
        // A picture object without content counts as no picture and gets no entry.
        if (const TDVGraphic* image = T.BackgroundImage(); image && !image->Empty()) {
            Name("T.BackgroundImg");
            W.WriteBinary(DVBackgroundImgBytes(*image));
        }
    }

    // The rows written: the heading rows when asked, then the rectangle's rows.
    std::vector<int> WrittenRows() const
    {
        // With 2 heading rows, TopRow 5 and RowCount 3 the result is 0, 1, 5, 6, 7. Cells and
        // RowValues both call this, which keeps the row values in step with the cell rows.
        std::vector<int> rows;
        // The heading row count may exceed the rows the table has, so it is cut to them. The
        // result is kept in FHeadingRows, which Cells uses to tell heading rows from the rest;
        // hence the mutable member in a const method.
        FHeadingRows = Info.SaveHeadingRows ? std::min(I.HeadingRowCount, T.RowCount()) : 0;
        for (int r = 0; r < FHeadingRows; ++r)
            rows.push_back(r);
        for (int r = Info.TopRow; r < Info.TopRow + Info.RowCount; ++r)
            rows.push_back(r);
        return rows;
    }

    void Cells()
    {
        const std::vector<int> rows = WrittenRows();
        W.WriteInteger(int(rows.size()));
        // A count of zero stands alone, with no column count and no list; the reader stops at the
        // same point.
        if (rows.empty())
            return;
        W.WriteInteger(Info.ColCount);
        W.WriteListBegin();
        T.StartExport();
        // Ends the export also when a cell raises halfway through.
        const auto end = OnScopeExit([&] { T.EndExport(); });
        // Without a print piece this is -1, which matches no row.
        const int pieceFirst = Info.Part ? Info.Part->FirstRow() : -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = rows[i];
            // Decided by the position in the list, not by the row number, since the numbers jump
            // after the heading rows.
            const bool heading = int(i) < FHeadingRows;
            for (int c = Info.LeftCol; c < Info.LeftCol + Info.ColCount; ++c) {
                int mr = r, mc = c;
                TDVTableCellData* cell = T.Cells(r, c);
                // A position without a cell of its own is covered by a merged cell. Usually it
                // takes no record, as the reader works out coverage from the spans; the two cases
                // below are those where the covering cell itself would otherwise be lost.
                if (!cell) {
                    TDVTableCellData* main = T.Rows().GetMainCell(r, c, mr, mc);
                    if (!main)
                        continue;
                    // A print piece can begin in the middle of a merged cell. That cell is written
                    // once, on the piece's first row at its own first column.
                    const bool continuing = Info.Part && !heading && r == pieceFirst && c == mc;
                    // The same for a rectangle that cuts a merged cell at its top or left: it is
                    // written at the first position it covers inside. A cell at row 2, column 1
                    // spanning 3 by 3, with the rectangle starting at row 3, column 2, is written
                    // at row 3, column 2 and nowhere else.
                    const bool outside = !Info.Part && !heading && (mr < Info.TopRow || mc < Info.LeftCol)
                        && r == std::max(mr, Info.TopRow) && c == std::max(mc, Info.LeftCol);
                    if (!continuing && !outside)
                        continue;
                    cell = main;
                }
                const int colEnd = Info.LeftCol + Info.ColCount;
                // Heading rows are followed in the stream by rows that need not be their
                // neighbours in the table, so a heading cell may not span beyond the heading.
                const int rowEnd = heading ? FHeadingRows : Info.TopRow + Info.RowCount;
                // The part already left behind is taken off, then the rest is cut at the edge of
                // what is written. For a cell at column 1 spanning 3 and entered at column 2 that
                // is 3 - 1 = 2, or 1 if the rectangle ends after column 2.
                const int colSpan = std::min(cell->ColSpan() - (c - mc), colEnd - c);
                const int rowSpan = std::min(cell->RowSpan() - (r - mr), rowEnd - r);
                // Columns go before rows here, and both reading paths take them in that order,
                // although SetSpans expects the rows first.
                W.WriteInteger(colSpan);
                W.WriteInteger(rowSpan);
                PrepareCell(r, c, heading);
                // Asked for the merged cell's own position: r and c may be a covered one.
                const bool withoutContent = Info.SelectionOnly && !T.IsCellSelected(mr, mc);
                // The state flag is borrowed to tell Cell to leave out the content. Its former
                // value is noted first, so a cell that already had it set keeps it afterwards.
                const bool kept = cell->State.Contains(dvstDoNotSaveContent);
                if (withoutContent)
                    cell->State.Include(dvstDoNotSaveContent);
                // Runs at the end of each pass of the loop and also when Cell raises, so the live
                // table does not keep the borrowed flag.
                const auto restore = OnScopeExit([&] { cell->State.Set(dvstDoNotSaveContent, kept); });
                Cell(*cell);
            }
        }
        W.WriteListEnd();
    }

    void PrepareCell(int Row, int Col, bool Heading)
    {
        // Both values are reset for each cell, so nothing from the cell before carries over. They
        // sit in the save info shared through the table and must be set before the cell's content
        // is written.
        Info.CellPage = 1;
        Info.CellPtblDVData = nullptr;
        if (!Info.Part)
            return;
        // Only the first row of a piece can start at a cut within its cells, and the cut may fall
        // on another page in each column. Heading rows are repeated whole and stay at page 1.
        if (Row == Info.Part->FirstRow() && !Heading && Info.Part->FTableTopCutLine)
            Info.CellPage = Info.Part->FTableTopCutLine->Get(Col);
        const TDVTableItemFormattingInfo* fmt = Info.Part->FFmtRef;
        // The formatted cells lie row by row: in a table of 4 columns, row 2, column 3 is index 2
        // * 4 + 3 = 11. The bound is checked before use because the formatting may be absent or
        // shorter than the grid.
        const size_t index = size_t(Row) * size_t(T.ColCount()) + size_t(Col);
        if (!Heading && fmt && fmt->Rows && index < fmt->Rows->size())
            Info.CellPtblDVData = (*fmt->Rows)[index].get();
    }

    void Cell(TDVTableCellData& Cell)
    {
        W.WriteStr("TD");
        W.WriteStr(QByteArray());
        // clNone is the default here, so a cell without a colour of its own writes nothing.
        Color("C.Color", Cell.Color(), clNone);
        Color("C.BorderColor", Cell.BorderColor(), clNone);
        Color("C.BorderLightColor", Cell.BorderLightColor(), clNone);
        Integer("C.BestWidth", Cell.BestWidth(), 0);
        Integer("C.BestHeight", Cell.BestHeight(), 0);
        Sides("C", Cell.VisibleBorders());
        Ident("C.VAlign", VAlignNames[Cell.VAlign()], VAlignNames[dvcVDefault]);
        Ident("C.BackgroundStyle", BackStyleNames[Cell.BackgroundStyle()], BackStyleNames[dvbsColor]);
        String("C.BackgroundImageFileName", Cell.BackgroundImageFileName());
        String("C.Hint", Cell.Hint());
        // The flag suppresses the document and the picture only. Colours, sizes, borders and the
        // hint are written all the same, so a partly selected table keeps its look.
        const bool content = !Cell.State.Contains(dvstDoNotSaveContent);
        if (content && Cell.HasData(true)) {
            // Collected in memory because a binary value carries its length in front of the bytes.
            TDVMemoryStream stream;
            if (!Cell.SaveDVFBlockToStream(stream))
                Invalid("Cell content could not be written");
            Name("C.Data");
            W.WriteBinary(stream.ToByteArray());
        }
        if (content && Cell.BackgroundImage() && !Cell.BackgroundImage()->Empty()) {
            Name("C.BackgroundImg");
            W.WriteBinary(DVBackgroundImgBytes(*Cell.BackgroundImage()));
        }
        // As for the table: the end of the properties, then the end of an empty child list.
        W.WriteEnd();
        W.WriteEnd();
    }

    void RowValues()
    {
        const std::vector<int> rows = WrittenRows();
        // One row that differs from the default is enough to write the list for all rows, because
        // values are matched to rows by position. If just the third of three rows breaks the page,
        // the list is false, false, true; if none does, there is no list.
        bool aligned = false, breaks = false;
        for (int r : rows) {
            aligned = aligned || T.Rows().Row(r)->VAlign != dvcTop;
            breaks = breaks || T.Rows().Row(r)->PageBreakBefore;
        }
        if (aligned) {
            W.WriteStr("RowVAlign");
            W.WriteListBegin();
            for (int r : rows)
                W.WriteInteger(T.Rows().Row(r)->VAlign);
            W.WriteListEnd();
        }
        if (breaks) {
            W.WriteStr("RowPageBreakBefore");
            W.WriteListBegin();
            for (int r : rows)
                W.WriteBoolean(T.Rows().Row(r)->PageBreakBefore);
            W.WriteListEnd();
        }
    }

    TDVTableItemInfo& T;
    TDVTableItemInfo::TImpl& I;
    TDVTableStreamSaveInfo& Info;
    TDVComponentWriter W;
    mutable int FHeadingRows = 0;
};

class TTableReader
{
public:
    TTableReader(TDVTableItemInfo& Table, TDVTableStreamSaveInfo& Info, const QByteArray& Bytes)
        : T(Table), I(Table.Impl()), Info(Info), R(Bytes.constData(), Bytes.size())
    {
    }

    // Properties take effect on the table as they arrive. If a later one raises, the earlier ones
    // remain set; only a new grid gets special treatment, in NewCells.
    void Read()
    {
        R.ReadSignature();
        QByteArray className, name;
        R.ReadComponentHeader(className, name);
        // The class name is compared exactly, unlike the identifiers and option names, where case
        // is ignored.
        if (className != "TDVTableSW")
            Invalid();
        while (!R.EndOfProperties())
            Property(R.ReadStr());
        R.ReadEnd();
        R.ReadEnd();
    }

private:
    // Sends each name to the code that knows the type of its value, which must take exactly that
    // value: the next byte read is the start of the next property name.
    void Property(const QByteArray& Name)
    {
        if (Name.startsWith("T."))
            TableProperty(Name.mid(2));
        else if (Name == "C")
            Cells();
        else if (Name == "RowVAlign")
            RowValues(true);
        else if (Name == "RowPageBreakBefore")
            RowValues(false);
        else
            Invalid("Property does not exist");
    }

    void Sides(const QByteArray& Side, TDVBooleanRect& Sides)
    {
        // The value is taken before the side is known to be valid; a wrong side raises, so the
        // position no longer matters.
        const bool value = R.ReadBoolean();
        if (Side == "Left")
            Sides.Left = value;
        else if (Side == "Right")
            Sides.Right = value;
        else if (Side == "Top")
            Sides.Top = value;
        else if (Side == "Bottom")
            Sides.Bottom = value;
        else
            Invalid("Property does not exist");
    }

    // N comes without its "T." prefix; Length gets it back so that its message shows the name as
    // it stands in the stream. Values go through the table's own setters, while enum values are
    // cast only after IdentIndex has found the name.
    void TableProperty(const QByteArray& N)
    {
        if (N == "Options")
            T.SetOptions(NamesToSet<DVTableOptionCount, TDVTableOptions, TDVTableOption>(OptionNames, R.ReadSet()));
        else if (N == "PrintOptions")
            T.SetPrintOptions(
                NamesToSet<DVTablePrintOptionCount, TDVTablePrintOptions, TDVTablePrintOption>(PrintOptionNames, R.ReadSet()));
        else if (N == "BestWidth")
            T.WriteBestWidth(Length(R, "T." + N));
        else if (N == "Color")
            T.WriteColor(R.ReadColor());
        else if (N == "BackgroundStyle")
            T.WriteBackgroundStyle(TDVItemBackgroundStyle(IdentIndex(BackStyleNames, R.ReadIdent())));
        else if (N == "HeadingRowCount")
            T.WriteHeadingRowCount(R.ReadInteger());
        else if (N == "TextRowSeparator")
            T.SetTextRowSeparator(R.ReadString());
        else if (N == "TextColSeparator")
            T.SetTextColSeparator(R.ReadString());
        else if (N == "BorderWidth")
            T.WriteBorderWidth(Length(R, "T." + N));
        else if (N == "BorderColor")
            T.WriteBorderColor(R.ReadColor());
        else if (N == "BorderLightColor")
            T.WriteBorderLightColor(R.ReadColor());
        else if (N == "BorderStyle")
            T.WriteBorderStyle(TDVTableBorderStyle(IdentIndex(BorderStyleNames, R.ReadIdent())));
        else if (N == "BorderVSpacing")
            T.WriteBorderVSpacing(Length(R, "T." + N));
        else if (N == "BorderHSpacing")
            T.WriteBorderHSpacing(Length(R, "T." + N));
        else if (N.startsWith("VisibleBorders.")) {
            // Starts from the borders as they are, since an entry speaks for one side only.
            TDVBooleanRect sides = T.VisibleBorders();
            // 15 is the length of "VisibleBorders.", which leaves "Left", "Right", "Top" or
            // "Bottom".
            Sides(N.mid(15), sides);
            T.WriteVisibleBorders(sides);
        } else if (N == "CellBorderWidth")
            T.WriteCellBorderWidth(Length(R, "T." + N));
        else if (N == "CellBorderColor")
            T.WriteCellBorderColor(R.ReadColor());
        else if (N == "CellBorderLightColor")
            T.WriteCellBorderLightColor(R.ReadColor());
        else if (N == "CellHPadding")
            T.WriteCellHPadding(Length(R, "T." + N));
        else if (N == "CellVPadding")
            T.WriteCellVPadding(Length(R, "T." + N));
        else if (N == "CellPadding")
            T.WriteCellPadding(Length(R, "T." + N));
        else if (N == "CellBorderStyle")
            T.WriteCellBorderStyle(TDVTableBorderStyle(IdentIndex(BorderStyleNames, R.ReadIdent())));
        else if (N == "VRuleWidth")
            T.WriteVRuleWidth(Length(R, "T." + N));
        else if (N == "VRuleColor")
            T.WriteVRuleColor(R.ReadColor());
        else if (N == "HRuleWidth")
            T.WriteHRuleWidth(Length(R, "T." + N));
        else if (N == "HRuleColor")
            T.WriteHRuleColor(R.ReadColor());
        else if (N == "CellVSpacing")
            T.WriteCellVSpacing(Length(R, "T." + N));
        else if (N == "CellHSpacing")
            T.WriteCellHSpacing(Length(R, "T." + N));
        else if (N == "VOutermostRule")
            T.WriteVOutermostRule(R.ReadBoolean());
        else if (N == "HOutermostRule")
            T.WriteHOutermostRule(R.ReadBoolean());
        else if (N == "BackgroundImg")
            TableBackground(R.ReadBinary());
        else
            Invalid("Property does not exist");
    }

    // The table's picture: read without first asking whether the data is at its end.
    void TableBackground(const QByteArray& Bytes)
    {
        // QBuffer needs an array it may modify, so the constant one is copied. Empty data is a
        // read error here, whereas CellBackground accepts it as no picture.
        QByteArray data = Bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        bool known = false;
        const std::unique_ptr<TDVGraphic> image = ReadBackground(buffer, known);
        // UnknownPicture either raises or returns; when it returns, the table's picture is left as
        // it was.
        if (!known) {
            UnknownPicture();
            return;
        }
        // Ownership stays in this method and the picture is freed on return, while a cell's
        // picture is handed over to the cell.
        T.WriteBackgroundImage(image.get());
    }

    // A background picture; one that cannot be decoded shows as the invalid picture, reported as
    // the document's pictures are, and the rest is read.
    std::unique_ptr<TDVGraphic> ReadBackground(QIODevice& Stream, bool& Known)
    {
        // Only undecodable picture data is forgiven. A broken length or name raises EStreamError,
        // which passes through and ends the reading.
        try {
            return DVReadBackgroundImg(Stream, Known);
        } catch (const EInvalidGraphic&) {
            TCustomDVData* doc = T.Rows().MainDVData;
            if (doc)
                doc->SetDVFWarnings(doc->GetDVFWarnings() + dvfwInvalidPicture);
            // DVReadBackgroundImg leaves this false when it raises. It must become true, or the
            // caller would drop the substitute and report an unknown class as well.
            Known = true;
            return DVInvalidPictureGraphic(doc ? doc->GetDVStyle() : nullptr);
        }
    }

    // A picture of a class that is not registered: reported as the document's pictures are, and a
    // failure unless such pictures are to be ignored.
    void UnknownPicture()
    {
        TCustomDVData* doc = T.Rows().MainDVData;
        if (doc)
            doc->SetDVFWarnings(doc->GetDVFWarnings() + dvfwUnknownPicFmt);
        // Without a document there is no option to consult, so the unknown class is a failure.
        if (!doc || !doc->GetDVFOptions().Contains(dvfoIgnoreUnknownPicFmt))
            Invalid("Unknown picture format");
    }

    void Cells()
    {
        // The cell editor holds a cell of the grid being replaced: it closes first, with its
        // content back in its cell.
        T.CloseInplaceEditor(true);
        // The formatting describes the cells about to be replaced or refilled, so it goes before
        // the first count is read and is gone even if that count is bad.
        I.Fmt.Clear();
        T.Changed();
        const int nRows = R.ReadInteger();
        if (nRows < 0)
            Invalid();
        // Matches the writer, which puts nothing after a zero count. An existing grid is emptied
        // only when loading from row 0, and with no rows loaded any row value that follows raises.
        if (nRows == 0) {
            if (Info.TopRow == 0)
                T.Rows().Reset(0, 0);
            FLoadedRows = 0;
            return;
        }
        const int nCols = R.ReadInteger();
        // Multiplied in 64 bits: 100000 rows by 100000 columns would overflow a 32-bit product and
        // could slip under the limit.
        if (nCols < 0 || (long long)nRows * nCols > DVMaxTableCells)
            Invalid("Too many cells");
        // From here the two ways part: row 0 builds a new grid, a later row refills cells that
        // exist.
        if (Info.TopRow == 0) {
            // The cells of the tables the reading around this one made count too.
            if (!TDVReadingCellCount::Take((long long)nRows * nCols))
                Invalid("Too many cells");
            NewCells(nRows, nCols);
            FLoadedRows = nRows;
            return;
        }
        // Rows are not added in this mode, so all of them must exist, and the table must be at
        // least as wide as the data. The check comes before any cell is touched.
        if (Info.TopRow < 0 || (long long)Info.TopRow + nRows > T.RowCount() || T.ColCount() < nCols)
            WrongEnd();
        R.ReadListBegin();
        for (int r = Info.TopRow; r < Info.TopRow + nRows; ++r)
            for (int c = 0; c < nCols; ++c) {
                // Asked afresh for each position, because Merge may just have removed the cell
                // there; a covered position has no record in the stream.
                TDVTableCellData* cell = T.Cells(r, c);
                if (!cell)
                    continue;
                if (R.EndOfList())
                    WrongEnd();
                const int colSpan = R.ReadInteger();
                const int rowSpan = R.ReadInteger();
                Merge(r, c, colSpan, rowSpan);
                CellComponent(*cell);
            }
        // A record left over means that the spans and the cells do not agree.
        if (!R.EndOfList())
            WrongEnd();
        FLoadedRows = nRows;
    }

    // A new grid: a cell is made only for a position that its record reaches uncovered, so that
    // what is allocated stays within what the stream holds. Damage keeps the rows read whole.
    void NewCells(int nRows, int nCols)
    {
        TDVTableRows& rows = T.Rows();
        // Every position gets an empty slot first, so that PutCell later finds the rows and
        // columns in place; the cells themselves come only with their records.
        rows.Reset(0, 0);
        for (int r = 0; r < nRows; ++r) {
            TDVTableRow* row = rows.Add(0);
            for (int c = 0; c < nCols; ++c)
                row->InsertEmpty(c);
        }
        // One flag for each position, row by row, set once a cell's span has claimed it. Covered
        // positions are skipped, which mirrors the writer giving them no record.
        std::vector<bool> covered(size_t(nRows) * size_t(nCols), false);
        // Declared outside the try block, since the handler needs to know which row was being
        // read.
        int row = 0;
        try {
            R.ReadListBegin();
            for (; row < nRows; ++row)
                for (int c = 0; c < nCols; ++c) {
                    if (covered[size_t(row) * size_t(nCols) + size_t(c)])
                        continue;
                    if (R.EndOfList())
                        WrongEnd();
                    const int colSpan = R.ReadInteger();
                    const int rowSpan = R.ReadInteger();
                    if (colSpan < 1 || rowSpan < 1)
                        Invalid("Wrong cell span");
                    // A span reaching past the grid is cut, not refused: 10 columns at column 3 of
                    // 5 become 2. The comparison in 64 bits is only a common type for both sides.
                    const int cols = int(std::min<long long>(colSpan, nCols - c));
                    const int spanned = int(std::min<long long>(rowSpan, nRows - row));
                    // The whole area is tested before any of it is marked. If the cell at row 0,
                    // column 1 spans two rows, a cell at row 1, column 0 spanning two columns
                    // would reach its lower half, and that raises.
                    for (int k = row; k < row + spanned; ++k)
                        for (int m = c; m < c + cols; ++m)
                            if (covered[size_t(k) * size_t(nCols) + size_t(m)])
                                Invalid("Cell span cuts a merged cell");
                    for (int k = row; k < row + spanned; ++k)
                        for (int m = c; m < c + cols; ++m)
                            covered[size_t(k) * size_t(nCols) + size_t(m)] = true;
                    TDVTableRow* target = rows.Row(row);
                    auto cell = std::make_unique<TDVTableCellData>(target);
                    // The plain pointer is kept because the owning one is empty after the move
                    // into the row.
                    TDVTableCellData* placed = cell.get();
                    cell->SetSpans(spanned, cols);
                    // The cell joins the grid with its spans set before its properties and
                    // document are read, so the content is loaded into a cell that already has its
                    // place.
                    target->PutCell(c, std::move(cell));
                    CellComponent(*placed);
                }
            if (!R.EndOfList())
                WrongEnd();
        } catch (...) {
            // The damage is still reported: the exception goes on after the tidying. If only the
            // end of the list is wrong, row equals nRows by then and all rows stay.
            KeepWholeRows(row);
            throw;
        }
    }

    // After damage in row Row: the rows before it stay, their merged cells cut to them.
    void KeepWholeRows(int Row)
    {
        TDVTableRows& rows = T.Rows();
        // Removed from the bottom up until just the rows before the damaged one are left.
        while (rows.Count() > Row)
            rows.Delete(rows.Count() - 1);
        rows.ForEachCell([&](int r, int, TDVTableCellData& Cell) {
            // With damage in row 3, a cell in row 1 that spanned 4 rows is cut to min(4, 3 - 1) =
            // 2, so no span points below the last row.
            Cell.SetSpans(std::min(Cell.RowSpan(), Row - r), Cell.ColSpan());
        });
        if (rows.Count() == 0)
            rows.Reset(0, 0);
    }

    // Merges the cell at once, so that the positions it covers take no record; a span that would
    // cut a merged cell is damage.
    void Merge(int Row, int Col, int ColSpan, int RowSpan)
    {
        if (ColSpan < 1 || RowSpan < 1)
            Invalid("Wrong cell span");
        // A plain cell needs no merging; one already merged in the table keeps its span.
        if (ColSpan == 1 && RowSpan == 1)
            return;
        // Cut to the row's width and the table's height, as NewCells does. The subtraction is made
        // in 64 bits to match the comparison; the result fits an int because it is no larger than
        // the span.
        const int cols = std::min<long long>(ColSpan, (long long)T.Rows().Row(Row)->Count() - Col);
        const int rows = std::min<long long>(RowSpan, (long long)T.RowCount() - Row);
        TDVTableCellData* cell = T.Cells(Row, Col);
        // A cell that already spans at least the wanted area in both directions needs no test;
        // otherwise the table is asked whether the area can be merged, before anything changes.
        if ((cols > 1 || rows > 1) && (cell->ColSpan() < cols || cell->RowSpan() < rows)
            && !T.Rows().CanMergeCells(Row, Col, cols, rows, true))
            Invalid("Cell span cuts a merged cell");
        T.Rows().MergeCells(Row, Col, cols, rows, true, true);
    }

    void CellComponent(TDVTableCellData& Cell)
    {
        QByteArray className, name;
        R.ReadComponentHeader(className, name);
        // As with the table's class name, an exact match is required.
        if (className != "TD")
            Invalid();
        while (!R.EndOfProperties()) {
            const QByteArray property = R.ReadStr();
            if (!property.startsWith("C."))
                Invalid("Property does not exist");
            // The prefix is checked and removed here, so CellProperty and Sides work with bare
            // names, just as TableProperty does.
            CellProperty(Cell, property.mid(2));
        }
        R.ReadEnd();
        R.ReadEnd();
    }

    void CellProperty(TDVTableCellData& Cell, const QByteArray& N)
    {
        // The counterpart of the writer's Cell. Entries may come in any order, and those missing
        // leave the cell's value as it was, which matters when an existing cell is refilled.
        if (N == "Color")
            Cell.SetColor(R.ReadColor());
        else if (N == "BorderColor")
            Cell.SetBorderColor(R.ReadColor());
        else if (N == "BorderLightColor")
            Cell.SetBorderLightColor(R.ReadColor());
        else if (N == "BestWidth")
            Cell.SetBestWidth(Length(R, "C." + N));
        else if (N == "BestHeight")
            Cell.SetBestHeight(Length(R, "C." + N));
        else if (N.startsWith("VisibleBorders.")) {
            // The same one-side-at-a-time update as for the table's borders.
            TDVBooleanRect sides = Cell.VisibleBorders();
            Sides(N.mid(15), sides);
            Cell.SetVisibleBorders(sides);
        } else if (N == "VAlign")
            Cell.SetVAlign(TDVCellVAlign(IdentIndex(VAlignNames, R.ReadIdent())));
        else if (N == "BackgroundStyle")
            Cell.SetBackgroundStyle(TDVItemBackgroundStyle(IdentIndex(BackStyleNames, R.ReadIdent())));
        else if (N == "BackgroundImageFileName")
            Cell.SetBackgroundImageFileName(R.ReadString());
        else if (N == "Hint")
            Cell.SetHint(R.ReadString());
        else if (N == "Data")
            CellData(Cell, R.ReadBinary());
        else if (N == "BackgroundImg")
            CellBackground(Cell, R.ReadBinary());
        else
            Invalid("Property does not exist");
    }

    // The bytes are taken by value because QBuffer works on an array it can modify.
    void CellData(TDVTableCellData& Cell, QByteArray Bytes)
    {
        QBuffer buffer(&Bytes);
        buffer.open(QIODevice::ReadOnly);
        // The cell's loader reports failure by its result; it is turned into an exception so that
        // damage takes the same path as elsewhere.
        if (!Cell.LoadDVFBlockFromStream(buffer))
            Invalid("Cell content could not be read");
    }

    void CellBackground(TDVTableCellData& Cell, QByteArray Bytes)
    {
        QBuffer buffer(&Bytes);
        buffer.open(QIODevice::ReadOnly);
        // Nothing at all is no picture.
        if (buffer.atEnd())
            return;
        bool known = false;
        std::unique_ptr<TDVGraphic> image = ReadBackground(buffer, known);
        // When unknown pictures are to be ignored, UnknownPicture returns and the cell's picture
        // is left alone.
        if (!known)
            UnknownPicture();
        else
            Cell.TakeBackgroundImage(std::move(image));
    }

    void RowValues(bool Alignment)
    {
        // One method reads both lists, since they differ only in the type of their values.
        R.ReadListBegin();
        int index = 0;
        while (!R.EndOfList()) {
            // Values count from the first row loaded: with TopRow 4 the third value belongs to row
            // 6.
            const int row = Info.TopRow + index;
            // A list shorter than the rows is accepted and leaves the rest unchanged; a longer one
            // raises. FLoadedRows is 0 until Cells has run, so row values ahead of "C" raise as
            // well.
            if (index >= FLoadedRows || row >= T.RowCount())
                Invalid("More row values than rows");
            TDVTableRow* target = T.Rows().Row(row);
            if (Alignment) {
                const int v = R.ReadInteger();
                // Checked before the cast, so that no number outside the enum is stored; the
                // writer later uses alignments as plain numbers.
                if (v < 0 || v >= DVCellVAlignCount)
                    Invalid("Row alignment out of range");
                target->VAlign = TDVCellVAlign(v);
            } else {
                target->PageBreakBefore = R.ReadBoolean();
            }
            ++index;
        }
    }

    TDVTableItemInfo& T;
    TDVTableItemInfo::TImpl& I;
    TDVTableStreamSaveInfo& Info;
    TDVComponentReader R;
    int FLoadedRows = 0;
};

} // namespace

// The layout is a 4-byte length with the lowest byte first, the class name, then the picture as
// DVFSavePictureBinary writes it. The name comes first because DVReadBackgroundImg must create the
// right graphic before it can load the data.
QByteArray DVBackgroundImgBytes(const TDVGraphic& Graphic)
{
    TDVMemoryStream stream;
    const QByteArray name = Graphic.ClassName().toLatin1();
    char length[4];
    qToLittleEndian(std::int32_t(name.size()), length);
    stream.write(length, 4);
    stream.write(name);
    DVFSavePictureBinary(stream, Graphic);
    return stream.ToByteArray();
}

std::unique_ptr<TDVGraphic> DVReadBackgroundImg(QIODevice& Stream, bool& Known)
{
    // Becomes true only after the picture has loaded completely, so it is false after any
    // exception and for an unknown class.
    Known = false;
    char length[4];
    if (Stream.read(length, 4) != 4)
        Invalid("Stream read error");
    const std::int32_t n = qFromLittleEndian<std::int32_t>(length);
    // Compared with the bytes left before the name is read, so a damaged length cannot ask for
    // more than the stream has. This relies on a stream that knows its size and position, such as
    // the QBuffer both callers use.
    if (n < 0 || n > Stream.size() - Stream.pos())
        Invalid("Stream read error");
    // The result is null for a class that cannot be created, which is not an error here: the
    // caller decides what an unknown picture means.
    std::unique_ptr<TDVGraphic> image = DVCreateGraphic(QString::fromLatin1(Stream.read(n)));
    if (!image) {
        // The picture is passed over: its length must still be sound.
        if (Stream.read(length, 4) != 4)
            Invalid("Stream read error");
        const std::int32_t size = qFromLittleEndian<std::int32_t>(length);
        if (size < 0 || size > Stream.size() - Stream.pos())
            Invalid("Invalid picture data length");
        // Leaves the stream right behind the picture, as a successful load would.
        Stream.seek(Stream.pos() + size);
        return nullptr;
    }
    DVFLoadPictureBinary(Stream, *image);
    Known = true;
    return image;
}

// Starts with the size of the whole table; callers that want less overwrite the bounds afterwards.
TDVTableStreamSaveInfo::TDVTableStreamSaveInfo(const TDVTableItemInfo& Table)
    : RowCount(Table.RowCount()), ColCount(Table.ColCount())
{
}

void DVWriteTableStream(TDVTableItemInfo& Table, QIODevice& Stream)
{
    // A save info must be installed on the table, as it is dereferenced without a test;
    // TSaveInfoScope does that.
    const QByteArray bytes = TTableWriter(Table, *Table.StreamSaveInfo()).Write();
    // A write that takes only part of the bytes counts as a failure too.
    if (Stream.write(bytes) != bytes.size())
        throw EStreamError("Stream write error");
}

void DVReadTableStream(TDVTableItemInfo& Table, QIODevice& Stream)
{
    // A cell's document may hold tables, whose reading comes back here on the same thread. The
    // test stands before the increment, so a refused table does not change the depth.
    if (ReadDepth >= DVTableMaxStreamDepth)
        Invalid("Tables are nested too deeply");
    ++ReadDepth;
    // Lowers the depth on every way out, exceptions included; otherwise later tables on this
    // thread would be refused too early.
    const auto leave = OnScopeExit([] { --ReadDepth; });
    // Must exist before Read, which draws on the cell count through Take, and lasts until the
    // reading is over.
    const TDVReadingCellCount cells;
    // Takes everything from the current position to the end, so nothing else may follow the table
    // in the stream. The array must outlive the reader, which keeps only a pointer into it.
    const QByteArray bytes = Stream.readAll();
    TTableReader(Table, *Table.StreamSaveInfo(), bytes).Read();
}
