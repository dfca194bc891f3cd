/*
 * Searches the metadata of one or more databases for a text and shows the matches as a tree beside
 * the source of the selected object. A MetadataSearcher, possibly connected in advance by
 * WarmMetadataSearch, reports hits through signals, which addHit and searchEnded turn into tree
 * items. Positions inside an object do not come from the searcher: ShowSelectedObject loads the
 * source and findOccurrences runs the pattern over it. Level, kind, database index and match
 * position are stored as item data, from which the handlers find their way back. The window
 * refuses to close while the search is busy.
 */
#include "TSearchMetaDataForm.h"

#include "kito/Error.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/TSearchInfo.h"
#include "shell/ui/ObjectEditorOpening.h"
#include "sql/ui/TDDLFrame.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QPointer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tools {

namespace {

// The searcher the find dialog attached while the user typed, until a search window takes it.
QPointer<MetadataSearcher>& warmSearcher()
{
    // The searcher is a child of the application object; QPointer becomes null by itself if it is
    // deleted from there.
    static QPointer<MetadataSearcher> searcher;
    return searcher;
}

// Empties the shared slot while taking the searcher, so two windows cannot end up with the same
// one. Without a warm searcher, a new one is made.
std::unique_ptr<MetadataSearcher> takeWarmSearcher()
{
    MetadataSearcher* warm = std::exchange(warmSearcher(), nullptr);
    if (!warm)
        return std::make_unique<MetadataSearcher>();
    // The application object must give up its child before unique_ptr takes over, or both would
    // own and delete it.
    warm->setParent(nullptr);
    return std::unique_ptr<MetadataSearcher>(warm);
}

// The depth of a tree item, stored under LevelRole. An item without that data would read as 0,
// which is DatabaseLevel, so the "not found" item stores -1 explicitly.
enum Level { DatabaseLevel, GroupLevel, ObjectLevel, OccurrenceLevel };

model::ObjectKind objectKindOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::View:
        return model::ObjectKind::View;
    case SearchKind::Procedure:
        return model::ObjectKind::Procedure;
    case SearchKind::Trigger:
        return model::ObjectKind::Trigger;
    }
    return model::ObjectKind::None;
}

// Draws a group's number of children in blue beside its caption.
class CountDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The count is read from the model at each painting, so it follows incoming hits without a
        // separate counter.
        const int children = index.model()->rowCount(index);
        if (index.data(TSearchMetaDataForm::LevelRole).toInt() != GroupLevel || children == 0)
            return;
        // initStyleOption fills the copy with the item's own text and font, which is bold once the
        // group has hits. The caption has to be measured in that font, or the count would overlap
        // it.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QFontMetrics bold(item.font);
        const QRect text = item.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        painter->save();
        QFont plain = option.font;
        plain.setBold(false);
        painter->setFont(plain);
        painter->setPen(Qt::blue);
        // The count starts six pixels after the caption: with the text at 20 and a caption 60
        // wide, it is drawn from 86.
        const int left = text.left() + bold.horizontalAdvance(item.text) + 3 + 3;
        painter->drawText(QRect(left, text.top() + 1, text.width(), text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("(%1)").arg(children));
        painter->restore();
    }
};

// Leads from an object or one of its occurrences to the object item. No item, a database, a group
// or the "not found" item gives null.
QTreeWidgetItem* objectOf(QTreeWidgetItem* item)
{
    const int level = item ? item->data(0, TSearchMetaDataForm::LevelRole).toInt() : -1;
    if (level == ObjectLevel)
        return item;
    return level == OccurrenceLevel ? item->parent() : nullptr;
}

} // namespace

TSearchMetaDataForm::TSearchMetaDataForm(const QString& findText, const SearchOptions& options,
                                         std::vector<model::TjxDatabase*> databases, QWidget* parent)
    : shell::TjxChildForm(parent), m_searcher(takeWarmSearcher()), m_findText(findText), m_options(options),
      m_databases(std::move(databases))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption());
    SetObjectName(caption());
    // The form is tied to a database only when exactly one is searched.
    if (m_databases.size() == 1)
        SetDatabase(m_databases.front());

    m_dock = new QDockWidget(QStringLiteral("Search Results"), this);
    m_dock->setObjectName(QStringLiteral("twResults"));
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The closable feature is left out, so the results can be moved or floated but not closed.
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* dockBody = new QWidget(m_dock);
    auto* dockLayout = new QVBoxLayout(dockBody);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(dockBody);
    m_tree->setObjectName(QStringLiteral("tvResults"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setCursor(Qt::PointingHandCursor);
    m_tree->setItemDelegate(new CountDelegate(m_tree));
    m_errorLabel = new QLabel(dockBody);
    m_errorLabel->setObjectName(QStringLiteral("ErrorsL"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: red"));
    m_errorLabel->hide();
    m_progress = new QWidget(dockBody);
    m_progress->setObjectName(QStringLiteral("Panel1"));
    auto* progressLayout = new QHBoxLayout(m_progress);
    auto* busy = new QProgressBar(m_progress);
    // An empty range turns the bar into a busy indicator, as the length of the search is not
    // known.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    m_stop = new QPushButton(QStringLiteral("&Stop"), m_progress);
    m_stop->setObjectName(QStringLiteral("StopB"));
    progressLayout->addWidget(busy, 1);
    progressLayout->addWidget(m_stop);
    dockLayout->addWidget(m_tree, 1);
    dockLayout->addWidget(m_errorLabel);
    dockLayout->addWidget(m_progress);
    m_dock->setWidget(dockBody);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_objectCaption = new QLabel(central);
    m_objectCaption->setObjectName(QStringLiteral("Panel3"));
    sql::CreateDDLFrame(m_source, central);
    m_source->setObjectName(QStringLiteral("DDLFm"));
    m_source->SetSourceOnly(true);
    // Asked for the colours of a line, this compares it with m_highlightedLine, which counts from
    // 1; -1 matches no line.
    m_source->EditFm->EditM->setOnSpecialLineColors([this](int line, sql::TSQLMemo::SpecialLineColors& colors) {
        if (line == m_highlightedLine)
            colors = {true, Qt::white, Qt::black};
    });
    centralLayout->addWidget(m_objectCaption);
    centralLayout->addWidget(m_source, 1);
    setCentralWidget(central);
    resize(800, 500);

    // Starting the timer again restarts its half second, so moving quickly through the tree loads
    // just the object on which the selection comes to rest.
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &TSearchMetaDataForm::ShowSelectedObject);
    connect(m_stop, &QPushButton::clicked, this, &TSearchMetaDataForm::stopSearch);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TSearchMetaDataForm::selectionChanged);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TSearchMetaDataForm::itemDoubleClicked);
    connect(m_searcher.get(), &MetadataSearcher::hitFound, this, &TSearchMetaDataForm::addHit);
    connect(m_searcher.get(), &MetadataSearcher::databaseFailed, this, [this](const QString& database, const QString& message) {
        addError(QStringLiteral("[%1] %2").arg(database, message));
    });
    connect(m_searcher.get(), &MetadataSearcher::searchFinished, this, &TSearchMetaDataForm::searchEnded);
    // Held in a member, so the way an object is opened can be replaced; a double click does
    // nothing while it is empty.
    openEditor = [](const QString& name, model::TjxDatabase* database, SearchKind kind) {
        shell::OpenObjectEditor(name, database, objectKindOf(kind));
    };
}

QString TSearchMetaDataForm::caption() const
{
    return QStringLiteral("Search in Metadata") + QStringLiteral(": [") + m_findText + QLatin1Char(']');
}

// Activation can happen repeatedly, so startSearch lets through the first call alone.
void TSearchMetaDataForm::FormActivate()
{
    shell::TjxChildForm::FormActivate();
    startSearch();
}

void TSearchMetaDataForm::startSearch()
{
    if (m_started)
        return;
    m_started = true;
    // The settings keep the order of m_databases, because a hit names its database by index and
    // addHit looks that index up in m_databases.
    std::vector<model::ConnectionSettings> settings;
    for (model::TjxDatabase* database : m_databases)
        settings.push_back(database->connectionSettings());
    m_tree->setFocus();
    // When start refuses the pattern, the end is declared by hand; otherwise m_busy would keep the
    // window from closing. The error must be added first, since a recorded error stops searchEnded
    // from adding the "not found" item.
    if (!m_searcher->start(settings, m_findText, m_options)) {
        addError(m_searcher->patternError());
        searchEnded(false);
    }
}

bool TSearchMetaDataForm::FormCloseQuery() { return !m_busy; }

// Adds one object under the root of its database. The current root is cached and replaced when the
// database index changes, so the hits of one database have to arrive together; otherwise it would
// get a second root.
void TSearchMetaDataForm::addHit(const SearchHit& hit)
{
    if (!m_root || m_rootDatabase != hit.database) {
        model::TjxDatabase* database = m_databases.at(size_t(hit.database));
        m_root = new QTreeWidgetItem(m_tree, {database->settings().alias});
        m_root->setData(0, LevelRole, DatabaseLevel);
        m_root->setData(0, DatabaseRole, hit.database);
        QFont bold = m_root->font(0);
        bold.setBold(true);
        m_root->setFont(0, bold);
        // Groups are made for the whole of SearchKinds at once, including those that stay empty,
        // so their order does not depend on the hits. A hit's kind must be among them, as groupOf
        // returns null for others.
        for (SearchKind kind : SearchKinds) {
            auto* group = new QTreeWidgetItem(m_root, {KindGroupCaption(kind)});
            group->setData(0, LevelRole, GroupLevel);
            group->setData(0, KindRole, int(kind));
        }
        m_root->setExpanded(true);
        m_rootDatabase = hit.database;
    }
    QTreeWidgetItem* group = groupOf(m_root, hit.kind);
    auto* object = new QTreeWidgetItem(group, {hit.name});
    object->setData(0, LevelRole, ObjectLevel);
    object->setData(0, KindRole, int(hit.kind));
    // Bold marks a group that has hits; later hits merely set it again.
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
}

QTreeWidgetItem* TSearchMetaDataForm::groupOf(QTreeWidgetItem* root, SearchKind kind) const
{
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, KindRole).toInt() == int(kind))
            return root->child(i);
    return nullptr;
}

// Reached from the searcher's signal and from a failed start. Clearing m_busy is what allows the
// window to close.
void TSearchMetaDataForm::searchEnded(bool stopped)
{
    m_busy = false;
    m_root = nullptr;
    m_stop->setEnabled(false);
    m_progress->hide();
    // A search that found nothing says so, in place of an empty tree.
    if (m_tree->topLevelItemCount() == 0 && m_errors.isEmpty()) {
        auto* none = new QTreeWidgetItem(m_tree, {stopped ? QStringLiteral("The search was stopped before it found \"%1\".")
                                                          : QStringLiteral("\"%1\" was not found in the views, "
                                                                           "procedures and triggers (the kinds searched).")});
        none->setText(0, none->text(0).arg(m_findText));
        // Enabled but not selectable, so the message reads normally yet cannot be picked like a
        // result.
        none->setFlags(Qt::ItemIsEnabled);
        none->setData(0, LevelRole, -1);
    }
}

// The old highlight goes first, as it belongs to the previous selection. An occurrence inside the
// object already shown is selected at once, because its source is loaded; other selections wait
// for the timer.
void TSearchMetaDataForm::selectionChanged()
{
    highlightLine(-1);
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item && m_shown && objectOf(item) == m_shown && item != m_shown) {
        selectOccurrence(item);
        return;
    }
    m_timer.start();
}

// Works with the item that is current when the timer fires, not the one that started it.
void TSearchMetaDataForm::ShowSelectedObject()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    QTreeWidgetItem* object = objectOf(item);
    // Nothing needs loading when there is no object or it is already shown; at most an occurrence
    // remains to be selected.
    if (!object || object == m_shown) {
        if (object && item != object)
            selectOccurrence(item);
        return;
    }
    const auto kind = SearchKind(object->data(0, KindRole).toInt());
    // The object's parent is its kind group and that group's parent is the database root, which
    // holds the index into m_databases.
    model::TjxDatabase* database = m_databases.at(size_t(object->parent()->parent()->data(0, DatabaseRole).toInt()));
    m_objectCaption->setText(QLatin1Char(' ') + KindWord(kind) + QStringLiteral(" [") + object->text(0) +
                             QLatin1Char(']'));
    // Until the new source is in, no object is shown: a failed read leaves an empty frame.
    m_shown = nullptr;
    m_source->EditFm->SetText({});
    // After a failed read m_shown stays null, so selecting the object again makes another attempt.
    try {
        m_source->ShowObjectDDL(object->text(0), objectKindOf(kind), database);
    } catch (const kito::Error& error) {
        addError(QStringLiteral("[%1] %2").arg(database->settings().alias, error.message()));
        return;
    } catch (const std::exception& error) {
        addError(QStringLiteral("[%1] %2").arg(database->settings().alias, QString::fromUtf8(error.what())));
        return;
    }
    m_shown = object;
    // Occurrences are added at the first display and reused later. An object whose source has no
    // match stays without children and is searched again at each new display.
    if (object->childCount() == 0)
        findOccurrences(object);
    if (item != object)
        selectOccurrence(item);
}

void TSearchMetaDataForm::findOccurrences(QTreeWidgetItem* object)
{
    const QString text = m_source->GetText();
    const QRegularExpression pattern = BuildSearchPattern(m_findText, m_options);
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A regular expression can match nothing at all: "x*" finds only empty matches in "abc".
        // They have no text to select, so they get no item.
        if (match.capturedLength() == 0)
            continue;
        auto* occurrence = new QTreeWidgetItem(object, {OccurrenceLine(text, match.capturedStart())});
        occurrence->setData(0, LevelRole, OccurrenceLevel);
        occurrence->setData(0, PositionRole, match.capturedStart());
        occurrence->setData(0, LengthRole, match.capturedLength());
    }
}

void TSearchMetaDataForm::selectOccurrence(QTreeWidgetItem* occurrence)
{
    // Occurrences hold positions in the QString text; the editor counts UTF-8 bytes.
    const QString text = m_source->GetText();
    // The stored position dates from the first display of the object. Its source may be shorter
    // when loaded again, so both ends are limited to the present text.
    const qsizetype position = std::min<qsizetype>(occurrence->data(0, PositionRole).toLongLong(), text.size());
    const qsizetype end = std::min<qsizetype>(position + occurrence->data(0, LengthRole).toLongLong(), text.size());
    // Measures the text before the match in bytes. In "-- é x" the "x" is at position 5, but "é"
    // takes two bytes, so start is 6 and finish 7.
    const long start = long(QStringView(text).first(position).toUtf8().size());
    const long finish = start + long(QStringView(text).sliced(position, end - position).toUtf8().size());
    sql::TSQLMemo* memo = m_source->EditFm->EditM;
    memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, finish);
    memo->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    // Scintilla counts lines from 0 while the highlight counts from 1, so the first line comes
    // back as 0 and is marked as 1.
    highlightLine(int(memo->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start)) + 1);
}

// -1 removes the highlight. An unchanged line returns early and spares the editor a refresh.
void TSearchMetaDataForm::highlightLine(int line)
{
    if (line == m_highlightedLine)
        return;
    m_highlightedLine = line;
    m_source->EditFm->EditM->RefreshSpecialLines();
}

// Messages add up, one per line, so a failure in one database does not hide that of another.
void TSearchMetaDataForm::addError(const QString& message)
{
    m_errors << message;
    m_errorLabel->setText(m_errors.join(QLatin1Char('\n')));
    m_errorLabel->show();
}

// Only object items open an editor; the other levels are ignored here.
void TSearchMetaDataForm::itemDoubleClicked(QTreeWidgetItem* item)
{
    if (!item || item->data(0, LevelRole).toInt() != ObjectLevel || !openEditor)
        return;
    model::TjxDatabase* database = m_databases.at(size_t(item->parent()->parent()->data(0, DatabaseRole).toInt()));
    openEditor(item->text(0), database, SearchKind(item->data(0, KindRole).toInt()));
}

// Meant to be called repeatedly: a connected database reuses the waiting searcher, while a null or
// disconnected one discards it. Deleting it also clears the slot, which is a QPointer, and
// deleting null does nothing.
void WarmMetadataSearch(model::TjxDatabase* database)
{
    if (!database || !database->IsConnected()) {
        delete warmSearcher().data();
        return;
    }
    // Having the application as parent means that a searcher no window takes is still deleted in
    // the end.
    if (!warmSearcher())
        warmSearcher() = new MetadataSearcher(QCoreApplication::instance());
    warmSearcher()->warmUp(database->connectionSettings());
}

// The window deletes itself when closed, so the returned pointer is valid only until then. The
// search is not started here but when the window is activated.
TSearchMetaDataForm* ShowMetadataSearch(const QString& findText, const SearchOptions& options,
                                        std::vector<model::TjxDatabase*> databases)
{
    auto* window = new TSearchMetaDataForm(findText, options, std::move(databases));
    window->show();
    window->bringToFront();
    return window;
}

// Returns false and opens no window if no connected database is found or the text is empty.
bool ShowMetadataSearch(const shell::TSearchInfo& info)
{
    using shell::TSearchInfo;
    std::vector<model::TjxDatabase*> databases;
    // This option takes precedence: info.database is not looked at when it is set.
    if (info.options & TSearchInfo::AllActiveDatabases) {
        for (const auto& entry : shell::RegisteredDatabases().FillConnectedDatabases())
            databases.push_back(entry.database);
    } else if (info.database && info.database->IsConnected()) {
        databases.push_back(info.database);
    }
    if (databases.empty() || info.findText.isEmpty())
        return false;
    const SearchOptions options{.caseSensitive = bool(info.options & TSearchInfo::CaseSensitive),
                                .wholeWords = bool(info.options & TSearchInfo::WholeWords),
                                .regularExpression = bool(info.options & TSearchInfo::RegularExpressions),
                                .views = bool(info.metadataKinds & TSearchInfo::SearchViews),
                                .procedures = bool(info.metadataKinds & TSearchInfo::SearchProcedures),
                                .triggers = bool(info.metadataKinds & TSearchInfo::SearchTriggers)};
    ShowMetadataSearch(info.findText, options, std::move(databases));
    return true;
}

} // namespace tools
