#pragma once

struct lua_State;

// The string library's pattern functions (find, match, gmatch, gsub) for sandboxed scripts.
//
// They follow the built-in ones, but every matching step is paid for from the call's budget
// and nesting is bounded, so that a pattern that backtracks for ages, or a replacement that
// calls back into itself, stops like any other script that runs too long instead of hanging
// or overflowing the C stack.
namespace ScriptPatterns {

// Replaces the four functions in the table at stack index `stringTable`.
void install(lua_State* l, int stringTable);

}  // namespace ScriptPatterns
