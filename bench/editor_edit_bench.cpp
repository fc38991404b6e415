// Edits of the sample document in our editor and in a QTextEdit, both 800 x 600 on the offscreen
// screen in one process: a picture in the middle of a word, a deletion across two paragraphs, bold
// on three words and a list on three paragraphs, each done, undone and redone 1,000 times at 50
// places, timed to the end of a synchronous repaint (the peer uses the QTextCursor equivalents and
// QTextDocument's undo stack); so are key events (a Cyrillic character, Enter, Backspace and Delete in
// the middle of a word, PgDown), sent to both widgets as the window system sends them, the Undo and
// Redo of 10,000 characters typed at one place. Then the deletion of 830 paragraphs (1 MB of text), and
// the same paragraphs pasted as a fragment, each with its Undo and Redo, both sides in turn five times
// (the best of each counts), with the heap the paste keeps on each side; and the memory kept per undo
// group, also with an undo limit of 100 over 10,000 groups. First of all, one undo step of a typed
// letter in 1,000, 4,000 and 16,000 numbered paragraphs with fields, and in as many plain ones.
//
// The memory kept per group is measured the same way on both sides: bold on three words at 100 places
// of a freshly built document, whose heap growth includes the undo history, minus the heap growth of
// the same edits on another fresh document that records no undo (ours: undo limit 0; Qt: undo and redo
// switched off). Fresh documents start with empty stacks, so the growth of each side's list of groups
// (its capacity) is counted; the heap after clearing the stacks would not show it for Qt, whose
// clearing keeps the capacity of its list of commands. Both are measured after a first run that is not
// counted, so that neither is charged with what a process fills once.
#include "sample_document.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QtEndian>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
// 20 rounds at 50 places; a first argument sets fewer rounds (a quick look), a second runs only the
// edits whose names contain it ("-" runs none), a third only the later parts whose names contain it
// ("undo step", "keypaint", "cellundo", "deletion", "typing", "numbered", "apart", "cell", "cellpaint",
// "paste", "limit", "memory"; "undo step", "keypaint" or "cellundo" alone ends the program after it),
// a fourth only that N in the undo step, the keys to paint and the undo step in a cell.
constexpr int Places = 50;
int Rounds = 20;
constexpr int BigDeletion = 830;
constexpr int BigDeletionRounds = 5;

double Milliseconds(const std::function<void()>& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Percentile(std::vector<double> Times, double P)
{
    std::sort(Times.begin(), Times.end());
    return Times[std::min(Times.size() - 1, size_t(P * double(Times.size())))];
}

// One side of an edit: the caret or selection put in place (untimed, and painted as the event loop
// paints it before the user's next key), then the edit.
struct TEditSide
{
    std::function<void(int Paragraph)> Place;
    std::function<void(int Paragraph)> Edit;
    void operator()(int Paragraph) const
    {
        Place(Paragraph);
        Edit(Paragraph);
    }
};

// One kind of edit on both sides.
struct TEditKind
{
    const char* Name;
    TEditSide Ours;
    TEditSide Peer;
};

// The times of one side: the edit, its Undo and its Redo, each followed by a repaint.
struct TTimes
{
    std::vector<double> Edit, Undo, Redo;
};

// The first position inside a word of a text (between two letters), 1-based as the editor counts.
int MidWord(const QString& Text)
{
    for (int i = 3; i < Text.size(); ++i)
        if (Text[i - 1].isLetter() && Text[i].isLetter())
            return i + 1;
    return 1;
}

// The end of the third word of a text, 1-based.
int AfterThreeWords(const QString& Text)
{
    int words = 0;
    for (int i = 1; i < Text.size(); ++i)
        if (Text[i - 1].isLetter() && !Text[i].isLetter() && ++words == 3)
            return i + 1;
    return Text.size() + 1;
}

// The sample styles with a decimal list, and the editor on them at the screen's size.
void SetUpEditor(TDocViewEdit& Edit, TDVStyle& Sheet)
{
    SetUpSampleStyles(Sheet);
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.LeftIndent = 30;
    Edit.SetStyle(&Sheet);
    Edit.setFrameStyle(QFrame::NoFrame);
    Edit.resize(ScreenWidth, ScreenHeight);
}

class TBench
{
public:
    // Without RecordUndo neither side records undo.
    explicit TBench(bool RecordUndo = true) : Paragraphs(SampleParagraphs())
    {
        SetUpEditor(Edit, Sheet);
        BuildSampleDocument(*Edit.EditDVData(), Paragraphs);
        if (!RecordUndo)
            Edit.SetUndoLimit(0);
        Edit.show();
        Edit.Format();
        Data().FCurStyleConversion = [](TCustomDocViewEdit*, int, int, int UserData, bool, int& NewStyleNo, bool) {
            NewStyleNo = UserData;
        };

        Peer.setFrameStyle(QFrame::NoFrame);
        Peer.document()->setDefaultFont(SampleQtFont(Sheet));
        Peer.document()->setDocumentMargin(5);
        // Built with undo off, so that the undo stack starts empty and without capacity.
        Peer.document()->setUndoRedoEnabled(false);
        BuildSampleQTextDocument(*Peer.document(), Paragraphs);
        Peer.document()->setUndoRedoEnabled(RecordUndo);
        Peer.resize(ScreenWidth, ScreenHeight);
        Peer.show();
        Picture = QImage(24, 16, QImage::Format_RGB32);
        Picture.fill(Qt::darkGreen);
        Peer.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), Picture);
        QApplication::processEvents();
    }

    TDVEditDVData& Data() { return *Edit.EditDVData(); }
    // The first item of a paragraph of the sample (five runs each), and its text.
    static int FirstItem(int Paragraph) { return Paragraph * 5; }
    QString RunText(int Paragraph, int RunNo) const { return Paragraphs[size_t(Paragraph)].Runs[RunNo]; }
    int QtPosition(int Paragraph, int RunNo, int Offs) const
    {
        int pos = Peer.document()->findBlockByNumber(Paragraph).position();
        for (int r = 0; r < RunNo; ++r)
            pos += RunText(Paragraph, r).size();
        return pos + Offs - 1;
    }
    void RepaintOurs() { Edit.viewport()->repaint(); }
    void RepaintQt() { Peer.viewport()->repaint(); }

    std::vector<TEditKind> Kinds()
    {
        return {
            {"picture mid-word",
                {[this](int p) { DVPlaceCaretAtItem(Data(), FirstItem(p), MidWord(RunText(p, 0))); },
                    [this](int) {
                    // One undo group, as the editor's insertion commands open.
                    Data().BeginUndoSequence(dvutInsert, true);
                    auto item = std::make_unique<TDVGraphicItemInfo>(
                        &Data(), std::make_unique<TDVBitmapGraphic>(Picture), dvvaBaseline);
                    TDVRawByteString name("picture");
                    QString error;
                    Data().InsertSomething(std::move(item), name, true, false, false, error);
                }},
                {[this](int p) { PlacePeer(QtPosition(p, 0, MidWord(RunText(p, 0)))); },
                    [this](int) { Peer.textCursor().insertImage(QStringLiteral("picture")); }}},
            {"deletion across two paragraphs",
                {[this](int p) {
                    const int last = FirstItem(p) + 4;
                    SelectOurs(last, MidWord(RunText(p, 4)), FirstItem(p + 1), MidWord(RunText(p + 1, 0)));
                },
                    [this](int) { Data().DeleteSelection(); }},
                {[this](int p) {
                    PlacePeer(QtPosition(p, 4, MidWord(RunText(p, 4))), QtPosition(p + 1, 0, MidWord(RunText(p + 1, 0))));
                },
                    [this](int) { Peer.textCursor().removeSelectedText(); }}},
            {"bold on three words",
                {[this](int p) { SelectOurs(FirstItem(p), 1, FirstItem(p), AfterThreeWords(RunText(p, 0))); },
                    [this](int) { Data().ApplyStyleConversion_(1, dvscTextStyle, false); }},
                {[this](int p) { PlacePeer(QtPosition(p, 0, 1), QtPosition(p, 0, AfterThreeWords(RunText(p, 0)))); },
                    [this](int) {
                        QTextCharFormat bold;
                        bold.setFontWeight(QFont::Bold);
                        Peer.textCursor().mergeCharFormat(bold);
                    }}},
            {"list on three paragraphs",
                {[this](int p) { SelectOurs(FirstItem(p), 1, FirstItem(p + 2) + 4, RunText(p + 2, 4).size() + 1); },
                    [this](int) { Data().ApplyListStyle(0, 0, 1, false, false, TDVEditDVData::dvplopChange); }},
                {[this](int p) { PlacePeer(QtPosition(p, 0, 1)); },
                    [this](int p) {
                    QTextCursor c(Peer.document()->findBlockByNumber(p));
                    c.beginEditBlock();
                    QTextList* list = c.createList(QTextListFormat::ListDecimal);
                    list->add(Peer.document()->findBlockByNumber(p + 1));
                    list->add(Peer.document()->findBlockByNumber(p + 2));
                    c.endEditBlock();
                }}},
            KeyKind("Cyrillic key mid-word", Qt::Key_unknown, QStringLiteral("ж")),
            KeyKind("Enter mid-word", Qt::Key_Return, QString()),
            KeyKind("Backspace mid-word", Qt::Key_Backspace, QString()),
            KeyKind("Delete mid-word", Qt::Key_Delete, QString()),
            {"PgDown",
                {[this](int p) { DVPlaceCaretAtItem(Data(), FirstItem(p), 1); },
                    [this](int) { SendKey(Edit, Qt::Key_PageDown, QString()); }},
                {[this](int p) { PlacePeer(QtPosition(p, 0, 1)); },
                    [this](int) { SendKey(Peer, Qt::Key_PageDown, QString()); }}},
        };
    }

    // A key event at a place in the middle of a word, sent to each side as the window system sends it.
    static void SendKey(QWidget& Target, int Key, const QString& Text)
    {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(&Target, &press);
    }
    TEditKind KeyKind(const char* Name, int Key, const QString& Text)
    {
        return {Name,
            {[this](int p) { DVPlaceCaretAtItem(Data(), FirstItem(p), MidWord(RunText(p, 0))); },
                [this, Key, Text](int) { SendKey(Edit, Key, Text); }},
            {[this](int p) { PlacePeer(QtPosition(p, 0, MidWord(RunText(p, 0)))); },
                [this, Key, Text](int) { SendKey(Peer, Key, Text); }}};
    }
    // Our selection from item position 1 to item position 2.
    void SelectOurs(int ItemNo1, int Offs1, int ItemNo2, int Offs2)
    {
        Data().SetSelectionBounds(ItemNo1, Offs1, ItemNo2, Offs2);
        Data().Invalidate();
    }
    // The peer's cursor at a position, or selecting from Anchor to Position.
    void PlacePeer(int Anchor, int Position = -1)
    {
        QTextCursor c(Peer.document());
        c.setPosition(Anchor);
        if (Position >= 0)
            c.setPosition(Position, QTextCursor::KeepAnchor);
        Peer.setTextCursor(c);
    }

    // Each edit at each place, Rounds times: the place (untimed, with what it shows painted as the
    // event loop paints it before the user's next key), then edit, Undo, Redo (timed), Undo again
    // (not timed).
    void Measure(const TEditSide& Side, const std::function<void()>& Undo, const std::function<void()>& Redo,
        const std::function<void()>& Repaint, TTimes& Times)
    {
        for (int round = 0; round < Rounds; ++round)
            for (int place = 0; place < Places; ++place) {
                const int p = 100 + place * (SampleParagraphCount - 200) / Places;
                Side.Place(p);
                QApplication::processEvents();
                Times.Edit.push_back(Milliseconds([&] {
                    Side.Edit(p);
                    Repaint();
                }));
                Times.Undo.push_back(Milliseconds([&] {
                    Undo();
                    Repaint();
                }));
                Times.Redo.push_back(Milliseconds([&] {
                    Redo();
                    Repaint();
                }));
                Undo();
            }
    }

    std::vector<TSampleParagraph> Paragraphs;
    TDVStyle Sheet;
    TDocViewEdit Edit;
    QTextEdit Peer;
    QImage Picture;
};

void PrintRow(const char* What, const std::vector<double>& Ours, const std::vector<double>& Qt)
{
    const double ours99 = Percentile(Ours, 0.99), qt99 = Percentile(Qt, 0.99);
    std::printf("  %-6s ours p50 %7.3f p99 %7.3f ms | Qt p50 %7.3f p99 %7.3f ms | p99 %.2f x Qt%s\n", What,
        Percentile(Ours, 0.5), ours99, Percentile(Qt, 0.5), qt99, qt99 / ours99,
        ours99 < 2.0 && ours99 <= qt99 ? "" : "  (goal missed)");
}

// Heap growth per edit of bold on three words at 100 places of a fresh bench, on each side.
struct THeapPerEdit
{
    double Ours = 0;
    double Qt = 0;
};

THeapPerEdit BoldHeapPerEdit(bool RecordUndo, double* OursCleared)
{
    constexpr int Edits = 100;
    TBench bench(RecordUndo);
    const TEditKind bold = bench.Kinds()[2];
    // The repaint requests the edits post are handled before each reading of the heap.
    const auto perEdit = [&](const std::function<void(int)>& Edit_) {
        QApplication::processEvents();
        const long long before = SampleHeapInUse();
        // From the last place to the first: a split adds an item, which would move the places after it.
        for (int i = Edits - 1; i >= 0; --i)
            Edit_(100 + i * 150);
        QApplication::processEvents();
        return double(SampleHeapInUse() - before) / Edits;
    };
    THeapPerEdit heap;
    heap.Ours = perEdit(bold.Ours);
    heap.Qt = perEdit(bold.Peer);
    if (OursCleared) {
        const long long withGroups = SampleHeapInUse();
        bench.Edit.ClearUndo();
        *OursCleared = double(withGroups - SampleHeapInUse()) / Edits;
    }
    return heap;
}

// How one paragraph of a numbered document is set apart: centred, or right to left.
enum class TSetApart { None, Centred, RightToLeft };

// A document of Count numbered paragraphs ("Item", a sequence field, "of a long list"), in our editor
// and, as a numbered QTextList of the same texts (the field's number as text), in a QTextEdit; with
// Apart, paragraph ApartNo centred or right to left on both sides, and with Wide a word almost as
// wide as the window ending paragraph WideNo. Without Numbered the same texts are plain paragraphs
// (the number as text) on both sides.
class TNumberedDocument
{
public:
    explicit TNumberedDocument(
        int Count, TSetApart Apart = TSetApart::None, int ApartNo = -1, int WideNo = -1, bool Numbered = true)
    {
        SetUpEditor(Edit, Sheet);
        const int apartStyle = Sheet.ParaStyles().Count();
        TParaInfo& apart = Sheet.ParaStyles().Add();
        if (Apart == TSetApart::Centred)
            apart.Alignment = dvaCenter;
        else
            apart.BiDiMode = dvbdRightToLeft;
        const QString wide = QStringLiteral(" ") + QString(WideLetters, QLatin1Char('w'));
        for (int i = 0; i < Count; ++i) {
            if (!Numbered) {
                Edit.AddNL(QStringLiteral("Item %1 of a long list").arg(i + 1), 0, 0);
                continue;
            }
            Edit.SetListMarkerInfo(-1, 0, 0, 1, Apart != TSetApart::None && i == ApartNo ? apartStyle : 0, false);
            Edit.AddNL(QStringLiteral("Item "), 0, -1);
            Edit.AddItem(QString(), std::make_unique<TDVSeqItemInfo>(Edit.EditDVData(), QStringLiteral("n"), dvseqDecimal, -1, 1, false));
            Edit.AddNL(QStringLiteral(" of a long list") + (i == WideNo ? wide : QString()), 0, -1);
        }
        Edit.show();
        Edit.Format();

        Peer.setFrameStyle(QFrame::NoFrame);
        Peer.document()->setDefaultFont(SampleQtFont(Sheet));
        Peer.document()->setDocumentMargin(5);
        Peer.document()->setUndoRedoEnabled(false);
        QTextCursor c(Peer.document());
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDecimal);
        for (int i = 0; i < Count; ++i) {
            if (i > 0)
                c.insertBlock();
            else if (Numbered)
                c.createList(format);
            c.insertText(QStringLiteral("Item %1 of a long list").arg(i + 1) + (i == WideNo ? wide : QString()));
            if (i == ApartNo && Apart != TSetApart::None) {
                QTextBlockFormat block = c.blockFormat();
                if (Apart == TSetApart::Centred)
                    block.setAlignment(Qt::AlignHCenter);
                else
                    block.setLayoutDirection(Qt::RightToLeft);
                c.setBlockFormat(block);
            }
        }
        Peer.document()->setUndoRedoEnabled(true);
        Peer.resize(ScreenWidth, ScreenHeight);
        Peer.show();
        QApplication::processEvents();
    }

    // Letters of the wide word: about as wide as the window in the sample font, so that the keys
    // typed onto it take it past the window's width.
    static constexpr int WideLetters = 80;
    TDVStyle Sheet;
    TDocViewEdit Edit;
    QTextEdit Peer;
};

// Per keystroke on each side: Keys characters typed at the end of the first paragraph, each to the
// end of a repaint; then ours undone and redone a character per step, Qt's merged undo and redo
// once for all of them.
struct TNumberedTypingTimes
{
    double OursKey = 0, QtKey = 0, OursUndo = 0, OursRedo = 0, QtUndo = 0, QtRedo = 0;
};

// Milliseconds per step of Steps steps, each followed by Repaint.
double PerStep(int Steps, const std::function<void()>& Step, const std::function<void()>& Repaint)
{
    return Milliseconds([&] {
        for (int i = 0; i < Steps; ++i) {
            Step();
            Repaint();
        }
    }) / Steps;
}

TNumberedTypingTimes TimeNumberedTyping(int Count, int Keys)
{
    TNumberedDocument doc(Count);
    TNumberedTypingTimes times;
    TDVEditDVData& data = *doc.Edit.EditDVData();
    DVPlaceCaretAtItem(data, 3, data.GetOffsAfterItem(3));
    QApplication::processEvents();
    const auto repaintOurs = [&] { doc.Edit.viewport()->repaint(); };
    const auto repaintQt = [&] { doc.Peer.viewport()->repaint(); };
    times.OursKey = PerStep(Keys, [&] { TBench::SendKey(doc.Edit, Qt::Key_A, QStringLiteral("a")); }, repaintOurs);
    times.OursUndo = PerStep(Keys, [&] { doc.Edit.Undo(); }, repaintOurs);
    times.OursRedo = PerStep(Keys, [&] { doc.Edit.Redo(); }, repaintOurs);
    QTextCursor c(doc.Peer.document()->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    doc.Peer.setTextCursor(c);
    QApplication::processEvents();
    times.QtKey = PerStep(Keys, [&] { TBench::SendKey(doc.Peer, Qt::Key_A, QStringLiteral("a")); }, repaintQt);
    times.QtUndo = PerStep(1, [&] { doc.Peer.document()->undo(); }, repaintQt);
    times.QtRedo = PerStep(1, [&] { doc.Peer.document()->redo(); }, repaintQt);
    return times;
}

// Per keystroke on each side, in Count numbered paragraphs with one centred or right-to-left
// paragraph (a third of the way down): Keys letters typed onto the wide word ending paragraph
// WideNo, which grows past the window's width; then ours undone a character per step, Qt's merged
// undo once for all of them.
TNumberedTypingTimes TimeWideWordTyping(int Count, TSetApart Apart, int WideNo, int Keys)
{
    TNumberedDocument doc(Count, Apart, Count / 3, WideNo);
    TNumberedTypingTimes times;
    TDVEditDVData& data = *doc.Edit.EditDVData();
    const int itemNo = 4 * WideNo + 3;
    DVPlaceCaretAtItem(data, itemNo, data.GetOffsAfterItem(itemNo));
    QApplication::processEvents();
    const auto repaintOurs = [&] { doc.Edit.viewport()->repaint(); };
    const auto repaintQt = [&] { doc.Peer.viewport()->repaint(); };
    times.OursKey = PerStep(Keys, [&] { TBench::SendKey(doc.Edit, Qt::Key_W, QStringLiteral("w")); }, repaintOurs);
    times.OursUndo = PerStep(Keys, [&] { doc.Edit.Undo(); }, repaintOurs);
    times.OursRedo = PerStep(Keys, [&] { doc.Edit.Redo(); }, repaintOurs);
    QTextCursor c(doc.Peer.document()->findBlockByNumber(WideNo));
    c.movePosition(QTextCursor::EndOfBlock);
    doc.Peer.setTextCursor(c);
    QApplication::processEvents();
    times.QtKey = PerStep(Keys, [&] { TBench::SendKey(doc.Peer, Qt::Key_W, QStringLiteral("w")); }, repaintQt);
    times.QtUndo = PerStep(1, [&] { doc.Peer.document()->undo(); }, repaintQt);
    times.QtRedo = PerStep(1, [&] { doc.Peer.document()->redo(); }, repaintQt);
    return times;
}

// The 2 x 2 table of the cell benchmarks inserted after paragraph TableNo of each side, the first
// cell's word FirstLetters letters (a quarter of the wide word unless given), the others "cell R C":
// ours with the cell editor of its first cell open (nullptr when it did not open), the caret after
// the word, Qt's with its caret there. Each side's undo history starts after the table.
TDVTableInplaceEdit* InsertCellTables(TNumberedDocument& Doc, int TableNo, int FirstLetters = TNumberedDocument::WideLetters / 4)
{
    TDVEditDVData& data = *Doc.Edit.EditDVData();
    const QString start(FirstLetters, QLatin1Char('w'));
    const auto text = [&](int Row, int Col) { return Row == 0 && Col == 0 ? start : QStringLiteral("cell %1 %2").arg(Row).arg(Col); };
    // The table goes after the paragraph's last item (each paragraph is a marker and three items).
    const int itemNo = 4 * TableNo + 3;
    auto table = std::make_unique<TDVTableItemInfo>(2, 2, &data);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            table->Cells(r, c)->Clear();
            table->Cells(r, c)->AddNL(text(r, c), 0, 0);
        }
    TDVTableItemInfo& cellTable = *table;
    DVPlaceCaretAtItem(data, itemNo, data.GetOffsAfterItem(itemNo));
    Doc.Edit.InsertItem(QString(), std::move(table));
    Doc.Edit.ClearUndo();
    cellTable.EditCell(0, 0);
    QApplication::processEvents();
    TDVTableInplaceEdit* editor = cellTable.InplaceEditor();
    if (editor) {
        TDVEditDVData& cell = *editor->EditDVData();
        DVPlaceCaretAtItem(cell, 0, cell.GetOffsAfterItem(0));
    }

    // Neither side breaks the word, so that on both its column grows past the window's width and
    // the window follows the caret sideways (QTextEdit breaks a word wider than its room by default).
    Doc.Peer.setWordWrapMode(QTextOption::WordWrap);
    QTextCursor c(Doc.Peer.document()->findBlockByNumber(TableNo));
    c.movePosition(QTextCursor::EndOfBlock);
    Doc.Peer.document()->setUndoRedoEnabled(false);
    QTextTable* peerTable = c.insertTable(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col)
            peerTable->cellAt(r, col).firstCursorPosition().insertText(text(r, col));
    Doc.Peer.document()->setUndoRedoEnabled(true);
    Doc.Peer.setTextCursor(peerTable->cellAt(0, 0).lastCursorPosition());
    QApplication::processEvents();
    return editor;
}

// Per keystroke on each side, in Count numbered paragraphs with a 2 x 2 table after paragraph
// TableNo: Keys letters typed onto a word in the table's first cell, which grows until its column
// takes the table past the window's width; then ours undone a character per step, Qt's merged undo
// once for all of them. Ours types into the cell editor, Qt's into the QTextTable's cell.
TNumberedTypingTimes TimeCellTyping(int Count, int TableNo, int Keys)
{
    TNumberedDocument doc(Count);
    TNumberedTypingTimes times;
    TDVTableInplaceEdit* editor = InsertCellTables(doc, TableNo);
    if (!editor)
        return times;
    const auto repaintOurs = [&] { doc.Edit.viewport()->repaint(); };
    const auto repaintQt = [&] { doc.Peer.viewport()->repaint(); };
    times.OursKey = PerStep(Keys, [&] { TBench::SendKey(*editor, Qt::Key_W, QStringLiteral("w")); }, repaintOurs);
    times.OursUndo = PerStep(Keys, [&] { editor->Undo(); }, repaintOurs);
    times.OursRedo = PerStep(Keys, [&] { editor->Redo(); }, repaintOurs);
    times.QtKey = PerStep(Keys, [&] { TBench::SendKey(doc.Peer, Qt::Key_W, QStringLiteral("w")); }, repaintQt);
    times.QtUndo = PerStep(1, [&] { doc.Peer.document()->undo(); }, repaintQt);
    times.QtRedo = PerStep(1, [&] { doc.Peer.document()->redo(); }, repaintQt);
    return times;
}

// Our undo step to the end of the window's paint, a function of its own so that its instructions are
// counted alone: valgrind --tool=callgrind --toggle-collect='*OursUndoStep*' bench/bench_editor_edit
// 1 - "undo step" 1000 (and 16000), the count divided by the 30 steps.
[[gnu::noinline]] void OursUndoStep(TDocViewEdit& Edit)
{
    Edit.Undo();
    Edit.viewport()->repaint();
}

// Our undo step in a cell editor, a function of its own as OursUndoStep (the step counted to the
// end of the window's next paint): valgrind --tool=callgrind --toggle-collect='*OursCellUndoStep*'
// bench/bench_editor_edit 1 - cellundo 1000 (and 16000).
[[gnu::noinline]] void OursCellUndoStep(TDVTableInplaceEdit& Editor)
{
    Editor.Undo();
    QApplication::processEvents();
}

// Our undo step from the host of a letter typed in a closed cell editor, counted alone as the one
// above (toggle-collect='*OursHostUndoStep*').
[[gnu::noinline]] void OursHostUndoStep(TDocViewEdit& Edit)
{
    Edit.Undo();
    QApplication::processEvents();
}

// The median undo step of a letter typed at the end of paragraph Paragraph of Doc, whose paragraphs
// hold ItemsPerParagraph items on our side: Steps times a letter typed (untimed, and painted as the
// event loop paints it before the next key), then undone to the end of the window's paint. Ours, then
// Qt's.
std::pair<double, double> TimeUndoSteps(TNumberedDocument& Doc, int Paragraph, int ItemsPerParagraph, int Steps)
{
    TDVEditDVData& data = *Doc.Edit.EditDVData();
    const int itemNo = ItemsPerParagraph * (Paragraph + 1) - 1;
    QTextCursor c(Doc.Peer.document()->findBlockByNumber(Paragraph));
    c.movePosition(QTextCursor::EndOfBlock);
    const auto side = [&](QWidget& Target, const std::function<void()>& Place, const std::function<void()>& Step) {
        std::vector<double> times;
        for (int i = 0; i < Steps; ++i) {
            Place();
            QApplication::processEvents();
            TBench::SendKey(Target, Qt::Key_A, QStringLiteral("a"));
            QApplication::processEvents();
            times.push_back(Milliseconds(Step));
        }
        return Percentile(times, 0.5);
    };
    const double ours = side(
        Doc.Edit, [&] { DVPlaceCaretAtItem(data, itemNo, data.GetOffsAfterItem(itemNo)); }, [&] { OursUndoStep(Doc.Edit); });
    const double qt = side(Doc.Peer, [&] { Doc.Peer.setTextCursor(c); }, [&] {
        Doc.Peer.document()->undo();
        Doc.Peer.viewport()->repaint();
    });
    return {ours, qt};
}

// One undo step of a letter typed at the end of the first, the middle and the last paragraph of N
// numbered paragraphs with fields, and of as many plain ones, for N 1,000, 4,000 and 16,000 (only
// OnlyCount unless 0): 10 steps a round at each place, the median counts, ours beside Qt's, and how
// each side's time grows from 1,000 to 16,000 paragraphs.
void PrintUndoSteps(int OnlyCount)
{
    const int steps = 10 * Rounds;
    std::printf("Undo of a typed letter, to the end of the next paint, median of %d steps at each of the first, "
                "middle and last paragraph (ms):\n", steps);
    for (const bool numbered : {true, false}) {
        std::printf("  %s\n", numbered ? "numbered paragraphs (ours: a list marker and a sequence field in each)"
                                       : "plain paragraphs (no markers or fields)");
        double oursAt1000 = 0, qtAt1000 = 0;
        for (const int count : {1000, 4000, 16000}) {
            if (OnlyCount > 0 && count != OnlyCount)
                continue;
            TNumberedDocument doc(count, TSetApart::None, -1, -1, numbered);
            std::vector<double> ours, qt;
            for (const int paragraph : {0, count / 2, count - 1}) {
                const auto [o, q] = TimeUndoSteps(doc, paragraph, numbered ? 4 : 1, steps);
                ours.push_back(o);
                qt.push_back(q);
            }
            const double o = Percentile(ours, 0.5), q = Percentile(qt, 0.5);
            if (count == 1000) {
                oursAt1000 = o;
                qtAt1000 = q;
            }
            std::printf("    N %5d: ours %.3f (first %.3f, middle %.3f, last %.3f), Qt %.3f (%.3f, %.3f, %.3f), "
                        "ours / Qt %.2f\n",
                count, o, ours[0], ours[1], ours[2], q, qt[0], qt[1], qt[2], o / q);
            if (count == 16000 && oursAt1000 > 0)
                std::printf("    t(16,000) / t(1,000): ours %.2f, Qt %.2f%s\n", o / oursAt1000, q / qtAt1000,
                    o / oursAt1000 <= 1.5 ? "" : "  (goal missed)");
        }
    }
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget& Target) { Target.installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        Count += Event->type() == QEvent::Paint;
        return false;
    }
};

// A key to the end of the window's next paint, on each side: milliseconds and paint events of the
// document's view per key.
struct TKeyToPaintTimes
{
    double OursKey = 0, QtKey = 0, OursPaints = 0, QtPaints = 0;
    // Qt's keys again, the word broken where it meets the cell's edge as QTextEdit does by default:
    // its table keeps its width and the window never scrolls sideways.
    double QtBrokenWordKey = 0;
};

// Milliseconds per key of Keys keys sent to Target, each to the end of the window's next paint (the
// pass of the event loop after the key, which paints what the key left to paint), and the paint
// events View got per key.
std::pair<double, double> PerKeyToPaint(int Keys, QWidget& Target, QWidget& View)
{
    TPaintCounter paints(View);
    const double ms = Milliseconds([&] {
        for (int i = 0; i < Keys; ++i) {
            TBench::SendKey(Target, Qt::Key_W, QStringLiteral("w"));
            QApplication::processEvents();
        }
    });
    return {ms / Keys, double(paints.Count) / Keys};
}

// The keys of TimeCellTyping, each timed to the end of the window's next paint, each side typing in
// its active window as a user does (the caret shows and is scrolled to).
TKeyToPaintTimes TimeCellKeysToPaint(int Count, int TableNo, int Keys)
{
    TNumberedDocument doc(Count);
    TKeyToPaintTimes times;
    QApplication::setActiveWindow(&doc.Edit);
    TDVTableInplaceEdit* editor = InsertCellTables(doc, TableNo);
    if (!editor)
        return times;
    QApplication::setActiveWindow(&doc.Edit);
    editor->setFocus();
    QApplication::processEvents();
    std::tie(times.OursKey, times.OursPaints) = PerKeyToPaint(Keys, *editor, *doc.Edit.viewport());
    QApplication::setActiveWindow(&doc.Peer);
    doc.Peer.setFocus();
    QApplication::processEvents();
    // First with the word broken at the cell's edge (the table keeps its width, so that taking the
    // keys back leaves the window as it was), then as ours.
    doc.Peer.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QApplication::processEvents();
    times.QtBrokenWordKey = PerKeyToPaint(Keys, doc.Peer, *doc.Peer.viewport()).first;
    while (doc.Peer.document()->isUndoAvailable())
        doc.Peer.document()->undo();
    doc.Peer.setWordWrapMode(QTextOption::WordWrap);
    QApplication::processEvents();
    std::tie(times.QtKey, times.QtPaints) = PerKeyToPaint(Keys, doc.Peer, *doc.Peer.viewport());
    return times;
}

// The text the keys of the typing benchmark type, a character per key: words and spaces, so that
// on both sides the typed line wraps where the window ends, as a user's text does.
const QString TypedText = QStringLiteral("some typed words ");

// What the keys type: words and spaces, or one word growing a letter a key (wider than the window
// after some 80 keys, so that on our side it is cut across lines and on Qt's it runs past the edge).
enum class TTyped { Words, OneWord };

// The key of character n of TypedText (of the growing word: a "w"), sent to Target as the window
// system sends it.
void SendTypedKey(QWidget& Target, int n, TTyped Typed = TTyped::Words)
{
    const QChar ch = Typed == TTyped::OneWord ? QLatin1Char('w') : TypedText[n % TypedText.size()];
    TBench::SendKey(Target, ch == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (ch.unicode() - 'a'), QString(ch));
}

// One of our keys to the end of the window's next paint, a function of its own so that its
// instructions are counted alone: valgrind --tool=callgrind --toggle-collect='*OursKeyToPaint*'
// bench/bench_editor_edit 1 - keypaint 1000 (and 16000).
[[gnu::noinline]] void OursKeyToPaint(TDocViewEdit& Edit, int n, TTyped Typed)
{
    SendTypedKey(Edit, n, Typed);
    QApplication::processEvents();
}

// The characters of TypedText (or a growing word) typed at the end of paragraph Paragraph of Count
// numbered paragraphs with fields, Keys keys each to the end of the window's next paint, each side
// typing in its active window (a first key, a space, untimed, brings the caret into view): ms per
// key, ours and Qt's.
std::pair<double, double> TimeKeysToPaint(int Count, int Paragraph, int Keys, TTyped Typed)
{
    TNumberedDocument doc(Count);
    TDVEditDVData& data = *doc.Edit.EditDVData();
    const int itemNo = 4 * Paragraph + 3;
    QApplication::setActiveWindow(&doc.Edit);
    doc.Edit.setFocus();
    DVPlaceCaretAtItem(data, itemNo, data.GetOffsAfterItem(itemNo));
    SendTypedKey(doc.Edit, TypedText.size() - 1);
    QApplication::processEvents();
    const double ours = Milliseconds([&] {
        for (int i = 0; i < Keys; ++i)
            OursKeyToPaint(doc.Edit, i, Typed);
    }) / Keys;
    QApplication::setActiveWindow(&doc.Peer);
    doc.Peer.setFocus();
    QTextCursor c(doc.Peer.document()->findBlockByNumber(Paragraph));
    c.movePosition(QTextCursor::EndOfBlock);
    doc.Peer.setTextCursor(c);
    SendTypedKey(doc.Peer, TypedText.size() - 1);
    QApplication::processEvents();
    const double qt = Milliseconds([&] {
        for (int i = 0; i < Keys; ++i) {
            SendTypedKey(doc.Peer, i, Typed);
            QApplication::processEvents();
        }
    }) / Keys;
    return {ours, qt};
}

// Letters in the cell of the undo benchmark: a word wider than the window.
constexpr int WideCellLetters = TNumberedDocument::WideLetters + TNumberedDocument::WideLetters / 4;

// The undo step of a letter typed at the end of a word wider than the window in the first cell of a
// 2 x 2 table after paragraph TableNo of Count numbered paragraphs with fields, each side in its
// active window, to the end of the window's next paint: Steps times a letter typed (untimed, its
// paint done), then undone. Ours in the open cell editor, whose own history it is, and from the
// host after the editor was closed (the undo opens it again); Qt's in its document. The medians.
struct TCellUndoTimes
{
    double OursInCell = 0, OursFromHost = 0, Qt = 0;
};

TCellUndoTimes TimeCellUndoSteps(int Count, int TableNo, int Steps)
{
    TNumberedDocument doc(Count);
    QApplication::setActiveWindow(&doc.Edit);
    TDVTableInplaceEdit* editor = InsertCellTables(doc, TableNo, WideCellLetters);
    if (!editor)
        return {};
    TDVTableItemInfo& table = *editor->Table();
    // Steps times Type (untimed), then Undo timed.
    const auto median = [&](const std::function<void()>& Type, const std::function<void()>& Undo) {
        std::vector<double> times;
        for (int i = 0; i < Steps; ++i) {
            Type();
            QApplication::processEvents();
            times.push_back(Milliseconds(Undo));
        }
        return Percentile(times, 0.5);
    };
    TCellUndoTimes times;
    QApplication::setActiveWindow(&doc.Edit);
    editor->setFocus();
    QApplication::processEvents();
    times.OursInCell = median([&] { TBench::SendKey(*editor, Qt::Key_W, QStringLiteral("w")); },
        [&] { OursCellUndoStep(*editor); });
    // The letter typed with the caret after the word, and the editor closed by the program.
    times.OursFromHost = median(
        [&] {
            table.EditCell(0, 0);
            QApplication::processEvents();
            TDVTableInplaceEdit* open = table.InplaceEditor();
            TDVEditDVData& cell = *open->EditDVData();
            DVPlaceCaretAtItem(cell, 0, cell.GetOffsAfterItem(0));
            TBench::SendKey(*open, Qt::Key_W, QStringLiteral("w"));
            QApplication::processEvents();
            table.CloseInplaceEditor(true);
        },
        [&] { OursHostUndoStep(doc.Edit); });
    QApplication::setActiveWindow(&doc.Peer);
    doc.Peer.setFocus();
    QApplication::processEvents();
    times.Qt = median([&] { TBench::SendKey(doc.Peer, Qt::Key_W, QStringLiteral("w")); }, [&] {
        doc.Peer.document()->undo();
        QApplication::processEvents();
    });
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1)
        Rounds = std::max(1, std::atoi(argv[1]));
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString onlyPart = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const auto runs = [&](const char* Part) { return QString::fromLatin1(Part).contains(onlyPart); };

    // The undo step, the keys to paint and the undo step in a cell need no sample document: named
    // alone, each ends the program.
    const int OnlyCount = argc > 4 ? std::atoi(argv[4]) : 0;
    if (runs("undo step"))
        PrintUndoSteps(OnlyCount);

    // Keys at the start, the middle and the end of long numbered documents, each to the end of the
    // window's next paint: ours ahead of QTextEdit at every place and length.
    if (runs("keypaint")) {
        constexpr int Keys = 200;
        for (const TTyped typed : {TTyped::Words, TTyped::OneWord}) {
            std::printf("%d characters of %s typed at the end of the first, the middle and the last of N numbered "
                        "paragraphs with fields, per key to the end of the window's next paint (ms):\n", Keys,
                typed == TTyped::Words ? "words" : "one word growing past the window's width");
            for (const int count : {1000, 4000, 16000}) {
                if (OnlyCount > 0 && count != OnlyCount)
                    continue;
                std::printf("  N %5d:", count);
                bool ahead = true;
                for (const int paragraph : {0, count / 2, count - 1}) {
                    const auto [ours, qt] = TimeKeysToPaint(count, paragraph, Keys, typed);
                    ahead = ahead && ours <= qt;
                    std::printf(" %s ours %.3f, Qt %.3f (%.2f x Qt);",
                        paragraph == 0 ? "first" : paragraph == count - 1 ? "last" : "middle", ours, qt, qt / ours);
                }
                std::printf("%s\n", ahead ? "" : "  (goal missed)");
            }
        }
    }

    // The undo step of a letter typed into a cell wider than the window, the table at the start,
    // the middle and the end of long numbered documents: its time does not follow the document's
    // length.
    if (runs("cellundo")) {
        const int steps = 10 * Rounds;
        std::printf("Undo of a letter typed onto a word wider than the window in a cell of a 2 x 2 table after "
                    "paragraph P of N numbered paragraphs with fields, to the end of the window's next paint, median "
                    "of %d steps (ms); ours in the open cell editor and from the host after the editor closed:\n",
            steps);
        for (const int where : {0, 1, 2}) {
            TCellUndoTimes at1000;
            for (const int count : {1000, 4000, 16000}) {
                if (OnlyCount > 0 && count != OnlyCount)
                    continue;
                const int tableNo = where == 0 ? 0 : where == 1 ? count / 2 : count - 1;
                const TCellUndoTimes t = TimeCellUndoSteps(count, tableNo, steps);
                if (count == 1000)
                    at1000 = t;
                std::printf("  N %5d, table after paragraph %5d: ours in the cell %.3f, from the host %.3f, Qt %.3f "
                            "(%.2f x Qt, %.2f x Qt)\n",
                    count, tableNo + 1, t.OursInCell, t.OursFromHost, t.Qt, t.Qt / t.OursInCell, t.Qt / t.OursFromHost);
                if (count == 16000 && at1000.OursInCell > 0) {
                    const double inCell = t.OursInCell / at1000.OursInCell, fromHost = t.OursFromHost / at1000.OursFromHost;
                    std::printf("    t(16,000) / t(1,000): ours in the cell %.2f, from the host %.2f, Qt %.2f%s\n", inCell,
                        fromHost, t.Qt / at1000.Qt, inCell <= 1.5 && fromHost <= 1.5 ? "" : "  (goal missed)");
                }
            }
        }
    }

    if (onlyPart == QLatin1String("undo step") || onlyPart == QLatin1String("keypaint")
        || onlyPart == QLatin1String("cellundo"))
        return 0;
    auto benchOwner = std::make_unique<TBench>();
    TBench& bench = *benchOwner;
    std::printf("Edits of %d paragraphs in an %d x %d window, %d at %d places each, to the end of a repaint\n",
        SampleParagraphCount, ScreenWidth, ScreenHeight, Rounds * Places, Places);
    for (const TEditKind& kind : bench.Kinds()) {
        if (only == QLatin1String("-") || !QString::fromLatin1(kind.Name).contains(only))
            continue;
        TTimes ours, qt;
        bench.Measure(kind.Ours, [&] { bench.Edit.Undo(); }, [&] { bench.Edit.Redo(); }, [&] { bench.RepaintOurs(); }, ours);
        bench.Measure(kind.Peer, [&] { bench.Peer.document()->undo(); }, [&] { bench.Peer.document()->redo(); },
            [&] { bench.RepaintQt(); }, qt);
        std::printf("%s\n", kind.Name);
        PrintRow("edit", ours.Edit, qt.Edit);
        PrintRow("undo", ours.Undo, qt.Undo);
        PrintRow("redo", ours.Redo, qt.Redo);
    }

    // 830 paragraphs from the middle: about 1 MB of UTF-16 text.
    const int from = SampleParagraphCount / 2;
    long long bytes = 0;
    for (int p = from; p < from + BigDeletion; ++p)
        for (int r = 0; r < 5; ++r)
            bytes += bench.RunText(p, r).size() * 2;
    TDVEditDVData& data = bench.Data();
    const auto best = [](double& Best, double Time) { Best = std::min(Best, Time); };
    // An edit's Undo and Redo on one side, each the best so far, then its Undo again untimed.
    const auto undoRedoOurs = [&](double& Undo, double& Redo) {
        best(Undo, Milliseconds([&] {
            bench.Edit.Undo();
            bench.RepaintOurs();
        }));
        best(Redo, Milliseconds([&] {
            bench.Edit.Redo();
            bench.RepaintOurs();
        }));
        bench.Edit.Undo();
    };
    const auto undoRedoQt = [&](double& Undo, double& Redo) {
        best(Undo, Milliseconds([&] {
            bench.Peer.document()->undo();
            bench.RepaintQt();
        }));
        best(Redo, Milliseconds([&] {
            bench.Peer.document()->redo();
            bench.RepaintQt();
        }));
        bench.Peer.document()->undo();
    };
    if (runs("deletion")) {
        // The deletion with its Undo and Redo, ours and Qt's in turn, BigDeletionRounds times: the best of each.
        double oursDelete = 1e30, oursUndo = 1e30, oursRedo = 1e30, qtDelete = 1e30, qtUndo = 1e30, qtRedo = 1e30;
        for (int round = 0; round < BigDeletionRounds; ++round) {
            best(oursDelete, Milliseconds([&] {
                data.SetSelectionBounds(TBench::FirstItem(from), 1, TBench::FirstItem(from + BigDeletion), 1);
                data.DeleteSelection();
                bench.RepaintOurs();
            }));
            undoRedoOurs(oursUndo, oursRedo);
            QTextCursor c(bench.Peer.document());
            best(qtDelete, Milliseconds([&] {
                c.setPosition(bench.QtPosition(from, 0, 1));
                c.setPosition(bench.QtPosition(from + BigDeletion, 0, 1), QTextCursor::KeepAnchor);
                c.removeSelectedText();
                bench.RepaintQt();
            }));
            undoRedoQt(qtUndo, qtRedo);
        }
        std::printf("Deleting %d paragraphs (%.2f MB), best of %d rounds: ours %.1f ms, Qt %.1f ms; Redo ours %.1f ms, "
                    "Qt %.1f ms\n",
            BigDeletion, bytes / 1e6, BigDeletionRounds, oursDelete, qtDelete, oursRedo, qtRedo);
        std::printf("  its Undo (lays out the %d paragraphs again): ours %.1f ms, Qt %.1f ms\n", BigDeletion, oursUndo, qtUndo);
    }

    // 10,000 characters typed at one place, then undone and redone a character per Undo: the steps
    // under LockRFR and one layout after them, of the paragraph they changed (as a group's own undo
    // lays out; the whole document laid out again instead is printed apart). The typing itself is
    // recorded as the editor records a typed character (untimed, without a layout per character); Qt
    // types through its cursor, whose undo stack merges the typing (in one edit block, so that the
    // untimed typing is not laid out per character).
    if (runs("typing")) {
        constexpr int Typed = 10000;
        const int place = SampleParagraphCount / 4;
        const int itemNo = TBench::FirstItem(place);
        const int offs = MidWord(bench.RunText(place, 0));
        TDVRawByteString text = data.GetItemTextR(itemNo);
        for (int i = 0; i < Typed; ++i) {
            data.UndoList->AddTyping(itemNo, offs + i, true);
            text.insert((offs - 1 + i) * 2, DVUWideToRaw(QStringLiteral("ж")));
        }
        data.SetItemTextR(itemNo, text);
        bench.Edit.Format();
        QTextCursor qc(bench.Peer.document());
        qc.setPosition(bench.QtPosition(place, 0, offs));
        qc.beginEditBlock();
        for (int i = 0; i < Typed; ++i)
            qc.insertText(QStringLiteral("ж"));
        qc.endEditBlock();
        const auto steps = [&](bool Redo) {
            data.UndoList->LockRFR();
            data.RedoList->LockRFR();
            for (int i = 0; i < Typed; ++i)
                Redo ? bench.Edit.Redo() : bench.Edit.Undo();
            data.UndoList->UnlockRFR();
            data.RedoList->UnlockRFR();
            int firstDrawItem = 0, lastDrawItem = 0, paraStart = 0, paraEnd = 0;
            data.Item2FirstDrawItem(itemNo, firstDrawItem);
            data.Item2LastDrawItem(itemNo, lastDrawItem);
            data.GetParaBounds(firstDrawItem, lastDrawItem, paraStart, paraEnd);
            data.FormatParas(paraStart, paraEnd, 0, false);
            bench.RepaintOurs();
        };
        const double oursUndo = Milliseconds([&] { steps(false); });
        const double oursFullLayout = Milliseconds([&] {
            bench.Edit.Format();
            bench.RepaintOurs();
        });
        const double oursRedo = Milliseconds([&] { steps(true); });
        const double qtUndo = Milliseconds([&] {
            bench.Peer.document()->undo();
            bench.RepaintQt();
        });
        const double qtRedo = Milliseconds([&] {
            bench.Peer.document()->redo();
            bench.RepaintQt();
        });
        bench.Peer.document()->undo();
        steps(false);
        std::printf("%d characters typed at one place, a character per step: Undo ours %.1f ms, Redo ours %.1f ms; "
                    "Qt's merged undo %.1f ms, redo %.1f ms%s\n",
            Typed, oursUndo, oursRedo, qtUndo, qtRedo, oursUndo < 50 && oursRedo < 50 ? "" : "  (goal missed)");
        std::printf("  the whole document laid out again after them: ours %.1f ms\n", oursFullLayout);
    }

    // Typing in long numbered documents with fields: a keystroke, and its undo and redo, cost the
    // same whatever the length of the document.
    if (runs("numbered")) {
        constexpr int Keys = 200;
        std::printf("%d characters typed at the end of the first of N numbered paragraphs with fields, per key:\n", Keys);
        for (const int count : {1000, 4000, 16000}) {
            const TNumberedTypingTimes t = TimeNumberedTyping(count, Keys);
            std::printf("  N %5d: key ours %.3f ms, Qt %.3f ms (%.2f x Qt); undo ours %.3f ms a character, redo %.3f ms; "
                        "Qt's merged undo %.1f ms, redo %.1f ms%s\n",
                count, t.OursKey, t.QtKey, t.QtKey / t.OursKey, t.OursUndo, t.OursRedo, t.QtUndo, t.QtRedo,
                t.OursKey <= t.QtKey ? "" : "  (goal missed)");
        }
    }

    // A word growing wider than the window beside one centred or right-to-left paragraph: each key
    // changes the document's width, which the lines of that paragraph follow.
    if (runs("apart")) {
        constexpr int Keys = 100;
        std::printf("%d letters typed onto a word growing past the window's width in N numbered paragraphs with "
                    "fields and one centred or right-to-left paragraph, per key:\n", Keys);
        for (const TSetApart apart : {TSetApart::Centred, TSetApart::RightToLeft})
            for (const int count : {1000, 4000, 16000})
                for (const int wideNo : {0, count / 2, count - 1}) {
                    const TNumberedTypingTimes t = TimeWideWordTyping(count, apart, wideNo, Keys);
                    std::printf("  %-13s N %5d, word in paragraph %5d: key ours %.3f ms, Qt %.3f ms (%.2f x Qt); undo "
                                "ours %.3f ms a character, redo %.3f ms; Qt's merged undo %.1f ms, redo %.1f ms%s\n",
                        apart == TSetApart::Centred ? "centred" : "right to left", count, wideNo + 1, t.OursKey,
                        t.QtKey, t.QtKey / t.OursKey, t.OursUndo, t.OursRedo, t.QtUndo, t.QtRedo,
                        t.OursKey <= t.QtKey ? "" : "  (goal missed)");
                }
    }

    // A word typed into a table's cell until its column takes the table past the window's width:
    // each key widens the table, and the document with it, from some key on.
    if (runs("cell")) {
        constexpr int Keys = 100;
        std::printf("%d letters typed onto a word in a cell of a 2 x 2 table, whose column grows past the window's "
                    "width, in N numbered paragraphs with fields, per key:\n", Keys);
        for (const int count : {1000, 4000, 16000})
            for (const int tableNo : {0, count / 2, count - 1}) {
                const TNumberedTypingTimes t = TimeCellTyping(count, tableNo, Keys);
                std::printf("  N %5d, table after paragraph %5d: key ours %.3f ms, Qt %.3f ms (%.2f x Qt); undo ours "
                            "%.3f ms a character, redo %.3f ms; Qt's merged undo %.1f ms, redo %.1f ms%s\n",
                    count, tableNo + 1, t.OursKey, t.QtKey, t.QtKey / t.OursKey, t.OursUndo, t.OursRedo, t.QtUndo,
                    t.QtRedo, t.OursKey <= t.QtKey ? "" : "  (goal missed)");
            }
    }

    // The keys of "cell", each to the end of the window's next paint (the host's view painted once
    // for a key), the cell's table at the start, the middle and the end of the document.
    if (runs("cellpaint")) {
        constexpr int Keys = 100;
        std::printf("%d letters typed onto a word in a cell of a 2 x 2 table, whose column grows past the window's "
                    "width, in N numbered paragraphs with fields, per key to the end of the window's next paint:\n",
            Keys);
        for (const int count : {1000, 4000, 16000})
            for (const int tableNo : {0, count / 2, count - 1}) {
                const TKeyToPaintTimes t = TimeCellKeysToPaint(count, tableNo, Keys);
                std::printf("  N %5d, table after paragraph %5d: ours %.3f ms, Qt %.3f ms (%.2f x Qt); paints of the "
                            "view per key ours %.2f, Qt %.2f%s; Qt breaking the word at the cell's edge %.3f ms\n",
                    count, tableNo + 1, t.OursKey, t.QtKey, t.QtKey / t.OursKey, t.OursPaints, t.QtPaints,
                    t.OursKey <= t.QtKey && t.OursPaints <= 1 ? "" : "  (goal missed)", t.QtBrokenWordKey);
            }
    }

    // The 830 paragraphs pasted again as a fragment (ours: DVF; Qt: a QTextDocumentFragment), then
    // undone and redone, ours and Qt's in turn BigDeletionRounds times: the best of each. The heap a
    // paste keeps (the document's growth with its undo group) is read in each round after both sides'
    // undo histories were cleared, so that no earlier redo group is freed by the paste; the least counts
    // (the first paste may grow a list's capacity on either side). QTextDocument appends the text it
    // inserts to one buffer whose capacity grows in powers of two, so its heap rarely grows for it: the
    // text's UTF-16 size is added to Qt's figure (ours holds the same text in its items).
    if (runs("paste")) {
        data.SetSelectionBounds(TBench::FirstItem(from), 1, TBench::FirstItem(from + BigDeletion), 1);
        QBuffer dvf;
        dvf.open(QIODevice::WriteOnly);
        bench.Edit.SaveDVFToStream(dvf, true);
        QByteArray block(4, '\0');
        qToLittleEndian<quint32>(quint32(dvf.data().size()), block.data());
        QMimeData mime;
        mime.setData(DVClipboardMimeType(dvcfDVF), block + dvf.data());
        const int at = SampleParagraphCount / 5;
        QTextCursor source(bench.Peer.document());
        source.setPosition(bench.QtPosition(from, 0, 1));
        source.setPosition(bench.QtPosition(from + BigDeletion, 0, 1), QTextCursor::KeepAnchor);
        const QTextDocumentFragment fragment = source.selection();
        double oursPaste = 1e30, oursUndo = 1e30, oursRedo = 1e30, qtPaste = 1e30, qtUndo = 1e30, qtRedo = 1e30;
        long long oursHeap = LLONG_MAX, qtHeap = LLONG_MAX;
        const auto heapOf = [](long long& Least, const std::function<void()>& Paste) {
            QApplication::processEvents();
            const long long before = SampleHeapInUse();
            Paste();
            QApplication::processEvents();
            Least = std::min(Least, SampleHeapInUse() - before);
        };
        for (int round = 0; round < BigDeletionRounds; ++round) {
            bench.Edit.ClearUndo();
            bench.Peer.document()->clearUndoRedoStacks();
            DVPlaceCaretAtItem(data, TBench::FirstItem(at), MidWord(bench.RunText(at, 0)));
            heapOf(oursHeap, [&] {
                best(oursPaste, Milliseconds([&] {
                    bench.Edit.PasteDVF(mime);
                    bench.RepaintOurs();
                }));
            });
            undoRedoOurs(oursUndo, oursRedo);
            QTextCursor target(bench.Peer.document());
            target.setPosition(bench.QtPosition(at, 0, MidWord(bench.RunText(at, 0))));
            heapOf(qtHeap, [&] {
                best(qtPaste, Milliseconds([&] {
                    target.insertFragment(fragment);
                    bench.RepaintQt();
                }));
            });
            undoRedoQt(qtUndo, qtRedo);
        }
        std::printf("Pasting %d paragraphs (%.2f MB of DVF), best of %d rounds: ours %.1f ms, Qt %.1f ms; Undo ours "
                    "%.1f ms, Qt %.1f ms; Redo ours %.1f ms, Qt %.1f ms%s\n",
            BigDeletion, double(block.size() + dvf.data().size()) / 1e6, BigDeletionRounds, oursPaste, qtPaste,
            oursUndo, qtUndo, oursRedo, qtRedo,
            oursPaste <= qtPaste && oursRedo <= qtRedo && oursUndo < 50 ? "" : "  (goal missed)");
        const long long qtText = fragment.toPlainText().size() * 2;
        std::printf("  heap the paste keeps with its undo group: ours %.3f MB, Qt %.3f MB (%.3f MB and %.3f MB of "
                    "text in its buffer)%s\n",
            oursHeap / 1e6, (qtHeap + qtText) / 1e6, qtHeap / 1e6, qtText / 1e6,
            oursHeap <= qtHeap + qtText ? "" : "  (goal missed)");
    }

    // With an undo limit of 100, bold and plain in turn at one place: the heap stays where it was
    // at group 100. Between edits the events are processed, as the event loop does between a user's
    // edits: otherwise the repaint requests posted by every edit would pile up in Qt's queue.
    if (runs("limit")) {
        bench.Edit.SetUndoLimit(100);
        const int p = SampleParagraphCount / 3;
        long long at100 = 0;
        for (int group = 1; group <= 10000; ++group) {
            data.SetSelectionBounds(TBench::FirstItem(p), 1, TBench::FirstItem(p), AfterThreeWords(bench.RunText(p, 0)));
            data.ApplyStyleConversion_(group % 2, dvscTextStyle, false);
            QApplication::processEvents();
            if (group == 100)
                at100 = SampleHeapInUse();
        }
        const long long at10000 = SampleHeapInUse();
        std::printf("Undo limit 100: heap at group 100 %lld bytes, at group 10,000 %lld bytes (%+.3f%%)\n", at100,
            at10000, 100.0 * double(at10000 - at100) / double(at100));
    }
    benchOwner.reset();

    // Memory kept per undo group (see the head of the file): the heap growth with undo recorded minus
    // the heap growth without; ours also with the heap its ClearUndo hands back, for comparison.
    // The heap of the first fresh bench after the big one grows about 30 bytes per edit more than that
    // of the ones after it, with undo or without: a first run whose figures are dropped keeps that
    // out of the difference.
    if (runs("memory")) {
        double oursCleared = 0;
        BoldHeapPerEdit(false, nullptr);
        const THeapPerEdit withUndo = BoldHeapPerEdit(true, &oursCleared);
        const THeapPerEdit withoutUndo = BoldHeapPerEdit(false, nullptr);
        std::printf("Heap per bold edit kept for undo: ours %.0f bytes, Qt %.0f bytes (ours' ClearUndo frees %.0f)\n",
            withUndo.Ours - withoutUndo.Ours, withUndo.Qt - withoutUndo.Qt, oursCleared);
    }
    return 0;
}

