// Scoring over a fresh content database: the data module's content, and the
// demonstration templates giving complete, well-formed conclusions.
#include "app/screening/conclusion_view.h"
#include "app/screening/data_module_content.h"
#include "app/screening/pelmar_test_result.h"
#include "app/screening/quest_test_result.h"

#include "app/data/main_data_module.h"
#include "app/screening/template_table.h"
#include "tests/app/screening/document_xml_vocabulary.h"
#include "platform/message_box.h"
#include "tests/app/screening/qstring_printer.h"
#include "tests/app/screening/support/window_test_support.h"
#include "richtext/docxml/doc_view_xml.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "tests/support/databases.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QBuffer>
#include <QDomNodeList>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

namespace {

const char* const Keys[] = {"quest", "quest_concl", "quest_concl_md", "quest_details", "quest_det_mtbl",
                            "quest_det_avtbl", "pelmar", "pelmar_details", "pelmar_det_mtbl", "pelmar_det_tbl"};

// The demonstration content of a fresh content database, read through the data module.
class DemoTemplates : public TFreshDatabasesTest
{
protected:
    // content is already constructed over dataModule when this body runs, and the connection comes
    // afterwards, so nothing may be read through content before Connect. A failed Connect is
    // recorded with EXPECT, since an ASSERT cannot be used in a constructor.
    DemoTemplates()
    {
        EXPECT_TRUE(dataModule.Connect(dbs.DataFolder()));

        // The name and the group carry markup characters and text shaped like placeholders. They
        // have to arrive in the conclusion as plain text: an unescaped & or < would break the XML,
        // and a later replacement could take part of a value for a real placeholder.
        user.Name = "Иванов & <Петров> \"$Concl$\" $details$";
        user.Group_Name = "Группа №1 & $FIO$";
        user.Sex = "М";
        user.Age = -1;
        user.DateTest = QDateTime(QDate(2024, 3, 7), QTime(0, 0));
        user.Pelmar_DateTest = QDateTime(QDate(2024, 3, 8), QTime(9, 15, 0));
        user.TestData = "546352415263544536251463524136254152634152634155";
        QStringList pelmars;
        QStringList answers;
        QStringList times;
        // b counts from 0, so 4, 9 and 14 are blocks 5, 10 and 15, the ones the conclusion's
        // tables mark with an asterisk. They get 1100, while the others run from 850 at b = 0 to
        // 1040 at b = 19, which keeps the two groups clearly apart.
        for (int b = 0; b < 20; ++b)
            pelmars << QString::number(b == 4 || b == 9 || b == 14 ? 1100 : 850 + 10 * b);
        // The answer is 1 at p = 0, 7, 14 and so on to 56, nine times in all, and the times rise
        // from 1200 to 3383 at p = 59.
        for (int p = 0; p < 60; ++p) {
            answers << QString::number(p % 7 == 0 ? 1 : 0);
            times << QString::number(1200 + 37 * p);
        }
        user.Pelmar_Pelmars = pelmars.join('/');
        user.Pelmar_Answers = answers.join('/');
        user.Pelmar_TimeAnswers = times.join('/');
    }

    // Parses a conclusion and checks what every one must satisfy.
    static QDomDocument CheckConclusion(const QString& text)
    {
        EXPECT_EQ(DocumentXmlFaults(text), QStringList()) << text.toStdString();
        // Every placeholder was filled: a "$" left in the text could only come from a value.
        EXPECT_FALSE(text.contains(QRegularExpression("\\$[A-Za-z_]+\\$"))) << text.toStdString();
        QDomDocument doc;
        // The result of setContent is not looked at, because DocumentXmlFaults has just parsed the
        // same text and has reported it if it is malformed.
        doc.setContent(text);
        return doc;
    }

    // The texts are joined with a line break, so a phrase that a test looks for has to stand whole
    // within one utext element; pieces of two neighbours do not run together into a false match.
    static QString TextOf(const QDomDocument& doc)
    {
        QStringList texts;
        const QDomNodeList items = doc.elementsByTagName("utext");
        for (int i = 0; i < items.size(); ++i)
            texts << items.item(i).toElement().text();
        return texts.join('\n');
    }

    // Members are destroyed in reverse order, so content goes before the data module it refers to,
    // and the recorder, built first, is in place for as long as the data module exists.
    TMessageBoxRecorder boxes;
    TMain_DataModule dataModule;
    TDataModuleContent content{dataModule};
    TUser user;
};

TEST_F(DemoTemplates, StatementsAndMainSentencesComeInTestOrderAndTheirQueriesClose)
{
    const QList<int> categories = content.StatementCategories();
    ASSERT_EQ(categories.size(), 48);
    int counts[6] = {};
    // Each category indexes counts directly, so the categories must lie between 0 and 5. The
    // expected counts add up to the 48 statements: 24 + 7 + 3 + 7 + 3 + 4.
    for (int category : categories)
        ++counts[category];
    EXPECT_EQ(QList<int>(counts, counts + 6), QList<int>({24, 7, 3, 7, 3, 4}));
    EXPECT_FALSE(dataModule.Statements_IBQuery.Active());

    // The query is left open on the training sentences before the call: MainSentenceMarks has to
    // reach the main run although it finds the query open with the other parameter, and must leave
    // it closed. The second call below starts from a closed query and has to give the same list.
    dataModule.Sentences_IBQuery.SetParam("IsTraining", 1);
    dataModule.Sentences_IBQuery.Open();
    const QList<int> marks = content.MainSentenceMarks();
    EXPECT_EQ(marks.size(), 60);
    EXPECT_FALSE(dataModule.Sentences_IBQuery.Active());
    EXPECT_EQ(marks, content.MainSentenceMarks());
    // The marks are those of the main run in block order.
    dataModule.Sentences_IBQuery.SetParam("IsTraining", 0);
    dataModule.Sentences_IBQuery.Open();
    QList<int> expected;
    for (dataModule.Sentences_IBQuery.First(); !dataModule.Sentences_IBQuery.Eof(); dataModule.Sentences_IBQuery.Next())
        expected.append(dataModule.Sentences_IBQuery.FieldByName("ISWRONG").toInt());
    dataModule.Sentences_IBQuery.Close();
    EXPECT_EQ(marks, expected);
    // The comparison would also hold if ISWRONG read as 0 throughout, for instance because toInt
    // could not convert it; at least one mark of 1 rules that out.
    EXPECT_TRUE(marks.contains(1));
}

TEST_F(DemoTemplates, AllTenExistAndTheTableTemplatesParse)
{
    for (const char* key : Keys)
        EXPECT_FALSE(content.GetXMLTemplates(key).trimmed().isEmpty()) << key;
    for (const char* key : {"quest_det_mtbl", "quest_det_avtbl", "pelmar_det_tbl"})
        EXPECT_NO_THROW(TTemplateTable(key, content.GetXMLTemplates(key))) << key;
    // Just the two outer templates are held to the XML declaration. A fragment with its own would
    // put a second "<?xml" into the finished conclusion, which DocumentXmlFaults reports.
    for (const char* key : {"quest", "pelmar"})
        EXPECT_TRUE(content.GetXMLTemplates(key).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << key;
}

TEST_F(DemoTemplates, EachTemplateHoldsEachOfItsPlaceholdersOnce)
{
    const struct
    {
        const char* Key;
        QStringList Placeholders;
    } templates[] = {
        {"quest", {"$FIO$", "$AGE$", "$Group$", "$Sex$", "$DateT$", "$Concl$", "$Details$"}},
        {"quest_concl",
         {"$HiMotive$", "$HiMotive_Descr$", "$MiddleMotives$", "$LowMotive$", "$LowMotive_Descr$", "$LevelMotives$",
          "$IsSuicPerson$"}},
        {"quest_concl_md", {"$MidMotive$", "$MidMotive_Value$", "$MidMotive_Descr$"}},
        {"quest_details", {"$ResultTbl$", "$AvgValuesTbl$", "$QuestCh$", "$QuestDiag$"}},
        {"quest_det_mtbl", {}},
        {"quest_det_avtbl", {}},
        {"pelmar", {"$FIO$", "$AGE$", "$Group$", "$Sex$", "$DateT$", "$PSR$", "$Concl$", "$Details$"}},
        {"pelmar_details", {"$MeasuresTbl$", "$ReactTbl$", "$TimeViewTbl$", "$MistakesTbl$", "$AllCh$"}},
        {"pelmar_det_mtbl", {"$AvgTimeR_N$", "$AvgTimeR_S$", "$AvgTimeV_N$", "$AvgTimeV_S$", "$TimeVRate_N$"}},
        {"pelmar_det_tbl", {}},
    };
    // Letters and underscores between dollar signs; case counts, so $Details$ and $details$ are
    // different names. Matches do not overlap: the search goes on after the closing dollar sign,
    // which therefore cannot open the next match.
    const QRegularExpression placeholder("\\$[A-Za-z_]+\\$");
    for (const auto& t : templates) {
        const QString text = content.GetXMLTemplates(t.Key);
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        // Sorted, the lists compare as collections with repeats: a placeholder that is missing,
        // unknown or present twice makes them differ, while its position in the template plays no
        // part.
        found.sort();
        QStringList expected = t.Placeholders;
        expected.sort();
        EXPECT_EQ(found, expected) << t.Key;
    }
}

TEST_F(DemoTemplates, QuestionnaireConclusionWithDetails)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TQuestTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    // The folder has an ampersand, spaces and a dollar sign, so the path needs escaping inside the
    // attribute, and the parsed imgsource below must give it back unchanged. The file name is
    // appended directly, which is why the folder ends with a slash.
    const QString text = result.CreateConcusionFile(user, "/tmp/ch & $x/", true);
    QLocale::setDefault(QLocale::c());
    const QDomDocument doc = CheckConclusion(text);
    const QString shown = TextOf(doc);
    // The raw text may not contain $Concl$ literally, as CheckConclusion has made sure, yet the
    // parsed text must contain the name in full. Both hold when the dollar signs are written as
    // character references and the parser turns them back.
    EXPECT_TRUE(shown.contains(user.Name)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(user.Group_Name));
    for (int i = 0; i < 6; ++i)
        if (result.Points()[i].Rank == 1 || result.Points()[i].Rank == 6) {
            EXPECT_TRUE(shown.contains(QuestScaleName(i))) << i;
            EXPECT_TRUE(shown.contains(content.GetCategoryIntepretation(i))) << i;
        }
    EXPECT_EQ(doc.elementsByTagName("table").size(), 2);
    const QDomNodeList images = doc.elementsByTagName("image");
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images.item(0).toElement().attribute("imgsource"), "/tmp/ch & $x/TmpPelmarQuestCh.bmp");
    EXPECT_EQ(images.item(1).toElement().attribute("imgsource"), "/tmp/ch & $x/TmpPelmarQuestDg.bmp");
    EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(DemoTemplates, TimedTestConclusionWithDetails)
{
    TPelmarTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    const QDomDocument doc = CheckConclusion(result.CreateConcusionFile(user, "/tmp/", true));
    const QString shown = TextOf(doc);
    EXPECT_TRUE(shown.contains(user.Name));
    EXPECT_TRUE(shown.contains(TPelmarTestResult::GetConclusion(result.PSR())));
    EXPECT_EQ(doc.elementsByTagName("table").size(), 4);
    EXPECT_EQ(doc.elementsByTagName("image").item(0).toElement().attribute("imgsource"), "/tmp/TmpPelmarPelmarCh.bmp");
}

TEST_F(DemoTemplates, ConclusionsWithoutDetailsHaveNoTablesOrPictures)
{
    TQuestTestResult quest(content);
    ASSERT_TRUE(quest.DoCalculation(user));
    const QDomDocument q = CheckConclusion(quest.CreateConcusionFile(user, "/tmp/", false));
    EXPECT_EQ(q.elementsByTagName("table").size(), 0);
    EXPECT_EQ(q.elementsByTagName("image").size(), 0);
    TPelmarTestResult pelmar(content);
    ASSERT_TRUE(pelmar.DoCalculation(user));
    const QDomDocument p = CheckConclusion(pelmar.CreateConcusionFile(user, "/tmp/", false));
    EXPECT_EQ(p.elementsByTagName("table").size(), 0);
}

// The conclusions as the results window shows them: loaded into a read-only editor through the
// workstation's loader.
class ConclusionViewer : public DemoTemplates
{
protected:
    ConclusionViewer()
    {
        // Dates and numbers as the workstation's Russian locale writes them.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        Viewer.SetStyle(&Sheet);
        Viewer.SetReadOnly(true);
        Viewer.resize(640, 520);
    }

    // gtest destroys the fixture after a failed ASSERT as well, so putting the locale back here
    // keeps it from reaching the next test.
    ~ConclusionViewer() override { QLocale::setDefault(QLocale::c()); }

    // The texts of the items in order.
    QStringList Items() const
    {
        QStringList items;
        const TCustomDVData& data = *Viewer.DVData();
        for (int i = 0; i < data.ItemCount(); ++i)
            items << data.GetItemTextW(i);
        return items;
    }

    QByteArray Saved()
    {
        TDocViewXML xml;
        xml.Encoding = QStringLiteral("UTF-8");
        xml.SetDocView(&Viewer);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        xml.SaveToStream(buffer);
        return buffer.data();
    }

    // Written, read and written again: the same document.
    void ExpectWrittenAlike()
    {
        // The comparison is byte for byte. Loading replaces the viewer's content, so whatever
        // concerns the first load must be checked before this call, and a screenshot taken after
        // it shows the document read back from its own output.
        const QByteArray saved = Saved();
        LoadConclusion(Viewer, QString::fromUtf8(saved));
        EXPECT_EQ(Saved(), saved);
    }

    // The charts the results window draws before it loads a conclusion, in Folder; answers the
    // folder's path as the conclusions name it.
    static QString DrawCharts(const TTempDir& Folder)
    {
        for (const char* name : {"TmpPelmarQuestCh.bmp", "TmpPelmarQuestDg.bmp", "TmpPelmarPelmarCh.bmp"}) {
            QImage chart(120, 80, QImage::Format_RGB32);
            chart.fill(qRgb(230, 240, 250));
            // Five bars, 12 pixels wide, start at x = 10, 30, 50, 70 and 90, with their tops at y
            // = 80 - x / 2: the first covers x 10 to 21 and y 75 to 79, the last begins at y = 35.
            // The test of detailed conclusions reads pixel (15, 75) in the first bar and (2, 2) in
            // the background, so a change here must keep both.
            for (int x = 10; x < 110; x += 20)
                for (int y = 80 - x / 2; y < 80; ++y)
                    for (int w = 0; w < 12; ++w)
                        chart.setPixel(x + w, y, qRgb(40, 90, 160));
            EXPECT_TRUE(chart.save(Folder.FilePath(QString::fromLatin1(name)), "BMP"));
        }
        return Folder.Path() + u'/';
    }

    // Declared before Viewer, so that it outlives the viewer, which was given a pointer to it.
    TDVStyle Sheet;
    TDocViewEdit Viewer;
};

TEST_F(ConclusionViewer, ShortConclusionsLoadWholeWithTheirStyles)
{
    TQuestTestResult quest(content);
    ASSERT_TRUE(quest.DoCalculation(user));
    TPelmarTestResult pelmar(content);
    ASSERT_TRUE(pelmar.DoCalculation(user));
    const struct
    {
        QString Conclusion;
        QString Title;
        const char* Screenshot;
    } cases[] = {
        {quest.CreateConcusionFile(user, "/tmp/", false), QStringLiteral("Заключение по результатам методики «Опросник»"),
            "conclusion-questionnaire"},
        {pelmar.CreateConcusionFile(user, "/tmp/", false), QStringLiteral("Заключение по результатам методики «Pelmar»"),
            "conclusion-timed-test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Screenshot);
        LoadConclusion(Viewer, c.Conclusion);
        // The template's section replaced the sheet's six text and two paragraph styles; the timed
        // test's has two more text styles, for its tables of the 20 blocks.
        EXPECT_EQ(Sheet.TextStyles().Count(), c.Screenshot == std::string("conclusion-timed-test") ? 7 : 5);
        EXPECT_EQ(Sheet.ParaStyles().Count(), 4);
        const TCustomDVData& data = *Viewer.DVData();
        ASSERT_GT(data.ItemCount(), 10);
        EXPECT_EQ(data.GetItemTextW(0), c.Title);
        EXPECT_TRUE(data.GetItem(0)->ItemOptions.Contains(dvioUnicode));
        EXPECT_EQ(data.GetItem(0)->StyleNo, 2);
        EXPECT_EQ(data.GetItem(0)->ParaNo, 1);
        // Every text of the conclusion, in order; a label and its value share a line.
        QStringList expected;
        const QDomNodeList texts = CheckConclusion(c.Conclusion).elementsByTagName("utext");
        for (int i = 0; i < texts.size(); ++i)
            expected << texts.item(i).toElement().text();
        // One utext element must become exactly one item, in the same order; a text that the
        // loader split, joined or dropped shows up here.
        EXPECT_EQ(Items(), expected);
        const int label = Items().indexOf(QStringLiteral("Фамилия, имя, отчество: "));
        // indexOf answers -1 when the label is missing, and the lines below would then ask for
        // item -1.
        ASSERT_GE(label, 0);
        EXPECT_FALSE(data.GetItem(label)->SameAsPrev());
        EXPECT_TRUE(data.GetItem(label + 1)->SameAsPrev());
        EXPECT_EQ(data.GetItemTextW(label + 1), user.Name);
        ExpectWrittenAlike();
        Viewer.show();
        GrabScreenshot(Viewer, c.Screenshot);
        Viewer.hide();
    }
}

// The detailed conclusions load whole with their tables and charts: every table has the size the
// template gives it and every cell the text the conclusion put there; written, read and written
// again, the document is the same.
TEST_F(ConclusionViewer, DetailedConclusionsLoadWithTheirTablesAndCharts)
{
    // The folder must stay alive for the whole test, since the conclusions name its files and are
    // loaded twice for each case, once directly and once in ExpectWrittenAlike.
    TTempDir charts;
    const QString folder = DrawCharts(charts);
    TQuestTestResult quest(content);
    ASSERT_TRUE(quest.DoCalculation(user));
    TPelmarTestResult pelmar(content);
    ASSERT_TRUE(pelmar.DoCalculation(user));
    QStringList blocks;
    // Blocks 5, 10 and 15 get an asterisk and 20, though divisible by 5, does not: the captions
    // run 1, 2, 3, 4, 5*, 6 and so on to a plain 20.
    for (int b = 1; b <= 20; ++b)
        blocks << (b % 5 == 0 && b < 20 ? QStringLiteral("%1*").arg(b) : QString::number(b));
    const struct
    {
        QString Conclusion;
        // The row counts include the header: 7 is one header and six scales, and 20 x 2 is a
        // header and a single row of values for the blocks.
        QList<QSize> Tables; // columns x rows
        // The header row of each table, as the templates give it.
        QList<QStringList> Headers;
        int Charts;
        const char* Screenshot;
    } cases[] = {
        {quest.CreateConcusionFile(user, folder, true), {QSize(4, 7), QSize(3, 2)},
            {{"№", "Антисуицидальный мотив", "Среднее значение", "Ранг"},
                {"Средний показатель", "Граница хорошей нормы", "Граница низкого уровня"}},
            2, "conclusion-questionnaire-detailed"},
        {pelmar.CreateConcusionFile(user, folder, true), {QSize(3, 3), QSize(20, 2), QSize(20, 2), QSize(20, 2)},
            {{"Показатель", "Обычные блоки", "Блоки 5, 10, 15"}, blocks, blocks, blocks}, 1,
            "conclusion-timed-test-detailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Screenshot);
        LoadConclusion(Viewer, c.Conclusion);
        const QDomNodeList tables = CheckConclusion(c.Conclusion).elementsByTagName("table");
        const TCustomDVData& data = *Viewer.DVData();
        // found numbers the tables met in the editor, and the same number picks the expected size,
        // the headers and the table element of the XML, so all of these must be in document order.
        int found = 0;
        int pictures = 0;
        for (int i = 0; i < data.ItemCount(); ++i) {
            if (const auto* picture = dynamic_cast<const TDVGraphicItemInfo*>(data.GetItem(i))) {
                // The chart drawn at its path, shown at the size the template gives.
                ++pictures;
                ASSERT_TRUE(picture->Image);
                const QImage image = picture->Image->ToImage();
                EXPECT_EQ(image.size(), QSize(120, 80));
                EXPECT_EQ(image.pixel(2, 2), qRgb(230, 240, 250));
                EXPECT_EQ(image.pixel(15, 75), qRgb(40, 90, 160));
                EXPECT_EQ(QSize(picture->ImageWidth, picture->ImageHeight), QSize(640, 356));
            }
            const auto* table = dynamic_cast<const TDVTableItemInfo*>(data.GetItem(i));
            if (!table)
                continue;
            ASSERT_LT(found, c.Tables.size());
            EXPECT_EQ(QSize(table->ColCount(), table->RowCount()), c.Tables[found]) << found;
            // A grey header row with the template's captions, in bold (the smaller bold of the
            // tables of the 20 blocks); every value cell filled.
            for (int col = 0; col < table->ColCount(); ++col) {
                const TDVTableCellData* head = table->Cells(0, col);
                ASSERT_TRUE(head);
                ASSERT_EQ(head->ItemCount(), 1);
                EXPECT_EQ(head->GetItemTextW(0), c.Headers[found].value(col)) << found << " " << col;
                EXPECT_EQ(head->Color(), clSilver);
                EXPECT_EQ(head->GetItem(0)->StyleNo, table->ColCount() == 20 ? 6 : 1);
                for (int r = 1; r < table->RowCount(); ++r)
                    EXPECT_FALSE(table->Cells(r, col)->GetItemTextW(0).isEmpty()) << found << " " << r << " " << col;
            }
            // Every cell holds the texts of its element.
            const QDomNodeList cells = tables.item(found).toElement().elementsByTagName("cell");
            // The count holds as long as no cell is merged away and no table nests in another,
            // since elementsByTagName gathers cells at any depth. They come row by row, so row 2,
            // column 1 of a table with 4 columns is cell 2 * 4 + 1 = 9.
            ASSERT_EQ(cells.size(), table->RowCount() * table->ColCount());
            for (int r = 0; r < table->RowCount(); ++r)
                for (int col = 0; col < table->ColCount(); ++col) {
                    QStringList expected;
                    const QDomNodeList texts = cells.item(r * table->ColCount() + col).toElement().elementsByTagName("utext");
                    for (int t = 0; t < texts.size(); ++t)
                        expected << texts.item(t).toElement().text();
                    QStringList shown;
                    if (const TDVTableCellData* cell = table->Cells(r, col))
                        for (int t = 0; t < cell->ItemCount(); ++t)
                            shown << cell->GetItemTextW(t);
                    EXPECT_EQ(shown, expected) << found << " " << r << " " << col;
                }
            ++found;
        }
        // The loop judges what it meets; these two counts catch a table or chart that did not
        // arrive.
        EXPECT_EQ(found, c.Tables.size());
        EXPECT_EQ(pictures, c.Charts);
        ExpectWrittenAlike();
        // The whole conclusion in one grab, as wide as the results window shows the tables of twenty
        // blocks.
        Viewer.resize(800, 520);
        // The text is laid out at the new width first, because the document's height depends on
        // it; the window then gets 10 pixels to spare and stops at 4000.
        Viewer.Format();
        Viewer.resize(800, std::min(Viewer.DocumentHeight() + 10, 4000));
        Viewer.show();
        GrabScreenshot(Viewer, c.Screenshot);
        Viewer.hide();
        Viewer.resize(640, 520);
    }
}

// A detailed conclusion put into an editor's text at its caret: tables and charts go in between the
// halves of the word there, and one undo takes all of it back.
TEST_F(ConclusionViewer, ADetailedConclusionInsertedAtTheCaretIsOneUndoStep)
{
    TQuestTestResult quest(content);
    ASSERT_TRUE(quest.DoCalculation(user));
    TTempDir charts;
    const QByteArray conclusion = quest.CreateConcusionFile(user, DrawCharts(charts), true).toUtf8();
    Viewer.SetReadOnly(false);
    Viewer.AddNL(QStringLiteral("до после"), 0, 0);
    Viewer.Format();
    const auto dvf = [this] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Viewer.SaveDVFToStream(buffer, false);
        return buffer.data();
    };
    const QByteArray before = dvf();
    // Both ends are the same, so nothing is selected and nothing gets replaced. Offset 4 lies
    // after three characters: "до " stays in item 0 and "после" follows the insertion.
    Viewer.SetSelectionBounds(0, 4, 0, 4);
    TDocViewXML xml;
    xml.Encoding = QStringLiteral("UTF-8");
    xml.SetDocView(&Viewer);
    QBuffer buffer;
    buffer.setData(conclusion);
    buffer.open(QIODevice::ReadOnly);
    xml.InsertFromStream(buffer);
    const TCustomDVData& data = *Viewer.DVData();
    int tables = 0;
    for (int i = 0; i < data.ItemCount(); ++i)
        tables += dynamic_cast<const TDVTableItemInfo*>(data.GetItem(i)) != nullptr;
    EXPECT_EQ(tables, 2);
    // The title continues the line it was put into; the rest of the line follows the conclusion.
    EXPECT_EQ(data.GetItemTextW(0), QStringLiteral("до "));
    EXPECT_EQ(data.GetItemTextW(1), QStringLiteral("Заключение по результатам методики «Опросник»"));
    EXPECT_TRUE(data.GetItem(1)->SameAsPrev());
    // The tail is compared with endsWith, so the check also holds if "после" was joined to the
    // last text of the conclusion.
    EXPECT_TRUE(data.GetItemTextW(data.ItemCount() - 1).endsWith(QStringLiteral("после")));
    // Taken before Undo, as this is the state that Redo has to bring back.
    const QByteArray after = dvf();
    Viewer.Undo();
    EXPECT_EQ(dvf(), before);
    Viewer.Redo();
    EXPECT_EQ(dvf(), after);
}

} // namespace

namespace {

TEST(DataModuleContent, AContentDatabaseThatCannotBeReadIsAScoringFailure)
{
    TMessageBoxRecorder boxes;
    TMain_DataModule unconnected;
    TDataModuleContent content(unconnected);
    TUser user;
    // The lists are complete, with 48 answers here and 20, 60 and 60 entries for the timed test,
    // so the unreadable database is what is left to make each calculation fail.
    user.TestData = QString(48, '5');
    user.Pelmar_Pelmars = QStringList(20, "900").join('/');
    user.Pelmar_Answers = QStringList(60, "0").join('/');
    user.Pelmar_TimeAnswers = QStringList(60, "700").join('/');
    TQuestTestResult quest(content);
    EXPECT_FALSE(quest.DoCalculation(user));
    EXPECT_FALSE(unconnected.Statements_IBQuery.Active());
    TPelmarTestResult pelmar(content);
    EXPECT_FALSE(pelmar.DoCalculation(user));
    // One box for each of the two failed calculations: neither may fail silently or report the
    // same failure twice.
    ASSERT_EQ(boxes.Requests().size(), 2u);
    for (const TMessageBoxRequest& box : boxes.Requests()) {
        EXPECT_EQ(box.Caption, "Ошибка расчета");
        EXPECT_FALSE(box.Text.isEmpty());
        EXPECT_FALSE(box.Text.contains("неполн")) << box.Text.toStdString(); // not an answer-list fault
    }
}

} // namespace
