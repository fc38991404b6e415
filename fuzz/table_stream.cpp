// Fuzzes the component stream of tables: any bytes are read into a table or refused with a read
// error; either way the grid stays whole (rows of one length, every position covered by exactly
// one cell); an accepted stream, written and read again, gives the same bytes; the table read lays
// out and paints.
// The first byte chooses: bit 0 passes over pictures of unknown classes, bit 1 reads the rows into
// an existing table from its second row on; the rest is the stream.
#include "fuzz/fuzz_input.h"

#include "platform/text/fixed_text_backend.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/format/windowless_data.h"

#include <QApplication>
#include <QBuffer>

#include <vector>

namespace {

// A window-less document that keeps the DVF options the table's reader asks for.
class TFuzzDocument : public TDVWindowlessData
{
public:
    using TDVWindowlessData::TDVWindowlessData;
    TDVFOptions DVFOptions;
    TDVFWarnings Warnings;
    TDVFOptions GetDVFOptions() const override { return DVFOptions; }
    void SetDVFOptions(TDVFOptions Value) override { DVFOptions = Value; }
    TDVFWarnings GetDVFWarnings() const override { return Warnings; }
    void SetDVFWarnings(TDVFWarnings Value) override { Warnings = Value; }
};

void CheckGrid(const TDVTableItemInfo& Table)
{
    const TDVTableRows& rows = Table.Rows();
    const int cols = rows.ColCount();
    std::vector<int> covers(size_t(rows.Count()) * size_t(cols), 0);
    for (int r = 0; r < rows.Count(); ++r) {
        FuzzCheck(rows.Row(r)->Count() == cols, "every row has the same number of entries");
        for (int c = 0; c < cols; ++c) {
            const TDVTableCellData* cell = rows.Cell(r, c);
            if (!cell)
                continue;
            FuzzCheck(cell->RowSpan() >= 1 && cell->ColSpan() >= 1, "spans are at least 1");
            FuzzCheck(r + cell->RowSpan() <= rows.Count() && c + cell->ColSpan() <= cols, "cells stay inside the grid");
            for (int k = r; k < r + cell->RowSpan(); ++k)
                for (int m = c; m < c + cell->ColSpan(); ++m)
                    ++covers[size_t(k) * size_t(cols) + size_t(m)];
            FuzzCheck(cell->GetTable() == &Table, "cells belong to their table");
        }
    }
    for (int n : covers)
        FuzzCheck(n == 1, "every position is covered by exactly one cell");
}

QByteArray Written(TDVTableItemInfo& Table)
{
    TDVMemoryStream stream;
    Table.SaveToStream(stream);
    return stream.ToByteArray();
}

// Reads Bytes into Table; false when it was refused.
bool Read(TDVTableItemInfo& Table, QByteArray Bytes, int StartRow)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        Table.LoadFromStreamEx(buffer, StartRow);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::shared_ptr<TFixedTextBackend> Backend()
{
    static auto backend = std::make_shared<TFixedTextBackend>();
    return backend;
}

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    DVRegisterTableItemType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const QByteArray stream = input.Rest();

    DVSetPixelsPerInchOverride(96);
    TDVStyle sheet;
    TFuzzDocument doc(&sheet);
    doc.Canvas.SetTextBackend(Backend());
    doc.DVFOptions.Set(dvfoIgnoreUnknownPicFmt, flags & 1);
    const int startRow = (flags & 2) ? 1 : 0;
    auto created = std::make_unique<TDVTableItemInfo>(startRow ? 3 : 1, startRow ? 3 : 1, &doc);
    TDVTableItemInfo& table = *created;
    doc.AddItem(QString(), std::move(created));
    const bool accepted = Read(table, stream, startRow);
    CheckGrid(table);
    if (accepted) {
        const QByteArray first = Written(table);
        auto again = std::make_unique<TDVTableItemInfo>(&doc);
        FuzzCheck(Read(*again, first, 0), "a written stream reads back");
        CheckGrid(*again);
        FuzzCheck(Written(*again) == first, "a stream read back writes the same bytes");
    }
    // What was read lays out and paints, whatever its sizes.
    doc.AreaWidth = 300;
    doc.Format(false);
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    canvas.SetTextBackend(Backend());
    doc.PaintTo(canvas, QRect(0, 0, 200, 120), false, false, false, false, 0, 0);
    DVSetPixelsPerInchOverride(0);
    return 0;
}
