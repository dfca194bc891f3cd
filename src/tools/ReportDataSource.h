#pragma once
// What a report asks while it prints: variables by name, the rows of its datasets and the
// HTML of its rich-text views. The engine calls rowCount when it reaches a band (after its
// master's row is current), then moveTo for each row before reading the row's values.
#include <QString>

namespace tools {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    // Any variable the source does not know is an empty text.
    virtual QString variable(const QString& name) const = 0;
    virtual int rowCount(const QString& dataset) = 0;
    virtual void moveTo(const QString& dataset, int row) = 0;
    // A field of the current row of a dataset; empty when unknown.
    virtual QString field(const QString& dataset, const QString& field) const
    {
        Q_UNUSED(dataset);
        return variable(field);
    }
    // The HTML of a rich-text view for the current rows; empty prints nothing.
    virtual QString richText(const QString& view) { Q_UNUSED(view); return {}; }
};

} // namespace tools
