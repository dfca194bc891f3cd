#include "RegistrationSettings.h"

#include "CharacterSets.h"
#include "kito/DataFolder.h"

namespace model {

// The folders of a new registration point at the writable data folder, where extracted
// scripts, exports and grant templates can be written.
RegistrationSettings::RegistrationSettings()
    : characterSet(DefaultCharacterSet),
      metadataFolder(kito::dataFolder()),
      grantTemplatesFolder(metadataFolder),
      exportFolder(metadataFolder)
{
}

} // namespace model
