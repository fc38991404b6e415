/*
 * Shows local HTML help pages in a text browser and moves its window from owner to owner as
 * dialogs open and close. ShowTopic and link clicks set the browser's source; the browser keeps
 * the history and its signals drive the Back and Forward actions and the caption. The event filter
 * watches two objects: the browser's viewport, to refit the page width, and the current owner, to
 * find a new one when it hides. Follow installs and removes the owner's filter, so changes of
 * owner should go through it.
 */
#include "app/windows/dialogs/help_form.h"

#include "app/core/form_placement.h"
#include "app/screening/common/workstation_form.h"

#include "app/windows/support/desktop_service.h"
#include "app/windows/support/program_images.h"
#include "platform/event_guard.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int HelpWidth = 780;
constexpr int HelpHeight = 600;
// The toolkit lays a page out up to a pixel wider than the width it is given (a table whose
// columns wrap takes a pixel more at some widths, a line of text may end a fraction of one past
// it); pages are laid out that much narrower than the browser, so that no scroll bar moves them
// sideways for that pixel.
constexpr int HelpPageSlack = 1;

// The form owns the action. The window-wide shortcut context lets the keys work whichever widget
// of the help window has the focus.
QAction* HelpAction(THelp_Form* form, const char* name, const QString& caption, const QIcon& icon,
                    const QList<QKeySequence>& keys)
{
    auto* action = new QAction(icon, caption, form);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(caption);
    return action;
}

} // namespace

THelp_Form::THelp_Form(const QString& folder, QWidget* parent)
    : QMainWindow(parent, Qt::Window), Topic_Browser(new QTextBrowser(this)), FFolder(folder)
{
    setObjectName(QStringLiteral("Help_Form"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(HelpWidth, HelpHeight);
    Topic_Browser->setObjectName(QStringLiteral("Topic_Browser"));
    Topic_Browser->setSearchPaths({folder});
    // Links are followed here: pages of the folder in the window, anything else by the desktop.
    Topic_Browser->setOpenLinks(false);
    // The wrap width is not automatic in this mode; eventFilter sets it on every resize of the
    // viewport.
    Topic_Browser->setLineWrapMode(QTextEdit::FixedPixelWidth);
    Topic_Browser->viewport()->installEventFilter(this);
    setCentralWidget(Topic_Browser);

    Contents_Action = HelpAction(this, "Contents_Action", QStringLiteral("Содержание"), ProgramIcon(piHelp),
                                 {QKeySequence(Qt::ALT | Qt::Key_Home)});
    Back_Action = HelpAction(this, "Back_Action", QStringLiteral("Назад"), style()->standardIcon(QStyle::SP_ArrowBack),
                             {QKeySequence(Qt::ALT | Qt::Key_Left)});
    Forward_Action = HelpAction(this, "Forward_Action", QStringLiteral("Вперёд"),
                                style()->standardIcon(QStyle::SP_ArrowForward), {QKeySequence(Qt::ALT | Qt::Key_Right)});
    auto* close = HelpAction(this, "Close_Action", QStringLiteral("Закрыть"), {}, {QKeySequence(Qt::Key_Escape)});
    // This action has no toolbar button, so it is added to the window itself; without that its
    // Escape shortcut would not work.
    addAction(close);
    // There is no history yet; the backwardAvailable and forwardAvailable signals switch these two
    // from here on.
    Back_Action->setEnabled(false);
    Forward_Action->setEnabled(false);

    QToolBar* tools = addToolBar(QStringLiteral("Справка"));
    tools->setObjectName(QStringLiteral("Help_ToolBar"));
    tools->setMovable(false);
    tools->setIconSize(QSize(16, 16));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addAction(Contents_Action);
    tools->addSeparator();
    tools->addAction(Back_Action);
    tools->addAction(Forward_Action);

    connect(Contents_Action, &QAction::triggered, this,
            [this] { Guarded("help contents", [this] { ShowPage(ContentsPage); }); });
    connect(Back_Action, &QAction::triggered, Topic_Browser, &QTextBrowser::backward);
    connect(Forward_Action, &QAction::triggered, Topic_Browser, &QTextBrowser::forward);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(Topic_Browser, &QTextBrowser::backwardAvailable, Back_Action, &QAction::setEnabled);
    connect(Topic_Browser, &QTextBrowser::forwardAvailable, Forward_Action, &QAction::setEnabled);
    connect(Topic_Browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Guarded("help link", [&] { LinkClicked(link); }); });
    connect(Topic_Browser, &QTextBrowser::sourceChanged, this, [this] { Guarded("help page", [this] { UpdateCaption(); }); });
    UpdateCaption();
}

void THelp_Form::ShowPage(const QString& page)
{
    // The page is resolved as a relative URL, so "index.html#top" keeps its anchor as a fragment.
    // The folder needs its trailing separator: without it, "C:/app/help" would resolve to
    // "C:/app/index.html".
    Topic_Browser->setSource(QUrl::fromLocalFile(FFolder).resolved(QUrl(page)));
}

void THelp_Form::ShowTopic(const QString& page)
{
    ShowPage(page);
    // Centred once only, so later topics leave the window where the user has moved it.
    if (!FIsPlaced) {
        CentreOnScreen(this);
        FIsPlaced = true;
    }
    show();
    raise();
    activateWindow();
}

QString THelp_Form::CurrentPage() const
{
    // The fragment is not part of the local path, so the anchor never shows up in the file name.
    return QFileInfo(Topic_Browser->source().toLocalFile()).fileName();
}

QString THelp_Form::CurrentSection() const
{
    return Topic_Browser->source().fragment();
}

QString THelp_Form::TopicTitle() const
{
    return Topic_Browser->documentTitle();
}

void THelp_Form::Follow(QWidget* owner)
{
    if (parentWidget() == owner)
        return;
    // A dialog opened while this window was the active one belongs to it and cannot own it in
    // turn: the window stays with its owner.
    for (const QWidget* w = owner; w; w = w->parentWidget())
        if (w == this)
            return;
    // The old owner must lose the filter, or its later events would still be passed to this
    // window.
    if (QWidget* previous = parentWidget())
        previous->removeEventFilter(this);
    // setParent hides a window and may move it, so visibility and geometry are taken beforehand
    // and restored afterwards.
    const bool shown = isVisible();
    const QRect frame = geometry();
    // The flags are passed along because setParent without them would drop Qt::Window and embed
    // the help in its owner.
    setParent(owner, windowFlags());
    setGeometry(frame);
    // The main window is the last fallback, with no window below it to move to, so it is not
    // watched.
    if (owner && owner != ApplicationMainWindow())
        owner->installEventFilter(this);
    if (shown)
        show();
}

bool THelp_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == Topic_Browser->viewport()) {
        Guarded("help page width", [this] {
            // A viewport 764 pixels wide gives a page of 763; the lower bound keeps the width
            // positive when the viewport collapses.
            Topic_Browser->setLineWrapColumnOrWidth(std::max(1, Topic_Browser->viewport()->width() - HelpPageSlack));
        });
    }
    if (event->type() == QEvent::Hide && watched == parentWidget()) {
        Guarded("help owner closed", [&] {
            // Steps down one window: with dialog B over dialog A, hiding B hands the help to A if
            // A is still visible, otherwise to the main window. This happens while the owner is
            // being hidden, before it can be destroyed and take its child windows with it.
            QWidget* below = parentWidget()->parentWidget();
            below = below ? below->window() : nullptr;
            Follow(below && below->isVisible() ? below : ApplicationMainWindow());
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void THelp_Form::LinkClicked(const QUrl& link)
{
    // Resolved against the current page, so a bare "#anchor" link stays on that page and still
    // counts as a local file.
    const QUrl target = Topic_Browser->source().resolved(link);
    if (target.isLocalFile())
        Topic_Browser->setSource(target);
    else
        CurrentDesktopService().OpenUrl(target);
}

void THelp_Form::UpdateCaption()
{
    // A page without a title, or no page at all, gets the plain caption.
    const QString title = TopicTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Справка Pelmar") : QStringLiteral("Справка Pelmar - ") + title);
}
