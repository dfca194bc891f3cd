#include "TemplateTypewriter.h"

#include "TSQLMemo.h"

namespace sql {

namespace {
TemplateTypewriter* running = nullptr;
}

void TemplateTypewriter::start(TSQLMemo& editor, const QString& text, const QString& indent, int delayMs)
{
    if (running)
        return;
    running = new TemplateTypewriter(editor, text, indent, delayMs);
}

bool TemplateTypewriter::active()
{
    return running != nullptr;
}

TemplateTypewriter::TemplateTypewriter(TSQLMemo& editor, const QString& text, const QString& indent, int delayMs)
    : QObject(&editor), m_editor(&editor), m_text(text), m_indent(indent)
{
    m_startPosition = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    m_startLine = int(editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, m_startPosition));
    m_timer.setInterval(qMax(0, delayMs));
    connect(&m_timer, &QTimer::timeout, this, &TemplateTypewriter::typeNext);
    m_timer.start();
}

TemplateTypewriter::~TemplateTypewriter()
{
    running = nullptr;
}

void TemplateTypewriter::typeNext()
{
    try {
        if (!m_editor || m_next >= m_text.size()) {
            finish();
            return;
        }
        TSQLMemo& editor = *m_editor;
        const QChar c = m_text.at(m_next++);
        using Base = QsciScintillaBase;
        if (c == u'\b')
            editor.SendScintilla(Base::SCI_DELETEBACK);
        else if (c == u'\r' || c == u'\n')
            editor.SendScintilla(Base::SCI_NEWLINE);
        else if (c == u'[')
            editor.SendScintilla(Base::SCI_WORDLEFT);
        else if (c == u']')
            editor.SendScintilla(Base::SCI_WORDRIGHT);
        else if (c == u'`')
            editor.SendScintilla(Base::SCI_LINEEND);
        else
            editor.SendScintilla(Base::SCI_REPLACESEL, QString(c).toUtf8().constData());
    } catch (...) {
        // Any failure ends the typing; the flag goes with this object.
        m_next = m_text.size();
    }
}

void TemplateTypewriter::finish()
{
    m_timer.stop();
    if (TSQLMemo* editor = m_editor) {
        using Base = QsciScintillaBase;
        const long end = editor->SendScintilla(Base::SCI_GETCURRENTPOS);
        const int endLine = int(editor->SendScintilla(Base::SCI_LINEFROMPOSITION, end));
        const QByteArray indent = m_indent.toUtf8();
        long moved = 0;
        for (int line = m_startLine + 1; line <= endLine; ++line) {
            const long at = editor->SendScintilla(Base::SCI_POSITIONFROMLINE, long(line));
            editor->SendScintilla(Base::SCI_INSERTTEXT, at, indent.constData());
            moved += indent.size();
        }
        const long length = editor->SendScintilla(Base::SCI_GETLENGTH);
        editor->SendScintilla(Base::SCI_SETTARGETRANGE, m_startPosition, length);
        editor->SendScintilla(Base::SCI_SETSEARCHFLAGS, 0L);
        const long mark = editor->SendScintilla(Base::SCI_SEARCHINTARGET, 1L, "|");
        if (mark >= 0) {
            editor->SendScintilla(Base::SCI_DELETERANGE, mark, 1L);
            editor->SendScintilla(Base::SCI_GOTOPOS, mark);
        } else {
            editor->SendScintilla(Base::SCI_GOTOPOS, end + moved);
            editor->SendScintilla(Base::SCI_REPLACESEL, " ");
        }
    }
    deleteLater();
    running = nullptr;
}

} // namespace sql
