#pragma once
// The editor window of one generator: its name and its current value, all 64 bits. Compiling
// creates it, sets its value, or renames it (drop, create and set in one run, so a generator
// still in use keeps its name and value). UI thread only.
#include "shell/ui/TDBDependForm.h"

#include <optional>

class QLineEdit;

namespace kito {
class TkitoSpinEdit;
}

namespace editors {

class TViewGeneratorForm : public shell::TDBDependForm {
    Q_OBJECT
public:
    explicit TViewGeneratorForm(QWidget* parent = nullptr);

    int GetWindowKind() const override { return 5; }
    int GetPluginObjectKind() const override { return 6; }
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}
    void OpenNew(const QString& name, model::TjxDatabase* database) override;
    bool Compile() override;
    QString EditedObjectName() const override;
    bool SaveDescription() override { return true; }
    void Print() override {}
    void RefreshObject() override;
    void LoadDescription() override {}

    QLineEdit* nameEdit() const { return m_name; }
    kito::TkitoSpinEdit* valueEdit() const { return m_value; }

private:
    QLineEdit* m_name = nullptr;
    kito::TkitoSpinEdit* m_value = nullptr;
    bool m_loading = false;
    std::optional<qint64> m_loadedValue;
};

// Opens (or brings to the front) the editor of an existing generator; nullptr for a name the
// database does not list.
TViewGeneratorForm* OpenGeneratorEditor(const QString& name, model::TjxDatabase* database);
TViewGeneratorForm* NewGeneratorEditor(model::TjxDatabase* database);

} // namespace editors
