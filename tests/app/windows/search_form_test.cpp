// The search dialog over the main window's list: fields, prefix and whole-word matching, searching
// from the start or onwards from the current row.
#include "tests/app/windows/main_window_fixture.h"

#include "app/windows/dialogs/search_form.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Four testees in a known order for searching. Two have a group and two have none, which gives the
// search for empty cells something to find.
class SearchForm : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        const int students = NewGroup("Студенты");
        AddUser("Иванов Пётр", "М", 30, students);
        AddUser("Иван", "М", 20);
        AddUser("Петрова Анна", "Ж", 41, students);
        AddUser("Иваненко Ольга", {}, -1);
        Form = OpenMain();
        List = Form->UsersGrid();
        TLTHeader* header = List->Header();
        // Set before the list is loaded, so that the rows come in order of name and not in the
        // order they were added. The row numbers and the sequences of hits in the tests depend on
        // it.
        header->SetSortColumn(1);
        Form->LoadUsersGrid(-1); // Иван, Иваненко Ольга, Иванов Пётр, Петрова Анна
    }

    // Runs the dialog with action on it.
    void Run(std::function<void(TSearch_Form&)> action)
    {
        Modal.When<TSearch_Form>([action](TSearch_Form& form) {
            action(form);
            // A search leaves the dialog open, so it is closed here and the actions need not do it
            // themselves.
            form.reject();
        });
        TSearch_Form::ShowDialog(List);
    }

    static void Set(TSearch_Form& form, const QString& text, const QString& field, bool whole)
    {
        QLineEdit* edit = Child<QLineEdit>(form, "Source_Edit");
        edit->clear();
        TypeText(edit, text);
        QComboBox* fields = Child<QComboBox>(form, "SourceField_ComboBox");
        // A field name that is not in the list gives -1, which leaves no field selected, and then
        // a search does nothing.
        fields->setCurrentIndex(fields->findText(field));
        Child<QCheckBox>(form, "WordFull_CheckBox")->setChecked(whole);
    }

    // The name in the current row, or an empty string when there is no current row.
    QString Focused() const { return List->FocusedNode() ? List->GetNodeText(List->FocusedNode(), 1) : QString(); }

    std::unique_ptr<TMain_Form> Form;
    // Points to the grid of Form and must not be used once Form is gone.
    TLazyStringTree* List = nullptr;
};

} // namespace

TEST_F(SearchForm, OffersTheVisibleColumnsInDisplayOrderWithoutTheIndicator)
{
    TLazyTreeColumns& columns = List->Header()->Columns();
    // Hides column 2, and the line below swaps columns 3 and 4, so the expected list differs from
    // the plain column order in both ways.
    columns.Items(2)->SetOptions(columns.Items(2)->Options() - coVisible);
    ASSERT_TRUE(columns.SetPositions({0, 1, 2, 4, 3, 5, 6}));
    Run([](TSearch_Form& form) {
        EXPECT_EQ(form.windowTitle(), "Поиск тестируемого");
        QComboBox* fields = Child<QComboBox>(form, "SourceField_ComboBox");
        QStringList texts;
        for (int i = 0; i < fields->count(); ++i)
            texts << fields->itemText(i);
        EXPECT_EQ(texts, (QStringList{"Ф.И.О.", "Группа", "Возраст", "Дата тестирования Опросник",
                                      "Дата тестирования Pelmar"}));
        EXPECT_EQ(fields->currentIndex(), -1);
        // An item carries the number of its column, not its place in the box: «Группа» is the
        // second item but column 4.
        EXPECT_EQ(fields->itemData(1).toInt(), 4);
        EXPECT_TRUE(Child<QRadioButton>(form, "FromStart_Radio")->isChecked());
    });
}

TEST_F(SearchForm, PrefixSearchWalksThroughEveryMatchThenSaysNothingWasFound)
{
    Run([&](TSearch_Form& form) {
        Set(form, "иван", "Ф.И.О.", false);
        QStringList found;
        // The first click searches from the start. A hit switches the dialog to searching from the
        // cursor, so the next clicks go on from the row just found. The lower-case text also shows
        // that case is ignored.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(Child<QPushButton>(form, "OK_Button"), Qt::LeftButton);
            found << Focused();
            EXPECT_EQ(List->SelectedCount(), 1);
            EXPECT_TRUE(Child<QRadioButton>(form, "FromCursor_Radio")->isChecked());
        }
        EXPECT_EQ(found, (QStringList{"Иван", "Иваненко Ольга", "Иванов Пётр"}));
        EXPECT_TRUE(Messages.Requests().empty());
        // The fourth search has only «Петрова Анна» left to look at, finds nothing and leaves the
        // current row where it was.
        form.Search();
        ASSERT_EQ(Messages.Requests().size(), 1u);
        EXPECT_EQ(Messages.Requests()[0].Text, "Тестируемый по заданному критерию не найден!");
        EXPECT_EQ(Messages.Requests()[0].Caption, "Информация");
        EXPECT_EQ(Focused(), "Иванов Пётр");
        // From the start again.
        Child<QRadioButton>(form, "FromStart_Radio")->setChecked(true);
        form.Search();
        EXPECT_EQ(Focused(), "Иван");
    });
}

TEST_F(SearchForm, WholeWordMatchesTheWholeCellOnlyAndAnEmptyTextFindsEmptyCells)
{
    Run([&](TSearch_Form& form) {
        Set(form, "иван", "Ф.И.О.", true);
        form.Search();
        EXPECT_EQ(Focused(), "Иван");
        // Goes on from «Иван». The other two names merely begin with the text, so the whole-cell
        // search ends with the message.
        form.Search();
        EXPECT_EQ(Messages.Requests().size(), 1u);

        // The earlier hit left the dialog searching from the cursor, so the start has to be chosen
        // again.
        Child<QRadioButton>(form, "FromStart_Radio")->setChecked(true);
        Set(form, "", "Группа", false);
        form.Search();
        EXPECT_EQ(Messages.Requests().size(), 2u); // an empty prefix finds nothing
        Child<QRadioButton>(form, "FromStart_Radio")->setChecked(true);
        Set(form, "", "Группа", true);
        form.Search();
        EXPECT_EQ(Focused(), "Иван");
        // Continues from row 0: «Иваненко Ольга» has no group and is passed over, and «Иванов
        // Пётр» in row 2 is the first match.
        Set(form, "студенты", "Группа", true);
        form.Search();
        EXPECT_EQ(Focused(), "Иванов Пётр");
    });
}

TEST_F(SearchForm, WithoutAFieldNothingHappensAndWithoutACurrentRowNothingIsFound)
{
    Run([&](TSearch_Form& form) {
        // Text alone, with no field chosen: the search returns without even a message.
        Child<QLineEdit>(form, "Source_Edit")->setText("Иван");
        form.Search();
        EXPECT_TRUE(Messages.Requests().empty());
        Set(form, "иван", "Ф.И.О.", false);
        Child<QRadioButton>(form, "FromCursor_Radio")->setChecked(true);
        // Searching from the cursor needs a current row. With none it does not fall back to the
        // start but reports that nothing was found.
        List->ClearSelection();
        List->SetFocusedNode(nullptr);
        form.Search();
        EXPECT_EQ(Messages.Requests().size(), 1u);
        FocusRow(List, 3);
        form.Search();
        EXPECT_EQ(Messages.Requests().size(), 2u); // the last row has nothing after it
    });
}
