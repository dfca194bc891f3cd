#pragma once
// One typed field of a dataset: its description, and its value of the current record as a
// value, as the text to edit and as the text to show. Writing edit text converts it by the
// field's type and refuses what does not fit with a KitoError; nothing goes through a float
// that is not one (exact numbers stay decimal text, BIGINT stays 64-bit).
#include "FieldTypes.h"

#include <QChar>
#include <QString>
#include <QVariant>

namespace kito {

class TkitoDataSet;

struct TkitoFieldDef {
    QString name;
    TFieldType type = TFieldType::ftString;
    int size = 0;       // characters of a string field (0 is unlimited); bytes of a float (4 or 8)
    int precision = 0;  // digits of an exact number; 0 is unlimited
    int scale = 0;      // decimals of an exact number
    bool required = false;
};

class TkitoField {
public:
    TkitoField(TkitoDataSet* dataSet, int index, TkitoFieldDef definition);

    const QString& FieldName() const { return m_definition.name; }
    TFieldType DataType() const { return m_definition.type; }
    int Size() const { return m_definition.size; }
    int Precision() const { return m_definition.precision; }
    int Scale() const { return m_definition.scale; }
    bool Required() const { return m_definition.required; }
    int Index() const { return m_index; }
    TkitoDataSet* DataSet() const { return m_dataSet; }
    bool IsStringField() const;

    QVariant Value() const;
    bool IsNull() const { return Value().isNull(); }
    QString DisplayText() const;
    QString EditText() const;
    // Empty text stores NULL. Throws KitoError for a text the type refuses.
    void SetEditText(const QString& text);
    void SetValue(const QVariant& value);
    bool IsValidChar(QChar c) const;

    // The conversions themselves, for datasets and tests.
    static QVariant ParseText(const TkitoFieldDef& definition, const QString& text);
    static QString FormatValue(TFieldType type, const QVariant& value);

private:
    TkitoDataSet* m_dataSet;
    int m_index;
    TkitoFieldDef m_definition;
};

} // namespace kito
