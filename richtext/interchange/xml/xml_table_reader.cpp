// Reading a "table" element: the table's attributes, its rows and its cells with their spans and items, the whole table made before it is added; sizes, nesting and spans checked.
#include "richtext/interchange/xml/xml_item_reader.h"

#include "platform/event_guard.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_table.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/tables/storage/table_stream.h"
#include "richtext/tables/table_item.h"

// Turns a "table" element into a table item. XMLReadTable checks the size against the limits,
// builds the grid, fills in the table's attributes and then hands the rows to TTableReader, which
// reads each cell's attributes, merges its span and reads its items. Cells may hold tables of
// their own, so reading is recursive through XMLReadItems, with the depth and the default styles
// carried in the read context. The table joins the document only as the last step; until then a
// refusal, thrown as EDocViewXMLError, discards it whole. The word lists here are also the ones
// the writer uses.
const TDVXMLWords DVXMLTableBorderStyleWords{{"raised", dvtbRaised}, {"lowered", dvtbLowered}, {"color", dvtbColor},
    {"raisedcolor", dvtbRaisedColor}, {"loweredcolor", dvtbLoweredColor}};
// The extern declarations in xml_table.h give these constants external linkage; without that
// header included here, a const at namespace scope would stay private to this file and the writer
// would not link.
const TDVXMLWords DVXMLCellVAlignWords{{"top", dvcTop}, {"middle", dvcMiddle}, {"bottom", dvcBottom}, {"default", dvcVDefault}};
// A word changed here changes both directions at once: documents saved with the old word would no
// longer be matched.
const TDVXMLWords DVXMLBackStyleWords{
    {"color", dvbsColor}, {"stretch", dvbsStretched}, {"tile", dvbsTiled}, {"center", dvbsCentered}};

namespace {

// Ends the loading of the element by throwing. The callers rely on it not returning: the code
// after each check uses the row, column or span as already proven to be in range.
[[noreturn]] void Refuse(const std::string& Message)
{
    throw EDocViewXMLError(Message);
}

// A background picture given by "backimgclass" and "backimg", or by "backimgsource"; none without
// one or for a class no picture has; the invalid picture for one that cannot be decoded.
std::unique_ptr<TDVGraphic> ReadBackgroundImage(const TXMLTag& Tag, TDVXMLInvalidPictures& Pictures)
{
    // The embedded form needs both attributes. With only one of them present the search goes on to
    // "backimgsource", and when both forms are complete the embedded one wins.
    QString className, hex, source;
    // The decoding is passed as a callable, so that Pictures can run it and put the invalid
    // picture in place of one that fails. The hex text goes through Latin-1, one byte for each
    // digit.
    if (XMLReadString(Tag, "backimgclass", className) && XMLReadString(Tag, "backimg", hex))
        return Pictures.Graphic(Tag, "backimg", [&] { return XMLLoadPictureHex(className, hex.toLatin1()); });
    // The path is resolved through the tag by XMLFilePath before the file is loaded, since the
    // attribute is written relative to the document's own folder.
    if (XMLReadString(Tag, "backimgsource", source))
        return Pictures.Graphic(Tag, "backimgsource", [&] { return XMLLoadPictureFile(XMLFilePath(Tag, source)); });
    // Null tells the callers to leave the present background picture alone, which is different
    // from the invalid picture.
    return nullptr;
}

// The four "...bordervisible" attributes over Sides.
TDVBooleanRect ReadVisibleBorders(const TXMLTag& Tag, TDVBooleanRect Sides)
{
    // Sides is a copy that starts with the owner's present values, so the caller gets a complete
    // set of four to store, whichever attributes the element has.
    XMLReadBool(Tag, "leftbordervisible", Sides.Left);
    XMLReadBool(Tag, "topbordervisible", Sides.Top);
    XMLReadBool(Tag, "rightbordervisible", Sides.Right);
    XMLReadBool(Tag, "bottombordervisible", Sides.Bottom);
    return Sides;
}

// Applies the attributes over the values a new table has. The order matters where one setter
// covers what a later one refines, as with the paddings.
void ReadTableAttributes(const TXMLTag& Tag, TDVTableItemInfo& T, TDVXMLInvalidPictures& Pictures)
{
    // This helper and the three after it share one pattern: fetch the present value through the
    // getter, let the reader replace it, and call the setter only if the attribute was read. An
    // attribute left out therefore causes no setter call and no side effect of one.
    const auto length = [&](const char* name, int (TDVTableItemInfo::*get)() const, void (TDVTableItemInfo::*set)(int)) {
        int value = (T.*get)();
        if (XMLReadLength(Tag, name, value))
            (T.*set)(value);
    };
    const auto color = [&](const char* name, TColor (TDVTableItemInfo::*get)() const, void (TDVTableItemInfo::*set)(TColor)) {
        TColor value = (T.*get)();
        if (XMLReadColor(Tag, name, value))
            (T.*set)(value);
    };
    const auto flag = [&](const char* name, bool (TDVTableItemInfo::*get)() const, void (TDVTableItemInfo::*set)(bool)) {
        bool value = (T.*get)();
        if (XMLReadBool(Tag, name, value))
            (T.*set)(value);
    };
    const auto borderStyle = [&](const char* name, TDVTableBorderStyle (TDVTableItemInfo::*get)() const,
                                 void (TDVTableItemInfo::*set)(TDVTableBorderStyle)) {
        TDVTableBorderStyle value = (T.*get)();
        if (XMLReadEnum(Tag, name, DVXMLTableBorderStyleWords, true, value))
            (T.*set)(value);
    };
    length("width", &TDVTableItemInfo::BestWidth, &TDVTableItemInfo::WriteBestWidth);
    color("color", &TDVTableItemInfo::Color, &TDVTableItemInfo::WriteColor);
    color("bordercolor", &TDVTableItemInfo::BorderColor, &TDVTableItemInfo::WriteBorderColor);
    color("borderlightcolor", &TDVTableItemInfo::BorderLightColor, &TDVTableItemInfo::WriteBorderLightColor);
    borderStyle("borderstyle", &TDVTableItemInfo::BorderStyle, &TDVTableItemInfo::WriteBorderStyle);
    length("borderwidth", &TDVTableItemInfo::BorderWidth, &TDVTableItemInfo::WriteBorderWidth);
    length("borderhspacing", &TDVTableItemInfo::BorderHSpacing, &TDVTableItemInfo::WriteBorderHSpacing);
    length("bordervspacing", &TDVTableItemInfo::BorderVSpacing, &TDVTableItemInfo::WriteBorderVSpacing);
    color("cellbordercolor", &TDVTableItemInfo::CellBorderColor, &TDVTableItemInfo::WriteCellBorderColor);
    color("cellborderlightcolor", &TDVTableItemInfo::CellBorderLightColor, &TDVTableItemInfo::WriteCellBorderLightColor);
    borderStyle("cellborderstyle", &TDVTableItemInfo::CellBorderStyle, &TDVTableItemInfo::WriteCellBorderStyle);
    length("cellborderwidth", &TDVTableItemInfo::CellBorderWidth, &TDVTableItemInfo::WriteCellBorderWidth);
    length("cellhspacing", &TDVTableItemInfo::CellHSpacing, &TDVTableItemInfo::WriteCellHSpacing);
    length("cellvspacing", &TDVTableItemInfo::CellVSpacing, &TDVTableItemInfo::WriteCellVSpacing);
    // One padding for both directions; unequal ones follow it.
    length("cellpadding", &TDVTableItemInfo::CellPadding, &TDVTableItemInfo::WriteCellPadding);
    // These two must stay after "cellpadding", which sets both directions. With cellpadding 1,
    // cellhpadding 4 and cellvpadding 2, the table ends with 4 and 2; in the reverse order both
    // would be 1.
    length("cellhpadding", &TDVTableItemInfo::CellHPadding, &TDVTableItemInfo::WriteCellHPadding);
    length("cellvpadding", &TDVTableItemInfo::CellVPadding, &TDVTableItemInfo::WriteCellVPadding);
    flag("houtermostrule", &TDVTableItemInfo::HOutermostRule, &TDVTableItemInfo::WriteHOutermostRule);
    flag("voutermostrule", &TDVTableItemInfo::VOutermostRule, &TDVTableItemInfo::WriteVOutermostRule);
    color("hrulecolor", &TDVTableItemInfo::HRuleColor, &TDVTableItemInfo::WriteHRuleColor);
    color("vrulecolor", &TDVTableItemInfo::VRuleColor, &TDVTableItemInfo::WriteVRuleColor);
    length("hrulewidth", &TDVTableItemInfo::HRuleWidth, &TDVTableItemInfo::WriteHRuleWidth);
    length("vrulewidth", &TDVTableItemInfo::VRuleWidth, &TDVTableItemInfo::WriteVRuleWidth);

    // Options are gathered in a local set and stored once, so the table sees the finished
    // combination and not each flag in turn.
    TDVTableOptions options = T.Options();
    XMLReadFlags(Tag, options, DVXMLTableOptionFlags);
    // The last argument inverts the meaning: cellselect false puts dvtoNoCellSelect into the set,
    // and true takes it out.
    XMLReadFlag(Tag, "cellselect", options, dvtoNoCellSelect, true);
    T.SetOptions(options);
    TDVTablePrintOptions printOptions = T.PrintOptions();
    XMLReadFlags(Tag, printOptions, DVXMLTablePrintFlags);
    T.SetPrintOptions(printOptions);

    // One string serves several attributes. It is used only right after a successful read, so text
    // left from an earlier attribute is not applied to a later one.
    QString text;
    if (XMLReadString(Tag, "textsavecolsep", text))
        T.SetTextColSeparator(text);
    if (XMLReadString(Tag, "textsaverowsep", text))
        T.SetTextRowSeparator(text);
    int headingRows = T.HeadingRowCount();
    if (XMLReadInt(Tag, "headerrowcount", headingRows))
        T.WriteHeadingRowCount(headingRows);
    // All four sides are stored together, starting from the table's own, because the setter takes
    // the complete set.
    const TDVBooleanRect sides = ReadVisibleBorders(Tag, T.VisibleBorders());
    T.SetTableVisibleBorders(sides.Left, sides.Top, sides.Right, sides.Bottom);
    if (XMLReadString(Tag, "imagefilename", text))
        T.SetBackgroundImageFileName(text);
    // Ownership of the picture passes to the table. Without a picture the call is skipped, so the
    // table keeps its present state.
    if (std::unique_ptr<TDVGraphic> image = ReadBackgroundImage(Tag, Pictures))
        T.TakeBackgroundImage(std::move(image));
    TDVItemBackgroundStyle backStyle = T.BackgroundStyle();
    if (XMLReadEnum(Tag, "backstyle", DVXMLBackStyleWords, true, backStyle))
        T.WriteBackgroundStyle(backStyle);
}

// Fills the grid of a table that already has its final number of rows and columns. Reading goes
// row by row and left to right, and that order is relied on: a span can cover only positions that
// are read later, so a merge does not swallow items already loaded. It borrows the context and the
// table and lives for a single ReadRows call.
class TTableReader
{
public:
    TTableReader(TDVXMLReadContext& Ctx, TDVTableItemInfo& Table) : C(Ctx), T(Table) { }

    void ReadRows(const TXMLTag& Element)
    {
        // Fewer elements than rows or columns are accepted: the positions not reached stay as the
        // new table made them. Only too many are refused.
        for (int r = 0; r < Element.Items.Count(); ++r) {
            const TXMLTag& row = *Element.Items[r];
            if (row.Name.toLower() != "row")
                continue;
            // Tested before the row is fetched, as r indexes the grid directly. With rows="2", a
            // third "row" element arrives with r = 2 and is refused.
            if (r >= T.RowCount())
                Refuse("A table of " + std::to_string(T.RowCount()) + " rows (attribute \"rows\" of element \"table\") holds more elements \"row\"");
            TDVTableRow& target = *T.Rows().Row(r);
            XMLReadEnum(row, "valign", DVXMLCellVAlignWords, true, target.VAlign);
            XMLReadBool(row, "pagebreakbefore", target.PageBreakBefore);
            for (int c = 0; c < row.Items.Count(); ++c) {
                const TXMLTag& cell = *row.Items[c];
                if (cell.Name.toLower() != "cell")
                    continue;
                if (c >= T.ColCount())
                    Refuse("A row of a table of " + std::to_string(T.ColCount()) + " columns (attribute \"cols\" of element \"table\") holds more elements \"cell\"");
                // A null cell means that an earlier span covers this position. In a row whose
                // first cell has colspan 2, reading that cell merges it at once, so c = 1 finds
                // null here and its items go to the cell at c = 0.
                if (T.Cells(r, c)) {
                    ReadCell(cell, r, c);
                } else {
                    // A position another cell's span covers: its items join that cell, as a merge
                    // moves them.
                    int mainRow = 0, mainCol = 0;
                    // Only the items of a covered element are used; its own attributes, such as
                    // colour or spans, are not read.
                    if (TDVTableCellData* main = T.Rows().GetMainCell(r, c, mainRow, mainCol))
                        ReadItems(cell, *main, true);
                }
            }
        }
    }

private:
    void ReadCell(const TXMLTag& Tag, int Row, int Col)
    {
        // The reference is kept across the merge further down: this cell is the top left one of
        // its span, the one that remains.
        TDVTableCellData& cell = *T.Cells(Row, Col);
        // One by one is the span of a cell without these attributes, and Merge returns at once for
        // it.
        int rowSpan = 1;
        int colSpan = 1;
        XMLReadInt(Tag, "rowspan", rowSpan);
        XMLReadInt(Tag, "colspan", colSpan);
        int length = cell.BestHeight();
        if (XMLReadLength(Tag, "height", length))
            cell.SetBestHeight(length);
        length = cell.BestWidth();
        if (XMLReadLength(Tag, "width", length))
            cell.SetBestWidth(length);
        TColor color = cell.Color();
        if (XMLReadColor(Tag, "color", color))
            cell.SetColor(color);
        color = cell.BorderColor();
        if (XMLReadColor(Tag, "bordercolor", color))
            cell.SetBorderColor(color);
        color = cell.BorderLightColor();
        if (XMLReadColor(Tag, "borderlightcolor", color))
            cell.SetBorderLightColor(color);
        QString text;
        if (XMLReadString(Tag, "hint", text))
            cell.SetHint(text);
        TDVCellVAlign vAlign = cell.VAlign();
        if (XMLReadEnum(Tag, "valign", DVXMLCellVAlignWords, true, vAlign))
            cell.SetVAlign(vAlign);
        if (XMLReadString(Tag, "imagefilename", text))
            cell.SetBackgroundImageFileName(text);
        // The context's picture helper is the same one the table's own background uses, so a
        // broken picture is replaced alike in both places.
        if (std::unique_ptr<TDVGraphic> image = ReadBackgroundImage(Tag, *C.Pictures))
            cell.TakeBackgroundImage(std::move(image));
        TDVItemBackgroundStyle backStyle = cell.BackgroundStyle();
        if (XMLReadEnum(Tag, "backstyle", DVXMLBackStyleWords, true, backStyle))
            cell.SetBackgroundStyle(backStyle);
        cell.SetVisibleBorders(ReadVisibleBorders(Tag, cell.VisibleBorders()));
        // Merging comes before the items are read, so that covered positions are already null when
        // ReadRows gets to them.
        Merge(Row, Col, colSpan, rowSpan);

        // Emptied after the merge, so that whatever the cell held by then does not stand before
        // the items read from the element, which go in from index 0.
        cell.Clear();
        ReadItems(Tag, cell, false);
    }

    // The items of the element Tag into Cell: its only ones, or (Appending) after those it has, the
    // first starting a paragraph.
    void ReadItems(const TXMLTag& Tag, TDVTableCellData& Cell, bool Appending)
    {
        // Works on a copy, because the caller's position, target and pending state must be
        // unchanged when reading goes on after the table. The table depth is copied too, so a
        // nested table counts from the present level.
        TDVXMLReadContext inner = C;
        inner.Data = &Cell;
        // Appended items go in behind the last one: a cell that holds 3 items continues at index
        // 3.
        inner.Index = Appending ? Cell.ItemCount() : 0;
        inner.NextStartsParagraph = Appending;
        // A page break waiting outside the table must not be taken up by the first item of a cell.
        inner.PageBreakPending = false;
        inner.InCell = true;
        XMLReadItems(Tag, inner, false);
        // A "default" element inside a cell changes the defaults of what follows, as anywhere.
        C.Defaults = inner.Defaults;
        // Copied back with the defaults, so that the defaults and the marks that go with them stay
        // in step. Nothing else of the inner context returns.
        C.DefaultStyleOfSheet = inner.DefaultStyleOfSheet;
        C.DefaultParaOfSheet = inner.DefaultParaOfSheet;
    }

    // Spans past the grid are cut to it; a span that would cut a merged cell stops loading.
    void Merge(int Row, int Col, int ColSpan, int RowSpan)
    {
        // The common case of an unmerged cell, left without asking the table.
        if (ColSpan == 1 && RowSpan == 1)
            return;
        // Spans of one cell or less leave the cell alone; many cells one way and none the other
        // are no cell at all.
        if ((ColSpan < 1 || RowSpan < 1) && (ColSpan > 1 || RowSpan > 1))
            Refuse("A cell cannot span " + std::to_string(ColSpan < 1 ? ColSpan : RowSpan) + " "
                + (ColSpan < 1 ? "columns (attribute \"colspan\"" : "rows (attribute \"rowspan\"") + " of element \"cell\")");
        // Cuts the span to what remains from this position. In a table of 4 columns, colspan 5 at
        // column 2 becomes min(5, 4 - 2) = 2. Values below 1 are passed through uncut, and the
        // test that follows then skips them.
        const int rows = RowSpan > 0 ? std::min(RowSpan, T.RowCount() - Row) : RowSpan;
        const int cols = ColSpan > 0 ? std::min(ColSpan, T.ColCount() - Col) : ColSpan;
        if (rows > 0 && cols > 0 && (rows > 1 || cols > 1) && !T.CanMergeCells(Row, Col, cols, rows, true))
            Refuse("The span of the cell in row " + std::to_string(Row) + ", column " + std::to_string(Col)
                + " cuts a merged cell (attributes \"rowspan\" and \"colspan\" of element \"cell\")");
        T.MergeCells(Row, Col, ColSpan, RowSpan, true, false);
    }

    // Shared with the caller, so defaults changed inside a cell also hold for the items after the
    // table.
    TDVXMLReadContext& C;
    // The table under construction, owned by XMLReadTable and not yet part of the document.
    TDVTableItemInfo& T;
};

} // namespace

// Nothing is added for a table without rows or columns. Every other unusable size is refused
// before memory is taken for the grid.
void XMLReadTable(const TXMLTag& Element, TDVXMLReadContext& Ctx)
{
    // Zero stands for a missing attribute, so an element without "rows" or "cols" is passed over
    // like one that gives 0.
    int rows = 0;
    int cols = 0;
    XMLReadInt(Element, "rows", rows);
    XMLReadInt(Element, "cols", cols);
    if (rows == 0 || cols == 0)
        return;
    if (rows < 0 || cols < 0)
        Refuse("A table cannot have " + std::to_string(rows < 0 ? rows : cols) + " "
            + (rows < 0 ? "rows" : "columns") + " (attribute \"" + (rows < 0 ? "rows" : "cols")
            + "\" of element \"table\")");
    const std::string size = "A table of " + std::to_string(rows) + " x " + std::to_string(cols) + " cells";
    const std::string where = " (attributes \"rows\" and \"cols\" of element \"table\")";
    const std::string limit = std::to_string(DVMaxTableCells) + " cells";
    // Multiplied in 64 bits: 100000 x 100000 is 10000000000, which would overflow an int and might
    // slip under the limit.
    if (static_cast<long long>(rows) * cols > DVMaxTableCells)
        Refuse(size + " is larger than " + limit + where);
    // The count runs over all tables of the document, nested ones included, so many tables each
    // within the limit cannot exceed it together. A table too large by itself is refused above and
    // does not draw on the count.
    if (!TDVReadingCellCount::Take(static_cast<long long>(rows) * cols))
        Refuse(size + " makes the tables of the document larger than " + limit + " in all" + where);
    if (Ctx.TableDepth >= DVTableMaxStreamDepth)
        Refuse("Tables are nested deeper than " + std::to_string(DVTableMaxStreamDepth) + " (element \"table\")");
    // Held by a unique_ptr until it is added, so an exception from any step below frees the table
    // with the cells read so far.
    auto table = std::make_unique<TDVTableItemInfo>(rows, cols, Ctx.Data);
    XMLReadNonTextCommon(Element, Ctx, *table);
    ReadTableAttributes(Element, *table, *Ctx.Pictures);
    {
        ++Ctx.TableDepth;
        // Restores the depth on an exception as well. The block ends before the table is added, so
        // the items beside it are read at the old depth.
        const auto leave = OnScopeExit([&Ctx] { --Ctx.TableDepth; });
        TTableReader(Ctx, *table).ReadRows(Element);
    }
    XMLAddItem(Element, Ctx, std::move(table), XMLReadContainerName(Element));
}
