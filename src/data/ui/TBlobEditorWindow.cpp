/*
 * Holds a cell's value twice, as the original and as it stands now, and lets the pages show the
 * second and some of them edit it. The constructor starts the read, and editing stays off until
 * the bytes arrive. A page change runs storePage(), which turns the old page's edit into bytes,
 * then loadPage(), which fills the new page from them. post() goes through stage(), which stores
 * the page, gives the bytes to the model and makes them the new original. When the grid's rows
 * move, the window detaches and hands over nothing more.
 */
#include "TBlobEditorWindow.h"

#include "BlobImagePage.h"
#include "kito/SafeSaveFile.h"
#include "THexEditorFm.h"
#include "TRichEditorFm.h"

#include "data/BlobContent.h"
#include "data/ResultModel.h"
#include "fb/FbError.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/FileDialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace data {

namespace {

// Indexed by the current tab, so the order must follow the Page enumeration.
const char* const FileFilters[] = {"All files (*.*)", "Text files (*.txt);;All files (*.*)",
                                   "Rich text files (*.rtf);;All files (*.*)",
                                   "Images (*.bmp *.wmf *.ico *.jpg);;All files (*.*)",
                                   "HTML files (*.html *.htm);;All files (*.*)"};

} // namespace

QVariant SafeTextBrowser::loadResource(int, const QUrl&)
{
    // The base class is not called, so nothing is looked up or read; the invalid variant tells the
    // browser that there is no such resource.
    ++m_refused;
    return {};
}

TBlobEditorWindow::TBlobEditorWindow(ResultModel* model, int row, int column, bool readOnly, QWidget* parent)
    : QWidget(parent), m_model(model), m_row(row), m_column(column), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("TBlobMainForm"));
    setWindowTitle(QStringLiteral("BLOB Viewer/Editor"));
    m_pages = new QTabWidget(this);
    m_hex = new THexEditorFm;
    // Stays read-only until loadPage() finds a loaded value that may be edited.
    m_hex->setReadOnly(true);
    m_text = new QPlainTextEdit;
    m_rich = new TRichEditorFm;
    m_image = new BlobImagePage;
    m_html = new SafeTextBrowser;
    m_html->setOpenLinks(false);
    m_html->setOpenExternalLinks(false);
    // The tabs must be added in the order of Page, because the tab index is used as a Page value
    // throughout.
    m_pages->addTab(m_hex, QStringLiteral("He&xdecimal"));
    m_pages->addTab(m_text, QStringLiteral("&Text"));
    m_pages->addTab(m_rich, QStringLiteral("&Rich text"));
    m_pages->addTab(m_image, QStringLiteral("&Image"));
    m_pages->addTab(m_html, QStringLiteral("&HTML"));

    m_load = new QPushButton(QStringLiteral("Load from file"));
    m_save = new QPushButton(QStringLiteral("Save to file"));
    m_post = new QPushButton(QStringLiteral("Post"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_load, m_save, m_post, m_cancel})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* status = new QHBoxLayout;
    // Taken by reference, so that the loop fills the member array itself.
    for (QLabel*& panel : m_status) {
        panel = new QLabel;
        status->addWidget(panel);
    }
    status->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_pages, 1);
    layout->addLayout(status);
    m_post->setVisible(!m_readOnly);
    m_cancel->setVisible(!m_readOnly);
    m_text->setReadOnly(true);

    // The signal comes after the tab has changed, but m_shownPage still names the page being left,
    // and that is the one storePage() works on.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int) {
        if (!storePage()) {
            // The text stays on its page, as typed, until it can be stored.
            const QSignalBlocker blocker(m_pages);
            // With signals blocked, this step back does not run the handler again, which would try
            // to store the same text and report the same error twice.
            m_pages->setCurrentIndex(m_shownPage);
            return;
        }
        loadPage();
    });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        updateActions();
        // m_filling is set while loadPage() fills a page, so that text put in by the program is
        // not reported as the user's edit.
        if (!m_filling && m_text->document()->isModified())
            emit edited();
    });
    connect(m_rich, &TRichEditorFm::edited, this, [this] {
        updateActions();
        if (!m_filling)
            emit edited();
    });
    connect(m_rich, &TRichEditorFm::statusChanged, this, [this] {
        // The pages share the two status labels, so a page writes to them only while it is shown.
        if (m_shownPage != RichTextPage || m_filling)
            return;
        m_status[0]->setText(m_rich->statusText(0));
        m_status[1]->setText(m_rich->statusText(1));
        updateActions();
    });
    connect(m_hex, &THexEditorFm::changed, this, [this] {
        // Hex edits reach m_bytes at once, which is why storePage() has no case for this page.
        m_bytes = m_hex->bytes();
        updateActions();
        if (!m_filling)
            emit edited();
    });
    connect(m_image, &BlobImagePage::decoded, this, [this] {
        // The picture is decoded off the UI thread, and the user may have moved to another page
        // before the result arrives.
        if (m_shownPage != ImagePage)
            return;
        m_status[0]->setText(m_image->statusText(0));
        m_status[1]->setText(m_image->statusText(1));
    });
    connect(m_hex, &THexEditorFm::cursorMoved, this, [this] {
        if (m_shownPage != HexPage)
            return;
        m_status[0]->setText(BlobHexLayout::positionText(m_hex->buffer().cursor(), m_hex->bytes().size()));
        m_status[1]->setText(m_hex->buffer().modeText());
    });
    connect(m_load, &QPushButton::clicked, this, [this] {
        const QString name = kito::FileDialog::getOpenFileName(this, QStringLiteral("Load from file"), {},
                                                          QLatin1String(FileFilters[m_pages->currentIndex()]));
        if (!name.isEmpty())
            loadFile(name);
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        const QString name = kito::FileDialog::getSaveFileName(this, QStringLiteral("Save to file"), {},
                                                          QLatin1String(FileFilters[m_pages->currentIndex()]));
        if (!name.isEmpty())
            saveFile(name);
    });
    connect(m_post, &QPushButton::clicked, this, [this] { post(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    updateActions();

    m_status[0]->setText(QStringLiteral("Reading..."));
    if (!m_model || row < 0 || column < 0) {
        // Without a cell there is nothing to read; a closed grid says so.
        m_status[0]->setText(row >= 0 ? QStringLiteral("The grid is closed.") : QString());
        // With the model cleared, the tests of m_model elsewhere keep editing and posting off.
        m_model = nullptr;
        return;
    }
    // The window names its row by position: once the grid's rows move, it posts no more.
    const auto detach = [this] {
        if (m_detached)
            return;
        // Set once and never taken back: the window cannot know where its row went.
        m_detached = true;
        m_hex->setReadOnly(true);
        m_rich->setReadOnly(true);
        m_status[0]->setText(QStringLiteral("The grid was read again: open the value anew to post changes."));
        updateActions();
    };
    // The signals sent before the change are used, so the window is detached before its row number
    // can point at another row.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, detach);
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, detach);
    // For a window on row 5, a removal or insertion starting at row 5 or above it detaches, while
    // one starting at row 6 leaves the position valid.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, detach](const QModelIndex&, int first, int) { if (first <= m_row) detach(); });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, detach](const QModelIndex&, int first, int) { if (first <= m_row) detach(); });
    // The window may be destroyed before the read ends, so the callbacks hold a guarded pointer
    // and do nothing once it is null.
    const QPointer<TBlobEditorWindow> self(this);
    m_model->readBlob(
        row, column,
        [self](const QByteArray& bytes) {
            if (!self)
                return;
            // The original and the loaded mark must be set before setBytes(), because filling the
            // page decides from them whether it may be edited and which buttons are enabled.
            self->m_original = bytes;
            self->m_loaded = true;
            self->setBytes(bytes);
        },
        [self](const QString& message) {
            // The message replaces "Reading...". m_loaded stays false, so the load, save, post and
            // cancel buttons stay disabled.
            if (self)
                self->m_status[0]->setText(message);
        });
}

bool TBlobEditorWindow::changed() const
{
    // Typed text and rich text reach m_bytes only in storePage(), so until then the shown page's
    // modified mark counts as a change, even if the bytes turn out the same.
    return m_bytes != m_original || (m_shownPage == TextPage && m_text->document()->isModified())
           || (m_shownPage == RichTextPage && m_rich->isModified());
}

QString TBlobEditorWindow::statusText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_status[panel]->text() : QString();
}

QLabel* TBlobEditorWindow::picture() const
{
    return m_image->picture();
}

void TBlobEditorWindow::showPage(Page page)
{
    // Goes through the same handler as a click on the tab, so the old page is stored first, and a
    // text that cannot be stored keeps its page in front.
    m_pages->setCurrentIndex(page);
}

void TBlobEditorWindow::setBytes(const QByteArray& bytes)
{
    // Does not store the shown page first: an edit still held there is overwritten.
    m_bytes = bytes;
    loadPage();
}

// The text page's edit becomes the bytes only when it was changed, so a value that is only
// looked at is never rewritten.
bool TBlobEditorWindow::storePage()
{
    if (m_shownPage == TextPage && m_text->document()->isModified() && !m_text->isReadOnly() && m_model) {
        try {
            // When the encoding throws, m_bytes and the modified mark stay as they were, so the
            // typed text still counts as a change.
            m_bytes = BlobText::encode(editedText(), m_model->charset());
        } catch (const fb::FbError& error) {
            m_status[0]->setText(error.message());
            kito::ShowErrorMsg(error.message());
            return false;
        }
    }
    // The edit is in m_bytes now, or there was none; from here changed() goes by comparing bytes.
    m_text->document()->setModified(false);
    if (m_shownPage == RichTextPage && m_rich->isModified() && !m_rich->isReadOnly() && m_model)
        m_bytes = m_rich->rtf();
    m_rich->setModified(false);
    return true;
}

void TBlobEditorWindow::loadPage()
{
    m_filling = true;
    // From here on the new page is the shown one, which the status handlers and changed() depend
    // on.
    m_shownPage = m_pages->currentIndex();
    m_status[0]->clear();
    m_status[1]->clear();
    switch (m_shownPage) {
    case HexPage:
        m_hex->setReadOnly(m_readOnly || !m_loaded || m_detached || !m_model);
        m_hex->setBytes(m_bytes);
        m_status[0]->setText(BlobHexLayout::positionText(0, m_bytes.size()));
        m_status[1]->setText(m_hex->buffer().modeText());
        break;
    case TextPage:
        loadTextPage();
        break;
    case RichTextPage:
        m_rich->loadBytes(m_bytes, m_model ? m_model->charset() : QString());
        m_rich->setReadOnly(m_readOnly || !m_loaded || m_detached || !m_model);
        m_status[0]->setText(m_rich->statusText(0));
        break;
    case ImagePage:
        // The status set below may be provisional, as the decoded signal fills it again when the
        // picture is ready.
        m_image->setBytes(m_bytes);
        m_status[0]->setText(m_image->statusText(0));
        m_status[1]->setText(m_image->statusText(1));
        break;
    case HtmlPage:
        // Read as UTF-8, unlike the text page, which uses the connection's character set.
        m_html->setHtml(QString::fromUtf8(m_bytes));
        break;
    }
    m_filling = false;
    updateActions();
}

void TBlobEditorWindow::loadTextPage()
{
    const BlobText text = BlobText::decode(m_bytes, m_model ? m_model->charset() : QString());
    // Noted from the decoded text, because the editor keeps only paragraph breaks and not which
    // line ends the value had.
    m_lineEnds = BlobLineEnds::of(text.text);
    m_text->setPlainText(text.text);
    m_text->document()->setModified(false);
    // The editor takes some characters for breaks of its own: such a text would not come back.
    const bool kept = editedText() == text.text;
    // Editing is allowed only if the bytes decode exactly and the editor gives the same text back;
    // otherwise storing even a small edit would alter other parts of the value.
    m_text->setReadOnly(m_readOnly || !text.exact || !kept || !m_loaded);
    if (!text.exact)
        m_status[1]->setText(QStringLiteral("Not valid text in %1: read only").arg(m_model->charset()));
    else if (!kept)
        m_status[1]->setText(QStringLiteral("The text holds characters the editor cannot keep: read only"));
}

QString TBlobEditorWindow::editedText() const
{
    // The raw text separates lines with U+2029 and keeps no-break spaces, which toPlainText()
    // would turn into ordinary ones. The value's own line ends are then put back between the
    // lines.
    return m_lineEnds.join(m_text->document()->toRawText().split(QChar::ParagraphSeparator));
}

void TBlobEditorWindow::updateActions()
{
    const bool editable = !m_readOnly && m_loaded && m_model && !m_detached;
    m_load->setEnabled(editable);
    // Saving does not touch the cell, so it stays possible in a read-only or detached window as
    // long as there are bytes.
    m_save->setEnabled(m_loaded && !m_bytes.isEmpty());
    m_post->setEnabled(editable && changed());
    m_cancel->setEnabled(editable && changed());
}

bool TBlobEditorWindow::loadFile(const QString& fileName)
{
    if (m_readOnly || m_detached || !m_loaded)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_status[0]->setText(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
        return false;
    }
    // m_original is left alone, so the file's bytes count as a change to post unless they equal
    // it. An edit still on the page is dropped.
    setBytes(file.readAll());
    // Emitted here because the page handlers keep quiet while the page is being filled.
    emit edited();
    return true;
}

bool TBlobEditorWindow::saveFile(const QString& fileName)
{
    // Stores the page first, so the file gets the text as typed.
    if (!storePage())
        return false;
    kito::SafeSaveFile file(fileName);
    // A short write counts as a failure, and commit() is reached only after a complete one.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit()) {
        m_status[0]->setText(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
        return false;
    }
    return true;
}

bool TBlobEditorWindow::stage()
{
    if (!storePage())
        return false;
    // Compared after storePage(), so an edit that ends in the same bytes is not handed to the row.
    if (!m_model || m_readOnly || m_detached || m_bytes == m_original) {
        updateActions();
        return false;
    }
    // On a refusal m_original stays, so the change is still pending and can be staged again.
    if (!m_model->setBlobValue(m_row, m_column, m_bytes)) {
        m_status[0]->setText(QStringLiteral("The grid cannot take the value now."));
        return false;
    }
    // The row holds the change now: posting or cancelling it is the row's business.
    m_original = m_bytes;
    updateActions();
    return true;
}

void TBlobEditorWindow::hidePostButtons()
{
    m_post->hide();
    m_cancel->hide();
}

bool TBlobEditorWindow::post()
{
    // True from post() means that the row took the bytes, not that the post succeeded.
    if (!stage())
        return false;
    // A failed post keeps the row in edit with these bytes; the grid reports it.
    m_model->post();
    return true;
}

void TBlobEditorWindow::cancel()
{
    // Both marks are cleared here because setBytes() refills only the shown page. After a stage()
    // the value restored is the staged one.
    m_text->document()->setModified(false);
    m_rich->setModified(false);
    setBytes(m_original);
}

void TBlobEditorWindow::closeEvent(QCloseEvent* event)
{
    // Qt does not support exceptions leaving an event handler, so they end here as a status text.
    try {
        // A detached window does not ask, since it could not post the answer.
        if (!m_readOnly && !m_detached && changed()) {
            const int answer = kito::KtMessageDlg(QStringLiteral("Save changes?"), kito::MsgDlgType::Confirmation,
                                                  kito::MsgDlgBtn::YesNo);
            if (answer == kito::ModalResult::Yes)
                post();
        }
    } catch (const std::exception& failure) {
        m_status[0]->setText(QString::fromUtf8(failure.what()));
    }
    event->accept();
}

} // namespace data
