/*
 * Carries out the print, print preview and page setup commands and draws the header and footer
 * texts on the pages. Print and preview start alike: HookPrint finds or makes a print component
 * and puts PagePrepaint into its page event, the editor becomes the source, and DVAFormatPages
 * lays out the pages. A scope guard calls UnhookPrint on every way out. The header, the footer,
 * the first page number and the preferred print component live in the shared DVASettings, so a
 * change there counts for all these commands. Page setup works only on the component named in
 * those settings and reports an accepted change through OnChange.
 */
#include "richtext/interchange/actions/print_actions.h"

#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "richtext/interchange/actions/dialog_service.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"
#include "richtext/interchange/print/print_preview.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QLocale>
#include <QTime>

// ---- header and footer ----

THFInfo::THFInfo()
{
    Font.SetName(QStringLiteral("Arial"));
    Font.SetSize(10);
}

// The header is made at the first request and kept in the settings, so a change made through the
// reference lasts. With a first page number of 1 the default text prints as "- 3 -" on page 3.
THFInfo& GetHeaderInfo()
{
    TDVASettings& settings = DVASettings();
    if (!settings.Header) {
        settings.Header = std::make_unique<THFInfo>();
        settings.Header->Text = QStringLiteral("- &p -");
    }
    return *settings.Header;
}

// A new footer has no text, and DrawHeaderFooterText draws nothing for an empty text, so no footer
// appears until one is set.
THFInfo& GetFooterInfo()
{
    TDVASettings& settings = DVASettings();
    if (!settings.Footer)
        settings.Footer = std::make_unique<THFInfo>();
    return *settings.Footer;
}

// Reads the text once from left to right, so characters a macro puts in are not expanded again.
// With FirstPageNumber 3, "&p/&P" on page 2 of 5 gives "4/5": 2 + 3 - 1 = 4, while the count is
// not shifted.
QString ExpandHeaderFooterMacros(const QString& Text, int PageNo, int PagesCount)
{
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'&' || i + 1 >= Text.size()) {
            out += Text[i];
            continue;
        }
        const QChar code = Text[i + 1];
        if (code == u'&')
            out += u'&';
        else if (code == u'p')
            out += QString::number(PageNo + DVASettings().FirstPageNumber - 1);
        else if (code == u'P')
            out += QString::number(PagesCount);
        else if (code == u'd')
            out += QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        else if (code == u't')
            out += QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
        else {
            // Not a macro: both characters stay.
            out += Text[i];
            // Skipping the increment below lets the next round copy the second character: "&x"
            // puts out "&" here and "x" after it.
            continue;
        }
        // Steps over the code character as well. Without this "&&p" would put out "&" and then
        // read "&p" as a page number.
        ++i;
    }
    return out;
}

void DrawHeaderFooterText(
    const THFInfo& Info, bool IsHeader, int PageNo, int PagesCount, TCanvas& Canvas, const QRect& PrintAreaRect)
{
    // The first page is the first one formatted, whatever number FirstPageNumber makes it show.
    if (Info.Text.isEmpty() || (PageNo == 1 && !Info.PrintOnFirstPage))
        return;
    const QString text = ExpandHeaderFooterMacros(Info.Text, PageNo, PagesCount);
    Canvas.Save();
    // Runs on every way out, also when drawing throws, so the font and brush set here do not carry
    // over to what is drawn next on the canvas.
    const auto restore = OnScopeExit([&] { Canvas.Restore(); });
    // The point size is measured at the canvas's resolution.
    const int ppi = Canvas.Font.PixelsPerInch();
    TFont font = Info.Font;
    font.SetPixelsPerInch(ppi);
    font.SetSize(Info.Font.Size());
    Canvas.Font.Assign(font);
    Canvas.Brush.Style = TBrushStyle::bsClear;
    const int height = Canvas.TextHeight(text);
    const int gap = ppi / 20;
    // The footer starts from top + height because QRect::bottom() lies one pixel higher. At 600
    // pixels per inch the gap is 30, so a header 100 high over an area starting at 700 begins at
    // 700 - 100 - 30 = 570.
    const int top = IsHeader ? PrintAreaRect.top() - height - gap : PrintAreaRect.top() + PrintAreaRect.height() + gap;
    QRect r(PrintAreaRect.left(), top, PrintAreaRect.width(), height);
    unsigned align = DT_CENTER;
    if (Info.Alignment == taLeftJustify)
        align = DT_LEFT;
    else if (Info.Alignment == taRightJustify)
        align = DT_RIGHT;
    // DT_NOPREFIX keeps an "&" left by the macros visible instead of underlining the character
    // after it. DT_NOCLIP lets a text wider than the print area run past its edges.
    Canvas.DrawText(text, r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | align);
}

// Only EDocViewError becomes -1; other exceptions pass through to the caller. The commands keep -1
// apart from 0 pages, because after -1 the user has already seen a message.
int DVAFormatPages(TCustomDVPrint& Print)
{
    try {
        return Print.FormatPages();
    } catch (const EDocViewError& e) {
        ShowMessageBox(DVAGetMessage(dvam_err_Title), QString::fromUtf8(e.what()), TMsgButtons::Ok, TMsgIcon::Error);
        return -1;
    }
}

// ---- the print actions' base ----

TdvCustomPrintAction::TdvCustomPrintAction(QObject* Owner, TDVAMessageID MessageID) : TdvAction(Owner, MessageID) { }

TDVPrint* TdvCustomPrintAction::FindPrintOnOwner(QObject* Owner)
{
    // findChild also looks through the children of children, so the component may sit at any depth
    // below Owner.
    return Owner ? Owner->findChild<TDVPrint*>() : nullptr;
}

// Each call needs a matching UnhookPrint with the same Created value. The action has one place for
// the former handler, so it must unhook before it hooks again, and it must outlive the hook
// because the handler captures this.
TDVPrint* TdvCustomPrintAction::HookPrint(QObject* Owner, bool& Created)
{
    Created = false;
    TDVPrint* print = DVASettings().DVPrint;
    if (!print)
        print = FindPrintOnOwner(Owner);
    if (!print) {
        print = new TDVPrint(Owner);
        Created = true;
    }
    FOldOnPagePrepaint = print->OnPagePrepaint;
    print->OnPagePrepaint = [this](TDVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview, const QRect& PageRect,
                                const QRect& PrintAreaRect) {
        PagePrepaint(Sender, PageNo, Canvas, Preview, PageRect, PrintAreaRect);
    };
    return print;
}

void TdvCustomPrintAction::UnhookPrint(TDVPrint* Print, bool Created)
{
    if (!Print)
        return;
    Print->OnPagePrepaint = FOldOnPagePrepaint;
    FOldOnPagePrepaint = nullptr;
    if (Created)
        delete Print;
}

void TdvCustomPrintAction::PagePrepaint(
    TDVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview, const QRect& PageRect, const QRect& PrintAreaRect)
{
    if (FOldOnPagePrepaint)
        FOldOnPagePrepaint(Sender, PageNo, Canvas, Preview, PageRect, PrintAreaRect);
    // Without a sender the count is 0, and "&P" then prints as 0.
    const int pages = Sender ? Sender->PagesCount() : 0;
    DrawHeaderFooterText(GetHeaderInfo(), true, PageNo, pages, Canvas, PrintAreaRect);
    DrawHeaderFooterText(GetFooterInfo(), false, PageNo, pages, Canvas, PrintAreaRect);
}

void TdvCustomPrintAction::UpdateTarget(QObject* Target)
{
    bool holds = false;
    try {
        holds = GetControl(Target)->LineCount() > 0;
    } catch (const std::bad_cast&) {
        // A target that cannot be cast to the control counts as one with nothing to print, so the
        // command is disabled and the exception goes no further.
        holds = false;
    }
    setEnabled(DVASettings().ActionsEnabled && !Disabled && holds);
}

// ---- print ----

TdvActionPrint::TdvActionPrint(QObject* Owner) : TdvCustomPrintAction(Owner, dvam_act_Print) { }

// The pages are formatted twice: first to give the print dialog its page range and to stop early
// when there is nothing to print, then again after the dialog with the printer chosen there.
void TdvActionPrint::ExecuteTarget(QObject* Target)
{
    TCustomDocViewEdit* editor = GetControl(Target);
    bool created = false;
    TDVPrint* print = HookPrint(editor->window(), created);
    const auto unhook = OnScopeExit([&] { UnhookPrint(print, created); });
    const bool showBreaks = DVASettings().ShowSoftPageBreaks;
    int pages = 0;
    {
        TDVABusyCursor busy;
        print->AssignSource(editor);
        pages = DVAFormatPages(*print);
        // A count of 0 still hands the breaks to the editor, while a refused formatting (-1)
        // leaves those it has.
        if (showBreaks && pages >= 0)
            editor->DVData()->AssignSoftPageBreaks(*print);
    }
    if (pages < 1) {
        // Only an empty result beeps; for -1 the error box has already told the user.
        if (pages == 0)
            SystemBeep();
        return;
    }
    // Declared after the unhook guard and therefore run before it: the component is cleared while
    // it still exists, since UnhookPrint may delete it.
    const auto clear = OnScopeExit([&] { print->Clear(); });
    TDVAPrintDialogData data;
    data.SelectionEnabled = editor->DVData()->SelectionExists(false, true);
    data.MinPage = 1;
    data.MaxPage = print->PagesCount();
    data.FromPage = 1;
    data.ToPage = print->PagesCount();
    if (!DVADialogs().ExecutePrintDialog(data))
        return;
    TDVABusyCursor busy;
    // The printer may have changed in the dialog.
    if (DVAFormatPages(*print) < 0)
        return;
    // A selection is laid out below on pages of its own, so the editor keeps the breaks from the
    // first formatting.
    if (data.Range != dvprSelection && showBreaks)
        editor->DVData()->AssignSoftPageBreaks(*print);
    switch (data.Range) {
    case dvprAllPages: print->Print(Title, data.Copies, data.Collate); break;
    case dvprPageNums: print->PrintPages(data.FromPage, data.ToPage, Title, data.Copies, data.Collate); break;
    case dvprSelection: {
        // The selection, read into a hidden viewer with the editor's styles, is printed alone.
        TDocView hidden(editor->parentWidget());
        hidden.hide();
        hidden.SetStyle(editor->Style());
        hidden.SetTextBackend(editor->TextBackend());
        hidden.Options = editor->Options;
        hidden.DVFTextStylesReadMode = dvf_sIgnore;
        hidden.DVFParaStylesReadMode = dvf_sIgnore;
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        editor->SaveDVFToStream(stream, true);
        // Writing left the position at the end of the buffer; without going back the viewer would
        // find nothing to read.
        stream.seek(0);
        hidden.LoadDVFFromStream(stream);
        print->AssignSource(&hidden);
        // The hidden viewer dies at the end of this case, before the outer guard runs. Clearing
        // here, while the viewer is still alive, keeps the component from holding a source that is
        // gone.
        const auto forget = OnScopeExit([&] { print->Clear(); });
        if (DVAFormatPages(*print) > 0)
            print->Print(Title, data.Copies, data.Collate);
        break;
    }
    }
}

// ---- page setup ----

TdvActionPageSetup::TdvActionPageSetup(QObject* Owner) : TdvCustomAction(Owner, dvam_act_PageSetup) { }

// Unlike HookPrint this neither searches the window nor makes a component, so the result can be
// null and both callers test for it.
TDVPrint* TdvActionPageSetup::PrintComponent() const
{
    return DVASettings().DVPrint;
}

void TdvActionPageSetup::UpdateTarget(QObject*)
{
    setEnabled(DVASettings().ActionsEnabled && !Disabled && PrintComponent() != nullptr);
}

void TdvActionPageSetup::ExecuteTarget(QObject*)
{
    TDVPrint* print = PrintComponent();
    if (!print)
        return;
    TfrmDVPageSetup window(print, QApplication::activeWindow());
    if (MarginsUnits == dvpmuInches)
        window.UseInches();
    // When Init fails the window is not shown at all; after a cancel nothing is applied and
    // OnChange is not called.
    if (!window.Init() || DVADialogs().ExecuteWindow(window) != QDialog::Accepted)
        return;
    // Apply comes before OnChange so that a listener which formats its pages again, as the preview
    // window does, works with the new set-up.
    window.Apply();
    if (OnChange)
        OnChange(this);
}

// ---- print preview ----

TdvActionPrintPreview::TdvActionPrintPreview(QObject* Owner) : TdvCustomPrintAction(Owner, dvam_act_Preview) { }

// The window is made and checked before the print component is hooked, so a wrong window class
// leaves the component untouched. It is shown only when there is at least one page.
void TdvActionPrintPreview::ExecuteTarget(QObject* Target)
{
    TdvActionPrint* printAction = DVALinkedAction<TdvActionPrint>(ActionPrint, *this);
    std::unique_ptr<QDialog> made =
        OnGetPreviewFormClass ? OnGetPreviewFormClass() : std::make_unique<TfrmDVPreview>(QApplication::activeWindow());
    // The cast gives null for a dialog of another class and also when the factory returned no
    // dialog; both end in the exception.
    auto* window = dynamic_cast<TfrmDVPreview*>(made.get());
    if (!window)
        throw EDocViewError("Preview form must be inherited from TfrmDVPreview");
    if (Maximized)
        window->setWindowState(Qt::WindowMaximized);
    TCustomDocViewEdit* editor = GetControl(Target);
    bool created = false;
    TDVPrint* print = HookPrint(editor->window(), created);
    const auto unhook = OnScopeExit([&] {
        // The window shows pages of this component, so it must go first. Left to its own scope it
        // would be destroyed after this guard, when UnhookPrint may already have deleted the
        // component.
        made.reset();
        UnhookPrint(print, created);
    });
    int pages = 0;
    {
        TDVABusyCursor busy;
        // Without a linked print action there is nothing to carry out a print request, so the
        // window's print command is switched off.
        window->actPrint->setEnabled(printAction != nullptr);
        print->AssignSource(editor);
        pages = DVAFormatPages(*print);
        if (DVASettings().ShowSoftPageBreaks && pages >= 0)
            editor->DVData()->AssignSoftPageBreaks(*print);
    }
    if (pages <= 0) {
        if (pages == 0)
            SystemBeep();
        return;
    }
    window->dvpp->SetDVPrint(print);
    window->actFirst->trigger();
    window->UpdatePageControls();
    if (ActionPageSetup)
        window->SetPageSetup(ActionPageSetup);
    if (DVADialogs().ExecuteWindow(*window) == QDialog::Accepted && printAction)
        printAction->ExecuteTarget(Target);
}
