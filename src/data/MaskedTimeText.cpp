/*
 * Puts the fraction of a second into a copy of the mask as quoted text, then lets
 * kito::FormatDateTimeMask render the whole. lastRun finds the place, asked for milliseconds, then
 * seconds, then minutes; when none is found the mask goes through unchanged. Nothing is kept
 * between calls.
 */
#include "MaskedTimeText.h"

#include "kito/DisplayMask.h"

#include <QDateTime>

namespace data {

namespace {

// A run of one mask letter (either case), outside quoted literals.
struct MaskRun {
    qsizetype start = -1;
    qsizetype length = 0;
    bool found() const { return start >= 0; }
};

// The last run of `letter`; for minutes the "n" run or an "m" run after an hour, as the mask
// reads them.
MaskRun lastRun(const QString& mask, QChar letter)
{
    MaskRun last;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i];
        // An unclosed quote hides the rest of the mask from the search.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            i = close < 0 ? mask.size() : close + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype end = i;
        while (end < mask.size() && mask[end].toLower() == lower)
            ++end;
        const bool letterRun = lower.isLetter();
        // In "dd/mm hh:mm" only the second mm counts as minutes; separators such as ':' leave
        // afterHour set, another letter clears it.
        const bool minutes = lower == QLatin1Char('n') || (lower == QLatin1Char('m') && afterHour);
        if (lower == letter || (letter == QLatin1Char('n') && minutes))
            last = {i, end - i};
        if (lower == QLatin1Char('h'))
            afterHour = true;
        else if (letterRun)
            afterHour = false;
        i = end;
    }
    return last;
}

QString literal(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString MaskedDateTimeText(const QString& mask, const QDate& date, const fb::TimeOfDay& time)
{
    const QDateTime value(date, time.toQTime());
    if (time.tenThousandths() == 0)
        return kito::FormatDateTimeMask(mask, value);
    // Padding keeps the leading zeros: 50 becomes "0050", then "005". The value is not zero here,
    // so a digit remains.
    QString digits = QStringLiteral("%1").arg(time.tenThousandths(), 4, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString shown = mask;
    if (const MaskRun milliseconds = lastRun(mask, QLatin1Char('z')); milliseconds.found()) {
        // leftJustified pads but does not cut: for "zzz", "5" becomes "500" while "1234" keeps all
        // four digits.
        shown.replace(milliseconds.start, milliseconds.length,
                      literal(digits.leftJustified(milliseconds.length, QLatin1Char('0'))));
    } else if (const MaskRun seconds = lastRun(mask, QLatin1Char('s')); seconds.found()) {
        // With 1250, "hh:nn:ss" becomes hh:nn:ss".125".
        shown.insert(seconds.start + seconds.length, literal(QLatin1Char('.') + digits));
    } else if (const MaskRun minutes = lastRun(mask, QLatin1Char('n')); minutes.found()) {
        shown.insert(minutes.start + minutes.length, QStringLiteral(":ss") + literal(QLatin1Char('.') + digits));
    }
    return kito::FormatDateTimeMask(shown, value);
}

} // namespace data
