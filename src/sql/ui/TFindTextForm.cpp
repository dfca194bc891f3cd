#include "TFindTextForm.h"

#include "SearchOptionsPanel.h"

#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/TSearchInfo.h"
#include "sql/SearchHistory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sql {

using shell::TSearchInfo;

QString SearchHistoryFile()
{
    return kito::dataFilePath(QStringLiteral("search.lst"));
}

TFindTextForm::TFindTextForm(QWidget* parent, const QString& initialText, TSearchInfo& settings)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("FindTextForm"));
    setWindowTitle(QStringLiteral("Find Text"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("Find"));
    layout->addWidget(pages);

    auto* pageLayout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("&Text to find"), page);
    m_text = new QComboBox(page);
    m_text->setObjectName(QStringLiteral("TextCB"));
    m_text->setEditable(true);
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setMinimumWidth(300);
    label->setBuddy(m_text);
    pageLayout->addWidget(label);
    pageLayout->addWidget(m_text);

    m_options = new SearchOptionsPanel(page, false);
    pageLayout->addWidget(m_options);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_text->addItems(LoadSearchHistory(SearchHistoryFile()));
    m_text->setCurrentText(initialText.isEmpty() ? settings.findText : initialText);
    m_options->load(settings);
    m_text->setFocus();
    m_text->lineEdit()->selectAll();
}

void TFindTextForm::accept()
{
    m_settings.findText = m_text->currentText();
    m_options->store(m_settings);
    QStringList history = LoadSearchHistory(SearchHistoryFile());
    AddToSearchHistory(history, m_settings.findText);
    if (const kito::Result<> saved = SaveSearchHistory(SearchHistoryFile(), history); !saved)
        kito::ShowErrorMsg(saved.errorMessage());
    QDialog::accept();
}

} // namespace sql
