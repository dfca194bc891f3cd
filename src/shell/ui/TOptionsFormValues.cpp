// The values of the Environment Options dialog: loading the controls, checking and storing them,
// and pushing the stored options into the program's windows.
#include "TOptionsForm.h"

#include "model/OptionsNotifier.h"

#include "ExplorerForm.h"
#include "ExplorerSetup.h"
#include "MainForm.h"
#include "MainMenus.h"
#include "ShellWindowServices.h"
#include "TjxTreeView.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoColorComboBox.h"
#include "kito/ui/TkitoComboBox.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoFontComboBox.h"
#include "kito/ui/TkitoLabel.h"
#include "kito/ui/TkitoMultiLineEdit.h"
#include "kito/ui/TkitoRadioGroup.h"
#include "kito/ui/TkitoSound.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "kito/ui/KtVCLUtils.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/OptionChecks.h"
#include "shell/TransactionPresets.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>

namespace shell {

namespace {

// The text is set last because clearing and refilling a combo changes its current text: adding
// items to an empty one selects the first. The value need not be in the history, since the combo
// is editable.
void fillFormatCombo(kito::TkitoComboBox* combo, const QStringList& history, const QString& value)
{
    combo->clear();
    combo->addItems(history);
    combo->setCurrentText(value);
}

void setSpin(kito::TkitoSpinEdit* spin, int value)
{
    spin->SetAsInteger(value);
}

} // namespace

void TOptionsForm::LoadFromOptions(const model::Options& options)
{
    // While this is set, text changes do not mark the transaction memos as modified, and
    // LabelsPreviewChange returns at once instead of drawing from half-loaded controls.
    m_loading = true;
    for (const OptionCheck& entry : OptionChecks()) {
        // entry.option is a pointer to a member of Options, so one loop serves all the switches in
        // the table. An entry without a check box in the dialog is skipped.
        if (kito::TkitoCheckBox* check = m_checks.value(entry.name))
            check->SetChecked(options.*(entry.option));
    }
    // When there is a sound player, its actual state takes the place of the stored option.
    if (MainForm* main = MainFormInstance(); main && main->Sound())
        m_checks.value(QStringLiteral("SoundC"))->SetChecked(main->Sound()->Enabled());
    setSpin(OpenNumberE, options.MaxOpenWindows);
    ZoomGr->SetItemIndex(options.ZoomMode);
    ControlTBCreateNewR->SetItemIndex(options.ToolbarCreatesNew ? 0 : 1);
    setSpin(RecentE, options.RecentWindowsCount);
    AliveCB->SetColorValue(options.AliveLabelColor);
    LightCB->SetColorValue(options.LabelLightColor);
    ShadowCB->SetColorValue(options.LabelShadowColor);
    // A stored name that is not installed shows as the face the windows are drawn in.
    FontsC->SetFontName(options.SystemFontName);
    if (FontsC->FontName().isEmpty())
        FontsC->SetFontName(InstalledFontFamily(options.SystemFontName));
    FontSizeC->setCurrentText(QString::number(options.SystemFontSize));
    rgDataTransactions->SetItemIndex(options.DataTransactionKind);
    rgMetadataTransactions->SetItemIndex(options.MetadataTransactionKind);
    // The memos are filled after the kind groups, so they end up with the stored parameters, which
    // may differ from the preset of the stored kind.
    DataTBPM->setPlainText(TPBTextLines(options.DataTPB).join(QLatin1Char('\n')));
    MetaTBPM->setPlainText(TPBTextLines(options.MetadataTPB).join(QLatin1Char('\n')));
    // A second load must also forget edits made since the first one; otherwise the freshly loaded
    // text would count as changed.
    m_dataTPBModified = false;
    m_metadataTPBModified = false;
    fillFormatCombo(IntMaskE, options.IntegerFormatHistory, options.IntegerDisplayFormat);
    fillFormatCombo(FltMaskE, options.FloatFormatHistory, options.FloatDisplayFormat);
    fillFormatCombo(DateTimeMaskE, options.DateTimeFormatHistory, options.DateTimeDisplayFormat);
    // The date-time, date and time masks are all offered from the same history; only their current
    // values differ.
    fillFormatCombo(DateMaskE, options.DateTimeFormatHistory, options.DateDisplayFormat);
    fillFormatCombo(TimeMaskE, options.DateTimeFormatHistory, options.TimeDisplayFormat);
    GridColorC->SetColorValue(options.GridColor);
    RowColorC->SetColorValue(options.GridRowColor);
    StriplyColorC->SetColorValue(options.GridStripeColor);
    setSpin(seStrFldWidth, options.StringFieldWidth);
    NullTextE->setText(options.NullText);
    HomePageE->setText(options.HomePageAddress);
    BugReportE->setText(options.BugReportAddress);
    NullColorC->SetColorValue(options.NullColor);
    m_loading = false;
    // Enabled states and previews are worked out once all controls have their values. These calls
    // come after m_loading is cleared because LabelsPreviewChange does nothing while it is set.
    AbortOnErrorCClick();
    WinResctrictCClick();
    FontSampleChange();
    LabelsPreviewChange();
}

// The reverse of the loop in LoadFromOptions. Options without a check box keep the value they had
// in the target, so callers pass a copy of existing options rather than fresh ones.
void TOptionsForm::storeChecks(model::Options& options) const
{
    for (const OptionCheck& entry : OptionChecks()) {
        if (const kito::TkitoCheckBox* check = m_checks.value(entry.name))
            options.*(entry.option) = check->Checked();
    }
}

bool TOptionsForm::StoreToOptions(model::Options& options, QString& problem, QWidget** problemWidget) const
{
    // Everything is checked before anything is stored.
    const std::optional<int> fontSize = ParseFontSize(FontSizeC->currentText());
    // This refusal leaves problemWidget alone; the caller is expected to start it at the font size
    // box, as ApplyEnvironmentOptions does.
    if (!fontSize) {
        problem = QStringLiteral("The system font size \"%1\" is not a whole number from 1 to 200.")
                      .arg(FontSizeC->currentText());
        return false;
    }

    // A count the box cannot read is refused as typed, never stored as 0.
    for (kito::TkitoSpinEdit* count : {OpenNumberE, RecentE, seStrFldWidth}) {
        if (const QString countProblem = count->ValueProblem(); !countProblem.isEmpty()) {
            problem = countProblem;
            if (problemWidget)
                *problemWidget = count;
            return false;
        }
    }

    // The new values are gathered in a copy that starts from the current options, so settings
    // without a control in the dialog are carried over.
    model::Options next = options;
    // An edit in either memo writes both columns, kinds included. With no edit, the stored
    // parameters and kinds stay exactly as they were, not even filtered. The text is filtered here
    // as well, so storing does not depend on the memo having lost the focus first.
    if (m_dataTPBModified || m_metadataTPBModified) {
        next.DataTPB = TPBLinesText(FilterTPBLines(TPBTextLines(DataTBPM->toPlainText())));
        next.MetadataTPB = TPBLinesText(FilterTPBLines(TPBTextLines(MetaTBPM->toPlainText())));
        next.DataTransactionKind = rgDataTransactions->ItemIndex();
        next.MetadataTransactionKind = rgMetadataTransactions->ItemIndex();
    }
    storeChecks(next);
    // ReadValue is dereferenced without a test here and for the two counts below; the loop over
    // ValueProblem above has to come first.
    next.MaxOpenWindows = int(*OpenNumberE->ReadValue());
    // A group with no choice has index -1, which is stored as mode 0.
    next.ZoomMode = std::max(0, ZoomGr->ItemIndex());
    next.ToolbarCreatesNew = ControlTBCreateNewR->ItemIndex() != 1;
    next.RecentWindowsCount = int(*RecentE->ReadValue());
    next.AliveLabelColor = AliveCB->ColorValue();
    next.LabelLightColor = LightCB->ColorValue();
    next.LabelShadowColor = ShadowCB->ColorValue();
    // Showing the face that stands in for the stored name changes nothing.
    const QString chosen = FontsC->FontName();
    // Suppose the stored name is A, which is not installed, and B stands in for it. Leaving B in
    // the box keeps A stored, and so does picking B by hand, since the two cannot be told apart.
    // Any other face replaces A.
    next.SystemFontName = chosen.isEmpty() || chosen == InstalledFontFamily(options.SystemFontName)
                              ? options.SystemFontName
                              : chosen;
    next.SystemFontSize = *fontSize;
    // Takes the mask as typed and hands it to the history it is offered from next time. The last
    // three calls pass the same history, so they build on one another's result.
    const auto format = [](const kito::TkitoComboBox* combo, QString& value, QStringList& history) {
        value = combo->currentText();
        model::AddUniqueText(history, value);
    };
    format(IntMaskE, next.IntegerDisplayFormat, next.IntegerFormatHistory);
    format(FltMaskE, next.FloatDisplayFormat, next.FloatFormatHistory);
    format(DateTimeMaskE, next.DateTimeDisplayFormat, next.DateTimeFormatHistory);
    format(DateMaskE, next.DateDisplayFormat, next.DateTimeFormatHistory);
    format(TimeMaskE, next.TimeDisplayFormat, next.DateTimeFormatHistory);
    next.GridColor = GridColorC->ColorValue();
    next.GridRowColor = RowColorC->ColorValue();
    next.GridStripeColor = StriplyColorC->ColorValue();
    next.StringFieldWidth = int(*seStrFldWidth->ReadValue());
    next.NullColor = NullColorC->ColorValue();
    next.NullText = NullTextE->text();
    next.HomePageAddress = HomePageE->text().trimmed();
    next.BugReportAddress = BugReportE->text().trimmed();
    options = next;
    return true;
}

// Stores the options first and then brings the running program into line with them. The steps
// below read the new values through the reference to the global options, so none may move above
// StoreToOptions.
bool TOptionsForm::ApplyEnvironmentOptions()
{
    model::Options& options = model::GlobalOptions();
    // Has to be read before storing, which overwrites the same object.
    const bool systemNodesBefore = options.SeparateSystemObjects;
    QString problem;
    // The starting value covers a refused font size, for which StoreToOptions names no control.
    QWidget* problemWidget = FontSizeC;
    if (!StoreToOptions(options, problem, &problemWidget)) {
        kito::ShowErrorMsg(problem);
        // The refused control may be on a page that is not shown, so its page is brought up before
        // it is given the focus.
        for (int page = 0; page < m_pages->count(); ++page)
            if (m_pages->widget(page)->isAncestorOf(problemWidget))
                SetActivePage(page);
        problemWidget->setFocus();
        return false;
    }
    MainForm* main = MainFormInstance();
    if (main && main->Sound())
        main->Sound()->SetEnabled(options.SoundsEnabled);
    ApplyApplicationFont();
    for (QWidget* form : QApplication::topLevelWidgets()) {
        // The dialog itself is left out; on OK it is about to close.
        if (form != this)
            ApplyOptionsToForm(form, nullptr);
    }
    // The display masks reach the open grids and forms.
    emit model::optionsNotifier().optionsApplied();
    // The system nodes are rebuilt when the option changed or when the explorer's tree shows
    // something other than what the option says, even if the option stayed the same. Otherwise the
    // tree is left alone.
    if (TInspectorForm* explorer = Explorer();
        explorer && (explorer->treeModel().showSystemNodes() != options.SeparateSystemObjects
                     || systemNodesBefore != options.SeparateSystemObjects))
        explorer->RebuildSystemNodes();
    CloseExcessWindows();
    if (MainMenus* menus = main ? main->menusIfBuilt() : nullptr)
        menus->UpdateControlToolbarHints();
    return true;
}

// Returning before the base class's accept is what keeps the dialog open after a refusal. Settings
// are saved only once they have been applied.
void TOptionsForm::accept()
{
    if (!ApplyEnvironmentOptions())
        return;
    SaveConfirmedSettings();
    TjxDialogForm::accept();
}

// Works on a copy of the global options with the check boxes and label colors of the dialog laid
// over it. The preview thus never touches the real options, and Cancel has nothing to undo.
model::Options TOptionsForm::previewOptions() const
{
    model::Options preview = model::GlobalOptions();
    storeChecks(preview);
    preview.AliveLabelColor = AliveCB->ColorValue();
    preview.LabelLightColor = LightCB->ColorValue();
    preview.LabelShadowColor = ShadowCB->ColorValue();
    return preview;
}

// Enables the color boxes that the current switches make relevant and redraws the two sample
// labels, using the same label settings that OK would store.
void TOptionsForm::LabelsPreviewChange()
{
    if (m_loading)
        return;
    const model::Options preview = previewOptions();
    AliveCB->setEnabled(preview.AliveLabels);
    LightCB->setEnabled(preview.Labels3D);
    ShadowCB->setEnabled(preview.Labels3D);
    for (kito::TkitoLabel* label : {LightColorL, ShadowColorL})
        ApplyLabelOptions(label, font(), preview);
}

void TOptionsForm::showEvent(QShowEvent* event)
{
    TjxDialogForm::showEvent(event);
    // Only the first show loads: a dialog restored with the program keeps what was typed.
    if (m_shown)
        return;
    m_shown = true;
    LoadFromOptions(model::GlobalOptions());
    m_tree->expandAll();
    // The tree shows its first node; the page stays the one chosen before.
    const QSignalBlocker quiet(m_tree);
    // With signals blocked, this selection cannot reach OptionsTVNodeSelect. Otherwise
    // ShowEnvironmentOptions(9), which picks its page before the dialog is shown, could end up on
    // page 0.
    if (QTreeWidgetItem* first = m_tree->topLevelItem(0))
        m_tree->setCurrentItem(first);
}

// Only watches the event: the base class's result is returned, so the memo still handles its own
// loss of focus. The cast holds because watched has just been compared with the two memos.
bool TOptionsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == DataTBPM || watched == MetaTBPM))
        kito::RunGuarded([&] { TPBMemoExit(static_cast<kito::TkitoMultiLineEdit*>(watched)); });
    return TjxDialogForm::eventFilter(watched, event);
}

// The page is chosen before the dialog runs, and the first show leaves it in place. An index
// outside the stack is ignored, and the dialog opens on its first page.
bool ShowEnvironmentOptions(int pageIndex)
{
    TOptionsForm dialog(QApplication::activeWindow());
    dialog.SetActivePage(pageIndex);
    return kito::runDialog(dialog) == QDialog::Accepted;
}

bool ShowEnvironmentOptionsDialog()
{
    return ShowEnvironmentOptions(0);
}

} // namespace shell
