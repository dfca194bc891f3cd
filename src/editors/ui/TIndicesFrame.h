#pragma once
// The indices page of the table editor: one row per index of the table, with New (Insert),
// Edit (Enter, double click), Drop (Delete), and the recompute of the selectivity of one or
// all indices, each through the compile dialog. UI thread only.
#include "TTableListFrame.h"

namespace editors {

class TIndicesFrame : public TTableListFrame {
    Q_OBJECT
public:
    explicit TIndicesFrame(QWidget* parent = nullptr);

    // Reloads the list and selects the first row; false when the indices could not be read.
    bool ShowIndices(const QString& table, model::TjxDatabase* database);

    void NewIndex();
    void EditIndex();
    bool DropIndex();
    bool RecomputeIndex();
    bool RecomputeAllIndices();
    void UpdateMenu() override;

protected:
    void editSelected() override { EditIndex(); }

private:
    QAction* m_edit = nullptr;
    QAction* m_drop = nullptr;
    QAction* m_recompute = nullptr;
    QAction* m_recomputeAll = nullptr;
};

void CreateIndicesFrame(TIndicesFrame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                        model::TjxDatabase* database);
void FreeIndicesFrame(TIndicesFrame*& frame, model::TaggedStream* state);

} // namespace editors
