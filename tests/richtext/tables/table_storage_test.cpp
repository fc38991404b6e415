// Tables in DVF and as component streams: the record's lines, the stream's bytes, rows and rectangles, round trips in both forms, numbering after loading, and every kind of damaged stream refused.
#include "table_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/tables/storage/component_stream.h"
#include "richtext/tables/storage/table_stream.h"

#include <QtEndian>

namespace {

// The record of the table at the start of a document's DVF: from its header line on.
QByteArray TableRecord(const QByteArray& DVF)
{
    // The search takes the first "-60 " and the result runs to the end of the DVF, so it covers
    // the items after the table too. Callers put the table first in the document, or treat
    // everything from there on as the record.
    const int at = DVF.indexOf("-60 ");
    return at < 0 ? QByteArray() : DVF.mid(at);
}

// Splitting at '\n' alone leaves the '\r' on each line. That is why the expected lines end in "\r"
// and why the hex line is trimmed before it is decoded.
QList<QByteArray> Lines(const QByteArray& Text)
{
    return Text.split('\n');
}

// A small picture of a registered class.
std::unique_ptr<TDVGraphic> StoredGraphic(QColor Color)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Color);
    return std::make_unique<TDVBitmapGraphic>(image);
}

// The start of a table stream, up to the cells; Extra writes properties after the wrapper's name.
QByteArray StreamStart(TDVComponentWriter& W)
{
    // The wrapper component opens with the signature, its class name and an empty name. What is
    // written next lands in its property list, which stays open until Finish closes it.
    W.WriteSignature();
    W.WriteStr("TDVTableSW");
    W.WriteStr("");
    return W.Bytes();
}

// The start of a stream up to its cells: Rows x Cols positions, their list opened.
void CellsStart(TDVComponentWriter& W, int Rows, int Cols)
{
    // The grid is the property "C": the row count, then the column count, then a list of cells in
    // row order. The caller has to close that list with WriteListEnd before Finish, or leave it
    // open on purpose to get a cut stream.
    StreamStart(W);
    W.WriteStr("C");
    W.WriteInteger(Rows);
    W.WriteInteger(Cols);
    W.WriteListBegin();
}

// The column span comes before the row span, both in the parameters and in the stream. The grid
// follows from the spans alone: a cell takes the next position that no earlier merged cell covers.
void EmptyCell(TDVComponentWriter& W, int ColSpan = 1, int RowSpan = 1)
{
    W.WriteInteger(ColSpan);
    W.WriteInteger(RowSpan);
    W.WriteStr("TD");
    W.WriteStr("");
    // A component ends twice: the first end closes its properties, the second its list of child
    // components.
    W.WriteEnd();
    W.WriteEnd();
}

QByteArray Finish(TDVComponentWriter& W)
{
    // These two ends close the wrapper just as EmptyCell closes a cell. A list still open at this
    // point would swallow the first of them.
    W.WriteEnd();
    W.WriteEnd();
    return W.Bytes();
}

// A 1 × 1 stream whose cell has one property written by Property, after the table's properties
// Table writes.
template <typename F> QByteArray OneCell(F Property, const std::function<void(TDVComponentWriter&)>& Table = {})
{
    TDVComponentWriter w;
    StreamStart(w);
    // The table's own properties have to go in before "C", while the writer is still in the
    // wrapper's property list. Property, further down, runs inside the cell and writes the cell's
    // properties.
    if (Table)
        Table(w);
    w.WriteStr("C");
    w.WriteInteger(1);
    w.WriteInteger(1);
    w.WriteListBegin();
    w.WriteInteger(1);
    w.WriteInteger(1);
    w.WriteStr("TD");
    w.WriteStr("");
    Property(w);
    w.WriteEnd();
    w.WriteEnd();
    w.WriteListEnd();
    return Finish(w);
}

// Four bare little-endian bytes with no type byte, unlike WriteInteger. Lengths inside binary
// values have this form: Int32(5) gives 05 00 00 00.
QByteArray Int32(std::int32_t Value)
{
    char b[4];
    qToLittleEndian(Value, b);
    return QByteArray(b, 4);
}

} // namespace

TEST_F(TableTest, AnEmptyTableIsARecordOfThreeLinesWithTheStreamInHex)
{
    AddTable(1, 1);
    const QList<QByteArray> lines = Lines(TableRecord(DocumentDVF()));
    ASSERT_GE(lines.size(), 4);
    // The second number counts the lines that follow the header: the empty name line, the "1" line
    // and the hex data make 3.
    EXPECT_EQ(lines[0], "-60 3 0 0 0 0 \r");
    EXPECT_EQ(lines[1], "\r");
    EXPECT_EQ(lines[2], "1\r");
    // The hex reads as the signature "TPF0", a length byte 0A for the ten letters of "TDVTableSW",
    // and 00 for the empty component name, which is the same start StreamStart writes.
    EXPECT_TRUE(lines[3].startsWith("545046300A5444565461626C65535700")) << lines[3].toStdString();
    // The separators are written at their default too.
    EXPECT_TRUE(DVFHexToBytes(lines[3].trimmed()).contains("T.TextRowSeparator"));
    // Binary: the type 2 and a length before the same stream.
    const QByteArray binary = TableRecord(DocumentDVF(true));
    EXPECT_TRUE(binary.startsWith("-60 3 0 0 2 0 \r\n\r\n1\r\n"));
    // The first "1\r\n" after the header is the "1" line, as the header ends in "0 \r\n". Adding 3
    // skips it and lands on the four length bytes.
    const QByteArray stream = binary.mid(binary.indexOf("1\r\n") + 3);
    const auto length = qFromLittleEndian<std::int32_t>(stream.constData());
    // The length is needed to cut the stream out, because the binary data has no line end of its
    // own to stop at.
    EXPECT_EQ(stream.mid(4, length), DVFHexToBytes(lines[3].trimmed()));
}

TEST_F(TableTest, TheFileNameOfTheBackgroundIsAnExtraLineOfTheRecord)
{
    TDVTableItemInfo& table = AddTable(1, 1);
    table.SetBackgroundImageFileName(QStringLiteral("back.png"));
    const QList<QByteArray> lines = Lines(TableRecord(DocumentDVF()));
    // The file name adds one line, so the count goes from 3 to 4. It stands between the name line
    // and the "1" line.
    EXPECT_EQ(lines[0], "-60 4 0 0 0 0 \r");
    EXPECT_EQ(lines[2], "filename=back.png\r");
    ASSERT_TRUE(LoadDVF(DocumentDVF()));
    EXPECT_EQ(TableAt(0)->BackgroundImageFileName(), QStringLiteral("back.png"));
}

// A table of merges, colours, borders, row values, a nested table and pictures written, read and
// written again gives the same bytes, in both forms.
TEST_F(TableTest, TablesRoundTripByteForByteInBothForms)
{
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    TDVTableItemInfo& table = AddTable(3, 3);
    Doc.AddNL(QStringLiteral("after"), 0, 0);
    // The arguments are row, column, column span and row span. The merge covers rows 0 and 1 of
    // columns 0 and 1, so the later changes to single cells use positions outside it, such as (2,
    // 0), (1, 2) and (0, 2).
    table.MergeCells(0, 0, 2, 2, true, false);
    SetText(table, 0, 0, QStringLiteral("merged"));
    SetText(table, 2, 2, QStringLiteral("ÿ text"));
    table.WriteBorderWidth(1);
    table.WriteBorderStyle(dvtbColor);
    table.WriteBorderColor(clRed);
    table.WriteCellHPadding(3);
    table.WriteBestWidth(-80);
    table.WriteHeadingRowCount(1);
    table.SetOptions(table.Options() + dvtoHideGridLines);
    table.SetTextColSeparator(QStringLiteral("\t"));
    table.SetTableVisibleBorders(true, false, true, true);
    table.SetCellColor(clAqua, 2, 0);
    table.SetCellVisibleBorders(false, true, true, true, 2, 1);
    table.SetCellHint(QStringLiteral("привет"), 2, 1);
    table.SetCellVAlign(dvcBottom, 0, 2);
    table.Rows().Row(1)->VAlign = dvcMiddle;
    table.Rows().Row(2)->PageBreakBefore = true;
    table.Cells(1, 2)->TakeBackgroundImage(StoredGraphic(Qt::red));
    table.Cells(1, 2)->SetBackgroundStyle(dvbsTiled);
    table.TakeBackgroundImage(StoredGraphic(Qt::blue));
    table.WriteBackgroundStyle(dvbsCentered);
    auto nested = std::make_unique<TDVTableItemInfo>(2, 1, table.Cells(0, 2));
    nested->WriteColor(clYellow);
    // The cell is emptied first so that the nested table becomes its item 0, where the check after
    // loading looks for it.
    table.Cells(0, 2)->Clear();
    table.Cells(0, 2)->AddItem(QString(), std::move(nested));
    // The rounds build on each other: the binary round writes the document that the text round
    // loaded, so something lost in the first form would also show in the checks of the second.
    for (const bool binary : {false, true}) {
        const QByteArray first = DocumentDVF(binary);
        ASSERT_TRUE(LoadDVF(first)) << binary;
        ASSERT_EQ(Doc.ItemCount(), 3);
        const QByteArray second = DocumentDVF(binary);
        // Comparing bytes also catches properties that the checks below don't name, provided they
        // were written the first time. The checks below guard against values lost already in the
        // first writing.
        EXPECT_EQ(second, first) << binary;
        TDVTableItemInfo* read = TableAt(1);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Cells(0, 0)->ColSpan(), 2);
        EXPECT_EQ(read->Cells(0, 0)->RowSpan(), 2);
        // Position (0, 1) lies under the merged cell at (0, 0). Covered positions hold a null
        // pointer, so code walking the grid has to test for it.
        EXPECT_EQ(read->Cells(0, 1), nullptr);
        EXPECT_EQ(Text(*read->Cells(2, 2)), "ÿ text");
        EXPECT_EQ(read->Cells(2, 1)->Hint(), QStringLiteral("привет"));
        EXPECT_EQ(read->Rows().Row(1)->VAlign, dvcMiddle);
        EXPECT_TRUE(read->Rows().Row(2)->PageBreakBefore);
        EXPECT_EQ(read->BackgroundStyle(), dvbsCentered);
        ASSERT_NE(read->Cells(1, 2)->BackgroundImage(), nullptr);
        auto* inner = dynamic_cast<TDVTableItemInfo*>(read->Cells(0, 2)->GetItem(0));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->RowCount(), 2);
        EXPECT_EQ(inner->Color(), clYellow);
    }
}

TEST_F(TableTest, StreamsWriteOnlyWhatDiffersFromTheDefaults)
{
    // Each case makes one change to a default 1 × 1 table and lists the names its stream must and
    // must not hold. Setting all paddings alike gives the single "T.CellPadding", while setting
    // one gives only that one's own name.
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Change;
        // An entry with a zero byte needs its length spelled out, or the literal would end there:
        // the 18 letters of "T.TextRowSeparator" and the bytes 06 00 make 20. The "clRed" literal
        // is split because 'c' would otherwise be read as part of the hex escape.
        std::vector<QByteArray> Present;
        std::vector<QByteArray> Absent;
    } cases[] = {
        {"defaults", [](TDVTableItemInfo&) {}, {"T.TextRowSeparator", "T.TextColSeparator"},
            {"T.Color", "T.CellPadding", "RowVAlign", "RowPageBreakBefore", "VisibleBorders", "C.Data"}},
        {"empty separator", [](TDVTableItemInfo& t) { t.SetTextRowSeparator(QString()); },
            {QByteArray("T.TextRowSeparator\x06\x00", 20), "T.TextColSeparator"}, {}},
        {"equal paddings", [](TDVTableItemInfo& t) { t.WriteCellPadding(3); }, {"T.CellPadding"},
            {"T.CellHPadding", "T.CellVPadding"}},
        {"one padding", [](TDVTableItemInfo& t) { t.WriteCellVPadding(3); }, {"T.CellVPadding"},
            {"T.CellHPadding", "T.CellPadding"}},
        {"row alignment", [](TDVTableItemInfo& t) { t.SetRowVAlign(dvcBottom, 0); }, {"RowVAlign"},
            {"RowPageBreakBefore"}},
        {"one side hidden", [](TDVTableItemInfo& t) { t.SetTableVisibleBorders(true, true, false, true); },
            {"T.VisibleBorders.Right"}, {"T.VisibleBorders.Left"}},
        {"colour", [](TDVTableItemInfo& t) { t.WriteColor(clRed); }, {"T.Color\x07\x05" "clRed"}, {}},
        {"text", [](TDVTableItemInfo& t) { SetText(t, 0, 0, QStringLiteral("x")); }, {"C.Data"}, {}},
    };
    for (const auto& c : cases) {
        TDVTableItemInfo table(1, 1, &Doc);
        c.Change(table);
        const QByteArray stream = Stream(table);
        for (const QByteArray& p : c.Present)
            EXPECT_TRUE(stream.contains(p)) << c.Name << ": " << p.toStdString();
        for (const QByteArray& a : c.Absent)
            EXPECT_FALSE(stream.contains(a)) << c.Name << ": " << a.toStdString();
        TDVTableItemInfo read(&Doc);
        // QBuffer works on a QByteArray it can modify, so the constant stream is copied first.
        QByteArray bytes = stream;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        read.LoadFromStream(buffer);
        // This matters most for the empty separator: a reader that took an empty string for "not
        // set" would bring the default back.
        EXPECT_EQ(read.TextRowSeparator(), table.TextRowSeparator()) << c.Name;
        EXPECT_EQ(Stream(read), stream) << c.Name;
    }
}

TEST_F(TableTest, AnEmptyGridIsTheSingleCountZero)
{
    TDVTableItemInfo table(0, 0, &Doc);
    const QByteArray stream = Stream(table);
    // The name is stored as a length byte 01 and the letter. The literal is split because "\x01C"
    // would be read as one longer hex escape.
    const int at = stream.indexOf("\x01" "C");
    ASSERT_GE(at, 0);
    // After the name come 02 00, the integer 0, and the two ends of the wrapper. There is no
    // column count and no cell list, so a reader must stop after a row count of 0.
    EXPECT_EQ(stream.mid(at + 2), QByteArray("\x02\x00\x00\x00", 4));
    // The target starts with cells, so the count of 0 shows that loading replaces the old grid and
    // does not just add nothing to it.
    TDVTableItemInfo read(2, 2, &Doc);
    QByteArray bytes = stream;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    read.LoadFromStream(buffer);
    EXPECT_EQ(read.RowCount(), 0);
}

// Merged cells are written once, where they start in what is written, with spans cut to it.
TEST_F(TableTest, RowsAndRectanglesWriteMergedCellsOnceWithTheirSpansCut)
{
    TDVTableItemInfo table(4, 3, &Doc);
    // The first merge spans rows 0 to 2 of column 0, the second rows 0 and 1 of columns 1 and 2.
    // Both start above row 1, the first row saved below, so their starting cells lie outside what
    // is written.
    table.MergeCells(0, 0, 1, 3, true, false);
    table.MergeCells(0, 1, 2, 2, true, false);
    TDVMemoryStream rows;
    table.SaveRowsToStream(rows, 1, 2);
    TDVTableItemInfo read(&Doc);
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before reading.
    rows.Seek(0, soFromBeginning);
    read.LoadFromStream(rows);
    ASSERT_EQ(read.RowCount(), 2);
    ASSERT_EQ(read.ColCount(), 3);
    // Saving rows 1 and 2 keeps two of the first cell's three rows. The second cell has only row 1
    // left, so its row span drops to 1 while its column span stays 2, and the position below it is
    // an ordinary cell.
    EXPECT_EQ(read.Cells(0, 0)->RowSpan(), 2);
    EXPECT_EQ(read.Cells(0, 1)->RowSpan(), 1);
    EXPECT_EQ(read.Cells(0, 1)->ColSpan(), 2);
    EXPECT_NE(read.Cells(1, 1), nullptr);

    TDVMemoryStream rectangle;
    // The arguments are first row, first column, row count and column count: rows 1 and 2 of
    // column 2. Its top cell is the last corner of the second merge, so it is written as a cell of
    // its own with a span of 1.
    table.SaveRectangleToStream(rectangle, 1, 2, 2, 1, false);
    TDVTableItemInfo part(&Doc);
    rectangle.Seek(0, soFromBeginning);
    part.LoadFromStream(rectangle);
    ASSERT_EQ(part.RowCount(), 2);
    ASSERT_EQ(part.ColCount(), 1);
    EXPECT_EQ(part.Cells(0, 0)->RowSpan(), 1);
    // Two rows from row 3 would need a row 4, and the table's last row is 3.
    EXPECT_THROW(table.SaveRectangleToStream(rectangle, 3, 0, 2, 1, false), EDocViewError);
}

TEST_F(TableTest, RowsReadIntoAnExistingTableFromAStartRow)
{
    TDVTableItemInfo source(2, 2, &Doc);
    SetText(source, 1, 1, QStringLiteral("new"));
    source.SetRowVAlign(dvcBottom, 1);
    const QByteArray stream = Stream(source);
    TDVTableItemInfo target(3, 2, &Doc);
    QByteArray bytes = stream;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The two rows read go to rows 1 and 2 of the target. The source's cell (1, 1) arrives at (2,
    // 1) and the alignment of its row 1 at row 2, while row 0 keeps its own.
    target.LoadFromStreamEx(buffer, 1);
    EXPECT_EQ(target.RowCount(), 3);
    EXPECT_EQ(Text(*target.Cells(2, 1)), "new");
    EXPECT_EQ(target.Rows().Row(2)->VAlign, dvcBottom);
    EXPECT_EQ(target.Rows().Row(0)->VAlign, dvcTop);
    // Rows that do not exist cannot be read into.
    TDVTableItemInfo small(2, 2, &Doc);
    // The first read used the buffer up. Reading two rows from row 1 needs three rows and this
    // table has two, which is reported with the same message as a wrong number of cells.
    buffer.seek(0);
    try {
        small.LoadFromStreamEx(buffer, 1);
        ADD_FAILURE() << "missing rows read";
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Wrong end of cells list");
    }
}

namespace {

// A device that starts another stream operation of the same table while the first one reads it.
class TReentrantBuffer : public QBuffer
{
public:
    TReentrantBuffer(QByteArray* Data, TDVTableItemInfo& Table) : QBuffer(Data), T(Table) { }
    // The message of the last refusal. It stays empty when nothing was refused, and the test's
    // comparison then fails.
    std::string Refused;

protected:
    // QBuffer's reads end up here, so this runs in the middle of LoadFromStream. Saving the same
    // table at that moment is the second operation that has to be refused.
    qint64 readData(char* Data, qint64 MaxSize) override
    {
        try {
            TDVMemoryStream other;
            T.SaveToStream(other);
        } catch (const EDocViewError& e) {
            // The exception is caught here so that it does not travel up through the device into
            // the outer load, which has to go on undisturbed.
            Refused = e.what();
        }
        return QBuffer::readData(Data, MaxSize);
    }

private:
    // Only a reference is kept, so the table has to outlive the buffer; the test declares it
    // first.
    TDVTableItemInfo& T;
};

} // namespace

TEST_F(TableTest, AStreamOperationWhileAnotherRunsIsRefused)
{
    TDVTableItemInfo source(2, 1, &Doc);
    SetText(source, 1, 0, QStringLiteral("kept"));
    QByteArray bytes = Stream(source);
    TDVTableItemInfo target(&Doc);
    TReentrantBuffer buffer(&bytes, target);
    buffer.open(QIODevice::ReadOnly);
    target.LoadFromStream(buffer);
    EXPECT_EQ(buffer.Refused, "DocView Error");
    EXPECT_EQ(Text(*target.Cells(1, 0)), "kept");
    // The table must hold no stream state after an operation, or the next one would be taken for a
    // nested call.
    EXPECT_EQ(target.StreamSaveInfo(), nullptr);
}

// Each damaged stream is refused with a read error, before anything is allocated for what it claims.
TEST_F(TableTest, DamagedStreamsAreRefused)
{
    // The writer is returned with its cell list still open, so a case can close it and add row
    // properties behind it, or pass it to closed when nothing follows.
    const auto cells = [](int Rows, int Cols, const std::function<void(TDVComponentWriter&)>& List) {
        TDVComponentWriter w;
        CellsStart(w, Rows, Cols);
        List(w);
        return w;
    };
    const auto closed = [](TDVComponentWriter W) {
        W.WriteListEnd();
        return Finish(W);
    };
    // Makes a table stream with a single property and no grid, so the refusal can only come from
    // that property's name or value.
    const auto tableProperty = [](const char* Name, int Value) {
        TDVComponentWriter w;
        StreamStart(w);
        w.WriteStr(Name);
        w.WriteInteger(Value);
        return Finish(w);
    };
    const QByteArray valid = closed(cells(1, 2, [](TDVComponentWriter& W) {
        EmptyCell(W);
        EmptyCell(W);
    }));
    const QByteArray picture = DVBackgroundImgBytes(*StoredGraphic(Qt::red));
    const struct
    {
        const char* Name;
        QByteArray Stream;
        // With a null message any EStreamError will do; only the cases with a text have their
        // wording checked.
        const char* Message;
    } cases[] = {
        {"negative rows", closed(cells(-1, 2, [](TDVComponentWriter&) {})), nullptr},
        {"negative columns", closed(cells(2, -3, [](TDVComponentWriter&) {})), nullptr},
        {"a hundred thousand and one cells", closed(cells(1001, 100, [](TDVComponentWriter&) {})), "Too many cells"},
        {"too few cells", closed(cells(1, 2, [](TDVComponentWriter& W) { EmptyCell(W); })), "Wrong end of cells list"},
        {"too many cells", closed(cells(1, 1, [](TDVComponentWriter& W) {
             EmptyCell(W);
             EmptyCell(W);
         })), "Wrong end of cells list"},
        {"a span cutting a merged cell", closed(cells(2, 2, [](TDVComponentWriter& W) {
             EmptyCell(W);
             EmptyCell(W, 1, 2);
             // The cell before it takes column 1 of both rows, so this one starts at (1, 0). Two
             // columns from there would run into (1, 1), which is already covered.
             EmptyCell(W, 2, 1);
         })), "Cell span cuts a merged cell"},
        {"a span of 0", closed(cells(1, 2, [](TDVComponentWriter& W) { EmptyCell(W, 0, 1); })), "Wrong cell span"},
        {"more row alignments than rows", [&] {
             TDVComponentWriter w = cells(1, 2, [](TDVComponentWriter& W) {
                 EmptyCell(W);
                 EmptyCell(W);
             });
             // Row values come after the cells, so the cell list is closed here by hand. Two
             // alignments then follow for a grid of one row.
             w.WriteListEnd();
             w.WriteStr("RowVAlign");
             w.WriteListBegin();
             w.WriteInteger(1);
             w.WriteInteger(1);
             w.WriteListEnd();
             return Finish(w);
         }(), "More row values than rows"},
        {"an alignment outside the enumeration", [&] {
             TDVComponentWriter w = cells(1, 1, [](TDVComponentWriter& W) { EmptyCell(W); });
             w.WriteListEnd();
             w.WriteStr("RowVAlign");
             w.WriteListBegin();
             w.WriteInteger(7);
             w.WriteListEnd();
             return Finish(w);
         }(), "Row alignment out of range"},
        {"more page breaks than rows", [&] {
             TDVComponentWriter w = cells(1, 1, [](TDVComponentWriter& W) { EmptyCell(W); });
             w.WriteListEnd();
             w.WriteStr("RowPageBreakBefore");
             w.WriteListBegin();
             w.WriteBoolean(true);
             w.WriteBoolean(false);
             w.WriteListEnd();
             return Finish(w);
         }(), "More row values than rows"},
        {"a border of two billion pixels", tableProperty("T.BorderWidth", 2000000000),
            "The value 2000000000 of \"T.BorderWidth\" is beyond 32767 either way"},
        {"a negative spacing beyond the limit", tableProperty("T.CellHSpacing", -40000),
            "The value -40000 of \"T.CellHSpacing\" is beyond 32767 either way"},
        {"a property that does not exist", tableProperty("T.Nothing", 1), "Property does not exist"},
        {"a string longer than the stream", valid.left(valid.indexOf("TD")) + "\x02\x06\xFF" "abc", nullptr},
        {"cell data longer than the stream", OneCell([](TDVComponentWriter& W) {
             W.WriteStr("C.Data");
             // Writing only the type byte and an end gives 0A 00, a pattern the replacement can
             // find. It becomes a binary value that claims 65535 bytes, while only a few ends
             // follow.
             W.WriteValueType(vaBinary);
             W.WriteEnd();
         }).replace(QByteArray("\x0A\x00", 2), QByteArray("\x0A\xFF\xFF\x00\x00", 5)), nullptr},
        {"cell data not DVF", OneCell([](TDVComponentWriter& W) {
             W.WriteStr("C.Data");
             // The inner length is right here, so the refusal comes from the content. The next
             // case turns this round: a length of 1000 stands before a single byte.
             W.WriteBinary(Int32(5) + "junk!");
         }), "Cell content could not be read"},
        {"cell data of a bad inner length", OneCell([](TDVComponentWriter& W) {
             W.WriteStr("C.Data");
             W.WriteBinary(Int32(1000) + "x");
         }), "Cell content could not be read"},
        {"a picture class name beyond its data", OneCell([&](TDVComponentWriter& W) {
             W.WriteStr("C.BackgroundImg");
             // A background picture is stored as the length of its class name, the name, the
             // length of its data and the data. The 70 claimed here reaches far past the seven
             // letters of "TBitmap".
             W.WriteBinary(Int32(70) + "TBitmap");
         }), "Stream read error"},
        {"a picture beyond its data", OneCell([&](TDVComponentWriter& W) {
             W.WriteStr("C.BackgroundImg");
             W.WriteBinary(picture.left(picture.size() - 10));
         }), nullptr},
        {"a picture of an unknown class", OneCell([&](TDVComponentWriter& W) {
             W.WriteStr("C.BackgroundImg");
             // The lengths are correct, so the reader gets as far as looking up the class and
             // fails only there.
             W.WriteBinary(Int32(6) + "TThing" + Int32(3) + "abc");
         }), "Unknown picture format"},
        {"an empty table picture", [] {
             TDVComponentWriter w;
             StreamStart(w);
             w.WriteStr("T.BackgroundImg");
             // With no bytes at all, even the length of the class name cannot be read.
             w.WriteBinary(QByteArray());
             return Finish(w);
         }(), "Stream read error"},
        {"no signature", QByteArray("TPF1") + valid.mid(4), nullptr},
        {"another class", QByteArray(valid).replace("TDVTableSW", "TDVTableSX"), nullptr},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that rows kept from one damaged stream cannot affect the
        // next.
        TDVTableItemInfo table(&Doc);
        QByteArray bytes = c.Stream;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            table.LoadFromStream(buffer);
            // ADD_FAILURE records the failure without throwing, so the handler below sees only
            // errors from the load.
            ADD_FAILURE() << c.Name << " was read";
        } catch (const EStreamError& e) {
            if (c.Message) {
                EXPECT_STREQ(e.what(), c.Message) << c.Name;
            }
        }
        // The stream state has to be released when the load throws as well, otherwise the table
        // would refuse later operations.
        EXPECT_EQ(table.StreamSaveInfo(), nullptr) << c.Name;
    }
    // The valid stream the damaged ones were made from reads.
    TDVTableItemInfo table(&Doc);
    QByteArray bytes = valid;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_NO_THROW(table.LoadFromStream(buffer));
    EXPECT_EQ(table.ColCount(), 2);
}

TEST_F(TableTest, UnknownPicturesAreWarnedOfAndPassedOverWhenTheOptionsSaySo)
{
    const QByteArray stream = OneCell([](TDVComponentWriter& W) {
        W.WriteStr("C.BackgroundImg");
        W.WriteBinary(Int32(6) + "TThing" + Int32(3) + "abc");
        // The hint behind the picture shows that the reader skipped exactly the picture's bytes
        // and found the next property.
        W.WriteStr("C.Hint");
        W.WriteString(QStringLiteral("after"));
    });
    // The option is set on the document and takes effect in the table, whose parent the document
    // is. Without it the same bytes are refused with "Unknown picture format".
    Doc.DVFOptions = Doc.DVFOptions + dvfoIgnoreUnknownPicFmt;
    TDVTableItemInfo table(&Doc);
    QByteArray bytes = stream;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    table.LoadFromStream(buffer);
    EXPECT_TRUE(Doc.Warnings.Contains(dvfwUnknownPicFmt));
    EXPECT_EQ(table.Cells(0, 0)->BackgroundImage(), nullptr);
    EXPECT_EQ(table.Cells(0, 0)->Hint(), QStringLiteral("after"));
}

// A background picture that cannot be decoded, the table's or a cell's, shows as the invalid picture
// with a warning, as the document's pictures do, and the rest of the stream is read.
TEST_F(TableTest, BackgroundPicturesThatCannotBeDecodedShowAsInvalidAndTheRestIsRead)
{
    // The class is a known one and both lengths are right; only the three bytes of data are no
    // bitmap. This keeps the case apart from an unknown class, which raises a different warning.
    const QByteArray undecodable = Int32(7) + "TBitmap" + Int32(3) + "abc";
    QByteArray bytes = OneCell(
        [&](TDVComponentWriter& W) {
            W.WriteStr("C.BackgroundImg");
            W.WriteBinary(undecodable);
            W.WriteStr("C.Hint");
            W.WriteString(QStringLiteral("after"));
        },
        [&](TDVComponentWriter& W) {
            W.WriteStr("T.BackgroundImg");
            W.WriteBinary(undecodable);
        });
    TDVTableItemInfo table(&Doc);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_NO_THROW(table.LoadFromStream(buffer));
    // The whole set is compared, so an extra warning of another kind would fail the test too.
    EXPECT_EQ(Doc.Warnings, TDVFWarnings{dvfwInvalidPicture});
    const QImage invalid = DVInvalidPictureGraphic(&Sheet)->ToImage();
    ASSERT_NE(table.BackgroundImage(), nullptr);
    EXPECT_EQ(table.BackgroundImage()->ToImage(), invalid);
    ASSERT_NE(table.Cells(0, 0)->BackgroundImage(), nullptr);
    EXPECT_EQ(table.Cells(0, 0)->BackgroundImage()->ToImage(), invalid);
    EXPECT_EQ(table.Cells(0, 0)->Hint(), QStringLiteral("after"));
}

// A document's DVF with a picture that cannot be decoded, before a table (the document's background
// too), in a cell, or as the table's or a cell's background: the picture shows as the invalid
// picture, the rest is read, and the read warns of it, however many cells are read after it.
TEST_F(TableTest, EveryPictureThatCannotBeDecodedInOrBeforeATableWarnsInDVF)
{
    // Each picture gets its own colour, so its bytes can be found in the file and damaged alone.
    // Binary form is needed for that search, as hex would hide the bytes of pictures inside cells.
    Doc.DVFOptions = Doc.DVFOptions + dvfoSavePicturesBody + dvfoSaveBack + dvfoLoadBack + dvfoSaveBinary;
    TDVBackground background(false);
    background.Style = bsTiled;
    background.AssignImage(StoredGraphic(Qt::magenta));
    Doc.AddPictureEx("before", StoredGraphic(Qt::red), 0, dvvaBaseline);
    TDVTableItemInfo& written = AddTable(1, 3);
    written.TakeBackgroundImage(StoredGraphic(Qt::green));
    TDVTableCellData& first = *written.Cells(0, 0);
    first.TakeBackgroundImage(StoredGraphic(Qt::blue));
    first.Clear();
    first.AddPictureEx("inside", StoredGraphic(Qt::yellow), 0, dvvaBaseline);
    SetText(written, 0, 1, QStringLiteral("b"));
    SetText(written, 0, 2, QStringLiteral("c"));
    Doc.AddNL(QStringLiteral("after"), 0, 0);
    // Binary DVF holds every picture's bytes as they are, those in the cells' documents too.
    TDVMemoryStream stream;
    Doc.SaveDVFToStream(stream, false, clNone, &background, nullptr);
    const QByteArray dvf = stream.ToByteArray();
    // The table is looked up again at each call, because every load in the loop makes the
    // document's items anew. A pointer kept from before a load must not be used after it.
    const auto table = [&] { return dynamic_cast<TDVTableItemInfo*>(Doc.GetItem(1)); };
    const auto pictureOf = [](TCustomDVData& Data) {
        const auto* item = dynamic_cast<TDVGraphicItemInfo*>(Data.GetItem(0));
        return item ? item->Image.get() : nullptr;
    };
    const struct
    {
        const char* What;
        QColor Color;
        std::function<TDVGraphic*()> Picture;
    } cases[] = {
        {"the document's background", Qt::magenta, [&] { return background.Bitmap(); }},
        {"a picture before the table", Qt::red, [&] { return pictureOf(Doc); }},
        {"the table's background", Qt::green, [&] { return table()->BackgroundImage(); }},
        {"a cell's background", Qt::blue, [&] { return table()->Cells(0, 0)->BackgroundImage(); }},
        {"a picture in a cell", Qt::yellow, [&] { return pictureOf(*table()->Cells(0, 0)); }},
    };
    const QImage invalid = DVInvalidPictureGraphic(&Sheet)->ToImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray picture = DVGraphicStreamForm(*StoredGraphic(c.Color));
        // Exactly one match is required: with none, nothing would be damaged, and with two, the
        // wrong picture could be.
        ASSERT_EQ(dvf.count(picture), 1);
        QByteArray damaged = dvf;
        // Overwriting two bytes keeps the size, so the lengths stored ahead of the picture still
        // fit and what follows it can be found.
        damaged.replace(picture, "XX" + picture.mid(2));
        // Warnings and background are cleared so that what is checked below comes from this load
        // and not from the round before.
        Doc.Warnings = {};
        background.AssignImage(nullptr);
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::ReadOnly);
        TColor color = clNone;
        ASSERT_TRUE(Doc.LoadDVFFromStream(buffer, color, &background, nullptr));
        EXPECT_EQ(Doc.Warnings, TDVFWarnings{dvfwInvalidPicture});
        ASSERT_EQ(Doc.ItemCount(), 3);
        ASSERT_NE(table(), nullptr);
        ASSERT_NE(c.Picture(), nullptr);
        EXPECT_EQ(c.Picture()->ToImage(), invalid);
        EXPECT_EQ(Text(*table()->Cells(0, 2)), "c");
        EXPECT_EQ(Doc.GetItemTextW(2), QStringLiteral("after"));
    }
}

// Records too short to hold the "1" line and the data, tables nested past the limit, and damaged
// stream data fail the DVF read.
TEST_F(TableTest, DamagedTableRecordsFailTheDocument)
{
    AddTable(1, 1);
    const QByteArray dvf = DocumentDVF();
    const QByteArray record = TableRecord(dvf);
    const QByteArray head = dvf.left(dvf.size() - record.size());
    const QList<QByteArray> lines = Lines(record);
    const QByteArray data = lines[3].trimmed();
    // The records with one and two lines end before the data's usual place, though the two-line
    // ones do hold a valid stream. Dropping one hex digit leaves half a byte, and "ABCDEF" decodes
    // well but has no signature.
    const struct
    {
        const char* Name;
        QByteArray DVF;
    } cases[] = {
        {"one line", head + "-60 1 0 0 0 0 \r\n\r\n"},
        {"two lines", head + "-60 2 0 0 0 0 \r\n1\r\n" + data + "\r\n"},
        {"two binary lines", head + "-60 2 0 0 2 0 \r\n1\r\n" + Int32(data.size() / 2) + DVFHexToBytes(data)},
        {"odd hex", head + "-60 3 0 0 0 0 \r\n\r\n1\r\n" + data.left(data.size() - 1) + "\r\n"},
        {"not a stream", head + "-60 3 0 0 0 0 \r\n\r\n1\r\nABCDEF\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(LoadDVF(c.DVF)) << c.Name;
    EXPECT_TRUE(LoadDVF(dvf));

    // Tables nested 64 deep read, 65 do not (binary: hex text doubles at every level).
    for (const int depth : {64, 65}) {
        Doc.Clear();
        TDVTableItemInfo* outer = &AddTable(1, 1);
        // AddTable made the first level, so the loop adds depth - 1 more: 63 for a depth of 64.
        for (int level = 1; level < depth; ++level) {
            TDVTableCellData* cell = outer->Cells(0, 0);
            auto inner = std::make_unique<TDVTableItemInfo>(1, 1, cell);
            // The pointer is taken before the move, after which inner is empty. It stays valid
            // because the item itself does not move when the cell takes it over.
            TDVTableItemInfo* next = inner.get();
            cell->Clear();
            cell->AddItem(QString(), std::move(inner));
            outer = next;
        }
        EXPECT_EQ(LoadDVF(DocumentDVF(true)), depth == 64) << depth;
    }
}

// The fields of a table continue the numbering of the document around it once it is loaded.
TEST_F(TableTest, LoadedTablesNumberTheSequenceFieldsOfTheirCells)
{
    const auto field = [](TCustomDVData* Data) {
        return std::make_unique<TDVSeqItemInfo>(Data, QStringLiteral("figure"), dvseqDecimal, 0, 1, false);
    };
    Doc.AddItem(QString(), field(&Doc));
    TDVTableItemInfo& table = AddTable(1, 2);
    for (int c = 0; c < 2; ++c) {
        table.Cells(0, c)->Clear();
        table.Cells(0, c)->AddItem(QString(), field(table.Cells(0, c)));
    }
    Doc.AddItem(QString(), field(&Doc));
    ASSERT_TRUE(LoadDVF(DocumentDVF()));
    const auto counter = [](TCustomDVData& Data, int ItemNo) {
        auto* seq = dynamic_cast<TDVSeqItemInfo*>(Data.GetItem(ItemNo));
        // An item that is not a sequence field gives -1, a number no check expects, so the test
        // fails without following a null pointer.
        return seq ? seq->Counter : -1;
    };
    TDVTableItemInfo* read = TableAt(1);
    ASSERT_NE(read, nullptr);
    // Numbers follow the reading order: the field before the table is 1, the cells from left to
    // right are 2 and 3, and the field after the table is 4.
    EXPECT_EQ(counter(Doc, 0), 1);
    EXPECT_EQ(counter(*read->Cells(0, 0), 0), 2);
    EXPECT_EQ(counter(*read->Cells(0, 1), 0), 3);
    EXPECT_EQ(counter(Doc, 2), 4);
    // Freeing the table takes its fields out of the list: the numbers close up.
    Doc.DeleteItems(1, 1);
    // The last field moves from item 2 to item 1, and its number drops from 4 to 2 with the two
    // cell fields gone.
    EXPECT_EQ(counter(Doc, 1), 2);
}

// A grid is made from what the stream holds: three hundred by three hundred positions under one merged
// cell are one cell; damage keeps the rows read whole, their merged cells cut to them.
TEST_F(TableTest, ReadGridsHoldTheCellsTheStreamDescribes)
{
    TDVComponentWriter w;
    CellsStart(w, 300, 300);
    // A single cell covers all 90,000 positions, which is under the limit of 100,000, so the list
    // holds just this one entry.
    EmptyCell(w, 300, 300);
    w.WriteListEnd();
    QByteArray one = Finish(w);
    TDVTableItemInfo table(&Doc);
    QBuffer buffer(&one);
    buffer.open(QIODevice::ReadOnly);
    table.LoadFromStream(buffer);
    EXPECT_EQ(table.RowCount(), 300);
    EXPECT_EQ(table.Cells(0, 0)->RowSpan(), 300);
    int cells = 0;
    table.Rows().ForEachCell([&](int, int, TDVTableCellData&) { ++cells; });
    EXPECT_EQ(cells, 1);

    TDVComponentWriter d;
    CellsStart(d, 3, 2);
    // This cell spans all three rows of column 0, and the next two fill column 1 of rows 0 and 1.
    // The stream stops before position (2, 1), so two rows are whole and the span of 3 is cut to
    // 2.
    EmptyCell(d, 1, 3);
    EmptyCell(d);
    EmptyCell(d);
    // The bytes are taken with the cell list still open, which is the damage under test.
    QByteArray damaged = d.Bytes();
    QBuffer rest(&damaged);
    rest.open(QIODevice::ReadOnly);
    // The error is thrown and the rows read so far are kept, so a caller that catches it finds a
    // usable smaller table in place of the old 300 rows.
    EXPECT_THROW(table.LoadFromStream(rest), EStreamError);
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cells(0, 0)->RowSpan(), 2);
    EXPECT_NE(table.Cells(1, 1), nullptr);
}

// One reading counts the cells of every table it makes, nested ones too: tables that each keep to
// the limit of 100,000 cells are refused together when they pass it, in a few bytes of DVF, and
// the document stays as it was.
TEST_F(TableTest, TheTablesOfOneReadingCountTheirCellsTogether)
{
    // A stream of Rows x Cols positions that one merged cell covers, holding the DVF Data.
    const auto grid = [](int Rows, int Cols, const QByteArray& Data = {}) {
        TDVComponentWriter w;
        CellsStart(w, Rows, Cols);
        // The column span is written first, so Cols comes before Rows here, the reverse of the
        // grid's own counts.
        w.WriteInteger(Cols);
        w.WriteInteger(Rows);
        w.WriteStr("TD");
        w.WriteStr("");
        if (!Data.isEmpty()) {
            w.WriteStr("C.Data");
            w.WriteBinary(Int32(std::int32_t(Data.size())) + Data);
        }
        w.WriteEnd();
        w.WriteEnd();
        w.WriteListEnd();
        return Finish(w);
    };
    const auto record = [](const QByteArray& Stream) {
        return "-60 3 0 0 0 0 \r\n\r\n1\r\n" + Stream.toHex().toUpper() + "\r\n";
    };
    // Positions count, even those under a merged cell. Two grids of 90,000 make 180,000 and are
    // refused. 200 × 200 around 240 × 250 is 40,000 + 60,000, exactly 100,000, and is read; around
    // 300 × 300 it is 130,000 and is refused, though each table alone would pass.
    const struct
    {
        const char* Name;
        QByteArray DVF;
        bool Read;
    } cases[] = {
        {"a table of 300 x 300", record(grid(300, 300)), true},
        {"two of them", record(grid(300, 300)) + record(grid(300, 300)), false},
        {"a table of 1000 x 1000", record(grid(1000, 1000)), false},
        {"200 x 200 holding 240 x 250", record(grid(200, 200, record(grid(240, 250)))), true},
        {"200 x 200 holding 300 x 300", record(grid(200, 200, record(grid(300, 300)))), false},
    };
    Doc.AddNL(QStringLiteral("kept"), 0, 0);
    const QByteArray before = DocumentDVF();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_LT(c.DVF.size(), 400);
        ASSERT_EQ(LoadDVF(c.DVF), c.Read);
        // Only a successful read replaces the document, so only then is the old one loaded back.
        // After a refusal the comparison below shows that the failed read itself left everything
        // in place.
        if (c.Read) {
            ASSERT_TRUE(LoadDVF(before));
        }
        EXPECT_EQ(DocumentDVF(), before);
    }
    // The stream of a table refuses its nested tables the same way.
    QByteArray stream = grid(200, 200, record(grid(300, 300)));
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    TDVTableItemInfo table(&Doc);
    // Reading a table directly reports the refusal by an exception, where LoadDVF returns false.
    EXPECT_THROW(table.LoadFromStream(buffer), EStreamError);
}
