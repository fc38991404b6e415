// The help window: the program's help pages in a browser with links, back, forward and the contents.
#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QEvent;
class QTextBrowser;
class QUrl;

// Components keep their names as object names (Topic_Browser, Contents_Action, Back_Action,
// Forward_Action).
class THelp_Form : public QMainWindow
{
public:
    // The contents page of every help folder.
    static inline const QString ContentsPage = QStringLiteral("index.html");

    // A window over the pages of folder (with a trailing separator); it shows nothing yet.
    explicit THelp_Form(const QString& folder, QWidget* parent = nullptr);

    const QString& Folder() const { return FFolder; }
    // Shows a page of the folder by its file name, with an optional "#anchor"; the page shown
    // before it is one step back.
    void ShowPage(const QString& page);
    // Shows the page in the window, brought to the front and active (centred on the screen the
    // first time it shows).
    void ShowTopic(const QString& page);
    // The file name of the page shown (empty before the first), the section it was opened at
    // (empty: its top) and its title.
    QString CurrentPage() const;
    QString CurrentSection() const;
    QString TopicTitle() const;
    // Makes the window belong to owner (nullptr: to none), keeping it where and as it is shown.
    // A window of a modal dialog is not blocked by it; when such an owner closes, the window
    // goes on to the window below it, or to the main window. An owner that belongs to this window
    // itself leaves it with the owner it has.
    void Follow(QWidget* owner);

    QTextBrowser* Topic_Browser;
    QAction* Contents_Action;
    QAction* Back_Action;
    QAction* Forward_Action;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LinkClicked(const QUrl& link);
    void UpdateCaption();

    QString FFolder;
    bool FIsPlaced = false;
};
