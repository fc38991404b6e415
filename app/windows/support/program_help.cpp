/*
 * Finds the help page for a window's context number, shows it in a single shared help window, and
 * opens the support addresses through the desktop service. ShowHelp first makes sure the contents
 * page exists, then picks the topic, falls back to the contents if its page is missing, and reuses
 * or creates the window. Failures are told to the user in a message box and returned as false.
 */
#include "app/windows/support/program_help.h"

#include "app/core/dravik_application.h"
#include "app/core/form_placement.h"
#include "app/core/workstation.h"
#include "app/core/workstation_error.h"
#include "app/windows/collections/collection_password.h"
#include "app/windows/dialogs/change_password_form.h"
#include "app/windows/dialogs/help_form.h"
#include "app/windows/groups/input_form.h"
#include "app/windows/support/desktop_service.h"
#include "app/windows/support/support_contacts.h"
#include "platform/message_box.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {

// The topics that windows ask for by their help context: a page, and the section of the window
// where a page tells of several windows.
const struct
{
    int Context;
    // May carry a section after "#", which has to be cut off before the name is looked up on disk.
    const char* Page;
} HelpTopics[] = {
    {4, "collection-chooser.html"},
    {5, "main-window.html"},
    {6, "collection-dialog.html"},
    {8, "testee-dialog.html"},
    {9, "search.html"},
    {10, "settings.html"},
    {11, "password.html#prompt"},
    {12, "answer-sheet.html"},
    {13, "groups.html"},
    {TChangePassword_Form::HelpContext, "password.html#change"},
    {15, "results.html"},
    {CollectionPasswordHelpContext, "collection-chooser.html#password"},
    {TInput_Form::HelpContext, "groups.html#names"},
    // The print preview and the page set-up of the conclusion.
    {PreviewHelpContext, "printing.html#preview"},
    {PageSetupHelpContext, "printing.html#page-setup"},
};

// The text in what completes the failure message and plays no part in the opening.
bool Open(const QUrl& url, const QString& what)
{
    if (CurrentDesktopService().OpenUrl(url))
        return true;
    ShowMessageBox(ErrorCaption, QStringLiteral("Не удалось открыть %1!").arg(what), TMsgButtons::Ok,
                   TMsgIcon::Error);
    return false;
}

// A QPointer turns null by itself when the window is destroyed, so neither HelpWindow nor
// HelpFormFor can meet a dangling pointer.
QPointer<THelp_Form>& HelpForm()
{
    static QPointer<THelp_Form> form;
    return form;
}

// The help window over folder, made when there is none (or it shows another folder).
THelp_Form& HelpFormFor(const QString& folder)
{
    QPointer<THelp_Form>& form = HelpForm();
    // Deleting the window clears form as well, and the next check then creates one for the new
    // folder.
    if (form && form->Folder() != folder)
        delete form.data();
    if (!form)
        form = new THelp_Form(folder);
    return *form;
}

} // namespace

QString ProgramFolder()
{
    if (DravikApplication)
        return DravikApplication->AppFolder();
    // applicationDirPath ends without a separator, so one is added; callers append names directly
    // to the result.
    return QCoreApplication::applicationDirPath() + u'/';
}

QString HelpFolder()
{
    return ProgramFolder() + ApplicationHelpFolder + u'/';
}

QString HelpTopicPage(int helpContext)
{
    // The first entry with the number wins, so context numbers have to be unique. For example, 11
    // gives "password.html#prompt", while 0 has no entry and gives the contents page.
    for (const auto& topic : HelpTopics)
        if (topic.Context == helpContext)
            return QString::fromLatin1(topic.Page);
    return THelp_Form::ContentsPage;
}

bool ShowHelp(int helpContext)
{
    const QString folder = HelpFolder();
    const QString contents = folder + THelp_Form::ContentsPage;
    if (!QFileInfo(contents).isFile()) {
        ShowMessageBox(ErrorCaption,
                       QStringLiteral("Не найден файл справки %1! Справка недоступна.").arg(QDir::toNativeSeparators(contents)),
                       TMsgButtons::Ok, TMsgIcon::Warning);
        return false;
    }
    QString page = HelpTopicPage(helpContext);
    // QUrl separates the section from the file: "password.html#prompt" is checked as
    // "password.html". The section is kept in page for ShowTopic.
    if (!QFileInfo(folder + QUrl(page).path()).isFile())
        page = THelp_Form::ContentsPage;
    THelp_Form& form = HelpFormFor(folder);
    // An active modal dialog is preferred over the main window, since modality blocks windows that
    // do not belong to the dialog.
    QWidget* owner = QApplication::activeModalWidget();
    form.Follow(owner ? owner : ApplicationMainWindow());
    form.ShowTopic(page);
    return true;
}

THelp_Form* HelpWindow()
{
    return HelpForm().data();
}

bool OpenWebPage()
{
    return Open(QUrl(SupportWebAddress), QStringLiteral("страницу %1").arg(SupportWebAddress));
}

bool OpenSupportMail()
{
    return Open(QUrl(QStringLiteral("mailto:") + SupportEMail), QStringLiteral("письмо на адрес %1").arg(SupportEMail));
}
