#pragma once
// A source column whose target is a Firebird database: the target type code, BLOB sub type,
// length, scale, type text and description, the wizard's type choice and the column text of the
// CREATE TABLE statement. The base of every source kind that converts into Firebird (dBase,
// Access, SQL Server); each maps its own source type in PrepareType.
#include "core/ConvField.h"

#include "model/ColumnType.h"

namespace converter {

class TIBTargetField : public TConvField {
public:
    using TConvField::TConvField;

    QString GetDstType() const override { return m_dstType; }
    int GetDstLength() const override { return m_dstLength; }
    int GetDstPrec() const override { return m_dstScale; }
    QString GetDescription() const override { return m_description; }
    // A name of the wizard's type list for the target's dialect (Firebird target only); NUMERIC
    // picks the stored type from the current length, and no length at all means nine digits.
    void SetDstType(const QString& name) override;
    void SetDstLength(int value) override { m_dstLength = value; }
    void SetDstPrec(int value) override;
    void SetDescription(const QString& text) override { m_description = text; }
    bool DstHasLength() const override;
    bool DstHasPrec() const override;

    // How the Firebird column keeps a number in the connection's dialect: exactly at its scale
    // (SMALLINT, INTEGER, BIGINT, and NUMERIC except dialect 1's wider than 9 digits), as the
    // nearest double or float, or not as a number at all (text, dates).
    enum class NumberStorage { NotANumber, Exact, Double, Float };
    NumberStorage StorageOfNumbers() const;
    // The largest stored integer of an exact column (its value times ten to its scale): that of
    // SMALLINT, INTEGER or BIGINT, whichever keeps it.
    qint64 LargestStoredInteger() const;

    int IBType() const { return m_ibType; }
    int IBSubType() const { return m_ibSubType; }
    // The Firebird target type: a scaled number as the NUMERIC of its length and scale, text with
    // its length and character set, a BLOB with its sub type (and the set of a text BLOB).
    model::ColumnType TargetType() const;
    // "NAME TYPE[(length[,scale])| sub_type n][ CHARACTER SET cs][ NOT NULL]"; a target other
    // than Firebird throws.
    QString ColumnText() const;
    // The character set a text column or text BLOB asks for; empty takes the database default.
    QString IBCharacterSet() const { return m_characterSet; }

protected:
    // Sets the Firebird target type and derives the type text.
    void SetIBType(int type, int subType, int length, int scale, const QString& characterSet = {});
    void SetAccessType(int daoType, int length, int scale);
    int AccessType() const { return m_accessType; }

private:
    int m_ibType = 0;
    int m_ibSubType = 0;
    int m_accessType = 0;
    int m_dstLength = 0;
    int m_dstScale = 0;
    QString m_dstType;
    QString m_description;
    QString m_characterSet;
};

} // namespace converter
