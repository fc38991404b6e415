/*
 * Runs the toolkit's print, save and font dialogs for the document commands, copying the caller's
 * data into a dialog and the user's choices back once it is accepted. Callers reach the dialogs
 * through DVADialogs, which prefers a service installed with SetDVADialogs over the built-in one.
 * The filter helpers translate between the commands' bar-separated filters, whose entries count
 * from 1, and the toolkit's list, which counts from 0. DVAMatchSaveFormat is a separate step that
 * works on the save data alone, without a dialog.
 */
#include "richtext/interchange/actions/dialog_service.h"

#include "platform/print_devices.h"
#include "platform/printer.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QRegularExpression>

namespace {

// Returns the pointer by reference, so that SetDVADialogs can replace what DVADialogs reads. Null
// stands for the toolkit's own service.
TDVADialogService*& ServiceSlot()
{
    static TDVADialogService* service = nullptr;
    return service;
}

// The first pattern's extension ("*.htm;*.html" gives "htm"), empty for "*.*" and the like.
QString FirstExtension(const QString& Patterns)
{
    const QString first = Patterns.section(u';', 0, 0).trimmed();
    // The last dot counts, so "*.tar.gz" gives "gz"; a pattern without a dot gives an empty
    // extension.
    const int dot = first.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? first.mid(dot + 1) : QString();
    return ext.contains(u'*') || ext.contains(u'?') ? QString() : ext;
}

// Whether one of Patterns ("*.htm;*.html") names the extension Ext exactly.
bool NamesExtension(const QString& Patterns, const QString& Ext)
{
    // The whole pattern has to match, so "htm" is not found in "*.html".
    for (const QString& pattern : Patterns.split(u';'))
        if (pattern.trimmed().compare(QStringLiteral("*.") + Ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool DVAMatchSaveFormat(TDVASaveDialogData& Data)
{
    const QStringList parts = Data.Filter.split(u'|');
    // Entry n keeps its patterns at parts[2n - 1], so entry 2 reads parts[3]. The division drops a
    // last description that has no pattern, and an index outside 1..entries yields an empty
    // string, which names no extension.
    const int entries = int(parts.size()) / 2;
    const auto patterns = [&](int entry) { return entry >= 1 && entry <= entries ? parts[2 * entry - 1] : QString(); };
    // A chosen entry for any file ("*.*") takes the name as it was typed.
    for (const QString& pattern : patterns(Data.FilterIndex).split(u';'))
        if (const QString p = pattern.trimmed(); p == QStringLiteral("*") || p == QStringLiteral("*.*"))
            return false;
    const QString name = QFileInfo(Data.FileName).fileName();
    // A dot in first place starts a name, not an extension: ".profile" counts as having none.
    const int dot = int(name.lastIndexOf(u'.'));
    const QString ext = dot > 0 ? name.mid(dot + 1) : QString();
    if (!ext.isEmpty()) {
        // The chosen entry is asked before the others, so an extension that two formats share does
        // not move the user's choice.
        if (NamesExtension(patterns(Data.FilterIndex), ext))
            return false;
        for (int entry = 1; entry <= entries; ++entry)
            if (NamesExtension(patterns(entry), ext)) {
                // Only the index changes here; the answer concerns FileName, hence false.
                Data.FilterIndex = entry;
                return false;
            }
    }
    QString chosen = FirstExtension(patterns(Data.FilterIndex));
    if (chosen.isEmpty())
        chosen = Data.DefaultExt;
    if (chosen.startsWith(u'.'))
        chosen.remove(0, 1);
    if (chosen.isEmpty() || Data.FileName.isEmpty())
        return false;
    // A name already ending in a dot gets no second one: "report." becomes "report.htm". An
    // extension that no format names stays in the name, so "report.v2" becomes "report.v2.htm".
    if (!Data.FileName.endsWith(u'.'))
        Data.FileName += u'.';
    Data.FileName += chosen;
    return true;
}

QString DVAQtFilter(const QString& Filter)
{
    // Removes a pattern list already written in the description, so that "HTML (*.htm)" does not
    // end up with two of them.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = Filter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        text.remove(trailingPatterns);
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        entries << text + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

bool TDVAQtDialogService::ExecutePrintDialog(TDVAPrintDialogData& Data)
{
    // Without a Qt print device the dialog works on a scratch printer; the range and the copies
    // still reach Data, but there is no device to take the output file name.
    auto* device = dynamic_cast<TQtPrintDevice*>(&Printer().Device());
    QPrinter scratch(QPrinter::HighResolution);
    QPrinter& printer = device ? device->QtPrinter() : scratch;
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile;
    if (Data.SelectionEnabled)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    dialog.setMinMax(Data.MinPage, Data.MaxPage);
    dialog.setFromTo(Data.FromPage, Data.ToPage);
    printer.setCopyCount(Data.Copies);
    printer.setCollateCopies(Data.Collate);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: Data.Range = dvprSelection; break;
    case QAbstractPrintDialog::PageRange: Data.Range = dvprPageNums; break;
    default: Data.Range = dvprAllPages; break;
    }
    // The dialog reports 0 for a page that was not set; the ends of the allowed range stand in for
    // it.
    Data.FromPage = dialog.fromPage() > 0 ? dialog.fromPage() : Data.MinPage;
    Data.ToPage = dialog.toPage() > 0 ? dialog.toPage() : Data.MaxPage;
    Data.Copies = printer.copyCount();
    Data.Collate = printer.collateCopies();
    if (device)
        device->SetOutputFileName(printer.outputFileName());
    return true;
}

bool TDVAQtDialogService::ExecuteSaveDialog(TDVASaveDialogData& Data)
{
    QFileDialog dialog(QApplication::activeWindow(), Data.Title, Data.InitialDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    const QString filter = DVAQtFilter(Data.Filter);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    const QStringList parts = Data.Filter.split(u'|');
    dialog.setNameFilters(filters);
    const auto suffixOf = [&](int index) {
        const int pattern = 2 * index + 1;
        const QString ext = pattern < parts.size() ? FirstExtension(parts[pattern]) : QString();
        return ext.isEmpty() ? Data.DefaultExt : ext;
    };
    // A typed name without an extension gets the chosen format's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&](const QString& selected) { dialog.setDefaultSuffix(suffixOf(int(filters.indexOf(selected)))); });
    // Converts to the toolkit's count from 0 and keeps it in range: with 3 filters, a FilterIndex
    // of 0 selects the first and 9 the last.
    const int index = std::clamp(Data.FilterIndex - 1, 0, std::max(0, int(filters.size()) - 1));
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters[index]);
    // The signal above reports the user's later choices, so the suffix for the initial filter is
    // set here.
    dialog.setDefaultSuffix(suffixOf(index));
    if (!Data.FileName.isEmpty())
        dialog.selectFile(Data.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Data.FileName = dialog.selectedFiles().front();
    // A filter not found in the list gives -1 + 1 = 0, the index of no entry.
    Data.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

bool TDVAQtDialogService::ExecuteFontDialog(TFont& Font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Font.ToQFont(), QApplication::activeWindow());
    if (!ok)
        return false;
    // Builds the result aside and assigns it at the end, so a cancelled dialog leaves Font
    // untouched. Color and charset are carried over from the old font rather than taken from the
    // dialog's answer.
    TFont font = TFont::FromQFont(chosen, Font.PixelsPerInch());
    font.SetColor(Font.Color());
    font.SetCharset(Font.Charset());
    // The dialog speaks points; a whole number of them at the font's resolution.
    if (chosen.pointSize() > 0)
        font.SetSize(chosen.pointSize());
    Font.Assign(font);
    return true;
}

int TDVAQtDialogService::ExecuteWindow(QDialog& Window)
{
    return Window.exec();
}

TDVADialogService& DVADialogs()
{
    static TDVAQtDialogService toolkit;
    TDVADialogService* service = ServiceSlot();
    return service ? *service : toolkit;
}

// The service is not owned: it must live until it is replaced. Keeping the returned pointer lets a
// caller put the previous service back.
TDVADialogService* SetDVADialogs(TDVADialogService* Service)
{
    return std::exchange(ServiceSlot(), Service);
}
