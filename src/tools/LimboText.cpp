/*
 * Puts limbo transactions into words and builds the service requests that list or repair them.
 * LimboLines draws on the two word functions for its text; the request builders are independent of
 * it and only fill a parameter block, leaving the sending to the caller. Both requests use the
 * repair action and name the database first, then say what to do.
 */
#include "LimboText.h"

#include <ibase.h>

namespace tools {

QString LimboStateText(fb::LimboState state)
{
    switch (state) {
    case fb::LimboState::Limbo: return QStringLiteral("in limbo");
    case fb::LimboState::Committed: return QStringLiteral("committed");
    case fb::LimboState::RolledBack: return QStringLiteral("rolled back");
    case fb::LimboState::Unknown: break;
    }
    // Reached by Unknown and by a value outside the enumeration.
    return QStringLiteral("unknown");
}

QString LimboAdviceText(fb::LimboAdvice advice)
{
    switch (advice) {
    case fb::LimboAdvice::Commit: return QStringLiteral("commit");
    case fb::LimboAdvice::Rollback: return QStringLiteral("rollback");
    case fb::LimboAdvice::Unknown: return QStringLiteral("unknown");
    case fb::LimboAdvice::None: break;
    }
    return QString();
}

QStringList LimboLines(const fb::LimboList& list)
{
    QStringList lines;
    for (const fb::LimboTransaction& transaction : list.transactions) {
        QString line = QStringLiteral("Transaction %1 is in limbo").arg(transaction.id);
        if (transaction.multiDatabase)
            line += QStringLiteral(" (multi-database)");
        // None adds nothing, while Unknown is spelled out, giving for example "Transaction 42 is
        // in limbo (multi-database); advice: unknown."
        if (transaction.advice != fb::LimboAdvice::None)
            line += QStringLiteral("; advice: ") + LimboAdviceText(transaction.advice);
        lines << line + QLatin1Char('.');
        // The last three texts go in through a single arg() call, which does not scan inserted
        // text again, so a path containing "%5" stays as it is.
        for (const fb::LimboPartner& partner : transaction.partners)
            lines << QStringLiteral("    host %1, transaction %2 %3, remote %4, %5")
                         .arg(partner.hostSite)
                         .arg(partner.transactionId)
                         .arg(LimboStateText(partner.state), partner.remoteSite, partner.databasePath);
    }
    // With an error set, an empty list does not prove that there are none, so the sentence is
    // withheld. The error text itself is not among the lines; the caller has to show it.
    if (list.transactions.isEmpty() && list.error.isEmpty())
        lines << QStringLiteral("No limbo transactions found.");
    return lines;
}

fb::ParameterBlock LimboRepairRequest(const QString& databasePath, const QList<quint64>& ids, LimboAction action)
{
    fb::ParameterBlock request(isc_action_svc_repair);
    request.addServiceString(isc_spb_dbname, databasePath);
    const bool commit = action == LimboAction::Commit;
    for (quint64 id : ids) {
        // 4294967295 still fits the 32-bit item; 4294967296 is the first to need the other.
        // Without this test the cast below would drop the high bits and turn 4294967301 into 5,
        // the number of a different transaction.
        if (id > 0xFFFFFFFFu)
            request.addServiceInteger64(commit ? isc_spb_rpr_commit_trans_64 : isc_spb_rpr_rollback_trans_64, id);
        else
            request.addServiceInteger(commit ? isc_spb_rpr_commit_trans : isc_spb_rpr_rollback_trans,
                                      static_cast<quint32>(id));
    }
    return request;
}

fb::ParameterBlock LimboListRequest(const QString& databasePath)
{
    fb::ParameterBlock request(isc_action_svc_repair);
    request.addServiceString(isc_spb_dbname, databasePath);
    request.addServiceInteger(isc_spb_options, isc_spb_rpr_list_limbo_trans);
    return request;
}

} // namespace tools
