// Editing inside table cells undone and redone from the host after the cell editor closed: list paragraphs pasted into a cell, and seeded random sessions of pastes, inserts, deletions and cuts in cells checked against the DVF of every earlier state.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/model/styles/list_info.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

class CellEditingUndoTest : public CellEditorTest
{
protected:
    CellEditingUndoTest()
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        TDVListLevel& level = list.Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        List = Sheet.ListStyles().Count() - 1;
    }

    void AddListPara(TCustomDVData& Doc, const QString& Text)
    {
        Doc.SetListMarkerInfo(-1, List, 0, 1, 0, false);
        Doc.AddNL(Text, 0, -1);
    }

    // "one", a 2 x 1 table whose cells hold "cell" each, "two" and "three": all list paragraphs.
    void BuildLists()
    {
        Edit->Clear();
        AddListPara(Data(), QStringLiteral("one"));
        auto table = std::make_unique<TDVTableItemInfo>(2, 1, &Data());
        for (int r = 0; r < 2; ++r) {
            TDVTableCellData* cell = table->Cells(r, 0);
            cell->Clear();
            AddListPara(*cell, QStringLiteral("cell"));
        }
        Edit->AddItem(QString(), std::move(table));
        AddListPara(Data(), QStringLiteral("two"));
        AddListPara(Data(), QStringLiteral("three"));
        Edit->resize(400, 300);
        Format();
    }

    // Copies the host's last two paragraphs.
    void CopyLastTwo()
    {
        const int last = Data().ItemCount() - 1;
        Data().SetSelectionBounds(last - 3, Data().GetOffsBeforeItem(last - 3), last, Data().GetOffsAfterItem(last));
        Edit->Copy();
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    int List = 0;
};

TEST_F(CellEditingUndoTest, ListParagraphsPastedIntoACellAreUndoneAndRedoneFromTheHostAfterTheEditorClosed)
{
    for (const int pastes : {1, 2}) {
        SCOPED_TRACE(testing::Message() << pastes << " pastes");
        BuildLists();
        CopyLastTwo();
        const QByteArray before = DVF();
        Table().CreateInplace(-1, 1, 0, false, true, false, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        TDVEditDVData* cell = CellEditor()->EditDVData();
        cell->SetSelectionBounds(1, cell->GetOffsBeforeItem(1), 1, cell->GetOffsBeforeItem(1));
        for (int i = 0; i < pastes; ++i) {
            Edit->Paste();
            Settle();
        }
        const QByteArray pasted = DVF();
        ASSERT_NE(pasted, before);
        Table().CloseInplaceEditor(true);
        Settle();
        EXPECT_EQ(DVF().toStdString(), pasted.toStdString()) << "closing the editor";
        for (int i = 0; i < pastes; ++i) {
            Edit->Undo();
            Settle();
        }
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        Table().CloseInplaceEditor(true);
        Settle();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        EXPECT_EQ(CellText(1, 0), QStringLiteral("cell"));
        for (int i = 0; i < pastes; ++i) {
            Edit->Redo();
            Settle();
        }
        Table().CloseInplaceEditor(true);
        Settle();
        EXPECT_EQ(DVF().toStdString(), pasted.toStdString()) << "redo";
    }
}

// The fragments a random session pastes: the formats of a copy, kept apart from the clipboard.
using TFragment = std::map<QString, QByteArray>;

class CellEditingRandomTest : public CellEditingUndoTest
{
protected:
    // "one", a plain paragraph, a 2 x 2 table of list and plain paragraphs, "two", "three" and a
    // plain paragraph; the fragments copied from it (list paragraphs, a plain word, paragraphs of
    // both kinds), each also as RTF alone.
    void BuildMixed()
    {
        Edit->Clear();
        AddListPara(Data(), QStringLiteral("one"));
        AddPara(QStringLiteral("plain text"));
        auto table = std::make_unique<TDVTableItemInfo>(2, 2, &Data());
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                table->Cells(r, c)->Clear();
        AddListPara(*table->Cells(0, 0), QStringLiteral("cell a"));
        table->Cells(0, 0)->AddNL(QStringLiteral("b c"), 0, 0);
        table->Cells(0, 1)->AddNL(QStringLiteral("x y"), 0, 0);
        AddListPara(*table->Cells(1, 0), QStringLiteral("cell"));
        AddListPara(*table->Cells(1, 1), QStringLiteral("p"));
        AddListPara(*table->Cells(1, 1), QStringLiteral("q"));
        Edit->AddItem(QString(), std::move(table));
        AddListPara(Data(), QStringLiteral("two"));
        AddListPara(Data(), QStringLiteral("three"));
        AddPara(QStringLiteral("four five"));
        Edit->resize(400, 300);
        Format();
        const int last = Data().ItemCount() - 1;
        Fragments.clear();
        // The host's items: marker, "one", "plain text", the table, marker, "two", marker, "three",
        // "four five". A range: first item and offset, last item and offset (0: the item's edge).
        const int ranges[][4] = {{last - 4, 0, last - 1, 0}, {last, 6, last, 10}, {0, 0, 2, 0}, {last - 2, 0, last, 0}};
        for (const auto& range : ranges) {
            const int first = range[0], end = range[2];
            Data().SetSelectionBounds(first, range[1] ? range[1] : Data().GetOffsBeforeItem(first), end,
                range[3] ? range[3] : Data().GetOffsAfterItem(end));
            Edit->Copy();
            Fragments.push_back(Clipboard(false));
            Fragments.push_back(Clipboard(true));
        }
        Data().SetSelectionBounds(0, Data().GetOffsBeforeItem(0), 0, Data().GetOffsBeforeItem(0));
    }

    // The clipboard's formats (only its RTF when asked).
    static TFragment Clipboard(bool RtfOnly)
    {
        TFragment fragment;
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        for (const QString& format : mime->formats())
            if (!RtfOnly || format.contains(QLatin1String("rtf")))
                fragment[format] = mime->data(format);
        return fragment;
    }
    static void ToClipboard(const TFragment& Fragment)
    {
        auto mime = std::make_unique<QMimeData>();
        for (const auto& [format, data] : Fragment)
            mime->setData(format, data);
        QGuiApplication::clipboard()->setMimeData(mime.release());
    }

    // A caret or a selection somewhere in Data.
    template <typename TPick> static void SelectSomewhere(TDVEditDVData& Data, TPick& Pick, bool Range)
    {
        const int count = Data.ItemCount();
        int a = Pick(count), b = Range ? Pick(count) : a;
        if (b < a)
            std::swap(a, b);
        // Item edges, where paragraphs meet, as often as the places inside the items.
        const auto offset = [&](int ItemNo) {
            const int before = Data.GetOffsBeforeItem(ItemNo), after = Data.GetOffsAfterItem(ItemNo);
            switch (Pick(4)) {
            case 0: return before;
            case 1: return after;
            default: return before + Pick(after - before + 1);
            }
        };
        int offsA = offset(a), offsB = Range ? offset(b) : offsA;
        if (a == b && offsB < offsA)
            std::swap(offsA, offsB);
        Data.SetSelectionBounds(a, offsA, b, offsB);
    }

    std::vector<TFragment> Fragments;
};

// Sessions of random steps in the cells of a table (the editor opened on a cell with a caret or a
// selection, then a paste of list paragraphs, of plain text or of RTF, an insertion of text with or
// without a paragraph break, Delete, Backspace, Enter, a cut or a copy), pastes into the host, the
// editor closed now and then, and undo and redo from the host or the cell in between: every undo
// gives back the DVF of the state before the step it takes back, every redo that of the state after
// it, and opening or closing the editor changes nothing. At the end everything is undone and redone
// state by state.
TEST_F(CellEditingRandomTest, RandomCellEditingIsUndoneAndRedoneFromTheHostStateByState)
{
    enum TStep { Paste, InsertText, Delete, Backspace, Enter, Cut, DeleteRange, Copy, Close, UndoInHost,
        RedoInHost, UndoInCell, RedoInCell, PasteInHost, StepCount };
    // Pastes come most often.
    const auto choose = [](int Pick) { return TStep(Pick < StepCount ? Pick : Paste); };
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        BuildMixed();
        Edit->setFocus();
        std::mt19937 random(seed);
        const auto pick = [&](int Count) { return Count <= 0 ? 0 : int(random() % unsigned(Count)); };
        std::vector<QByteArray> states{DVF()};
        size_t at = 0;
        std::string log;
        const auto unchanged = [&](const char* What) {
            ASSERT_EQ(DVF().toStdString(), states[at].toStdString()) << What << ", steps " << log;
        };
        // A step that changed the document makes a new state; the states after the current one go.
        const auto changed = [&] {
            const QByteArray now = DVF();
            if (now == states[at])
                return;
            states.resize(at + 1);
            states.push_back(now);
            ++at;
        };
        const auto undo = [&](bool Redo, bool FromCell) {
            if (Redo ? at + 1 >= states.size() : at == 0)
                return;
            TCustomDocViewEdit* target = Edit.get();
            if (FromCell && CellEditor())
                target = CellEditor();
            if (Redo)
                target->Redo();
            else
                target->Undo();
            Settle();
            at = Redo ? at + 1 : at - 1;
            ASSERT_EQ(DVF().toStdString(), states[at].toStdString())
                << (Redo ? "redo" : "undo") << " to state " << at << ", steps " << log;
        };
        const auto paste = [&](TCustomDocViewEdit& Editor) {
            ToClipboard(Fragments[size_t(pick(int(Fragments.size())))]);
            Editor.Paste();
        };
        for (int i = 0; i < 30 && !HasFailure(); ++i) {
            const TStep step = choose(pick(StepCount + 3));
            log += std::to_string(step) + " ";
            switch (step) {
            case UndoInHost:
            case RedoInHost:
            case UndoInCell:
            case RedoInCell:
                undo(step == RedoInHost || step == RedoInCell, step == UndoInCell || step == RedoInCell);
                continue;
            case Close:
                Table().CloseInplaceEditor(true);
                Settle();
                unchanged("closing");
                continue;
            case PasteInHost:
                // At a caret around the table.
                Table().CloseInplaceEditor(true);
                Settle();
                SelectSomewhere(Data(), pick, false);
                paste(*Edit);
                Settle();
                changed();
                continue;
            default:
                break;
            }
            if (!CellEditor() || pick(2) == 0) {
                int row = 0, col = 0;
                Table().Rows().GetMainCell(pick(Table().RowCount()), pick(Table().ColCount()), row, col);
                Table().CreateInplace(-1, row, col, false, true, false, false, false);
                Settle();
                unchanged("opening");
            }
            TDVTableInplaceEdit* editor = CellEditor();
            ASSERT_NE(editor, nullptr);
            TDVEditDVData* cell = editor->EditDVData();
            SelectSomewhere(*cell, pick, step == Cut || step == DeleteRange || step == Copy);
            cell->DoOnSelection(false);
            switch (step) {
            case Paste:
                paste(*editor);
                break;
            case InsertText:
                editor->InsertText(pick(2) ? QStringLiteral("ab") : QStringLiteral("c\rd"));
                break;
            case Delete:
            case Backspace:
            case Enter:
                Key(step == Delete ? Qt::Key_Delete : step == Backspace ? Qt::Key_Backspace : Qt::Key_Return);
                break;
            case Cut:
                editor->CutDef();
                break;
            case DeleteRange:
                Key(pick(2) ? Qt::Key_Delete : Qt::Key_Backspace);
                break;
            default:
                // What is copied inside a cell is pasted later.
                editor->CopyDef();
                Fragments.push_back(Clipboard(false));
                break;
            }
            Settle();
            changed();
        }
        while (at > 0 && !HasFailure())
            undo(false, false);
        Table().CloseInplaceEditor(true);
        Settle();
        ASSERT_EQ(DVF().toStdString(), states[0].toStdString()) << "all undone, steps " << log;
        while (at + 1 < states.size() && !HasFailure())
            undo(true, false);
        Table().CloseInplaceEditor(true);
        Settle();
        ASSERT_EQ(DVF().toStdString(), states.back().toStdString()) << "all redone, steps " << log;
    }
}

} // namespace
