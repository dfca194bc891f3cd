#pragma once
// What the object windows that edit an object's source text (procedure, view, trigger) share
// beside their own pages: the Description page, the Print command and the automatic grants,
// each for the window's one object kind. The description memo is marked unsaved when the user
// edits it, never when a description read from the server is shown. The parts belong to their
// window and live as long as it; UI thread only.
#include "model/ObjectKind.h"

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QTabWidget;

namespace model {
class TCompileSequence;
class TjxDatabase;
} // namespace model

namespace sql {
class TEditFrame;
}

namespace shell {
class TDBDependForm;
}

namespace editors {

class ObjectSourceParts {
public:
    ObjectSourceParts(shell::TDBDependForm& window, model::ObjectKind kind);

    model::ObjectKind kind() const { return m_kind; }
    // The window kind and the plug-in kind of the object's window.
    int windowKind() const;
    int pluginKind() const;

    // Adds the "Descr&iption" page at the end of the pages and answers its memo.
    QPlainTextEdit* addDescriptionPage(QTabWidget& pages);
    QStringList descriptionLines() const;
    // Whether the stored description is worth reading: the object exists, the window has a
    // database and the memo holds no unsaved edit.
    bool descriptionToLoad() const;
    // Shows a description read from the server; the window's description is then saved.
    void showDescription(const QString& text);
    // Stores the memo as the object's description in one compile step; an object not compiled
    // yet gets the message instead (when empty, the general one).
    bool saveDescription(const QString& notCompiledMessage = {}) const;

    // An existing object's report through "Printing options"; a new one prints the editor's text.
    void print(sql::TEditFrame& editor) const;
    // Adds the grants to the object, as a grantee of the window's kind, of what the SQL text uses.
    void addAutoGrants(model::TCompileSequence& sequence, const QString& grantee, const QString& sqlText,
                       model::TjxDatabase& database) const;
    // Grants the existing object what the SQL text uses, when anything is to be granted.
    void runAutoGrants(const QString& sqlText) const;

private:
    shell::TDBDependForm& m_window;
    model::ObjectKind m_kind;
    QPlainTextEdit* m_description = nullptr;
    bool m_showing = false;
};

} // namespace editors
