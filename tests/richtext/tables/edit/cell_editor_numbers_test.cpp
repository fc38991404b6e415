// Numbered paragraphs and fields in a cell whose editor is open keep their place in the document's numbering: the screen, the text, HTML and RTF exports and the lists show the numbers a closed cell shows, while the cell is edited, after the host deletes rows around it, and after the editor closes.
#include "tests/richtext/tables/edit/cell_editing_fixture.h"
#include "tests/richtext/tables/edit/document_numbers.h"

#include "support/drawn_runs_backend.h"

#include <QBuffer>
#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

namespace {

class CellEditorNumbersTest : public CellEditingTest
{
protected:
    CellEditorNumbersTest()
    {
        Backend = std::make_shared<TDrawnRunsBackend>();
        Edit->SetTextBackend(Backend);
    }

    // A field of sequence "n" (i, ii, iii ...) that continues the paragraph.
    static std::unique_ptr<TDVSeqItemInfo> Field(TCustomDVData* Doc)
    {
        auto field = std::make_unique<TDVSeqItemInfo>(Doc, QStringLiteral("n"), dvseqLowerRoman, -1, 1, false);
        field->ParaNo = -1;
        return field;
    }
    void AddNumbered(TCustomDVData& Doc, const QString& Text, bool WithField)
    {
        AddListPara(Doc, Text);
        if (WithField)
            Doc.AddItem(QString(), Field(&Doc));
    }

    // List paragraph "one" with a field; a 2 x 1 table whose cell (0, 0) holds list paragraph "c"
    // with a field and cell (1, 0) plain "d"; list paragraph "two"; a paragraph ending in a field.
    void BuildNumbered()
    {
        Edit->Clear();
        AddNumbered(Data(), QStringLiteral("one "), true);
        auto table = std::make_unique<TDVTableItemInfo>(2, 1, &Data());
        table->Cells(0, 0)->Clear();
        AddNumbered(*table->Cells(0, 0), QStringLiteral("c "), true);
        table->Cells(1, 0)->Clear();
        table->Cells(1, 0)->AddNL(QStringLiteral("d"), 0, 0);
        Edit->AddItem(QString(), std::move(table));
        AddNumbered(Data(), QStringLiteral("two"), false);
        AddPara(QStringLiteral("end "));
        Edit->AddItem(QString(), Field(&Data()));
        Edit->resize(400, 300);
        Format();
    }

    // Markers 1. .. Markers. and fields i .. as many as Fields, sorted as text.
    static QStringList Expected(int Markers, int Fields)
    {
        static const char* romans[] = {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii"};
        QStringList expected;
        for (int i = 1; i <= Markers; ++i)
            expected << QStringLiteral("%1.").arg(i);
        for (int i = 0; i < Fields; ++i)
            expected << QString::fromLatin1(romans[i]);
        expected.sort();
        return expected;
    }
    // The markers' and fields' texts among the runs drawn by a grab of the host and the open cell
    // editor over it, sorted.
    QStringList ShownOnScreen()
    {
        Backend->Runs.clear();
        (void)Edit->grab();
        static const QRegularExpression number(QStringLiteral("^(\\d+\\.|[ivx]+)$"));
        QStringList shown = Backend->Runs.filter(number);
        shown.sort();
        return shown;
    }
    // The numbers written by the plain-text export, sorted.
    QStringList ExportedAsText()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Edit->SaveTextToStreamW(QString(), buffer, 80, false, false));
        static const QRegularExpression number(QStringLiteral("\\b(\\d+\\.|[ivx]+)(?=\\s|$)"));
        QStringList exported;
        for (const QRegularExpressionMatch& match : number.globalMatch(QString::fromUtf16(
                 reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)))
            exported << match.captured(1);
        exported.sort();
        return exported;
    }

    // The document as HTML and as RTF (the random identifiers the RTF gives its lists left out).
    std::string Exports()
    {
        QBuffer html, rtf;
        html.open(QIODevice::WriteOnly);
        rtf.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Edit->SaveHTMLToStream(html, QString(), QStringLiteral("numbers"), QStringLiteral("img"), {}));
        EXPECT_TRUE(Edit->SaveRTFToStream(rtf, false));
        static const QRegularExpression listIds(QStringLiteral("\\\\list(template)?id-?\\d+"));
        QString both = QString::fromLatin1(html.data() + "\n" + rtf.data());
        return both.replace(listIds, QStringLiteral("id")).toStdString();
    }

    // The same numbers on screen, in the text export, in the lists (in document order) and in a
    // fresh load of the document: Markers markers and Fields fields numbered from 1. With a cell
    // editor open, the HTML and RTF exports are those of the closed cell.
    void ExpectNumbered(int Markers, int Fields, const char* When)
    {
        SCOPED_TRACE(When);
        QApplication::processEvents();
        Format();
        const QStringList expected = Expected(Markers, Fields);
        EXPECT_EQ(ShownOnScreen().join(' ').toStdString(), expected.join(' ').toStdString()) << "on screen";
        EXPECT_EQ(ExportedAsText().join(' ').toStdString(), expected.join(' ').toStdString()) << "exported";
        EXPECT_TRUE(ListsInDocumentOrder(Data()));
        EXPECT_EQ(JoinedNumbers(ShownNumbers(Data())), JoinedNumbers(FreshlyLoadedNumbers(DVF(), Sheet)));
        if (CellEditor()) {
            const std::string open = Exports();
            Table().SaveInplace();
            EXPECT_EQ(open, Exports()) << "HTML and RTF with the cell editor open";
            Table().RestoreInplace();
            ASSERT_NE(CellEditor(), nullptr);
        }
    }

    std::shared_ptr<TDrawnRunsBackend> Backend;
};

TEST_F(CellEditorNumbersTest, AnOpenCellEditorKeepsTheCellsNumbersInTheDocument)
{
    BuildNumbered();
    ExpectNumbered(3, 3, "closed");
    Table().CreateInplace(-1, 0, 0, false, false, true, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    ExpectNumbered(3, 3, "opened");

    // Enter at the end of the cell's list paragraph adds a marker, a field typed there adds a field.
    Key(Qt::Key_Return);
    ExpectNumbered(4, 3, "a list paragraph added in the cell");
    CellEditor()->InsertItem(QString(), Field(CellEditor()->EditDVData()));
    ExpectNumbered(4, 4, "a field added in the cell");
    SaveScreenshot(Edit->grab().toImage(), QStringLiteral("cell_editor_numbers.png"));
    Key(Qt::Key_Backspace);
    ExpectNumbered(4, 3, "the field deleted");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    ExpectNumbered(3, 3, "the added paragraph deleted");

    // Rows deleted from the host leave the editor open on the same cell.
    Table().DeleteRows(1, 1, true);
    QApplication::processEvents();
    ASSERT_NE(CellEditor(), nullptr);
    ExpectNumbered(3, 3, "a row deleted from the host");
    Table().CloseInplaceEditor(true);
    ExpectNumbered(3, 3, "closed again");
}

} // namespace

// Two tables of numbered cells, in the host or in a cell of an outer table: opening the cell editor
// in the first while the second's is open closes the second's, which gives its items back to its
// cell while the first's are already in their editor; they take their places in the lists in
// document order and are numbered so.
TEST_F(CellEditorNumbersTest, OpeningACellOfOneTableWhileAnotherIsEditedKeepsTheOrderOfTheNumbers)
{
    for (const bool inCell : {false, true}) {
        SCOPED_TRACE(inCell ? "tables in a cell" : "tables in the host");
        // List paragraph "one " with a field, the two 1 x 1 tables of "a " and "b " with fields,
        // list paragraph "end " with a field; in a cell, the cell holds the tables.
        Edit->Clear();
        AddNumbered(Data(), QStringLiteral("one "), true);
        TCustomDVData* holder = &Data();
        if (inCell) {
            auto outer = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
            holder = outer->Cells(0, 0);
            holder->Clear();
            Edit->AddItem(QString(), std::move(outer));
        }
        std::vector<TDVTableItemInfo*> tables;
        for (const char* text : {"a ", "b "}) {
            auto table = std::make_unique<TDVTableItemInfo>(1, 1, holder);
            table->Cells(0, 0)->Clear();
            AddNumbered(*table->Cells(0, 0), QString::fromLatin1(text), true);
            tables.push_back(table.get());
            holder->AddItem(QString(), std::move(table));
        }
        AddNumbered(Data(), QStringLiteral("end "), true);
        Edit->resize(400, 300);
        Format();
        const std::string numbered = "1. #i 2. #ii 3. #iii 4. #iv";
        ASSERT_EQ(JoinedNumbers(ShownNumbers(Data())), numbered);
        for (TDVTableItemInfo* table : {tables[1], tables[0], tables[1]}) {
            table->EditCell(0, 0);
            QApplication::processEvents();
            EXPECT_EQ(JoinedNumbers(ShownNumbers(Data())), numbered);
            EXPECT_TRUE(ListsInDocumentOrder(Data()));
        }
    }
}
