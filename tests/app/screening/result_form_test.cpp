// The results window on fresh databases: which test it shows, the chart pictures it writes and deletes, the detailed conclusion, failures, keys and help.
#include "tests/app/screening/result_form_fixture.h"

#include "tests/app/screening/qstring_printer.h"

#include "app/screening/results/result_charts.h"
#include "platform/application_help.h"
#include "platform/event_guard.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QImageReader>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <random>
#include <string>
#include <vector>


namespace {

TEST_F(ResultWindow, QuestionnaireOnlyShowsItsConclusionWithTheChoiceDisabled)
{
    StoreQuest();
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Результаты тестирования");
    EXPECT_FALSE(form->TypeTest_RG->isEnabled());
    EXPECT_TRUE(form->TypeTest_Items[1]->isChecked());
    EXPECT_EQ(form->TypeTest_Items[1]->text(), "\"Опросник\"");
    EXPECT_EQ(FirstLine(*form), "Заключение по результатам методики «Опросник»");
    EXPECT_TRUE(ViewText(*form).contains(testee.Name));
    EXPECT_EQ(Pictures(), QStringList({"TmpPelmarQuestCh.bmp", "TmpPelmarQuestDg.bmp"}));
    for (const QString& name : Pictures()) {
        QImageReader reader(Chart(name));
        EXPECT_EQ(reader.format(), "bmp") << name.toStdString();
        EXPECT_EQ(reader.size(), QSize(720, 400) * ChartPixelRatio) << name.toStdString();
    }
    EXPECT_TRUE(form->Print_But->isEnabled());
    EXPECT_TRUE(form->SaveAs_But->isEnabled());
    // The text can be selected and copied, not changed.
    form->Concl_DocView->setFocus();
    QApplication::clipboard()->clear();
    form->Concl_DocView->SelectAll();
    QTest::keyClick(form->Concl_DocView, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("Заключение по результатам методики «Опросник»")) << copied.toStdString();
    EXPECT_TRUE(copied.contains(testee.Name));
    QTest::keyClick(form->Concl_DocView, Qt::Key_X);
    EXPECT_EQ(FirstLine(*form), "Заключение по результатам методики «Опросник»");
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(ResultWindow, TimedTestOnlyShowsItsConclusionWithTheChoiceDisabled)
{
    StorePelmar();
    auto form = Open();
    EXPECT_FALSE(form->TypeTest_RG->isEnabled());
    EXPECT_TRUE(form->TypeTest_Items[0]->isChecked());
    EXPECT_EQ(FirstLine(*form), "Заключение по результатам методики «Pelmar»");
    EXPECT_EQ(Pictures(), QStringList({"TmpPelmarPelmarCh.bmp"}));
}

TEST_F(ResultWindow, BothTestsShowTheTimedTestFirstAndSwitchingReplacesThePictures)
{
    StoreQuest();
    StorePelmar();
    auto form = Open();
    EXPECT_TRUE(form->TypeTest_RG->isEnabled());
    EXPECT_TRUE(form->TypeTest_Items[0]->isChecked());
    EXPECT_EQ(FirstLine(*form), "Заключение по результатам методики «Pelmar»");
    EXPECT_EQ(Pictures(), QStringList({"TmpPelmarPelmarCh.bmp"}));

    QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
    EXPECT_EQ(FirstLine(*form), "Заключение по результатам методики «Опросник»");
    EXPECT_EQ(Pictures(), QStringList({"TmpPelmarQuestCh.bmp", "TmpPelmarQuestDg.bmp"}));

    QTest::mouseClick(form->TypeTest_Items[0], Qt::LeftButton);
    EXPECT_EQ(FirstLine(*form), "Заключение по результатам методики «Pelmar»");
    EXPECT_EQ(Pictures(), QStringList({"TmpPelmarPelmarCh.bmp"}));
    // The pictures stay after the window closes.
    form.reset();
    EXPECT_EQ(Pictures(), QStringList({"TmpPelmarPelmarCh.bmp"}));
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(ResultWindow, TheDetailedConclusionShowsThePicturesJustWritten)
{
    StoreQuest();
    StorePelmar();
    const struct
    {
        int Item;
        QStringList Files;
    } cases[] = {{0, {"TmpPelmarPelmarCh.bmp"}}, {1, {"TmpPelmarQuestCh.bmp", "TmpPelmarQuestDg.bmp"}}};
    auto form = Open(true);
    EXPECT_TRUE(form->IsShowDetails_CheckBox->isChecked());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        QTest::mouseClick(form->TypeTest_Items[c.Item], Qt::LeftButton);
        const QList<QImage> shown = ShownPictures(*form);
        ASSERT_EQ(shown.size(), c.Files.size());
        for (int i = 0; i < shown.size(); ++i) {
            const QImage written(Chart(c.Files[i]));
            ASSERT_EQ(written.size(), QSize(720, 400) * ChartPixelRatio);
            EXPECT_EQ(shown[i].convertToFormat(QImage::Format_RGB32), written.convertToFormat(QImage::Format_RGB32));
        }
        EXPECT_GT(Tables(*form), 0);
        // The pictures hold more pixels than they show, at the size the conclusion gives them.
        const TCustomDVData& data = *form->Concl_DocView->DVData();
        for (int i = 0; i < data.ItemCount(); ++i)
            if (const auto* picture = dynamic_cast<const TDVGraphicItemInfo*>(data.GetItem(i))) {
                EXPECT_EQ(picture->GetImageWidth(nullptr), 640);
                EXPECT_EQ(picture->GetImageHeight(nullptr), 356);
            }
    }
    // Without details: no tables and no pictures in the view, the pictures still written.
    form->IsShowDetails_CheckBox->click();
    EXPECT_TRUE(ShownPictures(*form).isEmpty());
    EXPECT_EQ(Tables(*form), 0);
    EXPECT_EQ(Pictures(), QStringList({"TmpPelmarQuestCh.bmp", "TmpPelmarQuestDg.bmp"}));
}

// Any sequence of test choices and detail switches leaves the view and the folder as showing the
// last choice afresh would: its conclusion, tables and pictures only with details, its pictures only.
TEST_F(ResultWindow, ARandomRunOfChoicesAlwaysShowsTheLastOne)
{
    StoreQuest();
    StorePelmar();
    auto form = Open();
    std::mt19937 random(20261213);
    for (int step = 0; step < 40; ++step) {
        if (random() % 2)
            QTest::mouseClick(form->TypeTest_Items[random() % 2], Qt::LeftButton);
        else
            form->IsShowDetails_CheckBox->click();
        const bool quest = form->TypeTest_Items[1]->isChecked();
        const bool details = form->IsShowDetails_CheckBox->isChecked();
        SCOPED_TRACE(QString("step %1: %2%3").arg(step).arg(quest ? "questionnaire" : "timed test").arg(details ? ", detailed" : "").toStdString());
        EXPECT_EQ(FirstLine(*form), quest ? "Заключение по результатам методики «Опросник»" : "Заключение по результатам методики «Pelmar»");
        EXPECT_EQ(Pictures(), quest ? QStringList({"TmpPelmarQuestCh.bmp", "TmpPelmarQuestDg.bmp"}) : QStringList({"TmpPelmarPelmarCh.bmp"}));
        EXPECT_EQ(ShownPictures(*form).size(), details ? (quest ? 2 : 1) : 0);
        EXPECT_EQ(Tables(*form), details ? (quest ? 2 : 4) : 0);
    }
    EXPECT_TRUE(messages.Requests().empty());
}

// Stored data that cannot be scored: the scoring says why, the window shows nothing, writes no
// picture and offers neither printing nor export.
TEST_F(ResultWindow, AFailedScoringLeavesAnEmptyViewWithoutPicturesPrintOrExport)
{
    const struct
    {
        const char* Name;
        int Failing; // the item of the test that cannot be scored
        std::function<void(TUser&)> Spoil;
    } cases[] = {
        {"short questionnaire", 1, [](TUser& user) { user.TestData = "123456"; }},
        {"no special reaction time", 0, [](TUser& user) {
             QStringList pelmars(20, "500");
             pelmars[4] = pelmars[9] = pelmars[14] = "0";
             user.Pelmar_Pelmars = pelmars.join('/');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.Clear();
        StoreQuest();
        StorePelmar();
        TUser damaged = ReadTestee(testee.User_ID);
        c.Spoil(damaged);
        ASSERT_TRUE(dm->UpdateTestData(damaged));
        ASSERT_TRUE(dm->UpdatePelmarTestData(damaged));
        auto form = Open(true);
        if (c.Failing == 1)
            QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
        EXPECT_EQ(messages.Captions(), QStringList({"Ошибка расчета"}));
        EXPECT_TRUE(IsEmptyView(*form));
        EXPECT_EQ(Pictures(), QStringList());
        EXPECT_FALSE(form->Print_But->isEnabled());
        EXPECT_FALSE(form->SaveAs_But->isEnabled());
        // The other test still shows.
        QTest::mouseClick(form->TypeTest_Items[1 - c.Failing], Qt::LeftButton);
        EXPECT_FALSE(IsEmptyView(*form));
        EXPECT_TRUE(form->Print_But->isEnabled());
    }
}

// A picture of the conclusion that cannot be read (here a chart whose data is cut short) shows as
// the invalid picture: the conclusion is shown and can be printed and exported, and a message
// names the picture's place and why.
TEST_F(ResultWindow, APictureThatCannotBeReadShowsAsInvalidAndAMessageSaysWhich)
{
    class TCutChart : public TDataModuleContent
    {
    public:
        using TDataModuleContent::TDataModuleContent;
        QString GetXMLTemplates(const QString& Key) override
        {
            QString text = TDataModuleContent::GetXMLTemplates(Key);
            return text.replace(QStringLiteral("imgsource=\"$AllCh$\""), QStringLiteral("class=\"TBitmap\" img=\"424D0000\""));
        }
    };
    StorePelmar();
    Content = std::make_unique<TCutChart>(*dm);
    auto form = Open(true);
    ASSERT_EQ(messages.Requests().size(), 1u);
    const TMessageBoxRequest& message = messages.Requests()[0];
    EXPECT_EQ(message.Caption, "Заключение");
    EXPECT_EQ(message.Icon, TMsgIcon::Warning);
    EXPECT_TRUE(message.Text.contains(QRegularExpression(QStringLiteral(
        "attribute \"img\" of element \"image\" at line \\d+, column \\d+ shows as the invalid picture: Bitmap image is not valid"))))
        << message.Text.toStdString();
    EXPECT_EQ(FirstLine(*form), "Заключение по результатам методики «Pelmar»");
    EXPECT_GT(Tables(*form), 0);
    const QList<QImage> shown = ShownPictures(*form);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], DVInvalidPictureGraphic(form->Concl_DocView->Style())->ToImage());
    EXPECT_TRUE(form->Print_But->isEnabled());
    EXPECT_TRUE(form->SaveAs_But->isEnabled());
}

// A temporary folder that cannot take the pictures, or one that is not the user's own: a message
// and an empty view, and nothing written where a planted link points.
TEST_F(ResultWindow, AFolderThatCannotTakeThePicturesGivesAMessageAndAnEmptyView)
{
    StoreQuest();
    TTempDir elsewhere;
    const QString folder = Runtime.Path() + "/pelmar";
    const struct
    {
        const char* Name;
        std::function<void()> Spoil;
    } cases[] = {
        // A folder in the place of a picture can be neither deleted nor replaced.
        {"a folder named like a picture", [&] {
             ASSERT_TRUE(QDir().mkpath(folder + "/TmpPelmarQuestCh.bmp/inside"));
         }},
        {"a planted link", [&] { ASSERT_TRUE(QFile::link(elsewhere.Path(), folder)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.Clear();
        c.Spoil();
        auto form = Open();
        ASSERT_EQ(messages.Requests().size(), 1u);
        EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка");
        EXPECT_TRUE(IsEmptyView(*form));
        EXPECT_FALSE(form->Print_But->isEnabled());
        EXPECT_FALSE(form->SaveAs_But->isEnabled());
        EXPECT_TRUE(QDir(elsewhere.Path()).isEmpty());
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    }
}

TEST_F(ResultWindow, CloseButtonEnterAndEscCloseTheWindowAndF1AsksForItsTopic)
{
    StoreQuest();
    std::vector<int> topics;
    const THelpHandler previous = SetApplicationHelpHandler([&](int topic) {
        topics.push_back(topic);
        return true;
    });
    auto restore = OnScopeExit([&previous] { SetApplicationHelpHandler(previous); });
    const struct
    {
        const char* Name;
        std::function<void(TResult_Form&)> Act;
    } cases[] = {
        {"button", [](TResult_Form& form) { QTest::mouseClick(form.Close_But, Qt::LeftButton); }},
        {"Enter on the detail box", [](TResult_Form& form) {
             form.IsShowDetails_CheckBox->setFocus();
             QTest::keyClick(form.IsShowDetails_CheckBox, Qt::Key_Return);
         }},
        {"Esc on the detail box", [](TResult_Form& form) {
             form.IsShowDetails_CheckBox->setFocus();
             QTest::keyClick(form.IsShowDetails_CheckBox, Qt::Key_Escape);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto form = Open();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->Concl_DocView, Qt::Key_F1);
        EXPECT_TRUE(form->isVisible());
        c.Act(*form);
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(topics, std::vector<int>(std::size(cases), 15));
}

// The conclusion passes on the keys it does not use, so Enter and Esc reach the window's close
// button while the document has the focus.
TEST_F(ResultWindow, EnterAndEscInTheConclusionCloseTheWindow)
{
    StoreQuest();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        auto form = Open();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Concl_DocView->setFocus();
        QTest::keyClick(form->Concl_DocView, key);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(ResultWindow, ItsPartsFollowTheWindowsSize)
{
    StoreQuest();
    auto form = Open();
    EXPECT_EQ(form->size(), QSize(784, 562));
    form->resize(1000, 700);
    EXPECT_EQ(form->Close_But->geometry().right(), form->Panel3->width() - 16);
    EXPECT_EQ(form->Concl_DocView->width(), 1000 - 21);
    EXPECT_EQ(form->IsShowDetails_CheckBox->geometry().bottom(), form->Concl_Tab->height() - 6);
}

// The conclusion's editor draws with the window's style sheet until it is gone itself: the window
// frees the editor before the sheet.
TEST_F(ResultWindow, TheConclusionIsFreedBeforeItsStyleSheet)
{
    StoreQuest();
    auto form = Open();
    ASSERT_EQ(form->Concl_DocView->Style(), &form->DVStyle1());
    std::vector<std::string> freed;
    // A mark that only the sheet holds says when the sheet goes.
    struct TSheetMark
    {
        std::vector<std::string>* Freed;
        explicit TSheetMark(std::vector<std::string>* freed) : Freed(freed) {}
        ~TSheetMark() { Freed->push_back("style sheet"); }
    };
    auto mark = std::make_shared<TSheetMark>(&freed);
    form->DVStyle1().OnAfterApplyStyle = [mark](TDVStyle&, TCanvas&, int) {};
    mark.reset();
    QObject::connect(form->Concl_DocView, &QObject::destroyed, [&freed] { freed.push_back("conclusion"); });
    form.reset();
    EXPECT_EQ(freed, (std::vector<std::string>{"conclusion", "style sheet"}));
}

TEST_F(ResultWindow, Screenshots)
{
    StoreQuest();
    StorePelmar();
    auto form = Open();
    GrabScreenshot(*form, "results-timed-test");
    QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
    GrabScreenshot(*form, "results-questionnaire");
    form->IsShowDetails_CheckBox->click();
    GrabScreenshot(*form, "results-questionnaire-detailed");
    // The charts, at the end of the detailed conclusions, in a larger window.
    form->resize(1000, 760);
    form->Concl_DocView->SetVScrollPos(form->Concl_DocView->VScrollMax());
    GrabScreenshot(*form, "results-questionnaire-charts");
    QTest::mouseClick(form->TypeTest_Items[0], Qt::LeftButton);
    GrabScreenshot(*form, "results-timed-test-detailed");
    form->Concl_DocView->SetVScrollPos(form->Concl_DocView->VScrollMax());
    GrabScreenshot(*form, "results-timed-test-chart");
}

} // namespace
