/*
 * Turns keys in an SQL editor into code insight, parameter hints and template expansion. The event
 * filter hands key presses to keyPress, which swallows a key by returning true or lets it through
 * and posts a request; event() runs that request later, when the character is in the text.
 * executeInsightRequest refills the single shared list from the database caches or the keywords,
 * and acceptInsight puts the chosen names in place of what was typed. Prefix, qualifier and last
 * request live in one static state used by all frames, so each request overwrites what the one
 * before it left.
 */
#include "TypingAids.h"

#include "CodeInsightWindows.h"
#include "sql/EditFrameCommandNames.h"
#include "FrameSearch.h"
#include "TEditFrame.h"
#include "TInsightListF.h"
#include "TSQLMemo.h"
#include "TemplateTypewriter.h"
#include "TjxTipWindow.h"

#include "kito/DataFolder.h"
#include "model/LexKeywords.h"
#include "model/NameFormat.h"
#include "model/ObjectKindInfo.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/InsightText.h"
#include "sql/KeyTemplates.h"
#include "sql/TemplateExpansion.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListView>
#include <QScreen>

namespace sql {

namespace {

// Registered at run time, so the numbers cannot collide with those of other registered event
// types.
const QEvent::Type InsightRequestType = QEvent::Type(QEvent::registerEventType());
const QEvent::Type ParamHintType = QEvent::Type(QEvent::registerEventType());

class InsightRequestEvent : public QEvent {
public:
    explicit InsightRequestEvent(InsightRequest request) : QEvent(InsightRequestType), request(request) {}
    InsightRequest request;
};

class ParamHintEvent : public QEvent {
public:
    explicit ParamHintEvent(bool forced) : QEvent(ParamHintType), forced(forced) {}
    bool forced;
};

// The request is kept so that typing on in an open list can repeat the same kind of offer. Prefix
// and request are set on each executed request, the qualifier only by a qualified prefix or by
// text from the clipboard.
struct InsightState {
    QString prefix;
    QString qualifier;
    InsightRequest request = InsightOffer::Everything;
};

InsightState& insight()
{
    static InsightState state;
    return state;
}


// Writes a name the way the connection's SQL dialect and the quoting setting require. Without a
// database, or when formatting throws, the name comes back unchanged.
QString formatName(model::TjxDatabase* database, const QString& name)
{
    if (!database)
        return name;
    try {
        return model::FormatName(name, database->connection().SQLDialect(), database->settings().quoteReservedWords);
    } catch (const std::exception&) {
        return name; // dialect 1 cannot write it any other way
    }
}

bool insightListShown()
{
    const TInsightListF* list = InsightListF();
    return list && list->isVisible();
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

// The frame of the focused editor, or null.
TEditFrame* focusedFrame()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<TEditFrame*>(widget))
            return frame;
    return nullptr;
}

} // namespace

// The frame owns this object as its QObject parent, and the object name set here is what of()
// searches for. The viewport needs a filter of its own because mouse events go to it and not to
// the editor widget.
TypingAids::TypingAids(TEditFrame& frame) : QObject(&frame), m_frame(frame)
{
    setObjectName(QStringLiteral("TypingAids"));
    // Installed after the frame's own filter, so it sees the keys first.
    frame.EditM->installEventFilter(this);
    frame.EditM->viewport()->installEventFilter(this);
}

TypingAids* TypingAids::of(const TEditFrame& frame)
{
    return frame.findChild<TypingAids*>(QStringLiteral("TypingAids"), Qt::FindDirectChildrenOnly);
}

QString TypingAids::insightPrefix() { return insight().prefix; }
QString TypingAids::insightQualifier() { return insight().qualifier; }
InsightRequest TypingAids::insightRequest() { return insight().request; }

// The event queue takes ownership of the event and drops it if this object is destroyed before
// delivery.
void TypingAids::postInsightRequest(InsightRequest request)
{
    QCoreApplication::postEvent(this, new InsightRequestEvent(request));
}

void TypingAids::postParamHint(bool forced)
{
    QCoreApplication::postEvent(this, new ParamHintEvent(forced));
}

// The frame's own database wins over the current one, even when it is not connected; the result is
// then null and the current database is not tried.
model::TjxDatabase* TypingAids::database() const
{
    model::TjxDatabase* database = m_frame.Database() ? m_frame.Database() : shell::CurrentDatabase();
    return database && database->IsConnected() ? database : nullptr;
}

// text(line) includes the line end, which is cut off so that it can never count as typed text.
QString TypingAids::lineBeforeCaret() const
{
    int line = 0;
    int index = 0;
    m_frame.EditM->getCursorPosition(&line, &index);
    QString text = m_frame.EditM->text(line);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text.left(index);
}

bool TypingAids::event(QEvent* event)
{
    if (event->type() != InsightRequestType && event->type() != ParamHintType)
        return QObject::event(event);
    // Exceptions are caught here because they must not travel through Qt's event dispatch; a
    // failed request leaves only a warning in the log.
    try {
        if (event->type() == InsightRequestType)
            executeInsightRequest(static_cast<InsightRequestEvent*>(event)->request);
        else if (!m_frame.ReadOnly())
            ShowParamHint(m_frame.EditM, m_frame.Database());
    } catch (const std::exception& error) {
        qWarning("Code insight: %s", error.what());
    }
    return true;
}

bool TypingAids::eventFilter(QObject* watched, QEvent* event)
{
    try {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == m_frame.EditM)
                return keyPress(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            // Hints follow the release, when the key's character is already in the text. With
            // CodeParameters off, a hint is still followed while one is on show. Escape asks for
            // nothing, so releasing it cannot bring a hint back.
            if (watched == m_frame.EditM && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape && !m_frame.ReadOnly()
                && (model::GlobalOptions().CodeParameters || ParamHintWindow().shown()))
                postParamHint(false);
            break;
        case QEvent::MouseButtonRelease:
            if (!m_frame.ReadOnly() && (model::GlobalOptions().CodeParameters || ParamHintWindow().shown()))
                postParamHint(false);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        qWarning("Typing aids: %s", error.what());
    }
    return QObject::eventFilter(watched, event);
}

// Returns true when the key is used up and must not reach the editor. The order matters: an open
// list gets its navigation keys first, then come the shortcuts, then refiltering, and last the
// typing timer and the templates.
bool TypingAids::keyPress(QKeyEvent* key)
{
    if (m_frame.ReadOnly())
        return false;
    if (TemplateTypewriter::active())
        return true; // keys wait until the template is typed
    // Each key stops the timer and startSmartTimer may start it afresh, so it fires only after a
    // pause in typing.
    if (auto* form = shell::MainFormInstance())
        form->smartTimer().stop();
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (insightListShown()) {
        TInsightListF* list = InsightListF();
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: {
            // The focus stays in the editor, so the list gets a copy of the key. Ctrl is removed,
            // which makes Ctrl+Home act in the list like Home.
            QKeyEvent copy(QEvent::KeyPress, key->key(), modifiers & ~Qt::ControlModifier);
            QCoreApplication::sendEvent(&list->ListBox(), &copy);
            return true;
        }
        case Qt::Key_Escape:
            shell::HideInsightList();
            return true;
        // Closes the list but returns false, so the caret still moves.
        case Qt::Key_Left:
        case Qt::Key_Right:
            shell::HideInsightList();
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            acceptInsight();
            return true;
        default:
            break;
        }
    }
    if (ctrl && alt && !shift) {
        // A letter that stands for no request falls through and is handled like other keys.
        if (const std::optional<InsightRequest> request = insightRequestOfLetter(key->key())) {
            postInsightRequest(*request);
            return true;
        }
    }
    if (key->key() == Qt::Key_Space && ctrl && !alt) {
        if (shift)
            postParamHint(true);
        else
            postInsightRequest(InsightOffer::Everything);
        return true; // no blank is typed
    }
    const QString text = key->text();
    if (insightListShown() && !text.isEmpty() && !ctrl && !alt) {
        const QChar typed = text.at(0);
        // A dot counts as a delimiter but keeps the list open, since it may start a qualified
        // name. Other delimiters close the list, and the key goes on to the timer and template
        // steps.
        if (typed == u'.' || !IsInsightDelimiter(typed)) {
            postInsightRequest(insight().request); // filters again once the character is in
            return false;
        }
        shell::HideInsightList();
    }
    startSmartTimer(*key);
    // True from expandTemplate swallows the blank; false lets it be typed after the word as usual.
    if (key->key() == Qt::Key_Space && !ctrl && !alt && model::GlobalOptions().UseKeyboardTemplates)
        return expandTemplate();
    return false;
}

// Only a single letter, digit or dot starts the timer; toUpper lets one range cover both cases.
// Keys that give no text or are pressed with Ctrl or Alt leave it stopped.
void TypingAids::startSmartTimer(const QKeyEvent& key)
{
    const model::Options& options = model::GlobalOptions();
    auto* form = shell::MainFormInstance();
    if (!form || !options.CodeCompletion || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    const QString text = key.text();
    if (text.size() != 1)
        return;
    const QChar c = text.at(0).toUpper();
    // Shift with a digit key types "(" and the like: those never start the timer.
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'.') {
        form->smartTimer().setInterval(options.CodeInsightDelay);
        form->smartTimer().start();
    }
}

// Needs a connected database and the list window, otherwise it changes nothing. The shared prefix
// must be set before filling, because the fill methods pass it to AddItem with each name.
void TypingAids::executeInsightRequest(InsightRequest request)
{
    model::TjxDatabase* database = this->database();
    TInsightListF* list = InsightListF();
    if (!database || !list)
        return;
    InsightState& state = insight();
    state.request = request;
    state.prefix = InsightPrefixBefore(lineBeforeCaret());
    list->ClearItems();
    if (const auto* kind = std::get_if<model::ObjectKind>(&request)) {
        fillObjects(*database, *kind);
    } else {
        switch (const InsightOffer offer = std::get<InsightOffer>(request)) {
        case InsightOffer::Everything: fillEverything(*database); break;
        case InsightOffer::Columns:
        case InsightOffer::ProcedureParameters:
            // qualifyByClipboard runs before fillColumns as its argument, so the qualifier is in
            // place when the columns are compared with it. When it returns false, columns of all
            // owners are offered.
            fillColumns(*database, offer == InsightOffer::ProcedureParameters, qualifyByClipboard(*database));
            break;
        case InsightOffer::Keywords: fillKeywords(); break;
        }
    }
    if (list->count() == 0) {
        list->hide();
        HideParamHint();
        shell::HideCodeInsight();
        return;
    }
    // A list already open keeps its place while it is filtered; only a hidden one is positioned
    // anew. The first row is then selected, so Enter has something to accept.
    if (!list->isVisible())
        showList();
    list->selectFirst();
}

bool TypingAids::qualifyByClipboard(model::TjxDatabase& database)
{
    if (clipboardText().isEmpty())
        return false;
    // Trimmed and put in upper case: a clipboard holding " employee " gives EMPLOYEE. The
    // qualifier is stored even when no table, view or procedure has that name.
    insight().qualifier = clipboardText().trimmed().toUpper();
    for (auto type : {model::TjxObjectType::Table, model::TjxObjectType::View, model::TjxObjectType::Procedure})
        if (database.GetObjectList(type).contains(insight().qualifier))
            return true;
    return false;
}

void TypingAids::fillEverything(model::TjxDatabase& database)
{
    InsightState& state = insight();
    const InsightTarget target = SplitInsightPrefix(state.prefix, m_frame.TriggerTable);
    // A qualified prefix offers only what belongs to the qualifier: the columns, then the
    // procedure parameters. The shared prefix is cut down to the part to match before fillColumns
    // reads it.
    if (target.qualified) {
        state.qualifier = target.qualifier;
        state.prefix = target.prefix;
        fillColumns(database, false, true);
        fillColumns(database, true, true);
        return;
    }
    fillKeywords();
    for (const model::ObjectKind kind : model::explorerGroupKinds())
        if (insightOffersNamesOf(kind))
            fillObjects(database, kind);
}

// The kind must be one that objectTypeOf maps to an object type, since its result is dereferenced.
void TypingAids::fillObjects(model::TjxDatabase& database, model::ObjectKind kind)
{
    TInsightListF* list = InsightListF();
    const model::TjxObjectsList& names = database.GetObjectList(*model::objectTypeOf(kind));
    for (int i = 0; i < names.count(); ++i)
        list->AddItem(names.name(i), kind, {}, insight().prefix);
}

void TypingAids::fillColumns(model::TjxDatabase& database, bool parameters, bool qualified)
{
    TInsightListF* list = InsightListF();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const model::TjxObjectsList& entries = parameters ? database.GetParamsCache() : database.GetColumnsCache();
    QApplication::restoreOverrideCursor();
    for (int i = 0; i < entries.count(); ++i) {
        const QString owner = entries.GetOwnerName(i);
        // The owner is compared in upper case, so the qualifier has to be in upper case too.
        if (qualified && owner.toUpper() != insight().qualifier)
            continue;
        // The owner is named only when entries of several owners are mixed: column ID of EMPLOYEE
        // with type INTEGER gets ": EMPLOYEE : INTEGER", and just ": INTEGER" when qualified.
        // Parameters also get their direction.
        QString hint = qualified ? QString() : QStringLiteral(": ") + owner + u' ';
        hint += QStringLiteral(": ") + entries.GetTypeText(i);
        if (parameters)
            hint += QStringLiteral(" : ") + entries.GetDirectionText(i);
        const InsightItemKind itemKind = parameters ? InsightItemKind(InsightWord::ProcedureParameter)
                                                    : InsightItemKind(model::ObjectKind::Column);
        list->AddItem(entries.name(i), itemKind, hint, insight().prefix);
    }
}

void TypingAids::fillKeywords()
{
    TInsightListF* list = InsightListF();
    for (const QString& word : model::LexKeywords().words())
        list->AddItem(word.toUpper(), InsightWord::Keyword, {}, insight().prefix);
}

// The size is settled first, since the placement depends on it. A list that would cross the right
// edge goes to the left of the caret. One that would cross the bottom goes above the line: with
// at.y 1016, line height 16 and list height 200 it starts at 800 and ends just above 1000.
void TypingAids::showList()
{
    TInsightListF* list = InsightListF();
    TSQLMemo* editor = m_frame.EditM;
    const int lineHeight = editor->textHeight(0);
    QPoint at = editor->viewport()->mapToGlobal(editor->GetCaretPixelPos()) + QPoint(0, lineHeight);
    list->adjustSize();
    const QSize size = list->size();
    if (const QScreen* screen = editor->screen()) {
        const QRect bounds = screen->availableGeometry();
        if (at.x() + size.width() > bounds.right())
            at.setX(at.x() - size.width());
        if (at.y() + size.height() > bounds.bottom())
            at.setY(at.y() - lineHeight - size.height());
    }
    list->move(qMax(0, at.x()), qMax(0, at.y()));
    list->Editor = editor;
    HideParamHint();
    list->show();
    // Gives the focus back to the editor, whose key presses steer the list through the event
    // filter.
    editor->setFocus();
}

void TypingAids::acceptInsight()
{
    TInsightListF* list = InsightListF();
    if (!list)
        return;
    const QList<int> rows = list->selectedRows();
    if (rows.isEmpty()) {
        shell::HideInsightList();
        return;
    }
    const int codeCase = model::GlobalOptions().CodeCase;
    QStringList names;
    for (int row : rows) {
        const QString name = list->model().itemName(row);
        // Keywords are taken as they are, while other names pass through formatName first; the
        // CodeCase option is applied to both.
        names.append(ApplyKeywordCase(list->GetItemKind(row) == InsightItemKind(InsightWord::Keyword) ? name : formatName(database(), name), codeCase));
    }
    // What was typed goes: after a qualifier's dot only the part behind it.
    QString typed = InsightTypedText(lineBeforeCaret());
    // With "emp.fir" typed and a qualifier set, only "fir" is replaced: at index 7 the selection
    // runs from 4 to 7 and "emp." stays.
    if (const qsizetype dot = typed.indexOf(u'.'); dot >= 0 && !insight().qualifier.isEmpty())
        typed = typed.mid(dot + 1);
    TSQLMemo* editor = m_frame.EditM;
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    // The undo action makes replacing the prefix a single undo step.
    editor->beginUndoAction();
    editor->setSelection(line, index - int(typed.size()), line, index);
    editor->InsertText(names.join(u','));
    editor->endUndoAction();
    list->hide();
    shell::HideInsightList();
}

bool TypingAids::expandTemplate()
{
    if (m_frame.ReadOnly())
        return false;
    const QString before = lineBeforeCaret();
    if (before.isEmpty())
        return false;
    // The word runs from start to the caret and is looked up in upper case. The checks run in this
    // order so that GetItem is never called with a negative index.
    const qsizetype start = TemplateWordStart(before);
    const QString word = before.mid(start).toUpper();
    const int index = KeyTemplates().IndexOf(word);
    if (word.isEmpty() || index < 0 || !KeyTemplates().GetItem(index).Enabled)
        return false;

    model::TjxDatabase* database = this->database();
    TemplateContext context;
    // Both callbacks cope with a null database: names stay as they are and a table has no columns.
    // Templates therefore expand without a connection too.
    context.formatName = [database](const QString& name) { return formatName(database, name); };
    context.columnsOf = [database](const QString& table) {
        QStringList columns;
        if (!database)
            return columns;
        const model::TjxObjectsList& entries = database->GetColumnsCache();
        for (int i = 0; i < entries.count(); ++i)
            if (entries.GetOwnerName(i) == table)
                columns.append(entries.name(i));
        return columns;
    };
    context.templateCase = model::GlobalOptions().TemplateCase;
    QString text = ExpandTemplate(KeyTemplates().GetItem(index).Text, ClipboardWord(clipboardText()), context);
    // The templates break lines with CR; the editor keeps its own line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    TSQLMemo* editor = m_frame.EditM;
    // The word is removed at once and the typewriter gets the text with any "|" still in it. True
    // is returned while the typing goes on, and keyPress holds back keys until it ends.
    if (model::GlobalOptions().EmulateTypewriting) {
        int line = 0;
        int column = 0;
        editor->getCursorPosition(&line, &column);
        editor->setSelection(line, int(start), line, column);
        editor->removeSelectedText();
        TemplateTypewriter::start(*editor, text, QString(start, u' '), model::GlobalOptions().TypewritingDelay);
        return true;
    }
    if (editor->eolMode() == QsciScintilla::EolWindows)
        text.replace(u'\n', QStringLiteral("\r\n"));
    // Following lines are indented to the column of the word, 4 blanks for a word at column 4.
    // Line ends and indent are settled before the "|" is searched, so the mark's offset fits the
    // text that is inserted.
    text = IndentFollowingLines(text, QString(start, u' '));
    const qsizetype mark = text.indexOf(u'|');
    if (mark >= 0)
        text.remove(mark, 1);

    int line = 0;
    int column = 0;
    editor->getCursorPosition(&line, &column);
    // Taken before the replacement; it stays valid because nothing in front of the word changes.
    const long wordStart = editor->positionFromLineIndex(line, int(start));
    editor->beginUndoAction();
    editor->setSelection(line, int(start), line, column);
    editor->InsertText(text);
    editor->endUndoAction();
    if (mark < 0)
        return false; // a "^" took the mark away: the caret stays after the text, the blank is typed
    // Scintilla positions count bytes, so the text before the mark is measured in UTF-8: two
    // letters "äb" before the mark move the caret 3 positions past wordStart.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, wordStart + long(text.left(mark).toUtf8().size()));
    return true;
}

void registerTypingAids()
{
    registerFrameSearch();
    shell::commandRegistry().registerCommand(editframe::InsertTemplate, [] {
        if (TEditFrame* frame = TEditFrame::commandFrame())
            if (TypingAids* aids = TypingAids::of(*frame))
                aids->expandTemplate();
    });
    // The main window's typing timer asks for code insight in the focused editor.
    shell::commandRegistry().registerCommand(shell::command::CodeInsight, [] {
        // The timer may fire when the focus is no longer in an editor; focusedFrame then returns
        // null and nothing is posted.
        if (TEditFrame* frame = focusedFrame())
            if (TypingAids* aids = TypingAids::of(*frame))
                aids->postInsightRequest(InsightOffer::Everything);
    });
    shell::programSteps().add(shell::ProgramStage::Initialise, QStringLiteral("loadKeyboardTemplates"),
                              std::function<void()>([] {
                                  // A successful load can carry a message as well, so either
                                  // outcome may end in a warning; start-up goes on in both cases.
                                  const kito::Result<QString> loaded = KeyTemplates().LoadFromFile(kito::dataFolder());
                                  const QString problem = loaded ? loaded.value() : loaded.errorMessage();
                                  if (!problem.isEmpty())
                                      qWarning("%s", qPrintable(problem));
                              }));
    shell::programSteps().add(shell::ProgramStage::Finalize, QStringLiteral("clearKeyboardTemplates"),
                              std::function<void()>([] { KeyTemplates().Clear(); }));
}

} // namespace sql
