// The file commands: the HTML picture folder, the loss-of-formatting question, a failed save that leaves the old file whole and asks for a name next time, the export's remembered entry, the exported files read by pandoc and LibreOffice, and the close question.
#include "actions_fixture.h"

#include "support/temp_dir.h"

#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/actions/file_actions.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/export/save_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// A break whose writers fail half way, as a full disk does.
class TFailingItem : public TDVBreakItemInfo
{
public:
    using TDVBreakItemInfo::TDVBreakItemInfo;
    // The three stream writers below share Fail, so an RTF, DVF or HTML save breaks off in the
    // same way, with part of its output already written.
    void SaveRTF(QIODevice& Stream, const QString&, TCustomDVData*, int, double, int, TDVColorList&, TDVIntegerList*,
        TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*) override
    {
        Fail(Stream);
    }
    void SaveDVF(QIODevice& Stream, TCustomDVData*, int, int, const TDVRawByteString&, TDVMultiDrawItemPart*, bool) override
    {
        Fail(Stream);
    }
    void SaveToHTML(QIODevice& Stream, TCustomDVData*, int, const TDVRawByteString&, const QString&, const QString&, int&,
        TColor, TDVSaveOptions, bool, TDVHTMLBulletList*) override
    {
        Fail(Stream);
    }
    TDVRawByteString AsText(int, TCustomDVData*, const TDVRawByteString&, const QString&, bool, bool) const override
    {
        // This method returns its text and has no stream to half fill, so it just throws.
        throw std::runtime_error("disk full");
    }

private:
    [[noreturn]] static void Fail(QIODevice& Stream)
    {
        // Some bytes go out before the exception. A command that wrote straight into the target
        // file would therefore damage it, and the comparison with the old contents would show
        // that.
        Stream.write("half written");
        throw std::runtime_error("disk full");
    }
};

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// Tests that need to tell them apart ask QFileInfo::exists.
QByteArray ReadAll(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole contents of the file. It returns void because ASSERT_TRUE needs that, and a
// failed ASSERT leaves this helper but not the test that called it.
void WriteAll(const QString& FileName, const QByteArray& Bytes)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

} // namespace

// Runs the commands without a user. Choose sets what the save dialog answers and Boxes.Answer what
// a message box answers; then ExecuteTarget runs a command on Editor. The tests look at the files
// on disk, at the requests recorded in Dialogs and Boxes, and at the state the commands keep.
class FileActionsTest : public ActionsTest
{
protected:
    FileActionsTest()
    {
        // Save and Save As get the same form because each needs the other: with separate parents
        // both refuse to run.
        Save = new TdvActionSave(&Form);
        SaveAs = new TdvActionSaveAs(&Form);
        Export = new TdvActionExport(&Form);
        Export->Filter = {ffeRTF, ffeHTMLCSS, ffeHTML};
        Export->SaveOptions = {dvsoInlineCSS};
        AddEditorLines(2);
    }
    // The next save dialog chooses File with filter entry Entry.
    void Choose(const QString& File, int Entry)
    {
        // Captures by value, since the callback runs after Choose has returned. It stays in place
        // until replaced, so later dialogs of the same test get the same answer. Entry counts from
        // 1, and returning true means the dialog was accepted.
        Dialogs.OnSave = [=](TDVASaveDialogData& Data) {
            Data.FileName = File;
            Data.FilterIndex = Entry;
            return true;
        };
    }
    // The picture is made in memory and has no file of its own, so an HTML export must write one
    // for the page to refer to.
    void AddPicture()
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        Editor->AddPictureExTag("chart", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline, 0);
        Editor->Format();
    }

    // GoogleTest builds a new fixture for each test, so the files found in this folder are those
    // of the running test and can be counted.
    TTempDir Tmp;
    TdvActionSave* Save;
    TdvActionSaveAs* SaveAs;
    TdvActionExport* Export;
};

// The folder is called "report.files" for "report.htm", is made only when there is a picture to
// put in it, and gets another name when a file already has that one.
TEST_F(FileActionsTest, AnHTMLExportPutsItsPicturesInAFolderNamedAfterIt)
{
    struct Case
    {
        const char* Name;
        bool Picture;
        bool FileInTheWay;
    };
    for (const Case& c : {Case{"pictures", true, false}, Case{"no pictures", false, false}, Case{"file in the way", true, true}}) {
        SCOPED_TRACE(c.Name);
        const QString folder = Tmp.Path() + u'/' + QString::fromLatin1(c.Name);
        // Each case has its own folder, so the entries listed below come from one export.
        QDir().mkpath(folder);
        // The editor is shared by the three cases; clearing it removes the picture of the case
        // before.
        Editor->Clear();
        AddEditorLines(1);
        if (c.Picture)
            AddPicture();
        if (c.FileInTheWay)
            WriteAll(folder + QStringLiteral("/report.files"), "not a folder");
        const QString html = folder + QStringLiteral("/report.htm");
        Choose(html, 2);
        Export->ExecuteTarget(Editor);
        ASSERT_TRUE(QFileInfo::exists(html));
        const QStringList entries = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
        const QString text = QString::fromUtf8(ReadAll(html));
        // Without a picture the page must be alone in the folder: an empty "report.files" would
        // fail here.
        if (!c.Picture) {
            EXPECT_EQ(entries, QStringList{QStringLiteral("report.htm")});
            continue;
        }
        // The page and its picture folder make 2 entries; the file in the way makes 3.
        ASSERT_EQ(entries.size(), c.FileInTheWay ? 3 : 2);
        QString pictures = QStringLiteral("report.files");
        // The directory filter leaves out the file called "report.files". If no folder was made,
        // value(0) gives an empty name and the checks below fail without reading past the end of
        // the list.
        if (c.FileInTheWay) {
            // The file stays; the folder's name carries a number.
            pictures = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
            EXPECT_TRUE(pictures.startsWith(QStringLiteral("report.files")));
            EXPECT_GT(pictures.size(), QStringLiteral("report.files").size());
            EXPECT_EQ(ReadAll(folder + QStringLiteral("/report.files")), "not a folder");
        }
        const QStringList images = QDir(folder + u'/' + pictures).entryList(QDir::Files);
        ASSERT_EQ(images.size(), 1);
        EXPECT_TRUE(images[0].startsWith(QStringLiteral("img")));
        // The page must refer to the picture by a path relative to itself and through the folder
        // name really used, for example the numbered one.
        EXPECT_TRUE(text.contains(pictures + u'/' + images[0])) << text.toStdString();
        // The prefix is the command's own again.
        EXPECT_EQ(Export->ImagePrefix, QStringLiteral("img"));
    }
}

// Hands the exported files to independent programs, so a mistake that this program's own reader
// would accept as well can still be found.
TEST_F(FileActionsTest, ExportedFilesOpenInTheProgramsPeopleUse)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Both programs are needed, so the test is skipped as a whole if either is absent and no half
    // of it counts as passed.
    if (pandoc.isEmpty() || office.isEmpty())
        GTEST_SKIP() << "pandoc or LibreOffice (soffice) is not installed: the exported files were not opened";
    AddPicture();
    // The filter's entries: 1 RTF, 2 HTML with a style sheet, 3 HTML with font tags.
    for (int entry : {2, 3}) {
        SCOPED_TRACE(entry);
        // Both HTML entries write "report.htm", so each gets a folder of its own.
        const QString folder = Tmp.Path() + QStringLiteral("/html%1").arg(entry);
        QDir().mkpath(folder);
        Choose(folder + QStringLiteral("/report.htm"), entry);
        Export->ExecuteTarget(Editor);
        QProcess reader;
        // The file is given by name alone, so pandoc must run in its folder.
        reader.setWorkingDirectory(folder);
        // With --wrap=none pandoc does not break long lines, which could otherwise split the text
        // or the picture link searched for below.
        reader.start(pandoc, {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"), QStringLiteral("markdown"), QStringLiteral("--wrap=none"),
                                 QStringLiteral("report.htm")});
        ASSERT_TRUE(reader.waitForFinished(120000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        const QString markdown = QString::fromUtf8(reader.readAllStandardOutput());
        EXPECT_TRUE(markdown.contains(QStringLiteral("line 0"))) << markdown.toStdString();
        EXPECT_TRUE(markdown.contains(QStringLiteral("line 1"))) << markdown.toStdString();
        // Matches a Markdown picture and captures its path up to a space or the closing bracket,
        // so a title after the path is left out: from ![chart](report.files/img1.png "x") it takes
        // report.files/img1.png.
        const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\((report\\.files/img[^)\\s]*)"));
        const QRegularExpressionMatch match = picture.match(markdown);
        ASSERT_TRUE(match.hasMatch()) << markdown.toStdString();
        // Loading the captured path shows that the link leads to a file and that the file is a
        // readable image.
        EXPECT_FALSE(QImage(folder + u'/' + match.captured(1)).isNull());
    }
    const QString rtf = Tmp.Path() + QStringLiteral("/report.rtf");
    Choose(rtf, 1);
    Export->ExecuteTarget(Editor);
    QProcess converter;
    // A profile inside the temporary folder keeps this run apart from the user's settings and from
    // a LibreOffice that is already open, which would otherwise take over the command.
    converter.start(office, {QStringLiteral("-env:UserInstallation=file://") + Tmp.Path() + QStringLiteral("/profile"),
                                QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                                QStringLiteral("txt:Text"), QStringLiteral("--outdir"), Tmp.Path() + QStringLiteral("/text"), rtf});
    ASSERT_TRUE(converter.waitForFinished(300000));
    // If the conversion wrote no file, this text is empty and the two checks below fail.
    const QString text = QString::fromUtf8(ReadAll(Tmp.Path() + QStringLiteral("/text/report.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("line 0\n")) || text.contains(QStringLiteral("line 0\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("line 1"))) << text.toStdString();
}

// An export writes a copy: the command keeps the name and the entry for its next dialog, while the
// document stays modified and gets no entry with Save.
TEST_F(FileActionsTest, TheExportRemembersItsFileAndEntryButNotTheDocument)
{
    DVASetLanguage(QStringLiteral("Russian"));
    const QString rtf = Tmp.Path() + QStringLiteral("/conclusion.rtf");
    Choose(rtf, 1);
    // Set before the export so that the check at the end can show the export did not clear it.
    Editor->SetModified(true);
    Export->ExecuteTarget(Editor);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_EQ(Dialogs.SaveRequests[0].Title, QStringLiteral("Экспорт"));
    // Each filter message is itself "name|patterns", so joining them with bars gives the list of
    // pairs the dialog expects.
    EXPECT_EQ(Dialogs.SaveRequests[0].Filter, DVAGetMessage(dvam_flt_RTF) + u'|' + DVAGetMessage(dvam_flt_HTMLCSS)
            + u'|' + DVAGetMessage(dvam_flt_HTMLPlain));
    EXPECT_TRUE(ReadAll(rtf).startsWith("{\\rtf"));
    // The second dialog is cancelled. Its request is still recorded, and that is enough to see
    // what it proposed.
    Dialogs.OnSave = [](TDVASaveDialogData&) { return false; };
    Export->ExecuteTarget(Editor);
    // The proposed name has lost its extension, so the entry chosen in the dialog can supply a new
    // one.
    EXPECT_EQ(Dialogs.SaveRequests[1].FileName, Tmp.Path() + QStringLiteral("/conclusion"));
    EXPECT_EQ(Dialogs.SaveRequests[1].FilterIndex, 1);
    EXPECT_TRUE(Editor->Modified());
    // -1 means that Save knows no document for this editor.
    EXPECT_EQ(Save->FindDoc(Editor), -1);
}

// With the HTML entry still chosen from the last time, a name typed as "….rtf" got HTML. The typed
// extension decides when an offered format names it (the chosen entry when it names it too); a
// name without one, or with one no format names, gets the chosen entry's extension, and a file of
// that name is replaced only when the user agrees.
TEST_F(FileActionsTest, TheTypedExtensionDecidesTheFormat)
{
    // The filter's entries: 1 RTF, 2 HTML with a style sheet, 3 HTML with font tags.
    struct TCase
    {
        const char* Typed;
        int Entry;
        const char* Written;
        bool Rtf;
        int Remembered;
    };
    // Some rows traced: "a.rtf" typed under entry 3 moves to entry 1, whose format owns that
    // extension. "b.HTML" matches without regard to case and takes entry 2, the first HTML one,
    // while "c.htm" stays with entry 3, which names it too. No offered format names ".txt", so
    // "f.txt" becomes "f.txt.rtf". The dot in "g." is used and not doubled.
    const TCase cases[] = {
        {"a.rtf", 3, "a.rtf", true, 1},
        {"b.HTML", 1, "b.HTML", false, 2},
        {"c.htm", 3, "c.htm", false, 3},
        {"d", 1, "d.rtf", true, 1},
        {"e", 3, "e.htm", false, 3},
        {"f.txt", 1, "f.txt.rtf", true, 1},
        {"g.", 2, "g.htm", false, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        const QString written = Tmp.FilePath(QString::fromLatin1(c.Written));
        Choose(Tmp.FilePath(QString::fromLatin1(c.Typed)), c.Entry);
        Export->ExecuteTarget(Editor);
        const QByteArray bytes = ReadAll(written);
        EXPECT_EQ(bytes.startsWith("{\\rtf"), c.Rtf) << bytes.left(40).toStdString();
        EXPECT_EQ(bytes.toLower().contains("<html"), !c.Rtf);
        EXPECT_EQ(Export->LastFilterIndex, c.Remembered);
        // The command remembers the name it wrote, not the one that was typed.
        EXPECT_EQ(Export->FileName, written);
        EXPECT_TRUE(Boxes.Requests().empty());
    }
    // Seven cases, seven files: a file under a typed name such as "d" or "f.txt" would raise the
    // count.
    EXPECT_EQ(QDir(Tmp.Path()).entryList(QDir::Files).size(), 7) << "nothing under the names as typed";
    // The name the dialog did not confirm: an existing file is replaced only on Yes.
    const QString kept = Tmp.FilePath(QStringLiteral("h.txt.rtf"));
    // The dialog saw "h.txt", which does not exist, so it had no reason to ask about replacing
    // "h.txt.rtf". The command has to ask that itself.
    WriteAll(kept, "the old file");
    Choose(Tmp.FilePath(QStringLiteral("h.txt")), 1);
    Boxes.Answer(TMsgResult::No);
    Export->ExecuteTarget(Editor);
    ASSERT_EQ(Boxes.Requests().size(), 1u);
    EXPECT_TRUE(Boxes.Requests()[0].Text.contains(QStringLiteral("h.txt.rtf"))) << Boxes.Requests()[0].Text.toStdString();
    EXPECT_EQ(ReadAll(kept), "the old file");
    // The same choice again, now answered with Yes, replaces the file.
    Boxes.Answer(TMsgResult::Yes);
    Export->ExecuteTarget(Editor);
    EXPECT_TRUE(ReadAll(kept).startsWith("{\\rtf"));
}

// Yes to the question holds for later saves of the document in that format; a save in another
// format asks anew.
TEST_F(FileActionsTest, LostFormattingIsAskedOncePerFormat)
{
    const QString rtf = Tmp.Path() + QStringLiteral("/a.rtf");
    Choose(rtf, 2);
    Boxes.Answer(TMsgResult::Yes);
    SaveAs->ExecuteTarget(Editor);
    ASSERT_EQ(Boxes.Requests().size(), 1u);
    // The question names the file without its folder.
    EXPECT_TRUE(Boxes.Requests()[0].Text.startsWith(QStringLiteral("a.rtf may contain")));
    EXPECT_TRUE(ReadAll(rtf).startsWith("{\\rtf"));
    // A plain Save in the format already agreed to, so the number of questions stays at 1.
    Save->ExecuteTarget(Editor);
    EXPECT_EQ(Boxes.Requests().size(), 1u);
    // Plain text asks again; a refusal writes nothing.
    const QString text = Tmp.Path() + QStringLiteral("/a.txt");
    Choose(text, 3);
    Boxes.Answer(TMsgResult::No);
    SaveAs->ExecuteTarget(Editor);
    EXPECT_EQ(Boxes.Requests().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(text));
    // After the refusal the document still belongs to the RTF file, so the next Save does not go
    // to the name that was turned down.
    EXPECT_EQ(Save->Document(Save->FindDoc(Editor))->FileName, rtf);
}

TEST_F(FileActionsTest, AFailedSaveLeavesTheOldFileWholeAndAsksForANameNextTime)
{
    const QString rtf = Tmp.Path() + QStringLiteral("/kept.rtf");
    // Turns the loss-of-formatting question off, so that the one message box counted below is the
    // error.
    Save->LostFormatWarning = {};
    Choose(rtf, 2);
    SaveAs->ExecuteTarget(Editor);
    // The bytes of a good save, kept to compare with the file after the failed one.
    const QByteArray good = ReadAll(rtf);
    ASSERT_TRUE(good.startsWith("{\\rtf"));
    // From here on every save of this document in RTF breaks off half way.
    Editor->AddItem(QString(), std::make_unique<TFailingItem>(Editor->DVData()));
    Editor->SetModified(true);
    Save->ExecuteTarget(Editor);
    EXPECT_EQ(ReadAll(rtf), good);
    ASSERT_EQ(Boxes.Requests().size(), 1u);
    EXPECT_EQ(Boxes.Requests()[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(Editor->Modified());
    // Still 1, from the Save As above: the failing Save used the remembered name and opened no
    // dialog.
    EXPECT_EQ(Dialogs.SaveRequests.size(), 1u);
    Dialogs.OnSave = [](TDVASaveDialogData&) { return false; };
    Save->ExecuteTarget(Editor);
    // The second Save does open the dialog, so after a failure the command no longer relies on the
    // old name.
    EXPECT_EQ(Dialogs.SaveRequests.size(), 2u);
}

// Covers the six formats one after another, since each goes through its own writer of the failing
// item or through its text.
TEST_F(FileActionsTest, AFailedExportInAnyFormatLeavesTheOldFileWhole)
{
    Export->Filter = {ffeDVF, ffeRTF, ffeTextANSI, ffeTextUnicode, ffeHTMLCSS, ffeHTML};
    Editor->AddItem(QString(), std::make_unique<TFailingItem>(Editor->DVData()));
    struct Case
    {
        const char* File;
        int Entry;
    };
    for (const Case& c : {Case{"a.dvf", 1}, Case{"a.rtf", 2}, Case{"a.txt", 3}, Case{"u.txt", 4}, Case{"a.htm", 5},
             Case{"b.htm", 6}}) {
        const QString file = Tmp.Path() + u'/' + QString::fromLatin1(c.File);
        WriteAll(file, "the old file");
        // Cleared for each case so that the single request found below is the error of this
        // export. No question about replacing the file comes up, because the typed extension fits
        // the chosen entry and the name is left unchanged.
        Boxes.Clear();
        Choose(file, c.Entry);
        Export->ExecuteTarget(Editor);
        EXPECT_EQ(ReadAll(file), "the old file") << c.File;
        ASSERT_EQ(Boxes.Requests().size(), 1u) << c.File;
        EXPECT_EQ(Boxes.Requests()[0].Caption, QStringLiteral("Error")) << c.File;
    }
    // Nothing else was left behind (no temporary files, no picture folders).
    EXPECT_EQ(QDir(Tmp.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 6);
}

TEST_F(FileActionsTest, SaveAsWithoutSaveAndSaveWithoutSaveAsAreRefused)
{
    // The widgets are declared before the actions and so are destroyed after them.
    QWidget lonelySave, lonelySaveAs;
    TdvActionSave save(&lonelySave);
    TdvActionSaveAs saveAs(&lonelySaveAs);
    // A usable answer is ready, so the empty list of requests at the end shows that the commands
    // refuse before they open a dialog.
    Choose(Tmp.Path() + QStringLiteral("/x.dvf"), 1);
    EXPECT_THROW(save.ExecuteTarget(Editor), std::runtime_error);
    EXPECT_THROW(saveAs.ExecuteTarget(Editor), std::runtime_error);
    EXPECT_TRUE(Dialogs.SaveRequests.empty());
}

TEST_F(FileActionsTest, ClosingAChangedDocumentAsksToSaveIt)
{
    // An unchanged document may close without a question.
    EXPECT_TRUE(Save->CanCloseDoc(Editor));
    // The editor now has an entry with Save under a default name, though nothing has been saved
    // yet.
    EXPECT_EQ(Save->Document(Save->FindDoc(Editor))->FileName, QStringLiteral("Untitled.dvf"));
    Editor->SetModified(true);
    Boxes.Answer(TMsgResult::Cancel);
    EXPECT_FALSE(Save->CanCloseDoc(Editor));
    // No allows closing but does not clear the modified state; the Yes step below relies on the
    // question being asked again.
    Boxes.Answer(TMsgResult::No);
    EXPECT_TRUE(Save->CanCloseDoc(Editor));
    // Yes on a document never saved goes through Save As.
    const QString dvf = Tmp.Path() + QStringLiteral("/closing.dvf");
    Choose(dvf, 1);
    Boxes.Answer(TMsgResult::Yes);
    EXPECT_TRUE(Save->CanCloseDoc(Editor));
    EXPECT_TRUE(QFileInfo::exists(dvf));
    EXPECT_FALSE(Editor->Modified());
    // Requests are kept in order, so the first is the question answered with Cancel, asked while
    // the document still had its default name.
    EXPECT_EQ(Boxes.Requests()[0].Text, QStringLiteral("Save changes to Untitled.dvf?"));
}
