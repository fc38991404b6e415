/*
 * Adapts a finished dialog to the current language and settings, and lets its descendants work on
 * controls whose class they know only as QWidget. A descendant builds its controls, marks its
 * closing buttons with SetModalResult and then calls FormCreate, which searches the children;
 * controls made later miss the theme, and buttons marked later are not seen by the help button's
 * layout. The static helpers keep no state: they try the classes they know in turn, and most end
 * in a cast that throws for a class outside them.
 */
#include "richtext/interchange/actions/dv_base_form.h"

#include "platform/application_help.h"
#include "platform/event_guard.h"
#include "richtext/interchange/actions/dv_office_radio_group.h"
#include "richtext/interchange/actions/dva_edit_boxes.h"
#include "richtext/interchange/actions/dva_localization.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/view/control/dv_scroller.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>

#include <typeinfo>
#include <utility>

namespace {

constexpr int HebrewCharset = 177;
constexpr int ArabicCharset = 178;
// A dynamic property, so plain push buttons can carry a closing result without a subclass;
// SetModalResult writes it and the two button searches read it.
const char* const ModalResultProperty = "modalResult";

// A null Control throws as well, because qobject_cast gives null for null.
template <typename T> T* As(QWidget* Control)
{
    auto* typed = qobject_cast<T*>(Control);
    if (!typed)
        throw std::bad_cast();
    return typed;
}

// The tab widget whose page TabSheet is, and the page's index there.
std::pair<QTabWidget*, int> TabSheetPlace(QWidget* TabSheet)
{
    // A page's direct parent is the tab widget's inner stack, not the tab widget, so the search
    // climbs until it meets one.
    for (QWidget* w = TabSheet ? TabSheet->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const int index = tabs->indexOf(TabSheet);
            // The nearest tab widget decides. A control lying deeper inside a page has index -1
            // and ends in the throw, rather than being taken for a page itself.
            if (index < 0)
                break;
            return {tabs, index};
        }
    throw std::bad_cast();
}

} // namespace

TfrmDVBase::TfrmDVBase(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("frmDVBase"));
    resize(662, 426);
}

void TfrmDVBase::SetModalResult(QPushButton* Button, QDialog::DialogCode Result)
{
    Button->setProperty(ModalResultProperty, int(Result));
}

QPushButton* TfrmDVBase::GetOKButton() const
{
    // The search goes through nested containers too, and the first match wins.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->property(ModalResultProperty).toInt() == QDialog::Accepted && button->property(ModalResultProperty).isValid())
            return button;
    return nullptr;
}

QPushButton* TfrmDVBase::GetCancelButton() const
{
    // The isValid test is essential here: Rejected is 0 and an unset property also converts to 0,
    // so without it the first ordinary button would pass for Cancel.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->property(ModalResultProperty).isValid() && button->property(ModalResultProperty).toInt() == QDialog::Rejected)
            return button;
    return nullptr;
}

void TfrmDVBase::ApplyUseXPThemes(bool Value)
{
    // findChildren descends through all levels, so controls on tab pages and in group boxes are
    // reached as well.
    for (QObject* child : findChildren<QObject*>()) {
        if (auto* scroller = dynamic_cast<TDVScroller*>(child))
            scroller->SetUseXPThemes(Value);
        else if (auto* button = qobject_cast<TDVOfficeRadioButton*>(child))
            button->SetUseXPThemes(Value);
        else if (auto* group = qobject_cast<TDVOfficeRadioGroup*>(child))
            group->SetUseXPThemes(Value);
    }
}

// Runs inside a descendant's constructor, so the virtual calls to ApplyUseXPThemes and Localize
// reach overrides only down to the class being constructed at that moment.
void TfrmDVBase::FormCreate()
{
    FCharset = DVAGetLanguageCharset();
    const QString fontName = DVASettings().DialogFontName;
    // A font that is not installed leaves the window's own font in place. Otherwise only the
    // family is replaced, and size and weight stay.
    if (QFontDatabase::families().contains(fontName)) {
        QFont f = font();
        f.setFamily(fontName);
        setFont(f);
    }
    ApplyUseXPThemes(DVASettings().UseXPThemes);
    // Hebrew and Arabic windows read from the right: the toolkit mirrors the layout, the labels'
    // and the check boxes' alignments with it.
    if (FCharset == HebrewCharset || FCharset == ArabicCharset)
        setLayoutDirection(Qt::RightToLeft);
    Localize();
    if (!DVAGetLanguageHelpFile().isEmpty())
        AddHelpButton();
}

void TfrmDVBase::SetHelpContext(int HelpContext)
{
    SetControlHelpContext(this, HelpContext);
    InstallHelpKey(this);
}

// Makes room by shifting geometry, so OK and Cancel must already have their final positions.
// Without both buttons nothing is created and HelpButton() stays null.
void TfrmDVBase::AddHelpButton()
{
    QPushButton* ok = GetOKButton();
    QPushButton* cancel = GetCancelButton();
    if (!ok || !cancel || !ok->parentWidget())
        return;
    FHelpButton = new QPushButton(DVAGetMessage(dvam_btn_Help), cancel->parentWidget());
    // OK, Cancel, Help in a row with the spacing the row had: Help takes Cancel's place, Cancel
    // OK's, and OK moves one step further.
    const QRect okRect = ok->geometry();
    // Both rectangles are copied before anything moves, since the later steps still need the old
    // positions.
    const QRect cancelRect = cancel->geometry();
    FHelpButton->setGeometry(cancelRect);
    cancel->setGeometry(okRect);
    // Mirrors Cancel's old corner about OK's: with OK at x = 400 and Cancel at x = 490, Help goes
    // to 490, Cancel to 400 and OK to 2 * 400 - 490 = 310. The sum holds when both buttons share
    // one parent.
    ok->move(2 * okRect.topLeft() - cancelRect.topLeft());
    setTabOrder(cancel, FHelpButton);
    // The path is fixed here and copied into the click handler, so a later change of language does
    // not alter which file this window opens.
    const QString helpFile =
        QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + u'/' + DVAGetLanguageHelpFile();
    connect(FHelpButton, &QPushButton::clicked, this,
        [helpFile] { Guarded("Opening the help", [&] { QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile)); }); });
    // Qt does not show a child added to an already visible parent by itself.
    FHelpButton->show();
}

// The cast to QAbstractButton accepts image radio buttons as well as the standard ones.
bool TfrmDVBase::GetRadioButtonChecked(QWidget* RadioButton) { return As<QAbstractButton>(RadioButton)->isChecked(); }
void TfrmDVBase::SetRadioButtonChecked(QWidget* RadioButton, bool Value) { As<QAbstractButton>(RadioButton)->setChecked(Value); }
bool TfrmDVBase::GetCheckBoxChecked(QWidget* CheckBox) { return As<QCheckBox>(CheckBox)->checkState() == Qt::Checked; }
void TfrmDVBase::SetCheckBoxChecked(QWidget* CheckBox, bool Value) { As<QCheckBox>(CheckBox)->setChecked(Value); }
Qt::CheckState TfrmDVBase::GetCheckBoxState(QWidget* CheckBox) { return As<QCheckBox>(CheckBox)->checkState(); }
void TfrmDVBase::SetCheckBoxState(QWidget* CheckBox, Qt::CheckState Value) { As<QCheckBox>(CheckBox)->setCheckState(Value); }

// Combo and list boxes give -1 when nothing is chosen. The image radio group comes last because
// its cast also rejects all other classes.
int TfrmDVBase::GetXBoxItemIndex(QWidget* Box)
{
    if (auto* combo = qobject_cast<QComboBox*>(Box))
        return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(Box))
        return list->currentRow();
    return As<TDVOfficeRadioGroup>(Box)->ItemIndex();
}

// For a combo or list box, -1 clears the choice.
void TfrmDVBase::SetXBoxItemIndex(QWidget* Box, int Value)
{
    if (auto* combo = qobject_cast<QComboBox*>(Box))
        combo->setCurrentIndex(Value);
    else if (auto* list = qobject_cast<QListWidget*>(Box))
        list->setCurrentRow(Value);
    else
        As<TDVOfficeRadioGroup>(Box)->SetItemIndex(Value);
}

int TfrmDVBase::GetXBoxItemCount(QWidget* Box)
{
    if (auto* combo = qobject_cast<QComboBox*>(Box))
        return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(Box))
        return list->count();
    return As<TDVOfficeRadioGroup>(Box)->Items().Count();
}

// Copies the captions only; objects attached to the items are left behind.
QStringList TfrmDVBase::CreateXBoxItemsCopy(QWidget* Box)
{
    QStringList items;
    const int count = GetXBoxItemCount(Box);
    for (int i = 0; i < count; ++i) {
        if (auto* combo = qobject_cast<QComboBox*>(Box))
            items << combo->itemText(i);
        else if (auto* list = qobject_cast<QListWidget*>(Box))
            items << list->item(i)->text();
        else
            items << As<TDVOfficeRadioGroup>(Box)->Items()[i]->Caption();
    }
    return items;
}

void TfrmDVBase::ClearXBoxItems(QWidget* Box)
{
    if (auto* combo = qobject_cast<QComboBox*>(Box))
        combo->clear();
    else if (auto* list = qobject_cast<QListWidget*>(Box))
        list->clear();
    else
        As<TDVOfficeRadioGroup>(Box)->Items().Clear();
}

// Combo and list boxes keep Object under Qt::UserRole, where GetXBoxObject finds it. An image
// radio group takes only the caption, and Object is dropped.
void TfrmDVBase::XBoxItemsAddObject(QWidget* Box, const QString& s, const QVariant& Object)
{
    if (auto* combo = qobject_cast<QComboBox*>(Box)) {
        combo->addItem(s, Object);
    } else if (auto* list = qobject_cast<QListWidget*>(Box)) {
        // Constructing the item with the list as its parent both appends it and hands its
        // ownership to the list.
        auto* item = new QListWidgetItem(s, list);
        item->setData(Qt::UserRole, Object);
    } else {
        As<TDVOfficeRadioGroup>(Box)->Items().Add()->SetCaption(s);
    }
}

// Replaces the whole content, so objects stored with the old items are lost and the new items
// carry an invalid QVariant.
void TfrmDVBase::SetXBoxItems(QWidget* Box, const QStringList& Items)
{
    ClearXBoxItems(Box);
    for (const QString& s : Items)
        XBoxItemsAddObject(Box, s, QVariant());
}

// An index outside the box gives an invalid QVariant, the same answer as for an item without an
// object.
QVariant TfrmDVBase::GetXBoxObject(QWidget* Box, int Index)
{
    if (auto* combo = qobject_cast<QComboBox*>(Box))
        return combo->itemData(Index);
    if (auto* list = qobject_cast<QListWidget*>(Box))
        return list->item(Index) ? list->item(Index)->data(Qt::UserRole) : QVariant();
    // Called only for its check: a group stores no objects, but a foreign class must still throw.
    As<TDVOfficeRadioGroup>(Box);
    return QVariant();
}

// Sorting changes rows, also for items added later, so a row number kept from before may name
// another item; an attached object still identifies its item.
void TfrmDVBase::SetListBoxSorted(QWidget* ListBox)
{
    auto* list = As<QListWidget>(ListBox);
    list->setSortingEnabled(true);
    list->sortItems();
}

int TfrmDVBase::GetPageControlActivePageIndex(QWidget* PageControl) { return As<QTabWidget>(PageControl)->currentIndex(); }
QWidget* TfrmDVBase::GetPageControlActivePage(QWidget* PageControl) { return As<QTabWidget>(PageControl)->currentWidget(); }
void TfrmDVBase::SetPageControlActivePage(QWidget* PageControl, int Index) { As<QTabWidget>(PageControl)->setCurrentIndex(Index); }

// The page stays in the tab widget, so the indexes of the other pages do not shift.
void TfrmDVBase::HideTabSheet(QWidget* TabSheet)
{
    const auto [tabs, index] = TabSheetPlace(TabSheet);
    tabs->setTabVisible(index, false);
}

bool TfrmDVBase::IsTabSheetVisible(QWidget* TabSheet)
{
    const auto [tabs, index] = TabSheetPlace(TabSheet);
    return tabs->isTabVisible(index);
}

int TfrmDVBase::GetEditSelStart(QWidget* Edit) { return DVAGetEditSelStart(Edit); }
void TfrmDVBase::SetEditSelStart(QWidget* Edit, int Value) { DVASetEditSelStart(Edit, Value); }
int TfrmDVBase::GetEditSelLength(QWidget* Edit) { return DVAGetEditSelLength(Edit); }
void TfrmDVBase::SetEditSelLength(QWidget* Edit, int Value) { DVASetEditSelLength(Edit, Value); }
void TfrmDVBase::SetEditSelText(QWidget* Edit, const QString& Text) { DVASetEditSelText(Edit, Text); }

// Unlike the box helpers this does not throw for an unknown class: the text becomes the widget's
// window title. Control must not be null, as that last branch uses it directly.
void TfrmDVBase::SetControlCaption(QWidget* Control, const QString& Caption)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control))
        button->setText(Caption);
    else if (auto* label = qobject_cast<QLabel*>(Control))
        label->setText(Caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(Control))
        edit->setText(Caption);
    else if (auto* group = qobject_cast<QGroupBox*>(Control))
        group->setTitle(Caption);
    else
        Control->setWindowTitle(Caption);
}

// Also reads a combo box's current text, which SetControlCaption has no branch for. A group box
// falls through to its window title, not its visible title.
QString TfrmDVBase::GetEditText(QWidget* Control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(Control))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(Control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(Control))
        return label->text();
    return Control->windowTitle();
}
