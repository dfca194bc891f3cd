/*
 * Runs find and replace on a frame's editor by searching a QString copy of its text and showing
 * the result as the editor's selection. That selection is the state the steps share: SearchFrame
 * selects a match, selectedReplacement works out its new text, ReplaceSelectedText swaps it and
 * selects the result, and the next search continues from there. The settings are program-wide and
 * are read when a search runs, not when a dialog opens.
 */
#include "FrameSearch.h"

#include "model/Options.h"
#include "sql/EditFrameCommandNames.h"

#include "TEditFrame.h"
#include "TFindTextForm.h"
#include "TReplaceTextForm.h"
#include "TSQLMemo.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/TSearchInfo.h"
#include "sql/TextSearch.h"

#include <QApplication>
#include <QPointer>

namespace sql {

using shell::TSearchInfo;

namespace {

// Offsets in the QString text and byte positions of the editor.
long bytePosition(const QString& text, qsizetype offset)
{
    // Scintilla counts UTF-8 bytes while QString counts UTF-16 units: in "aéb" the offset 2,
    // before the b, is byte position 3, as é takes two bytes.
    return long(QStringView(text).left(offset).toUtf8().size());
}

qsizetype textOffset(const QByteArray& utf8, long position)
{
    // The inverse of bytePosition: position 3 in "aéb" gives offset 2. The position must lie on a
    // character boundary, or the cut character decodes as a replacement character and the offset
    // is off.
    return QString::fromUtf8(utf8.left(position)).size();
}

// Restores the cursor in its destructor, so early returns and exceptions keep Qt's stack of
// override cursors balanced.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Replaces every remaining match after the selection in one edit of the editor's buffer;
// answers how many.
int replaceRest(TSQLMemo& editor, const TSearchInfo& settings)
{
    // Right after ReplaceSelectedText this is the end of the new text, so replacements already
    // made are not searched again.
    const long from = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const QByteArray utf8 = editor.text().toUtf8();
    QString tail = QString::fromUtf8(utf8.mid(from));
    // The character before the cut still decides whether a match there starts a word.
    const QString before = from > 0 ? QString::fromUtf8(utf8.left(from)).right(1) : QString();
    QString text = before + tail;
    const int count = ReplaceAllInText(text, settings, before.size());
    if (count == 0)
        return 0;
    // The borrowed character stands outside the target range, which begins at from; left in, it
    // would be doubled in the editor.
    text.remove(0, before.size());
    const QByteArray replaced = text.toUtf8();
    // The target runs from the selection to the end of the buffer and is exchanged as a whole.
    // Both lengths are in bytes, so they are taken from the UTF-8 arrays and not from the
    // QStrings.
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, long(utf8.size()));
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(replaced.size()), replaced.constData());
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, from + long(replaced.size()), from + long(replaced.size()));
    return count;
}

// The replacement of the occurrence the search selected: with regular expressions its groups
// fill the back-references.
QString selectedReplacement(TSQLMemo& editor, const TSearchInfo& settings)
{
    // Must run while the match is still selected and unchanged, that is after SearchFrame and
    // before ReplaceSelectedText.
    const QString text = editor.text();
    const QByteArray utf8 = text.toUtf8();
    const qsizetype start = textOffset(utf8, editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const qsizetype end = textOffset(utf8, editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    return ReplacementAt(text, start, end - start, settings);
}

} // namespace

QString InitialSearchText(const TEditFrame& frame)
{
    // A selection wins whatever the option says; the option decides between the last text sought
    // and the word at the caret.
    if (frame.EditM->hasSelectedText())
        return frame.EditM->selectedText();
    // "Find Text at Cursor" off: the search starts from the last text sought.
    if (!model::GlobalOptions().EditorFindTextAtCursor)
        return shell::FindSettings().findText;
    return frame.EditM->WordAtCaret();
}

bool SearchFrame(TEditFrame& frame, bool continueSearch, bool useReplaceSettings, bool tellNotFound)
{
    const TSearchInfo settings = useReplaceSettings ? shell::ReplaceSettings() : shell::FindSettings();
    // True here means nothing was searched and the selection is untouched, so a caller that acts
    // on the selection has to rule out an empty text first, as RunReplace does.
    if (settings.findText.isEmpty())
        return true;
    const QRegularExpression pattern = SearchPattern(settings);
    if (!pattern.isValid()) {
        kito::ShowErrorMsg(pattern.errorString());
        return false;
    }
    TSQLMemo& editor = *frame.EditM;
    const QString text = editor.text();
    const QByteArray utf8 = text.toUtf8();
    const qsizetype selectionStart = textOffset(utf8, editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const qsizetype selectionEnd = textOffset(utf8, editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    // "From cursor": the first search starts at the selection and may find the selected text
    // itself; searching again goes past it.
    const bool fromSelection = continueSearch || settings.origin == 0;
    // The two ends change places with continueSearch. With 10 to 14 selected, a first search
    // passes 14 and then 10, a continued one 10 and then 14, which takes it past the selection.
    const auto match = FindInText(text, pattern, settings.options, settings.direction, fromSelection,
                                  continueSearch ? selectionStart : selectionEnd,
                                  continueSearch ? selectionEnd : selectionStart);
    if (match) {
        const long start = bytePosition(text, match->start);
        const long end = bytePosition(text, match->start + match->length);
        // SCI_SETSEL takes the anchor and then the caret, so with direction 1 the caret lands at
        // the start of the match, otherwise at its end.
        if (settings.direction == 1)
            editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
        else
            editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    } else {
        // A miss drops the selection and leaves the caret at its start.
        const long start = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, start, start);
    }
    editor.EnsureCaretVisible();
    if (!match && tellNotFound)
        kito::ShowInfoMsg(NotFoundMessage(settings.findText));
    return bool(match);
}

void ReplaceSelectedText(TEditFrame& frame, const QString& replacement)
{
    TSQLMemo& editor = *frame.EditM;
    const long start = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const QByteArray bytes = replacement.toUtf8();
    // SCI_REPLACETARGET inserts the bytes as they are, so back-references must be filled in
    // beforehand. Selecting the result lets a continued search go past it: replacing "a" by "aa"
    // does not find its own output.
    editor.SendScintilla(QsciScintillaBase::SCI_TARGETFROMSELECTION);
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()), bytes.constData());
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, start, start + long(bytes.size()));
}

void RunReplace(TEditFrame& frame)
{
    if (shell::ReplaceSettings().findText.isEmpty())
        return;
    TSQLMemo& editor = *frame.EditM;
    WaitCursor wait;
    // Must be paired with endUndoAction below; that is why the loop is left by break and
    // exceptions are caught before it.
    editor.beginUndoAction();
    int replaced = 0;
    // The end says what was replaced; a search that finds nothing at all says so.
    bool told = false;
    try {
        bool first = true;
        for (;;) {
            const QRegularExpression pattern = SearchPattern(shell::ReplaceSettings());
            if (!pattern.isValid()) {
                // SearchFrame shows the engine's error.
                SearchFrame(frame, !first, true);
                told = true;
                break;
            }
            // The not-found message is held back, since running out of matches is the normal end
            // of the loop and the summary follows. After the first match each search continues
            // past the selection.
            if (!SearchFrame(frame, !first, true, false))
                break;
            first = false;
            TSearchInfo& settings = shell::ReplaceSettings();
            if (settings.options & TSearchInfo::PromptOnReplace) {
                const int answer = kito::KtMessageDlg(
                    QStringLiteral("Replace this occurence of '") + settings.findText + QStringLiteral("'?"),
                    kito::MsgDlgType::Confirmation,
                    kito::MsgDlgBtn::Yes | kito::MsgDlgBtn::No | kito::MsgDlgBtn::Cancel | kito::MsgDlgBtn::YesToAll);
                if (answer == kito::ModalResult::Cancel || answer == kito::ModalResult::None) {
                    told = true;
                    break;
                }
                // The refused match stays selected, so the next search passes over it.
                if (answer == kito::ModalResult::No)
                    continue;
                // settings is a reference to the program-wide replace settings, so the cleared
                // flag outlasts this run.
                if (answer == kito::ModalResult::YesToAll)
                    settings.options &= ~TSearchInfo::PromptOnReplace;
            }
            ReplaceSelectedText(frame, selectedReplacement(editor, settings));
            ++replaced;
            if (settings.replaceMode == TSearchInfo::ReplaceMode::One) {
                told = true;
                break;
            }
            // With three matches and no prompts, the loop replaces one, replaceRest answers 2, and
            // the message reports 3.
            if (!(settings.options & TSearchInfo::PromptOnReplace)) {
                // Without prompts the rest goes in one pass.
                replaced += replaceRest(editor, settings);
                break;
            }
        }
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        told = true;
    }
    editor.endUndoAction();
    if (!told)
        kito::ShowInfoMsg(ReplacedMessage(shell::ReplaceSettings().findText, replaced));
}

void ShowFindTextDialog(TEditFrame& frame)
{
    auto* form = new TFindTextForm(&frame, InitialSearchText(frame), shell::FindSettings());
    QPointer<TEditFrame> target(&frame);
    QObject::connect(form, &QDialog::accepted, &frame, [target] {
        if (target)
            SearchFrame(*target, false, false);
    });
    form->open();
}

void ShowReplaceTextDialog(TEditFrame& frame)
{
    auto* form = new TReplaceTextForm(&frame, InitialSearchText(frame), shell::ReplaceSettings());
    QPointer<TEditFrame> target(&frame);
    // Listens to finished rather than accepted, because accepted is not emitted for a custom
    // result code, and any result but Rejected starts the replacing.
    QObject::connect(form, &QDialog::finished, &frame, [target](int result) {
        if (target && result != QDialog::Rejected)
            RunReplace(*target);
    });
    form->open();
}

void registerFrameSearch()
{
    shell::CommandRegistry& commands = shell::commandRegistry();
    commands.registerCommand(editframe::Find, [] {
        if (TEditFrame* frame = TEditFrame::commandFrame())
            ShowFindTextDialog(*frame);
    });
    commands.registerCommand(editframe::SearchAgain, [] {
        // Continues with the find settings, even when the last run was a replace.
        if (TEditFrame* frame = TEditFrame::commandFrame())
            SearchFrame(*frame, true, false);
    });
    commands.registerCommand(editframe::Replace, [] {
        if (TEditFrame* frame = TEditFrame::commandFrame())
            ShowReplaceTextDialog(*frame);
    });
    // The find dialog's metadata page runs the metadata search by name.
    commands.addPlace(shell::command::ShowMetadataSearch);
}

} // namespace sql
