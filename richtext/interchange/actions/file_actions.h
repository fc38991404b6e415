// The file commands: save, save as and export, with their format filters, the folder for an HTML file's pictures and the records of saved documents.
#pragma once

#include "richtext/interchange/actions/dv_actions.h"
#include "richtext/interchange/converters/dv_office_converter.h"
#include "richtext/model/export/save_options.h"

#include <QPointer>
#include <QVector>

#include <memory>
#include <vector>

class TCustomDocViewEdit;
class TdvActionSaveAs;

// The filter string of a format set in the fixed order DVF, RTF, ANSI text, Unicode text, HTML
// with CSS, HTML, custom formats, converters; Codes gets a code per entry (the format's number,
// -n for custom format n; none for converters).
QString MakeFileFilter(TdvFileExportFilterSet Filter, QVector<int>& Codes, const QString& DVFFilter,
    const TDVOfficeCnvList* Converters, const QString& CustomFilter);
// The chosen entry (0-based) as a format and a number: the custom format's number, or the
// converter's (0-based) for an entry after the coded ones.
void DecodeFilterIndex(const QVector<int>& Codes, int Index, TdvFileExportFilter& Format, int& Number);
// A caption as a dialog title: without "&", and without a final "..." when more is left.
QString CaptionToDialogTitle(const QString& Caption);
// The folder for the pictures of an HTML file: FileName without its extension plus ".files"
// (numbered when a file of that name is in the way), created unless it exists; answered relative
// to the HTML file's folder. Empty when Create is off or the folder cannot be made: the pictures
// then go beside the file. Created tells whether this call made it.
QString MakeHTMLImageFolder(const QString& FileName, bool Create, bool& Created);

// What the save command remembers of an editor's document.
class TrvaDocumentInfo
{
public:
    QPointer<TCustomDocViewEdit> dve;
    QString FileName;
    TdvFileSaveFilter FileFormat = ffeDVF;
    int CustomFilterIndex = 0;
    // The document has a file (false: never saved, or the last save failed).
    bool Defined = false;
    // The user accepted the loss of formatting for this format.
    bool LFWarned = false;
    TdvFileSaveFilter LFWFileFormat = ffeDVF;
    int LFWCustomFilterIndex = 0;
};

class TdvActionSave : public TdvAction
{
    Q_OBJECT

public:
    explicit TdvActionSave(QObject* Owner);
    ~TdvActionSave() override;

    QPointer<TdvActionSaveAs> ActionSaveAs;
    // Saving in these formats asks first.
    TdvFileSaveFilterSet LostFormatWarning{ffeRTF, ffeTextANSI, ffeTextUnicode, ffeCustom};
    std::function<void(TdvActionSave* Sender, TCustomDocViewEdit* Editor, const QString& FileName,
        TdvFileSaveFilter FileFormat, int CustomFilterIndex)>
        OnSaving;
    std::function<void(TdvActionSave* Sender, TCustomDocViewEdit* Editor, const QString& FileName,
        TdvFileSaveFilter FileFormat, bool IsNew)>
        OnDocumentFileChange;
    // A custom-format handler sets it to keep the error box of the current save away.
    bool FSuppressNextErrorMessage = false;

    void ExecuteTarget(QObject* Target) override;
    // The editor's record (made or renewed); with Save the document is saved at once.
    int RememberDocument(TCustomDocViewEdit* Editor, const QString& FileName, TdvFileSaveFilter FileFormat,
        int CustomFilterIndex, bool Defined, bool Save, bool NoWarning, bool LFWarned);
    bool SaveDocument(int Index, bool NoWarning);
    // Whether the editor's document may close: asks to save a changed one.
    bool CanCloseDoc(TCustomDocViewEdit* Editor);
    int FindDoc(TCustomDocViewEdit* Editor);
    TrvaDocumentInfo* Document(int Index) const { return FDocuments[size_t(Index)].get(); }
    int DocumentCount() const { return int(FDocuments.size()); }

private:
    TdvActionSaveAs* SaveAsAction();
    void Changed(int Index);

    std::vector<std::unique_ptr<TrvaDocumentInfo>> FDocuments;
};

// The settings the file dialogs of save as and export share.
class TdvActionCustomFileIO : public TdvAction
{
    Q_OBJECT

public:
    TdvActionCustomFileIO(QObject* Owner, TDVAMessageID MessageID);

    // Empty: the title is made from the command's caption.
    QString DialogTitle;
    QString InitialDir;
    // The entry chosen last (from 1) and the file written last.
    int LastFilterIndex = 1;
    QString FileName;
    bool AutoUpdateFileName = true;
    // Custom formats: description and pattern pairs separated by "|".
    QString CustomFilter;

protected:
    QString Title() const;
};

class TdvActionSaveAs : public TdvActionCustomFileIO
{
    Q_OBJECT

public:
    explicit TdvActionSaveAs(QObject* Owner);

    TdvFileSaveFilterSet Filter = DVAllSaveFilters;
    QPointer<TdvActionSave> ActionSave;

    void ExecuteTarget(QObject* Target) override;
    TdvActionSave* SaveAction();
};

class TdvActionExport : public TdvActionCustomFileIO
{
    Q_OBJECT

public:
    explicit TdvActionExport(QObject* Owner);

    TdvFileExportFilterSet Filter = DVAllExportFilters;
    // The HTML title (empty: the file's name).
    QString FileTitle;
    QString ImagePrefix = QStringLiteral("img");
    TDVSaveOptions SaveOptions;
    bool CreateDirectoryForHTMLImages = true;
    // Where the installed text converters are listed (the system's when empty).
    TDVConverterSource ConverterSource;

    void ExecuteTarget(QObject* Target) override;
    bool ExportToFile(TCustomDocViewEdit* Edit, const QString& FileName, TdvFileExportFilter ExportFormat,
        int ConverterOrCustomIndex, TDVOfficeConverter* Converters);
};
