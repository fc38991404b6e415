/*
 * Sends each popup request to the installed presenter or else to QMenu::popup; both public
 * functions share one presenter, created on first use.
 */
#include "treegrid/input/popup_services.h"

#include <QMenu>

#include <utility>

namespace {

TMenuPresenter& Presenter()
{
    static TMenuPresenter presenter;
    return presenter;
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
