#pragma once
// Whether the program is ending without its user: a termination signal came, and nobody is there
// to answer a question. From then on every part that would ask takes the answer that decides
// nothing in the user's place (nothing compiled, committed or overwritten) and goes on ending.
// The program never clears it. Safe from any thread.
namespace kito {

bool programEnding();
// Only the program's ending sets it; tests that go on afterwards clear it again.
void setProgramEnding(bool ending);

} // namespace kito
