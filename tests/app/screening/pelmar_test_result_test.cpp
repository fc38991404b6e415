// Timed-test scoring: reaction ratio and its risk bands, errors, block times, failures, and the conclusion.
#include "app/screening/pelmar_test_result.h"

#include "app/screening/conclusion_text.h"
#include "tests/app/screening/fake_result_content.h"
#include "platform/message_box.h"
#include "platform/locale_formats.h"
#include "tests/app/screening/qstring_printer.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const QString High = "Выраженная фиксация внимания на информации суицидального характера. Высокий уровень риска "
                     "суицидальных реакций";
const QString Medium = "Склонность к фиксации внимания на информации суицидального характера. Средний уровень риска "
                       "суицидальных реакций";
const QString Low = "Отсутствие фиксации внимания на информации суицидального характера. Низкий уровень риска "
                    "суицидальных реакций";

TEST(PelmarConclusion, RiskBandsAtAndAroundBothBounds)
{
    struct TCase
    {
        double Psr;
        const QString& Text;
    };
    const TCase cases[] = {
        {0.0, High},
        {0.75, High},
        {std::nextafter(0.75, 0.0), High},
        {std::nextafter(0.75, 1.0), Medium},
        {0.8, Medium},
        {std::nextafter(0.89, 0.0), Medium}, // the double just below 0.89 is below the extended 0.89
        {0.89, Low},                         // the double nearest 0.89 lies above it
        {0.9, Low},
        {1.5, Low},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TPelmarTestResult::GetConclusion(c.Psr), c.Text) << std::setprecision(20) << c.Psr;
}

QString Join(int count, const std::function<int(int)>& value)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::number(value(i));
    return items.join('/');
}

struct PelmarFixture : ::testing::Test
{
    TFakeResultContent content;
    TMessageBoxRecorder boxes;
    TUser user;

    PelmarFixture()
    {
        for (int i = 0; i < 60; ++i)
            content.Marks.append(0);
        SetReactions(900, 1000);
        user.Pelmar_Answers = Join(60, [](int) { return 0; });
        user.Pelmar_TimeAnswers = Join(60, [](int i) { return 100 * (i + 1); });
    }

    // Ordinary blocks' reaction times, then those of blocks 5, 10 and 15.
    void SetReactions(int ordinary, int special)
    {
        user.Pelmar_Pelmars = Join(20, [&](int b) { return IsSpecialPelmarBlock(b) ? special : ordinary; });
    }
};

TEST_F(PelmarFixture, WorkedRatios)
{
    TPelmarTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_DOUBLE_EQ(result.PSR(), 0.9);
    EXPECT_EQ(TPelmarTestResult::GetConclusion(result.PSR()), Low);

    SetReactions(750, 1000);
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_EQ(result.PSR(), 0.75);
    EXPECT_EQ(TPelmarTestResult::GetConclusion(result.PSR()), High);

    // Ordinary sum 15130 (mean 890), special sum 3000 (mean 1000).
    user.Pelmar_Pelmars = Join(20, [](int b) { return IsSpecialPelmarBlock(b) ? 1000 : 890; });
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_EQ(result.PSR(), 0.89);
    EXPECT_EQ(TPelmarTestResult::GetConclusion(result.PSR()), Low);

    // Unequal times: ordinary 16 x 800 + 1000 = 13800, special 900 + 1000 + 1100 = 3000.
    user.Pelmar_Pelmars = Join(20, [](int b) {
        return b == 4 ? 900 : b == 9 ? 1000 : b == 14 ? 1100 : b == 19 ? 1000 : 800;
    });
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_EQ(result.PSR(), double((13800.0L / 17) / (3000.0L / 3)));
    EXPECT_EQ(result.AvgTimes()[4], 900);
    EXPECT_EQ(result.AvgTimes()[19], 1000);
    EXPECT_EQ(TPelmarTestResult::GetConclusion(result.PSR()), Medium);
}

TEST_F(PelmarFixture, ErrorsAreCountedAgainstTheStoredMarks)
{
    content.Marks[0] = 1;
    content.Marks[2] = 1;
    user.Pelmar_Answers = Join(60, [](int) { return 1; });
    TPelmarTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_EQ(result.WrongAnswers()[0], 1);
    for (int b = 1; b < 20; ++b)
        EXPECT_EQ(result.WrongAnswers()[b], 3) << b;

    // Both kinds of wrong judgement count: a correct sentence marked wrong and a wrong one marked correct.
    content.Marks.fill(0);
    content.Marks[30] = 1; // block 11, first sentence, marked correct
    user.Pelmar_Answers = Join(60, [](int p) { return p == 31 ? 1 : 0; });
    ASSERT_TRUE(result.DoCalculation(user));
    for (int b = 0; b < 20; ++b)
        EXPECT_EQ(result.WrongAnswers()[b], b == 10 ? 2 : 0) << b;
}

TEST_F(PelmarFixture, BlockTimesSumThreeAnswerTimes)
{
    TPelmarTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_EQ(result.BlockTimes()[0], 600);
    EXPECT_EQ(result.BlockTimes()[1], 1500);
    EXPECT_EQ(result.BlockTimes()[19], 5800 + 5900 + 6000);
}

TEST_F(PelmarFixture, FailuresShowAMessageAndKeepTheOldValues)
{
    TPelmarTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    const double psr = result.PSR();
    const TIntData blocks = result.BlockTimes();
    const TUser good = user;

    struct TCase
    {
        const char* Name;
        std::function<void(TUser&, TFakeResultContent&)> Spoil;
        const char* Message;
    };
    const TCase cases[] = {
        {"no cue times", [](TUser& u, TFakeResultContent&) { u.Pelmar_Pelmars.clear(); }, "Ответы пустые!"},
        {"no answers", [](TUser& u, TFakeResultContent&) { u.Pelmar_Answers.clear(); }, "Ответы пустые!"},
        {"no times", [](TUser& u, TFakeResultContent&) { u.Pelmar_TimeAnswers.clear(); }, "Ответы пустые!"},
        {"special cue times zero",
         [](TUser& u, TFakeResultContent&) {
             u.Pelmar_Pelmars = Join(20, [](int b) { return IsSpecialPelmarBlock(b) ? 0 : 900; });
         },
         ""},
        {"special answer times zero",
         [](TUser& u, TFakeResultContent&) {
             u.Pelmar_TimeAnswers = Join(60, [](int p) { return IsSpecialPelmarBlock(p / 3) ? 0 : 500; });
         },
         ""},
        {"not a number", [](TUser& u, TFakeResultContent&) { u.Pelmar_Pelmars.replace(0, 3, "9x0"); }, ""},
        {"short list", [](TUser& u, TFakeResultContent&) { u.Pelmar_Answers = Join(59, [](int) { return 0; }); }, ""},
        {"empty item", [](TUser& u, TFakeResultContent&) { u.Pelmar_TimeAnswers.replace("/400/", "//"); }, ""},
        {"no main run", [](TUser&, TFakeResultContent& c) { c.Marks.clear(); }, ""},
    };
    for (const TCase& c : cases) {
        boxes.Clear();
        user = good;
        TFakeResultContent spoiled = content;
        TPelmarTestResult again(spoiled);
        ASSERT_TRUE(again.DoCalculation(good)) << c.Name;
        c.Spoil(user, spoiled);
        EXPECT_FALSE(again.DoCalculation(user)) << c.Name;
        ASSERT_EQ(boxes.Requests().size(), 1u) << c.Name;
        EXPECT_EQ(boxes.Requests()[0].Caption, "Ошибка расчета");
        EXPECT_EQ(boxes.Requests()[0].Icon, TMsgIcon::Warning);
        EXPECT_FALSE(boxes.Requests()[0].Text.isEmpty());
        if (*c.Message) {
            EXPECT_EQ(boxes.Requests()[0].Text, c.Message) << c.Name;
        }
        EXPECT_EQ(again.PSR(), psr) << c.Name;
        EXPECT_EQ(again.BlockTimes(), blocks) << c.Name;
    }
}

struct PelmarConclusionFixture : PelmarFixture
{
    PelmarConclusionFixture()
    {
        content.Templates["pelmar"] = "<dvxml><document><p>$FIO$|$AGE$|$Group$|$Sex$|$DateT$</p>"
                                      "<psr>$PSR$</psr><c>$Concl$</c><d>$Details$</d></document></dvxml>";
        content.Templates["pelmar_details"] =
            "$MeasuresTbl$<r>$ReactTbl$</r><t>$TimeViewTbl$</t><m>$MistakesTbl$</m><image imgsource=\"$AllCh$\"/>";
        content.Templates["pelmar_det_mtbl"] =
            "<measures>$AvgTimeR_N$|$AvgTimeR_S$|$AvgTimeV_N$|$AvgTimeV_S$|$TimeVRate_N$</measures>";
        QString header;
        QString values;
        for (int i = 1; i <= 20; ++i) {
            header += QString("<cell><utext>%1</utext></cell>").arg(i);
            values += "<cell><utext/></cell>";
        }
        content.Templates["pelmar_det_tbl"] = "<table><row>" + header + "</row><row>" + values + "</row></table>";
        user.Name = "Сидорова";
        user.Age = 41;
        user.Group_Name = "";
        user.Sex = "Ж";
        user.Pelmar_DateTest = QDateTime(QDate(2024, 5, 20), QTime(10, 30, 15));
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    ~PelmarConclusionFixture() override { QLocale::setDefault(QLocale::c()); }

    QDomDocument Conclude(bool details)
    {
        TPelmarTestResult result(content);
        EXPECT_TRUE(result.DoCalculation(user));
        text = result.CreateConcusionFile(user, "/tmp/x/", details);
        QDomDocument doc;
        QString error;
        EXPECT_TRUE(doc.setContent(text, &error)) << error.toStdString() << "\n" << text.toStdString();
        return doc;
    }

    static QStringList Row(const QDomElement& parent)
    {
        QStringList cells;
        const QDomNodeList list = parent.firstChildElement("table").childNodes().item(1).childNodes();
        for (int i = 0; i < list.size(); ++i)
            cells << list.item(i).toElement().text();
        return cells;
    }

    QString text;
};

TEST_F(PelmarConclusionFixture, FillsTheTestee_TheRatioAndTheRiskText)
{
    SetReactions(850, 1000);
    const QDomDocument doc = Conclude(false);
    const QLocale ru;
    EXPECT_EQ(doc.elementsByTagName("p").item(0).toElement().text(),
              "Сидорова|41||Ж|" + ru.toString(QDate(2024, 5, 20), QLocale::ShortFormat) + ' '
                  + LongTimeText(QTime(10, 30, 15), ru));
    EXPECT_EQ(doc.elementsByTagName("psr").item(0).toElement().text(), "0,85");
    EXPECT_EQ(doc.elementsByTagName("c").item(0).toElement().text(), Medium);
    EXPECT_TRUE(text.contains("<d></d>"));
    EXPECT_EQ(content.RequestedTemplates, QStringList({"pelmar"}));
}

TEST_F(PelmarConclusionFixture, DetailTablesHoldEveryBlockValue)
{
    content.Marks[0] = 1;
    const QDomDocument doc = Conclude(true);
    const QDomElement root = doc.documentElement();
    QStringList reactions;
    QStringList times;
    QStringList mistakes;
    for (int b = 0; b < 20; ++b) {
        reactions << (IsSpecialPelmarBlock(b) ? "1000" : "900");
        times << QString::number(300 * (3 * b + 2));
        mistakes << (b == 0 ? "1" : "0");
    }
    EXPECT_EQ(Row(root.elementsByTagName("r").item(0).toElement()), reactions);
    EXPECT_EQ(Row(root.elementsByTagName("t").item(0).toElement()), times);
    EXPECT_EQ(Row(root.elementsByTagName("m").item(0).toElement()), mistakes);
    EXPECT_EQ(root.elementsByTagName("r").item(0).firstChildElement("table").firstChildElement("row").text(),
              "1234567891011121314151617181920");

    // RN/17 = 900, RS/3 = 1000; block sums 600, 1500, ... : VN/17 and VS/3 over blocks 5, 10, 15.
    double vn = 0;
    double vs = 0;
    for (int b = 0; b < 20; ++b)
        (IsSpecialPelmarBlock(b) ? vs : vn) += 300.0 * (3 * b + 2);
    EXPECT_EQ(root.elementsByTagName("measures").item(0).toElement().text(),
              QString("900,00|1000,00|%1|%2|%3")
                  .arg(FormatFloat00(vn / 17), FormatFloat00(vs / 3), FormatFloat00((vn / 17) / (vs / 3))));
    EXPECT_EQ(FormatFloat00(vn / 17), "9229,41");
    EXPECT_EQ(root.elementsByTagName("image").item(0).toElement().attribute("imgsource"),
              "/tmp/x/TmpPelmarPelmarCh.bmp");
}

TEST_F(PelmarConclusionFixture, NamesAreShownVerbatim)
{
    user.Name = "& < > \" $Concl$ $PSR$";
    const QDomDocument doc = Conclude(false);
    EXPECT_EQ(doc.elementsByTagName("p").item(0).toElement().text().section('|', 0, 0), user.Name);
    EXPECT_EQ(doc.elementsByTagName("psr").item(0).toElement().text(), "0,90");
    EXPECT_EQ(doc.elementsByTagName("c").item(0).toElement().text(), Low);
}

TEST_F(PelmarConclusionFixture, MissingTemplatesGiveEmptyPartsAndBrokenTablesStopTheConclusion)
{
    content.Templates.remove("pelmar_details");
    Conclude(true);
    EXPECT_TRUE(text.contains("<d></d>"));

    content.Templates["pelmar_details"] = "$ReactTbl$";
    content.Templates["pelmar_det_tbl"] = "<table><row/><row><cell><utext/></cell></row></table>";
    TPelmarTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_THROW(result.CreateConcusionFile(user, "/tmp/", true), EConclusionError);
}

} // namespace
