#pragma once
// The C library's numeric locale of the process. Making the application object takes the
// user's locale from the environment for every category of the C library; numbers that the
// process writes or reads for anything but the user must keep the C form: the embedded engine
// casts numbers to text with it (a German user's 0.5 would become "0,5000000000000000", which
// the engine cannot read back), as do printf and strtod. What the user sees is formatted
// through QLocale, which reads the environment itself and is left alone.
namespace kito {

// Called by every program right after its application object is made, before other threads.
void KeepCNumericLocale();

} // namespace kito
