// What the file dialog answers for a name typed into it.
#include "kito/ui/DialogRunner.h"
#include "kito/ui/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the dialog as a user who types `typed` into its name box in `folder` and presses Return.
class TypedAnswer {
public:
    TypedAnswer(const QString& folder, const QString& typed)
        : m_previous(kito::setDialogRunner([folder, typed](QDialog& dialog) {
              auto* files = qobject_cast<kito::FileDialog*>(&dialog);
              auto* edit = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
              if (!edit)
                  return int(QDialog::Rejected);
              files->setDirectory(folder);
              edit->setText(typed);
              files->accept();
              return dialog.result();
          }))
    {
    }
    ~TypedAnswer() { kito::setDialogRunner(std::move(m_previous)); }
    TypedAnswer(const TypedAnswer&) = delete;
    TypedAnswer& operator=(const TypedAnswer&) = delete;

private:
    kito::DialogRunner m_previous;
};

void makeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

} // namespace

class tst_FileDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt's dialog reads a typed name with double quotes as a list of quoted names and would open
    // the file named between the quotes; the file opened is the one whose name was typed.
    void anOpenedNameWithQuotesIsOneFile()
    {
        QTemporaryDir folder;
        const QString named = folder.filePath(QStringLiteral("name with 'q' \"d\" b.sql"));
        makeFile(named, "select 1 from rdb$database");
        makeFile(folder.filePath(QStringLiteral("d")), "drop table t");
        const TypedAnswer answer(folder.path(), QStringLiteral("name with 'q' \"d\" b.sql"));
        QCOMPARE(kito::FileDialog::getOpenFileName(nullptr, QStringLiteral("Open")), named);
        QCOMPARE(kito::FileDialog::getOpenFileNames(nullptr, QStringLiteral("Open")), QStringList{named});
    }
    // Where several files may be chosen, quoted names that name no file together stay a list.
    void aListOfQuotedNamesStaysAList()
    {
        QTemporaryDir folder;
        makeFile(folder.filePath(QStringLiteral("a.sql")), "a");
        makeFile(folder.filePath(QStringLiteral("b c.sql")), "b");
        const TypedAnswer answer(folder.path(), QStringLiteral("\"a.sql\" \"b c.sql\""));
        QStringList chosen = kito::FileDialog::getOpenFileNames(nullptr, QStringLiteral("Open"));
        chosen.sort();
        QCOMPARE(chosen, (QStringList{folder.filePath(QStringLiteral("a.sql")), folder.filePath(QStringLiteral("b c.sql"))}));
    }
    // Blanks at either end of a typed name belong to it, as they do for the system: the file
    // answered is the one named, not one of a name cut short.
    void aSavedNameKeepsItsBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("leading, quotes") << QStringLiteral(" lead \"q\" b.txt") << QStringLiteral(" lead \"q\" b.txt");
        QTest::newRow("trailing, quotes") << QStringLiteral("trail \"q\" b.txt ") << QStringLiteral("trail \"q\" b.txt ");
        // "link/.." is the folder above the link's target.
        QTest::newRow("trailing, through a link") << QStringLiteral("link/../x.txt ") << QStringLiteral("sub/x.txt ");
    }
    void aSavedNameKeepsItsBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub/deeper")));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("sub/deeper")), folder.filePath(QStringLiteral("link"))));
        const TypedAnswer answer(folder.path(), typed);
        QCOMPARE(QDir::cleanPath(kito::FileDialog::getSaveFileName(nullptr, QStringLiteral("Save"))), folder.filePath(saved));
    }
};

QTEST_MAIN(tst_FileDialog)
#include "tst_FileDialog.moc"
