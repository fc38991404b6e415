// Table and cell properties outside and inside an editor, properties by name, copies of tables, the cells as sub-documents, navigation between cells, hyperlinks, numbering on insertion and what lies behind items of a cell.
#include "table_fixture.h"
#include "undo_holder.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/storage/component_stream.h"
#include "richtext/tables/storage/table_stream.h"
#include "richtext/tables/table_item_impl.h"

namespace {

std::unique_ptr<TDVGraphic> Picture(QColor Color, int Width = 4, int Height = 3)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Color);
    return std::make_unique<TDVBitmapGraphic>(image);
}

} // namespace

TEST_F(TableTest, SettersStoreOutsideAnEditorAndMarkAnInsertedTableChanged)
{
    TDVTableItemInfo loose(&Doc);
    loose.WriteBorderWidth(5);
    EXPECT_EQ(loose.BorderWidth(), 5);
    EXPECT_FALSE(loose.State().Contains(dvtsModified));
    TDVTableItemInfo& table = AddTable(1, 1);
    EXPECT_TRUE(table.State().Contains(dvtsInserted));
    EXPECT_FALSE(table.State().Contains(dvtsEditMode));
    table.WriteCellVSpacing(7);
    EXPECT_EQ(table.CellVSpacing(), 7);
    EXPECT_TRUE(table.State().Contains(dvtsModified));
    EXPECT_TRUE(table.State().Contains(dvtsInserted));
}

TEST_F(TableTest, InsideAnEditorChangesAreRecordedByName)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    TUndoHolder holder(Doc);
    table.WriteCellPadding(4);
    EXPECT_EQ(table.CellHPadding(), 4);
    EXPECT_EQ(table.CellVPadding(), 4);
    EXPECT_EQ(holder.Steps.size(), 2u);
    table.WriteBorderStyle(dvtbColor);
    table.SetCellColor(clRed, 1, 1);
    table.SetCellHint(QStringLiteral("h"), 0, 0);
    table.SetCellVisibleBorders(false, true, true, true, 0, 1);
    table.SetTableVisibleBorders(true, true, false, true);
    EXPECT_EQ(holder.Steps.size(), 7u);
    // The row alignment is recorded but does not mark the table modified.
    table.SetStateFlag(dvtsModified, false);
    table.SetRowVAlign(dvcBottom, 1);
    EXPECT_EQ(holder.Steps.size(), 8u);
    EXPECT_FALSE(table.State().Contains(dvtsModified));
    // The same value again records nothing.
    table.WriteCellPadding(4);
    table.SetRowVAlign(dvcBottom, 1);
    EXPECT_EQ(holder.Steps.size(), 8u);
    holder.UndoAll(table);
    EXPECT_EQ(table.CellHPadding(), 1);
    EXPECT_EQ(table.CellVPadding(), 1);
    EXPECT_EQ(table.BorderStyle(), dvtbRaised);
    EXPECT_EQ(table.Cells(1, 1)->Color(), clNone);
    EXPECT_TRUE(table.Cells(0, 0)->Hint().isEmpty());
    EXPECT_TRUE(table.Cells(0, 1)->VisibleBorders().IsAllEqual(true));
    EXPECT_TRUE(table.VisibleBorders().IsAllEqual(true));
    EXPECT_EQ(table.Rows().Row(1)->VAlign, dvcTop);
    EXPECT_TRUE(table.State().Contains(dvtsInserted));
}

TEST_F(TableTest, PicturesReadOrSetInsideAnEditorAreRecorded)
{
    TDVTableItemInfo source(&Doc);
    source.TakeBackgroundImage(Picture(Qt::red));
    const QByteArray stream = Stream(source);
    TDVTableItemInfo& table = AddTable(1, 1);
    table.TakeBackgroundImage(Picture(Qt::blue));
    TUndoHolder holder(Doc);
    QByteArray bytes = stream;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    table.LoadFromStream(buffer);
    ASSERT_EQ(holder.Steps.size(), 1u);
    EXPECT_NE(dynamic_cast<TDVTableBackgroundImageStep*>(holder.Steps[0].get()), nullptr);
    EXPECT_EQ(table.BackgroundImage()->ToImage().pixelColor(0, 0), QColor(Qt::red));
    table.SetCellBackgroundImage(Picture(Qt::green).get(), 0, 0);
    EXPECT_EQ(holder.Steps.size(), 2u);
    holder.UndoAll(table);
    EXPECT_EQ(table.BackgroundImage()->ToImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(table.Cells(0, 0)->BackgroundImage(), nullptr);
}

TEST_F(TableTest, AssignedPropertiesCopyTheBackgroundPicture)
{
    TDVTableItemInfo source(2, 2, &Doc);
    source.TakeBackgroundImage(Picture(Qt::red));
    source.WriteBorderWidth(3);
    source.WriteHRuleColor(clRed);
    source.SetTextRowSeparator(QStringLiteral("|"));
    source.SetTableVisibleBorders(false, false, false, false);
    TDVTableItemInfo target(1, 1, &Doc);
    target.AssignProperties(source);
    ASSERT_NE(target.BackgroundImage(), nullptr);
    EXPECT_NE(target.BackgroundImage(), source.BackgroundImage());
    EXPECT_TRUE(DVGraphicsEqual(target.BackgroundImage(), source.BackgroundImage()));
    EXPECT_EQ(target.BorderWidth(), 3);
    EXPECT_EQ(target.HRuleColor(), clRed);
    EXPECT_EQ(target.TextRowSeparator(), QStringLiteral("|"));
    EXPECT_EQ(target.RowCount(), 1);
    EXPECT_TRUE(target.VisibleBorders().IsAllEqual(true));
}

// A copied document keeps its tables whole: rows, cells and their texts.
TEST_F(TableTest, CopiedDocumentsCopyTheirTables)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    table.MergeCells(0, 0, 2, 1, true, false);
    SetText(table, 0, 0, QStringLiteral("merged"));
    SetText(table, 1, 1, QStringLiteral("text"));
    table.WriteColor(clAqua);
    TTableDocument copy(&Sheet);
    copy.AppendFrom(&Doc);
    auto* copied = dynamic_cast<TDVTableItemInfo*>(copy.GetItem(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(Stream(*copied), Stream(table));
    EXPECT_NE(copied->Cells(1, 1), table.Cells(1, 1));
    EXPECT_EQ(Text(*copied->Cells(1, 1)), "text");
}

TEST_F(TableTest, PropertiesByNameAreTheStreamedOnes)
{
    TDVTableItemInfo table(&Doc);
    const struct
    {
        const char* Name;
        int Value;
    } tableCases[] = {{"BestWidth", -40}, {"BorderColor", clRed}, {"CellBorderStyle", dvtbColor},
        {"HOutermostRule", 1}, {"BackgroundStyle", dvbsTiled}, {"CellHSpacing", 6}, {"HeadingRowCount", 2}};
    for (const auto& c : tableCases) {
        ASSERT_TRUE(table.SetIntProperty(QLatin1String(c.Name), c.Value)) << c.Name;
        int value = 0;
        ASSERT_TRUE(table.GetIntProperty(QLatin1String(c.Name), value));
        EXPECT_EQ(value, c.Value) << c.Name;
    }
    int value = 0;
    EXPECT_FALSE(table.GetIntProperty(QStringLiteral("Nothing"), value));
    EXPECT_FALSE(table.SetIntProperty(QStringLiteral("BorderStyle"), 9));
    EXPECT_TRUE(table.SetStrProperty(QStringLiteral("BackgroundImageFileName"), QStringLiteral("f")));
    TDVTableCellData* cell = table.Cells(0, 0);
    EXPECT_TRUE(cell->SetIntProperty(QStringLiteral("VAlign"), dvcBottom));
    EXPECT_FALSE(cell->SetIntProperty(QStringLiteral("VAlign"), 4));
    EXPECT_TRUE(cell->SetIntProperty(QStringLiteral("BestHeight"), 12));
    EXPECT_TRUE(cell->SetStrProperty(QStringLiteral("Hint"), QStringLiteral("x")));
    EXPECT_EQ(cell->VAlign(), dvcBottom);
    EXPECT_EQ(cell->BestHeight(), 12);
    EXPECT_EQ(cell->Hint(), QStringLiteral("x"));
}

// The cells are the table's sub-documents, main cells only, row by row.
TEST_F(TableTest, SubDocumentsAreTheMainCellsInRowOrder)
{
    TDVTableItemInfo& table = AddTable(3, 3);
    table.MergeCells(1, 1, 2, 2, true, false);
    std::vector<std::pair<int, int>> forward, backward;
    std::unique_ptr<TDVStoreSubDVData> state;
    for (TCustomDVData* sub = table.GetSubDVData(state, dvdFirst); sub; sub = table.GetSubDVData(state, dvdNext)) {
        int r, c;
        table.GetCellPosition(static_cast<TDVTableCellData*>(sub), r, c);
        forward.emplace_back(r, c);
    }
    EXPECT_EQ(forward, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}));
    // The bottom-right position is covered: the last document is the one before it, row by row.
    TCustomDVData* last = table.GetSubDVData(state, dvdLast);
    EXPECT_EQ(last, table.Cells(2, 0));
    for (TCustomDVData* sub = last; sub; sub = table.GetSubDVData(state, dvdPrev)) {
        int r, c;
        table.GetCellPosition(static_cast<TDVTableCellData*>(sub), r, c);
        backward.emplace_back(r, c);
    }
    EXPECT_EQ(backward, (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}));
    // A last row merged across: walking back finds its merged cell.
    TDVTableItemInfo wide(2, 2, &Doc);
    wide.MergeCells(1, 0, 2, 1, true, false);
    EXPECT_EQ(wide.GetSubDVData(state, dvdLast), wide.Cells(1, 0));
    EXPECT_EQ(table.GetSubDVData(state, dvdChosenDown), nullptr);
    table.SetCellSelection(2, 2, -1, 0);
    EXPECT_EQ(table.GetSubDVData(state, dvdChosenDown), table.Cells(1, 1));
    // A cell reports the table and its position as its parent.
    std::unique_ptr<TDVStoreSubDVData> location;
    EXPECT_EQ(table.Cells(2, 0)->GetParentInfo(location), 0);
    EXPECT_EQ(location->Compare(TDVTableStoreSubDVData(2, 0).Duplicate().get()), 0);
}

TEST_F(TableTest, NavigationStepsOverMergedCellsAndBeepsAtTheEnds)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    table.MergeCells(0, 0, 2, 1, true, false);
    const struct
    {
        int Row, Col;
        TDVCellDirection Dir;
        bool Found;
        int NewRow, NewCol;
    } cases[] = {
        {1, 0, dvcdUp, true, 0, 0},
        {0, 0, dvcdRight, true, 1, 0},
        {1, 1, dvcdLeft, true, 1, 0},
        {1, 0, dvcdLeft, true, 0, 0},
        {0, 0, dvcdLeft, false, -1, -1},
        {0, 0, dvcdDown, true, 1, 0},
        {1, 1, dvcdRight, false, -1, -1},
        {1, 1, dvcdDown, false, -1, -1},
        {0, 0, dvcdNext, true, 1, 0},
        {1, 0, dvcdPrev, true, 0, 0},
        {0, 0, dvcdDocTop, false, -1, -1},
    };
    for (const auto& c : cases) {
        int r = -1, col = -1;
        EXPECT_EQ(table.GetCellTo(c.Row, c.Col, c.Dir, r, col, true), c.Found) << c.Row << c.Col << c.Dir;
        if (c.Found) {
            EXPECT_EQ(r, c.NewRow) << c.Row << c.Col << c.Dir;
            EXPECT_EQ(col, c.NewCol) << c.Row << c.Col << c.Dir;
        }
    }
    EXPECT_EQ(Beeps, 0);
    int r, c;
    EXPECT_FALSE(table.GetCellTo(1, 1, dvcdNext, r, c, false));
    EXPECT_FALSE(table.GetCellTo(0, 0, dvcdPrev, r, c, false));
    EXPECT_EQ(Beeps, 2);
}

// Hyperlinks inside cells are numbered in document order between the ones around the table, at
// their places in the document.
TEST_F(TableTest, HyperlinksInCellsAreNumberedInDocumentOrder)
{
    Sheet.TextStyles()[4].Jump = true;
    Doc.Flags = TDVFlags{dvflTrim, dvflRoot, dvflUseJumps};
    Doc.AddNL(QStringLiteral("first"), 4, 0);
    TDVTableItemInfo& table = AddTable(1, 2);
    for (int c = 0; c < 2; ++c) {
        table.Cells(0, c)->Clear();
        table.Cells(0, c)->AddNL(QStringLiteral("in"), 4, 0);
    }
    Doc.AddNL(QStringLiteral("last"), 4, 0);
    Doc.Format(false);
    std::vector<int> ids;
    for (const auto& jump : Doc.Jumps())
        ids.push_back(jump->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(Doc.Jumps()[2]->DVData, table.Cells(0, 1));
    const TDVDrawLineInfo* placed = Doc.DrawItems()[1];
    EXPECT_EQ(Doc.Jumps()[2]->l, placed->Left + table.Cells(0, 1)->Left() + 1);
    EXPECT_EQ(Doc.Jumps()[2]->t, placed->Top + table.Cells(0, 1)->Top() + 1);
}

// A new table put into a cell of another table numbers the fields of its cells after the ones before it.
TEST_F(TableTest, ANewTableInACellNumbersTheFieldsOfItsCells)
{
    const auto field = [](TCustomDVData* Data) {
        return std::make_unique<TDVSeqItemInfo>(Data, QStringLiteral("n"), dvseqDecimal, 0, 1, false);
    };
    Doc.AddItem(QString(), field(&Doc));
    TDVTableItemInfo& outer = AddTable(1, 1);
    auto inner = std::make_unique<TDVTableItemInfo>(1, 2, outer.Cells(0, 0));
    for (int c = 0; c < 2; ++c) {
        TDVTableCellData* cell = inner->Cells(0, c);
        cell->Clear();
        cell->AddItem(QString(), field(cell));
    }
    TDVTableItemInfo& nested = *inner;
    outer.Cells(0, 0)->Clear();
    outer.Cells(0, 0)->AddItem(QString(), std::move(inner));
    EXPECT_FALSE(nested.State().Contains(dvtsJustCreated));
    EXPECT_EQ(static_cast<TDVSeqItemInfo*>(nested.Cells(0, 0)->GetItem(0))->Counter, 2);
    EXPECT_EQ(static_cast<TDVSeqItemInfo*>(nested.Cells(0, 1)->GetItem(0))->Counter, 3);
}

// What a transparent picture in a cell is painted over: the cell's colour, the table's, the table's
// picture at the cell's place, or the document's own background.
TEST_F(TableTest, TheBackgroundUnderAnItemOfACellComesFromTheCellOrTheTable)
{
    TDVTableItemInfo& table = AddTable(1, 2);
    TDVTableCellData* cell = table.Cells(0, 1);
    cell->Clear();
    cell->AddItem(QString(), std::make_unique<TDVGraphicItemInfo>(cell, Picture(Qt::black, 8, 8), dvvaBaseline));
    Doc.Format(false);
    QRect r;
    const auto background = [&](TColor& Color, std::unique_ptr<QImage>& Bitmap) {
        r = QRect();
        bool useBitmap = false;
        cell->GetItemBackground(0, r, true, Color, Bitmap, useBitmap);
        return useBitmap;
    };
    TColor color = clNone;
    std::unique_ptr<QImage> bitmap;
    table.WriteColor(clLime);
    EXPECT_FALSE(background(color, bitmap));
    EXPECT_EQ(color, clLime);
    // The picture's own rectangle inside the cell's box.
    EXPECT_EQ(r, QRect(1 + 1, 1 + 1, 8, 8));
    cell->SetColor(clAqua);
    EXPECT_FALSE(background(color, bitmap));
    EXPECT_EQ(color, clAqua);
    cell->SetColor(clNone);
    // The table's picture seen through the cell: its left part red, the cell's column blue.
    QImage picture(table.Fmt().FWidth, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 4; ++y)
        for (int x = cell->Left(); x < picture.width(); ++x)
            picture.setPixelColor(x, y, Qt::blue);
    table.TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(picture));
    table.WriteBackgroundStyle(dvbsStretched);
    ASSERT_TRUE(background(color, bitmap));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixelColor(0, 0), QColor(Qt::blue));
    // Everything transparent: the document answers.
    table.TakeBackgroundImage(nullptr);
    table.WriteColor(clNone);
    Doc.Color = clYellow;
    EXPECT_FALSE(background(color, bitmap));
    EXPECT_EQ(color, clYellow);
    // A completely selected cell shows the selection colour.
    cell->State.Include(dvstCompletelySelected);
    Sheet.SelColor = clMaroon;
    background(color, bitmap);
    EXPECT_EQ(color, clMaroon);
}

// A cell has no negative padding and a border no negative width: whoever writes one (a setter, a
// change by name, an editor's recorded change, a copy of properties, a component stream read, as
// the DVF record and the clipboard carry it) gets none. Spacings keep their sign: a negative one
// lets neighbouring cells share their borders.
TEST_F(TableTest, NegativePaddingsAndBorderWidthsAreTakenAsNoneByEveryWriter)
{
    const auto expectNone = [](const TDVTableItemInfo& T, const char* Writer) {
        EXPECT_EQ(T.CellHPadding(), 0) << Writer;
        EXPECT_EQ(T.CellVPadding(), 0) << Writer;
        EXPECT_EQ(T.BorderWidth(), 0) << Writer;
        EXPECT_EQ(T.CellBorderWidth(), 0) << Writer;
        EXPECT_EQ(T.CellVSpacing(), -3) << Writer;
        EXPECT_EQ(T.BorderHSpacing(), -7) << Writer;
    };
    const auto writeBad = [](TDVTableItemInfo& T) {
        T.WriteCellPadding(-10);
        T.WriteBorderWidth(-32767);
        T.WriteCellBorderWidth(-100);
        T.WriteCellVSpacing(-3);
        T.WriteBorderHSpacing(-7);
    };
    TDVTableItemInfo loose(2, 2, &Doc);
    writeBad(loose);
    expectNone(loose, "setters");
    loose.WriteCellPadding(3);
    loose.WriteCellHPadding(-1);
    loose.WriteCellVPadding(-2147483647 - 1);
    expectNone(loose, "single paddings");

    TDVTableItemInfo named(2, 2, &Doc);
    for (const auto& [name, value] : {std::pair{"CellHPadding", -5}, std::pair{"CellVPadding", -5}, std::pair{"BorderWidth", -1},
             std::pair{"CellBorderWidth", -9}, std::pair{"CellVSpacing", -3}, std::pair{"BorderHSpacing", -7}})
        ASSERT_TRUE(named.SetIntProperty(QLatin1String(name), value)) << name;
    expectNone(named, "by name");

    TDVTableItemInfo& inserted = AddTable(2, 2);
    {
        TUndoHolder holder(Doc);
        writeBad(inserted);
        expectNone(inserted, "recorded in an editor");
        holder.UndoAll(inserted);
        EXPECT_EQ(inserted.CellHPadding(), 1);
        EXPECT_EQ(inserted.CellBorderWidth(), 0);
    }

    TDVTableItemInfo copy(2, 2, &Doc);
    copy.AssignProperties(loose);
    expectNone(copy, "assigned");

    // A stream written with negative values in the fields, as an older writer could, reads as none.
    TDVTableItemInfo written(2, 2, &Doc);
    written.Impl().CellHPadding = written.Impl().CellVPadding = -10;
    written.Impl().BorderWidth = -32767;
    written.Impl().CellBorderWidth = -100;
    written.Impl().CellVSpacing = -3;
    written.Impl().BorderHSpacing = -7;
    TDVTableItemInfo read(&Doc);
    TDVMemoryStream stream;
    written.SaveToStream(stream);
    stream.seek(0);
    read.LoadFromStream(stream);
    expectNone(read, "read from a stream");
}

// A padding, spacing, border or rule wider than a table shows is taken as the widest it shows, and
// its own and its cells' widths and heights as the largest its stream holds, whoever writes them:
// what a program sets is written to DVF and read back as it was (the reader refused it before).
TEST_F(TableTest, LengthsBeyondWhatATableTakesAreTakenAsTheLargestByEveryWriterAndReadBack)
{
    const auto expectLargest = [](const TDVTableItemInfo& T, const char* Writer) {
        for (const int v : {T.CellHPadding(), T.CellVPadding(), T.BorderWidth(), T.CellBorderWidth(), T.HRuleWidth(),
                 T.VRuleWidth(), T.CellHSpacing(), T.CellVSpacing()})
            EXPECT_EQ(v, DVMaxTableSpacing) << Writer;
        EXPECT_EQ(T.BorderHSpacing(), -DVMaxTableSpacing) << Writer;
        EXPECT_EQ(T.BorderVSpacing(), -DVMaxTableSpacing) << Writer;
        EXPECT_EQ(T.BestWidth(), DVMaxTableLength) << Writer;
    };
    const std::pair<const char*, int> values[] = {{"CellHPadding", 40000}, {"CellVPadding", 2147483647},
        {"BorderWidth", 40000}, {"CellBorderWidth", 32768}, {"HRuleWidth", 40000}, {"VRuleWidth", 40000},
        {"CellHSpacing", 40000}, {"CellVSpacing", DVMaxTableSpacing + 1}, {"BorderHSpacing", -40000}, {"BorderVSpacing", -2147483647 - 1},
        {"BestWidth", 40000}};
    const auto writeLarge = [&](TDVTableItemInfo& T) {
        for (const auto& [name, value] : values)
            ASSERT_TRUE(T.SetIntProperty(QLatin1String(name), value)) << name;
    };

    TDVTableItemInfo& set = AddTable(2, 2);
    set.WriteCellPadding(40000);
    set.WriteBorderWidth(40000);
    set.WriteCellBorderWidth(40000);
    set.WriteHRuleWidth(40000);
    set.WriteVRuleWidth(40000);
    set.WriteCellHSpacing(40000);
    set.WriteCellVSpacing(40000);
    set.WriteBorderHSpacing(-40000);
    set.WriteBorderVSpacing(-40000);
    set.WriteBestWidth(40000);
    set.Cells(0, 0)->SetBestWidth(-40000);
    set.Cells(1, 1)->SetBestHeight(2147483647);
    expectLargest(set, "setters");
    EXPECT_EQ(set.Cells(0, 0)->BestWidth(), -DVMaxTableLength);
    EXPECT_EQ(set.Cells(1, 1)->BestHeight(), DVMaxTableLength);

    TDVTableItemInfo named(2, 2, &Doc);
    writeLarge(named);
    expectLargest(named, "by name");

    TDVTableItemInfo& inserted = AddTable(2, 2);
    {
        TUndoHolder holder(Doc);
        writeLarge(inserted);
        expectLargest(inserted, "recorded in an editor");
        holder.UndoAll(inserted);
        EXPECT_EQ(inserted.CellHPadding(), 1);
    }

    TDVTableItemInfo copy(2, 2, &Doc);
    copy.AssignProperties(named);
    expectLargest(copy, "assigned");

    // The document holding them is written and read back as it was.
    const QByteArray written = DocumentDVF();
    ASSERT_TRUE(LoadDVF(written));
    EXPECT_EQ(DocumentDVF(), written);
    expectLargest(*dynamic_cast<TDVTableItemInfo*>(Doc.GetItem(0)), "read back");
}
