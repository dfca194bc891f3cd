#pragma once
// The part the read-only datasets over query rows share: they cannot be modified, and every
// change (insert, delete, edit, post, a field's value) is refused with a KitoError that says
// why. Each subclass moves over its own rows and gives their values.
#include "kito/TkitoDataSet.h"

namespace data {

class ReadOnlyDataset : public kito::TkitoDataSet {
    Q_OBJECT
public:
    bool CanModify() const override { return false; }
    void Insert() override;
    void Delete() override;
    void Edit() override;
    void Post() override;
    void Cancel() override {}
    void SetFieldValue(int index, const QVariant& value) override;

protected:
    // `reason` ends the refusal "Cannot <action>: <reason>".
    ReadOnlyDataset(QString reason, QObject* parent);
    [[noreturn]] void refuse(const char* action) const;

private:
    QString m_reason;
};

} // namespace data
