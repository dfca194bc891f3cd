/*
 * Tests how a sound name becomes a file URL, when the sound is refused, and when its end is
 * reported. Each test runs against its own temporary home folder, set through an environment
 * variable, and most replace the real audio output with a function that records the URL. That
 * function comes in two forms: one answers at once, the other receives a callback to be called
 * when the sound has ended.
 */
#include "kito/ui/TkitoSound.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace kito;

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void playsFromSoundsFolder_data();
    void playsFromSoundsFolder();
    void missingOrDisabledPlaysNothing();
    void findSoundTakesFirstChild();
    void realOutputNeverFails();
    void soundEndArrivesLater_data();
    void soundEndArrivesLater();
    void endAfterThePlayerIsGoneIsDropped();

private:
    // Created in init and deleted in cleanup, so each test row starts with a fresh folder.
    QTemporaryDir* m_home = nullptr;
    QByteArray m_oldHome;
    QList<QPair<QUrl, bool>> m_played;
};

void TestSound::init()
{
    m_home = new QTemporaryDir;
    m_oldHome = qgetenv("ORVANDALE_HOME");
    qputenv("ORVANDALE_HOME", m_home->path().toUtf8());
    QVERIFY(QDir(m_home->path()).mkpath("Sounds"));
    // The files stay empty: finding a sound depends on the file being there, not on its content.
    for (const char* name : {"Sounds/OK.wav", "Sounds/drop.ogg", "elsewhere.wav"}) {
        QFile file(m_home->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_played.clear();
}

void TestSound::cleanup()
{
    // A null value is taken to mean that the variable was not set before, so it is removed again
    // instead of being left behind empty.
    if (m_oldHome.isNull())
        qunsetenv("ORVANDALE_HOME");
    else
        qputenv("ORVANDALE_HOME", m_oldHome);
    delete m_home;
    m_home = nullptr;
}

void TestSound::playsFromSoundsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("bare name gets .wav") << "OK" << "Sounds/OK.wav";
    QTest::newRow("own extension kept") << "drop.ogg" << "Sounds/drop.ogg";
    // The temporary folder does not exist yet when the rows are built, so the row holds a
    // placeholder that the test replaces with the real path.
    QTest::newRow("full path") << "<home>/elsewhere" << "elsewhere.wav";
}

void TestSound::playsFromSoundsFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    TkitoSound sound;
    sound.SetAsync(true);
    sound.SetOutput([this](const QUrl& url, bool async) {
        m_played << qMakePair(url, async);
        return true;
    });
    QSignalSpy fired(&sound, &TkitoSound::Sound);
    QVERIFY(sound.PlaySound(name.replace("<home>", m_home->path())));
    QCOMPARE(fired.count(), 1);
    QCOMPARE(m_played.size(), 1);
    QCOMPARE(m_played[0].first, QUrl::fromLocalFile(m_home->filePath(file)));
    QCOMPARE(m_played[0].second, true);
}

void TestSound::missingOrDisabledPlaysNothing()
{
    TkitoSound sound;
    sound.SetOutput([this](const QUrl& url, bool async) {
        m_played << qMakePair(url, async);
        return true;
    });
    QSignalSpy fired(&sound, &TkitoSound::Sound);
    QVERIFY(!sound.PlayFile("missing"));
    QVERIFY(!sound.PlaySound("#no-such-resource"));
    QVERIFY(!sound.PlayFile(""));
    // OK.wav exists and would play, so from here on only the disabled state can be the reason for
    // the refusal.
    sound.SetEnabled(false);
    QVERIFY(!sound.IsEnabled());
    QVERIFY(!sound.PlayFile("OK"));
    QCOMPARE(fired.count(), 0);
    QVERIFY(m_played.isEmpty());
}

void TestSound::findSoundTakesFirstChild()
{
    QObject form;
    QVERIFY(!FindSound(&form));
    QObject inner(&form);
    auto* nested = new TkitoSound(&inner);
    Q_UNUSED(nested);
    QVERIFY(!FindSound(&form));  // only the form's own components count
    // Two direct children now compete and the one created first must win; the nested one, though
    // older, is still passed over.
    auto* first = new TkitoSound(&form);
    new TkitoSound(&form);
    QCOMPARE(FindSound(&form), first);
    SoundPlayer* player = FindSound(&form);
    QVERIFY(player->IsEnabled());
}

void TestSound::realOutputNeverFails()
{
    // With or without an audio device, playing a file that is no sound neither hangs
    // nor throws, and its end is signalled once: at once without a device, from the
    // player's status change with one.
    TkitoSound sound;
    QSignalSpy fired(&sound, &TkitoSound::Sound);
    sound.PlayFile("OK");
    QTRY_COMPARE(fired.count(), 1);
}

void TestSound::soundEndArrivesLater_data()
{
    QTest::addColumn<bool>("async");
    QTest::addColumn<bool>("played");
    QTest::newRow("waiting sound played") << false << true;
    QTest::newRow("waiting sound failed") << false << false;
    QTest::newRow("asynchronous sound") << true << true;
}

// A sound's end comes back through the event loop: playing returns as the sound starts, and
// a sound that is waited for signals when it has ended, not before.
void TestSound::soundEndArrivesLater()
{
    QFETCH(bool, async);
    QFETCH(bool, played);
    TkitoSound sound;
    sound.SetAsync(async);
    TkitoSound::Finished end;
    QUrl started;
    // This output only notes the start and keeps the callback, so the test itself decides when the
    // sound ends and whether it was played.
    sound.SetOutput([&](const QUrl& url, TkitoSound::Finished finished) {
        started = url;
        end = std::move(finished);
        return true;
    });
    QSignalSpy fired(&sound, &TkitoSound::Sound);
    QList<bool> results;
    QVERIFY(sound.PlaySound("OK", [&results](bool result) { results << result; }));
    QCOMPARE(started, QUrl::fromLocalFile(m_home->filePath("Sounds/OK.wav")));
    // An asynchronous sound signals as soon as it has started. One that is waited for has
    // signalled nothing yet, and in neither case has the result callback run.
    QCOMPARE(fired.count(), async ? 1 : 0);
    QVERIFY(results.isEmpty());
    QVERIFY(end);

    QTimer::singleShot(10, [&end, played] { end(played); });
    QTRY_COMPARE(results, QList<bool>{played});
    // The end must not make an asynchronous sound signal a second time, and a waiting sound
    // signals now, even when it failed.
    QCOMPARE(fired.count(), 1);
}

void TestSound::endAfterThePlayerIsGoneIsDropped()
{
    // Declared outside the block so that the callback outlives the sound it belongs to.
    TkitoSound::Finished end;
    bool told = false;
    {
        TkitoSound sound;
        sound.SetOutput([&end](const QUrl&, TkitoSound::Finished finished) {
            end = std::move(finished);
            return true;
        });
        QVERIFY(sound.PlayFile("OK", [&told](bool) { told = true; }));
    }
    // The sound is already destroyed here. The late call has to be ignored without touching it and
    // without telling the caller.
    end(true);
    QVERIFY(!told);
}

QTEST_MAIN(TestSound)
#include "tst_TkitoSound.moc"
