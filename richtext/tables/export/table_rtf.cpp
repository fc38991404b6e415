// The table in RTF: the colours it needs, and its rows with their properties, merged and nested cells, borders, widths and the cells' documents.
#include "platform/event_guard.h"
#include "richtext/model/export/rtf_body.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_item_impl.h"

#include <cmath>

namespace {

QByteArray Number(long long Value)
{
    return QByteArray::number(Value);
}

int Round(double Value)
{
    return int(std::nearbyint(Value));
}

int ColorIndex(const TDVColorList& ColorList, TColor Color)
{
    return std::max(0, ColorList.IndexOf(Color));
}

// The border words of a table ("tr") or a cell ("cl") border.
QByteArray BorderWords(const QByteArray& Prefix, TDVTableBorderStyle Style, int Width, TColor Color, TColor LightColor,
    const TDVBooleanRect* Visible, double TPP, const TDVColorList& ColorList)
{
    if (Width <= 0)
        return {};
    const int w = Round(Width * TPP);
    TColor first = Color, second = Color;
    if (Style == dvtbRaisedColor) {
        first = LightColor;
        second = Color;
    } else if (Style == dvtbLoweredColor) {
        first = Color;
        second = LightColor;
    }
    const auto kind = [&](TColor c) -> QByteArray {
        switch (Style) {
        case dvtbRaised: return "\\brdroutset\\brdrw" + Number(w);
        case dvtbLowered: return "\\brdrinset\\brdrw" + Number(w);
        default: return "\\brdrs\\brdrw" + Number(w) + "\\brdrcf" + Number(ColorIndex(ColorList, c));
        }
    };
    QByteArray out;
    if (!Visible || Visible->Left)
        out += "\\" + Prefix + "brdrl" + kind(first);
    if (!Visible || Visible->Top)
        out += "\\" + Prefix + "brdrt" + kind(first);
    if (!Visible || Visible->Right)
        out += "\\" + Prefix + "brdrr" + kind(second);
    if (!Visible || Visible->Bottom)
        out += "\\" + Prefix + "brdrb" + kind(second);
    return out;
}

void AddBorderColors(TDVColorList& ColorList, TDVTableBorderStyle Style, TColor Color, TColor LightColor)
{
    switch (Style) {
    case dvtbRaised:
    case dvtbLowered:
        ColorList.AddUnique(clBtnHighlight);
        ColorList.AddUnique(clBtnShadow);
        ColorList.AddUnique(clBtnFace);
        break;
    case dvtbColor:
        ColorList.AddUnique(Color);
        break;
    default:
        ColorList.AddUnique(Color);
        ColorList.AddUnique(LightColor);
        break;
    }
}

} // namespace

int TDVTableItemInfo::AvailableRTFWidth(TCustomDVData* DVData, int Level, double TPP) const
{
    // A nested table: the content width of its cell in the outer table as that is written.
    if (Level > 0)
        if (auto* cell = dynamic_cast<TDVTableCellData*>(DVData))
            if (const TDVTableItemInfo* outer = cell->GetTable(); outer && outer->F->RTFFmt) {
                const TDVTableItemFormattingInfo& written = *outer->F->RTFFmt;
                int row = -1, col = -1;
                outer->GetCellPosition(cell, row, col);
                const int last = std::min(col + cell->ColSpan(), written.ColStarts.Count()) - 1;
                if (col >= 0 && last >= col)
                    return std::max(1, written.ColStarts[last] + written.ColWidths[last] - written.ColStarts[col]);
            }
    const int twips = DVData ? DVRTFTextWidth(*DVData) : 0;
    return twips > 0 && TPP > 0 ? std::max(1, int(twips / TPP)) : 600;
}

void TDVTableItemInfo::FillRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, TCustomDVData*)
{
    ColorList.AddUnique(F->Color);
    AddBorderColors(ColorList, F->BorderStyle, F->BorderColor, F->BorderLightColor);
    AddBorderColors(ColorList, F->CellBorderStyle, F->CellBorderColor, F->CellBorderLightColor);
    if (F->VRuleWidth > 0)
        ColorList.AddUnique(F->VRuleColor);
    if (F->HRuleWidth > 0)
        ColorList.AddUnique(F->HRuleColor);
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (TDVTableCellData* cell = Cells(r, c)) {
                ColorList.AddUnique(cell->Color());
                ColorList.AddUnique(cell->BorderColor());
                ColorList.AddUnique(cell->BorderLightColor());
                cell->GetDVData()->MakeRTFTables(ColorList, ListOverrideCountList, false);
            }
}

void TDVTableItemInfo::SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int, double TwipsPerPixel,
    int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
    TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable)
{
    auto* doc = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData);
    TCanvas measuring;
    TCanvas* canvas = doc ? doc->GetFormatCanvas() : &measuring;
    // A table without a layout, or with one made before the grid changed, is laid out again: its
    // cells' documents are written as that layout formatted them.
    TDVTableItemFormattingInfo& fmt = F->Fmt;
    if (fmt.FWidth == 0 || F->State.Contains(dvtsModified) || fmt.ColStarts.Count() != ColCount()
        || fmt.ColWidths.Count() != ColCount()) {
        const int docWidth = F->LastDocWidth > 0 ? F->LastDocWidth : 600;
        F->State.Exclude(dvtsModified);
        CalcTableWidths(docWidth, fmt, false, true, canvas);
    }
    const double tpp = TwipsPerPixel;
    // The cells' edges come from the table laid out for the width it has in the file, whatever
    // the window's: the page's text width, or in a nested table the width of its cell there; a
    // table whose content or own width asks for more is narrowed to it.
    TDVTableItemFormattingInfo fitted(true);
    CalcTableWidths(AvailableRTFWidth(DVData, Level, tpp), fitted, false, true, canvas);
    F->RTFFmt = &fitted;
    const auto forget = OnScopeExit([this] { F->RTFFmt = nullptr; });
    const int n = Level + 1;
    const QByteArray nest = Level > 0 ? "nest" : "";
    const int rows = RowCount(), cols = ColCount();
    QByteArray align;
    if (const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr; style && ParaNo >= 0 && ParaNo < style->ParaStyles().Count()) {
        if (style->ParaStyles()[ParaNo].Alignment == dvaRight)
            align = "\\trqr";
        else if (style->ParaStyles()[ParaNo].Alignment == dvaCenter)
            align = "\\trqc";
    }
    const auto write = [&](const QByteArray& s) { Stream.write(s); };
    const QByteArray inTable = "\\pard\\intbl\\itap" + Number(n);
    for (int r = 0; r < rows; ++r) {
        // The row's definition: its properties and its cells' edges.
        QByteArray row = "\\trowd" + align + "\\trgaph"
            + Number(Round((2.0 * (F->CellHPadding + F->CellBorderWidth) + F->CellHSpacing) * tpp / 2)) + "\\trleft0\\itap"
            + Number(n);
        if (r < F->HeadingRowCount)
            row += "\\trhdr";
        if (const int h = F->Rows.Row(r)->GetBestHeight(); h > 0)
            row += "\\trrh" + Number(Round(h * tpp));
        const int h = Round(F->CellHPadding * tpp), v = Round(F->CellVPadding * tpp);
        row += "\\trpaddl" + Number(h) + "\\trpaddt" + Number(v) + "\\trpaddr" + Number(h) + "\\trpaddb" + Number(v)
            + "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
        const int hs = Round(F->CellHSpacing * tpp / 2);
        row += "\\trspdl" + Number(hs) + "\\trspdr" + Number(hs) + "\\trspdfl3\\trspdfr3";
        const int cellVs = Round(F->CellVSpacing * tpp / 2), borderVs = Round(F->BorderVSpacing * tpp / 2);
        row += "\\trspdt" + Number(r == 0 ? borderVs : cellVs) + "\\trspdft3";
        row += "\\trspdb" + Number(r == rows - 1 ? borderVs : cellVs) + "\\trspdfb3";
        if (F->BestWidth > 0)
            row += "\\trwWidth" + Number(Round((F->BestWidth + 2.0 * F->BorderWidth) * tpp)) + "\\trftsWidth3";
        else if (F->BestWidth < 0)
            row += "\\trwWidth" + Number(-(long long)F->BestWidth * 50) + "\\trftsWidth2";
        else
            row += F->Options.Contains(dvtoRTFAllowAutofit) ? "\\trftsWidth1\\trautofit1" : "\\trftsWidth1";
        if (!F->PrintOptions.Contains(dvtoRowsSplit))
            row += "\\trkeep\\trkeepfollow";
        if (r == rows - 1 && Level == 0)
            row += "\\lastrow";
        row += "\\docviewtbw" + Number(F->BestWidth);
        row += BorderWords("tr", F->BorderStyle, F->BorderWidth, F->BorderColor, F->BorderLightColor, &F->VisibleBorders,
            tpp, ColorList);
        if (DVData)
            row += DVData->GetExtraRTFCode(dv_rtfs_RowProps, this, r, -1, false);
        // The cell definitions: one for each cell of the row, and one for each position covered from above.
        std::vector<int> positions;
        for (int c = 0; c < cols; ++c) {
            int mr, mc;
            TDVTableCellData* main = F->Rows.GetMainCell(r, c, mr, mc);
            if (!main || mc < c)
                continue;
            positions.push_back(c);
            const bool own = mr == r;
            if (!own)
                row += "\\clvmrg";
            else if (main->RowSpan() > 1)
                row += "\\clvmgf";
            if (own) {
                if (main->BestWidth() < 0)
                    row += "\\clwWidth" + Number(-(long long)main->BestWidth() * 50) + "\\clftsWidth2";
                else if (main->BestWidth() == 0)
                    row += "\\clftsWidth1";
                else if (F->Options.Contains(dvtoRTFSaveCellPixelBestWidth))
                    row += "\\clwWidth" + Number(Round(main->BestWidth() * tpp)) + "\\clftsWidth3";
                else
                    row += "\\clwWidth0";
                row += "\\docviewcbw" + Number(main->BestWidth()) + "\\docviewcbh" + Number(main->BestHeight());
            }
            row += BorderWords("cl", F->CellBorderStyle, F->CellBorderWidth,
                main->BorderColor() != clNone ? main->BorderColor() : F->CellBorderColor,
                main->BorderLightColor() != clNone ? main->BorderLightColor() : F->CellBorderLightColor,
                &main->VisibleBorders(), tpp, ColorList);
            const TColor back = main->Color() != clNone ? main->Color() : F->Color;
            if (back != clNone)
                row += "\\clcbpat" + Number(ColorIndex(ColorList, back));
            const TDVCellVAlign valign = main->GetActualVAlign();
            if (valign == dvcMiddle)
                row += "\\clvertalc";
            else if (valign == dvcBottom)
                row += "\\clvertalb";
            if (DVData)
                row += DVData->GetExtraRTFCode(dv_rtfs_CellProps, this, r, c, false);
            const int last = std::min(c + main->ColSpan() - (c - mc), cols) - 1;
            // The right edge of the cell's box and border: a reader gives a cell the room between
            // its edge and the one before, the first cell from the table's left edge, and takes its
            // padding from that (an edge at the end of the content less its left padding made the
            // first column too narrow for what it holds).
            const double right = double(fitted.ColStarts[last]) + fitted.ColWidths[last] + 2.0 * F->CellHPadding
                + F->CellBorderWidth;
            row += "\\cellx" + Number(Round(right * tpp + tpp * F->CellHSpacing / 2));
        }
        const auto writeCells = [&] {
            write(inTable + "{");
            for (int c : positions) {
                write("{");
                if (TDVTableCellData* cell = Cells(r, c)) {
                    cell->GetDVData()->SaveRTFToStream(Stream, Path, false, n, clNone, nullptr, &ColorList, StyleToFont,
                        ListOverrideOffsetsList1, ListOverrideOffsetsList2, FontTable, tpp, false, nullptr, nullptr);
                    if (DVRTFLastLineNeedsPar(*cell->GetDVData()))
                        write("\\par");
                }
                write("\\" + nest + "cell}");
            }
            write("}");
        };
        if (Level == 0) {
            write("{" + row);
            writeCells();
            write(inTable + "\\row}");
        } else {
            // A nested row's cells come first and its definition after them, in the nested table's
            // properties, where the row ends: a reader that skips those properties, as it may, still
            // has every cell, and the tables nested in them. Readers that know no nested tables see
            // each row as a paragraph of its own.
            write("{");
            writeCells();
            write("{\\*\\nesttableprops" + row + "\\nestrow}{\\nonesttables\\par}}");
        }
    }
    if (DVData)
        DVData->State.Include(dvstRTFSkipPar);
}
