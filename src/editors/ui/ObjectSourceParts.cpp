/*
 * Carries out the description, printing and automatic grant work of a source window, which it
 * reaches through a reference. The description memo is created by addDescriptionPage and has to
 * exist before the other description methods run, since they use it unchecked. Edits and loads
 * meet in the window's "description saved" mark: typing clears it, showing a stored text sets it,
 * and descriptionToLoad consults it so that a reload does not replace unsaved typing.
 */
#include "ObjectSourceParts.h"

#include "ObjectTextPages.h"
#include "TfmPrintParams.h"
#include "model/ObjectCodes.h"
#include "model/ObjectKindInfo.h"
#include "model/TCompileSequence.h"
#include "shell/AutoGrants.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/PrintHooks.h"
#include "shell/ui/TDBDependForm.h"
#include "sql/ui/TEditFrame.h"

#include <QPlainTextEdit>
#include <QTabWidget>

namespace editors {

ObjectSourceParts::ObjectSourceParts(shell::TDBDependForm& window, model::ObjectKind kind)
    : m_window(window), m_kind(kind)
{
}

// A kind without a window code gives -1; pluginKind uses 0 for the same case.
int ObjectSourceParts::windowKind() const
{
    return model::windowKindOf(m_kind).value_or(-1);
}

int ObjectSourceParts::pluginKind() const
{
    return model::pluginKindOf(m_kind).value_or(0);
}

QPlainTextEdit* ObjectSourceParts::addDescriptionPage(QTabWidget& pages)
{
    m_description = new QPlainTextEdit(&pages);
    m_description->setObjectName(QStringLiteral("DescriptionM"));
    // The signal also fires when the program fills the memo, so m_showing tells the two apart.
    // Using the window as context ends the connection with the window.
    QObject::connect(m_description, &QPlainTextEdit::textChanged, &m_window, [this] {
        if (!m_showing)
            m_window.SetDescriptionSaved(false);
    });
    pages.addTab(m_description, QStringLiteral("Descr&iption"));
    return m_description;
}

QStringList ObjectSourceParts::descriptionLines() const
{
    return m_description->toPlainText().split(QLatin1Char('\n'));
}

bool ObjectSourceParts::descriptionToLoad() const
{
    return m_window.DescriptionSaved() && m_window.Exists() && m_window.GetDatabase();
}

void ObjectSourceParts::showDescription(const QString& text)
{
    // The flag must be up during the call because textChanged is emitted synchronously from it.
    // The saved mark is set last, once the text is in place.
    m_showing = true;
    ShowObjectDescription(*m_description, text);
    m_showing = false;
    m_window.SetDescriptionSaved(true);
}

bool ObjectSourceParts::saveDescription(const QString& notCompiledMessage) const
{
    // An empty message selects the shorter call so that SaveObjectDescription's default text
    // applies.
    if (notCompiledMessage.isEmpty())
        return SaveObjectDescription(m_window, *m_description, m_kind);
    return SaveObjectDescription(m_window, *m_description, m_kind, notCompiledMessage);
}

void ObjectSourceParts::print(sql::TEditFrame& editor) const
{
    // The editor's text is printed for a new object and also for a kind that has no print kind.
    // Otherwise an installed hook takes precedence over the built-in options window.
    const std::optional<model::PrintKind> printKind = model::objectKindInfo(m_kind).printKind;
    if (!m_window.Exists() || !printKind)
        editor.Print();
    else if (shell::printOptionsHook())
        shell::printOptionsHook()(m_window.GetObjectName(), *printKind, m_window.GetDatabase());
    else
        ShowPrintOptions(*printKind, m_window.GetObjectName(), m_window.GetDatabase());
}

// Kinds that have no object type code leave the sequence untouched, which runAutoGrants then sees
// as empty.
void ObjectSourceParts::addAutoGrants(model::TCompileSequence& sequence, const QString& grantee,
                                      const QString& sqlText, model::TjxDatabase& database) const
{
    if (model::objectTypeOf(m_kind))
        shell::AddAutoGrants(sequence, grantee, m_kind, sqlText, database);
}

void ObjectSourceParts::runAutoGrants(const QString& sqlText) const
{
    // The grants need a grantee that already exists on the server, hence the silent return for an
    // uncompiled object.
    model::TjxDatabase* database = m_window.GetDatabase();
    if (!database || !m_window.Exists())
        return;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    addAutoGrants(sequence, m_window.GetObjectName(), sqlText, *database);
    if (!sequence.isEmpty())
        shell::RunDatabaseSequence(sequence, QStringLiteral("Granting Privileges"), *database, &m_window);
}

} // namespace editors
