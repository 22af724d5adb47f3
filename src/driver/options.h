// The engine's options, one row each: "uci" lists the rows and "setoption"
// finds them, so that what is offered and what is read cannot drift apart.
#pragma once

struct Engine;

// The "option" lines of the "uci" answer.
void printOptions();
// The "setoption" command on the text after "name"; an unknown name
// answers "unsupported option: " and the text.
void setOption(Engine& e, const char* text);
