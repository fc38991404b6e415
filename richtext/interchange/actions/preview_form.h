// The print preview window: the pages of a formatted print component with zoom, page navigation, page setup and a print command that closes the window with OK.
#pragma once

#include "richtext/interchange/actions/dv_base_form.h"

#include <QAction>
#include <QPointer>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDVPrintPreview;
class TdvActionPageSetup;

// The help context of the preview window.
inline constexpr int PreviewHelpContext = 91800;

class TfrmDVPreview : public TfrmDVBase
{
    Q_OBJECT

public:
    explicit TfrmDVPreview(QWidget* parent = nullptr);
    ~TfrmDVPreview() override;

    QFrame* Panel1;
    QToolButton* sbPrint;
    QToolButton* sbPageSetup;
    // The zoom box, the page-number box and the page count.
    QComboBox* cmb;
    QLabel* Label1;
    QLineEdit* txtPageNo;
    QLabel* Label2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QPushButton* Button1;
    TDVPrintPreview* dvpp;
    QAction* actFirst;
    QAction* actPrior;
    QAction* actNext;
    QAction* actLast;
    QAction* actPrint;
    // The window's own page-setup command; its change formats the pages again.
    TdvActionPageSetup* dvActionPageSetup1;

    // Makes Action the page-setup button's command (without a caption; a command without a
    // picture is given the page-setup picture). A change Action reports formats the pages again,
    // after the handler Action had (given back when the window goes).
    void SetPageSetup(TdvActionPageSetup* Action);
    // Formats the component's pages again and shows them, on the page shown before where it still
    // exists, else on the last.
    void FormatPagesAgain();
    // The zoom box's text committed: "Page width", "Full page", or a percentage from 10 to 500
    // ("75" or "75%"); anything else warns and keeps the zoom.
    void CommitZoom();
    // The page-number box committed: the number clamped to the pages, or the current page.
    void CommitPageNo();
    // The zoom box shows the preview's zoom (the list's item of that zoom selected when it has one).
    void ShowZoom();
    // The navigation commands' states, the page count and the page-number box.
    void UpdatePageControls();

protected:
    void Localize() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void GoTo(int PageNo);
    // Gives the page-setup command set from outside its change handler back.
    void UnhookPageSetup();

    // A page-setup command of another owner whose change this window follows, and its former
    // change handler.
    QPointer<TdvActionPageSetup> FHookedPageSetup;
    std::function<void(TdvActionPageSetup*)> FOldOnPageSetupChange;
};
