// The results window over a testee in fresh databases, with its own settings file and an owner-only runtime folder for the chart pictures.
#pragma once

#include "tests/app/screening/support/window_test_support.h"

#include "app/core/app_settings.h"
#include "app/screening/data_module_content.h"
#include "app/screening/results/result_form.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <memory>

class ResultWindow : public TesteeDatabaseTest
{
protected:
    void SetUp() override
    {
        TesteeDatabaseTest::SetUp();
        FFormerRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.Path()));
        Content = std::make_unique<TDataModuleContent>(*dm);
    }
    void TearDown() override
    {
        Content.reset();
        qputenv("XDG_RUNTIME_DIR", FFormerRuntime);
        TesteeDatabaseTest::TearDown();
    }

    // Stores answers of the questionnaire (means 3, 36/7, 5/3, 4, 17/3, 9/4 under the
    // standard statement layout) or of the timed test for the testee.
    void StoreQuest()
    {
        testee.DateTest = QDateTime(QDate(2026, 11, 2), QTime(0, 0));
        testee.TestData = QString(24, u'3') + "5555556" + "122" + "4444444" + "665" + "2223";
        ASSERT_TRUE(dm->UpdateTestData(testee));
    }
    void StorePelmar()
    {
        QStringList pelmars;
        QStringList answers;
        QStringList times;
        for (int b = 0; b < 20; ++b)
            pelmars << QString::number(b == 4 || b == 9 || b == 14 ? 700 : 450 + 5 * b);
        for (int p = 0; p < 60; ++p) {
            answers << QString::number(p % 7 == 0 ? 1 : 0);
            times << QString::number(1500 + 31 * p);
        }
        testee.Pelmar_DateTest = QDateTime(QDate(2026, 11, 3), QTime(0, 0));
        testee.Pelmar_Pelmars = pelmars.join('/');
        testee.Pelmar_Answers = answers.join('/');
        testee.Pelmar_TimeAnswers = times.join('/');
        ASSERT_TRUE(dm->UpdatePelmarTestData(testee));
    }

    // The window for the stored testee, prepared and shown.
    std::unique_ptr<TResult_Form> Open(bool Details = false)
    {
        Settings.SetIsShowDetailResult(Details);
        auto form = std::make_unique<TResult_Form>(Settings, ReadTestee(testee.User_ID), *Content);
        form->PrepareResultForm();
        form->show();
        return form;
    }

    // A chart picture's path, and the chart pictures there are.
    QString Chart(const QString& Name) const { return Runtime.Path() + "/pelmar/" + Name; }
    QStringList Pictures() const
    {
        return QDir(Runtime.Path() + "/pelmar").entryList({"TmpPelmar*.bmp"}, QDir::Files, QDir::Name);
    }

    static QString FirstLine(const TResult_Form& Form)
    {
        const TCustomDVData& data = *Form.Concl_DocView->DVData();
        return data.ItemCount() > 0 ? data.GetItemTextW(0) : QString();
    }
    static QString ViewText(const TResult_Form& Form)
    {
        QStringList texts;
        const TCustomDVData& data = *Form.Concl_DocView->DVData();
        for (int i = 0; i < data.ItemCount(); ++i)
            texts << data.GetItemTextW(i);
        return texts.join(u'\n');
    }
    // Nothing shown: no text (an editor keeps one empty line).
    static bool IsEmptyView(const TResult_Form& Form)
    {
        return Form.Concl_DocView->ItemCount() <= 1 && ViewText(Form).isEmpty();
    }
    // The pictures of the view's picture items, in order.
    static QList<QImage> ShownPictures(const TResult_Form& Form)
    {
        QList<QImage> images;
        const TCustomDVData& data = *Form.Concl_DocView->DVData();
        for (int i = 0; i < data.ItemCount(); ++i)
            if (const auto* picture = dynamic_cast<const TDVGraphicItemInfo*>(data.GetItem(i)); picture && picture->Image)
                images << picture->Image->ToImage();
        return images;
    }
    static int Tables(const TResult_Form& Form)
    {
        int tables = 0;
        const TCustomDVData& data = *Form.Concl_DocView->DVData();
        for (int i = 0; i < data.ItemCount(); ++i)
            tables += dynamic_cast<const TDVTableItemInfo*>(data.GetItem(i)) != nullptr;
        return tables;
    }

    TTempDir Runtime;
    TTempDir SettingsFolder;
    TAppSettings Settings{SettingsFolder.FilePath("pelmar.ini")};
    std::unique_ptr<TDataModuleContent> Content;

private:
    QByteArray FFormerRuntime;
};
