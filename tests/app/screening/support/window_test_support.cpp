/*
 * Answers modal windows with scripted steps, opens and closes a test database holding one
 * collection and one testee, and checks that a window was really painted. SetUp has to run before
 * ReadTestee, which needs its data module and collection key.
 */
#include "tests/app/screening/support/window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

TModalDriver::TModalDriver()
{
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // A step that returns false stays at the front and is tried again at the next tick; one
        // that returns true is removed, so the steps run strictly in order.
        if (modal && !FSteps.empty() && FSteps.front()(modal))
            FSteps.pop_front();
    });
    FTimer.start();
}

QStringList TScriptedMessages::Captions() const
{
    QStringList captions;
    for (const TMessageBoxRequest& request : Requests())
        captions << request.Caption;
    return captions;
}

void TesteeDatabaseTest::SetUp()
{
    // Every path counts as local during the test; TearDown clears the probe again.
    SetLocalDriveProbe([](const QString&) { return true; });
    dm = std::make_unique<TMain_DataModule>();
    ASSERT_TRUE(dm->Connect(dbs.DataFolder()));
    DB_ID = dm->UpdateDatabase(TypeActionInsert, -1, "Отдел кадров", QString());
    ASSERT_GT(DB_ID, 0);
    testee.DB_ID = DB_ID;
    testee.Name = "Иванов Иван Иванович";
    testee.Sex = "М";
    testee.Age = 34;
    testee.User_ID = dm->UpdateUser(TypeActionInsert, testee);
    ASSERT_GT(testee.User_ID, 0);
    ASSERT_TRUE(dm->RefreshUsers(DB_ID, testee.User_ID));
    dm->GetCurrentUser(testee);
    ASSERT_TRUE(messages.Requests().empty());
}

void TesteeDatabaseTest::TearDown()
{
    dm.reset();
    SetLocalDriveProbe({});
}

TUser TesteeDatabaseTest::ReadTestee(int User_ID)
{
    TUser user;
    EXPECT_TRUE(dm->RefreshUsers(DB_ID, User_ID));
    user.User_ID = User_ID;
    EXPECT_TRUE(dm->GetUser(user));
    return user;
}

void GrabScreenshot(QWidget& Window, const QString& Name)
{
    QTest::qWait(20);
    const QImage image = Window.grab().toImage();
    EXPECT_EQ(image.size(), Window.size() * Window.devicePixelRatio());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    // Every second pixel in both directions is sampled. A blank window shows one colour and fails,
    // as at least 9 are needed.
    EXPECT_GT(colours.size(), 8u) << Name.toStdString();
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(Name + ".png")));
    }
}
