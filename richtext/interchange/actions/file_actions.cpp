/*
 * Carries out Save, Save As and Export for an editor and keeps a record of file name and format
 * for each edited document. Save writes straight from a record, or turns to Save As when no file
 * is defined; Save As runs the dialog and hands the answer back to Save, which does the writing.
 * Export shares the dialog and filter handling but leaves these records alone. Filter entries are
 * tied to formats by a list of codes built together with the filter text and decoded after the
 * dialog closes.
 */
#include "richtext/interchange/actions/file_actions.h"

#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "richtext/interchange/actions/dialog_service.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/edit/control/custom_doc_view_edit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <stdexcept>

namespace {

// Catalogue texts break lines with CR, while the message box is given LF.
QString MessageText(TDVAMessageID Id)
{
    return DVAGetMessage(Id).replace(u'\r', u'\n');
}

void ShowSavingError()
{
    ShowMessageBox(DVAGetMessage(dvam_err_Title), MessageText(dvam_err_ErrorSavingFile), TMsgButtons::Ok, TMsgIcon::Error);
}

// Asks whether FileName may lose formatting in the chosen format.
bool ConfirmLostFormat(const QString& FileName)
{
    const QString text = DVAFormat(MessageText(dvam_LostFormat), {QFileInfo(FileName).fileName()});
    return ShowMessageBox(DVAGetMessage(dvam_Confirm), text, TMsgButtons::YesNo, TMsgIcon::Question) == TMsgResult::Yes;
}

// The answer of the save dialog agrees with its formats (see DVAMatchSaveFormat); a name the
// dialog did not confirm that names a file asks before the file is replaced.
bool MatchSaveFormat(TDVASaveDialogData& Dialog)
{
    // The existence test comes after the matching, so it looks at the name as it stands then. When
    // the matching returns false, no question is asked.
    if (!DVAMatchSaveFormat(Dialog) || !QFileInfo::exists(Dialog.FileName))
        return true;
    // Taken from the QFileDialog translation context, so Qt's own translations supply the text
    // where they are installed.
    const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(Dialog.FileName).fileName());
    return ShowMessageBox(Dialog.Title, text, TMsgButtons::YesNo, TMsgIcon::Warning) == TMsgResult::Yes;
}

// Cuts only the last suffix and its dot: "a.tar.gz" becomes "a.tar". A name with no suffix, or one
// ending in a dot, comes back unchanged.
QString WithoutExtension(const QString& FileName)
{
    const QFileInfo info(FileName);
    if (info.suffix().isEmpty())
        return FileName;
    return FileName.left(FileName.size() - info.suffix().size() - 1);
}

// Repaints the active window before a long write, so that the closed dialog leaves no trace.
void RepaintActiveWindow()
{
    if (QWidget* window = QApplication::activeWindow())
        window->repaint();
}

} // namespace

// Fills Codes with one number per filter entry, in the order shown: a format's own value when not
// negative, or minus the position within the custom filter. RTF and ANSI text followed by a custom
// filter of two entries give 1, 2, -1, -2. Converter entries get no code, so they must stay last.
QString MakeFileFilter(TdvFileExportFilterSet Filter, QVector<int>& Codes, const QString& DVFFilter,
    const TDVOfficeCnvList* Converters, const QString& CustomFilter)
{
    QStringList entries;
    Codes.clear();
    const auto add = [&](bool Wanted, const QString& Text, int Code) {
        if (!Wanted)
            return;
        entries << Text;
        Codes << Code;
    };
    // The numbers passed as codes must equal the TdvFileExportFilter values, because
    // DecodeFilterIndex casts them back and Save As looks up a record's format among them.
    add(Filter.Contains(ffeDVF), DVASettings().DVFLocalizable ? DVAGetMessage(dvam_flt_DVF) : DVFFilter, 0);
    add(Filter.Contains(ffeRTF), DVAGetMessage(dvam_flt_RTF), 1);
    add(Filter.Contains(ffeTextANSI), DVAGetMessage(dvam_flt_TextAnsi), 2);
    add(Filter.Contains(ffeTextUnicode), DVAGetMessage(dvam_flt_TextUnicode), 3);
    add(Filter.Contains(ffeHTMLCSS), DVAGetMessage(dvam_flt_HTMLCSS), 5);
    add(Filter.Contains(ffeHTML), DVAGetMessage(dvam_flt_HTMLPlain), 6);
    if (Filter.Contains(ffeCustom) && !CustomFilter.isEmpty()) {
        entries << CustomFilter;
        // A filter is made of description and pattern pairs: "A|*.a|B|*.b" has 3 bars, so (3 + 1)
        // / 2 = 2 entries.
        const int pairs = (int(CustomFilter.count(u'|')) + 1) / 2;
        for (int n = 1; n <= pairs; ++n)
            Codes << -n;
    }
    if (Filter.Contains(ffeOfficeConverters) && Converters) {
        const QString converters = Converters->GetFilter(true);
        if (!converters.isEmpty())
            entries << converters;
    }
    return entries.join(u'|');
}

// Reverses MakeFileFilter for a zero-based Index, which must not be negative. With codes 1, 2, -1,
// -2, index 0 is RTF, index 3 is custom filter 2, and index 4 lies past the codes and means
// converter 0. Number counts custom filters from 1 but converters from 0.
void DecodeFilterIndex(const QVector<int>& Codes, int Index, TdvFileExportFilter& Format, int& Number)
{
    Number = 0;
    if (Index >= Codes.size()) {
        Format = ffeOfficeConverters;
        Number = Index - int(Codes.size());
    } else if (Codes[Index] >= 0) {
        Format = TdvFileExportFilter(Codes[Index]);
    } else {
        Format = ffeCustom;
        Number = -Codes[Index];
    }
}

// Makes "Save &As..." into "Save As". Every ampersand goes, including a doubled one.
QString CaptionToDialogTitle(const QString& Caption)
{
    QString title = Caption;
    title.remove(u'&');
    if (title.size() > 2 && title.endsWith(QStringLiteral("...")))
        title.chop(3);
    return title;
}

// Returns the folder's bare name, not its path, so that picture links are relative to the HTML
// file; "page.html" gives "page.files". The result is empty when no folder is wanted or making it
// fails.
QString MakeHTMLImageFolder(const QString& FileName, bool Create, bool& Created)
{
    Created = false;
    if (!Create)
        return QString();
    QString folder = WithoutExtension(FileName) + QStringLiteral(".files");
    const QFileInfo existing(folder);
    // An existing folder is reused and Created stays false, which keeps the caller from removing a
    // folder it did not make.
    if (!existing.isDir()) {
        if (existing.exists()) {
            // A file of that name is in the way: a number from a random start that names nothing.
            quint32 n = QRandomGenerator::global()->bounded(0x3FFFFFFFu);
            while (QFileInfo::exists(folder + QString::number(n)))
                ++n;
            folder += QString::number(n);
        }
        // mkdir makes a single level, so the directory of the HTML file has to exist already.
        Created = QDir().mkdir(folder);
        if (!Created)
            return QString();
    }
    return QFileInfo(folder).fileName();
}

// ---- save ----

TdvActionSave::TdvActionSave(QObject* Owner) : TdvAction(Owner, dvam_act_Save) { }

TdvActionSave::~TdvActionSave() = default;

// Looks the editor up after removing dead records. The removal shifts positions, so an index
// obtained earlier may point to another record, or past the end, after a later call.
int TdvActionSave::FindDoc(TCustomDocViewEdit* Editor)
{
    // Records of editors that went away go too.
    std::erase_if(FDocuments, [](const auto& record) { return !record->dve; });
    for (int i = 0; i < DocumentCount(); ++i)
        if (FDocuments[size_t(i)]->dve == Editor)
            return i;
    return -1;
}

TdvActionSaveAs* TdvActionSave::SaveAsAction()
{
    TdvActionSaveAs* saveAs = DVALinkedAction<TdvActionSaveAs>(ActionSaveAs, *this);
    if (!saveAs)
        throw std::runtime_error("TdvActionSaveAs object is not assigned!");
    return saveAs;
}

// Reports the record's present state; the last argument is true while the document has no defined
// file.
void TdvActionSave::Changed(int Index)
{
    TrvaDocumentInfo& record = *FDocuments[size_t(Index)];
    if (OnDocumentFileChange)
        OnDocumentFileChange(this, record.dve, record.FileName, record.FileFormat, !record.Defined);
}

// Only an editor without a record goes to Save As from here. A record that is not Defined takes
// the same way from within SaveDocument.
void TdvActionSave::ExecuteTarget(QObject* Target)
{
    TCustomDocViewEdit* editor = GetControl(Target);
    const int index = FindDoc(editor);
    if (index < 0)
        SaveAsAction()->ExecuteTarget(Target);
    else
        SaveDocument(index, false);
}

// Creates or overwrites the editor's record, then either writes the file or just announces the
// change. SaveDocument makes its own announcement, so the two branches do not report twice.
int TdvActionSave::RememberDocument(TCustomDocViewEdit* Editor, const QString& FileName, TdvFileSaveFilter FileFormat,
    int CustomFilterIndex, bool Defined, bool Save, bool NoWarning, bool LFWarned)
{
    int index = FindDoc(Editor);
    if (index < 0) {
        FDocuments.push_back(std::make_unique<TrvaDocumentInfo>());
        index = DocumentCount() - 1;
    }
    TrvaDocumentInfo& record = *FDocuments[size_t(index)];
    record.dve = Editor;
    record.FileName = FileName;
    record.FileFormat = FileFormat;
    record.CustomFilterIndex = CustomFilterIndex;
    record.Defined = Defined;
    record.LFWarned = LFWarned;
    // Notes the format for which the loss was already accepted, so SaveDocument does not ask
    // again. When LFWarned is false, the older values may stay, since they are not consulted then.
    if (LFWarned) {
        record.LFWFileFormat = FileFormat;
        record.LFWCustomFilterIndex = CustomFilterIndex;
    }
    if (Save)
        SaveDocument(index, NoWarning);
    else
        Changed(index);
    return index;
}

// Writes the document in the format of its record and returns true only when that succeeded. An
// undefined file goes to Save As first, and refusing the lost-format question ends the save
// without touching the record.
bool TdvActionSave::SaveDocument(int Index, bool NoWarning)
{
    TrvaDocumentInfo* record = FDocuments[size_t(Index)].get();
    TCustomDocViewEdit* editor = record->dve;
    if (!editor)
        return false;
    if (!record->Defined) {
        SaveAsAction()->ExecuteTarget(editor);
        // Save As comes back through RememberDocument and may have changed the list, so the record
        // is looked up anew. Defined is still false after a cancelled dialog and is cleared by a
        // failed write, so it tells the outcome.
        const int index = FindDoc(editor);
        return index >= 0 && FDocuments[size_t(index)]->Defined;
    }
    // Asks once per format: after a yes for RTF, further RTF saves are silent, but a change to
    // plain text asks again. Custom formats all share ffeCustom, so their filter number is
    // compared as well.
    if (!NoWarning && LostFormatWarning.Contains(record->FileFormat)
        && (!record->LFWarned || record->FileFormat != record->LFWFileFormat
            || (record->FileFormat == ffeCustom && record->CustomFilterIndex != record->LFWCustomFilterIndex))) {
        if (!ConfirmLostFormat(record->FileName))
            return false;
        record->LFWarned = true;
        record->LFWFileFormat = record->FileFormat;
        record->LFWCustomFilterIndex = record->CustomFilterIndex;
    }
    bool ok = false;
    {
        // The busy object lives only in this block, so it is gone before an error message appears.
        TDVABusyCursor busy;
        if (OnSaving)
            OnSaving(this, editor, record->FileName, record->FileFormat, record->CustomFilterIndex);
        switch (record->FileFormat) {
        case ffeDVF: ok = editor->SaveDVF(record->FileName, false); break;
        case ffeRTF: ok = editor->SaveRTF(record->FileName, false); break;
        case ffeTextANSI: ok = editor->SaveText(record->FileName, 80); break;
        case ffeTextUnicode: ok = editor->SaveTextW(record->FileName, 80); break;
        case ffeCustom: {
            // Cleared just before the custom operation, so that only a request made during it can
            // hold back the error message.
            FSuppressNextErrorMessage = false;
            // Copies are passed so that changes the event makes to them do not reach the record.
            TdvFileSaveFilter format = ffeCustom;
            int number = record->CustomFilterIndex;
            ok = DVASettings().Events.DoOnCustomFileOperation(this, editor, record->FileName, dvafoSave, format, number);
            break;
        }
        default: ok = false; break;
        }
    }
    // A failed write keeps the document modified and clears Defined, so the next save asks for a
    // file name instead of trying the same file again.
    if (ok)
        editor->SetModified(false);
    else
        record->Defined = false;
    if (!ok && !FSuppressNextErrorMessage)
        ShowSavingError();
    // Runs after success and failure alike, because a failure changes the record too.
    Changed(Index);
    FSuppressNextErrorMessage = false;
    return ok;
}

// Returns true when the editor may close: it is unmodified, the user declines to save, or the save
// succeeds. A cancelled question, a cancelled Save As or a failed write keeps it open.
bool TdvActionSave::CanCloseDoc(TCustomDocViewEdit* Editor)
{
    int index = FindDoc(Editor);
    // The new record supplies a file name for the question below, and being undefined it sends a
    // yes to Save As. Making it also fires OnDocumentFileChange, even when the editor proves
    // unmodified.
    if (index < 0)
        index = RememberDocument(Editor, DVASettings().DefaultFileName, DVASettings().DefaultFileFormat, 0, false,
            false, false, false);
    if (!Editor->Modified())
        return true;
    const QString text =
        DVAFormat(DVAGetMessage(dvam_SaveChanges), {QFileInfo(FDocuments[size_t(index)]->FileName).fileName()});
    switch (ShowMessageBox(DVAGetMessage(dvam_Confirm), text, TMsgButtons::YesNoCancel, TMsgIcon::Question)) {
    case TMsgResult::Cancel: return false;
    case TMsgResult::Yes: return SaveDocument(index, false);
    default: return true;
    }
}

// ---- the file dialogs' commands ----

TdvActionCustomFileIO::TdvActionCustomFileIO(QObject* Owner, TDVAMessageID MessageID) : TdvAction(Owner, MessageID) { }

// A DialogTitle set by the program wins; otherwise the title comes from the command's caption in
// the current language.
QString TdvActionCustomFileIO::Title() const
{
    return DialogTitle.isEmpty() ? CaptionToDialogTitle(DVAGetMessage(FMessageID)) : DialogTitle;
}

TdvActionSaveAs::TdvActionSaveAs(QObject* Owner) : TdvActionCustomFileIO(Owner, dvam_act_SaveAs) { }

TdvActionSave* TdvActionSaveAs::SaveAction()
{
    TdvActionSave* save = DVALinkedAction<TdvActionSave>(ActionSave, *this);
    if (!save)
        throw std::runtime_error("TdvActionSave object is not assigned!");
    return save;
}

// Prepares the dialog from the editor's record, decodes the chosen filter and lets the linked save
// action write the file. A cancelled dialog or a refused question returns before the record is
// changed.
void TdvActionSaveAs::ExecuteTarget(QObject* Target)
{
    TCustomDocViewEdit* editor = GetControl(Target);
    TdvActionSave* save = SaveAction();
    const int index = save->FindDoc(editor);
    QVector<int> codes;
    TDVASaveDialogData dialog;
    dialog.Title = Title();
    // No converters are passed, because SaveDocument has no branch that writes through one.
    dialog.Filter = MakeFileFilter(Filter, codes, DVASettings().DVFFilter, nullptr, CustomFilter);
    dialog.DefaultExt = DVASettings().DefaultExt;
    dialog.FilterIndex = LastFilterIndex;
    if (index >= 0) {
        const TrvaDocumentInfo& record = *save->Document(index);
        dialog.FileName = WithoutExtension(record.FileName);
        // Rebuilds the code MakeFileFilter gave this format, to preselect its entry. With codes 1,
        // 2, -1, -2, a record with custom filter 2 has code -2 at position 3, so FilterIndex
        // becomes 4, as the dialog counts from 1.
        const int code = record.FileFormat == ffeCustom ? -record.CustomFilterIndex : int(record.FileFormat);
        if (const int entry = int(codes.indexOf(code)); entry >= 0)
            dialog.FilterIndex = entry + 1;
    }
    // A name without a directory has the path ".", so InitialDir applies; a remembered path with a
    // directory is left to decide by itself.
    if (QFileInfo(dialog.FileName).path() == QStringLiteral("."))
        dialog.InitialDir = InitialDir;
    if (!DVADialogs().ExecuteSaveDialog(dialog) || !MatchSaveFormat(dialog))
        return;
    // Stored before the lost-format question, so the choice is offered again even after the user
    // answers no.
    LastFilterIndex = dialog.FilterIndex;
    TdvFileExportFilter format = ffeDVF;
    int number = 0;
    DecodeFilterIndex(codes, dialog.FilterIndex - 1, format, number);
    if (save->LostFormatWarning.Contains(format) && !ConfirmLostFormat(dialog.FileName))
        return;
    RepaintActiveWindow();
    // Defined is true, so SaveDocument writes the file instead of coming back here. The last two
    // flags say the loss has been dealt with, which avoids a second question now and at later
    // saves in this format.
    save->RememberDocument(editor, dialog.FileName, format, number, true, true, true, true);
}

// ---- export ----

TdvActionExport::TdvActionExport(QObject* Owner) : TdvActionCustomFileIO(Owner, dvam_act_Export) { }

// Writes a copy without touching the save action's records or the editor's modified flag. Only
// this action's own FileName and LastFilterIndex are updated.
void TdvActionExport::ExecuteTarget(QObject* Target)
{
    TCustomDocViewEdit* editor = GetControl(Target);
    // Declared at this level because the number decoded later refers to this object's converter
    // list, so it must live until ExportToFile returns.
    std::unique_ptr<TDVOfficeConverter> converters;
    if (Filter.Contains(ffeOfficeConverters)) {
        converters = std::make_unique<TDVOfficeConverter>(ConverterSource);
        converters->ExcludeHTMLExportConverter = true;
        converters->ExtensionsInFilter = true;
    }
    QVector<int> codes;
    TDVASaveDialogData dialog;
    dialog.Title = Title();
    dialog.Filter = MakeFileFilter(Filter, codes, DVASettings().DVFFilter,
        converters ? &converters->ExportConverters() : nullptr, CustomFilter);
    dialog.DefaultExt = DVASettings().DefaultExt;
    dialog.FilterIndex = LastFilterIndex;
    dialog.FileName = WithoutExtension(FileName);
    if (dialog.FileName.isEmpty())
        dialog.InitialDir = InitialDir;
    if (!DVADialogs().ExecuteSaveDialog(dialog) || !MatchSaveFormat(dialog))
        return;
    LastFilterIndex = dialog.FilterIndex;
    TdvFileExportFilter format = ffeDVF;
    int number = 0;
    DecodeFilterIndex(codes, dialog.FilterIndex - 1, format, number);
    RepaintActiveWindow();
    // The export runs first, so a failed one leaves FileName as it was.
    if (ExportToFile(editor, dialog.FileName, format, number, converters.get()) && AutoUpdateFileName)
        FileName = dialog.FileName;
}

// Picks the writer for ExportFormat and shows the error message itself on failure.
// ConverterOrCustomIndex matters only for custom and converter formats, in the numbering of
// DecodeFilterIndex.
bool TdvActionExport::ExportToFile(TCustomDocViewEdit* Edit, const QString& FileName, TdvFileExportFilter ExportFormat,
    int ConverterOrCustomIndex, TDVOfficeConverter* Converters)
{
    const QString title = FileTitle.isEmpty() ? QFileInfo(FileName).fileName() : FileTitle;
    bool ok = false;
    {
        TDVABusyCursor busy;
        switch (ExportFormat) {
        case ffeDVF: ok = Edit->SaveDVF(FileName, false); break;
        case ffeRTF: ok = Edit->SaveRTF(FileName, false); break;
        case ffeTextANSI: ok = Edit->SaveText(FileName, 80); break;
        case ffeTextUnicode: ok = Edit->SaveTextW(FileName, 80); break;
        case ffeCustom: {
            TdvFileSaveFilter format = ffeCustom;
            int number = ConverterOrCustomIndex;
            ok = DVASettings().Events.DoOnCustomFileOperation(this, Edit, FileName, dvafoExport, format, number);
            break;
        }
        case ffeHTMLCSS:
        case ffeHTML: {
            // Tells whether this export made the folder. The rmdir at the end removes only an
            // empty directory, so a folder that received pictures stays.
            bool created = false;
            const QString folder = MakeHTMLImageFolder(FileName, CreateDirectoryForHTMLImages, created);
            QString prefix = folder;
            if (!prefix.isEmpty() && !prefix.endsWith(u'/'))
                prefix += u'/';
            // With folder "page.files" and ImagePrefix "img", pictures start with
            // "page.files/img"; without a folder the prefix is just "img".
            prefix += ImagePrefix;
            const QString kept = ImagePrefix;
            // Whatever reads ImagePrefix during the write sees the full prefix. The scope guard
            // puts the old value back even if the write throws; otherwise folder names would pile
            // up from one export to the next.
            ImagePrefix = prefix;
            const auto restore = OnScopeExit([&] { ImagePrefix = kept; });
            if (ExportFormat == ffeHTMLCSS)
                ok = Edit->SaveHTMLEx(FileName, title, prefix, QString(), QString(), QString(), SaveOptions);
            else
                ok = Edit->SaveHTML(FileName, title, prefix, SaveOptions);
            // A folder made for pictures that none were written into goes again.
            if (created)
                QDir(QFileInfo(FileName).absolutePath()).rmdir(folder);
            break;
        }
        case ffeOfficeConverters:
            // Without a converter object the export counts as failed and the error message
            // follows.
            ok = Converters && Converters->ExportDV(FileName, *Edit->DVData(), ConverterOrCustomIndex);
            break;
        }
    }
    if (!ok)
        ShowSavingError();
    return ok;
}
