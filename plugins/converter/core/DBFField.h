#pragma once
// One column of a dBase table as a conversion source: its descriptor's name, letter, length and
// decimal count, mapped to a Firebird or Access target type. Owned by its TDBFCTable.
#include "core/DBFDescriptor.h"
#include "core/IBTargetField.h"

namespace converter {

class TDBFField : public TIBTargetField {
public:
    TDBFField(ConversionContext& context, const DBFDescriptor& descriptor);

    QString GetSrcName() const override;
    QString GetSrcType() const override;
    QString GetSrcLength() const override { return QString::number(m_length); }
    QChar TypeLetter() const { return m_letter; }
    // A Visual FoxPro B field, which holds a double.
    bool HoldsDouble() const { return m_double; }

protected:
    void PrepareType(DatabaseKind kind) override;

private:
    void PrepareNumberType();

    QString m_name;
    QChar m_letter;
    int m_length = 0;
    int m_decimals = 0;
    bool m_double = false;
};

} // namespace converter
