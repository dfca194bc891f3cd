// The import wizard offscreen: a ";" file starts step 2 delimited with ";" (3B), hexadecimal
// separators and their refusal, each step's "&Next >" rule, mapping by clicks in the preview;
// and the whole path from a data grid: wizard, progress window, rows in the table, the grid
// read again, a confirmed cancel whose pending lines are rolled back.
#include "../model/ConnectionFixture.h"
#include "data/ResultModel.h"
#include "data/ui/DataRegistration.h"
#include "data/ui/ImportData.h"
#include "data/ui/TBisASCIIPreview.h"
#include "data/ui/TDataFrame.h"
#include "data/ui/TfrmImportProgress.h"
#include "data/ui/TfrmImportWizard.h"
#include "support/BoxAnswers.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "model/BackgroundConnection.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using data::TBisASCIIPreview;
using data::TBisPreviewMode;
using data::TfrmImportWizard;

namespace {

const QString Schema = QStringLiteral(
    "CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), BORN DATE);\n"
    "COMMIT;\n");

template <typename T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Clicks the middle of the preview's column with that number.
void clickColumn(TBisASCIIPreview& preview, int column)
{
    const auto bounds = data::ColumnBounds(preview.separators(), column);
    QVERIFY(bounds);
    const int x = (preview.pixelOf(bounds->first) + preview.pixelOf(bounds->second)) / 2;
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, QPoint(x, 25));
}

// With ORV_REVIEW_DIR set, keeps a picture of the window there for a person to look at.
void keepForReview(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("ORV_REVIEW_DIR");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class ImportWizardTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_files;
    std::unique_ptr<testsupport::TempDatabase> m_database;

    QString writeLines(const QString& name, int count)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        for (int i = 1; i <= count; ++i)
            file.write(QByteArray::number(i) + ";name " + QByteArray::number(i * 7) + ";2026-12-14\n");
        return path;
    }

    // Runs on a connection of its own, committed; the COUNT(*) of a SELECT COUNT.
    int onOtherConnection(const QString& sql)
    {
        fb::Attachment other = fb::Attachment::attach(
            m_database->path(), model::attachParameters(testfixture::embeddedSettings(m_database->path())));
        fb::Transaction transaction(other);
        transaction.start();
        fb::Statement statement(other);
        statement.prepare(transaction, sql);
        statement.execute();
        const int rows = statement.columnCount() > 0 && statement.fetch() ? int(statement.getInt64(0).value_or(-1)) : 0;
        transaction.commit();
        return rows;
    }

    int committedRows() { return onOtherConnection(QStringLiteral("SELECT COUNT(*) FROM ITEMS")); }

    std::unique_ptr<data::TDataFrame> openFrame()
    {
        auto frame = std::make_unique<data::TDataFrame>();
        frame->resize(700, 400);
        frame->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        frame->OnDataError = [](const QString& message) { qWarning() << "data error:" << message; };
        frame->SetTableName(QStringLiteral("ITEMS"));
        QSignalSpy opened(frame.get(), &data::TDataFrame::dataOpened);
        frame->OpenData();
        if (!opened.wait(20000))
            return nullptr;
        return frame;
    }

    // Steps the wizard to the mapping step and maps ID, NAME and BORN to columns 1 to 3.
    void mapAll(TfrmImportWizard& wizard)
    {
        wizard.NextB()->click();
        wizard.NextB()->click();
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 3);
        auto* fieldName = child<QComboBox>(wizard, "FieldNameC");
        for (int i = 1; i <= 3; ++i) {
            fieldName->setCurrentIndex(i);
            clickColumn(*wizard.preview(), i);
        }
        QVERIFY(wizard.NextB()->isEnabled());
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 4);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<data::TextImportResult>();
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    }

    void aSemicolonFileStartsDelimited()
    {
        TfrmImportWizard wizard(QStringLiteral("ITEMS"), QStringLiteral("ITEMS"),
                                {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BORN")});
        wizard.show();
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Import data to ITEMS: Step 1 of 5"));
        QVERIFY(!wizard.NextB()->isEnabled());
        QVERIFY(!wizard.BackB()->isEnabled());
        wizard.chooseFile(writeLines(QStringLiteral("items.csv"), 3));
        QVERIFY(wizard.NextB()->isEnabled());
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 1);
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Import data to ITEMS: Step 2 of 5"));
        QVERIFY(child<QRadioButton>(wizard, "DelimitedRB")->isChecked());
        QCOMPARE(child<QLineEdit>(wizard, "CharactersE")->text(), QStringLiteral(";"));
        QCOMPARE(child<QLineEdit>(wizard, "HexE")->text(), QStringLiteral("3B"));
        TBisASCIIPreview& preview = *wizard.preview();
        QCOMPARE(preview.mode(), TBisPreviewMode::pmEdit);
        QCOMPARE(preview.shownLines().value(0), QStringLiteral("1   name 7    2026-12-14"));
        QCOMPARE(preview.separators().size(), 3);
        keepForReview(wizard, QStringLiteral("import-step2"));
    }

    void hexadecimalSeparators()
    {
        TfrmImportWizard wizard(QStringLiteral("T"), QStringLiteral("T"), {QStringLiteral("ID")});
        wizard.show();
        auto* hex = child<QLineEdit>(wizard, "HexE");
        auto* characters = child<QLineEdit>(wizard, "CharactersE");
        hex->setText(QStringLiteral("09"));
        emit hex->editingFinished();
        QCOMPARE(characters->text(), QStringLiteral("\t"));
        QCOMPARE(wizard.request().formats.FieldSeparator, QStringLiteral("\t"));
        hex->setText(QStringLiteral("0G"));
        emit hex->editingFinished();
        QCOMPARE(characters->text(), QStringLiteral("\t"));
        QVERIFY(!child<QLabel>(wizard, "HexErrorL")->text().isEmpty());
        characters->setText(QStringLiteral("|"));
        emit characters->editingFinished();
        QCOMPARE(hex->text(), QStringLiteral("7C"));
        QVERIFY(child<QLabel>(wizard, "HexErrorL")->text().isEmpty());
    }

    void eachStepsNextRule()
    {
        TfrmImportWizard wizard(QStringLiteral("ITEMS"), QStringLiteral("ITEMS"),
                                {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BORN")});
        wizard.show();
        wizard.chooseFile(writeLines(QStringLiteral("rules.csv"), 3));
        wizard.NextB()->click();
        auto* characters = child<QLineEdit>(wizard, "CharactersE");
        characters->setText(QString());
        QVERIFY(!wizard.NextB()->isEnabled());
        child<QRadioButton>(wizard, "FixedRB")->setChecked(true);
        QVERIFY(wizard.NextB()->isEnabled());
        child<QRadioButton>(wizard, "DelimitedRB")->setChecked(true);
        characters->setText(QStringLiteral(";"));
        emit characters->editingFinished();
        QVERIFY(wizard.NextB()->isEnabled());
        wizard.NextB()->click();
        QVERIFY(wizard.NextB()->isEnabled()); // formats: always
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 3);
        QVERIFY(!wizard.NextB()->isEnabled());
        auto* fieldName = child<QComboBox>(wizard, "FieldNameC");
        TBisASCIIPreview& preview = *wizard.preview();
        QCOMPARE(preview.mode(), TBisPreviewMode::pmPreview);
        fieldName->setCurrentIndex(1);
        QCOMPARE(preview.mode(), TBisPreviewMode::pmSelect);
        clickColumn(preview, 1);
        QCOMPARE(child<QLineEdit>(wizard, "ColumnE")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(wizard, "PositionE")->text(), QStringLiteral("1"));
        QCOMPARE(preview.selectedColumn(), 1);
        QVERIFY(wizard.NextB()->isEnabled());
        // The picked column is drawn inverted: white turns black below the text.
        const QImage picture = preview.viewport()->grab().toImage();
        const int y = preview.viewport()->height() - TBisASCIIPreview::RulerHeight - 3;
        QCOMPARE(picture.pixelColor(preview.pixelOf(1), y), QColor(Qt::black));
        QCOMPARE(picture.pixelColor(preview.pixelOf(data::ColumnBounds(preview.separators(), 2)->second) - 2, y),
                 QColor(Qt::white));
        keepForReview(wizard, QStringLiteral("import-step4"));
        clickColumn(preview, 1); // the inverted column again clears the mapping
        QCOMPARE(child<QLineEdit>(wizard, "ColumnE")->text(), QStringLiteral("0"));
        QCOMPARE(preview.selectedColumn(), 0);
        QVERIFY(!wizard.NextB()->isEnabled());
        clickColumn(preview, 1);
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 4);
        QVERIFY(!wizard.NextB()->isEnabled());
        QVERIFY(wizard.FinishB()->isVisible());
        QVERIFY(!wizard.FirstB()->isVisible());
        child<QCheckBox>(wizard, "CommitEachCB")->setChecked(false);
        QCOMPARE(wizard.commitInterval(), 0);
        QVERIFY(!child<QLineEdit>(wizard, "CommitCountE")->isEnabled());
        child<QCheckBox>(wizard, "CommitEachCB")->setChecked(true);
        QCOMPARE(wizard.commitInterval(), 1000);
        const data::TextImportRequest request = wizard.request();
        QCOMPARE(request.fields.value(0).Column, 1);
        QCOMPARE(request.fields.value(1).Column, 0);
        QCOMPARE(request.commitInterval, 1000);
    }

    void aGridImportsThroughTheWizard()
    {
        auto frame = openFrame();
        QVERIFY(frame);
        QCOMPARE(data::ImportTargetOf(*frame).fields, (QStringList{"ID", "NAME", "BORN"}));
        // Through the grid's own menu, as the program installs it.
        data::registerShellServices();
        QAction* import = nullptr;
        for (QAction* action : frame->gridMenu()->actions())
            if (action->text() == QLatin1String("Import Data..."))
                import = action;
        QVERIFY(import);
        emit frame->grid()->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(import->isVisible());
        QVERIFY(import->isEnabled());
        frame->gridMenu()->close();
        import->trigger();
        auto* wizard = frame->window()->findChild<TfrmImportWizard*>();
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Import data to ITEMS: Step 1 of 5"));
        wizard->chooseFile(writeLines(QStringLiteral("grid.csv"), 2500));
        mapAll(*wizard);
        QSignalSpy reopened(frame.get(), &data::TDataFrame::dataOpened);
        wizard->FinishB()->click();
        auto* progress = frame->window()->findChild<data::TfrmImportProgress*>();
        if (!progress)
            progress = qobject_cast<data::TfrmImportProgress*>(QApplication::activeWindow());
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Importing"));
        QVERIFY(reopened.wait(60000));
        QCOMPARE(progress->result().count, 2500);
        QCOMPARE(progress->result().committed, 2500);
        QCOMPARE(child<QLabel>(*progress, "CountL")->text(), QStringLiteral("2500"));
        QCOMPARE(committedRows(), 2500);
        QVERIFY(frame->resultModel()->rowCount() > 0);
        progress->close();
        frame.reset();
        QVERIFY(committedRows() == 2500);
    }

    void aConfirmedCancelRollsBackThePendingLines()
    {
        auto frame = openFrame();
        QVERIFY(frame);
        data::TextImportRequest request;
        request.fileName = writeLines(QStringLiteral("cancel.csv"), 2500);
        request.table = QStringLiteral("ITEMS");
        request.formats.FieldSeparator = QStringLiteral(";");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("NAME")}};
        request.stop = std::make_shared<std::atomic<bool>>(false);
        frame->CloseData();
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        // The run waits at line 1500 until the user's cancel has gone through.
        auto reached = std::make_shared<std::atomic<bool>>(false);
        request.afterLine = [reached, stop = request.stop](const data::TextImportResult& sofar) {
            if (sofar.count != 1500)
                return;
            reached->store(true);
            for (int i = 0; i < 2000 && !stop->load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        auto* progress = new data::TfrmImportProgress(frame->connection(), request, frame.get());
        QSignalSpy ended(progress, &data::TfrmImportProgress::importEnded);
        progress->start();
        QTRY_VERIFY_WITH_TIMEOUT(reached->load(), 30000);
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::No};
        progress->cancelClicked();
        QVERIFY(ended.wait(30000));
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(boxes.texts[0].contains(QStringLiteral("Are you sure you want to cancel import?")));
        QVERIFY(boxes.texts[1].contains(QStringLiteral("500 records")));
        QVERIFY(progress->result().stopped);
        QCOMPARE(progress->result().count, 1000);
        QCOMPARE(committedRows(), 1000);
        progress->close();
    }

    void aConnectionClosedDuringTheRunEndsTheWindow()
    {
        auto connection = std::make_unique<model::BackgroundConnection>();
        QSignalSpy opened(connection.get(), &model::BackgroundConnection::opened);
        connection->open(testfixture::embeddedSettings(m_database->path()));
        QVERIFY(opened.wait(20000));
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        data::TextImportRequest request;
        request.fileName = writeLines(QStringLiteral("closed.csv"), 300);
        request.table = QStringLiteral("ITEMS");
        request.formats.FieldSeparator = QStringLiteral(";");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}};
        auto reached = std::make_shared<std::atomic<bool>>(false);
        request.afterLine = [reached](const data::TextImportResult& sofar) {
            if (sofar.count == 100) {
                reached->store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        };
        auto* progress = new data::TfrmImportProgress(connection.get(), request);
        QSignalSpy ended(progress, &data::TfrmImportProgress::importEnded);
        progress->start();
        QTRY_VERIFY_WITH_TIMEOUT(reached->load(), 30000);
        connection.reset();
        QCOMPARE(ended.count(), 1);
        QVERIFY2(progress->errorText().contains(QStringLiteral("connection was closed")), qPrintable(progress->errorText()));
        QCOMPARE(committedRows(), 0);
        progress->close();
    }
};

QTEST_MAIN(ImportWizardTest)
#include "tst_importwizard.moc"
