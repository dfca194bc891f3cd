#pragma once
// The sort rules of the report list: the text of an item in a column, the comparison of two
// texts as text or as 64-bit integers, and the header-click state (same column flips the
// direction, another sorts ascending).
#include <QString>
#include <QStringList>
#include <Qt>

namespace kito {

enum class TColumnSortType { lvsString, lvsInteger };
enum class TSelectSortMetod { lvmManual, lvmJustify };

// `texts` holds the caption and then the sub-items; a missing sub-item is an empty text.
QString ListItemColumnText(const QStringList& texts, int column);

// Negative, zero or positive; text compares locale-aware and case-sensitive, integers as
// 64-bit values (a text that is no integer counts as 0) without any subtraction.
int CompareListTexts(const QString& first, const QString& second, TColumnSortType type, bool ascending);

// Under lvmJustify a right-aligned column sorts as integers, any other as text.
TColumnSortType SortTypeFor(TSelectSortMetod method, TColumnSortType current, Qt::Alignment alignment);

struct ListViewSortState {
    int column = -1;
    bool ascending = false;
    void Click(int clicked)
    {
        ascending = clicked == column ? !ascending : true;
        column = clicked;
    }
};

} // namespace kito
