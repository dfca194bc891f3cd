#pragma once
// The wizard's first page: the source kind and place (Access or Firebird file, dBase folder, ODBC
// connection string), its user, password and character set; the target kind, whether a new
// database is created, its file, user, password, character set and page size. Widgets only: the
// wizard reads the choices and opens the connections.
#include "core/ConversionChoice.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace converter {

class TSourceTargetPage : public QWidget {
    Q_OBJECT
public:
    explicit TSourceTargetPage(QWidget* parent = nullptr);

    DatabaseKind sourceKind() const { return m_sourceKind; }
    DatabaseKind targetKind() const { return m_targetKind; }
    SourceChoice sourceChoice() const;
    TargetChoice targetChoice() const;
    // Shows the connection string with its password masked; the real one is kept.
    void setConnectionString(const QString& connectionString);
    QString connectionString() const { return m_connectionString; }

    QComboBox* DataSourceCombo = nullptr;
    QLineEdit* DBName = nullptr;
    QLineEdit* DBFName = nullptr;
    QLineEdit* SrcSQLDB = nullptr;
    QToolButton* btnSrcSQL = nullptr;
    QLineEdit* srcUser = nullptr;
    QLineEdit* srcPass = nullptr;
    QComboBox* srcCharSet = nullptr;
    QComboBox* DataTargetCombo = nullptr;
    QRadioButton* rbCreate = nullptr;
    QRadioButton* rbConnect = nullptr;
    QLineEdit* TargetDBName = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edPass = nullptr;
    QComboBox* cbCharSet = nullptr;
    QComboBox* cbPageSize = nullptr;

signals:
    // The "..." of the connection string was pressed.
    void connectionDialogRequested();

private:
    void DataSourceComboClick();
    void DataTargetComboClick();
    void UpdateTargetFields();
    void BrowseFile(QLineEdit* box, bool target);
    void BrowseFolder();
    QWidget* BuildSource();
    QWidget* BuildTarget();

    DatabaseKind m_sourceKind = DatabaseKind::None;
    DatabaseKind m_targetKind = DatabaseKind::None;
    QString m_sourceFilter;
    QString m_sourceExtension;
    QString m_targetFilter;
    QString m_targetExtension;
    QString m_connectionString;
    QList<QWidget*> m_sourceFileRow;
    QList<QWidget*> m_folderRow;
    QList<QWidget*> m_connectionRow;
    QList<QWidget*> m_sourceUserRow;
    QList<QWidget*> m_sourcePasswordRow;
    QList<QWidget*> m_sourceCharsetRow;
    QList<QWidget*> m_targetUserRow;
    QList<QWidget*> m_targetCharsetRow;
    QList<QWidget*> m_pageSizeRow;
};

} // namespace converter
