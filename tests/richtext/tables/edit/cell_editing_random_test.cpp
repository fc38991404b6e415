// Seeded random sessions of editing inside table cells, nested ones included, mixed with host edits and grid operations: every undo and redo gives back the DVF of its state byte for byte, also with the cell editors they open closed by clicks elsewhere, and after every step the numbers shown are those of a fresh load of the document, which saves the same DVF, and the marker and sequence lists are in document order.
#include "support/seed_range.h"
#include "tests/richtext/tables/edit/cell_editing_fixture.h"
#include "tests/richtext/tables/edit/document_numbers.h"

#include "platform/event_guard.h"
#include "richtext/docxml/doc_view_xml.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/tables/grid/table_rows.h"
#include "richtext/view/data/drop_target.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The formats of a copy, kept apart from the clipboard.
using TFragment = std::map<QString, QByteArray>;

// A table of the document and how deep it lies (0: in the host).
struct TTableAt
{
    TDVTableItemInfo* Table;
    int Depth;
};

void CollectTablesIn(TCustomDVData& Doc, int Depth, std::vector<TTableAt>& Tables)
{
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        auto* table = dynamic_cast<TDVTableItemInfo*>(Doc.GetItem(i));
        if (!table)
            continue;
        Tables.push_back({table, Depth});
        table->Rows().ForEachCell(
            [&](int, int, TDVTableCellData& Cell) { CollectTablesIn(*Cell.GetDVData(), Depth + 1, Tables); });
    }
}

class CellEditingRandomTest : public CellEditingTest
{
protected:
    CellEditingRandomTest()
    {
        // A second paragraph style for the styles run over cells, and a text style no style
        // applied changes.
        Sheet.ParaStyles().Add();
        Protected = Sheet.TextStyles().Count();
        TFontInfo& kept = Sheet.TextStyles().Add();
        kept.Size = 8;
        kept.Protection.Include(dvprStyleProtect);
        Xml.Encoding = QStringLiteral("UTF-8");
        Xml.SaveSelectionStyles = false;
        Xml.SetDocView(Edit.get());
    }

    // "one" with a field, "plain text", a 2 x 2 table, "two", "three" with a field and "four five"
    // (list paragraphs but the plain ones). The table: cell (0, 0) a list paragraph with a field
    // and "b c"; cell (0, 1) "x y" and a 2 x 2 table of roman list paragraphs, two with fields;
    // cell (1, 0) a list paragraph; cell (1, 1) two roman list paragraphs, the second with a field.
    // "plain text", "b c" and "q " are of the protected style; every text item has a tag, a string
    // when the editor's tags are strings.
    // The fragments copied from it (list paragraphs, a plain word, paragraphs of both kinds), each
    // also as RTF alone, and as document XML; a plain " tail" in XML.
    void BuildMixed()
    {
        Edit->Clear();
        AddListPara(Data(), QStringLiteral("one "));
        AddField(Data());
        AddPara(QStringLiteral("plain text"));
        auto table = std::make_unique<TDVTableItemInfo>(2, 2, &Data());
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                table->Cells(r, c)->Clear();
        AddListPara(*table->Cells(0, 0), QStringLiteral("cell a "));
        AddField(*table->Cells(0, 0));
        table->Cells(0, 0)->AddNL(QStringLiteral("b c"), 0, 0);
        TDVTableCellData* outer = table->Cells(0, 1);
        outer->AddNL(QStringLiteral("x y"), 0, 0);
        auto inner = std::make_unique<TDVTableItemInfo>(2, 2, outer);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                TDVTableCellData* cell = inner->Cells(r, c);
                cell->Clear();
                AddListPara(*cell, QStringLiteral("in %1%2 ").arg(r).arg(c), RomanList);
                if (r == c)
                    AddField(*cell);
            }
        outer->AddItem(QString(), std::move(inner));
        AddListPara(*table->Cells(1, 0), QStringLiteral("cell"));
        AddListPara(*table->Cells(1, 1), QStringLiteral("p"), RomanList);
        AddListPara(*table->Cells(1, 1), QStringLiteral("q "), RomanList);
        AddField(*table->Cells(1, 1));
        Edit->AddItem(QString(), std::move(table));
        AddListPara(Data(), QStringLiteral("two"));
        AddListPara(Data(), QStringLiteral("three "));
        AddField(Data());
        AddPara(QStringLiteral("four five"));
        int tags = 0;
        TagTexts(Data(), tags);
        Edit->resize(400, 400);
        Format();
        // The host's items: marker, "one ", field, "plain text", the table, marker, "two", marker,
        // "three ", field, "four five". A range: first item and offset, last item and offset (0: the
        // item's edge).
        const int t = 4;
        const int ranges[][4] = {{t + 1, 0, t + 5, 0}, {t + 6, 6, t + 6, 10}, {0, 0, 3, 0}, {t + 3, 0, t + 6, 0}};
        Fragments.clear();
        XmlFragments = {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document><utext> tail</utext></document></dvxml>"};
        for (const auto& range : ranges) {
            const int first = range[0], end = range[2];
            Data().SetSelectionBounds(first, range[1] ? range[1] : Data().GetOffsBeforeItem(first), end,
                range[3] ? range[3] : Data().GetOffsAfterItem(end));
            Edit->Copy();
            Fragments.push_back(Clipboard(false));
            Fragments.push_back(Clipboard(true));
            QBuffer xml;
            xml.open(QIODevice::WriteOnly);
            Xml.SaveSelectionToStream(xml);
            XmlFragments.push_back(xml.data());
        }
        Data().SetSelectionBounds(0, Data().GetOffsBeforeItem(0), 0, Data().GetOffsBeforeItem(0));
    }

    // Tags on the text items of Doc and of the documents in its tables, and the protected style on
    // "plain text", "b c" and "q ".
    void TagTexts(TCustomDVData& Doc, int& Count)
    {
        for (int i = 0; i < Doc.ItemCount(); ++i) {
            TCustomDVItemInfo* item = Doc.GetItem(i);
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(item)) {
                table->Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) { TagTexts(*Cell.GetDVData(), Count); });
                continue;
            }
            if (item->StyleNo < 0)
                continue;
            const QString text = Doc.GetItemTextW(i);
            if (text == QLatin1String("plain text") || text == QLatin1String("b c") || text == QLatin1String("q "))
                item->StyleNo = Protected;
            ++Count;
            item->Tag = Doc.TagsArePChars() ? TDVTag::FromString(QStringLiteral("t%1").arg(Count)) : TDVTag(Count);
        }
    }

    // The length of the text of style Style in Doc and in the cells of its tables (an edited cell's
    // in its editor).
    static int TextLengthOfStyle(TCustomDVData& Doc, int Style)
    {
        int length = 0;
        for (int i = 0; i < Doc.ItemCount(); ++i) {
            TCustomDVItemInfo* item = Doc.GetItem(i);
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(item)) {
                table->Rows().ForEachCell([&](int Row, int Col, TDVTableCellData& Cell) {
                    TDVTableInplaceEdit* editor = table->InplaceEditor();
                    const bool edited = editor && editor->Row() == Row && editor->Col() == Col;
                    length += TextLengthOfStyle(edited ? *editor->EditDVData() : *Cell.GetDVData(), Style);
                });
            } else if (item->StyleNo == Style) {
                length += int(Doc.GetItemTextW(i).size());
            }
        }
        return length;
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

    // A caret or a selection somewhere in Data; a selection made backwards (from the later place
    // to the earlier one) when asked.
    template <typename TPick> static void SelectSomewhere(TDVEditDVData& Data, TPick& Pick, bool Range, bool Backwards)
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
        if (Backwards)
            Data.SetSelectionBounds(b, offsB, a, offsA);
        else
            Data.SetSelectionBounds(a, offsA, b, offsB);
    }

    std::vector<TTableAt> Tables() const
    {
        std::vector<TTableAt> tables;
        CollectTablesIn(Data(), 0, tables);
        return tables;
    }

    // The innermost open cell editor (none: null).
    TCustomDocViewEdit* Innermost() const
    {
        TCustomDocViewEdit* editor = nullptr;
        for (auto* inner = dynamic_cast<TCustomDocViewEdit*>(Edit->InplaceEditor()); inner;
             inner = dynamic_cast<TCustomDocViewEdit*>(inner->InplaceEditor()))
            editor = inner;
        return editor;
    }

    // Opens the editors of the cells around Table, outer ones first: its operations are then steps
    // of the editor that holds it.
    static void OpenAround(TDVTableItemInfo& Table)
    {
        auto* cell = dynamic_cast<TDVTableCellData*>(Table.Rows().MainDVData);
        TDVTableItemInfo* outer = cell ? cell->GetTable() : nullptr;
        if (!outer)
            return;
        int row = -1, col = -1;
        outer->GetCellPosition(cell, row, col);
        outer->EditCell(row, col);
    }

    // The undo groups of the host and of the open cell editors.
    int UndoGroupsNow() const
    {
        int groups = Data().UndoList->Count();
        for (auto* editor = dynamic_cast<TCustomDocViewEdit*>(Edit->InplaceEditor()); editor;
             editor = dynamic_cast<TCustomDocViewEdit*>(editor->InplaceEditor()))
            groups += editor->EditDVData()->UndoList->Count();
        return groups;
    }

    void CloseAll()
    {
        for (const TTableAt& at : Tables())
            if (at.Depth == 0)
                at.Table->CloseInplaceEditor(true);
        Settle();
    }

    // A key pressed in the innermost cell editor.
    void Press(int KeyCode, const QString& Text = QString())
    {
        QWidget* target = Innermost();
        QKeyEvent press(QEvent::KeyPress, KeyCode, Qt::NoModifier, Text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, KeyCode, Qt::NoModifier, Text);
        QApplication::sendEvent(target, &release);
    }

    // The fragment's DVF or RTF as the clipboard gives it to a reader (none: the fragment lacks it).
    static std::unique_ptr<TDVMemoryStream> Stream(const TFragment& Fragment, TDVClipboardFormat Format)
    {
        QMimeData mime;
        for (const auto& [format, data] : Fragment)
            mime.setData(format, data);
        const QString type = DVClipboardMimeType(Format);
        return mime.hasFormat(type) ? TDVDropTarget::GetAsStream(mime, type) : nullptr;
    }

    static QBuffer* Reading(QBuffer& Buffer, const QByteArray& Bytes)
    {
        Buffer.setData(Bytes);
        Buffer.open(QIODevice::ReadOnly);
        return &Buffer;
    }

    // A click in the host away from its tables (scrolled to the top or the end of the document
    // when the tables fill the window); whether there was such a place.
    bool ClickElsewhere()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                Edit->ScrollTo(attempt == 1 ? 0 : Data().DocumentHeight());
                Settle();
            }
            QRegion tables;
            for (const TTableAt& at : Tables())
                if (at.Depth == 0) {
                    int left = 0, top = 0;
                    if (!Data().GetItemClientCoords(at.Table->GetMyItemNo(), left, top))
                        continue;
                    QRect cells;
                    at.Table->Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) {
                        cells |= QRect(Cell.Left(), Cell.Top(), Cell.Width(), Cell.Height());
                    });
                    tables += cells.translated(left, top).adjusted(-12, -12, 12, 12);
                }
            const QSize size = Edit->viewport()->size();
            for (int y = size.height() - 3; y > 0; y -= 5)
                for (int x = 3; x < size.width(); x += 9)
                    if (!tables.contains(QPoint(x, y))) {
                        ClickTime += 10000;
                        Click(QPoint(x, y), ClickTime);
                        Settle();
                        return true;
                    }
        }
        return false;
    }
    quint64 ClickTime = 100000;

    int Protected = 0;
    TDocViewXML Xml;
    std::vector<TFragment> Fragments;
    std::vector<QByteArray> XmlFragments;
};

// The steps of a session: 30 (seeds past 24: 120, so that their chains of undos run past 40), or
// PELMAR_CELL_EDITING_STEPS.
int CellEditingSteps(unsigned Seed)
{
    const int steps = qEnvironmentVariableIntValue("PELMAR_CELL_EDITING_STEPS");
    return steps > 0 ? steps : Seed > 24 ? 120 : 30;
}

// Sessions of random steps in the cells of a table and of the table nested in one of them, in the
// host around them and on their grids, with undo and redo from the host or the cell in between:
// every undo gives back the DVF of the state before the step it takes back, every redo that of the
// state after it, opening or closing an editor changes nothing, no posted request fails, and after
// every step the markers and fields show what a fresh load of the document shows, the load saves
// the same DVF, and the lists hold markers and fields in document order. At the end everything is
// undone and redone state by state, and once more with each cell editor a step leaves open closed
// by a click in the host away from the tables, now and then before the event loop ran the cell's
// own step: every undo and every redo still reaches its state (seeds past 24 run sessions of 120
// steps, whose chains hold 40 and more undos). By the seed the editor reads right to left, its tags are
// strings, and styles applied clear the tags of the text they change; text of a protected style
// keeps it throughout.
TEST_F(CellEditingRandomTest, RandomCellEditingIsUndoneAndRedoneFromTheHostStateByState)
{
    enum TStep {
        // In the innermost open cell editor (one is opened on a random cell of any table first now and
        // then).
        PasteInCell, InsertDVFInCell, InsertRTFInCell, InsertXMLInCell, TypeInCell, InsertTextInCell, DeleteKey,
        BackspaceKey, BackspaceAtStart, EnterKey, Cut, DeleteRange, CopyInCell,
        // Elsewhere.
        UndoInCell, RedoInCell, UndoInHost, RedoInHost, Close, OpenAnother, CopyInHost, PasteInHost, InsertDVFInHost,
        DeleteInHost, CutInHost, InsertRows, DeleteRows, InsertCols, DeleteCols, Merge, Split, ClearCells, Restyle,
        StepCount
    };
    static const char* const names[] = {"paste", "dvf", "rtf", "xml", "type", "text", "del", "bs", "bs0", "enter",
        "cut", "delrange", "copy", "undo-cell", "redo-cell", "undo", "redo", "close", "open", "copy-host",
        "paste-host", "dvf-host", "del-host", "cut-host", "insrows", "delrows", "inscols", "delcols", "merge", "split",
        "clear", "restyle"};
    static_assert(std::size(names) == StepCount);
    std::vector<std::string> failures;
    const TGuardReportHook previousHook = SetGuardReportHook([&](const QString& Where, const QString& Message) {
        failures.push_back((Where + QStringLiteral(": ") + Message).toStdString());
    });
    const auto restoreHook = OnScopeExit([&] { SetGuardReportHook(previousHook); });
    // The longest chain of undos of the sessions of 120 steps.
    size_t longestChain = 0;
    // PELMAR_CELL_EDITING_SEEDS=first:count runs others, for a long run by hand.
    for (const unsigned seed : SeedRange("PELMAR_CELL_EDITING_SEEDS", 30)) {
        if (HasFailure())
            break;
        const bool rightToLeft = seed % 2 == 0, strings = seed / 2 % 2 == 1, clearTags = seed % 3 == 0;
        SCOPED_TRACE(testing::Message() << "seed " << seed << (rightToLeft ? ", right to left" : "")
                                        << (strings ? ", string tags" : "") << (clearTags ? ", tags cleared" : ""));
        Edit->SetBiDiMode(rightToLeft ? dvbdRightToLeft : dvbdLeftToRight);
        Edit->Options.Set(dvoTagsArePChars, strings);
        Edit->EditorOptions.Set(dvoClearTagOnStyleApp, clearTags);
        BuildMixed();
        Edit->setFocus();
        failures.clear();
        std::mt19937 random(seed);
        const auto pick = [&](int Count) { return Count <= 0 ? 0 : int(random() % unsigned(Count)); };
        std::vector<QByteArray> states{DVF()};
        size_t at = 0;
        std::string log;
        // The posted requests, the lists, and the numbers and the DVF of a fresh load of the document.
        const auto numbered = [&](const char* What) {
            ASSERT_TRUE(failures.empty()) << What << ": " << failures.front() << ", steps " << log;
            ASSERT_TRUE(ListsInDocumentOrder(Data())) << What << ", steps " << log;
            const QByteArray dvf = DVF();
            const TFreshLoad loaded = FreshLoad(dvf, Sheet, strings);
            ASSERT_EQ(JoinedNumbers(ShownNumbers(Data())), JoinedNumbers(loaded.Numbers))
                << What << ", steps " << log;
            // A document the load has to mend (a list marker alone in its paragraph, say) would
            // change the moment a cell editor drains it.
            ASSERT_EQ(loaded.Dvf.toStdString(), dvf.toStdString())
                << "the document read back, " << What << ", steps " << log;
        };
        const auto unchanged = [&](const char* What) {
            ASSERT_EQ(DVF().toStdString(), states[at].toStdString()) << What << ", steps " << log;
            numbered(What);
        };
        // A step that changed the document, or that left an undo step all the same (a paste of
        // what it replaces), makes a new state; the states after the current one go. Groups: the
        // undo groups of the host and the open cell editors before the step (-1: not counted).
        const auto changed = [&](int Groups) {
            numbered("a step");
            const QByteArray now = DVF();
            if (now == states[at] && (Groups < 0 || UndoGroupsNow() == Groups))
                return;
            states.resize(at + 1);
            states.push_back(now);
            ++at;
        };
        const auto undo = [&](bool Redo, bool FromCell) {
            if (Redo ? at + 1 >= states.size() : at == 0)
                return;
            TCustomDocViewEdit* target = Edit.get();
            if (FromCell && Innermost())
                target = Innermost();
            if (Redo)
                target->Redo();
            else
                target->Undo();
            Settle();
            at = Redo ? at + 1 : at - 1;
            ASSERT_EQ(DVF().toStdString(), states[at].toStdString())
                << (Redo ? "redo" : "undo") << " to state " << at << ", steps " << log;
            numbered(Redo ? "redo" : "undo");
        };
        const auto fragment = [&] { return Fragments[size_t(pick(int(Fragments.size())))]; };
        for (int i = 0; i < CellEditingSteps(seed) && !HasFailure(); ++i) {
            auto step = TStep(pick(StepCount));
            const std::vector<TTableAt> tables = Tables();
            // A deletion in the host may have taken every table: the steps that need one undo.
            const bool hostStep = step >= UndoInCell && step < InsertRows && step != OpenAnother;
            if (tables.empty() && !hostStep)
                step = UndoInHost;
            const TTableAt chosen = tables.empty() ? TTableAt{nullptr, 0} : tables[size_t(pick(int(tables.size())))];
            TDVTableItemInfo* table = chosen.Table;
            // The step, and the depth of the table it may use.
            log += std::string(names[step]) + "/" + std::to_string(chosen.Depth) + " ";
            switch (step) {
            case UndoInHost:
            case RedoInHost:
            case UndoInCell:
            case RedoInCell:
                undo(step == RedoInHost || step == RedoInCell, step == UndoInCell || step == RedoInCell);
                continue;
            case Close:
                CloseAll();
                unchanged("closing");
                continue;
            case OpenAnother: {
                int row = 0, col = 0;
                table->Rows().GetMainCell(pick(table->RowCount()), pick(table->ColCount()), row, col);
                table->EditCell(row, col);
                Settle();
                unchanged("opening");
                continue;
            }
            case CopyInHost:
                CloseAll();
                SelectSomewhere(Data(), pick, true, pick(2) == 0);
                Edit->Copy();
                Fragments.push_back(Clipboard(false));
                unchanged("copying");
                continue;
            case DeleteInHost:
            case CutInHost: {
                // A selection that may take the table, or part of it, along.
                CloseAll();
                SelectSomewhere(Data(), pick, true, pick(2) == 0);
                Data().DoOnSelection(false);
                const int groups = UndoGroupsNow();
                if (step == CutInHost) {
                    Edit->CutDef();
                } else {
                    const int key = pick(2) ? Qt::Key_Delete : Qt::Key_Backspace;
                    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                    QApplication::sendEvent(Edit.get(), &press);
                }
                Settle();
                changed(groups);
                continue;
            }
            case PasteInHost:
            case InsertDVFInHost: {
                CloseAll();
                SelectSomewhere(Data(), pick, pick(3) == 0, false);
                const int groups = UndoGroupsNow();
                const TFragment pasted = fragment();
                if (step == PasteInHost) {
                    ToClipboard(pasted);
                    Edit->Paste();
                } else if (const std::unique_ptr<TDVMemoryStream> dvf = Stream(pasted, dvcfDVF)) {
                    Edit->InsertDVFFromStreamEd(*dvf);
                }
                Settle();
                changed(groups);
                continue;
            }
            case InsertRows:
            case DeleteRows:
            case InsertCols:
            case DeleteCols:
            case Merge:
            case Split:
            case ClearCells:
            case Restyle: {
                OpenAround(*table);
                const int rows = table->RowCount(), cols = table->ColCount();
                if (step == InsertRows)
                    table->InsertRows(pick(rows + 1), 1 + pick(2), pick(rows + 1) - 1, false);
                else if (step == DeleteRows && rows > 1)
                    table->DeleteRows(pick(rows), 1 + pick(rows - 1), pick(2) == 0);
                else if (step == InsertCols)
                    table->InsertCols(pick(cols + 1), 1 + pick(2), pick(cols + 1) - 1, false);
                else if (step == DeleteCols && cols > 1)
                    table->DeleteCols(pick(cols), 1 + pick(cols - 1), pick(2) == 0);
                else if (step == ClearCells) {
                    // Distinct main cells that hold more than an empty line (clearing that
                    // changes nothing).
                    std::vector<int> rowList, colList;
                    for (int n = 1 + pick(3); n > 0; --n) {
                        int row = 0, col = 0;
                        TCustomDVData* content
                            = table->Rows().GetMainCell(pick(rows), pick(cols), row, col)->GetDVData();
                        bool listed = content->ItemCount() == 1 && content->GetItemTextR(0).isEmpty();
                        for (size_t k = 0; k < rowList.size(); ++k)
                            listed |= rowList[k] == row && colList[k] == col;
                        if (!listed) {
                            rowList.push_back(row);
                            colList.push_back(col);
                        }
                    }
                    if (!rowList.empty())
                        table->ClearCells(rowList, colList);
                } else if (step == Restyle) {
                    // A paragraph or text style over the selected cells, or over every cell (the
                    // cells' content taken out and put back, swapped for its restyled copy); the
                    // text style may be the protected one.
                    const bool selected = pick(2) == 0;
                    if (selected)
                        table->Select(pick(rows), pick(cols), pick(3) - 1, pick(3) - 1);
                    const int protectedText = TextLengthOfStyle(Data(), Protected);
                    const bool toProtected = pick(2) == 0 && pick(2) == 0;
                    if (!toProtected && pick(2))
                        table->ApplyToCells(dvscParaStyle, 1, selected);
                    else
                        table->ApplyToCells(dvscTextStyle, toProtected ? Protected : 1, selected);
                    table->Deselect();
                    if (!toProtected) {
                        ASSERT_EQ(TextLengthOfStyle(Data(), Protected), protectedText)
                            << "text of the protected style restyled, steps " << log;
                    }
                } else if (step == Merge || step == Split) {
                    table->Select(pick(rows), pick(cols), pick(3) - 1, pick(3) - 1);
                    if (step == Merge && table->CanMergeSelectedCells(true))
                        table->MergeSelectedCells(true);
                    else if (step == Split && pick(2) == 0)
                        table->SplitSelectedCellsVertically(2);
                    else if (step == Split)
                        table->SplitSelectedCellsHorizontally(2);
                    table->Deselect();
                }
                Settle();
                changed(-1);
                continue;
            }
            default:
                break;
            }
            if (!Innermost() || pick(3) == 0) {
                int row = 0, col = 0;
                table->Rows().GetMainCell(pick(table->RowCount()), pick(table->ColCount()), row, col);
                table->EditCell(row, col);
                Settle();
                unchanged("opening");
            }
            auto* editor = Innermost();
            ASSERT_NE(editor, nullptr) << "steps " << log;
            TDVEditDVData* cell = editor->EditDVData();
            const bool range = step == Cut || step == DeleteRange || step == CopyInCell;
            SelectSomewhere(*cell, pick, range, range && pick(2) == 0);
            if (step == BackspaceAtStart)
                cell->SetSelectionBounds(0, cell->GetOffsBeforeItem(0), 0, cell->GetOffsBeforeItem(0));
            cell->DoOnSelection(false);
            const int groups = UndoGroupsNow();
            switch (step) {
            case PasteInCell:
                ToClipboard(fragment());
                editor->Paste();
                break;
            case InsertDVFInCell:
            case InsertRTFInCell: {
                const std::unique_ptr<TDVMemoryStream> stream
                    = Stream(fragment(), step == InsertDVFInCell ? dvcfDVF : dvcfRTF);
                if (stream && step == InsertDVFInCell)
                    editor->InsertDVFFromStreamEd(*stream);
                else if (stream)
                    editor->InsertRTFFromStreamEd(*stream);
                break;
            }
            case InsertXMLInCell: {
                QBuffer buffer;
                Xml.InsertFromStream(*Reading(buffer, XmlFragments[size_t(pick(int(XmlFragments.size())))]));
                break;
            }
            case TypeInCell:
                // Each character is a state of its own: typing is undone a character at a time.
                for (int n = 1 + pick(3); n > 0 && !HasFailure(); --n) {
                    Press(Qt::Key_A, QString(QChar('a' + pick(26))));
                    Settle();
                    changed(groups);
                }
                continue;
            case InsertTextInCell:
                editor->InsertText(pick(2) ? QStringLiteral("ab") : QStringLiteral("c\rd"));
                break;
            case DeleteKey:
            case DeleteRange:
                Press(Qt::Key_Delete);
                break;
            case BackspaceKey:
            case BackspaceAtStart:
                Press(Qt::Key_Backspace);
                break;
            case EnterKey:
                Press(Qt::Key_Return);
                break;
            case Cut:
                editor->CutDef();
                break;
            default:
                // What is copied inside a cell is pasted later.
                editor->CopyDef();
                Fragments.push_back(Clipboard(false));
                break;
            }
            Settle();
            changed(groups);
        }
        while (at > 0 && !HasFailure())
            undo(false, false);
        CloseAll();
        ASSERT_EQ(DVF().toStdString(), states[0].toStdString()) << "all undone, steps " << log;
        while (at + 1 < states.size() && !HasFailure())
            undo(true, false);
        CloseAll();
        ASSERT_EQ(DVF().toStdString(), states.back().toStdString()) << "all redone, steps " << log;
        // Once more, each undo or redo from the host followed, when it left a cell editor open, by
        // a click in the host away from the tables, now and then before the event loop ran the
        // cell's own step (a click already waiting behind the key).
        const auto clicked = [&](bool Redo) {
            if (Redo)
                Edit->Redo();
            else
                Edit->Undo();
            if (pick(3) != 0)
                Settle();
            if (Innermost() && pick(4) != 0) {
                ASSERT_TRUE(ClickElsewhere()) << "no place away from the tables, steps " << log;
            }
            Settle();
            at = Redo ? at + 1 : at - 1;
            ASSERT_EQ(DVF().toStdString(), states[at].toStdString())
                << (Redo ? "redo" : "undo") << " to state " << at << " with clicks elsewhere, steps " << log;
            numbered(Redo ? "redo with clicks elsewhere" : "undo with clicks elsewhere");
        };
        while (at > 0 && !HasFailure())
            clicked(false);
        while (at + 1 < states.size() && !HasFailure()) {
            ASSERT_NE(Edit->RedoAction(), dvutNone) << "nothing to redo at state " << at << ", steps " << log;
            clicked(true);
        }
        CloseAll();
        ASSERT_EQ(DVF().toStdString(), states.back().toStdString()) << "all redone with clicks elsewhere, steps " << log;
        if (CellEditingSteps(seed) >= 120)
            longestChain = std::max(longestChain, states.size() - 1);
    }
    // The long sessions are there for their chains: at least one of them undid 40 steps and more.
    if (longestChain > 0) {
        EXPECT_GE(longestChain, 40u) << "no chain of 40 undos and more";
    }
}

} // namespace
