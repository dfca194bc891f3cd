#include "TfrmInputParams.h"

#include "sql/SqlEditorRules.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sql {

namespace {
// The editor's parameters are all texts of up to 1000 characters; the server converts them.
constexpr int ValueLength = 1000;
} // namespace

TfrmInputParams::TfrmInputParams(QList<QueryParameter>& parameters, QWidget* parent)
    : QDialog(parent), m_parameters(parameters)
{
    setWindowTitle(QStringLiteral("Input Parameters "));
    resize(535, 346);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    auto* grid = new QGridLayout(rows);
    QStringList names;
    for (const QueryParameter& parameter : parameters)
        names << parameter.name;
    const QFontMetrics metrics(font());
    m_captionWidth = ParameterCaptionWidth(names, QStringList(names.size(), QStringLiteral("VARCHAR(1000)")),
                                           [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    for (int i = 0; i < parameters.size(); ++i) {
        auto* caption = new QLabel(parameters.at(i).name, rows);
        caption->setMinimumWidth(m_captionWidth);
        auto* nullBox = new QCheckBox(QStringLiteral("Null"), rows);
        auto* editor = new QLineEdit(rows);
        editor->setMaxLength(ValueLength);
        editor->setMinimumWidth(280);
        const QVariant& value = parameters.at(i).value;
        nullBox->setChecked(value.isNull());
        if (!value.isNull())
            editor->setText(value.toString());
        connect(editor, &QLineEdit::textEdited, nullBox, [nullBox] { nullBox->setChecked(false); });
        grid->addWidget(caption, i, 0);
        grid->addWidget(nullBox, i, 1);
        grid->addWidget(editor, i, 2);
        m_editors << editor;
        m_nulls << nullBox;
    }
    grid->setRowStretch(int(parameters.size()), 1);
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (!m_editors.isEmpty())
        m_editors.first()->setFocus();
}

void TfrmInputParams::storeValues()
{
    for (int i = 0; i < m_parameters.size() && i < m_editors.size(); ++i)
        m_parameters[i].value = m_nulls.at(i)->isChecked() ? QVariant() : QVariant(m_editors.at(i)->text());
}

void ShowInputParamsDialog(QList<QueryParameter>& parameters, QWidget* parent, std::function<void(bool)> done)
{
    if (parameters.isEmpty()) {
        done(true);
        return;
    }
    auto* dialog = new TfrmInputParams(parameters, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        if (result == QDialog::Accepted)
            dialog->storeValues();
        done(result == QDialog::Accepted);
    });
    dialog->open();
}

} // namespace sql
