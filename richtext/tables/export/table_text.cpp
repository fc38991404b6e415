// The table as plain text: the cells' texts between column and row separators, the whole table or its selected cells.
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/tables/table_item_impl.h"

#include <QBuffer>

namespace {

// A separator in the target form: UTF-16 bytes, or ANSI of the style sheet's code page.
TDVRawByteString Separator(const QString& Text, TCustomDVData* DVData, bool Unicode)
{
    // UTF-16 needs no code page, so the style sheet is not looked up at all in this case.
    if (Unicode)
        return DVUWideToRaw(Text);
    // DVData may be null or have no style sheet; the conversion then gets code page 0.
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    return DVURawToAnsi(style ? int(style->DefCodePage) : 0, DVUWideToRaw(Text));
}

// The cell's document writes itself into a memory buffer over bytes, with the same TextOnly and
// Unicode settings as the whole export. The bytes therefore come back in the form Separator gives
// its own, and the callers can join the two without converting.
TDVRawByteString CellText(TDVTableCellData& Cell, int LineWidth, const QString& Path, bool TextOnly, bool Unicode)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Cell.GetDVData()->SaveTextToStream(Path, buffer, LineWidth, false, TextOnly, Unicode, false);
    return bytes;
}

} // namespace

// Walks the full grid. A covered position adds no text but still gets its column separator, so
// columns stay aligned: in a three-column row whose first cell spans two columns, the result is
// text, separator, separator, text. The row separator also follows the last row.
TDVRawByteString TDVTableItemInfo::AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString&, const QString& Path,
    bool TextOnly, bool Unicode) const
{
    const TDVRawByteString rowSeparator = Separator(F->TextRowSeparator, DVData, Unicode);
    const TDVRawByteString colSeparator = Separator(F->TextColSeparator, DVData, Unicode);
    TDVRawByteString text;
    const int cols = ColCount();
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < cols; ++c) {
            if (TDVTableCellData* cell = Cells(r, c))
                text += CellText(*cell, LineWidth, Path, TextOnly, Unicode);
            if (c < cols - 1)
                text += colSeparator;
        }
        text += rowSeparator;
    }
    return text;
}

// Unlike AsText, this separates the cells it writes and not the grid positions: with columns 0 and
// 2 selected there is one column separator between them, and a row with nothing selected leaves no
// blank line.
void TDVTableItemInfo::SaveTextSelection(
    QIODevice& Stream, TCustomDVData* DVData, int LineWidth, const QString& Path, bool TextOnly, bool Unicode)
{
    const TDVRawByteString rowSeparator = Separator(F->TextRowSeparator, DVData, Unicode);
    const TDVRawByteString colSeparator = Separator(F->TextColSeparator, DVData, Unicode);
    for (int r = 0; r < RowCount(); ++r) {
        bool any = false;
        for (int c = 0; c < ColCount(); ++c) {
            TDVTableCellData* cell = Cells(r, c);
            if (!cell || !IsCellSelected(r, c))
                continue;
            if (any)
                Stream.write(colSeparator);
            Stream.write(CellText(*cell, LineWidth, Path, TextOnly, Unicode));
            any = true;
        }
        if (any)
            Stream.write(rowSeparator);
    }
}
