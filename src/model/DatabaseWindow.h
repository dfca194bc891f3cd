#pragma once
// What a registered database needs of the windows bound to it: the child windows of the
// shell implement it. The database only keeps pointers; a window adds itself when it opens
// and removes itself (TjxDatabase::RemoveWindow) when it closes, before it is destroyed.
#include <QString>
#include <QtGlobal>

namespace model {

class DatabaseWindow {
public:
    virtual ~DatabaseWindow() = default;
    // The window kind byte (object type 0-7 for object editors, 15, 17-35 for the others).
    virtual int windowKind() const = 0;
    // Asks the window to close; false when it refused.
    virtual bool requestClose() = 0;
    virtual bool isActiveWindow() const = 0;
    virtual bool isMinimized() const = 0;
    // Restores a minimised window, then raises and activates it.
    virtual void bringToFront() = 0;
    // Object windows save their text into the quick-save folder; the others do nothing.
    virtual void quickSave() {}
    // The window's caption, as the user sees it.
    virtual QString windowCaption() const { return {}; }
    // The object an object window edits; empty for the other windows.
    virtual QString windowObjectName() const { return {}; }
    // Text was appended to the database's SQL editor log (passwords masked); windows that show
    // the log add it to what they show.
    virtual void LogChanged(const QString& appendedText) { Q_UNUSED(appendedText); }
    // Something in the database changed (an object of that type, the part code saying what);
    // windows showing it refresh, the others ignore it.
    virtual void ObjectChanged(const QString& objectName, int objectType, int partCode)
    {
        Q_UNUSED(objectName);
        Q_UNUSED(objectType);
        Q_UNUSED(partCode);
    }
    // Closes without asking to save (the object is gone); windows that never ask just close.
    virtual void closeWithoutQuestions() { requestClose(); }
    // The window was asked to close and closes itself once its running work ends (a commit the
    // user chose when asked): a disconnect waits for it rather than forcing it closed mid-work.
    virtual bool closesWhenWorkEnds() const { return false; }
    // Asks now the question whose answer the window acts on when it closes (Commit or Rollback)
    // and keeps the answer for that close, so that a command taking several windows away acts
    // only once every window has answered. False for a No or Cancel. Windows whose questions do
    // nothing before the close itself leave them to requestClose.
    virtual bool answerCloseFirst() { return true; }
    // Another window's No or Cancel ended the command: the kept answer goes, unused.
    virtual void forgetCloseAnswer() {}
    // An answer is kept: the window closes after the windows that still ask, so that it acts
    // only once none of them has said No or Cancel.
    virtual bool keepsCloseAnswer() const { return false; }
    // Of the windows that keep an answer, the ones whose act the server may still refuse before
    // anything is committed (a data page's post of the user's change) act first: a refusal there
    // ends the command before another window commits or saves.
    virtual bool actsFirstOnCloseAnswer() const { return false; }
    // A command that takes the database away asks something (its own confirmation, a window's
    // question): the work the window runs holds still until it is answered (false), and an end
    // that comes meanwhile is told only then. Called in pairs.
    virtual void holdWorkForQuestion(bool held) { Q_UNUSED(held); }
};

} // namespace model
