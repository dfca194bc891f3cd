#include "TkitoSound.h"

#include "kito/AppUtils.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>

namespace kito {

namespace {

// A synchronous sound never holds the UI longer than this.
constexpr int LongestSoundMs = 10000;

} // namespace

TkitoSound::TkitoSound(QObject* parent) : QObject(parent) {}

bool TkitoSound::PlayFile(const QString& fileName)
{
    if (!m_enabled)
        return false;
    const QString path = SoundFilePath(fileName, m_soundsFolder);
    if (!PathExists(path))
        return false;
    return play(path);
}

bool TkitoSound::PlayResource(const QString& resourceFolder, const QString& name)
{
    if (!m_enabled || name.isEmpty())
        return false;
    QString path = AddBackslash(resourceFolder) + name;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wav");
    if (!QFileInfo(path).isFile())
        return false;
    return play(path);
}

bool TkitoSound::PlayRes(const QString& name)
{
    return PlayResource(QStringLiteral(":/sounds"), name);
}

bool TkitoSound::PlaySound(const QString& name)
{
    if (name.startsWith(QLatin1Char('#')))
        return PlayRes(name.mid(1));
    return PlayFile(name);
}

bool TkitoSound::play(const QString& path)
{
    const QUrl url = path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                      : QUrl::fromLocalFile(path);
    const bool played = m_output ? m_output(url, m_async) : playThroughEffect(url, m_async);
    emit Sound();
    return played;
}

bool TkitoSound::playThroughEffect(const QUrl& url, bool async)
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        return false;  // no audio device: silence
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    m_effect->stop();
    m_effect->setSource(url);
    m_effect->play();
    if (async)
        return m_effect->status() != QSoundEffect::Error;
    QEventLoop loop;
    QTimer::singleShot(LongestSoundMs, &loop, &QEventLoop::quit);
    connect(m_effect, &QSoundEffect::playingChanged, &loop, [this, &loop] {
        if (!m_effect->isPlaying())
            loop.quit();
    });
    connect(m_effect, &QSoundEffect::statusChanged, &loop, [this, &loop] {
        if (m_effect->status() == QSoundEffect::Error)
            loop.quit();
    });
    if (m_effect->status() != QSoundEffect::Error)
        loop.exec();
    return m_effect->status() != QSoundEffect::Error;
}

TkitoSound* FindSound(const QObject* owner)
{
    return owner ? owner->findChild<TkitoSound*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace kito
