// Text and paragraph styles over table cells whose tables inside hold numbered paragraphs and fields: the lines of those inner cells are the ones a fresh load of the saved document shows.
#include "tests/richtext/edit/keys/long_document_fixture.h"

#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <functional>

namespace {

class StylesOverCellsTest : public LongDocumentTest
{
protected:
    StylesOverCellsTest()
    {
        BigText = Sheet.TextStyles().Count();
        Sheet.TextStyles().Add().Size = 12;
        Centred = Sheet.ParaStyles().Count();
        Sheet.ParaStyles().Add().Alignment = dvaCenter;
        // Markers of a list without indent take the width of their text.
        Unindented = AddNumberedList();
    }

    // Nine numbered paragraphs holding a field each, then a one-row table whose first cell holds a
    // table 120 pixels wide whose cell holds what Fill adds (the tenth number of its kind), and a
    // plain second cell.
    void BuildNestedNumbers(const std::function<void(TCustomDVData&)>& Fill)
    {
        Edit->Clear();
        for (int i = 0; i < 9; ++i) {
            Data().SetListMarkerInfo(-1, Unindented, 0, 1, 0, false);
            Data().AddNL(QStringLiteral("item"), 0, -1);
            AddField();
        }
        auto outer = std::make_unique<TDVTableItemInfo>(1, 2, &Data());
        TDVTableCellData& first = *outer->Cells(0, 0);
        first.Clear();
        first.AddNL(QStringLiteral("outer"), 0, 0);
        auto inner = std::make_unique<TDVTableItemInfo>(1, 1, &first);
        inner->WriteBestWidth(120);
        inner->Cells(0, 0)->Clear();
        Fill(*inner->Cells(0, 0));
        first.AddItem(QString(), std::move(inner));
        outer->Cells(0, 1)->Clear();
        outer->Cells(0, 1)->AddNL(QStringLiteral("plain"), 0, 0);
        Data().AddItem(QString(), std::move(outer));
        Data().AddNL(QStringLiteral("after"), 0, 0);
        Format();
        Edit->ClearUndo();
    }
    TDVTableItemInfo& OuterTable() const { return *static_cast<TDVTableItemInfo*>(Data().GetItem(Data().ItemCount() - 2)); }

    int BigText = 0;
    int Centred = 0;
    int Unindented = 0;
};

// A way to restyle, or content of a cell: a name and what it does.
struct TStyleOverCellsStep
{
    const char* Name;
    std::function<void()> Run;
};

} // namespace

// A text or a paragraph style applied to a selection holding the table, or to the table's chosen
// cells: the cells' content is restyled apart from the document and put back, and the inner
// table's field "10" and marker "10." are laid out with the numbers they show in the document,
// not with those they had while apart; undone, the lines are again those of a fresh load.
TEST_F(StylesOverCellsTest, StylesOverCellsLayOutTheNumbersOfTablesInsideAsTheyShow)
{
    TCustomDVData* cell = nullptr;
    const TStyleOverCellsStep contents[] = {
        {"a field", [&] {
             cell->AddNL(QStringLiteral("cell"), 0, 0);
             auto field = std::make_unique<TDVSeqItemInfo>(cell, QStringLiteral("n"), dvseqDecimal, -1, 1, false);
             field->ParaNo = -1;
             cell->AddItem(QString(), std::move(field));
             cell->AddNL(QStringLiteral(" tail"), 0, -1);
         }},
        {"a numbered paragraph", [&] {
             cell->SetListMarkerInfo(-1, Unindented, 0, 1, 0, false);
             cell->AddNL(QStringLiteral("cell"), 0, -1);
         }},
    };
    const auto selectAroundTable = [&] { Data().SetSelectionBounds(Data().ItemCount() - 3, 0, Data().ItemCount() - 1, 1); };
    const TStyleOverCellsStep stylings[] = {
        {"a text style over the document", [&] {
             selectAroundTable();
             Edit->ApplyTextStyle(BigText);
         }},
        {"a paragraph style over the document", [&] {
             selectAroundTable();
             Edit->ApplyParaStyle(Centred);
         }},
        {"a text style over the chosen cells", [&] {
             OuterTable().Select(0, 0, 0, 1);
             OuterTable().ApplyToCells(dvscTextStyle, BigText, true);
         }},
        {"a paragraph style over the chosen cells", [&] {
             OuterTable().Select(0, 0, 0, 1);
             OuterTable().ApplyToCells(dvscParaStyle, Centred, true);
         }},
    };
    for (const TStyleOverCellsStep& content : contents)
        for (const TStyleOverCellsStep& styling : stylings) {
            BuildNestedNumbers([&](TCustomDVData& Cell) {
                cell = &Cell;
                content.Run();
            });
            const std::string at = std::string(content.Name) + ", " + styling.Name;
            ASSERT_TRUE(AsAFreshLoadGivesIt()) << at << ", as built";
            styling.Run();
            EXPECT_TRUE(AsAFreshLoadGivesIt()) << at;
            Undo();
            EXPECT_TRUE(AsAFreshLoadGivesIt()) << at << ", undone";
        }
}

// A text or a paragraph style over a selection that cuts words before, between and after two
// tables is one step: undone, the document is again the one it was, byte for byte, and redone the
// styled one, each laid out as a fresh load lays it out.
TEST_F(StylesOverCellsTest, AStyleOverTextAndTablesUndoesAndRedoesAsOneStep)
{
    const TStyleOverCellsStep styles[] = {
        {"a text style", [&] { Edit->ApplyTextStyle(BigText); }},
        {"a paragraph style", [&] { Edit->ApplyParaStyle(Centred); }},
    };
    const auto table = [&](const char* Text) {
        auto item = std::make_unique<TDVTableItemInfo>(1, 2, &Data());
        for (int c = 0; c < 2; ++c) {
            item->Cells(0, c)->Clear();
            item->Cells(0, c)->AddNL(QString::fromLatin1(Text), 0, 0);
        }
        Data().AddItem(QString(), std::move(item));
    };
    for (const TStyleOverCellsStep& style : styles) {
        Edit->Clear();
        Data().AddNL(QStringLiteral("one two"), 0, 0);
        table("cell");
        Data().AddNL(QStringLiteral("three"), 0, 0);
        Data().AddNL(QStringLiteral(" four"), BigText, -1);
        table("other");
        Data().AddNL(QStringLiteral("five six"), 0, 0);
        Format();
        Edit->ClearUndo();
        const QByteArray before = DVF();
        Data().SetSelectionBounds(0, 3, 5, 4);
        Data().DoOnSelection(false);
        style.Run();
        const QByteArray after = DVF();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << style.Name;
        Undo();
        EXPECT_EQ(DVF(), before) << style.Name << ", undone";
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << style.Name << ", undone";
        Redo();
        EXPECT_EQ(DVF(), after) << style.Name << ", redone";
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << style.Name << ", redone";
    }
}
