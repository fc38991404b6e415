// Helpers for driving the test windows: modal windows acted on as they come up, a recording cue player, a testee in fresh databases, screenshots.
#pragma once

#include "app/data/main_data_module.h"
#include "app/screening/pelmar/cue_player.h"
#include "platform/local_drive.h"
#include "platform/message_box.h"
#include "tests/support/databases.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// Acts on modal windows as they come up. Each step is offered the active modal window until
// it answers true (done with it); then the next step takes over.
class TModalDriver
{
public:
    using TStep = std::function<bool(QWidget* modal)>;

    TModalDriver();
    void Then(TStep step) { FSteps.push_back(std::move(step)); }
    // A step for the first modal window of type T: action runs once on it.
    template <class T>
    void OnWindow(std::function<void(T*)> action)
    {
        Then([action](QWidget* modal) {
            T* window = qobject_cast<T*>(modal);
            if (!window)
                return false;
            action(window);
            return true;
        });
    }
    std::size_t Remaining() const { return FSteps.size(); }
    // Drops the steps still waiting (so that one whose window never came holds up no later one).
    void Clear() { FSteps.clear(); }

private:
    QTimer FTimer;
    std::deque<TStep> FSteps;
};

// Records the cue's starts and stops with the instant (in the clock's milliseconds) of each, and
// its opening and closing; it cannot open when OpenProblem is set, its output never plays when
// PlayingProblem is set, a cue cannot start (an error is raised) when StartError is set, and Fail
// loses its output.
class TRecordingCuePlayer : public ICuePlayer
{
public:
    explicit TRecordingCuePlayer(std::function<qint64()> now) : FNow(std::move(now)) {}
    QString Open() override
    {
        Events.push_back("open");
        return OpenProblem;
    }
    QString WaitUntilPlaying() override { return PlayingProblem; }
    void Close() override { Events.push_back("close"); }
    void StartCue() override
    {
        if (!StartError.isEmpty())
            throw std::runtime_error(StartError.toStdString());
        Events.push_back("start@" + QString::number(FNow()));
    }
    void StopCue() override { Events.push_back("stop@" + QString::number(FNow())); }
    void SetOnFailure(std::function<void()> OnFailure) override { FOnFailure = std::move(OnFailure); }
    void Fail() { FOnFailure(); }
    std::vector<QString> Events;
    QString OpenProblem;
    QString PlayingProblem;
    QString StartError;

private:
    std::function<qint64()> FNow;
    std::function<void()> FOnFailure;
};

// Message boxes recorded and answered from a queue, with a hook that may act before an answer.
class TScriptedMessages : public TMessageBoxRecorder
{
public:
    TMsgResult Show(const TMessageBoxRequest& request) override
    {
        if (BeforeAnswer)
            BeforeAnswer(request);
        return TMessageBoxRecorder::Show(request);
    }
    std::function<void(const TMessageBoxRequest&)> BeforeAnswer;
    // The captions of the boxes shown so far.
    QStringList Captions() const;
};

// A data module on fresh databases with one collection and one testee in it.
class TesteeDatabaseTest : public TFreshDatabasesTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The testee as the testee query reads it now.
    TUser ReadTestee(int User_ID);

    TScriptedMessages messages;
    std::unique_ptr<TMain_DataModule> dm;
    int DB_ID = -1;
    TUser testee;
};

// Grabs the window; the picture must have the window's size and more than a few colours (text and
// frames drawn, not a blank area). Saved as Name.png when PELMAR_SCREENSHOTS names a folder.
void GrabScreenshot(QWidget& Window, const QString& Name);
