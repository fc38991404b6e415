// The help pages as they are shipped: every link leads to a page (and an anchor) that exists,
// every page is reached from the contents, the pages are clean HTML for xmllint, and in the help
// window they wrap to its width.
#include "tests/app/windows/main_window_fixture.h"

#include "app/windows/dialogs/help_form.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

#include <map>

namespace {

const QString HelpPagesFolder = QStringLiteral(PELMAR_SOURCE_DIR "/assets/help");

QString PageText(const QString& page)
{
    QFile file(QDir(HelpPagesFolder).filePath(page));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    return QString::fromUtf8(file.readAll());
}

QStringList Matches(const QString& text, const QRegularExpression& re)
{
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

QStringList HtmlPages()
{
    return QDir(HelpPagesFolder).entryList({QStringLiteral("*.html")}, QDir::Files);
}

} // namespace

TEST(HelpPages, EveryLinkLeadsToAPageAndAnchorThatExistAndEveryPageIsReachedFromTheContents)
{
    static const QRegularExpression hrefs(QStringLiteral("href=\"([^\"]*)\""));
    static const QRegularExpression ids(QStringLiteral("\\sid=\"([^\"]*)\""));
    const QStringList pages = HtmlPages();
    ASSERT_TRUE(pages.contains(THelp_Form::ContentsPage));
    std::map<QString, QStringList> links; // page -> the pages it links to
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString text = PageText(page);
        EXPECT_TRUE(text.contains("<title>")) << "a page names its topic in its title";
        for (const QString& href : Matches(text, hrefs)) {
            const QUrl link(href);
            EXPECT_TRUE(link.isRelative() && link.path() == QFileInfo(link.path()).fileName())
                << "a link to a page beside this one: " << href.toStdString();
            const QString target = link.path().isEmpty() ? page : link.path();
            ASSERT_TRUE(QFileInfo::exists(QDir(HelpPagesFolder).filePath(target))) << href.toStdString();
            if (link.hasFragment()) {
                EXPECT_TRUE(Matches(PageText(target), ids).contains(link.fragment())) << href.toStdString();
            }
            links[page] << target;
        }
    }
    // Every page is one the contents leads to, directly or through other pages.
    QSet<QString> reached{THelp_Form::ContentsPage};
    QStringList queue{THelp_Form::ContentsPage};
    while (!queue.isEmpty())
        for (const QString& target : links[queue.takeFirst()])
            if (!reached.contains(target) && target.endsWith(".html")) {
                reached.insert(target);
                queue << target;
            }
    for (const QString& page : pages)
        EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is not reached from the contents";
}

TEST(HelpPages, XmllintFindsNothingToSayAboutAnyPage)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    for (const QString& page : HtmlPages()) {
        SCOPED_TRACE(page.toStdString());
        QProcess lint;
        lint.setProcessChannelMode(QProcess::MergedChannels);
        lint.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), QDir(HelpPagesFolder).filePath(page)});
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(lint.readAll()), QString());
    }
}

// Every page fits the help window's width, at its own size and at each width up to a dozen pixels
// more (both even and odd widths of the page): no scroll bar moves it sideways. A page with a line
// that cannot wrap, wider than the window, still shows one.
TEST(HelpPages, NoPageScrollsSidewaysInAWindowItFits)
{
    THelp_Form form(HelpPagesFolder + "/");
    ShowAndPaint(form);
    const QSize size = form.size();
    const QScrollBar* sideways = form.Topic_Browser->horizontalScrollBar();
    const QWidget* page = form.Topic_Browser->viewport();
    QStringList scrolled;
    QSet<int> widths;
    for (const QString& name : HtmlPages()) {
        form.ShowPage(name);
        for (int extra = 0; extra < 12; ++extra) {
            form.resize(size.width() + extra, size.height());
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            widths.insert(page->width());
            if (sideways->maximum() > 0)
                scrolled << QStringLiteral("%1 at %2 px by %3").arg(name).arg(page->width()).arg(sideways->maximum());
        }
    }
    EXPECT_EQ(scrolled, QStringList());
    EXPECT_GE(widths.size(), 12) << "the page took every width tried";

    TTempDir folder;
    folder.WriteFile("wide.html", "<html><body><pre>" + QByteArray(300, 'x') + "</pre></body></html>");
    THelp_Form wide(folder.Path() + "/");
    ShowAndPaint(wide);
    wide.ShowPage(QStringLiteral("wide.html"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_GT(wide.Topic_Browser->horizontalScrollBar()->maximum(), 0) << "a line wider than the window moves sideways";
}
