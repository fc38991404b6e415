/*
 * Connects document commands to the editor they act on and to one process-wide settings object.
 * That object is created on first use, and the control panel's properties read and write it. An
 * action looks up the focused widget when the focus moves (Update) or when it is triggered
 * (Execute), asks HandlesTarget about it, and only then goes on to UpdateTarget or ExecuteTarget.
 * TdvAction turns the widget into an editor, with its own control and the default control taking
 * precedence. The event wrappers call the application's handlers where set and otherwise return a
 * neutral answer or, for pictures, load the file themselves.
 */
#include "richtext/interchange/actions/dv_actions.h"

#include "platform/event_guard.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/paint/table_grid.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>

#include <typeinfo>

namespace {

// Gives access to the settings without creating them, which lets the panel's destructor check
// whether they still exist.
std::unique_ptr<TDVASettings>& SettingsSlot()
{
    static std::unique_ptr<TDVASettings> settings;
    return settings;
}

} // namespace

// Creates the settings on demand, also after DVAFreeSettings, when they start again from their
// defaults. References obtained before the settings were freed must not be kept.
TDVASettings& DVASettings()
{
    std::unique_ptr<TDVASettings>& slot = SettingsSlot();
    if (!slot) {
        slot = std::make_unique<TDVASettings>();
        // Freed with the application object, before the toolkit's own clean-up.
        if (QCoreApplication::instance())
            qAddPostRoutine(DVAFreeSettings);
    }
    return *slot;
}

void DVAFreeSettings()
{
    SettingsSlot().reset();
}

// ---- events ----

void TDVAEvents::DoOnAddStyle(TdvAction* Sender, TCustomDVInfo& StyleInfo)
{
    if (OnAddStyle)
        OnAddStyle(Sender, StyleInfo);
}

void TDVAEvents::DoOnMarginsChanged(TdvAction* Sender, TCustomDocViewEdit* Edit)
{
    if (OnMarginsChanged)
        OnMarginsChanged(Sender, Edit);
}

void TDVAEvents::DoOnBackgroundChange(TdvAction* Sender, TCustomDocViewEdit* Edit)
{
    if (OnBackgroundChange)
        OnBackgroundChange(Sender, Edit);
}

void TDVAEvents::DoOnDownload(TdvAction* Sender, const QString& Source)
{
    if (OnDownload)
        OnDownload(Sender, Source);
}

// Answers -1 when there is no handler or the handler leaves the number alone, so callers have to
// treat -1 as no style given.
int TDVAEvents::DoStyleNeeded(TdvAction* Sender, TDVStyle& DVStyle, TCustomDVInfo& StyleInfo)
{
    int styleNo = -1;
    if (OnStyleNeeded)
        OnStyleNeeded(Sender, DVStyle, StyleInfo, styleNo);
    return styleNo;
}

// The handler works on copies of the format and the index. They are written back only after a
// successful open, so a failed or throwing handler, or one that saves, leaves the caller's values
// as they were. An exception is reported here and answered as false, the same as having no
// handler.
bool TDVAEvents::DoOnCustomFileOperation(TdvAction* Sender, TCustomDocViewEdit* Edit, const QString& FileName,
    TDVAFileOperation Operation, TdvFileSaveFilter& SaveFormat, int& CustomFilterIndex)
{
    if (!OnCustomFileOperation)
        return false;
    bool success = false;
    TdvFileSaveFilter format = SaveFormat;
    int index = CustomFilterIndex;
    try {
        OnCustomFileOperation(Sender, Edit, FileName, Operation, format, index, success);
    } catch (...) {
        ReportCurrentException("Custom file operation");
        return false;
    }
    if (success && Operation == dvafoOpen) {
        SaveFormat = format;
        CustomFilterIndex = index;
    }
    return success;
}

void TDVAEvents::DoImportPicture(TCustomDocView* Sender, const QString& Location, int Width, int Height,
    std::unique_ptr<TDVGraphic>& Graphic)
{
    QString path = Location;
    // Lets a location written with backslashes work on platforms that separate folders with
    // slashes: "pics\a.png" is loaded as "pics/a.png".
    path.replace(u'\\', u'/');
    try {
        Graphic = XMLLoadPictureFile(path);
        return;
    } catch (const std::runtime_error&) {
        // A missing or unreadable picture shows as the invalid-picture mark.
    }
    // Without a view there is no style to take the mark from, so Graphic is left as the caller
    // passed it.
    if (!Sender)
        return;
    // Set before the style is checked, so the view learns of the failure even when no mark can be
    // drawn.
    Sender->CurPictureInvalid = true;
    const TDVStyle* style = Sender->Style();
    if (!style)
        return;
    const QImage& mark = style->InvalidPicture();
    // With either dimension unknown the mark is used at its own size; otherwise it is placed in a
    // picture of the requested size, which keeps the room the missing picture would have taken.
    if (Width == 0 || Height == 0) {
        Graphic = std::make_unique<TDVBitmapGraphic>(mark);
        return;
    }
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(1, 1, mark);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::white);
    // Whitens the outermost pixels of the mark. A 20 by 20 mark drawn at (1, 1) covers pixels 1 to
    // 20, and an outline of 19 by 19 from there runs along exactly those edges.
    painter.drawRect(1, 1, mark.width() - 1, mark.height() - 1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline reaches one pixel beyond its given size, hence the -1: for a width of
    // 100 it covers columns 0 to 99.
    painter.drawRect(0, 0, Width - 1, Height - 1);
    // Painting has to end before the image is handed on, while the painter no longer holds it.
    painter.end();
    Graphic = std::make_unique<TDVBitmapGraphic>(image);
}

// ---- the control panel ----

TDVAControlPanel::TDVAControlPanel(QObject* Owner) : QObject(Owner)
{
    // Makes sure the settings exist from the panel's creation on.
    DVASettings();
}

TDVAControlPanel::~TDVAControlPanel()
{
    // A panel destroyed after the settings were freed must stop here, since the setters below
    // would create them anew.
    if (!SettingsSlot())
        return;
    // Clears the settings that refer to other objects, so that none is reached through them once
    // the panel is gone. The plain values stay as they are for later users of the settings.
    SetDefaultControl(nullptr);
    SetColorDialog(nullptr);
    SetDVPrint(nullptr);
}

void TDVAControlPanel::Loaded()
{
    // Copies the style to the live grid pen unconditionally, unlike SetTableGridStyle, which
    // leaves a clear pen alone.
    DVTableGrid().TableGridPenStyle = DVASettings().TableGridStyle;
}

// These accessors forward to the shared settings, so a value set through one panel is seen through
// another and by the actions.
bool TDVAControlPanel::UseXPThemes() const { return DVASettings().UseXPThemes; }
void TDVAControlPanel::SetUseXPThemes(bool Value) { DVASettings().UseXPThemes = Value; }
QString TDVAControlPanel::DialogFontName() const { return DVASettings().DialogFontName; }
void TDVAControlPanel::SetDialogFontName(const QString& Value) { DVASettings().DialogFontName = Value; }
TCustomDocViewEdit* TDVAControlPanel::DefaultControl() const { return DVASettings().DefaultControl; }
void TDVAControlPanel::SetDefaultControl(TCustomDocViewEdit* Value) { DVASettings().DefaultControl = Value; }
QColorDialog* TDVAControlPanel::ColorDialog() const { return DVASettings().ColorDialog; }
void TDVAControlPanel::SetColorDialog(QColorDialog* Value) { DVASettings().ColorDialog = Value; }
TPenStyle TDVAControlPanel::TableGridStyle() const { return DVASettings().TableGridStyle; }

void TDVAControlPanel::SetTableGridStyle(TPenStyle Value)
{
    DVASettings().TableGridStyle = Value;
    // A clear pen stays clear, so changing the style does not bring a hidden grid into view; the
    // new value is only remembered in the settings. With a visible pen both change at once.
    TPenStyle& gridPen = DVTableGrid().TableGridPenStyle;
    if (gridPen != TPenStyle::psClear)
        gridPen = Value;
}

QString TDVAControlPanel::DVFFilter() const { return DVASettings().DVFFilter; }
void TDVAControlPanel::SetDVFFilter(const QString& Value) { DVASettings().DVFFilter = Value; }
QString TDVAControlPanel::DefaultExt() const { return DVASettings().DefaultExt; }
void TDVAControlPanel::SetDefaultExt(const QString& Value) { DVASettings().DefaultExt = Value; }
QString TDVAControlPanel::DVFormatTitle() const { return DVASettings().DVFormatTitle; }
void TDVAControlPanel::SetDVFormatTitle(const QString& Value) { DVASettings().DVFormatTitle = Value; }
QString TDVAControlPanel::DefaultFileName() const { return DVASettings().DefaultFileName; }
void TDVAControlPanel::SetDefaultFileName(const QString& Value) { DVASettings().DefaultFileName = Value; }
TdvFileSaveFilter TDVAControlPanel::DefaultFileFormat() const { return DVASettings().DefaultFileFormat; }
void TDVAControlPanel::SetDefaultFileFormat(TdvFileSaveFilter Value) { DVASettings().DefaultFileFormat = Value; }
int TDVAControlPanel::DefaultCustomFilterIndex() const { return DVASettings().DefaultCustomFilterIndex; }
void TDVAControlPanel::SetDefaultCustomFilterIndex(int Value) { DVASettings().DefaultCustomFilterIndex = Value; }
bool TDVAControlPanel::AutoDeleteUnusedStyles() const { return DVASettings().AutoDeleteUnusedStyles; }
void TDVAControlPanel::SetAutoDeleteUnusedStyles(bool Value) { DVASettings().AutoDeleteUnusedStyles = Value; }
bool TDVAControlPanel::ActionsEnabled() const { return DVASettings().ActionsEnabled; }
void TDVAControlPanel::SetActionsEnabled(bool Value) { DVASettings().ActionsEnabled = Value; }
bool TDVAControlPanel::UseHelpFiles() const { return DVASettings().UseHelpFiles; }
void TDVAControlPanel::SetUseHelpFiles(bool Value) { DVASettings().UseHelpFiles = Value; }
bool TDVAControlPanel::AddColorNameToHints() const { return DVASettings().AddColorNameToHints; }
void TDVAControlPanel::SetAddColorNameToHints(bool Value) { DVASettings().AddColorNameToHints = Value; }
int TDVAControlPanel::DefaultMargin() const { return DVASettings().DefaultMargin; }
void TDVAControlPanel::SetDefaultMargin(int Value) { DVASettings().DefaultMargin = Value; }
TColor TDVAControlPanel::DefaultColor() const { return DVASettings().DefaultColor; }
void TDVAControlPanel::SetDefaultColor(TColor Value) { DVASettings().DefaultColor = Value; }
TDVPrint* TDVAControlPanel::DVPrint() const { return DVASettings().DVPrint; }
void TDVAControlPanel::SetDVPrint(TDVPrint* Value) { DVASettings().DVPrint = Value; }
bool TDVAControlPanel::ShowSoftPageBreaks() const { return DVASettings().ShowSoftPageBreaks; }
void TDVAControlPanel::SetShowSoftPageBreaks(bool Value) { DVASettings().ShowSoftPageBreaks = Value; }
// The language is held by the localization functions, not by the settings object.
TDVALanguageName TDVAControlPanel::Language() const { return DVAGetLanguageName(); }
void TDVAControlPanel::SetLanguage(const TDVALanguageName& Value) { DVASetLanguage(Value); }
bool TDVAControlPanel::DVFLocalizable() const { return DVASettings().DVFLocalizable; }
void TDVAControlPanel::SetDVFLocalizable(bool Value) { DVASettings().DVFLocalizable = Value; }
bool TDVAControlPanel::XMLLocalizable() const { return DVASettings().XMLLocalizable; }
void TDVAControlPanel::SetXMLLocalizable(bool Value) { DVASettings().XMLLocalizable = Value; }
TDVASearchScope TDVAControlPanel::SearchScope() const { return DVASettings().SearchScope; }
void TDVAControlPanel::SetSearchScope(TDVASearchScope Value) { DVASettings().SearchScope = Value; }
TDVAUserInterface TDVAControlPanel::UserInterface() const { return DVASettings().UserInterface; }
void TDVAControlPanel::SetUserInterface(TDVAUserInterface Value) { DVASettings().UserInterface = Value; }
int TDVAControlPanel::FirstPageNumber() const { return DVASettings().FirstPageNumber; }
void TDVAControlPanel::SetFirstPageNumber(int Value) { DVASettings().FirstPageNumber = Value; }
// Hands out the shared events object itself, so a handler assigned through it serves the whole
// process.
TDVAEvents& TDVAControlPanel::Events() const { return DVASettings().Events; }

// ---- actions ----

TdvCustomAction::TdvCustomAction(QObject* Owner, TDVAMessageID MessageID)
    : QAction(Owner)
    , FMessageID(MessageID)
{
    Localize();
    connect(this, &QAction::triggered, this, [this] { Execute(); });
    // Focus changes exist only in a widget application; under a plain core application the cast
    // gives null and Update has to be called directly. Naming this action as the context ends the
    // connection when the action is destroyed.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this,
            [this] { Guarded("Updating a document command", [&] { Update(); }); });
}

void TdvCustomAction::Localize()
{
    // An action without a message keeps the texts it was given elsewhere.
    if (FMessageID == dvam_Empty)
        return;
    setText(DVAGetMessage(FMessageID));
    // The hint is the message numbered right after the caption, so the two must stay neighbours in
    // TDVAMessageID. A hint "Bold|Makes the text bold" gives the tool tip "Bold" and the status
    // tip "Makes the text bold"; without a bar the status tip is empty.
    const QString hint = DVAGetMessage(TDVAMessageID(FMessageID + 1));
    setToolTip(hint.section(u'|', 0, 0));
    setStatusTip(hint.section(u'|', 1));
}

bool TdvCustomAction::HandlesTarget(QObject*)
{
    // With this answer Update and Execute do nothing, so a derived class has to accept a target
    // before its other methods are reached.
    return false;
}

void TdvCustomAction::UpdateTarget(QObject*)
{
    setEnabled(DVASettings().ActionsEnabled && !Disabled);
}

void TdvCustomAction::Update()
{
    QWidget* target = QApplication::focusWidget();
    // An action that does not handle the focused widget keeps its previous enabled state.
    if (HandlesTarget(target))
        UpdateTarget(target);
}

void TdvCustomAction::Execute()
{
    Guarded("Running a document command", [&] {
        // The focus is read at the moment of running, not remembered from the last Update. It may
        // be null, and a derived class can still accept that, as TdvAction does when a control is
        // set.
        QWidget* target = QApplication::focusWidget();
        if (HandlesTarget(target))
            ExecuteTarget(target);
    });
}

TdvAction::TdvAction(QObject* Owner, TDVAMessageID MessageID) : TdvCustomAction(Owner, MessageID) { }

namespace {

// The candidate for Target: the action's editor, else the panel's default control, else Target.
QObject* Candidate(TCustomDocViewEdit* Control, QObject* Target)
{
    if (Control)
        return Control;
    if (TCustomDocViewEdit* defaultControl = DVASettings().DefaultControl)
        return defaultControl;
    return Target;
}

// The editor whose in-place editor (over a table cell) Editor is; none.
TCustomDocViewEdit* HostOf(TCustomDocViewEdit* Editor)
{
    // Being nested inside another editor is not enough: the outer one must name Editor as its
    // in-place editor. The walk continues past editors that do not.
    for (QWidget* w = Editor->parentWidget(); w; w = w->parentWidget())
        if (auto* host = dynamic_cast<TCustomDocViewEdit*>(w); host && host->InplaceEditor() == Editor)
            return host;
    return nullptr;
}

} // namespace

bool TdvAction::HandlesTarget(QObject* Target)
{
    // A control or default control makes the action handle whatever has the focus, even a button
    // or nothing. With neither, a null target casts to null and is refused.
    return dynamic_cast<TCustomDocViewEdit*>(Candidate(FControl, Target)) != nullptr;
}

void TdvAction::UpdateTarget(QObject* Target)
{
    setEnabled(DVASettings().ActionsEnabled && !Disabled);
}

TCustomDocViewEdit* TdvAction::GetControl(QObject* Target)
{
    auto* editor = dynamic_cast<TCustomDocViewEdit*>(Candidate(FControl, Target));
    // Call this only for a target that HandlesTarget accepted; otherwise it throws instead of
    // returning null.
    if (!editor)
        throw std::bad_cast();
    // Climbs until no host is left, so that a command reaches the whole document: from an editor
    // in a cell of a table that itself lies in a cell, two steps lead to the outermost editor.
    while (TCustomDocViewEdit* host = HostOf(editor))
        editor = host;
    return editor;
}

TDVABusyCursor::TDVABusyCursor()
{
    // Override cursors form a stack, so nested instances are fine as long as each is destroyed;
    // the destructor also restores the cursor when an exception leaves the scope.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TDVABusyCursor::~TDVABusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void DVALocalizeActions(QObject* Owner)
{
    if (!Owner)
        return;
    // Only direct children are visited; actions owned further down need a call with their own
    // owner. Running it after a change of language makes the actions read their texts again.
    for (QObject* child : Owner->children())
        if (auto* action = qobject_cast<TdvCustomAction*>(child))
            action->Localize();
}
