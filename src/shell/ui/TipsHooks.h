#pragma once
// The tips of the day of the main window: loaded from the read-only "orvandale.tips" while the
// extensions load, shown by the start-up timer when their start-up setting is on, and by the
// "TipsoftheDay1" command always (the command is available only while there are tips). Closing the
// dialog writes the setting and the last tip to the program's settings file; quitting closes it.
namespace kito {
class TTips;
}

namespace shell {

class ProgramSteps;

void installTipsHooks(ProgramSteps& steps);
// The program's tips; null before they are loaded.
kito::TTips* ProgramTips();

} // namespace shell
