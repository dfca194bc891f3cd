#pragma once
// While it lives, the failed reads of a catalogue session are kept in a list instead of going
// to the session's own handler, which comes back when the guard goes: a report shows what it
// could not read once, after it is built.
#include "model/CatalogueSession.h"

#include <QStringList>

namespace tools {

class ReportReadErrors {
public:
    ReportReadErrors(model::CatalogueSession& session, QStringList& errors)
        : m_session(session), m_previous(session.errorHandler())
    {
        session.setErrorHandler([&errors](const QString& sql, const QString& message) {
            errors << sql.simplified() + QStringLiteral(": ") + message;
        });
    }
    ~ReportReadErrors() { m_session.setErrorHandler(m_previous); }
    ReportReadErrors(const ReportReadErrors&) = delete;
    ReportReadErrors& operator=(const ReportReadErrors&) = delete;

private:
    model::CatalogueSession& m_session;
    model::CatalogueSession::ErrorHandler m_previous;
};

} // namespace tools
