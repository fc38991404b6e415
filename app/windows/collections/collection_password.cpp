/*
 * Lets a collection without a password through and asks a replaceable prompt about the others; the
 * prompt is kept in one static function object.
 */
#include "app/windows/collections/collection_password.h"

#include "app/screening/launcher/input_password_form.h"

namespace {

TPasswordPromptRunner& PromptRunner()
{
    // The password prompt of the test launcher, with cancelling allowed.
    static TPasswordPromptRunner runner = [](const QString& caption, const QString& password, QWidget*) {
        return TInputPassword_Form::Execute(caption, password, false, CollectionPasswordHelpContext);
    };
    return runner;
}

} // namespace

TPasswordPromptRunner SetPasswordPromptRunner(TPasswordPromptRunner runner)
{
    // The old prompt is moved out before the new one takes its place, so a caller can put it back
    // with a second call.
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
