// The document commands' framework: the action bases that find the editor they work on, the process-wide settings of the control panel, the panel's events, and the file formats.
#pragma once

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/flag_set.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/interchange/actions/dva_localization.h"

#include <QAction>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QColorDialog;
class QWidget;
class TCustomDocView;
class TCustomDVInfo;
class TDVGraphic;
class TDVPrint;
class TDVStyle;

// The formats of the file commands: the save formats are the first five.
enum TdvFileExportFilter { ffeDVF, ffeRTF, ffeTextANSI, ffeTextUnicode, ffeCustom, ffeHTMLCSS, ffeHTML, ffeOfficeConverters };
using TdvFileSaveFilter = TdvFileExportFilter;
using TdvFileExportFilterSet = TFlagSet<TdvFileExportFilter>;
using TdvFileSaveFilterSet = TdvFileExportFilterSet;
inline const TdvFileSaveFilterSet DVAllSaveFilters{ffeDVF, ffeRTF, ffeTextANSI, ffeTextUnicode, ffeCustom};
inline const TdvFileExportFilterSet DVAllExportFilters{
    ffeDVF, ffeRTF, ffeTextANSI, ffeTextUnicode, ffeCustom, ffeHTMLCSS, ffeHTML, ffeOfficeConverters};

enum TDVAFileOperation { dvafoOpen, dvafoSave, dvafoExport, dvafoInsert };
enum TDVASearchScope { dvssFromCursor, dvssAskUser, dvssGlobal };
enum TDVAUserInterface { dvauiFull, dvauiHTML };

class TdvAction;

using TDVAddStyleEvent = std::function<void(TdvAction* Sender, TCustomDVInfo& StyleInfo)>;
using TDVStyleNeededEvent =
    std::function<void(TdvAction* Sender, TDVStyle& DVStyle, TCustomDVInfo& StyleInfo, int& StyleNo)>;
using TDVAEditEvent = std::function<void(TdvAction* Sender, TCustomDocViewEdit* Edit)>;
using TDVCustomFileOperationEvent = std::function<void(TdvAction* Sender, TCustomDocViewEdit* Edit,
    const QString& FileName, TDVAFileOperation Operation, TdvFileSaveFilter& SaveFormat, int& CustomFilterIndex,
    bool& Success)>;
using TDVADownloadEvent = std::function<void(TdvAction* Sender, const QString& Source)>;

// The events of the control panel, one set for the whole program.
class TDVAEvents
{
public:
    TDVAddStyleEvent OnAddStyle;
    TDVStyleNeededEvent OnStyleNeeded;
    TDVAEditEvent OnMarginsChanged;
    TDVAEditEvent OnBackgroundChange;
    TDVCustomFileOperationEvent OnCustomFileOperation;
    TDVADownloadEvent OnDownload;

    void DoOnAddStyle(TdvAction* Sender, TCustomDVInfo& StyleInfo);
    void DoOnMarginsChanged(TdvAction* Sender, TCustomDocViewEdit* Edit);
    void DoOnBackgroundChange(TdvAction* Sender, TCustomDocViewEdit* Edit);
    void DoOnDownload(TdvAction* Sender, const QString& Source);
    // The style the handler names (-1: none).
    int DoStyleNeeded(TdvAction* Sender, TDVStyle& DVStyle, TCustomDVInfo& StyleInfo);
    // Whether the handler reports success (a handler that raises fails); only an open that
    // succeeded gives the format and custom number back.
    bool DoOnCustomFileOperation(TdvAction* Sender, TCustomDocViewEdit* Edit, const QString& FileName,
        TDVAFileOperation Operation, TdvFileSaveFilter& SaveFormat, int& CustomFilterIndex);
    // The picture a document names by Location (backslashes read as "/"), as a graphic of the
    // file's class. A file that cannot be read marks Sender's picture invalid and gives its style
    // sheet's invalid-picture mark: alone, or with Width and Height both set, drawn framed on a white
    // bitmap of that size; Graphic stays as it was when Sender has no style sheet.
    void DoImportPicture(TCustomDocView* Sender, const QString& Location, int Width, int Height,
        std::unique_ptr<TDVGraphic>& Graphic);
};

// The settings of the document commands: one set for the whole program, read and written through
// any control panel (the last value written wins).
class TDVAControlPanel : public QObject
{
    Q_OBJECT

public:
    explicit TDVAControlPanel(QObject* Owner = nullptr);
    // Clears the default control, the colour dialog and the print component of the settings.
    ~TDVAControlPanel() override;

    bool UseXPThemes() const;
    void SetUseXPThemes(bool Value);
    QString DialogFontName() const;
    void SetDialogFontName(const QString& Value);
    TCustomDocViewEdit* DefaultControl() const;
    void SetDefaultControl(TCustomDocViewEdit* Value);
    // Kept for the colour commands; forgotten when the dialog goes away.
    QColorDialog* ColorDialog() const;
    void SetColorDialog(QColorDialog* Value);
    // The pen of the grid over invisible table borders: writing it changes the tables' grid pen
    // unless the grid is hidden (psClear); Loaded applies it whatever the grid shows.
    TPenStyle TableGridStyle() const;
    void SetTableGridStyle(TPenStyle Value);
    QString DVFFilter() const;
    void SetDVFFilter(const QString& Value);
    QString DefaultExt() const;
    void SetDefaultExt(const QString& Value);
    QString DVFormatTitle() const;
    void SetDVFormatTitle(const QString& Value);
    QString DefaultFileName() const;
    void SetDefaultFileName(const QString& Value);
    TdvFileSaveFilter DefaultFileFormat() const;
    void SetDefaultFileFormat(TdvFileSaveFilter Value);
    int DefaultCustomFilterIndex() const;
    void SetDefaultCustomFilterIndex(int Value);
    bool AutoDeleteUnusedStyles() const;
    void SetAutoDeleteUnusedStyles(bool Value);
    bool ActionsEnabled() const;
    void SetActionsEnabled(bool Value);
    bool UseHelpFiles() const;
    void SetUseHelpFiles(bool Value);
    bool AddColorNameToHints() const;
    void SetAddColorNameToHints(bool Value);
    int DefaultMargin() const;
    void SetDefaultMargin(int Value);
    TColor DefaultColor() const;
    void SetDefaultColor(TColor Value);
    TDVPrint* DVPrint() const;
    void SetDVPrint(TDVPrint* Value);
    bool ShowSoftPageBreaks() const;
    void SetShowSoftPageBreaks(bool Value);
    TDVALanguageName Language() const;
    void SetLanguage(const TDVALanguageName& Value);
    bool DVFLocalizable() const;
    void SetDVFLocalizable(bool Value);
    bool XMLLocalizable() const;
    void SetXMLLocalizable(bool Value);
    TDVASearchScope SearchScope() const;
    void SetSearchScope(TDVASearchScope Value);
    TDVAUserInterface UserInterface() const;
    void SetUserInterface(TDVAUserInterface Value);
    // The number printed for the first page.
    int FirstPageNumber() const;
    void SetFirstPageNumber(int Value);
    // The panel's events.
    TDVAEvents& Events() const;

    // Called by the window that made the panel once it has set the panel's properties.
    void Loaded();
};

// Frees the settings, the header and footer settings and the events: they are made on first use
// and freed when the application object goes, before the toolkit's own clean-up.
void DVAFreeSettings();

class TdvCustomAction : public QAction
{
    Q_OBJECT

public:
    // Caption (and hint, the next message) from the message catalogue; 0: none.
    TdvCustomAction(QObject* Owner, TDVAMessageID MessageID);

    TDVAMessageID FMessageID;
    // A disabled action stays disabled whatever its target.
    bool Disabled = false;

    // Caption and hint from the current language.
    virtual void Localize();
    // Whether the action works on Target, how it is enabled for it, and running it there.
    virtual bool HandlesTarget(QObject* Target);
    virtual void UpdateTarget(QObject* Target);
    virtual void ExecuteTarget(QObject* Target) = 0;
    // Updates the action for the focused control (done whenever the focus moves).
    void Update();
    // Runs the action on the focused control, as a menu item or button does; failures are reported.
    void Execute();
};

class TdvAction : public TdvCustomAction
{
    Q_OBJECT

public:
    TdvAction(QObject* Owner, TDVAMessageID MessageID);

    // The editor the action works on (none: the panel's default control, else the target).
    TCustomDocViewEdit* Control() const { return FControl; }
    void SetControl(TCustomDocViewEdit* Value) { FControl = Value; }

    bool HandlesTarget(QObject* Target) override;
    void UpdateTarget(QObject* Target) override;
    // The editor to work on: the candidate above; an editor placed over a cell of another editor's
    // table gives that editor. Raises std::bad_cast for a candidate that is not an editor.
    virtual TCustomDocViewEdit* GetControl(QObject* Target);

private:
    QPointer<TCustomDocViewEdit> FControl;
};

// The action of class T linked to Action (Linked), else the first one owned by Action's owner; none.
template <typename T> T* DVALinkedAction(T* Linked, const QObject& Action)
{
    if (Linked || !Action.parent())
        return Linked;
    return Action.parent()->findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
}

// The hourglass while a command works.
class TDVABusyCursor
{
public:
    TDVABusyCursor();
    ~TDVABusyCursor();
    TDVABusyCursor(const TDVABusyCursor&) = delete;
    TDVABusyCursor& operator=(const TDVABusyCursor&) = delete;
};

// Localizes every action owned by Owner.
void DVALocalizeActions(QObject* Owner);
