#include "TipsHooks.h"

#include "MainForm.h"
#include "ShellWindowServices.h"

#include "kito/DataFolder.h"
#include "kito/TipsFile.h"
#include "kito/ui/TTips.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"

#include <QCoreApplication>
#include <QPointer>

namespace shell {

namespace {

constexpr int TipsHelpContext = 1240;

QPointer<kito::TTips>& tipsSlot()
{
    static QPointer<kito::TTips> tips;
    return tips;
}

// The tips' settings share the settings file of the main window's toolbars.
QString settingsFile()
{
    return kito::dataFilePath(QStringLiteral("Orvandale.ini"));
}

void ShowTips(bool always)
{
    if (kito::TTips* tips = tipsSlot())
        kito::ShowTips(*tips, settingsFile(), always, TipsHelpContext);
}

void TipsDialogClosed()
{
    if (kito::TTips* tips = tipsSlot(); tips && !kito::SaveTipsSettings(*tips, settingsFile()))
        qWarning().noquote() << "The tips settings cannot be written to" << settingsFile();
}

void loadTips()
{
    delete tipsSlot().data();
    QObject* owner = MainFormInstance();
    auto* tips = new kito::TTips(owner ? owner : QCoreApplication::instance());
    tips->SetTips(kito::LoadTipsFile(kito::findDefaultFile(QStringLiteral("orvandale.tips"))));
    QObject::connect(tips, &kito::TTips::closeDialog, tips, &TipsDialogClosed);
    tipsSlot() = tips;
    // The command follows the tips: without any it is not offered.
    emit commandRegistry().changed(command::TipsOfTheDay);
}

} // namespace

kito::TTips* ProgramTips()
{
    return tipsSlot();
}

void installTipsHooks(ProgramSteps& steps)
{
    steps.add(ProgramStage::LoadExtensions, QStringLiteral("loadTips"), std::function<void()>(&loadTips));
    steps.add(ProgramStage::Started, QStringLiteral("showTips"), std::function<void()>([] { ShowTips(false); }));
    // The dialog is a window of its own: left open, it would keep the program running after the
    // main window has gone. Closing it writes its setting as a Close would.
    steps.add(ProgramStage::Saved, QStringLiteral("closeTips"), std::function<void()>([] {
                  if (kito::TTips* tips = tipsSlot(); tips && tips->Dialog())
                      tips->Dialog()->close();
              }));
    commandRegistry().registerCommand(
        command::TipsOfTheDay, [] { ShowTips(true); },
        [] { return tipsSlot() && !tipsSlot()->Tips().isEmpty(); });
}

} // namespace shell
