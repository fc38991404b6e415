// Writing a "table" element: the table's attributes that differ from a new table's, a "row" per row and a "cell" per grid position, covered positions as empty elements.
#include "richtext/interchange/xml/xml_item_writer.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_table.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_item.h"

namespace {

// Turns a table item into a "table" element that the reader can load back. TTableWriter first
// writes the attributes that differ from the defaults, then one "row" per row and one "cell" per
// grid position, and hands the items of each cell to XMLWriteItems, which may come back here for
// nested tables. Leaving a value out is sound only while the defaults compared against here equal
// those of a newly made table, since the reader keeps the new table's value for a missing
// attribute. The constant here is such a default, that of both text separators.
const QString LineEnd = QStringLiteral("\r\n");

// Only hidden sides are written: the reader starts from the sides of the new table or cell, so a
// visible side needs no attribute. Used for the table and for its cells.
void WriteVisibleBorders(TXMLTag& Tag, const TDVBooleanRect& Sides)
{
    if (!Sides.Left)
        XMLWriteBool(Tag, "leftbordervisible", false);
    if (!Sides.Right)
        XMLWriteBool(Tag, "rightbordervisible", false);
    if (!Sides.Top)
        XMLWriteBool(Tag, "topbordervisible", false);
    if (!Sides.Bottom)
        XMLWriteBool(Tag, "bottombordervisible", false);
}

// Writes one table into one element. It keeps references only, so the element, table and context
// must outlive it; XMLWriteTable uses it as a temporary within one statement.
class TTableWriter
{
public:
    TTableWriter(TXMLTag& Element, const TDVTableItemInfo& Table, int ItemNo, const TDVXMLWriteContext& Ctx)
        : E(Element), T(Table), C(Ctx), ItemNo(ItemNo)
    { }

    void Write()
    {
        WriteAttributes();
        // The sheet's default code page is given to each row and cell element made here, so all
        // parts of the table are encoded alike.
        const unsigned codePage = C.Sheet->DefCodePage;
        for (int r = 0; r < T.RowCount(); ++r) {
            const TDVTableRow& row = *T.Rows().Row(r);
            TXMLTag* rowTag = XMLAddChild(E, "row", codePage);
            // Compared with dvcTop, not with dvcVDefault as for cells: a row's own default is the
            // top.
            if (row.VAlign != dvcTop)
                XMLWriteWord(*rowTag, "valign", DVXMLCellVAlignWords, row.VAlign);
            if (row.PageBreakBefore)
                XMLWriteBool(*rowTag, "pagebreakbefore", true);
            for (int c = 0; c < T.ColCount(); ++c) {
                // The element is made even for a covered position, because the reader finds the
                // column by counting elements. In a row of 3 columns whose first cell spans 2, the
                // second "cell" stays empty and the third still lands in column 2.
                TXMLTag* cellTag = XMLAddChild(*rowTag, "cell", codePage);
                if (TDVTableCellData* cell = T.Cells(r, c))
                    WriteCell(*cellTag, *cell);
            }
        }
    }

private:
    // The folder of the document being written, for pictures saved as files; empty when the
    // element belongs to no root.
    QString Folder() const { return E.Root ? E.Root->BaseFilePath : QString(); }

    // "backimgclass" and "backimg", or with pictures in files "backimgsource".
    void WriteBackgroundImage(TXMLTag& Tag, const TDVGraphic* Image, const QString& Prefix)
    {
        // An empty picture is left out like a missing one, so no file is made for it.
        if (!Image || Image->Empty())
            return;
        // The two forms exclude each other. The file form stores the name that XMLSavePictureFile
        // returns, while the embedded form needs the class name beside the data, since the reader
        // must know which kind of picture to decode.
        if (C.SaveImgToFiles) {
            XMLWriteString(Tag, "backimgsource", XMLSavePictureFile(*Image, Folder(), Prefix));
        } else {
            XMLWriteString(Tag, "backimgclass", Image->ClassName());
            XMLWriteString(Tag, "backimg", QString::fromLatin1(XMLPictureToHex(*Image)));
        }
    }

    void WriteAttributes()
    {
        // The helpers take the default as an argument, so each value stands next to the one it is
        // compared with. Changing a default of the table means changing it here too, or a value
        // equal to the old default would be lost on reading.
        const auto length = [&](const char* name, int value, int defaultValue) {
            if (value != defaultValue)
                XMLWriteLength(E, name, value);
        };
        const auto color = [&](const char* name, TColor value, TColor defaultValue) {
            if (value != defaultValue)
                XMLWriteColor(E, name, value);
        };
        const auto borderStyle = [&](const char* name, TDVTableBorderStyle value, TDVTableBorderStyle defaultValue) {
            if (value != defaultValue)
                XMLWriteWord(E, name, DVXMLTableBorderStyleWords, value);
        };
        // Written without a comparison: the reader adds no table when either is missing.
        XMLWriteInt(E, "rows", T.RowCount());
        XMLWriteInt(E, "cols", T.ColCount());
        length("width", T.BestWidth(), 0);
        color("color", T.Color(), clWindow);
        color("bordercolor", T.BorderColor(), clWindowText);
        color("borderlightcolor", T.BorderLightColor(), clBtnHighlight);
        borderStyle("borderstyle", T.BorderStyle(), dvtbRaised);
        length("borderwidth", T.BorderWidth(), 0);
        length("borderhspacing", T.BorderHSpacing(), 2);
        length("bordervspacing", T.BorderVSpacing(), 2);
        color("cellbordercolor", T.CellBorderColor(), clWindowText);
        color("cellborderlightcolor", T.CellBorderLightColor(), clBtnHighlight);
        borderStyle("cellborderstyle", T.CellBorderStyle(), dvtbLowered);
        length("cellborderwidth", T.CellBorderWidth(), 0);
        length("cellhspacing", T.CellHSpacing(), 2);
        length("cellvspacing", T.CellVSpacing(), 2);
        length("cellpadding", T.CellPadding(), 1);
        // One padding cannot hold two different ones: both follow it.
        if (T.CellHPadding() != T.CellVPadding()) {
            // Written even where one equals its default, because the reader has just set both from
            // "cellpadding" or from the new table. Paddings of 3 and 1 give both attributes; 3 and
            // 3 need only "cellpadding".
            XMLWriteLength(E, "cellhpadding", T.CellHPadding());
            XMLWriteLength(E, "cellvpadding", T.CellVPadding());
        }
        if (T.HOutermostRule())
            XMLWriteBool(E, "houtermostrule", true);
        if (T.VOutermostRule())
            XMLWriteBool(E, "voutermostrule", true);
        color("hrulecolor", T.HRuleColor(), clWindowText);
        color("vrulecolor", T.VRuleColor(), clWindowText);
        length("hrulewidth", T.HRuleWidth(), 0);
        length("vrulewidth", T.VRuleWidth(), 0);
        const TDVTableOptions options = T.Options();
        // The default set is passed so that flags equal to it can be left out, as with the other
        // attributes.
        XMLWriteFlags(E, options, DVXMLTableOptionFlags, &DVDefaultTableOptions);
        // The word has the opposite sense of the option, so the option being set is written as
        // false.
        if (options.Contains(dvtoNoCellSelect))
            XMLWriteBool(E, "cellselect", false);
        XMLWriteFlags(E, T.PrintOptions(), DVXMLTablePrintFlags, &DVDefaultTablePrintOptions);
        if (T.TextColSeparator() != LineEnd)
            XMLWriteString(E, "textsavecolsep", T.TextColSeparator());
        if (T.TextRowSeparator() != LineEnd)
            XMLWriteString(E, "textsaverowsep", T.TextRowSeparator());
        if (T.HeadingRowCount() != 0)
            XMLWriteInt(E, "headerrowcount", T.HeadingRowCount());
        WriteVisibleBorders(E, T.VisibleBorders());
        if (!T.BackgroundImageFileName().isEmpty())
            XMLWriteString(E, "imagefilename", T.BackgroundImageFileName());
        if (T.BackgroundStyle() != dvbsColor)
            XMLWriteWord(E, "backstyle", DVXMLBackStyleWords, T.BackgroundStyle());
        // The name of a picture file starts from the table item's text, so ItemNo must be the
        // table's index in C.Data; for a nested table that is the cell holding it.
        WriteBackgroundImage(
            E, T.BackgroundImage(), XMLPictureFilePrefix(C.Data->GetItemTextW(ItemNo), QStringLiteral("bkgnd")));
    }

    // Called only for positions that have a cell. The attributes left out are those at the values
    // the reader starts from, such as a span of 1, a size of 0 or clNone for a colour.
    void WriteCell(TXMLTag& Tag, TDVTableCellData& Cell)
    {
        if (Cell.RowSpan() > 1)
            XMLWriteInt(Tag, "rowspan", Cell.RowSpan());
        if (Cell.ColSpan() > 1)
            XMLWriteInt(Tag, "colspan", Cell.ColSpan());
        if (Cell.BestHeight() != 0)
            XMLWriteLength(Tag, "height", Cell.BestHeight());
        if (Cell.BestWidth() != 0)
            XMLWriteLength(Tag, "width", Cell.BestWidth());
        if (Cell.Color() != clNone)
            XMLWriteColor(Tag, "color", Cell.Color());
        if (Cell.BorderColor() != clNone)
            XMLWriteColor(Tag, "bordercolor", Cell.BorderColor());
        if (Cell.BorderLightColor() != clNone)
            XMLWriteColor(Tag, "borderlightcolor", Cell.BorderLightColor());
        if (!Cell.Hint().isEmpty())
            XMLWriteString(Tag, "hint", Cell.Hint());
        if (Cell.VAlign() != dvcVDefault)
            XMLWriteWord(Tag, "valign", DVXMLCellVAlignWords, Cell.VAlign());
        if (Cell.BackgroundStyle() != dvbsColor)
            XMLWriteWord(Tag, "backstyle", DVXMLBackStyleWords, Cell.BackgroundStyle());
        if (!Cell.BackgroundImageFileName().isEmpty())
            XMLWriteString(Tag, "imagefilename", Cell.BackgroundImageFileName());
        // A cell has no item text to build a name from, so the plain prefix is used for each cell.
        WriteBackgroundImage(Tag, Cell.BackgroundImage(), QStringLiteral("bkgnd"));
        WriteVisibleBorders(Tag, Cell.VisibleBorders());
        // Without items there is no last index: Cell.ItemCount() - 1 would be -1.
        if (Cell.ItemCount() == 0)
            return;
        // A copy, so that pointing Data at the cell does not disturb the context of the document
        // around the table. The other settings, such as pictures in files, carry over to the cell.
        TDVXMLWriteContext inner = C;
        inner.Data = &Cell;
        // Line breaks are those of the main document's layout.
        inner.DrawPieces = nullptr;
        // Covers the cell's items from 0 to the last one, into the "cell" element itself.
        XMLWriteItems(Tag, inner, 0, -1, Cell.ItemCount() - 1, -1, false);
    }

    TXMLTag& E;
    const TDVTableItemInfo& T;
    const TDVXMLWriteContext& C;
    const int ItemNo;
};

} // namespace

// ItemNo must be the index of Table in Ctx.Data, as its item text goes into the name of a
// background picture saved to a file.
void XMLWriteTable(TXMLTag& Element, const TDVTableItemInfo& Table, int ItemNo, const TDVXMLWriteContext& Ctx)
{
    TTableWriter(Element, Table, ItemNo, Ctx).Write();
}
