#include "app/core/workstation_error.h"

#include "platform/message_box.h"
#include "platform/printer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

#include <cerrno>
#include <new>

namespace {

const QString UnknownErrorText = QStringLiteral("Неизвестная ошибка.");

QString PrinterFaultText(const EPrinterError& error)
{
    const QString printer = error.PrinterName;
    switch (error.Fault) {
    case TPrinterFault::Busy:
        return QStringLiteral("Принтер \"%1\" занят печатью другого документа.").arg(printer);
    case TPrinterFault::NotReady:
        return QStringLiteral("Принтер \"%1\" не готов к печати. Документ не напечатан.").arg(printer);
    case TPrinterFault::NotPrinting:
        return QStringLiteral("Печать на принтере \"%1\" не начата. Документ не напечатан.").arg(printer);
    case TPrinterFault::PageRefused:
        return QStringLiteral("Принтер \"%1\" не принял страницу документа. Печать прервана.").arg(printer);
    case TPrinterFault::NotFinished:
        return QStringLiteral("Принтер \"%1\" не смог завершить печать документа.").arg(printer);
    }
    return QStringLiteral("Ошибка принтера \"%1\". Документ не напечатан.").arg(printer);
}

// The texts shown now (the user-interface thread's only).
QSet<QString> Shown;

// Shows the box unless one shows the same text.
void ShowOnce(const QString& text)
{
    if (Shown.contains(text))
        return;
    Shown.insert(text);
    const auto forget = OnScopeExit([&text] { Shown.remove(text); });
    ShowMessageBox(ErrorCaption, text, TMsgButtons::Ok, TMsgIcon::Error);
}

} // namespace

QString ErrorText(const std::exception_ptr& error)
{
    if (!error)
        return UnknownErrorText;
    try {
        std::rethrow_exception(error);
    } catch (const EWorkstationError& e) {
        return e.Text();
    } catch (const EPrinterError& e) {
        return PrinterFaultText(e);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Недостаточно памяти для выполнения команды.");
    } catch (const std::exception& e) {
        return QStringLiteral("Команда не выполнена из-за внутренней ошибки программы:\n%1")
            .arg(QString::fromUtf8(e.what()));
    } catch (...) {
        return UnknownErrorText;
    }
}

QString SystemErrorText(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Отказано в доступе");
    case ENOENT:
        return QStringLiteral("Нет такого файла или папки");
    case ENOSPC:
        return QStringLiteral("Нет места на диске");
    case EDQUOT:
        return QStringLiteral("Превышена дисковая квота");
    case EROFS:
        return QStringLiteral("Диск доступен только для чтения");
    case EEXIST:
        return QStringLiteral("Файл уже существует");
    case ENOTDIR:
        return QStringLiteral("Часть пути не является папкой");
    case EISDIR:
        return QStringLiteral("Это папка, а не файл");
    case ENAMETOOLONG:
        return QStringLiteral("Слишком длинное имя файла");
    case EFBIG:
        return QStringLiteral("Файл слишком велик");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("Недостаточно памяти");
    case EBUSY:
        return QStringLiteral("Файл или устройство занято");
    case EIO:
        return QStringLiteral("Ошибка ввода-вывода");
    default:
        return QStringLiteral("Системная ошибка %1").arg(code);
    }
}

TGuardReportHook InstallErrorReport()
{
    return SetGuardReportHook([](const QString&, const QString&) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        const QString text = ErrorText(std::current_exception());
        QMetaObject::invokeMethod(
            app,
            [text] {
                // A box that cannot be shown is only logged: reporting it would ask for another.
                std::exception_ptr failure;
                Guarded("Showing an error", [&text] { ShowOnce(text); }, &failure);
            },
            Qt::QueuedConnection);
    });
}
