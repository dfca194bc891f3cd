#pragma once
// Changing whether a table or relation is converted: nothing when unchanged, otherwise the
// object's OnConvertChanging may refuse before the change is made.
namespace converter {

template <class Object>
void ChangeSelection(Object& object, bool value)
{
    if (value == object.Convert)
        return;
    bool allow = true;
    if (object.OnConvertChanging)
        object.OnConvertChanging(object, value, allow);
    if (allow)
        object.Convert = value;
}

} // namespace converter
