// TEditFrame: the text to and from files, and on the printer (with preview and PDF).
#include "TEditFrame.h"

#include "ScriptFileReading.h"
#include "TSQLMemo.h"

#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"
#include "model/TjxDatabase.h"
#include "sql/ScriptFileText.h"

#include <Qsci/qsciprinter.h>

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include <memory>

namespace sql {

namespace {

// Prints the editor's highlighted text; the page frame holds the title, the date and time and
// the database's alias between two rules at the top, and the page number at the bottom.
class EditorPrinter : public QsciPrinter {
public:
    EditorPrinter(const QString& alias) : QsciPrinter(QPrinter::HighResolution), m_alias(alias)
    {
        setDocName(QStringLiteral("(Untitled)"));
    }

    void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override
    {
        QFont font = painter.font();
        font.setFamily(QStringLiteral("Tahoma"));
        font.setPointSize(8);
        painter.save();
        painter.setFont(font);
        const int line = painter.fontMetrics().height();
        const QRect title(area.left(), area.top(), area.width(), line);
        const QRect details(area.left(), area.top() + line + line / 2, area.width(), line);
        const QRect footer(area.left(), area.bottom() - line + 1, area.width(), line);
        if (drawing) {
            painter.setPen(Qt::black);
            QFont bold = font;
            bold.setBold(true);
            painter.setFont(bold);
            painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Content of SQL Editor "));
            painter.setFont(font);
            painter.drawLine(details.left(), details.top() - line / 4, details.right(), details.top() - line / 4);
            painter.drawText(details, Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Date / Time: ") + m_printed.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
            painter.drawText(details, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Database: ") + m_alias);
            painter.drawLine(details.left(), details.bottom() + line / 4, details.right(), details.bottom() + line / 4);
            font.setFamily(QStringLiteral("Arial"));
            painter.setFont(font);
            painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Page %1").arg(pageNumber));
        }
        painter.restore();
        area.adjust(0, line * 4, 0, -line * 2);
    }

private:
    QString m_alias;
    QDateTime m_printed = QDateTime::currentDateTime();
};

std::shared_ptr<EditorPrinter> makePrinter(const model::TjxDatabase* database)
{
    return std::make_shared<EditorPrinter>(database ? database->settings().alias : QString());
}

// The editor's text on the printer; an empty text still gives its page with the page frame.
bool printText(EditorPrinter& printer, QsciScintillaBase* editor)
{
    if (editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) > 0)
        return printer.printRange(editor);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    area.moveTopLeft({0, 0});
    printer.formatPage(painter, true, area, 1);
    return painter.end();
}

} // namespace

bool TEditFrame::LoadFromFile(const QString& fileName, QString* error)
{
    QString reason;
    const std::optional<ScriptFileContents> contents = ReadScriptFile(this, fileName, &reason);
    if (error)
        *error = reason;
    if (!contents)
        return false;
    // A loaded text starts a fresh undo history; a NUL in it is kept.
    EditM->setUtf8Text(contents->text.toUtf8());
    m_fileCharset = contents->charset;
    return true;
}

bool TEditFrame::SaveToFile(const QString& fileName, QString* error)
{
    // Written back in the character set it was read in.
    const kito::Result<QByteArray> bytes = EncodeScriptText(GetText(), m_fileCharset);
    if (!bytes) {
        if (error)
            *error = bytes.errorMessage();
        return false;
    }
    kito::SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.value()) != bytes.value().size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The file %1 was not saved and stays as it was: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool TEditFrame::PrintToPdf(const QString& fileName)
{
    // Made beside the file and put in its place once whole: a failed print leaves the old file,
    // and what a save must not replace (the database itself) is refused.
    kito::StagedFile staged(fileName, "%%EOF");
    if (!staged.error().isEmpty())
        return false;
    {
        const std::shared_ptr<EditorPrinter> printer = makePrinter(m_database);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(staged.path());
        if (!printText(*printer, EditM))
            return false;
    }
    return staged.commit().isEmpty();
}

void TEditFrame::Print()
{
    std::shared_ptr<EditorPrinter> printer = makePrinter(m_database);
    auto* dialog = new QPrintDialog(printer.get(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, printer] { printText(*printer, EditM); });
    dialog->open();
}

void TEditFrame::Preview()
{
    std::shared_ptr<EditorPrinter> printer = makePrinter(m_database);
    auto* dialog = new QPrintPreviewDialog(printer.get(), this);
    dialog->setObjectName(QStringLiteral("EditorPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The printer lives as long as the dialog's connection does.
    connect(dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, printer](QPrinter*) { printText(*printer, EditM); });
    dialog->open();
}

} // namespace sql
