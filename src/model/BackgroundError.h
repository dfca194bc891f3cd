#pragma once
// What a background job's failure tells its window: the server's codes and message when the
// server refused, a plain message otherwise, and whether the job was cancelled. A value that
// travels through queued signals.
#include "fb/FbError.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace model {

struct BackgroundError {
    QString message;
    int sqlCode = 0;
    // The first GDS code is the main error; the others are its details.
    qint64 gdsCode = 0;
    QList<qint64> gdsCodes;
    QString sqlState;
    fb::ErrorPosition position;
    // Stopped through cancel(), by the server or before it started.
    bool cancelled = false;
    // The attachment is gone; later jobs fail until the connection is opened again.
    bool connectionLost = false;

    static BackgroundError fromFbError(const fb::FbError& error);
    // An error of the family above the client layer, with the codes a model::Error carries.
    static BackgroundError fromError(const kito::Error& error);
    static BackgroundError fromMessage(const QString& message);
    // A job dropped from the queue, or one that stopped at a stop request.
    static BackgroundError cancelledJob();
};

} // namespace model

Q_DECLARE_METATYPE(model::BackgroundError)
