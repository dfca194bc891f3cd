#pragma once
// Plays short sounds from files of a sounds folder or from the program's resources
// (":/sounds/"), through QSoundEffect; silent where no audio output exists. It is the
// SoundPlayer that the main window owns and that the buttons and message boxes use.
// Lives on the UI thread; it never waits for a sound: its end arrives as a signal.
#include "kito/SoundPlayer.h"

#include <QObject>
#include <QUrl>
#include <functional>

class QSoundEffect;
class QTimer;

namespace kito {

class TkitoSound : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    // Plays the sound at url at once; true when it played.
    using Output = std::function<bool(const QUrl& url, bool async)>;
    // Called once when a sound has ended: played is false when it could not be played.
    using Finished = std::function<void(bool played)>;
    // Starts the sound at url and calls finished once, from the event loop, when it has ended
    // or failed (at once when it cannot start); true when it started.
    using PlayingOutput = std::function<bool(const QUrl& url, Finished finished)>;

    explicit TkitoSound(QObject* parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Async() const { return m_async; }
    void SetAsync(bool async) { m_async = async; }
    // Relative folders are taken from GetAppDir; "Sounds/" there by default.
    QString SoundsFolder() const { return m_soundsFolder; }
    void SetSoundsFolder(const QString& folder) { m_soundsFolder = folder; }
    // Replaces the audio output (tests record instead of playing).
    void SetOutput(Output output);
    void SetOutput(PlayingOutput output) { m_playing = std::move(output); }

    // A name without a folder is taken from the sounds folder, one without an extension
    // gets ".wav"; false when disabled or the file does not exist. Returns as the sound starts.
    bool PlayFile(const QString& fileName, Finished finished = {});
    // The sound resourceFolder + "/" + name (+ ".wav" without an extension).
    bool PlayResource(const QString& resourceFolder, const QString& name, Finished finished = {});
    // PlayResource from the program's own ":/sounds".
    bool PlayRes(const QString& name, Finished finished = {});

    bool IsEnabled() const override { return m_enabled; }
    // "#name" plays the resource name, any other name the file.
    bool PlaySound(const QString& name) override;

    // As PlaySound, and finished is called once when the sound has ended (played false when
    // it could not be played); nothing waits for it.
    bool PlaySound(const QString& name, Finished finished);

signals:
    // After a sound has been played: asynchronous sounds signal as they start, the others when
    // they have ended. Nothing waits for the end.
    void Sound();

private:
    bool play(const QString& path, Finished finished);
    bool playThroughEffect(const QUrl& url, Finished finished);
    void endEffectSound(bool played);

    bool m_enabled = true;
    bool m_async = false;
    QString m_soundsFolder = QStringLiteral("Sounds/");
    PlayingOutput m_playing;
    QSoundEffect* m_effect = nullptr;  // child, made on the first sound
    // The end of the sound now playing through the effect; replaced by the next sound.
    Finished m_effectFinished;
    QTimer* m_effectTimeout = nullptr;  // child, made with the effect
};

// The first TkitoSound among owner's direct children, or null.
TkitoSound* FindSound(const QObject* owner);

} // namespace kito
