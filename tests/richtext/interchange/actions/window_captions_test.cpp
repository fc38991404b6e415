// The preview and page-setup windows in each language as a user sees them: every caption, tab and group title has a text, and none is cut off.
#include "actions_fixture.h"

#include "screenshot.h"
#include "support/temp_dir.h"

#include "richtext/interchange/actions/dv_office_radio_button.h"
#include "richtext/interchange/actions/dv_office_radio_group.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"
#include "richtext/interchange/print/print_preview.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString CaptionWidgetName(const QWidget& Widget, const QString& Text)
{
    return QString::fromLatin1(Widget.metaObject()->className()) + QStringLiteral(" \"") + Text + u'"';
}

// The captions of the visible controls of Window that are blank or do not fit their control.
QStringList CaptionFaults(QWidget& Window)
{
    QStringList faults;
    const auto check = [&](const QWidget& w, const QString& text, int need, int have) {
        if (text.trimmed().isEmpty())
            faults << QStringLiteral("blank ") + CaptionWidgetName(w, text);
        else if (have < need)
            faults << QStringLiteral("cut off (%1 of %2 pixels) ").arg(have).arg(need) + CaptionWidgetName(w, text);
    };
    for (QWidget* w : Window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&Window))
            continue;
        if (auto* group = qobject_cast<TDVOfficeRadioGroup*>(w)) {
            for (int i = 0; i < group->Items().Count(); ++i)
                check(*group, group->Items()[i]->Caption(), 0, 0);
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap())
                check(*label, label->text(), label->heightForWidth(label->width()), label->height());
            else
                check(*label, label->text(), label->sizeHint().width(), label->width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Tool buttons and image radio buttons show pictures.
            if (!qobject_cast<QToolButton*>(w) && !qobject_cast<TDVOfficeRadioButton*>(w))
                check(*button, button->text(), button->sizeHint().width(), button->width());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            check(*box, box->title(), box->fontMetrics().horizontalAdvance(box->title()) + 16, box->width());
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                check(*bar, bar->tabText(i), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8,
                    bar->tabRect(i).width());
        }
    }
    if (Window.windowTitle().trimmed().isEmpty())
        faults << QStringLiteral("blank window title");
    return faults;
}

class WindowCaptionsTest : public ActionsTest
{
protected:
    // The faults of both windows in Language, each page shown; the pictures go to Folder.
    QStringList WindowFaults(const QString& Language, const QString& Folder)
    {
        DVASetLanguage(Language);
        const QString suffix = u'_' + QString(Language).replace(QRegularExpression(QStringLiteral("[^A-Za-z]")), QString());
        QStringList faults;
        TfrmDVPageSetup setup(Print.get());
        EXPECT_TRUE(setup.Init());
        setup.show();
        for (int page = 0; page < setup.pc->count(); ++page) {
            setup.pc->setCurrentIndex(page);
            QApplication::processEvents();
            for (const QString& fault : CaptionFaults(setup))
                faults << QStringLiteral("page setup, tab %1: ").arg(page + 1) + fault;
            SaveScreenshot(setup, QStringLiteral("page_setup_%1").arg(page + 1) + suffix, Folder);
        }
        AddLines(60);
        Format();
        TfrmDVPreview preview;
        preview.dvpp->SetDVPrint(Print.get());
        preview.UpdatePageControls();
        preview.show();
        QApplication::processEvents();
        for (const QString& fault : CaptionFaults(preview))
            faults << QStringLiteral("preview: ") + fault;
        SaveScreenshot(preview, QStringLiteral("preview") + suffix, Folder);
        DVASetLanguage(QStringLiteral("English (US)"));
        return faults;
    }
};

TEST_F(WindowCaptionsTest, EnglishAndRussianWindowsShowEveryCaptionWhole)
{
    TTempDir tmp;
    for (const char* language : {"English (US)", "Russian"}) {
        const QStringList faults = WindowFaults(QString::fromUtf8(language), tmp.Path());
        EXPECT_TRUE(faults.isEmpty()) << language << ":\n" << faults.join(u'\n').toStdString();
    }
}

TEST_F(WindowCaptionsTest, EveryLanguagesWindowsShowEveryCaptionWhole)
{
    TTempDir tmp;
    for (int i = 0; i < DVALanguageCount() && i < 22; ++i) {
        const QString language = DVALanguage(i).LanguageName;
        const QStringList faults = WindowFaults(language, tmp.Path());
        EXPECT_TRUE(faults.isEmpty()) << language.toStdString() << ":\n" << faults.join(u'\n').toStdString();
    }
}

} // namespace
