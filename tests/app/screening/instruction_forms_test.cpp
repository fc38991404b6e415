// The two instruction windows: the program folder's RTF file shown with its formatting, and the keys and buttons that close them.
#include "app/screening/common/instruction_view.h"
#include "app/screening/pelmar/pelmar_instr_form.h"
#include "app/screening/quest/instr_form.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "support/temp_dir.h"
#include "tests/app/screening/qstring_printer.h"
#include "tests/app/screening/support/window_test_support.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <sys/fsuid.h>

namespace {

const QString AssetsFolder = QStringLiteral(PELMAR_SOURCE_DIR "/assets");

// The lines of a text with their blanks simplified (a list label and its text apart by one
// blank), without empty lines and the byte order mark.
QStringList Lines(const QString& text)
{
    QStringList lines;
    for (const QString& line : QString(text).remove(QChar(0xFEFF)).split(QRegularExpression("[\r\n]+")))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}

// The text the box shows, as plain text.
QString ViewText(TInstructionView& view)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(view.SaveTextToStreamW(QString(), buffer, 0, false, false));
    const QByteArray bytes = buffer.data();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// The text styles of the items whose text holds Word.
std::vector<const TFontInfo*> StylesOf(TInstructionView& view, const QString& Word)
{
    std::vector<const TFontInfo*> styles;
    for (int i = 0; i < view.ItemCount(); ++i)
        if (view.GetItemStyle(i) >= 0 && view.GetItemText(i).contains(Word))
            styles.push_back(&view.Style()->TextStyles()[view.GetItemStyle(i)]);
    return styles;
}

QString OfficeProgram()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return office.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("libreoffice")) : office;
}

// The office suite's plain text of an RTF file.
QString OfficeText(const QString& office, TTempDir& dir, const QString& file)
{
    QProcess process;
    process.start(office, {"-env:UserInstallation=file://" + dir.FilePath("profile"), "--headless", "--norestore",
                           "--convert-to", "txt:Text", "--outdir", dir.FilePath("text"), file});
    EXPECT_TRUE(process.waitForFinished(600000)) << process.errorString().toStdString();
    QFile text(dir.FilePath("text/" + QFileInfo(file).completeBaseName() + ".txt"));
    EXPECT_TRUE(text.open(QIODevice::ReadOnly)) << text.fileName().toStdString();
    return QString::fromUtf8(text.readAll());
}

// Both files are shown as the office suite's word processor reads them: the same lines, the list
// labels among them; the heading, the keys and the list come with their formatting.
TEST(InstructionFiles, OfficeSuiteReadsTheTextTheWindowsShow)
{
    const QString office = OfficeProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the instruction files were not opened by a reader";
    TTempDir dir;
    struct
    {
        QString File;
        QString Heading;
        QStringList BoldKeys;
    } files[] = {
        {"Instr.rtf", "Как отвечать на утверждения", {"Enter", "Esc", "F1"}},
        {"PelmarInstr.rtf", "Как выполнять тест Pelmar", {"стрелку влево", "стрелку вправо", "пробел"}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.File.toStdString());
        TInstructionView view;
        ASSERT_TRUE(view.LoadInstruction(AssetsFolder + "/" + f.File));
        const QStringList shown = Lines(ViewText(view));
        EXPECT_EQ(shown.join("\n"), Lines(OfficeText(office, dir, AssetsFolder + "/" + f.File)).join("\n"));
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown[0], f.Heading);
        for (const char* n : {"1.", "2.", "3.", "4."})
            EXPECT_EQ(shown.filter(QRegularExpression("^" + QRegularExpression::escape(n) + " ")).size(), 1) << n;

        const std::vector<const TFontInfo*> heading = StylesOf(view, f.Heading);
        ASSERT_EQ(heading.size(), 1u);
        EXPECT_TRUE(heading[0]->Style.Contains(TFontStyle::fsBold));
        EXPECT_EQ(heading[0]->Size, 16);
        EXPECT_EQ(heading[0]->Color, TColor(0x800000)) << "navy";
        for (const QString& key : f.BoldKeys) {
            const std::vector<const TFontInfo*> styles = StylesOf(view, key);
            ASSERT_FALSE(styles.empty()) << key.toStdString();
            EXPECT_TRUE(styles[0]->Style.Contains(TFontStyle::fsBold)) << key.toStdString();
        }
        const std::vector<const TFontInfo*> body = StylesOf(view, "Прочитайте");
        ASSERT_EQ(body.size(), 1u);
        EXPECT_FALSE(body[0]->Style.Contains(TFontStyle::fsBold));
        EXPECT_EQ(body[0]->Size, 11);
        EXPECT_TRUE(body[0]->Unicode);
    }
}

// A missing file, one that is no RTF at all and one the import refuses (a picture inside a picture)
// leave the box empty.
TEST(InstructionFiles, AMissingOrRefusedFileLeavesTheBoxEmpty)
{
    TTempDir dir;
    QFile source(AssetsFolder + "/Instr.rtf");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray rtf = source.readAll();
    const struct
    {
        const char* Name;
        std::optional<QByteArray> Content;
    } cases[] = {
        {"missing", std::nullopt},
        {"no RTF", QByteArray("Инструкция\r\n")},
        {"empty", QByteArray()},
        {"picture inside a picture", rtf.left(rtf.lastIndexOf('}')) + "{\\pict\\pngblip{\\pict 00}}\\par}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.FilePath(QString("%1.rtf").arg(c.Name));
        if (c.Content)
            dir.WriteFile(QFileInfo(file).fileName(), *c.Content);
        TInstructionView view;
        ASSERT_TRUE(view.LoadInstruction(AssetsFolder + "/Instr.rtf"));
        EXPECT_GT(view.ItemCount(), 0);
        EXPECT_FALSE(view.LoadInstruction(file));
        EXPECT_EQ(view.ItemCount(), 0);
        EXPECT_EQ(ViewText(view), QString());
    }
}

// While it lives, this thread opens files as the user "nobody" would, so that a file without read
// rights is refused also to a test that runs as root.
class TFilesAsNobody
{
public:
    TFilesAsNobody() : FFormer(setfsuid(65534)) {}
    ~TFilesAsNobody() { setfsuid(static_cast<uid_t>(FFormer)); }
    TFilesAsNobody(const TFilesAsNobody&) = delete;
    TFilesAsNobody& operator=(const TFilesAsNobody&) = delete;

private:
    int FFormer;
};

// A file that is there but cannot be shown says which file and why, and the box stays empty; a
// missing file says nothing.
TEST(InstructionFiles, AFileThatCannotBeReadSaysWhichAndWhy)
{
    TTempDir dir;
    // Open to everyone: only the locked file is refused.
    ASSERT_TRUE(QFile::setPermissions(dir.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QFile source(AssetsFolder + "/Instr.rtf");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray rtf = source.readAll();
    const QString locked = dir.WriteFile("locked.rtf", rtf);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const struct
    {
        QString File;
        QString Why; // empty: nothing is said
    } cases[] = {
        {dir.MakeDir("folder.rtf"), "Это папка, а не файл"},
        {locked, "Отказано в доступе"},
        {dir.WriteFile("text.rtf", "Инструкция\r\n"), "Файл не является документом RTF"},
        {dir.WriteFile("empty.rtf", ""), "Файл не является документом RTF"},
        {dir.WriteFile("picture in a picture.rtf", rtf.left(rtf.lastIndexOf('}')) + "{\\pict\\pngblip{\\pict 00}}\\par}"),
         "Файл повреждён"},
        {dir.FilePath("missing.rtf"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        TInstructionView view;
        ASSERT_TRUE(view.LoadInstruction(AssetsFolder + "/Instr.rtf"));
        {
            TFilesAsNobody nobody;
            EXPECT_FALSE(view.LoadInstruction(c.File));
        }
        EXPECT_EQ(view.ItemCount(), 0);
        EXPECT_EQ(view.Problem(), c.Why.isEmpty() ? QString()
                                                  : QString("Файл инструкции %1 не удалось прочитать: %2.").arg(c.File, c.Why));
    }
}

// A file that lost its closing brace shows all its text, one cut off what comes before the cut; the
// import's result says that the file ended early.
TEST(InstructionFiles, AFileThatEndsEarlyShowsWhatWasRead)
{
    TTempDir dir;
    QFile source(AssetsFolder + "/Instr.rtf");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray rtf = source.readAll();
    TInstructionView whole;
    ASSERT_TRUE(whole.LoadInstruction(AssetsFolder + "/Instr.rtf"));
    const QStringList all = Lines(ViewText(whole));
    ASSERT_GT(all.size(), 4);

    TInstructionView view;
    EXPECT_TRUE(view.LoadInstruction(dir.WriteFile("no brace.rtf", rtf.left(rtf.lastIndexOf('}')))));
    EXPECT_EQ(Lines(ViewText(view)).join("\n"), all.join("\n"));
    EXPECT_EQ(view.RTFReadProperties()->ErrorCode, rtf_ec_UnmatchedBrace);
    view.resize(520, 420);
    GrabScreenshot(view, "instruction_without_last_brace");

    EXPECT_TRUE(view.LoadInstruction(dir.WriteFile("cut off.rtf", rtf.left(rtf.size() * 2 / 3))));
    const QStringList cut = Lines(ViewText(view));
    ASSERT_GT(cut.size(), 1);
    ASSERT_LT(cut.size(), all.size());
    EXPECT_EQ(cut.mid(0, cut.size() - 1).join("\n"), all.mid(0, cut.size() - 1).join("\n"));
    EXPECT_TRUE(all[cut.size() - 1].startsWith(cut.back())) << cut.back().toStdString();
}

// How a window is closed in a case of the key tables below.
enum class TClose { Enter, KeypadEnter, Esc, Button, CloseBox };

void Close(QDialog& window, QPushButton* button, TClose how)
{
    QWidget* focus = window.focusWidget();
    ASSERT_NE(focus, nullptr);
    switch (how) {
    case TClose::Enter: QTest::keyClick(focus, Qt::Key_Return); break;
    case TClose::KeypadEnter: QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier); break;
    case TClose::Esc: QTest::keyClick(focus, Qt::Key_Escape); break;
    case TClose::Button: button->click(); break;
    case TClose::CloseBox: window.close(); break;
    }
}

class InstructionWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(AssetsFolder + "/Instr.rtf", AppDir.FilePath("Instr.rtf")));
        ASSERT_TRUE(QFile::copy(AssetsFolder + "/PelmarInstr.rtf", AppDir.FilePath("PelmarInstr.rtf")));
    }
    TTempDir AppDir;
    TModalDriver driver;
};

// The questionnaire's window opens with the focus in the text. Enter and Esc reach the start
// button there as on the button itself, and give OK like a click; only the close box cancels.
TEST_F(InstructionWindows, QuestionnaireWindowGivesOkForEnterEscAndTheButtonAndCancelForTheCloseBox)
{
    const struct
    {
        const char* Name;
        bool FocusOnButton;
        TClose How;
        int Result;
    } cases[] = {
        {"Enter in the text", false, TClose::Enter, QDialog::Accepted},
        {"keypad Enter in the text", false, TClose::KeypadEnter, QDialog::Accepted},
        {"Esc in the text", false, TClose::Esc, QDialog::Accepted},
        {"Enter on the button", true, TClose::Enter, QDialog::Accepted},
        {"Esc on the button", true, TClose::Esc, QDialog::Accepted},
        {"the button", false, TClose::Button, QDialog::Accepted},
        {"the close box", false, TClose::CloseBox, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool seen = false;
        driver.OnWindow<TInstr_Form>([&](TInstr_Form* form) {
            seen = true;
            EXPECT_EQ(form->windowTitle(), "Инструкция");
            EXPECT_EQ(form->size(), QSize(547, 492));
            EXPECT_EQ(form->BeginTesting_But->text(), "Начать тестирование");
            EXPECT_TRUE(form->BeginTesting_But->isDefault());
            EXPECT_EQ(form->focusWidget(), form->Instr_RichEdit);
            EXPECT_GT(form->Instr_RichEdit->ItemCount(), 0);
            if (c.FocusOnButton)
                form->BeginTesting_But->setFocus(Qt::TabFocusReason);
            Close(*form, form->BeginTesting_But, c.How);
            EXPECT_FALSE(form->isVisible());
        });
        EXPECT_EQ(TInstr_Form::Execute(QStringLiteral("Начать тестирование"), AppDir.Path()), c.Result);
        EXPECT_TRUE(seen);
    }
}

TEST_F(InstructionWindows, TimedTestWindowShowsTheTrainingNoteAndIgnoresEsc)
{
    for (const bool focusInText : {false, true}) {
        SCOPED_TRACE(focusInText ? "focus in the text" : "focus on the button");
        bool seen = false;
        driver.OnWindow<TPelmarInstr_Form>([&](TPelmarInstr_Form* form) {
            seen = true;
            EXPECT_EQ(form->windowTitle(), "Инструкция");
            EXPECT_EQ(form->size(), QSize(503, 456));
            EXPECT_EQ(form->RigthKey_Label->text(),
                      "Перед началом работы Вам предлагается тренировочная программа.\n"
                      "Если Вы готовы, нажмите на клавишу \"Enter\".");
            EXPECT_TRUE(form->RigthKey_Label->font().bold());
            EXPECT_EQ(form->BeginTest_But->text(), "Начать тестирование");
            EXPECT_EQ(form->focusWidget(), form->BeginTest_But);
            EXPECT_GT(form->Instruct_RichEdit->ItemCount(), 0);
            if (focusInText)
                form->Instruct_RichEdit->setFocus(Qt::MouseFocusReason);
            Close(*form, form->BeginTest_But, TClose::Esc);
            EXPECT_TRUE(form->isVisible()) << "Esc does not close the window";
            Close(*form, form->BeginTest_But, TClose::Enter);
            EXPECT_FALSE(form->isVisible());
        });
        ShowTestInstruction(AppDir.Path());
        EXPECT_TRUE(seen);
    }
    // The button and the close box close it too.
    for (const TClose how : {TClose::Button, TClose::CloseBox}) {
        driver.OnWindow<TPelmarInstr_Form>([&](TPelmarInstr_Form* form) {
            Close(*form, form->BeginTest_But, how);
            EXPECT_FALSE(form->isVisible());
        });
        ShowTestInstruction(AppDir.Path());
        EXPECT_EQ(driver.Remaining(), 0u);
    }
}

// Without its file either window opens with an empty box, and the button still starts the test.
TEST_F(InstructionWindows, WithoutTheirFilesTheWindowsOpenEmpty)
{
    TTempDir empty;
    driver.OnWindow<TInstr_Form>([](TInstr_Form* form) {
        EXPECT_EQ(form->Instr_RichEdit->ItemCount(), 0);
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(TInstr_Form::Execute(QStringLiteral("Начать тестирование"), empty.Path()), QDialog::Accepted);
    driver.OnWindow<TPelmarInstr_Form>([](TPelmarInstr_Form* form) {
        EXPECT_EQ(form->Instruct_RichEdit->ItemCount(), 0);
        form->BeginTest_But->click();
    });
    ShowTestInstruction(empty.Path());
    EXPECT_EQ(driver.Remaining(), 0u);
}

// Either window whose file cannot be read (a folder of its name in its place) opens with its box
// empty and, over it, a message box that names the file; the test can still be started.
TEST_F(InstructionWindows, AnUnreadableFileIsNamedInAMessageOverTheEmptyWindow)
{
    TScriptedMessages messages;
    for (const QString name : {"Instr.rtf", "PelmarInstr.rtf"}) {
        SCOPED_TRACE(name.toStdString());
        messages.Clear();
        ASSERT_TRUE(QFile::remove(AppDir.FilePath(name)));
        AppDir.MakeDir(name);
        const QString expected = QString("Файл инструкции %1 не удалось прочитать: Это папка, а не файл.")
                                     .arg(AppDir.FilePath(name));
        const auto check = [&](QDialog* form, TInstructionView* view, QPushButton* button) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.Requests().empty(); }, 2000));
            EXPECT_EQ(messages.Requests().size(), 1u);
            if (!messages.Requests().empty()) {
                EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка");
                EXPECT_EQ(messages.Requests()[0].Text, expected);
                EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Error);
            }
            EXPECT_TRUE(form->isVisible()) << "told over the window";
            EXPECT_EQ(view->ItemCount(), 0);
            GrabScreenshot(*form, "instruction_unreadable_" + QFileInfo(name).completeBaseName());
            button->click();
        };
        if (name == "Instr.rtf") {
            driver.OnWindow<TInstr_Form>(
                [&](TInstr_Form* form) { check(form, form->Instr_RichEdit, form->BeginTesting_But); });
            EXPECT_EQ(TInstr_Form::Execute(QStringLiteral("Начать тестирование"), AppDir.Path()), QDialog::Accepted);
        } else {
            driver.OnWindow<TPelmarInstr_Form>(
                [&](TPelmarInstr_Form* form) { check(form, form->Instruct_RichEdit, form->BeginTest_But); });
            ShowTestInstruction(AppDir.Path());
        }
        EXPECT_EQ(driver.Remaining(), 0u);
        EXPECT_EQ(messages.Requests().size(), 1u) << "told once";
    }
}

TEST_F(InstructionWindows, Screenshots)
{
    driver.OnWindow<TInstr_Form>([](TInstr_Form* form) {
        GrabScreenshot(*form, "instruction_questionnaire");
        form->accept();
    });
    TInstr_Form::Execute(QStringLiteral("Продолжить тестирование"), AppDir.Path());
    driver.OnWindow<TPelmarInstr_Form>([](TPelmarInstr_Form* form) {
        GrabScreenshot(*form, "instruction_timed_test");
        form->accept();
    });
    ShowTestInstruction(AppDir.Path());
    EXPECT_EQ(driver.Remaining(), 0u);
}

} // namespace
