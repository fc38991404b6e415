// The main window on a collection of 10,000 testees (another count as the first argument), side by
// side with a stock Qt peer in one process: from the chosen collection to the painted window
// (the window's set-up, its load and the first paint), and a reload after adding one testee, each
// with the share spent in the database. The peer is a table view over a query model of the same
// statement. Goals on this machine's class: under 300 ms and under 100 ms. Run with
// QT_QPA_PLATFORM=offscreen; the databases are made in a temporary folder by db/make-databases.
#include "app/core/dravik_application.h"
#include "app/data/main_data_module.h"
#include "bench_collection.h"
#include "app/windows/main/main_form.h"
#include "platform/local_drive.h"
#include "platform/message_box.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Processes events until the widget has been painted once more.
void WaitForPaint(QWidget* widget)
{
    struct TPaintWatch : QObject
    {
        bool Painted = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                Painted = true;
            return false;
        }
    } watch;
    widget->installEventFilter(&watch);
    widget->update();
    while (!watch.Painted)
        QApplication::processEvents();
    QApplication::processEvents();
    widget->removeEventFilter(&watch);
}

double Ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TPrintedMessages messages;
    SetMessageBoxHandler(&messages);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    std::printf("making a collection of %d testees...\n", count);
    if (!MakeCollection(dir.path(), count)) {
        std::fprintf(stderr, "could not make the databases\n");
        return 1;
    }
    SetLocalDriveProbe([](const QString&) { return true; });
    QFile(dir.filePath(QStringLiteral("portable"))).open(QIODevice::WriteOnly);
    if (!InitDataModule(dir.path()))
        return 1;
    TDravikApplication dravikApp(dir.path() + u'/');
    const TDatabase collection{1, QStringLiteral("Большая коллекция"), {}};

    constexpr int Rounds = 5;
    double openTotal = 0, openDb = 0, reloadTotal = 0, reloadDb = 0, peerOpen = 0, peerReload = 0;
    for (int round = 0; round < Rounds; ++round) {
        // The database share: the refresh the load runs, timed on its own.
        QElapsedTimer t;
        t.start();
        Main_DataModule->RefreshUsers(1, -1);
        const double refresh = Ms(t);

        t.restart();
        {
            TMain_Form form(dravikApp);
            form.Setup(collection);
            form.show();
            WaitForPaint(form.UsersGrid()->viewport());
            const double open = Ms(t);
            openTotal += open;
            openDb += refresh;

            TUser user;
            user.DB_ID = 1;
            user.Name = QStringLiteral("Новый тестируемый %1").arg(round);
            user.User_ID = Main_DataModule->UpdateUser(TypeActionInsert, user);
            t.restart();
            Main_DataModule->RefreshUsers(1, user.User_ID);
            reloadDb += Ms(t);
            t.restart();
            form.LoadUsersGrid(user.User_ID);
            WaitForPaint(form.UsersGrid()->viewport());
            reloadTotal += Ms(t);
            form.hide();
        }

        // The peer: a query model of the same statement shown by a table view, all rows fetched.
        const QString sql = Main_DataModule->Users_IBQuery.SQL();
        t.restart();
        {
            QSqlQueryModel model;
            QSqlQuery query(QSqlDatabase::database(Main_DataModule->UserConnectionName()));
            query.prepare(sql);
            query.bindValue(QStringLiteral(":db_id"), 1);
            query.exec();
            model.setQuery(std::move(query));
            while (model.canFetchMore())
                model.fetchMore();
            QTableView view;
            view.resize(861, 437);
            view.setModel(&model);
            view.show();
            WaitForPaint(view.viewport());
            peerOpen += Ms(t);
            t.restart();
            QSqlQuery again(QSqlDatabase::database(Main_DataModule->UserConnectionName()));
            again.prepare(sql);
            again.bindValue(QStringLiteral(":db_id"), 1);
            again.exec();
            model.setQuery(std::move(again));
            while (model.canFetchMore())
                model.fetchMore();
            WaitForPaint(view.viewport());
            peerReload += Ms(t);
        }
    }
    auto line = [](const char* what, double ours, double db, double peer, double goal) {
        std::printf("%-34s %8.1f ms (database %5.1f ms, %4.1f%%)  peer %8.1f ms  ratio %.2f  goal < %.0f ms: %s\n",
                    what, ours, db, 100.0 * db / ours, peer, ours / peer, goal, ours < goal ? "met" : "missed");
    };
    std::printf("%d testees, mean of %d rounds\n", count, Rounds);
    line("chosen collection to painted window", openTotal / Rounds, openDb / Rounds, peerOpen / Rounds, 300);
    line("reload after adding one testee", reloadTotal / Rounds, reloadDb / Rounds, peerReload / Rounds, 100);
    FreeDataModule();
    return 0;
}
