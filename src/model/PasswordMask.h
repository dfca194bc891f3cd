#pragma once
// Hiding passwords in SQL text before it is logged or shown: every string literal that follows
// the word PASSWORD becomes '*****'. The text is read with the SQL tokenizer, so comments and a
// character-set introducer between the word and the literal, Firebird's q'{...}' literals and
// statements nested in string literals (EXECUTE STATEMENT '... PASSWORD ''x''') are all seen;
// comments are searched as text of their own. Pure function; never throws.
#include <QString>

namespace model {

QString MaskPasswords(const QString& text);
// Whether a literal after PASSWORD is the mask itself ('*****'): a text that was stored masked
// and would set that word as the password if it were run.
bool HoldsMaskedPassword(const QString& text);

} // namespace model
