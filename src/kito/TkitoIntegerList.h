#pragma once
// A growable list of 32-bit integers with change events; Assign copies another list
// through Clear and Add, so the events fire as for any other change.
#include "kito/GrowableList.h"

#include <QtGlobal>

namespace kito {

class TkitoIntegerList final : public GrowableList<TkitoIntegerList, qint32> {
public:
    TkitoIntegerList() = default;
    ~TkitoIntegerList() override { Clear(); }

    void Assign(const TkitoIntegerList& other)
    {
        if (&other == this)
            return;
        Clear();
        for (int i = 0; i < other.Count(); ++i)
            Add(other.GetItem(i));
    }
};

} // namespace kito
