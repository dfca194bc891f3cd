#pragma once
// "BLOB Viewer/Editor" over one BLOB cell of a result grid: the value is read whole, held once
// as bytes and shown on the page the user chooses: "He&xdecimal" (the hex dump, edited by hex
// digits or characters), "&Text" (in
// the connection's character set; read-only when the bytes would not write back the same),
// "&Rich text" (RTF, or other bytes as text; written back as RTF only when edited),
// "&Image" (the picture and its kind, decoded off the UI thread; never rewrites the value)
// and "&HTML" (shown without running scripts or fetching anything). "Post" hands the new bytes
// to the grid's row and posts it; closing with an unposted change asks "Save changes?". A
// window of its own, or the value pane of the shared BLOB window, whose navigator then posts
// and cancels.
#include "data/BlobLineEnds.h"

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace data {

class BlobImagePage;
class ResultModel;
class THexEditorFm;
class TRichEditorFm;

// A browser that loads no resource at all: no remote page, no local file, no image.
class SafeTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
    int refusedLoads() const { return m_refused; }

private:
    int m_refused = 0;
};

class TBlobEditorWindow : public QWidget {
    Q_OBJECT
public:
    enum Page { HexPage, TextPage, RichTextPage, ImagePage, HtmlPage };

    TBlobEditorWindow(ResultModel* model, int row, int column, bool readOnly, QWidget* parent = nullptr);

    const QByteArray& bytes() const { return m_bytes; }
    bool loaded() const { return m_loaded; }
    // The grid's rows moved (read again, sorted, a row removed or inserted before this one):
    // the window still shows its value but posts no more.
    bool detached() const { return m_detached; }
    bool changed() const;
    void showPage(Page page);
    // Replaces the value by a file's bytes; false with the reason in the status line.
    bool loadFile(const QString& fileName);
    // Writes the value as read or changed (the picture's own bytes, never re-encoded).
    bool saveFile(const QString& fileName);
    // Hands the changed bytes to the grid's row and posts it; false when nothing changed or
    // the grid refused them.
    bool post();
    // Hands the changed bytes to the grid's row without posting it; false when nothing changed
    // or the grid refused them.
    bool stage();
    // The shared window's navigator posts and cancels: the pane's own buttons go.
    void hidePostButtons();
    // Drops the changes and shows the value as read.
    void cancel();

    QTabWidget* pages() const { return m_pages; }
    THexEditorFm* hexView() const { return m_hex; }
    QPlainTextEdit* textEdit() const { return m_text; }
    TRichEditorFm* richEditor() const { return m_rich; }
    // The image page's picture, or the text in its place.
    QLabel* picture() const;
    SafeTextBrowser* htmlView() const { return m_html; }
    QString statusText(int panel) const;

signals:
    // The user changed the value on a page (not a page being filled).
    void edited();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setBytes(const QByteArray& bytes);
    // False, with the reason shown, when the text page's text cannot be stored as it stands.
    bool storePage();
    void loadPage();
    void loadTextPage();
    // The text page's lines joined by the value's own line ends.
    QString editedText() const;
    void updateActions();

    QPointer<ResultModel> m_model;
    int m_row;
    int m_column;
    bool m_readOnly;
    bool m_loaded = false;
    bool m_detached = false;
    QByteArray m_original;
    QByteArray m_bytes;
    BlobLineEnds m_lineEnds;
    bool m_filling = false;
    int m_shownPage = HexPage;
    QTabWidget* m_pages = nullptr;
    THexEditorFm* m_hex = nullptr;
    QPlainTextEdit* m_text = nullptr;
    TRichEditorFm* m_rich = nullptr;
    BlobImagePage* m_image = nullptr;
    SafeTextBrowser* m_html = nullptr;
    QLabel* m_status[2] = {};
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_post = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace data
