#pragma once
// Plays short sounds from files of a sounds folder or from the program's resources
// (":/sounds/"), through QSoundEffect; silent where no audio output exists. It is the
// SoundPlayer that the main window owns and that the buttons and message boxes use.
// Lives on the UI thread.
#include "kito/SoundPlayer.h"

#include <QObject>
#include <QUrl>
#include <functional>

class QSoundEffect;

namespace kito {

class TkitoSound : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    // Plays the sound at url, waiting for its end unless async; true when it played.
    using Output = std::function<bool(const QUrl& url, bool async)>;

    explicit TkitoSound(QObject* parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Async() const { return m_async; }
    void SetAsync(bool async) { m_async = async; }
    // Relative folders are taken from GetAppDir; "Sounds/" there by default.
    QString SoundsFolder() const { return m_soundsFolder; }
    void SetSoundsFolder(const QString& folder) { m_soundsFolder = folder; }
    // Replaces the audio output (tests record instead of playing).
    void SetOutput(Output output) { m_output = std::move(output); }

    // A name without a folder is taken from the sounds folder, one without an extension
    // gets ".wav"; false when disabled or the file does not exist.
    bool PlayFile(const QString& fileName);
    // The sound resourceFolder + "/" + name (+ ".wav" without an extension).
    bool PlayResource(const QString& resourceFolder, const QString& name);
    // PlayResource from the program's own ":/sounds".
    bool PlayRes(const QString& name);

    bool IsEnabled() const override { return m_enabled; }
    // "#name" plays the resource name, any other name the file.
    bool PlaySound(const QString& name) override;

signals:
    // After a sound has been played.
    void Sound();

private:
    bool play(const QString& path);
    bool playThroughEffect(const QUrl& url, bool async);

    bool m_enabled = true;
    bool m_async = false;
    QString m_soundsFolder = QStringLiteral("Sounds/");
    Output m_output;
    QSoundEffect* m_effect = nullptr;  // child, made on the first sound
};

// The first TkitoSound among owner's direct children, or null.
TkitoSound* FindSound(const QObject* owner);

} // namespace kito
