// Questionnaire scoring: ranks, scale means, failures, and the questionnaire conclusion.
#include "app/screening/quest_test_result.h"

#include "app/screening/conclusion_text.h"
#include "tests/app/screening/fake_result_content.h"
#include "platform/message_box.h"
#include "tests/app/screening/qstring_printer.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TScaleRanks Ranks(TScaleMeans means) { return RankScaleMeans(means); }

TEST(RankScaleMeans, FollowsTheExchangeProcedureIncludingTies)
{
    struct TCase
    {
        TScaleMeans Means;
        TScaleRanks Expected;
    };
    const TCase cases[] = {
        {{3, 4, 2, 4, 2, 1}, {3, 2, 4, 1, 5, 6}},
        {{6, 6, 6, 6, 6, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
        {{1, 1, 1, 1, 1, 2}, {6, 2, 3, 4, 5, 1}}, // a stable sort would give 2,3,4,5,6,1
        {{1, 1, 1, 1, 2, 2}, {6, 5, 3, 4, 2, 1}},
        {{2, 2, 5, 5, 1, 1}, {4, 3, 2, 1, 5, 6}},
        {{5.5, 4.0, 17.0 / 3, 4.0, 3.0, 2.5}, {2, 3, 1, 4, 5, 6}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Ranks(c.Means), c.Expected) << c.Means[0] << ' ' << c.Means[1] << ' ' << c.Means[2] << ' '
                                              << c.Means[3] << ' ' << c.Means[4] << ' ' << c.Means[5];
}

TEST(RankScaleMeans, RanksArePermutationsOrderedByMean)
{
    TScaleMeans means;
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6 * 6; ++code) {
        int rest = code;
        for (double& mean : means) {
            mean = 1 + rest % 6;
            rest /= 6;
        }
        const TScaleRanks ranks = RankScaleMeans(means);
        TScaleRanks sorted = ranks;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (TScaleRanks{1, 2, 3, 4, 5, 6})) << code;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                if (means[i] > means[j]) {
                    ASSERT_LT(ranks[i], ranks[j]) << code;
                }
    }
}

struct QuestFixture : ::testing::Test
{
    TFakeResultContent content;
    TMessageBoxRecorder boxes;

    QuestFixture() { content.Categories = TFakeResultContent::StandardCategories(); }

    // Answers giving each scale of the standard layout one rating.
    static QString Uniform(const int (&ratings)[6])
    {
        const int counts[6] = {24, 7, 3, 7, 3, 4};
        QString data;
        for (int s = 0; s < 6; ++s)
            data += QString(counts[s], QChar('0' + ratings[s]));
        return data;
    }
};

TEST_F(QuestFixture, AllSixesGiveMeansOfSixAndRanksInScaleOrder)
{
    TQuestTestResult result(content);
    TUser user;
    user.TestData = QString(48, '6');
    ASSERT_TRUE(result.DoCalculation(user));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(result.Points()[i].Value, 6.0);
        EXPECT_EQ(result.Points()[i].Rank, i + 1.0);
    }
    EXPECT_EQ(result.AvgValue(), 6.0);
    EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(QuestFixture, EachAnswerGoesToTheScaleOfItsStatementRow)
{
    // Statement rows in an interleaved order: row j belongs to scale j % 6,
    // except that the remaining rows fill scale 0.
    content.Categories.clear();
    int remaining[6] = {24, 7, 3, 7, 3, 4};
    for (int j = 0; j < 48; ++j) {
        int scale = j % 6;
        if (remaining[scale] == 0)
            scale = 0;
        --remaining[scale];
        content.Categories.append(scale);
    }
    QString data;
    for (int j = 0; j < 48; ++j)
        data += QChar('1' + content.Categories[j]);   // the rating names the scale
    data += "99";                                    // characters after the 48th are not read
    TUser user;
    user.TestData = data;
    TQuestTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(result.Points()[i].Value, i + 1.0) << i;
    EXPECT_DOUBLE_EQ(result.AvgValue(), 3.5);
}

TEST_F(QuestFixture, MeansKeepFullPrecision)
{
    TUser user;
    user.TestData = Uniform({1, 1, 1, 1, 1, 1});
    user.TestData[24 + 7] = '6';
    user.TestData[24 + 7 + 1] = '6';
    user.TestData[24 + 7 + 2] = '5';
    TQuestTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_EQ(result.Points()[2].Value, 17.0 / 3);
    EXPECT_EQ(result.Points()[2].Rank, 1.0);
}

TEST_F(QuestFixture, FailuresShowAMessageAndKeepTheOldValues)
{
    TQuestTestResult result(content);
    TUser good;
    good.TestData = Uniform({2, 3, 4, 5, 6, 1});
    ASSERT_TRUE(result.DoCalculation(good));
    const TPoints before = result.Points();

    struct TCase
    {
        QString TestData;
        QList<int> Categories;
        const char* Message; // empty: only the caption and icon are checked
    };
    QList<int> tooMany = TFakeResultContent::StandardCategories();
    tooMany.append(0);
    QList<int> badCategory = TFakeResultContent::StandardCategories();
    badCategory[10] = 6;
    const TCase cases[] = {
        {"", TFakeResultContent::StandardCategories(), "Ответы пустые!"},
        {QString(47, '3'), TFakeResultContent::StandardCategories(), ""},
        {QString(40, '3') + "x" + QString(7, '3'), TFakeResultContent::StandardCategories(), ""},
        {QString(48, '3'), tooMany, ""},
        {QString(48, '3'), badCategory, ""},
    };
    for (const TCase& c : cases) {
        boxes.Clear();
        content.Categories = c.Categories;
        TUser user;
        user.TestData = c.TestData;
        EXPECT_FALSE(result.DoCalculation(user)) << c.TestData.toStdString();
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].Caption, "Ошибка расчета");
        EXPECT_EQ(boxes.Requests()[0].Icon, TMsgIcon::Warning);
        EXPECT_FALSE(boxes.Requests()[0].Text.isEmpty());
        if (*c.Message) {
            EXPECT_EQ(boxes.Requests()[0].Text, c.Message);
        }
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(result.Points()[i].Value, before[i].Value);
            EXPECT_EQ(result.Points()[i].Rank, before[i].Rank);
        }
    }
}

TEST(QuestLevels, OverallMeanBounds)
{
    EXPECT_EQ(MotivesLevel(4.26), "хорошая норма");
    EXPECT_EQ(MotivesLevel(6), "хорошая норма");
    EXPECT_EQ(MotivesLevel(std::nextafter(4.26, 0.0)), "средняя норма");
    EXPECT_EQ(MotivesLevel(3.97), "средняя норма");
    EXPECT_EQ(MotivesLevel(std::nextafter(3.97, 0.0)), "низкая");
    EXPECT_EQ(MotivesLevel(3.96), "низкая");
}

TEST(QuestLevels, MiddleScalesAgainstTheirNorms)
{
    struct TCase
    {
        int Scale;
        double Mean;
        const char* Level;
    };
    const TCase cases[] = {
        {3, 4.0, "хорошая норма"},  // above A 2.54 and not below B 3.16
        {4, 4.0, "средняя норма"},  // above A 3.43 and below B 4.42
        {0, 4.2, ""},               // below A 5.36 and below B 4.31
        {0, 5.0, "средняя норма"},  // below A and above B
        {0, 5.36, ""},              // equal to A
        {0, 4.31, ""},              // below A, equal to B
        {5, 3.65, "хорошая норма"}, // above A 3.34, equal to B
        {2, 6.0, "хорошая норма"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MiddleMotiveLevel(c.Scale, c.Mean), QString(c.Level)) << c.Scale << ' ' << c.Mean;
}

// Small templates that show where each value went.
struct QuestConclusionFixture : QuestFixture
{
    QuestConclusionFixture()
    {
        content.Templates["quest"] =
            "<dvxml><document><p>$FIO$|$age$|$Group$|$Sex$|$DateT$</p>$Concl$<d>$Details$</d></document></dvxml>";
        content.Templates["quest_concl"] = "<hi n=\"$HiMotive$\">$HiMotive_Descr$</hi><mid>$MiddleMotives$</mid>"
                                           "<lo n=\"$LowMotive$\">$LowMotive_Descr$</lo>"
                                           "<level>$LevelMotives$</level><risk>$IsSuicPerson$</risk>";
        content.Templates["quest_concl_md"] = "<md n=\"$MidMotive$\" v=\"$MidMotive_Value$\">$MidMotive_Descr$</md>";
        content.Templates["quest_details"] =
            "$ResultTbl$$AvgValuesTbl$<image imgsource=\"$QuestCh$\"/><image imgsource=\"$QuestDiag$\"/>";
        QString rows = "<row><cell><utext>№</utext></cell><cell><utext>Мотив</utext></cell>"
                       "<cell><utext>Значение</utext></cell><cell><utext>Ранг</utext></cell></row>";
        for (int i = 1; i <= 6; ++i)
            rows += QString("<row><cell><utext>%1</utext></cell><cell><utext/></cell><cell><utext/></cell>"
                            "<cell><utext/></cell></row>")
                        .arg(i);
        content.Templates["quest_det_mtbl"] = "<table>" + rows + "</table>";
        content.Templates["quest_det_avtbl"] =
            "<table><row><cell><utext>Среднее</utext></cell></row>"
            "<row><cell><utext/></cell><cell><utext/></cell><cell><utext/></cell></row></table>";
        for (int i = 0; i < 6; ++i)
            content.Interpretations[i] = QString("описание %1").arg(i);
        user.Name = "Петров";
        user.Age = 30;
        user.Group_Name = "Группа";
        user.Sex = "М";
        user.DateTest = QDateTime(QDate(2024, 3, 7), QTime(0, 0));
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    ~QuestConclusionFixture() override { QLocale::setDefault(QLocale::c()); }

    QDomDocument Conclude(bool details)
    {
        TQuestTestResult result(content);
        EXPECT_TRUE(result.DoCalculation(user));
        text = result.CreateConcusionFile(user, "/tmp/charts/", details);
        QDomDocument doc;
        QString error;
        EXPECT_TRUE(doc.setContent(text, &error)) << error.toStdString() << "\n" << text.toStdString();
        return doc;
    }

    QDomElement Find(const QDomDocument& doc, const QString& name) const
    {
        return doc.elementsByTagName(name).item(0).toElement();
    }

    TUser user;
    QString text;
};

TEST_F(QuestConclusionFixture, ListsTheMiddleScalesWithTheirLevelsUnderOneHeading)
{
    // Means 5.0, 6.0, 3.0, 4.0, 4.0, 2.0 (ratings per scale): high = scale 1, low = scale 5.
    user.TestData = Uniform({5, 6, 3, 4, 4, 2});
    const QDomDocument doc = Conclude(false);
    EXPECT_EQ(Find(doc, "hi").attribute("n"), QuestScaleName(1));
    EXPECT_EQ(Find(doc, "hi").text(), "описание 1");
    EXPECT_EQ(Find(doc, "lo").attribute("n"), QuestScaleName(5));
    EXPECT_EQ(Find(doc, "lo").text(), "описание 5");

    // Scale 0 (5.0: below A, above B) is "средняя", scale 2 (3.0) is not above 3.5,
    // scale 3 (4.0) "хорошая", scale 4 (4.0) "средняя".
    const QDomElement mid = Find(doc, "mid");
    QStringList listed;
    for (QDomElement md = mid.firstChildElement("md"); !md.isNull(); md = md.nextSiblingElement("md"))
        listed << md.attribute("n") + "=" + md.attribute("v") + "=" + md.text();
    EXPECT_EQ(listed, QStringList({QuestScaleName(0) + "=средняя норма=описание 0",
                                   QuestScaleName(3) + "=хорошая норма=описание 3",
                                   QuestScaleName(4) + "=средняя норма=описание 4"}));
    const QString midText = text.mid(text.indexOf("<mid>"), text.indexOf("</mid>") - text.indexOf("<mid>"));
    EXPECT_TRUE(midText.startsWith("<mid><utext textstyleno=\"1\">Значимые </utext><utext textstyleno=\"0\" "
                                   "br=\"0\"> антисуицидальные мотивы:</utext><md "))
        << midText.toStdString();
    EXPECT_EQ(midText.count("Значимые"), 1);
    EXPECT_TRUE(midText.endsWith("</md><utext />"));

    // Overall mean 24/6 = 4.0: "средняя норма", no risk line.
    EXPECT_EQ(Find(doc, "level").text(), "средняя норма");
    EXPECT_EQ(Find(doc, "risk").text(), "");
    EXPECT_EQ(Find(doc, "p").text(), "Петров|30|Группа|М|" + QLocale().toString(QDate(2024, 3, 7), QLocale::ShortFormat));
}

TEST_F(QuestConclusionFixture, NoMiddleScaleGivesOnlyTheClosingItemAndLowMeansTheRiskLine)
{
    user.TestData = Uniform({3, 2, 1, 1, 1, 1});
    user.Age = -1;
    const QDomDocument doc = Conclude(false);
    EXPECT_TRUE(text.contains("<mid><utext /></mid>")) << text.toStdString();
    EXPECT_EQ(Find(doc, "level").text(), "низкая");
    EXPECT_EQ(Find(doc, "risk").text(), "Предрасположенность к суицидальному поведению.");
    EXPECT_TRUE(Find(doc, "p").text().startsWith("Петров||Группа|"));
}

TEST_F(QuestConclusionFixture, WithoutDetailsNoTableTemplateIsFetched)
{
    user.TestData = QString(48, '6');
    Conclude(false);
    EXPECT_TRUE(text.contains("<d></d>"));
    EXPECT_EQ(content.RequestedTemplates,
              QStringList({"quest", "quest_concl", "quest_concl_md", "quest_concl_md", "quest_concl_md",
                           "quest_concl_md"}));
}

TEST_F(QuestConclusionFixture, DetailTablesAreFilledCellByCell)
{
    user.TestData = Uniform({5, 6, 3, 4, 4, 2});
    user.TestData[24 + 7] = '6';
    user.TestData[24 + 7 + 1] = '6'; // scale 2: 6, 6, 3 -> 5.0
    user.TestData[24 + 7 + 2] = '5'; // 6, 6, 5 -> 5.666...
    const QDomDocument doc = Conclude(true);
    const QDomElement table = Find(doc, "table");
    const QDomNodeList rows = table.childNodes();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.item(0).toElement().text(), "№МотивЗначениеРанг");
    const char* const means[6] = {"5,00", "6,00", "5,67", "4,00", "4,00", "2,00"};
    const char* const ranks[6] = {"3", "1", "2", "4", "5", "6"};
    for (int i = 0; i < 6; ++i) {
        const QDomNodeList cells = rows.item(i + 1).childNodes();
        EXPECT_EQ(cells.item(0).toElement().text(), QString::number(i + 1));
        EXPECT_EQ(cells.item(1).toElement().text(), QuestScaleName(i));
        EXPECT_EQ(cells.item(2).toElement().text(), means[i]);
        EXPECT_EQ(cells.item(3).toElement().text(), ranks[i]);
    }
    const QDomNodeList avg = doc.elementsByTagName("table").item(1).childNodes().item(1).childNodes();
    // (5 + 6 + 17/3 + 4 + 4 + 2) / 6 = 4.444...
    EXPECT_EQ(avg.item(0).toElement().text(), "4,44");
    EXPECT_EQ(avg.item(1).toElement().text(), "4,26");
    EXPECT_EQ(avg.item(2).toElement().text(), "3,97");
    const QDomNodeList images = doc.elementsByTagName("image");
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images.item(0).toElement().attribute("imgsource"), "/tmp/charts/TmpPelmarQuestCh.bmp");
    EXPECT_EQ(images.item(1).toElement().attribute("imgsource"), "/tmp/charts/TmpPelmarQuestDg.bmp");
    EXPECT_EQ(Find(doc, "level").text(), "хорошая норма");
}

TEST_F(QuestConclusionFixture, NamesAreShownVerbatimAndCannotFillLaterPlaceholders)
{
    user.TestData = QString(48, '6');
    user.Name = "O'Brien & <Smith> \"Jr\" $Concl$ $details$";
    user.Group_Name = "$FIO$ & co";
    const QDomDocument doc = Conclude(true);
    EXPECT_EQ(Find(doc, "p").text().section('|', 0, 0), user.Name);
    EXPECT_EQ(Find(doc, "p").text().section('|', 2, 2), user.Group_Name);
    EXPECT_EQ(doc.elementsByTagName("hi").size(), 1);
    EXPECT_EQ(doc.elementsByTagName("table").size(), 2);
    EXPECT_EQ(Find(doc, "d").firstChildElement().tagName(), "table");
}

TEST_F(QuestConclusionFixture, ABrokenTableTemplateStopsTheConclusion)
{
    user.TestData = QString(48, '6');
    content.Templates["quest_det_avtbl"] = "<table><row>";
    TQuestTestResult result(content);
    ASSERT_TRUE(result.DoCalculation(user));
    EXPECT_THROW(result.CreateConcusionFile(user, "/tmp/", true), EConclusionError);
    EXPECT_NO_THROW(result.CreateConcusionFile(user, "/tmp/", false));

    content.Templates["quest_det_avtbl"] = "<table><row/><row><cell><utext/></cell></row></table>";
    EXPECT_THROW(result.CreateConcusionFile(user, "/tmp/", true), EConclusionError);

    TQuestTestResult unscored(content);
    EXPECT_THROW(unscored.CreateConcusionFile(user, "/tmp/", false), EConclusionError);
}

} // namespace
