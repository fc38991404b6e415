/*
 * Finds a testee in the grid by the text of one chosen column and moves the grid's focus and
 * selection to the match. FillFields offers the grid's visible columns, and each press of the
 * search button runs Search, which walks the nodes forward from the first one or from the one
 * after the cursor. A match is shown in the grid itself, while Search leaves the dialog open, so
 * repeated presses step through the matches. The grid is used throughout and must outlive the
 * dialog.
 */
#include "app/windows/dialogs/search_form.h"

#include "app/windows/lists/db_columns.h"
#include "app/windows/support/dialog_parts.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

void TSearch_Form::ShowDialog(TLazyStringTree* grid, QWidget* parent)
{
    TSearch_Form form(grid, parent);
    // The result of exec is not needed: whatever was found is already selected in the grid.
    form.exec();
}

TSearch_Form::TSearch_Form(TLazyStringTree* grid, QWidget* parent)
    : TWorkstationDialog(parent, 416, 202, 9),
      Grid(grid),
      Source_Edit(new QLineEdit(this)),
      SourceField_ComboBox(new QComboBox(this)),
      WordFull_CheckBox(new QCheckBox(QStringLiteral("Только слово целиком"), this)),
      FromStart_Radio(new QRadioButton(QStringLiteral("Начала"))),
      FromCursor_Radio(new QRadioButton(QStringLiteral("Курсора")))
{
    setWindowTitle(QStringLiteral("Поиск тестируемого"));
    Source_Edit->setObjectName(QStringLiteral("Source_Edit"));
    SourceField_ComboBox->setObjectName(QStringLiteral("SourceField_ComboBox"));
    WordFull_CheckBox->setObjectName(QStringLiteral("WordFull_CheckBox"));
    FromStart_Radio->setObjectName(QStringLiteral("FromStart_Radio"));
    FromCursor_Radio->setObjectName(QStringLiteral("FromCursor_Radio"));
    FromStart_Radio->setChecked(true);

    auto* typeSearch = new QGroupBox(QStringLiteral("Искать от "), this);
    typeSearch->setObjectName(QStringLiteral("TypeSearch_RG"));
    auto* radios = new QVBoxLayout(typeSearch);
    radios->addWidget(FromStart_Radio);
    radios->addWidget(FromCursor_Radio);
    // Radio buttons exclude each other only among siblings, so both must have the group box as
    // parent.
    FromStart_Radio->setParent(typeSearch);
    FromCursor_Radio->setParent(typeSearch);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(4);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Строка для поиска"), Source_Edit), 0, 0);
    fields->addWidget(Source_Edit, 1, 0);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Поле для поиска"), SourceField_ComboBox), 2, 0);
    fields->addWidget(SourceField_ComboBox, 3, 0);
    fields->addWidget(WordFull_CheckBox, 4, 0);
    fields->addWidget(typeSearch, 0, 1, 5, 1);
    fields->setColumnStretch(0, 1);

    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK_Button"), QStringLiteral("&Искать"),
                                                     QStringLiteral("Cancel_Button"), QStringLiteral("&Отмена"));
    connect(buttons.Ok, &QPushButton::clicked, this, [this] { Guarded("search", [this] { Search(); }); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons.Row);

    FillFields();
}

void TSearch_Form::FillFields()
{
    SourceField_ComboBox->clear();
    TLazyTreeColumns& columns = Grid->Header()->Columns();
    bool first = true;
    // The list follows the column positions, while each entry carries its column index as data, so
    // Search does not depend on the order shown.
    for (TColumnIndex index : columns.PositionToIndex()) {
        const TLazyTreeColumn* column = columns.Items(index);
        if (!column->Options().Contains(coVisible))
            continue;
        // The first visible column is skipped whatever its index, and hidden columns do not count
        // towards it.
        if (first) {
            first = false; // the row indicator
            continue;
        }
        SourceField_ComboBox->addItem(column->Text(), index);
    }
    // Nothing is preselected, and Search returns silently until a field is chosen.
    SourceField_ComboBox->setCurrentIndex(-1);
}

void TSearch_Form::Search()
{
    if (SourceField_ComboBox->currentIndex() < 0)
        return;
    const int column = SourceField_ComboBox->currentData().toInt();
    PLazyNode node = nullptr;
    if (FromStart_Radio->isChecked()) {
        node = Grid->GetFirst();
    } else {
        // The search starts after the focused node, or after the first selected one if none has
        // the focus, so the current row is not found again. With neither, node stays null and the
        // not-found message appears.
        PLazyNode from = Grid->FocusedNode() ? Grid->FocusedNode() : Grid->GetFirstSelected();
        node = from ? Grid->GetNext(from) : nullptr;
    }
    const QLocale locale;
    // Both sides are converted to upper case, which makes the comparison ignore case.
    const QString wanted = locale.toUpper(Source_Edit->text());
    const bool whole = WordFull_CheckBox->isChecked();
    for (; node; node = Grid->GetNext(node)) {
        const TRecord* record = DBRecord(Grid, node);
        // Column 1 is the record's first value, so column 3 reads Values[2]. Column 0 would wrap
        // to a huge index, fail the bounds check and give an empty text.
        const auto index = static_cast<std::size_t>(column - 1);
        const QString text = record && index < record->Values.size()
                                 ? locale.toUpper(DBValueText(record->Values[index]))
                                 : QString();
        // With the check box set, the whole value must be equal; otherwise it must begin with the
        // text, so "иван" finds "Иванов" only in the second case. An empty search text matches
        // nothing as a beginning, but as a whole value it finds an empty field.
        if (whole ? text == wanted : (!wanted.isEmpty() && text.startsWith(wanted)))
            break;
    }
    // The walk does not wrap round to the top; focus and selection stay as they were.
    if (!node) {
        ShowMessageBox(QStringLiteral("Информация"), QStringLiteral("Тестируемый по заданному критерию не найден!"),
                       TMsgButtons::Ok, TMsgIcon::Information);
        return;
    }
    // Cleared first, so that only the found row ends up selected.
    Grid->ClearSelection();
    Grid->SetFocusedNode(node);
    Grid->SetSelected(node, true);
    Grid->ScrollIntoView(node, false);
    // The next press then goes on from this match instead of finding it again from the top.
    FromCursor_Radio->setChecked(true);
}
