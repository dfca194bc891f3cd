#pragma once
// The one place that decides how the program writes a number for the user and reads a number the
// user typed: a decimal mark and a grouping mark, the locale's (QLocale()) unless given. A
// display mask's "." and "," stand for these two marks, so that what the grid, the form, print
// and the clipboard show reads back as the same number in every box that takes numbers. Numbers
// for everything else (SQL, parameters bound to statements, files for other programs) keep the C
// form ("-1234.5", "1e-07"); fromC and toC are the way between the two. A plain value, safe to
// copy to any thread.
#include <QString>
#include <optional>

class QLocale;

namespace kito {

class NumberForm {
public:
    // The form of QLocale(): the user's locale, or the default a test set.
    static NumberForm current();
    static NumberForm of(const QLocale& locale);
    // "." and ",".
    static NumberForm c();
    NumberForm(QChar decimalMark, QChar groupMark);

    QChar decimalMark() const { return m_decimal; }
    QChar groupMark() const { return m_group; }
    bool operator==(const NumberForm&) const = default;

    // A number written in the C form ("-1,234.5", "2.5e-07") in this form: each "." becomes the
    // decimal mark and each "," the grouping mark; digits, signs and exponents stay.
    QString fromC(const QString& text) const;

    // A number the user typed, in the C form and without grouping ("1234.5"), or nothing when the
    // text is no number in this form. Blanks around it and a leading "+" are dropped; the decimal
    // mark stands for the point; grouping marks only between digits of the whole part, in groups of
    // three after the first ("1.234.567,5" under de_DE, "1,234,567.5" under C). A grouping mark
    // that is a space is also typed as a plain or no-break space. An exponent may follow ("1,5e-3").
    // Under de_DE "1.5" is no number (the point groups thousands there), nor "1,5" under C.
    std::optional<QString> toC(const QString& typed) const;

    // What a refusal says of the form: "1,234.5" as this form writes it.
    QString example() const;

private:
    bool isGroupMark(QChar c) const;

    QChar m_decimal;
    QChar m_group;
};

} // namespace kito
