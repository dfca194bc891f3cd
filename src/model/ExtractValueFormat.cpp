/*
 * Turns an extracted value into literal text by moving its variant into fb::ParameterValue, with
 * NULL as the empty value, and passing that to SqlLiteral.
 */
#include "ExtractValueFormat.h"

#include "SqlLiteral.h"

namespace model {

QString ExtractValueFormat::literal(const ExtractValue& value)
{
    const auto exact = std::visit(
        [](const auto& held) -> fb::ParameterValue {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                return {};
            else
                return held;
        },
        value);
    return SqlLiteral(exact, {.dates = LiteralDates::Iso, .doubles = LiteralDoubles::Exact, .text = LiteralText::Script});
}

} // namespace model
