#pragma once
// The program's message boxes: every failure report and question goes through these.
// All are modal and centred on the screen unless a position is given; results are the
// modal-result numbers below.
#include <QString>
#include <QStringList>
#include <functional>

namespace kito {

class TMessageForm;

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons as bits, in the order of the button row.
namespace MsgDlgBtn {
constexpr unsigned Yes = 1u << 0;
constexpr unsigned No = 1u << 1;
constexpr unsigned OK = 1u << 2;
constexpr unsigned Cancel = 1u << 3;
constexpr unsigned Abort = 1u << 4;
constexpr unsigned Retry = 1u << 5;
constexpr unsigned Ignore = 1u << 6;
constexpr unsigned All = 1u << 7;
constexpr unsigned NoToAll = 1u << 8;
constexpr unsigned YesToAll = 1u << 9;
constexpr unsigned Help = 1u << 10;
constexpr unsigned YesNo = Yes | No;                  // 3
constexpr unsigned YesNoCancel = Yes | No | Cancel;   // 11
constexpr unsigned OKCancel = OK | Cancel;            // 12
} // namespace MsgDlgBtn

// Modal results of the buttons.
namespace ModalResult {
constexpr int None = 0;
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int All = 8;
constexpr int NoToAll = 9;
constexpr int YesToAll = 10;
// A question closed by itself because what it asked about had ended (TMessageForm::setReason).
constexpr int Withdrawn = 11;
} // namespace ModalResult

// The click sound that every button of the boxes plays; the main window sets it.
void setMessageBoxClickSound(std::function<void()> play);

// Unit-level builders (the caller owns and deletes the returned form).
TMessageForm* KtCreateMessageDialog(const QString& text, MsgDlgType type, unsigned buttons,
                                    const QString& checkBoxCaption = {});
TMessageForm* KtCreateCustomDialog(const QString& text, MsgDlgType type, const QStringList& captions,
                                   const QString& checkBoxCaption = {});

int KtMessageDlg(const QString& text, MsgDlgType type, unsigned buttons, int helpContext = 0);
// As KtMessageDlg, with another default button than the usual first one (Cancel before a
// step that cannot be undone, so that Enter does not take it).
int KtMessageDlgDefault(const QString& text, MsgDlgType type, unsigned buttons, unsigned defaultButton);
int KtMessageDlgPos(const QString& text, MsgDlgType type, unsigned buttons, int helpContext, int x, int y);
int KtMessageDlgPosHelp(const QString& text, MsgDlgType type, unsigned buttons, int helpContext, int x, int y,
                        const QString& helpFile);
// The check box starts as `checked` and its final state is written back whatever closed the box;
// with an empty caption there is no check box and `checked` is left alone.
int KtMessageDlgCheck(const QString& text, MsgDlgType type, unsigned buttons, int helpContext,
                      const QString& checkBoxCaption, bool& checked);
// 1-based index of the pressed button; 0 when the box is closed otherwise.
int KtMessageDlgCustom(const QString& text, MsgDlgType type, const QStringList& captions);
// A box of the type's picture and buttons under a caption of the caller's own.
int KtMessageDlgCaption(const QString& caption, const QString& text, MsgDlgType type, unsigned buttons);
int KtShowMessage(const QString& text);
int KtShowMessagePos(const QString& text, int x, int y);
// On OK writes the edited text (at most 255 characters) into value and answers true.
bool KtInputQuery(const QString& caption, const QString& prompt, QString& value);

// One-call shortcuts.
int ShowErrorMsg(const QString& text);
int ShowInfoMsg(const QString& text);
bool AskYesNo(const QString& text);
int AskYesNoCancel(const QString& text);
bool AskOkCancel(const QString& text);
// A Yes/No question about work that runs, standing only while `stands` answers true (the work
// still runs): answers Yes, No, or Withdrawn when the work ended before the answer (the box then
// closes by itself, or is never shown).
int AskYesNoWhile(const QString& text, std::function<bool()> stands);

// The program is ending (kito/ProgramEnding.h): every box that is open closes with its unattended
// answer (TMessageForm::unattendedResult), as every later box answers without being shown.
void AnswerOpenMessageBoxes();

// Runs a box modally; tests replace this to answer boxes without a person.
using MessageBoxRunner = std::function<int(TMessageForm& form)>;
// Installs a runner and answers the previous one (an empty runner restores the default).
MessageBoxRunner setMessageBoxRunner(MessageBoxRunner runner);

} // namespace kito
