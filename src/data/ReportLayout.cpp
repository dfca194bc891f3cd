/*
 * Computes the texts and the geometry of the printed table and of the form page, without drawing
 * anything. A cell's variant is first turned into a typed value by printValueOf and then into text
 * by printText, so the normal and the narrow text start from the same value. Page layout splits
 * the columns into bands first and then repeats these bands for each band of rows. Form layout
 * maps field types to row kinds and stacks the rows downwards. The functions keep no state between
 * calls apart from the fixed zoom list.
 */
#include "ReportLayout.h"

#include "CellValueText.h"
#include "FloatText.h"
#include "Overloaded.h"
#include "TExportFont.h"
#include "fb/ParameterValue.h"
#include "fb/TimeOfDay.h"
#include "kito/Numeric.h"
#include "kito/TextUtils.h"

#include <QDateTime>

#include <algorithm>

namespace data {

using kito::TFieldType;

int FieldDisplayWidth(TFieldType type, int size)
{
    switch (type) {
    // A string field of size 0 still gets one character.
    case TFieldType::ftString: return std::max(size, 1);
    case TFieldType::ftSmallint:
    case TFieldType::ftWord: return 6;
    case TFieldType::ftInteger: return 11;
    // Room for every digit, the sign and the point of a 64-bit exact number.
    case TFieldType::ftLargeint:
    case TFieldType::ftBCD: return 20;
    case TFieldType::ftBoolean: return 5;
    case TFieldType::ftDateTime: return 18;
    default: return 10;
    }
}

// An integer field of width 11 labelled "ID" gives 11 * 7 + 4 = 81 pixels; a label of 20
// characters would raise that to 144. From 98 characters on (98 * 7 + 4 = 690) the cap of 684
// applies.
int PrintColumnWidth(TFieldType type, int displayWidth, const QString& displayLabel)
{
    int characters = displayWidth;
    switch (type) {
    case TFieldType::ftDate:
    case TFieldType::ftTime: characters = 14; break;
    // "dd.mm.yyyy hh:mm:ss.ffff": a timestamp prints its seconds and their fraction.
    case TFieldType::ftDateTime: characters = 24; break;
    case TFieldType::ftMemo:
    case TFieldType::ftBlob: characters = 6; break;
    default: break;
    }
    const qsizetype wanted = std::max<qsizetype>(characters, displayLabel.size());
    return int(std::min<qsizetype>(wanted * 7 + 4, MaxPrintColumnWidth));
}

namespace {

// "hh:mm:ss", with the fraction of a second when the time has one, trailing zeros dropped.
QString timeText(const fb::TimeOfDay& time)
{
    QString text = time.toString();
    // With no fraction the first eight characters are the whole "hh:mm:ss". Otherwise the fraction
    // has a digit other than 0, which stops the loop below before it reaches the seconds:
    // "12:30:05.2500" becomes "12:30:05.25".
    if (time.tenThousandths() == 0)
        return text.left(8);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// A DATE, TIME or TIMESTAMP as typed values or as exact text ("yyyy-mm-dd", "hh:mm:ss.ffff",
// both separated by a blank): its date, its time, or both, as the value holds them; text that
// reads as none of them stays text.
fb::ParameterValue dateTimeValueOf(TFieldType type, const QVariant& value)
{
    // Typed values need no parsing and are taken by their own type, whatever the field's type
    // says.
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QTime: return fb::TimeOfDay::fromQTime(value.toTime());
    case QMetaType::QDateTime: return value.toDateTime();
    default: break;
    }
    const QString text = value.toString().trimmed();
    // "2024-05-01 12:30:00.1234" splits at its first blank into date and time, while a TIME field
    // takes the whole text as its time. The time is read as fb::TimeOfDay because QTime holds only
    // milliseconds and would lose the fourth digit of the fraction.
    const QString datePart = type == TFieldType::ftTime ? QString() : text.section(QLatin1Char(' '), 0, 0);
    const QString timePart = type == TFieldType::ftTime ? text : text.section(QLatin1Char(' '), 1);
    const QDate date = QDate::fromString(datePart, Qt::ISODate);
    const auto time = fb::TimeOfDay::fromString(timePart);
    // Text that does not parse is returned trimmed instead of as an empty or made-up date. A
    // timestamp needs both halves to be readable.
    switch (type) {
    case TFieldType::ftDate: return date.isValid() ? fb::ParameterValue(date) : text;
    case TFieldType::ftTime: return time ? fb::ParameterValue(*time) : text;
    default: return date.isValid() && time ? fb::ParameterValue(fb::Timestamp{date, *time}) : text;
    }
}

// The value of a report cell as its own kind: floats as doubles, dates and times as their exact
// values, exact numbers whole, bytes as bytes; any other value as the text it gives.
fb::ParameterValue printValueOf(TFieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: {
        // Without the check a text that is no number would print as 0; with it the cell shows that
        // text.
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? fb::ParameterValue(number) : value.toString();
    }
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return dateTimeValueOf(type, value);
    case TFieldType::ftBoolean: return value.toBool();
    default: break;
    }
    // Tested before the general text at the end, so that an exact number reaches printText as a
    // number and does not pass through a double.
    if (value.metaType() == QMetaType::fromType<kito::Numeric>())
        return value.value<kito::Numeric>();
    // Bytes (OCTETS) print in hexadecimal, as the grid shows them.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString();
}

QString printText(const fb::ParameterValue& value, bool singlePrecision)
{
    const FloatWidth width = singlePrecision ? FloatWidth::Single : FloatWidth::Double;
    const auto cellText = [&] { return CellValueText(value, width); };
    // The handlers cover the kinds of value in the storage one by one. A kind with no matching
    // handler fails to compile here, so a new one cannot be forgotten.
    return std::visit(
        Overloaded{
            [&](std::monostate) { return cellText(); },
            [&](qint64) { return cellText(); },
            [&](const fb::Numeric&) { return cellText(); },
            [&](double number) {
                // 2.5 prints as "2.500". For 0.1234 the three decimals give "0.123", which reads
                // back as another number, so the passed value supplies a longer text.
                return FloatTextShowingValue(QString::asprintf("%.3f", number), number, singlePrecision);
            },
            [](bool truth) { return truth ? QStringLiteral("True") : QStringLiteral("False"); },
            // A printed row is one line: a line break or tab shows as its picture, not obeyed.
            [](const QString& text) { return kito::VisibleControlCharacters(text); },
            [&](const QByteArray&) { return cellText(); },
            [](const QDate& date) { return dateText(date); },
            [](const fb::TimeOfDay& time) { return timeText(time); },
            [](const fb::Timestamp& stamp) { return dateText(stamp.date) + QLatin1Char(' ') + timeText(stamp.time); },
            [&](const fb::ParameterValue::BlobId&) { return cellText(); },
        },
        value.storage());
}

} // namespace

QString PrintCellText(TFieldType type, const QVariant& value, bool singlePrecision)
{
    // BLOB and memo columns need just this flag: their content is not printed, and the spelling of
    // the placeholder tells NULL from filled.
    const bool null = !value.isValid() || value.isNull();
    switch (type) {
    case TFieldType::ftMemo: return null ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
    case TFieldType::ftBlob: return null ? QStringLiteral("(Blob)") : QStringLiteral("(BLOB)");
    default: return printText(printValueOf(type, value), singlePrecision);
    }
}

QString PrintCellNarrowText(TFieldType type, const QVariant& value, bool singlePrecision)
{
    // The test is on the converted value, not on the field type, so a float field that holds
    // unreadable text or NULL takes the ordinary path. The double form matters for numbers such as
    // 1e20, which takes 25 characters with three decimals.
    const fb::ParameterValue printed = printValueOf(type, value);
    if (!std::holds_alternative<double>(printed.storage()))
        return PrintCellText(type, value, singlePrecision);
    return CellValueText(printed, singlePrecision ? FloatWidth::Single : FloatWidth::Double);
}

Qt::Alignment PrintCellAlignment(TFieldType type)
{
    // Booleans are the one type that is centred.
    if (IsNumericFieldType(type))
        return Qt::AlignRight;
    return type == TFieldType::ftBoolean ? Qt::AlignHCenter : Qt::AlignLeft;
}

QString PrintFooterText(int pageNumber)
{
    return QStringLiteral("- %1 -").arg(pageNumber);
}

const QList<ZoomItem>& ZoomItems()
{
    static const QList<ZoomItem> items{
        {QStringLiteral("200%"), 200}, {QStringLiteral("150%"), 150},       {QStringLiteral("100%"), 100},
        {QStringLiteral("75%"), 75},   {QStringLiteral("50%"), 50},         {QStringLiteral("25%"), 25},
        {QStringLiteral("10%"), 10},   {QStringLiteral("Page Width"), 147}, {QStringLiteral("Whole Page"), 69},
        {QStringLiteral("Two Pages"), 73},
    };
    return items;
}

ZoomMode ZoomModeOfTag(int tag)
{
    // The tags 147, 69 and 73 leave a remainder when divided by 5, which is what sets them apart
    // from percentages. A new percentage such as 33 would therefore be taken for the page width,
    // and a new mode needs a tag that is no multiple of 5.
    if (tag % 5 == 0)
        return ZoomMode::Percent;
    switch (tag) {
    case 69: return ZoomMode::WholePage;
    case 73: return ZoomMode::TwoPages;
    default: return ZoomMode::PageWidth;
    }
}

QString ScaleCaption(const ZoomItem& item, double resultingZoomFactor)
{
    // For the other modes the caption shows the zoom reached: a factor of 0.737 reads "73%".
    if (ZoomModeOfTag(item.tag) == ZoomMode::Percent)
        return item.caption;
    // Truncated, not rounded; the small nudge keeps 0.5 * 100 from landing on 49.
    return QStringLiteral("%1%").arg(qint64(resultingZoomFactor * 100.0 + 1e-9));
}

QList<ReportPage> LayoutReportPages(const QList<int>& columnWidths, int rowCount, const ReportGeometry& geometry)
{
    QList<std::pair<int, int>> columnBands; // first, count
    int first = 0;
    while (first < columnWidths.size()) {
        // The first column of a band is taken without a width test, so the loop moves on even when
        // that column is wider than the page. Three columns of 300 on a page of 718 give the bands
        // (0, 2) and (2, 1), since 900 no longer fits.
        int used = columnWidths[first];
        int count = 1;
        while (first + count < columnWidths.size() && used + columnWidths[first + count] <= geometry.pageWidth)
            used += columnWidths[first + count++];
        columnBands.append({first, count});
        first += count;
    }
    // An empty band stands in for missing columns, so that the loop below still makes a page.
    if (columnBands.isEmpty())
        columnBands.append({0, 0});
    // With the default geometry 1047 - 20 - 24 = 1003 pixels remain, which hold 55 rows of 18. The
    // two lower limits of 1 prevent a division by zero and a page without room for rows, on which
    // the loop below would never end.
    const int body = geometry.pageHeight - geometry.headerHeight - geometry.footerHeight;
    const int rowsPerPage = std::max(1, body / std::max(1, geometry.rowHeight));
    QList<ReportPage> pages;
    int row = 0;
    // Runs once even for no rows. With 55 rows a page, 120 rows and two column bands it makes six
    // pages: rows 0 to 54 left and right, then 55 to 109, then the last ten.
    do {
        const int rows = std::min(rowsPerPage, rowCount - row);
        for (const auto& [firstColumn, columns] : columnBands)
            pages.append({int(pages.size()) + 1, row, rows, firstColumn, columns});
        row += rows;
    } while (row < rowCount);
    return pages;
}

FormRowKind FormRowKindOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString: return FormRowKind::TextEdit;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftLargeint: return FormRowKind::Edit;
    case TFieldType::ftBoolean: return FormRowKind::Boolean;
    case TFieldType::ftMemo: return FormRowKind::Memo;
    case TFieldType::ftBlob: return FormRowKind::BinaryBlob;
    default: return FormRowKind::None;
    }
}

QList<FormRowGeometry> LayoutFormRows(const QList<FormRowKind>& kinds, const FormMetrics& metrics)
{
    constexpr int LabelLeft = 5;
    constexpr int LabelWidth = 200;
    constexpr int NullWidth = 45;
    const int EditWidth = std::max(150, metrics.editWidth);
    QList<FormRowGeometry> rows;
    int top = 10;
    int height = 0; // the last control's height, carried over rows without controls
    for (const FormRowKind kind : kinds) {
        FormRowGeometry row;
        row.top = top;
        const QRect label(LabelLeft, top, LabelWidth, metrics.labelHeight);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. With the default
        // metrics the label covers 5 to 204, the box starts at 208 and the edit at 256.
        const QRect nullBox(label.right() + 1 + metrics.focusOffset, top, NullWidth, metrics.checkHeight);
        const int editLeft = nullBox.right() + 1 + metrics.focusOffset;
        switch (kind) {
        case FormRowKind::Edit:
        case FormRowKind::TextEdit:
        case FormRowKind::BinaryBlob: {
            row.label = label;
            row.nullBox = nullBox;
            const int editHeight = kind == FormRowKind::TextEdit ? 38 : metrics.editHeight;
            row.editor = QRect(editLeft, top, EditWidth, editHeight);
            height = editHeight;
            break;
        }
        // The check box carries the field name itself, so label and nullBox stay empty rectangles.
        case FormRowKind::Boolean:
            row.editor = QRect(LabelLeft, top, 250, metrics.checkHeight);
            height = metrics.checkHeight;
            break;
        // The memo starts below the label and ends flush with the edits of other rows: 200 + 2 * 3
        // + 45 + 150 = 401 pixels from 5, which is the same right edge as 256 + 150.
        case FormRowKind::Memo:
            row.label = label;
            row.nullBox = nullBox;
            row.editor = QRect(LabelLeft, label.bottom() + 1,
                               LabelWidth + 2 * metrics.focusOffset + NullWidth + EditWidth, 60);
            height = metrics.labelHeight + 60;
            break;
        // Leaves `height` as it was, so the row moves the next one down by as much as the row
        // before it did. As the first row it adds just the gap of 5.
        case FormRowKind::None: break;
        }
        row.height = height;
        rows.append(row);
        top += height + 5;
    }
    return rows;
}

} // namespace data
