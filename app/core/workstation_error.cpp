/*
 * Turns errors into Russian text and shows them in message boxes. The hook set by
 * InstallErrorReport makes the text with ErrorText where the error was caught, then queues
 * ShowOnce to the application object's thread. Two sets hold the texts that must not be shown
 * again yet, and an event filter on the application empties one of them when the user acts.
 */
#include "app/core/workstation_error.h"

#include "platform/message_box.h"
#include "platform/printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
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
    // This text names the file, not the printer. The two-argument arg fills both places at once,
    // so a "%2" within the file name stays as it is.
    case TPrinterFault::FileNotWritten:
        return QStringLiteral("Не удалось записать файл \"%1\": %2. Документ не напечатан.")
            .arg(QDir::toNativeSeparators(error.FileName), SystemErrorText(error.ErrorCode));
    }
    // Reached only by a fault without a case above, such as a value newly added to TPrinterFault.
    return QStringLiteral("Ошибка принтера \"%1\". Документ не напечатан.").arg(printer);
}

// The texts of the boxes showing now, and of those shown since the user last pressed a key or a
// mouse button (the user-interface thread's only).
QSet<QString> Showing;
QSet<QString> ShownSinceInput;

// Shows the box unless one shows the same text, or showed it with no input from the user since:
// a failure that comes again by itself (a window that fails whenever it paints) is the same one.
void ShowOnce(const QString& text)
{
    if (Showing.contains(text) || ShownSinceInput.contains(text))
        return;
    Showing.insert(text);
    // Runs also when showing the box throws, so Showing does not keep a text whose box is gone.
    // The text enters ShownSinceInput only now: a press made while the box was up cleared the set
    // earlier and does not let the same text appear again.
    const auto forget = OnScopeExit([&text] {
        Showing.remove(text);
        ShownSinceInput.insert(text);
    });
    ShowMessageBox(ErrorCaption, text, TMsgButtons::Ok, TMsgIcon::Error);
}

// Notes that the user pressed a key or a mouse button.
class TInputWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Guarded("Watching the user's input", [event] {
            // Only presses count; the paint events of a failing window leave the set as it is.
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
                ShownSinceInput.clear();
        });
        // The base filter answers false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }
};

// Turns null when the application, the watch's parent, is destroyed, so a later InstallErrorReport
// can watch a new application.
QPointer<TInputWatch> InputWatch;

} // namespace

// Rethrows the error to learn its type. The handlers are tried from the top, so the specific types
// must stay above std::exception; below it, an EWorkstationError would read as an internal error.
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

// The phrases go inside a longer sentence. A code without a case keeps its number: 9999 gives
// "Системная ошибка 9999".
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
    // A second call adds no second filter, though the hook below is set each time.
    if (QCoreApplication* app = QCoreApplication::instance(); app && !InputWatch) {
        InputWatch = new TInputWatch(app);
        app->installEventFilter(InputWatch);
    }
    return SetGuardReportHook([](const QString&, const QString&) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // Must be read here, while the exception is being handled: the queued call runs later,
        // when it is no longer current. For the same reason that call holds its own copy of the
        // text.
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
