// The results window's conclusion previewed, printed to a PDF file and exported, each result opened by the program people read it with (pdftotext, pdftoppm, the office suite, xmllint).
#include "tests/app/screening/result_form_fixture.h"

#include "tests/app/screening/qstring_printer.h"
#include "tests/support/full_filesystem.h"
#include "tests/support/window_picture.h"

#include "app/core/toolkit_translations.h"
#include "app/core/workstation_error.h"
#include "platform/event_guard.h"
#include "platform/print_devices.h"
#include "platform/printer.h"
#include "richtext/interchange/actions/dialog_service.h"
#include "richtext/interchange/actions/dv_office_radio_group.h"
#include "richtext/interchange/actions/dv_spin_edit.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/interchange/print/print_preview.h"
#include "richtext/tables/table_cell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The commands' dialogs answered as the test says.
class TScriptedDialogs : public TDVADialogService
{
public:
    TScriptedDialogs() : FPrevious(SetDVADialogs(this)) { }
    ~TScriptedDialogs() override { SetDVADialogs(FPrevious); }

    std::function<bool(TDVAPrintDialogData&)> OnPrint;
    std::function<bool(TDVASaveDialogData&)> OnSave;
    std::function<int(QDialog&)> OnWindow;

    bool ExecutePrintDialog(TDVAPrintDialogData& Data) override { return OnPrint && OnPrint(Data); }
    bool ExecuteSaveDialog(TDVASaveDialogData& Data) override { return OnSave && OnSave(Data); }
    bool ExecuteFontDialog(TFont&) override { return false; }
    int ExecuteWindow(QDialog& Window) override { return OnWindow ? OnWindow(Window) : QDialog::Rejected; }

private:
    TDVADialogService* FPrevious;
};

// Runs a program; its standard output, or empty when it is not installed or fails.
QByteArray RunProgram(const QString& Program, const QStringList& Arguments)
{
    if (QStandardPaths::findExecutable(Program).isEmpty())
        return {};
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(600000))
        return {};
    return process.readAllStandardOutput();
}

QString Flat(const QString& Text)
{
    return Text.simplified();
}

// A word of a PDF page as pdftotext places it (points from the page's top left corner).
struct TPdfWord
{
    int Page = 0;
    double Left = 0;
    double Right = 0;
    double Top = 0;
    double PageWidth = 0;
    QString Text;
};

// Saves a picture of window with a popup of it (a dropped-down list) drawn where it lies, when
// PELMAR_SCREENSHOTS names a folder.
void SavePictureWithPopup(QWidget& Window, QWidget& Popup, const QString& Name)
{
    QTest::qWait(20);
    EXPECT_TRUE(Popup.isVisible());
    const QImage picture = GrabWithPopup(Window, Popup);
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath(Name + ".png")));
    }
}

// The words of a PDF file in reading order; empty when pdftotext is not installed.
std::vector<TPdfWord> PdfWords(const QString& Pdf)
{
    const QString xhtml = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", Pdf, "-"}));
    static const QRegularExpression tag(R"re(<page width="([\d.]+)"|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                                        R"re(xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    std::vector<TPdfWord> words;
    int page = 0;
    double width = 0;
    for (auto it = tag.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            width = m.captured(1).toDouble();
            continue;
        }
        words.push_back({page, m.captured(2).toDouble(), m.captured(4).toDouble(), m.captured(3).toDouble(), width,
            m.captured(5)});
    }
    return words;
}

// Whether Values stand as consecutive words among Words.
bool HoldsInOrder(const std::vector<TPdfWord>& Words, const QStringList& Values)
{
    for (size_t start = 0; start + size_t(Values.size()) <= Words.size(); ++start) {
        qsizetype k = 0;
        while (k < Values.size() && Words[start + size_t(k)].Text == Values[k])
            ++k;
        if (k == Values.size())
            return true;
    }
    return false;
}

// The points of a length in millimetres.
double Points(double Millimetres)
{
    return Millimetres * 72 / 25.4;
}

// The pages of a PDF file as pictures at 100 dots per inch, in Folder; their paths.
QStringList PagePictures(const QString& Pdf, const QString& Folder, const QString& Prefix)
{
    RunProgram("pdftoppm", {"-r", "100", "-png", Pdf, Folder + "/" + Prefix});
    QStringList paths;
    for (const QString& name : QDir(Folder).entryList({Prefix + "*.png"}, QDir::Files, QDir::Name))
        paths << Folder + "/" + name;
    return paths;
}

// The first dark pixel of a page picture (100 dots per inch) right of the text area of a page
// with margins of 20 mm, or (-1, -1).
QPoint InkRightOfTheText(const QImage& Page)
{
    const int edge = Page.width() - 78;
    for (int y = 0; y < Page.height(); ++y)
        for (int x = edge + 2; x < Page.width(); ++x)
            if (qGray(Page.pixel(x, y)) < 200)
                return {x, y};
    return {-1, -1};
}

// A row of a table of the view: the first word of each of its cells that holds text, left to right;
// row -1 is the table's caption, the paragraph above it, by its first three words.
struct TTableRow
{
    int Table = 0;
    int Row = 0;
    QStringList Cells;
};

// The captions and rows of the tables of a document, in document order.
std::vector<TTableRow> TableRows(const TCustomDVData& Document)
{
    static const QRegularExpression blanks("\\s+");
    std::vector<TTableRow> rows;
    int tables = 0;
    for (int i = 0; i < Document.ItemCount(); ++i) {
        const auto* table = dynamic_cast<const TDVTableItemInfo*>(Document.GetItem(i));
        if (!table)
            continue;
        if (i > 0)
            rows.push_back({tables, -1, Document.GetItemTextW(i - 1).split(blanks, Qt::SkipEmptyParts).mid(0, 3)});
        for (int r = 0; r < table->RowCount(); ++r) {
            TTableRow row{tables, r, {}};
            for (int c = 0; c < table->ColCount(); ++c) {
                TDVTableCellData* cell = table->Cells(r, c);
                if (!cell)
                    continue;
                const TCustomDVData& text = *cell->GetDVData();
                QStringList words;
                for (int k = 0; k < text.ItemCount(); ++k)
                    words << text.GetItemTextW(k).split(blanks, Qt::SkipEmptyParts);
                if (!words.isEmpty())
                    row.Cells << words.first();
            }
            rows.push_back(row);
        }
        ++tables;
    }
    return rows;
}

// Where a line of words was printed: its page (0: nowhere) and its top.
struct TPlace
{
    int Page = 0;
    double Top = -1;
};

// Whether a printed word is Text or its start: a cell too narrow for a word on a small page
// breaks it.
bool Starts(const QString& Text, const TPdfWord& Word)
{
    return !Word.Text.isEmpty() && Text.startsWith(Word.Text);
}

// The first place after After (in page order, then downwards) where the words Cells stand on one
// line from left to right (their tops within 2 points), other words between them allowed.
TPlace FindLine(const std::vector<TPdfWord>& Words, const QStringList& Cells, const TPlace& After)
{
    for (const TPdfWord& first : Words) {
        if (!Starts(Cells.value(0), first) || first.Page < After.Page
            || (first.Page == After.Page && first.Top <= After.Top + 0.5))
            continue;
        double left = first.Left;
        bool whole = true;
        for (qsizetype c = 1; c < Cells.size() && whole; ++c) {
            // The nearest such word to the right.
            const TPdfWord* next = nullptr;
            for (const TPdfWord& word : Words)
                if (word.Page == first.Page && Starts(Cells[c], word) && std::abs(word.Top - first.Top) < 2
                    && word.Left > left && (!next || word.Left < next->Left))
                    next = &word;
            whole = next != nullptr;
            if (next)
                left = next->Left;
        }
        if (whole)
            return {first.Page, first.Top};
    }
    return {};
}

class ResultPrint : public ResultWindow
{
protected:
    void SetUp() override
    {
        ResultWindow::SetUp();
        const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        Folder = keep.isEmpty() ? Out.Path() : keep;
        auto device = std::make_unique<TQtPrintDevice>(PdfPrinterName);
        Pdf = device.get();
        FFormerPrinter = SetPrinter(std::make_unique<TPrinter>(std::move(device)));
        Printer().SetPageSize(QPageSize(QPageSize::A4));
        StoreQuest();
        StorePelmar();
    }
    void TearDown() override
    {
        SetPrinter(std::move(FFormerPrinter));
        ResultWindow::TearDown();
    }

    // A timed test whose answer times make block sums of 5,100 ms in block 1 and of five digits
    // from block 4 on (10,500 to 39,300 ms); the three tables of the 20 blocks as they are to
    // be printed: reaction times, block sums, wrong answers (against the content's marks).
    std::array<QStringList, 3> StoreSlowTimedTest()
    {
        QStringList pelmars, answers, times;
        std::array<QStringList, 3> tables;
        const QList<int> marks = Content->MainSentenceMarks();
        for (int b = 0; b < 20; ++b) {
            const int reaction = b == 4 || b == 9 || b == 14 ? 988 : 401 + 17 * b;
            pelmars << QString::number(reaction);
            tables[0] << QString::number(reaction);
            int sum = 0;
            int wrong = 0;
            for (int p = 3 * b; p < 3 * b + 3; ++p) {
                const int answer = p % 4 == 0 ? 1 : 0;
                answers << QString::number(answer);
                times << QString::number(1500 + 200 * p);
                sum += 1500 + 200 * p;
                wrong += marks.value(p) != answer;
            }
            tables[1] << QString::number(sum);
            tables[2] << QString::number(wrong);
        }
        testee.Pelmar_DateTest = QDateTime(QDate(2026, 11, 3), QTime(0, 0));
        testee.Pelmar_Pelmars = pelmars.join('/');
        testee.Pelmar_Answers = answers.join('/');
        testee.Pelmar_TimeAnswers = times.join('/');
        EXPECT_TRUE(dm->UpdatePelmarTestData(testee));
        return tables;
    }

    // The preview is answered with its print command and the print dialog with every page.
    void PrintEveryPageWhenAsked()
    {
        Dialogs.OnWindow = [](QDialog&) { return int(QDialog::Accepted); };
        Dialogs.OnPrint = [](TDVAPrintDialogData& data) {
            data.Range = dvprAllPages;
            return true;
        };
    }
    // Prints from the window's button, every page, and lets the message of a failure come.
    void PrintFromTheButton(TResult_Form& Form)
    {
        PrintEveryPageWhenAsked();
        QTest::mouseClick(Form.Print_But, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Prints the conclusion the window shows to Pdf through the preview, every page.
    void PrintTo(TResult_Form& Form, const QString& File)
    {
        QFile::remove(File);
        Pdf->SetOutputFileName(File);
        PrintEveryPageWhenAsked();
        QTest::mouseClick(Form.Print_But, Qt::LeftButton);
        ASSERT_TRUE(QFile::exists(File));
    }

    TTempDir Out;
    QString Folder;
    TQtPrintDevice* Pdf = nullptr;
    TScriptedDialogs Dialogs;

private:
    std::unique_ptr<TPrinter> FFormerPrinter;
};

TEST_F(ResultPrint, ThePreviewOpensMaximizedAndPrintsTheDetailedConclusionToAPdfFile)
{
    const QString pdf = Folder + "/results-questionnaire.pdf";
    QFile::remove(pdf);
    Pdf->SetOutputFileName(pdf);
    auto form = Open(true);
    QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
    QString title;
    bool maximized = false;
    Dialogs.OnWindow = [&](QDialog& preview) {
        title = preview.windowTitle();
        maximized = preview.windowState().testFlag(Qt::WindowMaximized);
        preview.show();
        GrabScreenshot(preview, "results-preview");
        preview.hide();
        return int(QDialog::Accepted);
    };
    int printRequests = 0;
    Dialogs.OnPrint = [&](TDVAPrintDialogData& data) {
        ++printRequests;
        data.Range = dvprAllPages;
        return true;
    };
    QTest::mouseClick(form->Print_But, Qt::LeftButton);
    EXPECT_EQ(title, "Предварительный просмотр");
    EXPECT_TRUE(maximized);
    EXPECT_EQ(printRequests, 1);
    ASSERT_TRUE(QFile::exists(pdf));

    const QString text = QString::fromUtf8(RunProgram("pdftotext", {"-layout", pdf, "-"}));
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    for (const QString& expected : {testee.Name, QString("Заключение по результатам методики «Опросник»"),
             QString("Подробные результаты"), QString("Сведения о тестируемом")})
        EXPECT_TRUE(Flat(text).contains(expected)) << expected.toStdString();
    // Every page carries its number on top (pdftotext may leave out the blanks of "- 1 -").
    for (int p = 0; p < pages.size() && !pages[p].trimmed().isEmpty(); ++p)
        EXPECT_TRUE(pages[p].trimmed().contains(QRegularExpression(QString("^-\\s*%1\\s*-").arg(p + 1)))) << p;

    // The pages as pictures at 100 dots per inch: the questionnaire chart's fuchsia line on one of
    // them, and in the margins of 20 mm (79 dots) nothing but the number on top.
    const QString prefix = Out.FilePath("page");
    RunProgram("pdftoppm", {"-r", "100", "-png", pdf, prefix});
    const QStringList images = QDir(Out.Path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(images.isEmpty());
    int fuchsia = 0;
    for (const QString& name : images) {
        SCOPED_TRACE(name.toStdString());
        const QImage page(Out.FilePath(name));
        ASSERT_FALSE(page.isNull());
        const int margin = 74;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                fuchsia += qRed(p) > 240 && qGreen(p) < 20 && qBlue(p) > 240;
                const bool inMargin = x < margin || x >= page.width() - margin || y < margin || y >= page.height() - margin;
                const bool header = y < margin && std::abs(x - page.width() / 2) < 60;
                if (inMargin && !header && qGray(p) < 200) {
                    ADD_FAILURE() << "ink in the margin at " << x << "," << y;
                    return;
                }
            }
    }
    EXPECT_GT(fuchsia, 100);
}

// Results, Print..., the page set-up from the preview, landscape and a left margin of 45 mm, OK:
// the preview kept showing the portrait pages while printing followed the new set-up. The preview
// shows the landscape pages with the new margin at once, on the page it showed.
// The printer refuses a page while the conclusion prints: the job is dropped and, once the preview
// has closed, the user reads why in a message box in Russian, once; the results window goes on
// and prints the conclusion on a printer that takes its pages.
TEST_F(ResultPrint, APrinterThatRefusesAPageIsToldInAMessageBoxAndTheWindowGoesOn)
{
    class TRefusingDevice : public TQtPrintDevice
    {
    public:
        using TQtPrintDevice::TQtPrintDevice;
        QPainter* NewPage() override { return nullptr; }
    };
    const TGuardReportHook formerHook = InstallErrorReport();
    const auto restoreHook = OnScopeExit([&formerHook] { SetGuardReportHook(formerHook); });
    auto refusing = std::make_unique<TRefusingDevice>(PdfPrinterName);
    refusing->SetOutputFileName(Out.FilePath("refused.pdf"));
    std::unique_ptr<TPrinter> pdf = SetPrinter(std::make_unique<TPrinter>(std::move(refusing)));
    Printer().SetPageSize(QPageSize(QPageSize::A4));
    const QString printerName = Printer().Device().Name();
    auto form = Open(true);
    QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
    PrintFromTheButton(*form);
    ASSERT_EQ(messages.Captions(), QStringList{"Ошибка"});
    EXPECT_EQ(messages.Requests()[0].Text,
              QString("Принтер \"%1\" не принял страницу документа. Печать прервана.").arg(printerName));
    EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Error);
    EXPECT_FALSE(Printer().Printing());
    EXPECT_FALSE(QFile::exists(Out.FilePath("refused.pdf")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Print_But->isEnabled());
    SetPrinter(std::move(pdf));
    PrintTo(*form, Out.FilePath("printed.pdf"));
}

// The conclusion printed to a PDF file on a full disk, and on one with a page free (the file
// is cut there): once the preview has closed, the user reads in Russian which file could not be
// written and why, and no empty or cut file is left. The prints after it, to a healthy folder,
// give whole files with all their pages.
TEST_F(ResultPrint, APrintToAFullDiskSaysWhyAndTheNextPrintsToAHealthyFolderHaveTheirPages)
{
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    const TGuardReportHook formerHook = InstallErrorReport();
    const auto restoreHook = OnScopeExit([&formerHook] { SetGuardReportHook(formerHook); });
    auto form = Open(true);
    QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
    for (const bool pageFree : {false, true}) {
        SCOPED_TRACE(pageFree ? "a page free" : "full");
        if (pageFree)
            full.Free(4096);
        messages.Clear();
        const QString refused = full.FilePath("conclusion.pdf");
        Pdf->SetOutputFileName(refused);
        PrintFromTheButton(*form);
        EXPECT_EQ(messages.Captions(), QStringList{"Ошибка"});
        if (!messages.Requests().empty()) {
            EXPECT_EQ(messages.Requests()[0].Text,
                      QString("Не удалось записать файл \"%1\": Нет места на диске. Документ не напечатан.").arg(refused));
            EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Error);
        }
        EXPECT_EQ(full.Files(), QStringList()) << "no empty or cut file";
        EXPECT_FALSE(Printer().Printing());
        EXPECT_TRUE(form->isVisible());
    }
    messages.Clear();
    for (const QString name : {"after-1", "after-2"}) {
        SCOPED_TRACE(name.toStdString());
        const QString pdf = Out.FilePath(name + ".pdf");
        PrintTo(*form, pdf);
        EXPECT_TRUE(messages.Requests().empty());
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.size() << " bytes";
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        const QByteArray info = RunProgram("pdfinfo", {pdf});
        if (info.isEmpty())
            continue;
        const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info));
        ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
        EXPECT_GE(pages.captured(1).toInt(), 2);
        EXPECT_EQ(PagePictures(pdf, Out.Path(), name + "-page").size(), pages.captured(1).toInt());
    }
}

TEST_F(ResultPrint, ThePreviewFollowsAPageSetUpChangedFromIt)
{
    auto form = Open(true);
    // What the preview shows: the pages, the page, the page's rectangle and the text's left edge
    // (the page number above the text is centred).
    struct TShown
    {
        int Pages = 0;
        int Page = 0;
        QRect PageRect;
        int TextLeft = -1;
    };
    const auto look = [](TfrmDVPreview& preview, const QString& Screenshot) {
        GrabScreenshot(preview, Screenshot);
        const QImage shot = preview.dvpp->viewport()->grab().toImage();
        TShown shown{preview.dvpp->DVPrint()->PagesCount(), preview.dvpp->PageNo(), preview.dvpp->PageRect(), -1};
        const QRect& page = shown.PageRect;
        // Inside the page's border.
        for (int x = std::max(0, page.left() + 3); x < page.right() - 3 && shown.TextLeft < 0; ++x)
            for (int y = page.top() + 3; y < page.bottom() - 3; ++y)
                if (qGray(shot.pixel(x, y)) < 160) {
                    shown.TextLeft = x;
                    break;
                }
        return shown;
    };
    TShown before;
    TShown after;
    int sources = 0;
    QString pagesLabel;
    Dialogs.OnWindow = [&](QDialog& window) {
        if (auto* setup = dynamic_cast<TfrmDVPageSetup*>(&window)) {
            setup->rgOrientation->SetItemIndex(1);
            setup->seLeft->setText("45");
            sources = setup->cmbSource->count();
            setup->show();
            GrabScreenshot(*setup, "results-page-setup");
            setup->hide();
            return int(QDialog::Accepted);
        }
        auto& preview = dynamic_cast<TfrmDVPreview&>(window);
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1000, 760);
        preview.show();
        preview.dvpp->SetZoomMode(dvzmFullPage);
        preview.txtPageNo->setText("2");
        preview.CommitPageNo();
        before = look(preview, "results-preview-before-page-setup");
        preview.sbPageSetup->click();
        after = look(preview, "results-preview-after-page-setup");
        pagesLabel = preview.Label2->text();
        preview.hide();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(form->Print_But, Qt::LeftButton);
    EXPECT_GT(before.PageRect.height(), before.PageRect.width());
    EXPECT_EQ(before.Page, 2);
    // A4 across, its text 45 mm from the paper's left edge.
    EXPECT_GT(after.PageRect.width(), after.PageRect.height());
    EXPECT_EQ(after.Page, 2);
    EXPECT_EQ(pagesLabel, QString("из %1").arg(after.Pages));
    // Within 2 mm (a letter's side bearing).
    EXPECT_NEAR(after.TextLeft - after.PageRect.left(), 45.0 * after.PageRect.width() / 297, 2.0 * after.PageRect.width() / 297);
    EXPECT_NEAR(before.TextLeft - before.PageRect.left(), 20.0 * before.PageRect.width() / 210, 2.0 * before.PageRect.width() / 210);
    // A PDF file is fed from one source.
    EXPECT_EQ(sources, 1);
}

// The page set-up's paper list as the program shows it, under the toolkit's Russian texts, which
// named "Executive (7.5 x 10 дм)": inches given as decimetres. The papers of a PDF file, reached
// from the results window; every paper the toolkit can name for a printer, each size in inches
// with its unit and decimal commas (the figures read back against the paper's size); and the PDF
// file's papers in the toolkit's own English.
TEST_F(ResultPrint, ThePageSetUpNamesEveryPaperRightInRussian)
{
    auto form = Open(true);
    // The names in the page set-up opened from the preview of the conclusion.
    const auto paperNames = [&](const QString& Screenshot) {
        QStringList names;
        Dialogs.OnWindow = [&](QDialog& window) {
            if (auto* setup = dynamic_cast<TfrmDVPageSetup*>(&window)) {
                for (int i = 0; i < setup->cmbSize->count(); ++i)
                    names << setup->cmbSize->itemText(i);
                if (!Screenshot.isEmpty()) {
                    setup->show();
                    setup->cmbSize->showPopup();
                    SavePictureWithPopup(*setup, *setup->cmbSize->view()->window(), Screenshot);
                    setup->cmbSize->hidePopup();
                    setup->hide();
                }
                return int(QDialog::Rejected);
            }
            dynamic_cast<TfrmDVPreview&>(window).sbPageSetup->click();
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(form->Print_But, Qt::LeftButton);
        return names;
    };
    const QStringList english = paperNames({});

    QTranslator* translator = InstallToolkitTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_ru.qm is missing (package qt6-translations-l10n)";
    const QLocale formerLocale;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto restore = OnScopeExit([&] {
        QLocale::setDefault(formerLocale);
        QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    EXPECT_EQ(paperNames("page-setup-paper-list"),
              (QStringList{"A3", "A4", "A5", "B5", "Letter / ANSI A", "Legal", "Executive (7,5 x 10 дюйм.)"}));

    auto everyPaper = std::make_unique<TRecordingPrintDevice>();
    everyPaper->PageSizes.clear();
    for (int id = 0; id <= QPageSize::LastPageSize; ++id)
        if (id != QPageSize::Custom)
            everyPaper->PageSizes << QPageSize(QPageSize::PageSizeId(id));
    const QList<QPageSize> papers = everyPaper->PageSizes;
    everyPaper->PageSizes << QPageSize(QSizeF(4.25, 6), QPageSize::Inch) << QPageSize(QSizeF(100, 150), QPageSize::Millimeter);
    std::unique_ptr<TPrinter> pdf = SetPrinter(std::make_unique<TPrinter>(std::move(everyPaper)));
    Printer().SetPageSize(QPageSize(QPageSize::A4));
    const QStringList names = paperNames({});
    SetPrinter(std::move(pdf));
    ASSERT_EQ(names.size(), papers.size() + 2);
    EXPECT_EQ(names.mid(papers.size()), (QStringList{"Особый (4,25 дюйм. x 6 дюйм.)", "Особый (100 мм x 150 мм)"}));
    static const QRegularExpression latinInch(QStringLiteral("\\bin\\b"));
    static const QRegularExpression inches(QStringLiteral("(\\d+(?:,\\d+)?) x (\\d+(?:,\\d+)?) дюйм\\.\\)?$"));
    int sized = 0;
    for (qsizetype i = 0; i < papers.size(); ++i) {
        const QString& name = names[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.contains(QStringLiteral("дм")));
        EXPECT_FALSE(latinInch.match(name).hasMatch());
        if (!name.contains(QRegularExpression(QStringLiteral("\\d x \\d"))))
            continue;
        const QRegularExpressionMatch size = inches.match(name);
        ASSERT_TRUE(size.hasMatch()) << "a size in the name is a size in inches";
        const QLocale russian(QLocale::Russian);
        const QSizeF expected = papers[i].size(QPageSize::Inch);
        EXPECT_NEAR(russian.toDouble(size.captured(1)), expected.width(), 0.02);
        EXPECT_NEAR(russian.toDouble(size.captured(2)), expected.height(), 0.02);
        ++sized;
    }
    // Executive twice, Folio, the nine imperial sizes and the three fan-fold papers.
    EXPECT_EQ(sized, 15);

    EXPECT_EQ(english, (QStringList{"A3", "A4", "A5", "B5", "Letter / ANSI A", "Legal", "Executive (7.5 x 10 in)"}));
}

// The toolkit's own paper page (the print dialog's properties show the same) under the program's
// Russian texts: its units and papers give inches as "дюйм.", never as decimetres.
TEST_F(ResultPrint, TheToolkitsPaperPageGivesInchesRightInRussian)
{
    QTranslator* translator = InstallToolkitTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_ru.qm is missing (package qt6-translations-l10n)";
    auto restore = OnScopeExit([translator] {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPageSetupDialog dialog(&printer);
    QStringList items;
    QComboBox* units = nullptr;
    for (QComboBox* list : dialog.findChildren<QComboBox*>())
        for (int i = 0; i < list->count(); ++i) {
            items << list->itemText(i);
            if (list->itemText(i).startsWith(QStringLiteral("Дюймы")))
                units = list;
        }
    ASSERT_NE(units, nullptr) << items.join(" | ").toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Дюймы (дюйм.)")));
    EXPECT_TRUE(items.contains(QStringLiteral("Executive (7,5 x 10 дюйм.)")));
    for (const QString& item : items)
        EXPECT_FALSE(item.contains(QStringLiteral("дм"))) << item.toStdString();
    // Inches chosen as the keyboard chooses them.
    const int inches = units->findText(QStringLiteral("Дюймы (дюйм.)"));
    for (int i = 0; i < units->count() && units->currentIndex() != inches; ++i)
        QTest::keyClick(units, units->currentIndex() < inches ? Qt::Key_Down : Qt::Key_Up);
    QStringList suffixes;
    for (const QDoubleSpinBox* margin : dialog.findChildren<QDoubleSpinBox*>())
        suffixes << margin->suffix().trimmed();
    suffixes.removeDuplicates();
    EXPECT_EQ(suffixes, QStringList{"дюйм."});
}

TEST_F(ResultPrint, ExportWritesRtfAndBothHtmlFormsWithThePicturesInAFolderBesideThem)
{
    auto form = Open(true);
    QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
    const struct
    {
        int FilterIndex;
        const char* File;
    } cases[] = {{1, "report.rtf"}, {2, "report-css.html"}, {3, "report.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QString file = Out.FilePath(c.File);
        QStringList offered;
        Dialogs.OnSave = [&](TDVASaveDialogData& data) {
            offered = data.Filter.split(u'|');
            data.FilterIndex = c.FilterIndex;
            data.FileName = file;
            return true;
        };
        QTest::mouseClick(form->SaveAs_But, Qt::LeftButton);
        // RTF, HTML with a style sheet and HTML: three descriptions and their patterns.
        EXPECT_EQ(offered.size(), 6) << offered.join(" | ").toStdString();
        ASSERT_TRUE(QFile::exists(file));
    }
    for (const char* html : {"report-css.html", "report.html"}) {
        SCOPED_TRACE(html);
        const QString base = QString::fromLatin1(html).chopped(5);
        const QStringList pictures = QDir(Out.FilePath(base + ".files")).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(pictures.size(), 2) << pictures.join(",").toStdString();
        for (const QString& picture : pictures)
            EXPECT_TRUE(picture.startsWith("img")) << picture.toStdString();
        QFile page(Out.FilePath(html));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(source.contains(base + ".files/" + pictures[0]));
        if (QStandardPaths::findExecutable("xmllint").isEmpty())
            continue;
        QProcess lint;
        lint.start("xmllint", {"--html", "--noout", "--nonet", Out.FilePath(html)});
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
    // Kept beside the printed PDF, to be converted and looked at.
    if (Folder != Out.Path()) {
        QFile::remove(Folder + "/results-questionnaire.rtf");
        QFile::copy(Out.FilePath("report.rtf"), Folder + "/results-questionnaire.rtf");
    }
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "the office suite is not installed";
    // The office suite reads the RTF file to the same text as the view's own plain-text save.
    const QString own = Out.FilePath("own.txt");
    ASSERT_TRUE(form->Concl_DocView->DVData()->SaveText(own, 80, true));
    const QString profile = "-env:UserInstallation=file://" + Out.FilePath("profile");
    RunProgram("soffice", {profile, "--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                       Out.FilePath("office"), Out.FilePath("report.rtf")});
    QFile office(Out.FilePath("office/report.txt"));
    ASSERT_TRUE(office.open(QIODevice::ReadOnly));
    QFile ours(own);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    const QByteArray ourBytes = ours.readAll();
    const QString ourText = ourBytes.startsWith("\xFF\xFE")
                                ? QString::fromUtf16(reinterpret_cast<const char16_t*>(ourBytes.constData() + 2),
                                      (ourBytes.size() - 2) / 2)
                                : QString::fromUtf8(ourBytes);
    EXPECT_EQ(Flat(QString::fromUtf8(office.readAll()).remove(QChar(0xFEFF))), Flat(ourText));
}

// The printed detailed timed-test conclusion on portrait A4 lost figures: the tables of the 20
// blocks ran off the page's right edge (block 19 printed "71" of 7199, block 20 was missing),
// from a window of any width. Every value of the three tables is printed, whole and in order,
// inside the text area, from a narrow and from a wide window; the chart prints sharp, below its
// heading on the same page.
TEST_F(ResultPrint, ThePrintedTimedTestConclusionHoldsEveryBlockValueInsideTheTextArea)
{
    const std::array<QStringList, 3> tables = StoreSlowTimedTest();
    for (const int width : {784, 1560}) {
        SCOPED_TRACE(width);
        auto form = Open(true);
        form->resize(width, width * 5 / 8);
        QCoreApplication::processEvents();
        ASSERT_FALSE(form->TypeTest_Items[1]->isChecked()) << "the timed test is shown";
        const QString pdf = Folder + QString("/printed-timed-test-%1.pdf").arg(width);
        PrintTo(*form, pdf);
        const std::vector<TPdfWord> words = PdfWords(pdf);
        if (words.empty())
            GTEST_SKIP() << "pdftotext is not installed";
        for (const QStringList& values : tables)
            EXPECT_TRUE(HoldsInOrder(words, values)) << values.join(' ').toStdString();
        for (const TPdfWord& word : words)
            EXPECT_LE(word.Right, word.PageWidth - Points(20) + 0.5) << word.Text.toStdString() << " on page " << word.Page;
        // The chart is printed with every pixel of its picture, on the page of its heading (the
        // heading stood alone at the bottom of the page before).
        const QRegularExpressionMatch chart = QRegularExpression("^\\s*(\\d+)\\s+\\d+\\s+image\\s+2160\\s+1200\\b",
            QRegularExpression::MultilineOption).match(QString::fromUtf8(RunProgram("pdfimages", {"-list", pdf})));
        ASSERT_TRUE(chart.hasMatch()) << "the chart with all its pixels";
        const QStringList heading{"Время", "реакции", "на", "звуковой", "сигнал"};
        int headingPage = 0;
        for (size_t w = 0; w + size_t(heading.size()) <= words.size(); ++w) {
            const size_t next = w + size_t(heading.size());
            const bool same = std::equal(heading.begin(), heading.end(), words.begin() + qsizetype(w),
                [](const QString& text, const TPdfWord& word) { return word.Text == text; });
            // Not the heading of the table of reaction times, which goes on "по блокам".
            if (same && (next == words.size() || words[next].Text != "по"))
                headingPage = words[w].Page;
        }
        EXPECT_EQ(headingPage, chart.captured(1).toInt()) << "the chart's heading keeps with the chart";
        for (const QString& path : PagePictures(pdf, Out.Path(), QString("timed-%1-page").arg(width))) {
            const QImage page(path);
            ASSERT_FALSE(page.isNull());
            EXPECT_EQ(InkRightOfTheText(page), QPoint(-1, -1)) << path.toStdString();
        }
    }
}

// The exported RTF file carried the conclusion's tables at the window's width: from a wide window
// about 40 cm, and even from the default one the 20 blocks passed the right margin and wrapped
// five-digit values. The office suite now lays out every table within the page's text width and
// every value whole, for a window of any width.
TEST_F(ResultPrint, ExportedRtfTablesTakeThePagesTextWidthWhateverTheWindowsWidth)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "the office suite is not installed";
    const std::array<QStringList, 3> tables = StoreSlowTimedTest();
    const QString profile = "-env:UserInstallation=file://" + Out.FilePath("profile");
    for (const int kind : {0, 1})
        for (const int width : {784, 1560}) {
            const QString name = QString("results-%1-%2").arg(kind == 0 ? "timed-test" : "questionnaire").arg(width);
            SCOPED_TRACE(name.toStdString());
            auto form = Open(true);
            if (kind == 1)
                QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
            form->resize(width, width * 5 / 8);
            QCoreApplication::processEvents();
            const QString rtf = Folder + "/" + name + ".rtf";
            QFile::remove(rtf);
            Dialogs.OnSave = [&](TDVASaveDialogData& data) {
                data.FilterIndex = 1;
                data.FileName = rtf;
                return true;
            };
            QTest::mouseClick(form->SaveAs_But, Qt::LeftButton);
            ASSERT_TRUE(QFile::exists(rtf));
            RunProgram("soffice", {profile, "--headless", "--norestore", "--convert-to", "pdf", "--outdir", Folder, rtf});
            const QString pdf = Folder + "/" + name + ".pdf";
            ASSERT_TRUE(QFile::exists(pdf));
            const std::vector<TPdfWord> words = PdfWords(pdf);
            if (words.empty())
                GTEST_SKIP() << "pdftotext is not installed";
            if (kind == 0) {
                for (const QStringList& values : tables)
                    EXPECT_TRUE(HoldsInOrder(words, values)) << values.join(' ').toStdString();
            } else {
                for (const char* heading : {"Среднее", "значение", "Ранг", "Граница", "низкого", "уровня"})
                    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const TPdfWord& w) { return w.Text == heading; }))
                        << heading;
            }
            for (const TPdfWord& word : words)
                EXPECT_LE(word.Right, word.PageWidth - Points(20) + 0.5) << word.Text.toStdString() << " on page " << word.Page;
            for (const QString& path : PagePictures(pdf, Out.Path(), name + "-page")) {
                const QImage page(path);
                ASSERT_FALSE(page.isNull());
                EXPECT_EQ(InkRightOfTheText(page), QPoint(-1, -1)) << path.toStdString();
            }
        }
}

// In landscape the detailed timed-test conclusion printed the block numbers of the table of wrong
// answers at the foot of a page and its values alone at the top of the next, where nobody could
// tell which count belonged to which block. Every row of every table of both detailed conclusions
// prints on the page of its table's first row (the block numbers or the column headings), and so
// does the table's caption, in portrait and landscape, on A4 and A5. The top margin steps through
// half the height of an A5 page, so that the end of a page falls through the tables.
TEST_F(ResultPrint, EveryRowOfTheConclusionsTablesPrintsOnThePageOfItsNumberRow)
{
    const struct
    {
        QPageSize::PageSizeId Size;
        const char* Name;
    } papers[] = {{QPageSize::A4, "a4"}, {QPageSize::A5, "a5"}};
    for (const int kind : {0, 1}) {
        auto form = Open(true);
        if (kind == 1)
            QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
        const std::vector<TTableRow> rows = TableRows(*form->Concl_DocView->DVData());
        ASSERT_EQ(rows.empty() ? 0 : rows.back().Table + 1, kind == 0 ? 4 : 2);
        ASSERT_EQ(std::count_if(rows.begin(), rows.end(), [](const TTableRow& row) { return row.Row < 0; }),
            kind == 0 ? 4 : 2);
        for (const auto& paper : papers)
            for (const TPrinterOrientation orientation : {poPortrait, poLandscape})
                for (int top = 20; top <= 48; top += 4) {
                    const QString name = QString("tables-%1-%2-%3-top-%4")
                                             .arg(kind == 0 ? "timed-test" : "questionnaire", paper.Name,
                                                 orientation == poPortrait ? "portrait" : "landscape")
                                             .arg(top);
                    SCOPED_TRACE(name.toStdString());
                    Printer().SetPageSize(QPageSize(paper.Size));
                    Printer().SetOrientation(orientation);
                    form->DVPrint1().SetTopMarginMM(top);
                    const QString pdf = Folder + "/" + name + ".pdf";
                    PrintTo(*form, pdf);
                    const std::vector<TPdfWord> words = PdfWords(pdf);
                    if (words.empty())
                        GTEST_SKIP() << "pdftotext is not installed";
                    const QSizeF size = QPageSize(paper.Size).size(QPageSize::Millimeter);
                    const bool portrait = orientation == poPortrait;
                    EXPECT_NEAR(words.front().PageWidth, Points(portrait ? size.width() : size.height()), 1);
                    // A caption stays with its table where a page holds both: the questionnaire's
                    // table under its two headings takes some 85 mm (the margin below is 20 mm).
                    const bool captionKept = (portrait ? size.height() : size.width()) - top - 20 >= 90;
                    TPlace place;
                    int page = 0;
                    for (const TTableRow& row : rows) {
                        place = FindLine(words, row.Cells, place);
                        if (place.Page == 0) {
                            ADD_FAILURE() << "table " << row.Table << ", row " << row.Row
                                          << " is not printed on a line: " << row.Cells.join(' ').toStdString();
                            break;
                        }
                        if (row.Row < 0 || (row.Row == 0 && !captionKept))
                            page = place.Page;
                        else
                            EXPECT_EQ(place.Page, page) << "table " << row.Table << ", row " << row.Row;
                    }
                }
    }
}

// Printed on A5 portrait with the window's margins of 20 mm, the detailed timed-test conclusion cut
// its chart at the page's right edge after block 15 and broke the five-digit values of the tables
// of the 20 blocks inside their cells ("46/4"); the questionnaire's charts lost their rightmost
// scales. Every block number and value of the three tables now prints whole, in order, and every
// picture prints within the text area with all of its own pixels.
TEST_F(ResultPrint, TheDetailedConclusionsPrintWholeOnA5Portrait)
{
    const std::array<QStringList, 3> tables = StoreSlowTimedTest();
    QStringList blocks;
    for (int b = 1; b <= 20; ++b)
        blocks << QString::number(b) + (b % 5 == 0 && b < 20 ? "*" : "");
    Printer().SetPageSize(QPageSize(QPageSize::A5));
    Printer().SetOrientation(poPortrait);
    const double textLeft = Points(20), textRight = Points(148 - 20);
    for (const int kind : {0, 1}) {
        const QString name = kind == 0 ? "a5-timed-test" : "a5-questionnaire";
        SCOPED_TRACE(name.toStdString());
        auto form = Open(true);
        if (kind == 1)
            QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
        const QString pdf = Folder + "/" + name + ".pdf";
        PrintTo(*form, pdf);
        const std::vector<TPdfWord> words = PdfWords(pdf);
        if (words.empty())
            GTEST_SKIP() << "pdftotext is not installed";
        if (kind == 0) {
            for (const QStringList& values : tables)
                EXPECT_TRUE(HoldsInOrder(words, blocks + values)) << values.join(' ').toStdString();
        }
        for (const TPdfWord& word : words) {
            EXPECT_GE(word.Left, textLeft - 0.5) << word.Text.toStdString() << " on page " << word.Page;
            EXPECT_LE(word.Right, textRight + 0.5) << word.Text.toStdString() << " on page " << word.Page;
        }
        // The pictures as the PDF file holds them: each with the pixels of the view's picture, at
        // a resolution that makes it no wider than the text.
        QList<QSize> own;
        for (const QImage& picture : ShownPictures(*form))
            own << picture.size();
        ASSERT_EQ(own.size(), kind == 0 ? 1 : 2);
        static const QRegularExpression image(R"(^\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+\d+\s+\d+\s+(\d+)\s+(\d+))",
            QRegularExpression::MultilineOption);
        QList<QSize> printed;
        for (auto it = image.globalMatch(QString::fromUtf8(RunProgram("pdfimages", {"-list", pdf}))); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            printed << QSize(m.captured(1).toInt(), m.captured(2).toInt());
            EXPECT_LE(m.captured(1).toDouble() / m.captured(3).toDouble() * 72, textRight - textLeft + 1)
                << "a picture wider than the text";
        }
        EXPECT_EQ(printed, own);
        for (const QString& path : PagePictures(pdf, Out.Path(), name + "-page")) {
            const QImage page(path);
            ASSERT_FALSE(page.isNull());
            EXPECT_EQ(InkRightOfTheText(page), QPoint(-1, -1)) << path.toStdString();
        }
    }
}

} // namespace
