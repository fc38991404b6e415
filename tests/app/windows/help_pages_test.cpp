// The help pages as they are shipped: every link leads to a page (and an anchor) that exists,
// every page is reached from the contents, and the pages are clean HTML for xmllint.
#include "tests/app/windows/windows_fixture.h"

#include "app/windows/dialogs/help_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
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
