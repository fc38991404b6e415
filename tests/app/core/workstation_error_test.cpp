// What the user reads of an error, and the message box that shows an error escaping a handler.
#include "app/core/workstation_error.h"

#include "platform/message_box.h"
#include "platform/printer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

TEST(WorkstationError, TheUserReadsEveryErrorInRussian)
{
    struct TCase
    {
        const char* Name;
        std::exception_ptr Error;
        QString Text;
    };
    const auto printer = [](TPrinterFault fault) {
        return std::make_exception_ptr(EPrinterError(fault, "Kyocera", "The printer refused a new page"));
    };
    const TCase cases[] = {
        {"the workstation's own", std::make_exception_ptr(EWorkstationError("Нет соединения с базой данных.")),
         "Нет соединения с базой данных."},
        {"a page refused", printer(TPrinterFault::PageRefused),
         "Принтер \"Kyocera\" не принял страницу документа. Печать прервана."},
        {"a job refused", printer(TPrinterFault::NotReady),
         "Принтер \"Kyocera\" не готов к печати. Документ не напечатан."},
        {"a job not finished", printer(TPrinterFault::NotFinished),
         "Принтер \"Kyocera\" не смог завершить печать документа."},
        {"a job begun twice", printer(TPrinterFault::Busy), "Принтер \"Kyocera\" занят печатью другого документа."},
        {"pages outside a job", printer(TPrinterFault::NotPrinting),
         "Печать на принтере \"Kyocera\" не начата. Документ не напечатан."},
        {"no memory", std::make_exception_ptr(std::bad_alloc()), "Недостаточно памяти для выполнения команды."},
        {"a general component's", std::make_exception_ptr(std::out_of_range("List index out of bounds (2)")),
         "Команда не выполнена из-за внутренней ошибки программы:\nList index out of bounds (2)"},
        {"of no known kind", std::make_exception_ptr(42), "Неизвестная ошибка."},
        {"none", nullptr, "Неизвестная ошибка."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ErrorText(c.Error), c.Text);
    }
    EXPECT_EQ(SystemErrorText(ENOSPC), "Нет места на диске");
    EXPECT_EQ(SystemErrorText(EACCES), "Отказано в доступе");
    EXPECT_EQ(SystemErrorText(4321), "Системная ошибка 4321");
}

// Boxes recorded; each runs the event loop while it shows, as a modal box does, and may fail
// again meanwhile.
class TLoopingBoxes : public TMessageBoxRecorder
{
public:
    TMsgResult Show(const TMessageBoxRequest& request) override
    {
        const TMsgResult result = TMessageBoxRecorder::Show(request);
        if (WhileShown)
            WhileShown();
        QCoreApplication::processEvents();
        return result;
    }
    std::function<void()> WhileShown;
};

// An error escaping a handler, on the user-interface thread or a worker's, is shown by the
// user-interface thread once its event loop runs: caption "Ошибка", the error icon, the text the
// user reads of it. While its box shows, and after it until the user presses a key or a mouse
// button, the same failure again brings no second box (a window failing whenever it paints);
// another failure does. A caller that tells the user itself (Guarded given somewhere for the
// failure) gets no box.
TEST(WorkstationError, AnErrorEscapingAHandlerIsShownOnceInABoxOnTheUserInterfaceThread)
{
    TLoopingBoxes boxes;
    const TGuardReportHook formerHook = InstallErrorReport();
    const auto restoreHook = OnScopeExit([&formerHook] { SetGuardReportHook(formerHook); });
    const auto fail = [](const char* text) {
        Guarded("test", [text] { throw EWorkstationError(QString::fromUtf8(text)); });
    };
    int nested = 0;
    boxes.WhileShown = [&] {
        if (++nested > 1)
            return;
        fail("Первая ошибка.");
        fail("Вторая ошибка.");
    };
    fail("Первая ошибка.");
    EXPECT_TRUE(boxes.Requests().empty()) << "shown once the handler has returned";
    QCoreApplication::processEvents();
    std::vector<QString> texts;
    for (const TMessageBoxRequest& box : boxes.Requests()) {
        EXPECT_EQ(box.Caption, "Ошибка");
        EXPECT_EQ(box.Icon, TMsgIcon::Error);
        EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
        texts.push_back(box.Text);
    }
    EXPECT_EQ(texts, (std::vector<QString>{"Первая ошибка.", "Вторая ошибка."}));

    boxes.Clear();
    boxes.WhileShown = {};
    QThread* worker = QThread::create([] {
        Guarded("worker", [] { throw std::runtime_error("Position cache build failed"); });
    });
    worker->start();
    worker->wait();
    delete worker;
    fail("Первая ошибка.");
    std::exception_ptr told;
    Guarded("told by its caller", [] { throw EWorkstationError("Сказано вызывающим."); }, &told);
    EXPECT_TRUE(told);
    QCoreApplication::processEvents();
    for (const QEvent::Type input : {QEvent::KeyPress, QEvent::MouseButtonPress}) {
        QObject target;
        if (input == QEvent::KeyPress) {
            QKeyEvent press(input, Qt::Key_Space, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &press);
        } else {
            QMouseEvent press(input, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&target, &press);
        }
        fail("Первая ошибка.");
        QCoreApplication::processEvents();
    }
    texts.clear();
    for (const TMessageBoxRequest& box : boxes.Requests())
        texts.push_back(box.Text);
    EXPECT_EQ(texts, (std::vector<QString>{"Команда не выполнена из-за внутренней ошибки программы:\n"
                                           "Position cache build failed",
                                           "Первая ошибка.", "Первая ошибка."}));
}

} // namespace
