#pragma once
// A new text for a TSQLMemo, built away from the UI thread: Scintilla's document loader takes
// the UTF-8 bytes piece by piece (finding the line ends as it goes) on a worker, and the control
// then shows the finished document at once (TSQLMemo::showLoadedDocument) instead of inserting
// the text itself. Made on the UI thread with the control it is for; append() from one thread
// at a time; a document that is never shown is freed with the loader, on any thread.
#include <QByteArrayView>
#include <QtGlobal>

class ILoader;

namespace sql {

class TSQLMemo;

class EditorDocumentLoader {
public:
    explicit EditorDocumentLoader(TSQLMemo& editor);
    ~EditorDocumentLoader();
    EditorDocumentLoader(const EditorDocumentLoader&) = delete;
    EditorDocumentLoader& operator=(const EditorDocumentLoader&) = delete;

    // Adds text at the end; false when the document cannot take it (out of memory) or is gone.
    bool append(QByteArrayView bytes);

private:
    friend class TSQLMemo;
    // The finished document, with the one reference the caller now owns; null when there is
    // none. The loader is empty afterwards.
    void* takeDocument();

    ILoader* m_loader = nullptr;
};

} // namespace sql
