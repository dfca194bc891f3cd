#pragma once
// The "Environment Options" dialog: a tree of thirteen pages on the left, the page in a stack
// on the right. Every control is checked before anything is stored: on OK either every option
// takes its control's value, or (for a font size that is not a whole number) the dialog says why
// and no option changes. The new options are then pushed into every open window.
#include "TjxDialogForm.h"

#include "model/Options.h"

#include <QHash>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTreeWidgetItem;

namespace kito {
class TkitoCheckBox;
class TkitoColorComboBox;
class TkitoComboBox;
class TkitoEdit;
class TkitoFontComboBox;
class TkitoLabel;
class TkitoMultiLineEdit;
class TkitoRadioGroup;
class TkitoSpinEdit;
} // namespace kito

namespace shell {

class TjxTreeView;
class TOkCancelFrame;

class TOptionsForm : public TjxDialogForm {
    Q_OBJECT
public:
    static constexpr int PageCount = 13;

    explicit TOptionsForm(QWidget* parent = nullptr);

    int ActivePage() const;
    void SetActivePage(int index);
    TjxTreeView* OptionsTV() const { return m_tree; }
    TOkCancelFrame* OkCancelFrame() const { return m_buttons; }
    // A check box of the dialog by its object name; null when there is none.
    kito::TkitoCheckBox* checkBox(const QString& name) const { return m_checks.value(name); }

    // Every control from the options (the dialog does this when it is shown).
    void LoadFromOptions(const model::Options& options);
    // Checks every control and stores them into `options`; false, with the reason in `problem`,
    // when a control holds a value its option cannot take (then `options` is unchanged, and the
    // control to correct goes to `problemWidget` when given).
    bool StoreToOptions(model::Options& options, QString& problem, QWidget** problemWidget = nullptr) const;
    // OK: stores into the program's options and pushes them into the open windows; false (after
    // telling the user) when a control was refused.
    bool ApplyEnvironmentOptions();
    // OK: a refused control keeps the dialog open.
    void accept() override;

    void OptionsTVNodeSelect(QTreeWidgetItem* node);
    void WinResctrictCClick();
    void AbortOnErrorCClick();
    // A click in either transaction group fills its memo with the chosen kind's preset.
    void rgTransactionsChange(kito::TkitoRadioGroup* group);
    // Leaving a transaction memo drops the lines a transaction does not accept.
    void TPBMemoExit(kito::TkitoMultiLineEdit* memo);
    void FontSampleChange();
    void LabelsPreviewChange();

    kito::TkitoRadioGroup* rgDataTransactions = nullptr;
    kito::TkitoRadioGroup* rgMetadataTransactions = nullptr;
    kito::TkitoMultiLineEdit* DataTBPM = nullptr;
    kito::TkitoMultiLineEdit* MetaTBPM = nullptr;
    kito::TkitoSpinEdit* OpenNumberE = nullptr;
    kito::TkitoSpinEdit* RecentE = nullptr;
    kito::TkitoSpinEdit* seStrFldWidth = nullptr;
    kito::TkitoRadioGroup* ZoomGr = nullptr;
    kito::TkitoRadioGroup* ControlTBCreateNewR = nullptr;
    kito::TkitoFontComboBox* FontsC = nullptr;
    QComboBox* FontSizeC = nullptr;
    QLabel* FontSampleP = nullptr;
    kito::TkitoColorComboBox* AliveCB = nullptr;
    kito::TkitoColorComboBox* LightCB = nullptr;
    kito::TkitoColorComboBox* ShadowCB = nullptr;
    kito::TkitoLabel* LightColorL = nullptr;
    kito::TkitoLabel* ShadowColorL = nullptr;
    kito::TkitoComboBox* IntMaskE = nullptr;
    kito::TkitoComboBox* FltMaskE = nullptr;
    kito::TkitoComboBox* DateTimeMaskE = nullptr;
    kito::TkitoComboBox* DateMaskE = nullptr;
    kito::TkitoComboBox* TimeMaskE = nullptr;
    kito::TkitoColorComboBox* GridColorC = nullptr;
    kito::TkitoColorComboBox* RowColorC = nullptr;
    kito::TkitoColorComboBox* StriplyColorC = nullptr;
    kito::TkitoEdit* NullTextE = nullptr;
    kito::TkitoEdit* HomePageE = nullptr;
    kito::TkitoEdit* BugReportE = nullptr;
    kito::TkitoColorComboBox* NullColorC = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* addPage(int index, const QString& caption, int helpContext = 0);
    kito::TkitoCheckBox* addCheck(QWidget* page, const QString& name, const QString& caption);
    void buildTree();
    void buildGeneralPages();
    void buildToolPages();
    void buildLookPages();
    void buildTransactionPage();
    void buildGridPage();
    kito::TkitoMultiLineEdit* addTransactionColumn(QWidget* page, const QString& groupName, const QString& caption,
                                                   const QString& memoName, kito::TkitoRadioGroup*& group);
    model::Options previewOptions() const;
    void storeChecks(model::Options& options) const;

    TjxTreeView* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    TOkCancelFrame* m_buttons = nullptr;
    QHash<QString, kito::TkitoCheckBox*> m_checks;
    bool m_dataTPBModified = false;
    bool m_metadataTPBModified = false;
    bool m_loading = false;
    bool m_shown = false;
};

// Runs the dialog modally; true when it closed with OK. With a page index, that page is shown.
bool ShowEnvironmentOptionsDialog();
bool ShowEnvironmentOptions(int pageIndex);

} // namespace shell
