#include "EditorDocumentLoader.h"

#include "TSQLMemo.h"

#include <cstddef>

// Scintilla's loader interface as its ILoader.h declares it (QScintilla does not install that
// header): the object SCI_CREATELOADER answers. The name, the global namespace and the order of
// the functions are the interface's, so that a call through it is a call on the object itself.
class ILoader {
public:
    virtual int Release() = 0;
    // Answers 0 (SC_STATUS_OK) or a failure status.
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;
};

namespace sql {

// The document starts without room and grows as its text comes, on the worker: room made here
// would be cleared on the UI thread.
EditorDocumentLoader::EditorDocumentLoader(TSQLMemo& editor)
    : m_loader(reinterpret_cast<ILoader*>(editor.SendScintilla(QsciScintillaBase::SCI_CREATELOADER, 0UL, 0L)))
{
}

EditorDocumentLoader::~EditorDocumentLoader()
{
    if (m_loader)
        m_loader->Release();
}

bool EditorDocumentLoader::append(QByteArrayView bytes)
{
    return m_loader && m_loader->AddData(bytes.data(), bytes.size()) == 0;
}

void* EditorDocumentLoader::takeDocument()
{
    if (!m_loader)
        return nullptr;
    void* document = m_loader->ConvertToDocument();
    m_loader = nullptr;
    return document;
}

} // namespace sql
