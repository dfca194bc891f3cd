#pragma once
// What the core and the message boxes need of a sound player: play a named sound event
// and know whether sounds are on. The widget library implements it (TkitoSound); a name
// starting with "#" is a sound built into the program, any other a file of the sounds folder.
#include <QString>

namespace kito {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual bool IsEnabled() const = 0;
    // True when the sound was played; false when sounds are off or it cannot be found.
    virtual bool PlaySound(const QString& name) = 0;
};

// The default sounds folder: GetAppDir + "Sounds/".
QString DefaultSoundsFolder();
// The file a sound name stands for: a name without a folder goes into soundsFolder (itself
// relative to GetAppDir unless absolute), a name without an extension gets ".wav".
QString SoundFilePath(const QString& name, const QString& soundsFolder);

} // namespace kito
