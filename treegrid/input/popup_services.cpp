#include "treegrid/input/popup_services.h"

#include <QApplication>
#include <QMenu>

#include <utility>

namespace {

TMenuPresenter& Presenter()
{
    static TMenuPresenter presenter;
    return presenter;
}

std::function<void()>& BeepSink()
{
    static std::function<void()> sink;
    return sink;
}

} // namespace

void PopupMenuAt(QMenu* menu, QPoint globalPos)
{
    if (!menu)
        return;
    if (Presenter())
        Presenter()(menu, globalPos);
    else
        menu->popup(globalPos);
}

TMenuPresenter SetMenuPresenter(TMenuPresenter presenter)
{
    return std::exchange(Presenter(), std::move(presenter));
}

void SystemBeep()
{
    if (BeepSink())
        BeepSink()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepSink(std::function<void()> sink)
{
    return std::exchange(BeepSink(), std::move(sink));
}
