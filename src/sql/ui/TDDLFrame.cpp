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

int TDDLFrame::KindOf(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    switch (kind) {
    case K::Domain: return 0;
    case K::Table: return 1;
    case K::View: return 2;
    case K::Procedure: return 3;
    case K::Trigger: return 4;
    case K::ExternalFunction:
    case K::PsqlFunction: return 7;
    case K::None:
    case K::Database:
    case K::Generator:
    case K::Exception:
    case K::Role:
    case K::Package:
    case K::PackageBody:
    case K::Column:
    case K::Parameter:
    case K::Index:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return -1;
    }
    return -1;
}

QString TDDLFrame::GetText() const
{
    return EditFm->GetText();
}

void TDDLFrame::ShowObjectDDL(const QString& name, int kind, model::TjxDatabase* database)
{
    fb::Attachment* attachment = database ? database->connection().mainAttachment() : nullptr;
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
    delete frame;
    frame = nullptr;
}

} // namespace sql
