/*
 * Gives the other windows access to state shared by the whole shell: the registered main window,
 * the global options and the services that other layers provide. The main window is held weakly,
 * and functions that need it do nothing or fall back while there is none. Services are fetched
 * anew at each call and tested, so a layer that has registered nothing is simply skipped. Options
 * travel one way, from the global options into the controls of a form. Placement works on outer
 * frames and turns the result into client geometry only at the end.
 */
#include "ShellWindowServices.h"

#include "MainForm.h"
#include "MainMenus.h"
#include "TDBDependForm.h"
#include "TjxChildForm.h"
#include "HelpContexts.h"

#include "kito/ui/KtVCLUtils.h"
#include "kito/ui/ScreenInfo.h"
#include "kito/ui/TkitoCustomGrid.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "kito/ui/TkitoLabel.h"
#include "kito/ui/TkitoListView.h"
#include "kito/ui/TkitoSound.h"
#include "shell/DatabaseCombo.h"
#include "shell/TExplorerObject.h"
#include "shell/ui/ExplorerViewModel.h"

#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/MainActionRules.h"
#include "CodeInsightService.h"
#include "SqlEditorService.h"
#include "shell/ExplorerService.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ZoomGeometry.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QApplication>
#include <QMenu>
#include <QToolTip>
#include <QComboBox>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>

namespace shell {

namespace {
// Becomes null by itself when the form is destroyed, so late calls during shutdown find no main
// window instead of a dangling pointer. It does not own the form.
QPointer<MainForm> mainForm;
// Compared with a memo's dynamic property "tag"; a memo without that property reads as 0 and so
// gets the editor font.
constexpr int WindowFontTag = 1000;
} // namespace

MainForm* MainFormInstance()
{
    return mainForm;
}

void LocalizeOpenWindows()
{
    if (MainForm* main = MainFormInstance())
        if (MainMenus* menus = main->menusIfBuilt())
            menus->LocalizeControls();
    // Qt lists hidden top-level widgets here too, so a child window that is not showing at the
    // moment also gets the new texts.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TjxChildForm*>(widget))
            form->LocalizeControls();
}

void setMainFormInstance(MainForm* form)
{
    mainForm = form;
}

QWidget* ExplorerWidget()
{
    ExplorerService* explorer = explorerService();
    return explorer ? qobject_cast<QWidget*>(explorer->explorerWindow()) : nullptr;
}

QList<QWidget*> topLevelWindows()
{
    return QApplication::topLevelWidgets();
}

void SetCurrentDatabase(model::TjxDatabase* database)
{
    // Stored before the main window is told, so that whatever it reads back is already the new
    // database. A null database is stored as well, but leaves the editor links as they are.
    setCurrentDatabaseValue(database);
    if (database && model::GlobalOptions().EditorShowHyperlinks)
        SetHighlighterLinks(database);
    if (mainForm)
        mainForm->UpdateCurrentDatabase();
}

void SaveConfirmedSettings()
{
    if (mainForm)
        mainForm->SaveEnvironment(false);
}

namespace {

// Measured once: striped lists need more than 256 colours.
bool screenHasManyColours()
{
    // A depth of 8 bits is 256 colours, so 8 answers false while 16 or 24 answers true. The result
    // is fixed at the first call, which must therefore come after the application has its screen.
    static const bool many = kito::GetColorDepth() > 8;
    return many;
}

void applyToGrid(QTableView* grid, const QFont& font, const model::Options& options)
{
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
    // The palette is copied, changed in one role and set back, so the grid's other colours
    // survive.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, kito::TColorToQColor(options.GridColor));
    grid->setPalette(palette);
    grid->viewport()->update();
}

} // namespace

void ApplyLabelOptions(kito::TkitoLabel* label, const QFont& font, const model::Options& options)
{
    QFont labelFont = font;
    // The option decides the weight in both directions, whatever weight the given font has, and
    // the active state gets the same font.
    labelFont.setBold(options.BoldLabels);
    label->setFont(labelFont);
    label->SetFontActive(labelFont);
    label->SetFontActiveColor(kito::TColorToQColor(options.AliveLabelColor));
    label->SetHeight3D(options.Labels3D ? 2 : 1);
    label->SetAlive(options.AliveLabels);
    label->SetLightColor(kito::TColorToQColor(options.LabelLightColor));
    label->SetShadowColor(kito::TColorToQColor(options.LabelShadowColor));
    label->SetBevel(options.BevelLabels);
}

QFont WindowFont(const QFont& base, const QString& family, int pointSize)
{
    QFont font = base;
    font.setFamily(family);
    // Qt refuses point sizes of 0 or less, so such a value keeps the size of the base: 9 points
    // with 0 stays 9, with 11 becomes 11.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

void ApplyApplicationFont()
{
    const model::Options& options = model::GlobalOptions();
    const QFont font = WindowFont(QApplication::font(), options.SystemFontName, options.SystemFontSize);
    QApplication::setFont(font);
    QToolTip::setFont(font);
    // Menus made before keep the platform's menu font otherwise.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget))
            menu->setFont(font);
    }
}

QString InstalledFontFamily(const QString& family)
{
    return QFontInfo(QFont(family)).family();
}

// Each descendant goes to the first branch that claims it, so the order of the tests matters. The
// SQL editor service is asked first, and what it accepts gets nothing from the branches below.
// QTableView must be tested before QAbstractItemView, its own base class, or a data grid would get
// striping instead of the grid colour.
void ApplyOptionsToForm(QWidget* form, model::TjxDatabase* database)
{
    if (!form)
        return;
    const model::Options& options = model::GlobalOptions();
    const QFont windowFont = WindowFont(form->font(), options.SystemFontName, options.SystemFontSize);
    QFont editorFont(options.EditorFontName);
    // The hint guides Qt to a fixed-width substitute when the named editor font is not installed.
    editorFont.setStyleHint(QFont::Monospace);
    if (options.EditorFontSize > 0)
        editorFont.setPointSize(options.EditorFontSize);
    // A form embedded in another window keeps the font it inherits from its parent.
    if (form->isWindow())
        form->setFont(windowFont);
    SqlEditorService* sqlEditors = sqlEditorService();
    for (QWidget* control : form->findChildren<QWidget*>()) {
        // The SQL editors take the editor options (tabs, undo, margin, gutter, colours, font).
        if (sqlEditors && sqlEditors->applyEditorOptions(control, database))
            continue;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            // Keeps the memo's listeners from taking the font change for an edit.
            const QSignalBlocker quiet(memo);
            memo->setFont(memo->property("tag").toInt() == WindowFontTag ? windowFont : editorFont);
        } else if (auto* listView = qobject_cast<kito::TkitoListView*>(control)) {
            listView->setFont(windowFont);
            listView->SetHotTrack(false);
            listView->SetStriply(options.StripyGrids && screenHasManyColours());
        } else if (qobject_cast<kito::TkitoCustomGrid*>(control)) {
            continue; // the library's grids keep their own colours; the grid options are the data grids'
        } else if (auto* grid = qobject_cast<QTableView*>(control)) {
            applyToGrid(grid, windowFont, options);
        } else if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
            list->setFont(windowFont);
            list->setAlternatingRowColors(options.StripyGrids && screenHasManyColours());
        } else if (auto* label = qobject_cast<kito::TkitoLabel*>(control)) {
            ApplyLabelOptions(label, windowFont, options);
        }
    }
    // F1 then shows the form's own topic.
    ClearHelpContexts(form);
}

void HideInsightList()
{
    CodeInsightService* insight = codeInsightService();
    QWidget* list = insight ? insight->insightListWindow() : nullptr;
    // An active list has the focus itself, so it stays open.
    if (!list || !list->isVisible() || list->isActiveWindow())
        return;
    // Reached only when a list is really being closed; other calls keep the columns and parameters
    // already read.
    if (model::TjxDatabase* database = CurrentDatabase()) {
        database->metadataCache().InvalidateColumnsCache();
        database->metadataCache().InvalidateParamsCache();
    }
    list->hide();
    insight->resetInsightList();
}

void MoveInsightList(int dx, int dy)
{
    if (CodeInsightService* insight = codeInsightService())
        insight->moveInsightList(dx, dy);
}

void UpdateParamHintPos()
{
    if (CodeInsightService* insight = codeInsightService())
        insight->updateParameterHintPosition();
}

void HideCodeInsight()
{
    if (CodeInsightService* insight = codeInsightService())
        insight->hideParameterHint();
    HideInsightList();
}

int ActivePageIndexOf(const QTabWidget* pages)
{
    return kito::GetActivePageIndex(pages);
}

void SelectPageByIndex(QTabWidget* pages, int index)
{
    kito::SetActivePageIndex(pages, index);
}

void SelectDatabaseInCombo(QComboBox* combo, model::TjxDatabase* database)
{
    if (!combo)
        return;
    // Built in step with the combo, an entry without a database becoming null, so an index into
    // this list is also an index into the combo.
    std::vector<model::TjxDatabase*> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(DatabaseOfComboItem(combo, i));
    const std::optional<int> index = DatabaseComboIndex(items, database, DatabaseInUse(),
                                                        [](model::TjxDatabase* item) { return IsConnected(item); });
    if (!index || *index >= combo->count())
        return;
    combo->setCurrentIndex(*index);
    // Qt emits this signal only for a choice made by the user, so it is sent by hand, even when
    // the index did not change.
    emit combo->activated(*index);
}

void AddDatabaseToCombo(QComboBox* combo, const QString& caption, model::TjxDatabase* database)
{
    // The pointer travels as void*, and DatabaseOfComboItem casts it back to the same type; both
    // ends must keep to that type. The combo does not own the database.
    combo->addItem(caption, QVariant::fromValue(static_cast<void*>(database)));
}

model::TjxDatabase* DatabaseOfComboItem(const QComboBox* combo, int index)
{
    // An index outside the combo, or an entry without data, gives null.
    return static_cast<model::TjxDatabase*>(combo->itemData(index).value<void*>());
}

kito::TkitoImageComboBox* NewDatabaseCombo(QWidget* parent)
{
    auto* combo = new kito::TkitoImageComboBox(parent);
    const int side = combo->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, combo);
    // The order fixes the image numbers used below: 0 is connected, 1 is disconnected. The state
    // is read whenever the picture is asked for, and an entry without a database gets -1.
    combo->SetImages({ExplorerViewModel::iconOfImage(ExplorerImage::ConnectedDatabase).pixmap(side, side),
                      ExplorerViewModel::iconOfImage(ExplorerImage::DisconnectedDatabase).pixmap(side, side)});
    combo->OnGetImageIndex = [](kito::TkitoImageComboBox* sender, int item, int& image) {
        model::TjxDatabase* database = DatabaseOfComboItem(sender, item);
        image = !database ? -1 : IsConnected(database) ? 0 : 1;
    };
    return combo;
}

bool PlaySoundEvent(const QString& name)
{
    return mainForm && mainForm->Sound() && mainForm->Sound()->PlaySound(name);
}

namespace {

// For a client at (108,130) of 400x300 in a frame at (100,100) of 416x338, this gives left 8, top
// 30, right 8 and bottom 8. QRect's right and bottom lie one short of the true edge in both
// rectangles, so the difference cancels out.
QMargins marginsBetween(const QRect& client, const QRect& frame)
{
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

} // namespace

QMargins WindowFrameMargins(const QWidget* window)
{
    // Equal rectangles mean that no decoration is known for this window, so the main window's is
    // used instead.
    if (window && window->isVisible() && window->frameGeometry() != window->geometry())
        return marginsBetween(window->geometry(), window->frameGeometry());
    if (mainForm && mainForm->isVisible())
        return marginsBetween(mainForm->geometry(), mainForm->frameGeometry());
    return {};
}

void PlaceChildForm(QWidget* form)
{
    auto* child = qobject_cast<TjxChildForm*>(form);
    if (!form || !mainForm || (child && child->isScreenCentred()) || !model::GlobalOptions().PlaceChildWindows)
        return;
    // Frames are placed: the window's title bar goes below the main window, not over its toolbars.
    const QMargins margins = WindowFrameMargins(form);
    const QRect main = mainForm->frameGeometry();
    QRect placed = form->geometry().marginsAdded(margins);
    // Moves the frame without changing its height. With a main window at y 0 and 120 high the
    // child starts at 121, leaving row 120 free.
    placed.moveTop(main.y() + main.height() + 1);
    QWidget* explorer = ExplorerWidget();
    if (explorer && explorer->isVisible()) {
        const QRect e = explorer->frameGeometry();
        const QScreen* screen = form->screen();
        const int screenWidth = screen ? screen->geometry().width() : main.width();
        // setLeft keeps the right edge and so alters the width, which is why the width is set
        // after it. An explorer at x 0, 250 wide, on a screen of 1920 gives left 251 and width
        // 1668.
        placed.setLeft(e.x() + e.width() + 1);
        placed.setWidth(screenWidth - placed.left() - 1);
    } else if (explorer) {
        // A hidden explorer leaves the full width of the main window; without any explorer the
        // form keeps its own left edge and width.
        placed.setLeft(main.x());
        placed.setWidth(main.width());
    }
    // setGeometry takes the area inside the decoration, so the margins added above come off again.
    form->setGeometry(ClientRectInFrame(placed, margins));
}

void CloseExcessWindows()
{
    const model::Options& options = model::GlobalOptions();
    WindowsManager().CloseExcessWindows(options.RestrictWindowCount, options.MaxOpenWindows);
}

TjxChildForm* FindObjectWindow(const QString& name, int kind, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    for (int i = 0; i < database->WindowCount(); ++i) {
        // Entries of the database's list that are not child forms are passed over.
        auto* window = dynamic_cast<TjxChildForm*>(database->GetWindow(i));
        if (window && window->GetWindowKind() == kind
            && window->GetObjectName().compare(name, Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

void CloseObjectWindows(const QString& name, int kind, model::TjxDatabase* database)
{
    // Collected first and closed afterwards, because closing changes the set of top-level windows.
    // The guarded pointers turn null if closing one window destroys another.
    QList<QPointer<TDBDependForm>> found;
    for (QWidget* widget : topLevelWindows()) {
        auto* window = qobject_cast<TDBDependForm*>(widget);
        if (window && window->GetObjectName() == name && window->GetWindowKind() == kind
            && window->GetDatabase() == database)
            found << window;
    }
    for (const QPointer<TDBDependForm>& window : found) {
        if (!window)
            continue;
        // Must be set before close(), since the window's close query reads it.
        window->CloseSilently = true;
        window->close();
    }
}

} // namespace shell
