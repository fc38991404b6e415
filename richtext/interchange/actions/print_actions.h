// The print commands: print preview, print and page setup, with the header and footer texts they draw on every page.
#pragma once

#include "platform/font.h"
#include "richtext/interchange/actions/dv_actions.h"
#include "richtext/interchange/print/dv_print.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class TfrmDVPreview;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TdvPaperMarginsUnits { dvpmuMillimeters, dvpmuInches };

// A header or footer text: drawn above (below) the text area of every page, 1/20 inch away.
class THFInfo
{
public:
    THFInfo();

    TFont Font;
    QString Text;
    TAlignment Alignment = taCenter;
    bool PrintOnFirstPage = true;
};

// The header setting ("- &p -" at first) and the footer setting (empty at first), one each for
// the whole program.
THFInfo& GetHeaderInfo();
THFInfo& GetFooterInfo();

// The text with its macros replaced: "&&" an ampersand, "&p" the page number counted from the
// first page number, "&P" the page count, "&d" and "&t" the date and time in the locale's short
// forms; any other "&" pair and a final "&" stay as they are.
QString ExpandHeaderFooterMacros(const QString& Text, int PageNo, int PagesCount);

// Draws Info's text above (IsHeader) or below PrintAreaRect on page PageNo.
void DrawHeaderFooterText(
    const THFInfo& Info, bool IsHeader, int PageNo, int PagesCount, TCanvas& Canvas, const QRect& PrintAreaRect);

// Formats Print's pages for the commands: the page count, or -1 when the print component refused
// (a page set-up that leaves no room for the text, among others), which an error box has told the
// user.
int DVAFormatPages(TCustomDVPrint& Print);

class TdvCustomPrintAction : public TdvAction
{
    Q_OBJECT

public:
    TdvCustomPrintAction(QObject* Owner, TDVAMessageID MessageID);

    // The page event of the print component before this action hooked it.
    TDVPagePrepaintEvent FOldOnPagePrepaint;

    // The print component to use: the panel's, else the first on Owner, else a new one owned by
    // Owner (Created). Its page event then draws the header and footer after the former handler.
    TDVPrint* HookPrint(QObject* Owner, bool& Created);
    // Gives the page event back and frees a component HookPrint made.
    void UnhookPrint(TDVPrint* Print, bool Created);
    static TDVPrint* FindPrintOnOwner(QObject* Owner);
    void PagePrepaint(
        TDVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview, const QRect& PageRect, const QRect& PrintAreaRect);
    // Enabled with a target that holds something (there is always a printer: a PDF file).
    void UpdateTarget(QObject* Target) override;
};

class TdvActionPrint : public TdvCustomPrintAction
{
    Q_OBJECT

public:
    explicit TdvActionPrint(QObject* Owner);

    // The print job's title.
    QString Title;

    void ExecuteTarget(QObject* Target) override;
};

class TdvActionPageSetup : public TdvCustomAction
{
    Q_OBJECT

public:
    explicit TdvActionPageSetup(QObject* Owner);

    TdvPaperMarginsUnits MarginsUnits = dvpmuMillimeters;
    std::function<void(TdvActionPageSetup* Sender)> OnChange;

    bool HandlesTarget(QObject*) override { return true; }
    // Enabled only when the panel names a print component.
    void UpdateTarget(QObject* Target) override;
    void ExecuteTarget(QObject* Target) override;
    // The print component the window edits (the panel's).
    TDVPrint* PrintComponent() const;
};

class TdvActionPrintPreview : public TdvCustomPrintAction
{
    Q_OBJECT

public:
    explicit TdvActionPrintPreview(QObject* Owner);

    QPointer<TdvActionPrint> ActionPrint;
    QPointer<TdvActionPageSetup> ActionPageSetup;
    bool Maximized = false;
    // Makes the preview window instead of TfrmDVPreview; it must be one.
    std::function<std::unique_ptr<QDialog>()> OnGetPreviewFormClass;

    void ExecuteTarget(QObject* Target) override;
};
