#pragma once
// Pushes the environment's editor options into an SQL editor control: tab width, auto indent,
// insert mode, right margin, gutter and line numbers, the default background and selection
// colours of the colour scheme, and the editor font. UI thread only.

class QWidget;

namespace model {
struct Options;
}

namespace sql {

class TSQLMemo;

void ApplyEditorOptions(TSQLMemo& memo, const model::Options& options);
// Lets the shell's ApplyOptionsToForm reach the SQL editors of any window.
void registerEditorOptions();

} // namespace sql
