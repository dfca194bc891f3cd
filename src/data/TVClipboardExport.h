#pragma once
// Builds the plain text of a dataset for the clipboard: separated values, or right-aligned
// fixed-width columns measured over all records first. Lines end CR LF. The text goes to
// SetClipboardText once, when the export ends or is stopped (with the records done so far);
// the window layer connects that to the system clipboard. One thread.
#include "TVExport.h"

namespace data {

enum class TExportType { etSeparated, etFixed };

class TVClipboardExport : public TVExport {
public:
    TVClipboardExport();
    ~TVClipboardExport() override;

    TExportType ExportType() const { return m_exportType; }
    void SetExportType(TExportType type) { m_exportType = type; }
    QChar Separator() const { return m_separator; }
    void SetSeparator(QChar separator) { m_separator = separator; }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing) { m_spacing = spacing; }
    // What the fixed layout, read as the grid shows values, shows for NULL (the grid's own
    // text); empty by default. The separated layout writes NULL as an empty cell and an empty
    // text as a quoted one.
    void SetNullText(const QString& text) { m_nullText = text; }

    // Raised for each record of the measuring pass of the fixed layout.
    std::function<void(qint64 recordNumber)> OnRecordFetched;
    // Receives the finished text, once per export.
    std::function<void(const QString& text)> SetClipboardText;

    // The text of the last export.
    const QString& Text() const { return m_text; }

protected:
    bool Write() override;

public:

private:
    QString cellText(const kito::TkitoField& field) const;
    void writeSeparated();
    // The records to write in the fixed layout: all, or those measured before a stop.
    qint64 measureWidths(bool& stopped);
    void writeFixed(qint64 records);
    void appendFixedLine(const QStringList& cells);
    void publish();

    TExportType m_exportType = TExportType::etSeparated;
    QChar m_separator = QLatin1Char(',');
    int m_spacing = 2;
    QString m_nullText;

    QString m_text;
    QList<kito::TkitoField*> m_fields;
    QList<int> m_widths; // by exported field
    bool m_stopped = false;
};

} // namespace data
