/*
 * Copies option values into an editor control and offers this to the shell as a service. The
 * service recognises its own controls with qobject_cast and answers false for others, so a caller
 * can pass it a widget of another kind. The same service creates and fills the DDL views.
 */
#include "EditorOptions.h"

#include "SqlLexer.h"
#include "TSQLMemo.h"

#include "kito/ui/KtVCLUtils.h"
#include "model/Options.h"
#include "TDDLFrame.h"
#include "sql/ObjectDDL.h"
#include "shell/ui/SqlEditorService.h"

#include <QSignalBlocker>

namespace sql {

namespace {

// The element's number is the index into the colour table; at() checks it against the table's
// size.
QColor schemeColor(const model::Options& options, model::EditorElement element, bool background)
{
    const model::TEditorElementStyle& style = options.EditorColors.at(size_t(element));
    return kito::TColorToQColor(background ? style.background : style.foreground);
}

} // namespace

void ApplyEditorOptions(TSQLMemo& memo, const model::Options& options)
{
    // The options change the look, not the text: listeners of text changes hear nothing.
    const QSignalBlocker quiet(&memo);
    // A tab width below 1 from the options is raised to 1.
    memo.setTabWidth(std::max(1, options.EditorTabStops));
    memo.setAutoIndent(options.EditorAutoIndent);
    memo.SendScintilla(QsciScintillaBase::SCI_SETOVERTYPE, options.EditorInsertMode ? 0 : 1);
    if (options.EditorRightMarginVisible && options.EditorRightMargin > 0) {
        memo.setEdgeMode(QsciScintilla::EdgeLine);
        memo.setEdgeColumn(options.EditorRightMargin);
    } else {
        memo.setEdgeMode(QsciScintilla::EdgeNone);
    }
    // Margin 1 is the gutter and margin 0 holds the line numbers; width 0 hides a margin.
    memo.setMarginWidth(1, options.EditorGutterVisible ? std::max(0, options.EditorGutterWidth) : 0);
    memo.setMarginLineNumbers(0, options.EditorShowLineNumbers);
    // Room for six digits, measured in the font the control has at this moment.
    memo.setMarginWidth(0, options.EditorShowLineNumbers ? memo.fontMetrics().horizontalAdvance(QStringLiteral("000000"))
                                                         : 0);
    memo.setPaper(schemeColor(options, model::EditorElement::Default, true));
    memo.setSelectionForegroundColor(schemeColor(options, model::EditorElement::SelectedText, false));
    memo.setSelectionBackgroundColor(schemeColor(options, model::EditorElement::SelectedText, true));
    QFont font(options.EditorFontName);
    font.setStyleHint(QFont::Monospace);
    // A size of 0 or less leaves the point size that QFont chose.
    if (options.EditorFontSize > 0)
        font.setPointSize(options.EditorFontSize);
    memo.setFont(font);
    // The lexer has a base font of its own, so setting the control's font alone would not reach
    // the highlighted text.
    if (SqlLexer* lexer = memo.sqlLexer())
        lexer->setBaseFont(font);
    // No scrolling past the end of a line.
    memo.SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
}

namespace {

// The SQL editors as the shell's option handling reaches them.
class EditorOptionsService final : public shell::SqlEditorService {
public:
    // The database is ignored because the options are global to the program.
    bool applyEditorOptions(QWidget* control, model::TjxDatabase*) override
    {
        auto* memo = qobject_cast<TSQLMemo*>(control);
        if (!memo)
            return false;
        ApplyEditorOptions(*memo, model::GlobalOptions());
        return true;
    }
    QWidget* createObjectDDLView(QWidget* parent) override
    {
        TDDLFrame* frame = nullptr;
        // CreateDDLFrame hands the new frame back through its first argument.
        CreateDDLFrame(frame, parent);
        return frame;
    }
    bool showObjectDDL(QWidget* view, const QString& name, model::ObjectKind kind,
                       model::TjxDatabase* database) override
    {
        auto* frame = qobject_cast<TDDLFrame*>(view);
        // Rejects a foreign widget and a kind without DDL before the frame is touched, so its
        // present content stays.
        if (!frame || !HasObjectDDL(kind))
            return false;
        frame->ShowObjectDDL(name, kind, database);
        return true;
    }
};

} // namespace

void registerEditorOptions()
{
    // Lives until the program ends, as the shell is handed its address.
    static EditorOptionsService service;
    shell::setSqlEditorService(&service);
}

} // namespace sql
