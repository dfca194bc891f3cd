/*
 * Turns a sound name into a file or resource path and hands its URL to m_playing, a replaceable
 * function that is playThroughEffect by default. The play methods meet in play(), which wraps the
 * caller's callback so that Sound is emitted at the start or at the end. The default output reuses
 * one effect and one timer. Its pending callback waits in m_effectFinished until the sound stops,
 * fails, times out or is replaced.
 */
#include "TkitoSound.h"

#include "kito/AppUtils.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>

#include <utility>

namespace kito {

namespace {

// A sound that has not ended by then counts as ended.
constexpr int LongestSoundMs = 10000;

} // namespace

TkitoSound::TkitoSound(QObject* parent) : QObject(parent)
{
    m_playing = [this](const QUrl& url, Finished finished) { return playThroughEffect(url, std::move(finished)); };
}

void TkitoSound::SetOutput(Output output)
{
    // An output that plays at once ends its sound before it returns.
    m_playing = [this, output = std::move(output)](const QUrl& url, Finished finished) {
        const bool played = output(url, m_async);
        finished(played);
        return played;
    };
}

bool TkitoSound::PlayFile(const QString& fileName, Finished finished)
{
    if (!m_enabled)
        return false;
    const QString path = SoundFilePath(fileName, m_soundsFolder);
    if (!PathExists(path))
        return false;
    return play(path, std::move(finished));
}

bool TkitoSound::PlayResource(const QString& resourceFolder, const QString& name, Finished finished)
{
    if (!m_enabled || name.isEmpty())
        return false;
    QString path = AddBackslash(resourceFolder) + name;
    // "ding" becomes "ding.wav", while a name with an extension, such as "ding.ogg", is left as it
    // is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wav");
    if (!QFileInfo(path).isFile())
        return false;
    return play(path, std::move(finished));
}

bool TkitoSound::PlayRes(const QString& name, Finished finished)
{
    return PlayResource(QStringLiteral(":/sounds"), name, std::move(finished));
}

bool TkitoSound::PlaySound(const QString& name)
{
    return PlaySound(name, {});
}

bool TkitoSound::PlaySound(const QString& name, Finished finished)
{
    if (name.startsWith(QLatin1Char('#')))
        return PlayRes(name.mid(1), std::move(finished));
    return PlayFile(name, std::move(finished));
}

bool TkitoSound::play(const QString& path, Finished finished)
{
    // ":/sounds/ding.wav" becomes "qrc:/sounds/ding.wav", the URL form of a Qt resource path.
    const QUrl url = path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                      : QUrl::fromLocalFile(path);
    // Copied once for this sound, so that changing Async while it plays cannot make Sound come
    // twice or not at all.
    const bool async = m_async;
    // The end may come after this object is gone (an output of the caller's): it is then dropped.
    const QPointer<TkitoSound> self(this);
    const bool started = m_playing(url, [self, async, finished = std::move(finished)](bool played) {
        if (!self)
            return;
        if (!async)
            emit self->Sound();
        if (finished)
            finished(played);
    });
    if (async)
        emit Sound();
    return started;
}

bool TkitoSound::playThroughEffect(const QUrl& url, Finished finished)
{
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        finished(false);
        return false;  // no audio device: silence
    }
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        connect(m_effect, &QSoundEffect::playingChanged, this, [this] {
            if (!m_effect->isPlaying())
                endEffectSound(m_effect->status() != QSoundEffect::Error);
        });
        connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
            if (m_effect->status() == QSoundEffect::Error)
                endEffectSound(false);
        });
        m_effectTimeout = new QTimer(this);
        m_effectTimeout->setSingleShot(true);
        connect(m_effectTimeout, &QTimer::timeout, this,
                [this] { endEffectSound(m_effect->status() != QSoundEffect::Error); });
    }
    // A sound still playing ends here: its caller hears of it now.
    endEffectSound(m_effect->status() != QSoundEffect::Error);
    m_effect->stop();
    m_effect->setSource(url);
    m_effect->play();
    if (m_effect->status() == QSoundEffect::Error) {
        finished(false);
        return false;
    }
    // Stored only after the error check above, so a failure signalled during setSource or play()
    // cannot call finished in addition to the direct call.
    m_effectFinished = std::move(finished);
    m_effectTimeout->start(LongestSoundMs);
    return true;
}

void TkitoSound::endEffectSound(bool played)
{
    m_effectTimeout->stop();
    // The member is emptied before the call, so a callback that starts another sound can store a
    // new one without its being lost, and later end signals find nothing to call.
    if (Finished finished = std::exchange(m_effectFinished, {}))
        finished(played);
}

TkitoSound* FindSound(const QObject* owner)
{
    return owner ? owner->findChild<TkitoSound*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace kito
