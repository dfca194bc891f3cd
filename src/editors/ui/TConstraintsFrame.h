#pragma once
// The constraints page of the table editor: one row per primary key, unique, foreign key and
// check constraint of the table, with New (Insert), Edit (double click), Drop (Delete) through
// the constraint dialog and the compile dialog. UI thread only.
#include "TTableListFrame.h"

#include "model/TjxConstraintsList.h"

namespace editors {

class TConstraintsFrame : public TTableListFrame {
    Q_OBJECT
public:
    explicit TConstraintsFrame(QWidget* parent = nullptr);

    // Reloads the list; false when the constraints could not be read.
    bool ShowConstraints(const QString& table, model::TjxDatabase* database);
    const model::TjxConstraintsList& constraints() const { return m_constraints; }

    void NewConstraint();
    void EditConstraint();
    // Drops the selected constraint; false without a selection or when the drop failed.
    bool DropConstraint();
    void UpdateMenu() override;

protected:
    void editSelected() override { EditConstraint(); }

private:
    model::TjxConstraintsList m_constraints;
    QAction* m_new = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_drop = nullptr;
};

// Creates the frame in the panel unless the variable holds one: binds the database, reads the
// saved position from the stream when given, shows the table's constraints when a table is
// named and restores the position.
void CreateConstraintsFrame(TConstraintsFrame*& frame, QWidget* panel, model::TaggedStream* state,
                            const QString& table, model::TjxDatabase* database);
// Writes the frame's position into the stream when given, frees the frame, clears the variable.
void FreeConstraintsFrame(TConstraintsFrame*& frame, model::TaggedStream* state);

} // namespace editors
