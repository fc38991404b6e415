/*
 * Shows the pages of a print component in a preview control, below a bar for printing, page
 * set-up, zoom and page changes. The component is asked from the preview each time and may be
 * absent. Buttons, shortcuts and the page box all lead to GoTo, and the zoom box leads to
 * CommitZoom; UpdatePageControls and ShowZoom then bring the bar back in step with the preview. A
 * change of page set-up formats the pages again. The print command only closes the window with
 * Accepted; no printing is done here.
 */
#include "richtext/interchange/actions/preview_form.h"

#include "platform/beep.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "richtext/interchange/actions/dva_localization.h"
#include "richtext/interchange/actions/dva_pictures.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/print_preview.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

// The button takes its picture, tool tip and enabled state from the action, so the form switches
// actions on and off and never the buttons.
QToolButton* MakeButton(QWidget* Parent, QAction* Action)
{
    auto* button = new QToolButton(Parent);
    button->setDefaultAction(Action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// Adding the action to the window is what makes its shortcut work; with the window context it also
// fires while a child control has the focus.
QAction* MakeAction(QWidget* Owner, TDVAPicture Picture, const QKeySequence& Shortcut)
{
    auto* action = new QAction(DVAIcon(Picture), QString(), Owner);
    action->setShortcut(Shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    Owner->addAction(action);
    return action;
}

} // namespace

TfrmDVPreview::TfrmDVPreview(QWidget* parent) : TfrmDVBase(parent)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(592, 354);
    setMinimumSize(600, 200);

    actFirst = MakeAction(this, dvapFirst, QKeySequence(Qt::CTRL | Qt::Key_Home));
    actPrior = MakeAction(this, dvapPrior, QKeySequence(Qt::Key_PageUp));
    actNext = MakeAction(this, dvapNext, QKeySequence(Qt::Key_PageDown));
    actLast = MakeAction(this, dvapLast, QKeySequence(Qt::CTRL | Qt::Key_End));
    actPrint = MakeAction(this, dvapPrint, QKeySequence(Qt::CTRL | Qt::Key_P));
    dvActionPageSetup1 = new TdvActionPageSetup(this);
    dvActionPageSetup1->setIcon(DVAIcon(dvapPageSetup));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(38);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 5, 2);
    sbPrint = MakeButton(Panel1, actPrint);
    sbPageSetup = MakeButton(Panel1, dvActionPageSetup1);
    cmb = new QComboBox(Panel1);
    cmb->setEditable(true);
    // Typed values must stay out of the list, because Localize finds the last two entries by
    // position.
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->setMaxVisibleItems(10);
    cmb->setMinimumWidth(130);
    // The seven percentages take positions 0 to 6, which puts page width at 7 and full page at 8.
    // Another entry here means changing the numbers in Localize.
    for (const char* zoom : {"200%", "150%", "100%", "75%", "50%", "25%", "10%"})
        cmb->addItem(QString::fromLatin1(zoom));
    cmb->addItem(DVAIcon(dvapPageWidth), QString());
    cmb->addItem(DVAIcon(dvapFullPage), QString());
    Label1 = new QLabel(Panel1);
    SpeedButton1 = MakeButton(Panel1, actFirst);
    SpeedButton2 = MakeButton(Panel1, actPrior);
    txtPageNo = new QLineEdit(Panel1);
    txtPageNo->setMaxLength(5);
    txtPageNo->setFixedWidth(48);
    Label2 = new QLabel(Panel1);
    SpeedButton3 = MakeButton(Panel1, actNext);
    SpeedButton4 = MakeButton(Panel1, actLast);
    Button1 = new QPushButton(Panel1);
    SetModalResult(Button1, QDialog::Rejected);
    for (QWidget* w : std::initializer_list<QWidget*>{sbPrint, sbPageSetup, cmb, Label1, SpeedButton1, SpeedButton2,
             txtPageNo, Label2, SpeedButton3, SpeedButton4})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(Button1);

    dvpp = new TDVPrintPreview(this);
    dvpp->MarginsPen.Style = TPenStyle::psDot;
    dvpp->SetWheelStep(20);
    dvpp->Color = clBtnShadow;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(dvpp, 1);

    connect(actFirst, &QAction::triggered, this, [this] { GoTo(1); });
    // At page 1 this asks for page 0, which GoTo turns down.
    connect(actPrior, &QAction::triggered, this, [this] { GoTo(dvpp->PageNo() - 1); });
    connect(actNext, &QAction::triggered, this, [this] { GoTo(dvpp->PageNo() + 1); });
    connect(actLast, &QAction::triggered, this, [this] {
        if (TCustomDVPrint* print = dvpp->DVPrint())
            GoTo(print->PagesCount());
    });
    connect(actPrint, &QAction::triggered, this, [this] { accept(); });
    connect(Button1, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmb, &QComboBox::activated, this, [this] { Guarded("Zoom box", [&] { CommitZoom(); }); });
    // The filters catch Enter before the dialog does. The editingFinished signals below cover the
    // other case, leaving the field.
    cmb->lineEdit()->installEventFilter(this);
    connect(cmb->lineEdit(), &QLineEdit::editingFinished, this, [this] { Guarded("Zoom box", [&] { CommitZoom(); }); });
    txtPageNo->installEventFilter(this);
    connect(txtPageNo, &QLineEdit::editingFinished, this, [this] { Guarded("Page box", [&] { CommitPageNo(); }); });
    dvpp->OnZoomChanged = [this] { ShowZoom(); };
    // The window's own command gets its handler here, so SetPageSetup must not hook it as well.
    dvActionPageSetup1->OnChange = [this](TdvActionPageSetup*) { FormatPagesAgain(); };
    SetPageSetup(dvActionPageSetup1);
    SetHelpContext(PreviewHelpContext);
    FormCreate();
    ShowZoom();
}

TfrmDVPreview::~TfrmDVPreview()
{
    // The hooked command may outlive the window, and its handler holds a pointer to this form; the
    // old handler has to be back before the form is gone.
    UnhookPageSetup();
}

void TfrmDVPreview::Localize()
{
    TfrmDVBase::Localize();
    setWindowTitle(DVAGetMessage(dvam_pp_Title));
    Button1->setText(DVAGetMessage(dvam_btn_Close));
    Label1->setText(DVAGetMessage(dvam_pp_Pages));
    actFirst->setToolTip(DVAGetMessage(dvam_pp_First));
    actPrior->setToolTip(DVAGetMessage(dvam_pp_Prior));
    actNext->setToolTip(DVAGetMessage(dvam_pp_Next));
    actLast->setToolTip(DVAGetMessage(dvam_pp_Last));
    // The message holds several parts separated by "|"; only the first is used as the tool tip.
    actPrint->setToolTip(DVAGetMessage(dvam_act_PrintH).section(u'|', 0, 0));
    // CommitZoom compares the box's text with these same two messages to recognise the modes.
    cmb->setItemText(7, DVAGetMessage(dvam_pp_PageWidth));
    cmb->setItemText(8, DVAGetMessage(dvam_pp_FullPage));
    DVALocalizeActions(this);
    sbPageSetup->setText(QString());
}

// Puts a page-setup command on the button and follows its changes. At most one outside command is
// hooked at a time.
void TfrmDVPreview::SetPageSetup(TdvActionPageSetup* Action)
{
    // Enabled as the command is now: only where the panel names a print component.
    Action->UpdateTarget(nullptr);
    // The button shows the page-setup picture, also for a command that has none of its own.
    if (Action->icon().isNull())
        Action->setIcon(dvActionPageSetup1->icon());
    sbPageSetup->setDefaultAction(Action);
    sbPageSetup->setText(QString());
    if (Action == FHookedPageSetup)
        return;
    // There is room for one saved handler only, so the previous command gets its own back before
    // the next is hooked.
    UnhookPageSetup();
    // Hooking the window's own command would format the pages twice for each change, as its
    // handler already does it.
    if (Action == dvActionPageSetup1)
        return;
    // The command changes the page set-up this window shows: the pages are formatted again after
    // whatever its owner does with the change.
    FHookedPageSetup = Action;
    FOldOnPageSetupChange = std::move(Action->OnChange);
    Action->OnChange = [this](TdvActionPageSetup* Sender) {
        if (FOldOnPageSetupChange)
            FOldOnPageSetupChange(Sender);
        FormatPagesAgain();
    };
}

// Gives the command its saved handler back; with nothing hooked it only clears the fields. A
// handler assigned to the command while it is hooked is overwritten here.
void TfrmDVPreview::UnhookPageSetup()
{
    if (FHookedPageSetup)
        FHookedPageSetup->OnChange = std::move(FOldOnPageSetupChange);
    FHookedPageSetup = nullptr;
    FOldOnPageSetupChange = nullptr;
}

void TfrmDVPreview::FormatPagesAgain()
{
    TCustomDVPrint* print = dvpp->DVPrint();
    if (!print)
        return;
    // Read before formatting, because the number of pages may shrink. From page 12 of a document
    // that now has 9 pages the view goes to page 9; with a count of 0 it goes to page 1, as the
    // inner max keeps the upper bound from falling below the lower one.
    const int page = dvpp->PageNo();
    const int count = DVAFormatPages(*print);
    dvpp->SetPageNo(std::clamp(page, 1, std::max(1, count)));
    dvpp->UpdateView();
    UpdatePageControls();
}

// The two named modes are tested first, since their texts are not numbers. Anything else must be a
// whole percentage.
void TfrmDVPreview::CommitZoom()
{
    const QString text = cmb->currentText().trimmed();
    if (text == DVAGetMessage(dvam_pp_PageWidth)) {
        dvpp->SetZoomMode(dvzmPageWidth);
        return;
    }
    if (text == DVAGetMessage(dvam_pp_FullPage)) {
        dvpp->SetZoomMode(dvzmFullPage);
        return;
    }
    QString number = text;
    // The sign is optional and may follow a space: "75", "75%" and "75 %" all give 75.
    if (number.endsWith(u'%'))
        number.chop(1);
    bool ok = false;
    int zoom = number.trimmed().toInt(&ok);
    // Unreadable text such as "7.5" becomes 0 and so fails the range test below, with the same
    // message as a number out of range.
    if (!ok)
        zoom = 0;
    if (zoom < 10 || zoom > 500) {
        ShowMessageBox(DVAGetMessage(dvam_pp_Title), DVAGetMessage(dvam_pp_InvalidScale), TMsgButtons::Ok,
            TMsgIcon::Warning);
        // The zoom stays as it was, and the rejected text remains in the box to be corrected.
        return;
    }
    dvpp->SetZoom(zoom);
}

void TfrmDVPreview::ShowZoom()
{
    // Keeps the box from reporting these changes as if they came from outside the form.
    QSignalBlocker block(cmb);
    const QString text = QString::number(dvpp->ZoomPercent()) + u'%';
    // A zoom that is not listed, such as 83%, gives index -1, which empties the edit field. That
    // is why the text is set after the index.
    cmb->setCurrentIndex(cmb->findText(text));
    cmb->setEditText(text);
}

void TfrmDVPreview::CommitPageNo()
{
    TCustomDVPrint* print = dvpp->DVPrint();
    bool ok = false;
    // Unreadable input falls back to the current page, and a number out of range goes to the
    // nearest end: with 12 pages, 99 becomes 12 and 0 becomes 1.
    int page = txtPageNo->text().trimmed().toInt(&ok);
    if (!ok)
        page = dvpp->PageNo();
    GoTo(std::clamp(page, 1, std::max(1, print ? print->PagesCount() : 1)));
}

void TfrmDVPreview::GoTo(int PageNo)
{
    TCustomDVPrint* print = dvpp->DVPrint();
    const int count = print ? print->PagesCount() : 1;
    // Pages out of range are ignored here, not moved to the nearest one; CommitPageNo does that
    // before it calls.
    if (PageNo >= 1 && PageNo <= count && PageNo != dvpp->PageNo())
        dvpp->SetPageNo(PageNo);
    // Done even when the page stays the same, so that a rejected or corrected entry in the page
    // box is replaced by the real number.
    UpdatePageControls();
}

void TfrmDVPreview::UpdatePageControls()
{
    TCustomDVPrint* print = dvpp->DVPrint();
    // With no print component the count is 0, which switches Next and Last off. A disabled action
    // does not answer to its shortcut either.
    const int count = print ? print->PagesCount() : 0;
    const int page = dvpp->PageNo();
    actFirst->setEnabled(page > 1);
    actPrior->setEnabled(page > 1);
    actNext->setEnabled(page < count);
    actLast->setEnabled(page < count);
    Label2->setText(DVAFormat(DVAGetMessage(dvam_pp_OfNo), {QString::number(count)}));
    txtPageNo->setText(QString::number(page));
}

// Watches the edit fields of the zoom and page boxes; everything but key presses goes on to the
// base class.
bool TfrmDVPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress)
        return TfrmDVBase::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (Watched == cmb->lineEdit() && enter) {
        Guarded("Zoom box", [&] { CommitZoom(); });
        // The key is used up here. Passed on, Enter could press the dialog's default button and
        // close the preview.
        return true;
    }
    if (Watched == txtPageNo) {
        if (enter) {
            Guarded("Page box", [&] { CommitPageNo(); });
            return true;
        }
        // Only digits are typed into the page number.
        const QString text = key->text();
        // Keys without text, such as the arrows, and control characters below 32, such as
        // Backspace, pass through. Pasting is not filtered, so CommitPageNo still has to cope with
        // letters.
        if (!text.isEmpty() && text[0].unicode() >= 32 && (text[0] < u'0' || text[0] > u'9')) {
            SystemBeep();
            return true;
        }
    }
    return TfrmDVBase::eventFilter(Watched, Event);
}
