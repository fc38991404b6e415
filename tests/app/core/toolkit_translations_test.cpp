// The toolkit's Russian texts: a real message box's standard buttons after start-up's translations.
#include "app/core/toolkit_translations.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Installs the toolkit's translator, opens a real modal message box and compares its button texts
// with the Russian ones. A timer callback reads the texts and presses No while the box is open,
// which also ends the wait.
TEST(ToolkitTranslations, MessageBoxButtonsReadRussian)
{
    QTranslator* translator = InstallToolkitTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_ru.qm is missing (package qt6-translations-l10n)";
    QStringList texts;
    // Queued beforehand because ShowMessageBox blocks; the callback runs in the box's own event
    // loop.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove('&');
        box->button(QMessageBox::No)->click();
    });
    const TMsgResult answer = ShowMessageBox("Подтверждение", "Удалить?", TMsgButtons::YesNoCancel,
                                             TMsgIcon::Question, TMsgResult::No);
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(answer, TMsgResult::No);
    // Button order varies with the platform's style, so it is not compared.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Да", "Нет", "Отмена"}));
}

} // namespace
