/*
 * Plays a looping cue and a closing sound, with the system beep as a substitute. The constructor
 * loads both files and looks for an output device; StartCue and StopCue then only trigger
 * playback. Both sounds share one warning flag, so only the first problem is reported.
 */
#include "app/tests/pelmar/cue_player.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtDebug>

#include <utility>

struct TSoundCuePlayer::TImpl
{
    std::function<void(const QString&)> Report;
    QSoundEffect Cue;
    QSoundEffect Stop;
    bool IsReported = false;
    bool HasOutput = false;

    void Warn(const QString& text)
    {
        if (IsReported)
            return;
        // Set before Report is called, so a report that leads back here is not repeated.
        IsReported = true;
        if (Report)
            Report(text);
        else
            qWarning().noquote() << text;
    }

    // Loads file into effect; false (reported) when it cannot be played.
    bool Load(QSoundEffect& effect, const QString& file)
    {
        if (!QFileInfo::exists(file)) {
            Warn(QString("Звуковой файл %1 не найден: вместо него звучит системный сигнал.")
                     .arg(QDir::toNativeSeparators(file)));
            return false;
        }
        // Only the file's existence is checked here; one that cannot be decoded shows later as the
        // Error status tested in Play.
        effect.setSource(QUrl::fromLocalFile(file));
        return true;
    }

    // Plays effect when it is ready; otherwise the system beep.
    void Play(QSoundEffect& effect, const QString& name)
    {
        // An empty source means Load has already warned, so with an output present only the beep
        // follows.
        if (effect.status() == QSoundEffect::Error || effect.source().isEmpty() || !HasOutput) {
            if (!HasOutput)
                Warn(QStringLiteral("Нет устройства вывода звука: звуковой сигнал теста не слышен."));
            else if (!effect.source().isEmpty())
                Warn(QString("Звуковой файл %1 не может быть воспроизведен: вместо него звучит системный сигнал.")
                         .arg(name));
            QApplication::beep();
            return;
        }
        effect.play();
    }
};

TSoundCuePlayer::TSoundCuePlayer(const QString& AppFolder, std::function<void(const QString&)> Report)
    : FImpl(std::make_unique<TImpl>())
{
    FImpl->Report = std::move(Report);
    FImpl->HasOutput = !QMediaDevices::audioOutputs().isEmpty();
    const QDir folder(AppFolder);
    FImpl->Cue.setLoopCount(QSoundEffect::Infinite);
    FImpl->Load(FImpl->Cue, folder.filePath(CueFileName));
    FImpl->Load(FImpl->Stop, folder.filePath(StopFileName));
}

TSoundCuePlayer::~TSoundCuePlayer() = default;

void TSoundCuePlayer::StartCue()
{
    FImpl->Play(FImpl->Cue, CueFileName);
}

void TSoundCuePlayer::StopCue()
{
    // The cue loops without end, so it must be stopped explicitly before the closing sound.
    FImpl->Cue.stop();
    FImpl->Play(FImpl->Stop, StopFileName);
}
