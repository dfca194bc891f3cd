/*
 * Maps the letter key of an insight request to the object kind or offer it stands for, and tells
 * whether names of a kind can be offered by asking whether that kind is cached.
 */
#include "InsightRequest.h"

#include <QtCore/qnamespace.h>

namespace sql {

std::optional<InsightRequest> insightRequestOfLetter(int key)
{
    using K = model::ObjectKind;
    switch (key) {
    case Qt::Key_D: return K::Domain;
    case Qt::Key_T: return K::Table;
    case Qt::Key_V: return K::View;
    case Qt::Key_P: return K::Procedure;
    case Qt::Key_G: return K::Generator;
    case Qt::Key_E: return K::Exception;
    case Qt::Key_U: return K::ExternalFunction;
    case Qt::Key_F: return InsightOffer::Columns;
    case Qt::Key_S: return InsightOffer::Keywords;
    case Qt::Key_M: return InsightOffer::ProcedureParameters;
    default: return std::nullopt;
    }
}

bool insightOffersNamesOf(model::ObjectKind kind)
{
    return model::isCachedObjectKind(kind);
}

} // namespace sql
