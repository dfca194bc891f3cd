#pragma once
// The environment options: every process-wide setting with its default, the three display-
// format histories and the editor colour scheme, stored as one tagged section. A value read
// from a section replaces only that option; what the section lacks keeps its present value.
#include "TaggedStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace model {

struct FontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontStyles&) const = default;
};

// Stored as bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
quint16 FontStylesToWord(FontStyles styles);
FontStyles WordToFontStyles(quint16 bits);

enum class EditorElement {
    Default, Comment, String, SqlKeyword, Number, Link, WrongSymbols, Identifier, Symbol, SelectedText
};
inline constexpr int EditorElementCount = 10;

struct TEditorElementStyle {
    Color foreground = 0;
    Color background = 0;
    FontStyles styles;
    bool useDefaultForeground = false;
    bool useDefaultBackground = false;
    bool operator==(const TEditorElementStyle&) const = default;
};

using ColorScheme = std::array<TEditorElementStyle, EditorElementCount>;

// The names are the ones every user of an option refers to.
struct Options {
    // General.
    QString SystemFontName = QStringLiteral("Ms Sans Serif");
    int SystemFontSize = 8;
    bool FriendlyDatabaseNames = true;
    bool ReservedOption1600 = false;
    bool SoundsEnabled = true; // the main window's sound player follows it
    bool RestrictWindowCount = false;
    bool ShowProcedureHeader = false;
    int TemplateCase = 0;
    int MaxOpenWindows = 10;
    bool ToolbarCreatesNew = true;
    int RecentWindowsCount = 10;
    bool SeparateSystemObjects = false;

    // Editor.
    bool EditorAutoIndent = true;
    bool EditorInsertMode = true;
    bool EditorSyntaxHighlight = true;
    bool EditorFindTextAtCursor = true;
    bool EditorShowHyperlinks = true;
    int EditorUndoLimit = 50;
    int EditorTabStops = 4;
    bool EditorRightMarginVisible = true;
    bool EditorGutterVisible = true;
    int EditorRightMargin = 80;
    int EditorGutterWidth = 30;
    bool EditorShowLineNumbers = false;
    QString EditorFontName = QStringLiteral("Courier New");
    int EditorFontSize = 10;
    bool CodeCompletion = true;
    bool CodeParameters = true;
    int CodeCase = 0;
    int CodeInsightDelay = 1000;
    int TypewritingDelay = 4;
    bool UseKeyboardTemplates = true;
    bool EmulateTypewriting = false;

    // Grids, labels, confirmations.
    QString IntegerDisplayFormat = QStringLiteral("#,###,##0");
    QString FloatDisplayFormat = QStringLiteral("#,###,##0.000");
    QString DateTimeDisplayFormat = QStringLiteral("mm/dd/yyyy hh:mm:ss");
    QString DateDisplayFormat = QStringLiteral("mm/dd/yyyy");
    QString TimeDisplayFormat = QStringLiteral("hh:mm:ss");
    QStringList IntegerFormatHistory;
    QStringList FloatFormatHistory;
    QStringList DateTimeFormatHistory;
    int StringFieldWidth = 0;
    bool FitGridColumns = false;
    bool AliveLabels = false;
    bool Labels3D = false;
    Color LabelLightColor = 0xFFFFFF;
    Color LabelShadowColor = 0x8000000F;
    Color AliveLabelColor = 0x808080;
    bool BevelLabels = false;
    bool BoldLabels = false;
    bool ReservedOption4000 = true;
    bool ConfirmEditorExit = true;
    bool ConfirmObjectSave = true;
    bool ConfirmProgramExit = true;
    bool ConfirmObjectDrop = true;
    bool ConfirmCompileSuccess = true;

    // Explorer, SQL editor, tools.
    bool ShowObjectDescriptions = false;
    bool ShowServers = false;
    bool SubstituteConstraintsInPlan = true;
    bool ExecuteSelectionSeparately = false;
    bool ShowQueryPlan = true;
    bool ReservedOption8400 = true;
    bool DescriptionWordWrap = false;
    bool AutoShowObjectExplorer = true;
    bool TabFollowsObjectExplorer = false;
    bool AutoExpandDependencies = true;
    bool ProcedureOpensEditTab = false;
    bool TableOpensFieldsTab = false;
    bool ShowGeneratorValues = false;
    bool ShowExceptionTexts = false;
    bool UseSQLMacros = true;
    int ReservedOption12000 = 0;
    bool PlaceChildWindows = false;
    int ZoomMode = 0;
    bool ReservedOption13000 = true;
    bool FetchAll = false;
    bool StripyGrids = false;

    // SQL monitor, scripts, colours, transactions.
    bool MonitorConnect = false;
    bool MonitorDisconnect = false;
    bool MonitorTransactionStart = true;
    bool MonitorCommit = true;
    bool MonitorCommitRetaining = true;
    bool MonitorRollback = true;
    bool MonitorRollbackRetaining = true;
    bool MonitorPrepare = true;
    bool MonitorExecute = true;
    bool MonitorFetch = true;
    bool MonitorShowTime = true;
    bool MonitorShowType = true;
    bool AbortScriptOnError = false;
    bool RollbackOnAbort = false;
    Color SelectionForeground = 0x8000000E;
    Color SelectionBackground = 0x8000000D;
    Color GridColor = 0xFFFFFF;
    Color GridRowColor = 0x800000;
    Color GridStripeColor = 0x80000016;
    QString DataTPB = DefaultTPB();
    QString MetadataTPB = DefaultTPB();
    int MetadataTransactionKind = 1;
    int DataTransactionKind = 1;
    bool AutoGrant = true;
    bool RecompileDependencies = true;

    // Naming templates.
    QString SelectProcedureName = QStringLiteral("[TableName]_S");
    QString InsertProcedureName = QStringLiteral("[TableName]_I");
    QString UpdateProcedureName = QStringLiteral("[TableName]_U");
    QString DeleteProcedureName = QStringLiteral("[TableName]_D");
    QString BeforeInsertTriggerName = QStringLiteral("[TableName]_BI");
    QString AfterInsertTriggerName = QStringLiteral("[TableName]_AI");
    QString BeforeUpdateTriggerName = QStringLiteral("[TableName]_BU");
    QString AfterUpdateTriggerName = QStringLiteral("[TableName]_AU");
    QString BeforeDeleteTriggerName = QStringLiteral("[TableName]_BD");
    QString AfterDeleteTriggerName = QStringLiteral("[TableName]_AD");
    QString IndexName = QStringLiteral("IDX_[TableName]");
    QString PrimaryKeyName = QStringLiteral("PK_[TableName]");
    QString ForeignKeyName = QStringLiteral("FK_[TableName]");
    QString CheckName = QStringLiteral("CHK_[TableName]");
    QString AutoIncTriggerName = QStringLiteral("AI_[TableName]_[FieldName]");
    QString AutoIncGeneratorName = QStringLiteral("[TableName]_[FieldName]_GEN");
    QString AutoIncProcedureName = QStringLiteral("[TableName]_[FieldName]_AutoInc");
    QString AutoIncTriggerBody = QStringLiteral(
        "AS\r\nBEGIN\r\n  IF (NEW.[FieldName] IS NULL) THEN\r\n"
        "      NEW.[FieldName] = GEN_ID([GeneratorName], 1);\r\nEND");
    QString AutoIncProcedureBody = QStringLiteral(
        "RETURNS (NEW_VALUE INTEGER)\r\nAS\r\nBEGIN\r\n  NEW_VALUE = GEN_ID([GeneratorName], 1);\r\nEND");
    QString NewTriggerBody = QStringLiteral("AS\r\nBEGIN\r\n  /* Trigger body */\r\nEND");
    QString NewProcedureText = QStringLiteral(
        "CREATE PROCEDURE \"NEW_PROCEDURE\"\r\nAS\r\nBEGIN\r\n  /* Procedure body */\r\n  SUSPEND;\r\nEND");
    QString NewProcedureBody = QStringLiteral("BEGIN\r\n  /* Procedure body */\r\n  SUSPEND;\r\nEND");
    QString NewViewText = QStringLiteral(
        "CREATE VIEW \"NEW VIEW\" (\r\n)\r\nAS\r\nSELECT\r\nFROM\r\nWHERE");

    Color NullColor = 0;
    QString NullText;

    // Where the Help menu's home page item goes, and where bug reports are sent (a mail address
    // or a web address); empty until set, the items are then disabled.
    QString HomePageAddress;
    QString BugReportAddress;

    ColorScheme EditorColors = DefaultColorScheme();

    // Set at start-up, never stored.
    bool SwitchToFoundNodePage = true;

    static QString DefaultTPB();
    static ColorScheme DefaultColorScheme();
};

// The process-wide options that every part reads.
Options& GlobalOptions();

// Every option back to its default; the histories and the colour scheme are left alone.
void SetDefaultOptions(Options& options);
void SetDefaultColorScheme(Options& options);

// Empties the stream and writes the section. Throws StreamError for a text or a list that a
// 16-bit count cannot hold; the stream is then left empty.
void SaveOptions(const Options& options, TaggedStream& stream);
QByteArray SaveOptions(const Options& options);
// Reads the section from position 0; an empty stream changes nothing. The format histories
// are appended to, not replaced. Damage (a value cut short, a count beyond the data, a colour
// that cannot be read) throws StreamError; what was read before it stays assigned, and a
// list whose count is damaged gets no entries.
void LoadOptions(Options& options, TaggedStream& stream);
void LoadOptions(Options& options, const QByteArray& section);

// Adds a format to a history unless it is blank or already there.
void AddUniqueText(QStringList& list, const QString& text);

} // namespace model
