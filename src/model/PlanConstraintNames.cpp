/*
 * Copies the plan piece by piece: the text between matches goes over unchanged, and a name the
 * caller's lookup knows is swapped for the constraint it returns.
 */
#include "PlanConstraintNames.h"

#include <QRegularExpression>

namespace model {

QString ShowConstraintNamesInPlan(const QString& plan, const ConstraintOfIndex& constraintOf)
{
    static const QRegularExpression indexAfterParenthesis(QStringLiteral("\\((RDB\\$?[A-Za-z$_\\d]+)"),
                                                          QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype copied = 0;
    auto matches = indexAfterParenthesis.globalMatch(plan);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> constraint = constraintOf(match.captured(1));
        // copied stays where it was, so the unknown name goes over with the next piece.
        if (!constraint)
            continue;
        result += QStringView(plan).mid(copied, match.capturedStart(1) - copied);
        result += *constraint;
        copied = match.capturedEnd(1);
    }
    result += QStringView(plan).mid(copied);
    return result;
}

} // namespace model
