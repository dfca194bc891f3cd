#include "TMyStream.h"

#include <algorithm>

namespace model {

void TMyStream::setText(const QString& text)
{
    setData(text.toUtf8());
}

void TMyStream::setData(QByteArray bytes)
{
    m_data = std::move(bytes);
    m_position = 0;
    m_startPos = 0;
}

void TMyStream::write(QByteArrayView bytes)
{
    const qint64 end = m_position + bytes.size();
    if (end > m_data.size())
        m_data.resize(end);
    std::copy(bytes.begin(), bytes.end(), m_data.begin() + m_position);
    m_position = end;
}

void TMyStream::clear()
{
    m_data.clear();
    m_position = 0;
    m_startPos = 0;
    m_markPos = 0;
}

void TMyStream::setPosition(qint64 position)
{
    m_position = std::clamp<qint64>(position, 0, m_data.size());
}

void TMyStream::setStartPos(qint64 offset)
{
    // A start beyond the text would make the tokenizer read nothing rather than past the end.
    m_startPos = std::clamp<qint64>(offset, 0, m_data.size());
}

} // namespace model
