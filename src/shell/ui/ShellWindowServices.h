#pragma once
// The routines of the main window that every other window calls: the current database and the
// caption, pushing the options into a form, placing a new child window, the window limit, and
// finding and closing object windows. UI thread only.
#include <QList>
#include <QFont>
#include <QMargins>
#include <QString>

class QComboBox;
class QTabWidget;
class QWidget;

namespace kito {
class TkitoImageComboBox;
class TkitoLabel;
}

namespace model {
class TjxDatabase;
struct Options;
}

namespace shell {

class MainForm;
class TjxChildForm;

MainForm* MainFormInstance();
void setMainFormInstance(MainForm* form);
// The explorer window while it exists, else null.
QWidget* ExplorerWidget();

// Sets the current database; the main caption and the Drop Database command follow it.
void SetCurrentDatabase(model::TjxDatabase* database);

// Writes what a settings dialog's OK confirmed (the options, the registrations) into the data
// file at once, as the exit does, so that a program ended by a crash or a kill keeps it; a write
// that fails says why. Nothing without the main window.
void SaveConfirmedSettings();

// Fonts of the form and of its memos and trees from the options; tag 1000 marks a memo in the
// window font instead of the editor font.
void ApplyOptionsToForm(QWidget* form, model::TjxDatabase* database);
// Makes the window font of the options the application's own, so that every window, dialog,
// menu, message box and tool tip made from then on takes it; windows already open follow it
// unless they set a font of their own.
void ApplyApplicationFont();
// The label options (alive, 3D, colours, bevel, bold) on one label in that font.
void ApplyLabelOptions(kito::TkitoLabel* label, const QFont& font, const model::Options& options);
// With PlaceChildWindows on: below the main window, right of a visible explorer.
void PlaceChildForm(QWidget* form);
// The title bar and borders the window system puts around a top-level window: its own once it
// is shown, else the main window's (every window gets the same decoration); none without either.
QMargins WindowFrameMargins(const QWidget* window);
// The window font of the options: `base` with that family and, when above 0, that point size.
QFont WindowFont(const QFont& base, const QString& family, int pointSize);
// The installed family a font name is drawn with (the name itself when it is installed).
QString InstalledFontFamily(const QString& family);
// With RestrictWindowCount on, closes the oldest windows above MaxOpenWindows.
void CloseExcessWindows();
// The database's first open window of that kind whose object name matches, letter case ignored.
TjxChildForm* FindObjectWindow(const QString& name, int kind, model::TjxDatabase* database);
// Closes, without questions, every object window of exactly that name, kind and database.
void CloseObjectWindows(const QString& name, int kind, model::TjxDatabase* database);

// Selects the database (the current one when none is given) in a dialog's database combo, or
// the first connected one when it is not connected, and fires the combo's activated signal.
void SelectDatabaseInCombo(QComboBox* combo, model::TjxDatabase* database);
// Adds a database entry the way SelectDatabaseInCombo finds it; and reads it back.
void AddDatabaseToCombo(QComboBox* combo, const QString& caption, model::TjxDatabase* database);
model::TjxDatabase* DatabaseOfComboItem(const QComboBox* combo, int index);
// A dialog's database combo: each entry (added by AddDatabaseToCombo) shows the explorer's
// picture of a connected or a disconnected database.
kito::TkitoImageComboBox* NewDatabaseCombo(QWidget* parent);

// Hides the parameter hint of the SQL editors, then the code-insight list.
void HideCodeInsight();
// Hides the code-insight list when it shows but is not the active window, after making the
// current database read its columns and parameters again next time.
void HideInsightList();
// Moves the visible code-insight list by dx, dy pixels (a child window moved by as much).
void MoveInsightList(int dx, int dy);
// Moves the shown parameter hint back under its place in its editor.
void UpdateParamHintPos();

// The page index of a window's tab control, and the page selected by index (listeners told).
int ActivePageIndexOf(const QTabWidget* pages);
void SelectPageByIndex(QTabWidget* pages, int index);

// The UI texts again on the main window's menus and on every open child window, at once (after
// the UI-text editor saved them).
void LocalizeOpenWindows();

// Plays a named sound event through the main window's sound player; false when nothing played.
bool PlaySoundEvent(const QString& name);

QList<QWidget*> topLevelWindows();

// Finds the one window of a class among the top-level windows, or creates it (no parent).
template <typename Form>
Form* CreateFormOnce()
{
    for (QWidget* widget : topLevelWindows()) {
        if (auto* form = qobject_cast<Form*>(widget))
            return form;
    }
    return new Form();
}

} // namespace shell
