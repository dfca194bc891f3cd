/*
 * Shows the DDL of one database object in a read-only editor. ShowObjectDDL extracts the text over
 * the database's main attachment and replaces what the editor held. CreateDDLFrame and
 * FreeDDLFrame manage the caller's frame pointer, where null means there is no frame.
 */
#include "TDDLFrame.h"

#include "TEditFrame.h"
#include "model/DatabaseConnection.h"
#include "model/TjxDatabase.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/WaitCursor.h"
#include "sql/ObjectDDL.h"

#include <QLayout>
#include <QVBoxLayout>

namespace sql {

TDDLFrame::TDDLFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    EditFm = new TEditFrame(this);
    EditFm->SetReadOnly(true);
    layout->addWidget(EditFm);
}

QString TDDLFrame::GetText() const
{
    return EditFm->GetText();
}

void TDDLFrame::ShowObjectDDL(const QString& name, model::ObjectKind kind, model::TjxDatabase* database)
{
    fb::Attachment* attachment = database ? database->connection().mainAttachment() : nullptr;
    // Without a database or an attachment the frame keeps the text it had.
    if (!attachment)
        return;
    const shell::WaitCursor wait;
    EditFm->SetDatabase(database);
    const QString text = ExtractObjectDDL(*attachment, name, kind, m_sourceOnly);
    EditFm->SetText(text);
}

void CreateDDLFrame(TDDLFrame*& frame, QWidget* panel)
{
    if (frame)
        return;
    frame = new TDDLFrame(panel);
    shell::ApplyOptionsToForm(frame, nullptr);
    if (panel->layout())
        panel->layout()->addWidget(frame);
    frame->show();
}

void FreeDDLFrame(TDDLFrame*& frame)
{
    // Deleting null does nothing, and the cleared pointer lets CreateDDLFrame build a new frame
    // later.
    delete frame;
    frame = nullptr;
}

} // namespace sql
