#pragma once
// The line ends of a text BLOB's value. A text editor splits its lines at CR LF, LF, CR and the
// paragraph separator alike and hands back one kind of break, so the value's own line ends are
// recorded when it is shown and written back when the edited lines are joined: a value whose
// breaks are all of one kind gets that kind for every break, new ones included; in a value of
// mixed breaks, the breaks before and after the edited lines keep their own kind, and those the
// user typed among the edited lines take the kind the value uses most.
#include <QString>
#include <QStringList>

namespace data {

class BlobLineEnds {
public:
    // The lines of the text and the break that ends each but the last.
    static BlobLineEnds of(const QString& text);

    // The lines joined by the value's breaks; the same lines give back the same text.
    QString join(const QStringList& lines) const;

private:
    QString breakAfter(qsizetype line, qsizetype lineCount, qsizetype prefix, qsizetype suffix,
                       const QString& typed) const;
    QString prevailing() const;

    QStringList m_lines;
    QStringList m_breaks;
};

} // namespace data
