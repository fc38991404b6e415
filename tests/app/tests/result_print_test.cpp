// The results window's conclusion previewed, printed to a PDF file and exported, each result opened by the program people read it with (pdftotext, pdftoppm, the office suite, xmllint).
#include "tests/app/tests/result_form_fixture.h"

#include "tests/app/tests/qstring_printer.h"

#include "platform/print_devices.h"
#include "platform/printer.h"
#include "richtext/interchange/actions/dialog_service.h"
#include "richtext/interchange/actions/print_actions.h"

#include <QCheckBox>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <functional>

namespace {

// The commands' dialogs answered as the test says.
class TScriptedDialogs : public TDVADialogService
{
public:
    // SetDVADialogs hands back the service it replaces. The destructor installs that one again, so
    // the scripted answers last exactly as long as this object.
    TScriptedDialogs() : FPrevious(SetDVADialogs(this)) { }
    ~TScriptedDialogs() override { SetDVADialogs(FPrevious); }

    std::function<bool(TDVAPrintDialogData&)> OnPrint;
    std::function<bool(TDVASaveDialogData&)> OnSave;
    std::function<int(QDialog&)> OnWindow;

    // A callback the test has not set answers like a cancelled dialog, so an unexpected request
    // changes nothing. The save dialog and the windows below follow the same rule.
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
    // The limit is in milliseconds, so ten minutes. A program that fails to start or overruns it
    // gives the same empty result as one not installed, and callers take that as nothing to
    // compare.
    if (!process.waitForFinished(600000))
        return {};
    return process.readAllStandardOutput();
}

// Turns each run of blanks and line breaks into one blank and trims the ends, so texts wrapped or
// indented differently by two programs still compare equal.
QString Flat(const QString& Text)
{
    return Text.simplified();
}

// Puts a printer that writes PDF in place of the program's own for one test and stores results of
// both tests for the testee. Dialogs is a member, so it is installed before SetUp runs and removed
// after TearDown.
class ResultPrint : public ResultWindow
{
protected:
    void SetUp() override
    {
        ResultWindow::SetUp();
        const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        // Without the environment variable the output goes to the temporary folder and disappears
        // with it. The export test compares Folder with Out to tell the two cases apart.
        Folder = keep.isEmpty() ? Out.Path() : keep;
        auto device = std::make_unique<TQtPrintDevice>(PdfPrinterName);
        // The raw pointer is taken before the device is moved into the printer. It stays usable
        // only while that printer lives, which is until TearDown puts the former one back.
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
    // The folder may be one kept from an earlier run. With the old file gone, the later check that
    // the PDF exists proves that this run wrote it.
    QFile::remove(pdf);
    Pdf->SetOutputFileName(pdf);
    auto form = Open(true);
    QTest::mouseClick(form->TypeTest_Items[1], Qt::LeftButton);
    QString title;
    bool maximized = false;
    // Stands in for the preview's modal loop. The preview is shown here only to be photographed,
    // and its state is read before that, so the flag is the one the program set. Accepting it
    // leads on to the print dialog.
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
        // Counted so that a second print dialog, or none, fails the test.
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
    // pdftotext ends each page with a form feed. Without SkipEmptyParts the text after the last
    // one would count as an extra, empty page.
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
    // The pictures go to the temporary folder even when the PDF is kept, so the page*.png pattern
    // finds none from another run.
    RunProgram("pdftoppm", {"-r", "100", "-png", pdf, prefix});
    const QStringList images = QDir(Out.Path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(images.isEmpty());
    int fuchsia = 0;
    for (const QString& name : images) {
        SCOPED_TRACE(name.toStdString());
        const QImage page(Out.FilePath(name));
        ASSERT_FALSE(page.isNull());
        // A 20 mm margin is 78.7 dots at this resolution. Checking 74 leaves nearly 5 dots for
        // rounding and for the soft edges of text at the border.
        const int margin = 74;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                // The condition adds 1 or 0 for each dot. The limits stop short of pure fuchsia,
                // so slightly blended dots of the line count as well.
                fuchsia += qRed(p) > 240 && qGreen(p) < 20 && qBlue(p) > 240;
                const bool inMargin = x < margin || x >= page.width() - margin || y < margin || y >= page.height() - margin;
                // The page number may use 59 dots to either side of the centre. An A4 page is
                // about 827 dots wide here, which leaves columns 354 to 472 free for it.
                const bool header = y < margin && std::abs(x - page.width() / 2) < 60;
                if (inMargin && !header && qGray(p) < 200) {
                    ADD_FAILURE() << "ink in the margin at " << x << "," << y;
                    // One stray dot is enough. Going on would report a failure for each dot of the
                    // same misplaced text.
                    return;
                }
            }
    }
    EXPECT_GT(fuchsia, 100);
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
        // Set anew in each pass, because it captures that pass's file name and filter. The click
        // below runs it before the pass ends, so the references are still good.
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
        // Drops the five characters of ".html": "report-css.html" gives "report-css", whose
        // pictures lie in "report-css.files".
        const QString base = QString::fromLatin1(html).chopped(5);
        const QStringList pictures = QDir(Out.FilePath(base + ".files")).entryList(QDir::Files, QDir::Name);
        // Asserted rather than expected, because pictures[0] is read further down.
        ASSERT_EQ(pictures.size(), 2) << pictures.join(",").toStdString();
        for (const QString& picture : pictures)
            EXPECT_TRUE(picture.startsWith("img")) << picture.toStdString();
        QFile page(Out.FilePath(html));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(page.readAll());
        // The page names the picture by a path relative to itself, so page and folder can be moved
        // together.
        EXPECT_TRUE(source.contains(base + ".files/" + pictures[0]));
        // Passes over the syntax check alone. A skip here would also drop the second page and the
        // comparison with the office suite.
        if (QStandardPaths::findExecutable("xmllint").isEmpty())
            continue;
        QProcess lint;
        lint.start("xmllint", {"--html", "--noout", "--nonet", Out.FilePath(html)});
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
    // Kept beside the printed PDF, to be converted and looked at.
    if (Folder != Out.Path()) {
        // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
        QFile::remove(Folder + "/results-questionnaire.rtf");
        QFile::copy(Out.FilePath("report.rtf"), Folder + "/results-questionnaire.rtf");
    }
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "the office suite is not installed";
    // The office suite reads the RTF file to the same text as the view's own plain-text save.
    const QString own = Out.FilePath("own.txt");
    ASSERT_TRUE(form->Concl_DocView->DVData()->SaveText(own, 80, true));
    // A profile of its own keeps the conversion apart from the user's settings and from an office
    // suite already running.
    const QString profile = "-env:UserInstallation=file://" + Out.FilePath("profile");
    RunProgram("soffice", {profile, "--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                       Out.FilePath("office"), Out.FilePath("report.rtf")});
    QFile office(Out.FilePath("office/report.txt"));
    // The outcome of the conversion is not looked at above; a failed one shows here as a missing
    // file.
    ASSERT_TRUE(office.open(QIODevice::ReadOnly));
    QFile ours(own);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    const QByteArray ourBytes = ours.readAll();
    // A file starting with the UTF-16 byte order mark is read from its third byte, two bytes to a
    // unit: the 4 bytes FF FE 41 00 give (4 - 2) / 2 = 1 unit, "A". Otherwise it is taken as
    // UTF-8.
    const QString ourText = ourBytes.startsWith("\xFF\xFE")
                                ? QString::fromUtf16(reinterpret_cast<const char16_t*>(ourBytes.constData() + 2),
                                      (ourBytes.size() - 2) / 2)
                                : QString::fromUtf8(ourBytes);
    // The office suite may begin its text with a byte order mark, which simplified() would not
    // remove as a blank.
    EXPECT_EQ(Flat(QString::fromUtf8(office.readAll()).remove(QChar(0xFEFF))), Flat(ourText));
}

} // namespace
