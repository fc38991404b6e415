#include "app/windows/support/program_help.h"

#include "app/core/dravik_application.h"
#include "app/core/workstation.h"
#include "app/windows/support/desktop_service.h"
#include "app/windows/support/support_contacts.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString ErrorCaption = QStringLiteral("Ошибка");

bool Open(const QUrl& url, const QString& what)
{
    if (CurrentDesktopService().OpenUrl(url))
        return true;
    ShowMessageBox(ErrorCaption, QStringLiteral("Не удалось открыть %1!").arg(what), TMsgButtons::Ok,
                   TMsgIcon::Error);
    return false;
}

} // namespace

QString ProgramFolder()
{
    if (DravikApplication)
        return DravikApplication->AppFolder();
    return QCoreApplication::applicationDirPath() + u'/';
}

QString HelpFilePath()
{
    return ProgramFolder() + ApplicationHelpFile;
}

bool ShowHelp(int)
{
    const QString path = HelpFilePath();
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(ErrorCaption,
                       QStringLiteral("Не найден файл справки %1! Справка недоступна.").arg(QDir::toNativeSeparators(path)),
                       TMsgButtons::Ok, TMsgIcon::Warning);
        return false;
    }
    return Open(QUrl::fromLocalFile(path), QStringLiteral("файл справки %1").arg(QDir::toNativeSeparators(path)));
}

bool OpenWebPage()
{
    return Open(QUrl(SupportWebAddress), QStringLiteral("страницу %1").arg(SupportWebAddress));
}

bool OpenSupportMail()
{
    return Open(QUrl(QStringLiteral("mailto:") + SupportEMail), QStringLiteral("письмо на адрес %1").arg(SupportEMail));
}
