#pragma once
// The SQL highlighter's logic: scans one line of UTF-8 text into painted tokens, carries an
// open block comment to the next line through its range, and tells which names are links to
// the current database's objects. Widget-free; the editor's lexer drives it line by line.
// One instance is shared by every editor; scanning state is per line, on the UI thread.
#include "model/KeywordSet.h"
#include "SqlSynKind.h"

#include <QByteArrayView>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

namespace sql {

// Receives the tokens of an export scan (an RTF writer, for example). The escape flag says
// whether the token may hold characters the target format must escape.
class TSynExporter {
public:
    virtual ~TSynExporter() = default;
    virtual void addToken(QByteArrayView text, SqlSynKind kind, bool escape) = 0;
    virtual void addLineBreak() = 0;
};

class TIBwmSQLSyn : public QObject {
    Q_OBJECT
public:
    explicit TIBwmSQLSyn(QObject* parent = nullptr);

    // Scanning, as an editor drives it: SetRange (from the previous line), SetLine, then
    // GetTokenKind / GetTokenPos / tokenLength and Next until GetEol.
    void SetLine(QByteArrayView line);
    void Next();
    bool GetEol() const { return m_kind == SqlSynKind::EndOfLine; }
    SqlSynKind GetTokenKind() const { return m_kind; }
    qsizetype GetTokenPos() const { return m_tokenStart; }
    qsizetype tokenLength() const { return m_position - m_tokenStart; }
    QByteArrayView GetToken() const { return m_line.sliced(m_tokenStart, tokenLength()); }
    SqlSynRange GetRange() const { return m_range; }
    void SetRange(SqlSynRange range) { m_range = range; }
    void ResetRange() { m_range = SqlSynRange::Normal; }

    // The export scan: like SetLine and Next, and each token goes to the exporter as well; the
    // end of the line goes as a line break. Without an exporter it is the plain scan.
    void setExporter(TSynExporter* exporter) { m_exporter = exporter; }
    void SetLineForExport(QByteArrayView line);
    void NextForExport();

    // Double-quoted text is a name in dialect 3, a string otherwise.
    void SetDialect3(bool on);
    bool dialect3() const { return m_dialect3; }

    // The object names painted as links (compared without regard to case).
    void setLinks(const QStringList& names);
    QStringList Links() const { return m_linkList; }
    // Asked about a name that Links does not hold; true makes it a link.
    void setOnLinkName(std::function<bool(const QString&)> handler);

    bool IsLinkName(QByteArrayView token) const;
    bool isReservedWord(QByteArrayView word) const { return m_reserved.contains(word); }

signals:
    // Links, the link handler or the dialect changed: painted text must be scanned again.
    void changed();

private:
    char at(qsizetype i) const { return i < m_line.size() ? m_line[i] : '\0'; }
    void scanComment();
    void scanLineComment();
    void scanString();
    void scanAlternativeString(char32_t closer, qsizetype from);
    void scanQuoted();
    void scanIdentifier();
    void scanSymbol(char c);

    model::KeywordSet m_reserved;
    QSet<QString> m_links; // case-folded
    QStringList m_linkList;
    std::function<bool(const QString&)> m_onLinkName;
    bool m_dialect3 = false;
    TSynExporter* m_exporter = nullptr;

    QByteArrayView m_line;
    qsizetype m_position = 0;
    qsizetype m_tokenStart = 0;
    SqlSynKind m_kind = SqlSynKind::EndOfLine;
    SqlSynRange m_range = SqlSynRange::Normal;
};

// Whether the editor should offer the whole name as a link: upper-cased unless it is a
// quoted name in dialect 3, then looked up in Links, else asked of the link handler.
bool IsSQLLinkName(const TIBwmSQLSyn& highlighter, const QString& name);

} // namespace sql
