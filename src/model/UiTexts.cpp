/*
 * Holds one lookup for the whole process and returns the caller's default text while that lookup
 * is empty.
 */
#include "UiTexts.h"

namespace model {

namespace {

UiTextLookup& lookup()
{
    static UiTextLookup current;
    return current;
}

} // namespace

void setUiTextLookup(UiTextLookup newLookup)
{
    lookup() = std::move(newLookup);
}

QString UiText(int number, const QString& defaultText)
{
    return lookup() ? lookup()(number, defaultText) : defaultText;
}

} // namespace model
