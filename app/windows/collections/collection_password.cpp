#include "app/windows/collections/collection_password.h"

#include "platform/message_box.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {

// Asks until the right password is typed or the prompt is cancelled.
bool AskPassword(const QString& caption, const QString& password, QWidget* parent)
{
    for (;;) {
        bool ok = false;
        const QString typed = QInputDialog::getText(parent, caption, QStringLiteral("Пароль:"), QLineEdit::Password,
                                                    {}, &ok);
        if (!ok)
            return false;
        if (typed == password)
            return true;
        ShowMessageBox(QStringLiteral("Ошибка ввода пароля"), QStringLiteral("Неверный пароль! Повторите ввод."),
                       TMsgButtons::Ok, TMsgIcon::Warning);
    }
}

TPasswordPromptRunner& PromptRunner()
{
    static TPasswordPromptRunner runner = AskPassword;
    return runner;
}

} // namespace

TPasswordPromptRunner SetPasswordPromptRunner(TPasswordPromptRunner runner)
{
    TPasswordPromptRunner previous = std::move(PromptRunner());
    PromptRunner() = std::move(runner);
    return previous;
}

bool CheckDatabasePassword(const TDatabase& database, QWidget* parent)
{
    if (database.DB_Password.isEmpty())
        return true;
    return PromptRunner()(QStringLiteral("Ввод пароля"), database.DB_Password, parent);
}
