// Random sessions of every kind of editing the editor offers, in documents of numbered and plain paragraphs aligned every way, with fields, pictures and tables: after every step the lines of the document and of its cells, its size, its numbers and the caret are those a fresh editor shows after loading the saved document at the same width.
#include "tests/richtext/edit/keys/long_document_fixture.h"

#include "support/seed_range.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/data/drop_target.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The formats of a copy, kept apart from the clipboard.
using TRandomEditFragment = std::map<QString, QByteArray>;

enum TRandomEdit {
    EditLetter, EditSpace, EditEnter, EditLineBreak, EditBackspace, EditDelete, EditDeleteRange, EditPaste,
    EditInsertDVF, EditInsertRTF, EditInsertXML, EditCopy, EditListOn, EditListOff, EditParaStyle, EditTextStyle,
    EditUndo, EditRedo, EditPicture, EditTable, EditField, EditInCell, EditListInCell, EditWidth, RandomEditCount
};

struct TRandomEditKind
{
    const char* Name;
    int Weight;
};

const TRandomEditKind RandomEditKinds[] = {{"a letter", 30}, {"a space", 6}, {"Enter", 6}, {"Shift+Enter", 2},
    {"Backspace", 10}, {"Delete", 5}, {"a deleted selection", 4}, {"a paste", 3}, {"DVF inserted", 2},
    {"RTF inserted", 2}, {"document XML inserted", 2}, {"a copy", 2}, {"a list style", 4}, {"lists removed", 3},
    {"a paragraph style", 5}, {"a text style", 3}, {"Undo", 12}, {"Redo", 7}, {"a picture", 2}, {"a table", 1},
    {"a field", 3}, {"editing in a cell", 6}, {"a list in a cell taken back", 3}, {"a window width", 3}};
static_assert(std::size(RandomEditKinds) == RandomEditCount);

class RandomEditingTest : public LongDocumentTest
{
protected:
    RandomEditingTest()
    {
        // A second list of roman numbers, paragraph styles of every alignment and direction, and a
        // larger text style.
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstUpperRoman;
        level.FormatString = QStringLiteral("%0:s)");
        level.LeftIndent = 40;
        RomanList = Sheet.ListStyles().Count() - 1;
        Sheet.ParaStyles().Add().Alignment = dvaJustify;
        Sheet.ParaStyles().Add().Alignment = dvaCenter;
        Sheet.ParaStyles().Add().Alignment = dvaRight;
        TParaInfo& rtl = Sheet.ParaStyles().Add();
        rtl.BiDiMode = dvbdRightToLeft;
        Sheet.TextStyles().Add().Size = 12;
        Xml.Encoding = QStringLiteral("UTF-8");
        Xml.SaveSelectionStyles = false;
        Xml.SetDocView(Edit.get());
    }

    template <typename TPick> void AddRandomParagraph(TCustomDVData& Doc, TPick& Pick, bool Tables)
    {
        static const char* const words[] = {"Item", "of", "a", "list", "numbered", "w", "xx"};
        const int paraNo = Pick(3) == 0 ? 1 + Pick(Sheet.ParaStyles().Count() - 1) : 0;
        QString first = QString::fromLatin1(words[Pick(7)]);
        if (Pick(12) == 0)
            first = QString(30 + Pick(20), QLatin1Char('w'));
        if (Pick(2) == 0) {
            Doc.SetListMarkerInfo(-1, Pick(4) == 0 ? RomanList : List, 0, 1, paraNo, false);
            Doc.AddNL(first, 0, -1);
        } else {
            Doc.AddNL(first, Pick(6) == 0 ? Sheet.TextStyles().Count() - 1 : 0, paraNo);
        }
        const int length = Pick(8) == 0 ? 10 + Pick(12) : 1 + Pick(5);
        for (int w = 1; w < length; ++w) {
            if (Pick(6) == 0)
                AddFieldTo(Doc);
            Doc.AddNL(QLatin1Char(' ') + QString::fromLatin1(words[Pick(7)]), 0, -1);
        }
        if (Pick(4) == 0)
            AddFieldTo(Doc);
        if (Tables && Pick(14) == 0)
            Doc.AddItem(QString(), RandomTable(Doc, Pick, true));
        else if (Pick(14) == 0)
            AddRandomPicture(Doc, Pick);
    }
    // Digits, roman numerals and the marks after them of unequal widths, as in real fonts: a
    // renumbered marker or field of as many characters ("109." to "110.", "XXIII)" to "XXVII)")
    // takes another width.
    void MeasureNumbersUnequally()
    {
        auto backend = std::make_shared<TFixedTextBackend>();
        const std::pair<char, int> widths[] = {{'0', 10}, {'1', 6}, {'2', 9}, {'3', 9}, {'4', 11}, {'5', 9},
            {'6', 10}, {'7', 8}, {'8', 10}, {'9', 10}, {'I', 4}, {'V', 11}, {'X', 12}, {'L', 8}, {'C', 11},
            {'D', 12}, {'M', 15}, {')', 5}, {'.', 4}};
        for (const auto& [c, width] : widths)
            backend->SetCharWidth(QLatin1Char(c), width);
        Edit->SetTextBackend(backend);
    }
    static void AddFieldTo(TCustomDVData& Doc)
    {
        auto field = std::make_unique<TDVSeqItemInfo>(&Doc, QStringLiteral("n"), dvseqDecimal, -1, 1, false);
        field->ParaNo = -1;
        Doc.AddItem(QString(), std::move(field));
    }
    template <typename TPick> static std::unique_ptr<TDVGraphic> RandomGraphic(TPick& Pick)
    {
        QImage image(Pick(3) == 0 ? 300 + Pick(300) : 10 + Pick(40), 10 + Pick(40), QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return std::make_unique<TDVBitmapGraphic>(image);
    }
    template <typename TPick> void AddRandomPicture(TCustomDVData& Doc, TPick& Pick)
    {
        Doc.AddPictureExTag("picture", RandomGraphic(Pick), Pick(2) == 0 ? -1 : Pick(Sheet.ParaStyles().Count()),
            dvvaBaseline, 0);
    }
    // A table of 1..3 rows and columns of random paragraphs (with Nested, now and then a table inside
    // a cell, which may hold one in turn).
    template <typename TPick> std::unique_ptr<TDVTableItemInfo> RandomTable(TCustomDVData& Doc, TPick& Pick, bool Nested, int Depth = 1)
    {
        const int rows = 1 + Pick(3), cols = 1 + Pick(3);
        auto table = std::make_unique<TDVTableItemInfo>(rows, cols, &Doc);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                TDVTableCellData* cell = table->Cells(r, c);
                cell->Clear();
                for (int p = 1 + Pick(2); p > 0; --p)
                    AddRandomParagraph(*cell, Pick, false);
                if (Nested && Pick(6) == 0)
                    cell->AddItem(QString(), RandomTable(*cell, Pick, Depth < 2 && Pick(2) == 0, Depth + 1));
            }
        return table;
    }

    template <typename TPick> void BuildRandomDocument(TPick& Pick)
    {
        Edit->Clear();
        Edit->resize(400, 200);
        for (int p = 12 + Pick(16); p > 0; --p)
            AddRandomParagraph(Data(), Pick, true);
        Format();
        Edit->ClearUndo();
        // Fragments of it to paste and insert.
        Fragments.clear();
        XmlFragments = {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document><utext> tail</utext></document></dvxml>"};
        for (int i = 0; i < 3; ++i)
            CopySomewhere(Pick);
    }

    // A caret or a selection somewhere in the document, shown as a program shows one it sets (with
    // the window's next paint); item edges as often as places inside.
    template <typename TPick> void SelectSomewhere(TDVEditDVData& D, TPick& Pick, bool Range)
    {
        const int count = D.ItemCount();
        int a = Pick(count), b = Range ? Pick(count) : a;
        if (b < a)
            std::swap(a, b);
        const auto offset = [&](int ItemNo) {
            const int before = D.GetOffsBeforeItem(ItemNo), after = D.GetOffsAfterItem(ItemNo);
            switch (Pick(4)) {
            case 0: return before;
            case 1: return after;
            default: return before + Pick(after - before + 1);
            }
        };
        int offsA = offset(a), offsB = Range ? offset(b) : offsA;
        if (a == b && offsB < offsA)
            std::swap(offsA, offsB);
        D.SetSelectionBounds(a, offsA, b, offsB);
        D.DoOnSelection(false);
        D.ChangeCaret(false, true, false, false);
        D.Invalidate();
    }
    template <typename TPick> void CopySomewhere(TPick& Pick)
    {
        SelectSomewhere(Data(), Pick, true);
        Edit->Copy();
        TRandomEditFragment fragment;
        // An empty selection copies nothing: a clipboard not used before has no data then.
        if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData())
            for (const QString& format : mime->formats())
                fragment[format] = mime->data(format);
        Fragments.push_back(fragment);
        QBuffer xml;
        xml.open(QIODevice::WriteOnly);
        Xml.SaveSelectionToStream(xml);
        XmlFragments.push_back(xml.data());
    }
    static std::unique_ptr<TDVMemoryStream> FragmentStream(const TRandomEditFragment& Fragment, TDVClipboardFormat Format)
    {
        QMimeData mime;
        for (const auto& [format, data] : Fragment)
            mime.setData(format, data);
        const QString type = DVClipboardMimeType(Format);
        return mime.hasFormat(type) ? TDVDropTarget::GetAsStream(mime, type) : nullptr;
    }

    static std::vector<TDVTableItemInfo*> TablesIn(const TCustomDVData& Doc)
    {
        std::vector<TDVTableItemInfo*> tables;
        for (int i = 0; i < Doc.ItemCount(); ++i)
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(Doc.GetItem(i)))
                tables.push_back(table);
        return tables;
    }
    std::vector<TDVTableItemInfo*> TopTables() const { return TablesIn(Data()); }
    // The cell editors open, the outermost first.
    std::vector<TDVTableInplaceEdit*> OpenEditors() const
    {
        std::vector<TDVTableInplaceEdit*> editors;
        for (TDVTableItemInfo* table : TopTables())
            for (TDVTableItemInfo* t = table; t && t->InplaceEditor();) {
                TDVTableInplaceEdit* editor = t->InplaceEditor();
                editors.push_back(editor);
                TDVTableItemInfo* inner = nullptr;
                for (TDVTableItemInfo* candidate : TablesIn(*editor->EditDVData()))
                    if (candidate->InplaceEditor())
                        inner = candidate;
                t = inner;
            }
        return editors;
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Closes the cell editors a step left open, the innermost first (a fresh load has none).
    void CloseCellEditors()
    {
        Settle();
        for (int pass = 0; pass < 4; ++pass) {
            const std::vector<TDVTableInplaceEdit*> editors = OpenEditors();
            if (editors.empty())
                break;
            editors.back()->Table()->CloseInplaceEditor(true);
            Settle();
        }
        for (TDVTableItemInfo* table : TopTables())
            table->CloseInplaceEditor(true);
        Settle();
    }

    // A key sent to a cell editor.
    static void CellKey(QWidget* Target, int Code, const QString& Text = QString(),
        Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, Code, Modifiers, Text);
        QApplication::sendEvent(Target, &press);
        QKeyEvent release(QEvent::KeyRelease, Code, Modifiers, Text);
        QApplication::sendEvent(Target, &release);
    }

    // Opens the editor of a cell of a top table and, now and then, of a cell of a table inside the
    // cell edited, up to three editors deep; the innermost editor, null when none opened.
    template <typename TPick> TDVTableInplaceEdit* OpenCellEditors(TPick& Pick)
    {
        TDVTableInplaceEdit* editor = nullptr;
        std::vector<TDVTableItemInfo*> candidates = TopTables();
        for (int depth = 0; depth < 3 && !candidates.empty() && (depth == 0 || Pick(3) != 0); ++depth) {
            TDVTableItemInfo* table = candidates[size_t(Pick(int(candidates.size())))];
            int row = 0, col = 0;
            table->Rows().GetMainCell(Pick(table->RowCount()), Pick(table->ColCount()), row, col);
            table->EditCell(row, col);
            Settle();
            if (!table->InplaceEditor())
                break;
            editor = table->InplaceEditor();
            candidates = TablesIn(*editor->EditDVData());
        }
        return editor;
    }
    // Ctrl+Z (Redo: Ctrl+Shift+Z) in an open editor of any depth: the cell's history first, else,
    // once the editor is closed, the history of the editor it lies in; whether an editor is still
    // open.
    template <typename TPick> bool UndoKeyInCell(TPick& Pick, bool Redo)
    {
        const std::vector<TDVTableInplaceEdit*> open = OpenEditors();
        CellKey(open[size_t(Pick(int(open.size())))], Qt::Key_Z, QStringLiteral("\x1a"),
            Redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        Settle();
        return !OpenEditors().empty();
    }
    // A list put on the paragraph of Editor's caret, taken off it, or (half the time, on a
    // paragraph of a list) the other list put on it: the markers of the lists after it, wherever
    // they lie, take other numbers, as many as before.
    template <typename TPick> void ListInCell(TDVTableInplaceEdit& Editor, TPick& Pick)
    {
        TDVEditDVData& cell = *Editor.EditDVData();
        const int start = cell.GetFirstParaItem(std::max(cell.GetCurItemNo(), 0));
        const auto* marker = start < cell.ItemCount() ? dynamic_cast<const TDVMarkerItemInfo*>(cell.GetItem(start)) : nullptr;
        if (Pick(3) == 0)
            Editor.RemoveLists(false);
        else if (marker && Pick(2) == 0)
            Editor.ApplyListStyle(marker->ListNo == List ? RomanList : List, 0, 1, false, false);
        else
            Editor.ApplyListStyle(Pick(2) ? List : RomanList, 0, 1, false, false);
    }

    // Runs one random step of kind Kind.
    template <typename TPick> void RunStep(TRandomEdit Kind, TPick& Pick)
    {
        const auto fragment = [&] { return Fragments[size_t(Pick(int(Fragments.size())))]; };
        switch (Kind) {
        case EditLetter:
            Type(QString(QLatin1Char(char('a' + Pick(26)))));
            break;
        case EditSpace:
            Type(QStringLiteral(" "));
            break;
        case EditEnter:
            Key(Qt::Key_Return);
            break;
        case EditLineBreak:
            Key(Qt::Key_Return, Qt::ShiftModifier);
            break;
        case EditBackspace:
            Key(Qt::Key_Backspace);
            break;
        case EditDelete:
            Key(Qt::Key_Delete);
            break;
        case EditDeleteRange:
            SelectSomewhere(Data(), Pick, true);
            Key(Pick(2) ? Qt::Key_Delete : Qt::Key_Backspace);
            break;
        case EditPaste: {
            auto mime = std::make_unique<QMimeData>();
            for (const auto& [format, data] : fragment())
                mime->setData(format, data);
            QGuiApplication::clipboard()->setMimeData(mime.release());
            Edit->Paste();
            break;
        }
        case EditInsertDVF:
        case EditInsertRTF: {
            const bool dvf = Kind == EditInsertDVF;
            if (const std::unique_ptr<TDVMemoryStream> stream = FragmentStream(fragment(), dvf ? dvcfDVF : dvcfRTF)) {
                if (dvf)
                    Edit->InsertDVFFromStreamEd(*stream);
                else
                    Edit->InsertRTFFromStreamEd(*stream);
            }
            break;
        }
        case EditInsertXML: {
            QBuffer buffer;
            buffer.setData(XmlFragments[size_t(Pick(int(XmlFragments.size())))]);
            buffer.open(QIODevice::ReadOnly);
            Xml.InsertFromStream(buffer);
            break;
        }
        case EditCopy:
            CopySomewhere(Pick);
            break;
        case EditListOn:
            if (Pick(2) == 0)
                SelectSomewhere(Data(), Pick, true);
            Edit->ApplyListStyle(Pick(2) ? List : RomanList, 0, 1, false, false);
            break;
        case EditListOff:
            if (Pick(2) == 0)
                SelectSomewhere(Data(), Pick, true);
            Edit->RemoveLists(false);
            break;
        case EditParaStyle:
            if (Pick(2) == 0)
                SelectSomewhere(Data(), Pick, true);
            Edit->ApplyParaStyle(Pick(Sheet.ParaStyles().Count()));
            break;
        case EditTextStyle:
            SelectSomewhere(Data(), Pick, true);
            Edit->ApplyTextStyle(Pick(2) ? 0 : Sheet.TextStyles().Count() - 1);
            break;
        case EditUndo:
            Undo();
            break;
        case EditRedo:
            Redo();
            break;
        case EditPicture:
            Edit->InsertPicture("picture", RandomGraphic(Pick), dvvaBaseline);
            break;
        case EditTable:
            Edit->InsertItem(QString(), RandomTable(Data(), Pick, true));
            break;
        case EditField: {
            auto field = std::make_unique<TDVSeqItemInfo>(&Data(), QStringLiteral("n"), dvseqDecimal, -1, 1, false);
            Edit->InsertItem(QString(), std::move(field));
            break;
        }
        case EditInCell: {
            TDVTableInplaceEdit* editor = OpenCellEditors(Pick);
            if (!editor)
                break;
            SelectSomewhere(*editor->EditDVData(), Pick, Pick(4) == 0);
            static const int keys[] = {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete};
            const auto undoKey = [&] {
                if (!UndoKeyInCell(Pick, Pick(3) == 0))
                    return false;
                editor = OpenEditors().back();
                return true;
            };
            for (int n = 1 + Pick(3); n > 0; --n) {
                switch (Pick(11)) {
                case 2:
                    if (!undoKey())
                        return;
                    break;
                case 3:
                    ListInCell(*editor, Pick);
                    break;
                case 0: {
                    auto field = std::make_unique<TDVSeqItemInfo>(editor->EditDVData(), QStringLiteral("n"),
                        dvseqDecimal, -1, 1, false);
                    editor->InsertItem(QString(), std::move(field));
                    break;
                }
                case 1:
                    if (const std::unique_ptr<TDVMemoryStream> stream = FragmentStream(fragment(), Pick(2) ? dvcfDVF : dvcfRTF))
                        editor->InsertRTFFromStreamEd(*stream) || editor->InsertDVFFromStreamEd(*stream);
                    break;
                default: {
                    const int key = keys[Pick(5)];
                    CellKey(editor, key, key == Qt::Key_A ? QString(QChar('a' + Pick(26))) : key == Qt::Key_Space ? QStringLiteral(" ") : QString());
                    break;
                }
                }
            }
            Settle();
            // The editors stay open for the check; the next step closes them.
            return;
        }
        case EditListInCell: {
            // A list put on, off or changed in a cell of any depth, and taken back (and now and
            // then brought back) by the keys in an editor of any depth.
            TDVTableInplaceEdit* editor = OpenCellEditors(Pick);
            if (!editor)
                break;
            SelectSomewhere(*editor->EditDVData(), Pick, Pick(4) == 0);
            ListInCell(*editor, Pick);
            Settle();
            if (UndoKeyInCell(Pick, false) && Pick(3) == 0)
                UndoKeyInCell(Pick, true);
            // The editors stay open for the check; the next step closes them.
            return;
        }
        case EditWidth: {
            static const int widths[] = {250, 400, 600};
            Edit->resize(widths[Pick(3)], 200);
            break;
        }
        case RandomEditCount:
            break;
        }
        CloseCellEditors();
    }

    int RomanList = 0;
    // A window of its own that takes the activation from the editor's.
    QWidget Elsewhere;
    TDocViewXML Xml;
    std::vector<TRandomEditFragment> Fragments;
    std::vector<QByteArray> XmlFragments;
};

} // namespace

// Random sessions in documents of 12 to 27 paragraphs, numbered and plain, left-aligned,
// justified, centred, right-aligned and right to left, with fields, wide words, pictures and
// tables (nested ones too): typing, Enter, Backspace and Delete, deleted selections, pastes and
// insertions of DVF, RTF and document XML, list styles on and off, paragraph and text styles,
// undo and redo, pictures, tables and fields inserted, editing in cells (keys, fields, fragments,
// lists on and off, and Ctrl+Z and Ctrl+Shift+Z in an editor of any depth) and new window widths,
// now and then scrolled sideways. After every step the lines of the document and of its cells, its
// size, the numbers and the caret are those a fresh editor of the same size shows after loading
// the saved document, and the load saves the same document; where cell editors opened and after
// a sideways scroll, and where the document grew or shrank past the window's width, the window
// shows what a fresh paint shows. Even seeds run with the window active and the editor (or the cell
// editor a step opened) focused; now and then the window loses the activation to another window and
// gets it back, and each time shows what a fresh paint shows. Seeds 1 to 200 by default;
// PELMAR_EDITING_SEEDS=first:count runs others, the seed and the steps of a failure replay it. With PELMAR_EDITING_KEEP_GOING=1 a
// failing seed does not stop the run: each prints one line (seed, step, last step, check, first
// difference) and the run ends with the count of failing seeds by check and by last step.
TEST_F(RandomEditingTest, EveryStepLeavesWhatAFreshLoadShows)
{
    MeasureNumbersUnequally();
    const bool keepGoing = qEnvironmentVariableIntValue("PELMAR_EDITING_KEEP_GOING") != 0;
    std::map<std::string, int> byCheck, byLastStep;
    int total = 0;
    for (const TRandomEditKind& kind : RandomEditKinds)
        total += kind.Weight;
    for (const unsigned seed : SeedRange("PELMAR_EDITING_SEEDS", 200)) {
        std::mt19937 random(seed);
        const auto pick = [&](int Count) { return Count <= 0 ? 0 : int(random() % unsigned(Count)); };
        // Sideways scrolls come from a generator of their own, so that the steps are those the
        // seed gave before the scrolls were added.
        std::mt19937 sideways(seed);
        // Whether step Step (-1: the document as built) leaves what a fresh load shows, and with
        // Screen whether the window shows what a fresh paint shows; a failure ends the test, or
        // in triage only this seed.
        const auto check = [&](int Step, const char* LastStep, const std::string& Log, bool Screen = false) {
            TFreshLoadDifference difference = DifferenceFromAFreshLoad();
            if (difference.Check.empty() && Screen) {
                Settle();
                if (const ::testing::AssertionResult shown = ScreenShowsAFreshPaint(); !shown)
                    difference = {"screen", shown.message(), shown.message()};
            }
            if (difference.Check.empty())
                return true;
            if (!keepGoing) {
                ADD_FAILURE() << "seed " << seed << ", step " << Step << ", steps: " << Log << "\n" << difference.Detail;
                return false;
            }
            ++byCheck[difference.Check];
            ++byLastStep[LastStep];
            std::printf("seed %u step %d after %s: %s, %s\n", seed, Step, LastStep, difference.Check.c_str(),
                difference.Brief.c_str());
            std::fflush(stdout);
            return false;
        };
        BuildRandomDocument(pick);
        // The window active with the editor focused, or the editor without the focus; switches to
        // another window and back come from a generator of their own.
        const bool focused = seed % 2 == 0;
        std::mt19937 switches(seed);
        if (focused) {
            Edit->activateWindow();
            QApplication::setActiveWindow(Edit.get());
            Edit->setFocus();
        } else {
            Edit->clearFocus();
        }
        Settle();
        if (!check(-1, "the document built", {}))
            continue;
        std::string log;
        for (int step = 0; step < 60; ++step) {
            if (pick(3) == 0)
                SelectSomewhere(Data(), pick, false);
            int chosen = pick(total);
            int kind = 0;
            while (chosen >= RandomEditKinds[kind].Weight)
                chosen -= RandomEditKinds[kind++].Weight;
            log += std::string(RandomEditKinds[kind].Name) + "; ";
            const int scrollRange = Edit->HScrollMax();
            RunStep(TRandomEdit(kind), pick);
            // Where cell editors opened (over a selection the step before left in the host, now
            // and then) or the document took another width than the window's, the window shows
            // them as a fresh paint does.
            if (!check(step, RandomEditKinds[kind].Name, log, !OpenEditors().empty() || Edit->HScrollMax() != scrollRange))
                break;
            // Now and then the host scrolls sideways, with any cell editors open over it.
            if (Edit->HScrollMax() > 0 && sideways() % 3 == 0) {
                const int to = int(sideways() % unsigned(Edit->HScrollMax() + 1));
                Edit->SetHScrollPos(to);
                Settle();
                log += "scrolled sideways to " + std::to_string(to) + "; ";
                if (!check(step, "a sideways scroll", log, true))
                    break;
            }
            // Now and then, with the window active, another window takes the activation and gives
            // it back.
            if (focused && switches() % 5 == 0) {
                Elsewhere.show();
                Elsewhere.activateWindow();
                QApplication::setActiveWindow(&Elsewhere);
                Settle();
                log += "another window active; ";
                if (!check(step, "another window active", log, true))
                    break;
                Edit->activateWindow();
                QApplication::setActiveWindow(Edit.get());
                Settle();
                log += "the window active again; ";
                if (!check(step, "the window active again", log, true))
                    break;
            }
            // Editing in cells leaves the editors open for the check, and again once they are closed.
            if (!OpenEditors().empty()) {
                CloseCellEditors();
                log += "the cell editors closed; ";
                if (!check(step, "the cell editors closed", log))
                    break;
            }
        }
        if (!keepGoing && HasFailure())
            return;
    }
    if (keepGoing && !byCheck.empty()) {
        std::string summary;
        for (const auto& [title, counts] : {std::pair{"by check:", byCheck}, std::pair{"\nby last step:", byLastStep}}) {
            summary += title;
            for (const auto& [name, count] : counts)
                summary += "\n  " + std::to_string(count) + " " + name;
        }
        ADD_FAILURE() << "failing seeds " << summary;
    }
}

namespace {

// A document built for a case and the edit that renumbers what follows it.
struct TRenumberingCase
{
    const char* Name;
    std::function<void()> Build;
    std::function<void()> Edit;
};

} // namespace

// Edits that give markers and fields after them numbers of another width ("9" to "10", "IX)" to
// "VIII)", "I)" to "XVIII)"), in the document, in a table's cells and in a cell of a table inside a
// cell, the table after the edited paragraphs or among them or inside the cell being edited: the
// lines holding them are laid out again as a fresh load lays them out.
TEST_F(RandomEditingTest, RenumberedFieldsAndMarkersAreLaidOutAgainWhereverTheyLie)
{
    // n fields in a paragraph of their own.
    const auto fields = [](TCustomDVData& Doc, int N) {
        Doc.AddNL(QStringLiteral("f"), 0, 0);
        for (int i = 0; i < N; ++i)
            AddFieldTo(Doc);
    };
    // A one-cell table whose cell holds what Fill adds.
    const auto table = [](TCustomDVData& Doc, const std::function<void(TCustomDVData&)>& Fill) {
        auto item = std::make_unique<TDVTableItemInfo>(1, 1, &Doc);
        item->Cells(0, 0)->Clear();
        Fill(*item->Cells(0, 0));
        return item;
    };
    const auto atStart = [&] { PlaceCaret(0, Data().GetOffsBeforeItem(0)); };
    // n plain paragraphs, then a table whose cell holds a roman list paragraph.
    const auto plainThenRomanCell = [&](int N) {
        for (int i = 0; i < N; ++i)
            Data().AddNL(QStringLiteral("plain"), 0, 0);
        Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) {
            Cell.SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
            Cell.AddNL(QStringLiteral("cell"), 0, -1);
        }));
    };
    // Key pressed in the cell editor of the first table's first cell, after the cell's second item.
    const auto keyInFirstCell = [&](int Code) {
        auto* item = static_cast<TDVTableItemInfo*>(Data().GetItem(0));
        item->EditCell(0, 0);
        Settle();
        TDVEditDVData& cell = *item->InplaceEditor()->EditDVData();
        DVPlaceCaretAtItem(cell, 1, cell.GetOffsAfterItem(1));
        CellKey(item->InplaceEditor(), Code);
        Settle();
        item->CloseInplaceEditor(true);
    };
    // N roman list paragraphs "roman".
    const auto romanParagraphs = [&](int N) {
        for (int i = 0; i < N; ++i) {
            Data().SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
            Data().AddNL(QStringLiteral("roman"), 0, -1);
        }
    };
    // A table of two cells: the first holds "cell" (a roman list paragraph when Fielded), the second
    // "outer" and a table whose cell holds a roman list paragraph "inner" (with a field when Fielded).
    const auto cellBesideInnerList = [&](bool Fielded) {
        auto item = std::make_unique<TDVTableItemInfo>(1, 2, &Data());
        TDVTableCellData& first = *item->Cells(0, 0);
        first.Clear();
        if (Fielded)
            first.SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
        first.AddNL(QStringLiteral("cell"), 0, Fielded ? -1 : 0);
        TDVTableCellData& beside = *item->Cells(0, 1);
        beside.Clear();
        beside.AddNL(QStringLiteral("outer"), 0, 0);
        beside.AddItem(QString(), table(beside, [&](TCustomDVData& Inner) {
            Inner.SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
            Inner.AddNL(QStringLiteral("inner"), 0, -1);
            if (Fielded)
                AddFieldTo(Inner);
        }));
        Data().AddItem(QString(), std::move(item));
    };
    // EditInCell in the editor of the first cell of the last item (a table), the editor closed and
    // opened again, and Ctrl+Z there.
    const auto undoKeyInReopenedCell = [&](const std::function<void(TDVTableInplaceEdit&)>& EditInCell) {
        auto* item = static_cast<TDVTableItemInfo*>(Data().GetItem(Data().ItemCount() - 1));
        item->EditCell(0, 0);
        Settle();
        EditInCell(*item->InplaceEditor());
        Settle();
        item->CloseInplaceEditor(true);
        Settle();
        item->EditCell(0, 0);
        Settle();
        CellKey(item->InplaceEditor(), Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier);
        Settle();
    };
    // In one undo step, the list taken off the paragraph of Editor's caret and a field added at the
    // caret: undone, the marker comes back where the field goes, as many markers and fields as before.
    const auto fieldForMarker = [&](TCustomDocViewEdit& Editor) {
        Editor.BeginUndoCustomGroup(QStringLiteral("field"));
        Editor.SetUndoGroupMode(true);
        Editor.RemoveLists(false);
        Editor.InsertItem(QString(), std::make_unique<TDVSeqItemInfo>(Editor.EditDVData(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
        Editor.SetUndoGroupMode(false);
    };
    const TRenumberingCase cases[] = {
        {"a field inserted before a table whose cell holds the ninth",
            [&] {
                fields(Data(), 8);
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) { fields(Cell, 1); }));
                fields(Data(), 1);
            },
            [&] {
                atStart();
                Edit->InsertItem(QString(), std::make_unique<TDVSeqItemInfo>(&Data(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
            }},
        {"a field inserted before a cell of a table inside a cell",
            [&] {
                fields(Data(), 8);
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) {
                    Cell.AddNL(QStringLiteral("outer"), 0, 0);
                    Cell.AddItem(QString(), table(Cell, [&](TCustomDVData& Inner) { fields(Inner, 1); }));
                }));
            },
            [&] {
                atStart();
                Edit->InsertItem(QString(), std::make_unique<TDVSeqItemInfo>(&Data(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
            }},
        {"a table holding a field pasted after a list marker alone before a cell of a table inside a cell",
            [&] {
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) { fields(Cell, 1); }));
                fields(Data(), 7);
                Data().SetListMarkerInfo(-1, List, 0, 1, 0, false);
                Data().AddNL(QString(), 0, -1);
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) {
                    Cell.AddNL(QStringLiteral("outer"), 0, 0);
                    Cell.AddItem(QString(), table(Cell, [&](TCustomDVData& Inner) { fields(Inner, 1); }));
                }));
            },
            [&] {
                Data().SetSelectionBounds(0, Data().GetOffsBeforeItem(0), 0, Data().GetOffsAfterItem(0));
                Edit->Copy();
                PlaceCaret(10, Data().GetOffsBeforeItem(10));
                Edit->Paste();
            }},
        {"a numbered list paragraph pasted after a roman marker alone before the eighteenth, which it takes the place of",
            [&] {
                Data().SetListMarkerInfo(-1, List, 0, 1, 0, false);
                Data().AddNL(QStringLiteral("item"), 0, -1);
                Data().SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
                Data().AddNL(QString(), 0, -1);
                for (int i = 0; i < 17; ++i) {
                    Data().SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
                    Data().AddNL(QStringLiteral("roman"), 0, -1);
                }
            },
            [&] {
                Data().SetSelectionBounds(0, Data().GetOffsBeforeItem(0), 1, Data().GetOffsAfterItem(1));
                Edit->Copy();
                PlaceCaret(2, Data().GetOffsAfterItem(2));
                Edit->Paste();
            }},
        {"a numbered marker inserted into a roman list paragraph holding nothing else before the eighteenth",
            [&] {
                for (int i = 0; i < 18; ++i) {
                    Data().SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
                    Data().AddNL(i == 0 ? QString() : QStringLiteral("roman"), 0, -1);
                }
            },
            [&] {
                PlaceCaret(1, Data().GetOffsBeforeItem(1));
                Edit->InsertItem(QString(), std::make_unique<TDVMarkerItemInfo>(&Data(), List, 0, 1, false));
            }},
        {"a table holding a field inserted before the ninth field",
            [&] { fields(Data(), 9); },
            [&] {
                atStart();
                Edit->InsertItem(QString(), table(Data(), [&](TCustomDVData& Cell) { fields(Cell, 1); }));
            }},
        {"a field inserted in a cell before the ninth field after its table",
            [&] {
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) { Cell.AddNL(QStringLiteral("cell"), 0, 0); }));
                fields(Data(), 9);
            },
            [&] {
                auto* item = static_cast<TDVTableItemInfo*>(Data().GetItem(0));
                item->EditCell(0, 0);
                Settle();
                item->InplaceEditor()->InsertItem(QString(),
                    std::make_unique<TDVSeqItemInfo>(item->InplaceEditor()->EditDVData(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
                Settle();
                item->CloseInplaceEditor(true);
            }},
        {"Enter in a cell's list paragraph before a table whose inner table holds the seventeenth",
            [&] {
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) {
                    for (int i = 0; i < 16; ++i) {
                        Cell.SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
                        Cell.AddNL(QStringLiteral("item"), 0, -1);
                    }
                }));
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) {
                    Cell.AddNL(QStringLiteral("outer"), 0, 0);
                    Cell.AddItem(QString(), table(Cell, [&](TCustomDVData& Inner) {
                        Inner.SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
                        Inner.AddNL(QStringLiteral("inner"), 0, -1);
                    }));
                }));
            },
            [&] { keyInFirstCell(Qt::Key_Return); }},
        {"a field deleted by Backspace in a cell before its inner table, whose line of fields no longer wraps (\"35\" to \"34\"), a field after the table",
            [&] {
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) {
                    fields(Cell, 1);
                    Cell.AddItem(QString(), table(Cell, [&](TCustomDVData& Inner) { fields(Inner, 34); }));
                }));
                fields(Data(), 1);
            },
            [&] { keyInFirstCell(Qt::Key_Backspace); }},
        {"Enter in a list paragraph before a cell holding the ninth",
            [&] {
                for (int i = 0; i < 8; ++i) {
                    Data().SetListMarkerInfo(-1, List, 0, 1, 0, false);
                    Data().AddNL(QStringLiteral("item"), 0, -1);
                }
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) {
                    Cell.SetListMarkerInfo(-1, List, 0, 1, 0, false);
                    Cell.AddNL(QStringLiteral("cell"), 0, -1);
                }));
            },
            [&] {
                PlaceCaret(1, Data().GetOffsAfterItem(1));
                Key(Qt::Key_Return);
            }},
        {"a list taken off the first three of nine roman paragraphs",
            [&] {
                for (int i = 0; i < 9; ++i) {
                    Data().SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
                    Data().AddNL(QStringLiteral("item"), 0, -1);
                }
            },
            [&] {
                Data().SetSelectionBounds(1, Data().GetOffsBeforeItem(1), 5, Data().GetOffsAfterItem(5));
                Edit->RemoveLists(false);
            }},
        {"the nine fields before a table whose cell holds the tenth deleted up to the table",
            [&] {
                fields(Data(), 9);
                Data().AddItem(QString(), table(Data(), [&](TCustomDVData& Cell) { fields(Cell, 1); }));
            },
            [&] {
                Data().SetSelectionBounds(1, Data().GetOffsBeforeItem(1), 10, Data().GetOffsBeforeItem(10));
                Key(Qt::Key_Delete);
            }},
        {"a roman list put on seventeen paragraphs before a cell holding the last marker",
            [&] { plainThenRomanCell(17); },
            [&] {
                Data().SetSelectionBounds(0, Data().GetOffsBeforeItem(0), 16, Data().GetOffsAfterItem(16));
                Edit->ApplyListStyle(RomanList, 0, 1, false, false);
            }},
        {"a roman list put on seventeen paragraphs and the table after them",
            [&] {
                plainThenRomanCell(17);
                Data().SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
                Data().AddNL(QStringLiteral("after"), 0, -1);
            },
            [&] {
                Data().SetSelectionBounds(0, Data().GetOffsBeforeItem(0), 17, Data().GetOffsAfterItem(17));
                Edit->ApplyListStyle(RomanList, 0, 1, false, false);
            }},
        {"a roman list put on seventeen paragraphs, the table after them and the paragraph after it",
            [&] {
                plainThenRomanCell(17);
                Data().AddNL(QStringLiteral("after"), 0, 0);
            },
            [&] {
                Data().SetSelectionBounds(0, Data().GetOffsBeforeItem(0), 18, Data().GetOffsAfterItem(18));
                Edit->ApplyListStyle(RomanList, 0, 1, false, false);
            }},
        {"a roman list taken off the first of eighteen paragraphs and a field added there in one step, before nine fields",
            [&] {
                romanParagraphs(18);
                fields(Data(), 9);
            },
            [&] {
                PlaceCaret(1, Data().GetOffsAfterItem(1));
                fieldForMarker(*Edit);
            }},
        {"a roman list taken off a cell's paragraph and a field added there in one step, its editor closed and opened again, and Ctrl+Z there, before the nineteenth marker and the ninth field in the inner table of the cell beside it",
            [&] {
                romanParagraphs(17);
                fields(Data(), 8);
                cellBesideInnerList(true);
            },
            [&] {
                undoKeyInReopenedCell([&](TDVTableInplaceEdit& Editor) {
                    TDVEditDVData& cell = *Editor.EditDVData();
                    DVPlaceCaretAtItem(cell, 1, cell.GetOffsAfterItem(1));
                    fieldForMarker(Editor);
                });
            }},
        {"a roman list put on in a cell, its editor closed and opened again, and Ctrl+Z there, before the twenty-third in the inner table of the cell beside it",
            [&] {
                romanParagraphs(22);
                cellBesideInnerList(false);
            },
            [&] {
                undoKeyInReopenedCell([&](TDVTableInplaceEdit& Editor) {
                    DVPlaceCaretAtItem(*Editor.EditDVData(), 0, 1);
                    Editor.ApplyListStyle(RomanList, 0, 1, false, false);
                });
            }},
    };
    for (const TRenumberingCase& c : cases) {
        Edit->Clear();
        c.Build();
        Format();
        Edit->ClearUndo();
        ASSERT_TRUE(AsAFreshLoadGivesIt()) << c.Name << ", as built";
        c.Edit();
        Settle();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name;
        Undo();
        CloseCellEditors();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name << ", undone";
    }
}

// Edits in a cell editor open in a cell of a table inside another cell editor, two and three
// deep, with fields after the inner tables in every cell: a field inserted at the start of the
// innermost cell renumbers the fields of the cells around it ("9" to "10"), Backspaces and Enter
// change the heights of the cells around it, an RTF fragment holding a table adds a table inside
// it. With the editors open and once they are closed, the document, its cells and the editors'
// documents are as a fresh load lays them out, and so after an undo.
TEST_F(RandomEditingTest, EditsInCellEditorsOpenInsideCellEditorsLeaveWhatAFreshLoadShows)
{
    // A table of two cells side by side: the first holds a line, then (Depth > 1) a table like it
    // one level down and a paragraph of Fields fields; the second a right-aligned list line.
    std::function<std::unique_ptr<TDVTableItemInfo>(TCustomDVData&, int, int)> nested;
    nested = [&](TCustomDVData& Doc, int Depth, int Fields) {
        auto item = std::make_unique<TDVTableItemInfo>(1, 2, &Doc);
        for (int c = 0; c < 2; ++c) {
            TDVTableCellData& cell = *item->Cells(0, c);
            cell.Clear();
            cell.AddNL(QStringLiteral("level %1 cell %2 with words").arg(Depth).arg(c), 0, 0);
            if (c == 1) {
                cell.SetListMarkerInfo(-1, RomanList, 0, 1, 3, false);
                cell.AddNL(QStringLiteral("right"), 0, -1);
                continue;
            }
            if (Depth == 1)
                continue;
            cell.AddItem(QString(), nested(cell, Depth - 1, Fields));
            cell.AddNL(QStringLiteral("f"), 0, 0);
            for (int i = 0; i < Fields; ++i)
                AddFieldTo(cell);
        }
        return item;
    };
    // Opens the first cell of the first table, then of the table inside it, Depth editors deep;
    // the innermost editor with the caret at the start of its cell.
    const auto open = [&](int Depth) {
        TCustomDVData* doc = &Data();
        TDVTableInplaceEdit* editor = nullptr;
        for (int d = 0; d < Depth; ++d) {
            TDVTableItemInfo* table = TablesIn(*doc).front();
            table->EditCell(0, 0);
            Settle();
            editor = table->InplaceEditor();
            if (!editor)
                return editor;
            doc = editor->EditDVData();
        }
        DVPlaceCaretAtItem(*editor->EditDVData(), 0, editor->EditDVData()->GetOffsBeforeItem(0));
        return editor;
    };
    QByteArray rtfTable;
    {
        // An RTF fragment of a two-row table, as the editor copies it.
        TDocViewEdit source;
        source.SetTextBackend(std::make_shared<TFixedTextBackend>());
        source.SetStyle(&Sheet);
        auto table = std::make_unique<TDVTableItemInfo>(2, 2, source.EditDVData());
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                table->Cells(r, c)->Clear();
                table->Cells(r, c)->AddNL(QStringLiteral("pasted %1 %2 words").arg(r).arg(c), 0, 0);
            }
        source.AddNL(QStringLiteral("before"), 0, 0);
        source.AddItem(QString(), std::move(table));
        source.AddNL(QStringLiteral("after"), 0, 0);
        source.Format();
        QBuffer buffer(&rtfTable);
        buffer.open(QIODevice::WriteOnly);
        source.SaveRTFToStream(buffer, false);
    }
    const struct
    {
        const char* Name;
        int Depth;
        int Fields;
        std::function<void(TDVTableInplaceEdit&)> Edit;
    } cases[] = {
        {"a field inserted, nine fields after the inner table", 2, 9,
            [](TDVTableInplaceEdit& E) {
                E.InsertItem(QString(), std::make_unique<TDVSeqItemInfo>(E.EditDVData(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
            }},
        {"a field inserted three deep", 3, 9,
            [](TDVTableInplaceEdit& E) {
                E.InsertItem(QString(), std::make_unique<TDVSeqItemInfo>(E.EditDVData(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
            }},
        {"three Backspaces at the end of a word three deep", 3, 2,
            [](TDVTableInplaceEdit& E) {
                TDVEditDVData& D = *E.EditDVData();
                DVPlaceCaretAtItem(D, 0, D.GetOffsAfterItem(0));
                for (int i = 0; i < 3; ++i)
                    CellKey(&E, Qt::Key_Backspace);
            }},
        {"Enter twice two deep", 2, 2,
            [](TDVTableInplaceEdit& E) {
                CellKey(&E, Qt::Key_Return);
                CellKey(&E, Qt::Key_Return);
            }},
        {"an RTF fragment holding a table inserted two deep", 2, 3,
            [&](TDVTableInplaceEdit& E) {
                QBuffer buffer(&rtfTable);
                buffer.open(QIODevice::ReadOnly);
                E.InsertRTFFromStreamEd(buffer);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        Data().AddNL(QStringLiteral("before"), 0, 0);
        Data().AddItem(QString(), nested(Data(), c.Depth, c.Fields));
        Data().AddNL(QStringLiteral("after"), 0, 0);
        Format();
        Edit->ClearUndo();
        ASSERT_TRUE(AsAFreshLoadGivesIt()) << "as built";
        TDVTableInplaceEdit* editor = open(c.Depth);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "opened";
        c.Edit(*editor);
        Settle();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "edited";
        CloseCellEditors();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "closed";
        Undo();
        CloseCellEditors();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "undone";
    }
}

// Random selections across up to 1,400 paragraphs, most of them of a roman list, with runs of
// bullet paragraphs, fields and tables, deleted with Backspace or Delete, forwards or backwards,
// from item edges or places inside: every marker and field after them takes its new number's
// width ("XXV)" where "LXXXVIII)" stood), as a fresh load lays it out, and so after the undo.
// Eight runs by default; PELMAR_DELETION_RUNS sets another number.
TEST_F(RandomEditingTest, ADeletedSelectionOfManyNumberedParagraphsLaysOutEveryRenumberedMarker)
{
    const int bulletList = AddOneLevelList(dvlstBullet, 20);
    const int asked = qEnvironmentVariableIntValue("PELMAR_DELETION_RUNS");
    const int runs = asked > 0 ? asked : 8;
    for (int run = 0; run < runs; ++run) {
        std::mt19937 random(unsigned(run + 1));
        const auto pick = [&](int Count) { return Count <= 0 ? 0 : int(random() % unsigned(Count)); };
        Edit->Clear();
        // Mostly roman list paragraphs, whose numbers' widths vary most.
        const int paragraphs = 200 + pick(1200);
        for (int p = 0; p < paragraphs; ++p) {
            const int kind = pick(12);
            if (kind < 8) {
                Data().SetListMarkerInfo(-1, RomanList, 0, 1, pick(3) == 0 ? 3 : 0, false);
                Data().AddNL(QStringLiteral("roman"), 0, -1);
                if (pick(3) == 0)
                    AddFieldTo(Data());
                continue;
            }
            if (kind == 8) {
                for (int b = 2 + pick(8); b > 0; --b) {
                    Data().SetListMarkerInfo(-1, bulletList, 0, 1, 0, false);
                    Data().AddNL(QStringLiteral("bullet"), 0, -1);
                }
                continue;
            }
            AddRandomParagraph(Data(), pick, pick(3) == 0);
        }
        Format();
        Edit->ClearUndo();
        const int count = Data().ItemCount();
        int from = pick(count), to = pick(count);
        if (to < from)
            std::swap(from, to);
        const bool backwards = pick(2) == 0;
        const int key = pick(2) ? Qt::Key_Backspace : Qt::Key_Delete;
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << paragraphs << " paragraphs, items " << from << " to " << to << (backwards ? " backwards" : "") << (key == Qt::Key_Delete ? ", Delete" : ", Backspace"));
        // Item edges as often as places inside.
        const auto offset = [&](int ItemNo) {
            const int before = Data().GetOffsBeforeItem(ItemNo), after = Data().GetOffsAfterItem(ItemNo);
            switch (pick(3)) {
            case 0: return before;
            case 1: return after;
            default: return before + pick(after - before + 1);
            }
        };
        const int fromOffs = offset(from), toOffs = from == to ? Data().GetOffsAfterItem(to) : offset(to);
        if (backwards)
            Data().SetSelectionBounds(to, toOffs, from, fromOffs);
        else
            Data().SetSelectionBounds(from, fromOffs, to, toOffs);
        Data().DoOnSelection(false);
        Data().ChangeCaret(false, true, false, false);
        Key(key);
        const TFreshLoadDifference difference = DifferenceFromAFreshLoad();
        EXPECT_TRUE(difference.Check.empty()) << difference.Brief;
        Undo();
        const TFreshLoadDifference undone = DifferenceFromAFreshLoad();
        EXPECT_TRUE(undone.Check.empty()) << "undone: " << undone.Brief;
    }
}

// Enter at the start and at the end of a list paragraph of another paragraph style than the
// current one (the caret put there by a program, which leaves the current style as it was): the
// new paragraph is one paragraph of its marker's style, in the editor as in the saved document.
TEST_F(RandomEditingTest, EnterInAListParagraphGivesTheNewParagraphItsMarkersStyle)
{
    for (const bool atEnd : {false, true})
        for (int para = 1; para < Sheet.ParaStyles().Count(); ++para) {
            Edit->Clear();
            for (const char* text : {"first", "second"}) {
                Data().SetListMarkerInfo(-1, List, 0, 1, para, false);
                Data().AddNL(QString::fromLatin1(text), 0, -1);
            }
            Format();
            PlaceCaret(3, atEnd ? Data().GetOffsAfterItem(3) : Data().GetOffsBeforeItem(3));
            Data().SetCurParaStyleNo(0);
            Key(Qt::Key_Return);
            const std::string at = std::string(atEnd ? "at the end" : "at the start") + ", paragraph style "
                + std::to_string(para) + "\n" + Dump();
            EXPECT_TRUE(AsAFreshLoadGivesIt()) << at;
            Undo();
            EXPECT_TRUE(AsAFreshLoadGivesIt()) << at << ", undone";
        }
}

// A letter typed and a field inserted where they continue a list marker's paragraph of a
// right-aligned style, in an empty list paragraph and before a table that follows a list marker
// alone, while the current paragraph and text styles are others (a program left them so, as a
// cell editor closed leaves those of its cell): they go on in the marker's paragraph style, laid
// out as a fresh load lays the saved paragraph out.
TEST_F(RandomEditingTest, WhatIsTypedAfterAListMarkerTakesItsParagraphsStyle)
{
    const int right = 4;
    ASSERT_EQ(Sheet.ParaStyles()[right].Alignment, dvaRight);
    const auto field = [&] {
        Edit->InsertItem(QString(), std::make_unique<TDVSeqItemInfo>(&Data(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
    };
    struct TMarkerParagraphCase
    {
        const char* Name;
        bool BeforeTable;
        std::function<void()> Edit;
    };
    const TMarkerParagraphCase cases[] = {
        {"a letter in an empty list paragraph", false, [&] { Type(QStringLiteral("x")); }},
        {"a field in an empty list paragraph", false, field},
        {"a letter before a table after a list marker", true, [&] { Type(QStringLiteral("x")); }},
        {"a field before a table after a list marker", true, field},
    };
    for (const TMarkerParagraphCase& c : cases) {
        Edit->Clear();
        Data().AddNL(QStringLiteral("first"), 0, 0);
        Data().SetListMarkerInfo(-1, List, 0, 1, right, false);
        if (c.BeforeTable) {
            auto table = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
            table->ParaNo = 0;
            table->WriteBestWidth(100);
            Data().AddItem(QString(), std::move(table));
        } else {
            Data().AddNL(QString(), 0, -1);
        }
        Format();
        PlaceCaret(2, Data().GetOffsBeforeItem(2));
        Data().SetCurParaStyleNo(0);
        Data().SetCurTextStyleNo(Sheet.TextStyles().Count() - 1);
        c.Edit();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name << "\n" << Dump();
        Undo();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name << ", undone";
    }
}

// A document XML fragment that ends with a list marker (a selection saved up to just after one),
// inserted where the document ends, where a paragraph starts and inside a word: the marker's
// paragraph is complete, the editor saves what a fresh load of it saves again and shows what that
// load shows, and the insertion undoes.
TEST_F(RandomEditingTest, AFragmentEndingWithAListMarkerLeavesNoMarkerAlone)
{
    const QByteArray fragment = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document><utext> tail</utext>"
                                "<marker styleno=\"0\" /></document></dvxml>";
    struct TTrailingMarkerCase
    {
        const char* Name;
        int ItemNo;
        bool AtEnd;
        int Offset;
    };
    // The items: 0 "first", 1 the marker, 2 "second".
    const TTrailingMarkerCase cases[] = {
        {"at the document's end", 2, true, 0},
        {"at the start of a paragraph", 0, false, 0},
        {"at the start of a list paragraph's text", 2, false, 0},
        {"inside a word", 0, false, 2},
    };
    for (const TTrailingMarkerCase& c : cases) {
        Edit->Clear();
        Data().AddNL(QStringLiteral("first"), 0, 0);
        Data().SetListMarkerInfo(-1, List, 0, 1, 0, false);
        Data().AddNL(QStringLiteral("second"), 0, -1);
        Format();
        Edit->ClearUndo();
        PlaceCaret(c.ItemNo, c.AtEnd ? Data().GetOffsAfterItem(c.ItemNo) : Data().GetOffsBeforeItem(c.ItemNo) + c.Offset);
        QBuffer buffer;
        buffer.setData(fragment);
        buffer.open(QIODevice::ReadOnly);
        Xml.InsertFromStream(buffer);
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name << "\n" << Dump();
        Undo();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name << ", undone";
        EXPECT_EQ(Data().ItemCount(), 3) << c.Name << ", undone";
    }
}

// Insertions that lay the editor out whole and add a roman list paragraph before a table whose
// cell's marker of that list they renumber from "XVII)" to "XVIII)", the table wider than the
// window (a document XML fragment whose document element brings the layout of the document saved,
// and typed text with a word wider than the window): the table measures its cell again and takes
// the width a fresh load gives it, and so does the document.
TEST_F(RandomEditingTest, ATableMeasuresAgainTheMarkersAnInsertionRenumbers)
{
    struct TRenumberingInsertionCase
    {
        const char* Name;
        std::function<void()> Insert;
    };
    const TRenumberingInsertionCase cases[] = {
        {"document XML",
            [&] {
                QBuffer saved;
                saved.open(QIODevice::WriteOnly);
                Xml.SaveToStream(saved);
                const QByteArray head = saved.data().left(saved.data().indexOf('>', saved.data().indexOf("<document")) + 1);
                QBuffer buffer;
                buffer.setData(head + "<marker styleno=\"" + QByteArray::number(RomanList)
                    + "\" /><utext br=\"0\">new</utext></document></dvxml>");
                buffer.open(QIODevice::ReadOnly);
                Xml.InsertFromStream(buffer);
            }},
        {"text of two lines, the second wider than the window, typed into a list paragraph",
            [&] { Edit->InsertText(QStringLiteral("new\r\n") + QString(45, QLatin1Char('w'))); }},
    };
    for (const TRenumberingInsertionCase& c : cases) {
        Edit->Clear();
        for (int i = 0; i < 16; ++i) {
            Data().SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
            Data().AddNL(QStringLiteral("item"), 0, -1);
        }
        auto table = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
        TDVTableCellData& cell = *table->Cells(0, 0);
        cell.Clear();
        cell.SetListMarkerInfo(-1, RomanList, 0, 1, 0, false);
        cell.AddNL(QString(36, QLatin1Char('w')), 0, -1);
        Data().AddItem(QString(), std::move(table));
        Data().AddNL(QStringLiteral("after"), 0, 0);
        Format();
        Edit->ClearUndo();
        ASSERT_TRUE(AsAFreshLoadGivesIt()) << c.Name << ", as built";
        PlaceCaret(1, Data().GetOffsAfterItem(1));
        const auto tableWidth = [&] { return static_cast<TDVTableItemInfo*>(Data().GetItem(Data().ItemCount() - 2))->ReadWidth(); };
        const int widthBefore = tableWidth();
        c.Insert();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name << "\n" << Numbers(Data());
        EXPECT_GT(tableWidth(), widthBefore) << c.Name;
        Undo();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name << ", undone";
    }
}

// A list paragraph of a right-to-left style put before a field in the middle of a left-aligned
// paragraph, pasted as DVF or RTF or inserted as document XML: the rest of the paragraph goes on
// in the inserted paragraph's style, and an undo gives it its own back, in the editor as in the
// saved document.
TEST_F(RandomEditingTest, AnUndoneInsertionGivesTheRestOfTheParagraphItsStyleBack)
{
    const int rtl = 5;
    ASSERT_EQ(Sheet.ParaStyles()[rtl].BiDiMode, dvbdRightToLeft);
    const std::pair<const char*, std::function<void()>> insertions[] = {
        {"pasted as DVF", [&] { Edit->Paste(); }},
        {"pasted as RTF",
            [&] {
                auto mime = std::make_unique<QMimeData>();
                const QString rtf = DVClipboardMimeType(dvcfRTF);
                mime->setData(rtf, QGuiApplication::clipboard()->mimeData()->data(rtf));
                QGuiApplication::clipboard()->setMimeData(mime.release());
                Edit->Paste();
            }},
        {"inserted as document XML", [&] {
            QBuffer buffer;
            buffer.setData(XmlFragments.back());
            buffer.open(QIODevice::ReadOnly);
            Xml.InsertFromStream(buffer);
        }},
    };
    for (const auto& [name, insert] : insertions) {
        Edit->Clear();
        Data().AddNL(QStringLiteral("left"), 0, 0);
        AddFieldTo(Data());
        Data().AddNL(QStringLiteral(" tail"), 0, -1);
        Data().SetListMarkerInfo(-1, List, 0, 1, rtl, false);
        Data().AddNL(QStringLiteral("rtl"), 0, -1);
        Format();
        Edit->ClearUndo();
        Data().SetSelectionBounds(3, Data().GetOffsBeforeItem(3), 4, Data().GetOffsAfterItem(4));
        Edit->Copy();
        QBuffer xml;
        xml.open(QIODevice::WriteOnly);
        Xml.SaveSelectionToStream(xml);
        XmlFragments = {xml.data()};
        PlaceCaret(1, Data().GetOffsBeforeItem(1));
        insert();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << name << "\n" << Dump();
        Undo();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << name << ", undone\n" << Dump();
    }
}

// Backspace in an empty line after a table, the line's paragraph going on with a field and text:
// the empty line goes and the field starts the paragraph after the table (nothing continues a
// table's line), in the editor as in the saved document; undone, the line is back.
TEST_F(RandomEditingTest, BackspaceInAnEmptyLineAfterATableLetsTheRestStartTheParagraph)
{
    Data().AddNL(QStringLiteral("before"), 0, 0);
    auto item = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
    item->Cells(0, 0)->Clear();
    item->Cells(0, 0)->AddNL(QStringLiteral("cell"), 0, 0);
    Data().AddItem(QString(), std::move(item));
    Data().AddNL(QString(), 0, 0);
    AddFieldTo(Data());
    Data().AddNL(QStringLiteral(" after"), 0, -1);
    Format();
    Edit->ClearUndo();
    const QByteArray before = DVF();
    PlaceCaret(2, Data().GetOffsBeforeItem(2));
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(AsAFreshLoadGivesIt()) << Dump();
    EXPECT_TRUE(Data().GetItem(2)->ParaStart(false)) << Dump();
    Undo();
    EXPECT_EQ(DVF(), before);
    EXPECT_TRUE(AsAFreshLoadGivesIt()) << Dump();
}

// The last letter of a list paragraph deleted where the current paragraph style is another one (a
// program's choice): the empty text left after the marker keeps the paragraph's style, as a fresh
// load shows it; and so with the caret put there by an undo.
TEST_F(RandomEditingTest, AListParagraphEmptiedByAKeyKeepsItsStyle)
{
    int right = 0;
    while (Sheet.ParaStyles()[right].Alignment != dvaRight)
        ++right;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"another current style chosen by a program", [&] { Edit->SetCurParaStyleNo(0); }},
        {"the caret put there by an undo",
            [&] {
                Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                PlaceCaret(0, Data().GetOffsBeforeItem(0));
                Undo();
            }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        Edit->Clear();
        Data().AddNL(QStringLiteral("abc"), 0, 0);
        Data().SetListMarkerInfo(-1, List, 0, 1, right, false);
        Data().AddNL(QStringLiteral("w"), 0, -1);
        Data().AddNL(QStringLiteral("after"), 0, 0);
        Format();
        Edit->ClearUndo();
        PlaceCaret(2, Data().GetOffsAfterItem(2));
        prepare();
        ASSERT_EQ(Data().GetItemTextW(2), QStringLiteral("w"));
        Key(Qt::Key_Backspace);
        EXPECT_EQ(Data().GetItemTextW(2), QString());
        EXPECT_EQ(Data().GetItem(2)->ParaNo, right) << Dump();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << Dump();
    }
}
